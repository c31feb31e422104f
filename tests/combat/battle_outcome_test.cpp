// The victory with its rewards, caps and level-ups, the boss characters'
// drops, the escape and the defeat.
#include "combat/combat_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

// Sets each reward range to a single value, so whatever WinBattle draws from it is exactly that
// amount and the expectations can name it.
void FixedRewards(int16_t exp, int16_t goldWon) {
    expRewardMin = expRewardMax = exp;
    goldRewardMin = goldRewardMax = goldWon;
}

// Each gain is added in full first, and only the total is cut to the caps of 25480 experience and
// 30000 gold. In the first case 25470 + 30 = 25500 becomes 25480, and 29990 + 40 = 30030 becomes
// 30000.
TEST(WinBattle, RewardsAreCappedAfterTheirFullSum) {
    struct Case {
        int16_t experience, expGain, gold, goldGain;
        int16_t experienceAfter, goldAfter;
    };
    const Case cases[] = {
        {25470, 30, 29990, 40, 25480, 30000},
        {25000, 9000, 29000, 9000, 25480, 30000},  // the sums leave 16 bits before the cap
        {100, 20, 50, 5, 120, 55},
        {25480, 0, 30000, 0, 25480, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.experience);
        Battle battle;
        experience = c.experience;
        expNext = 32000;  // no level-up here
        gold = c.gold;
        FixedRewards(c.expGain, c.goldGain);
        WinBattle();
        EXPECT_EQ(experience, c.experienceAfter);
        EXPECT_EQ(gold, c.goldAfter);
        // expGained and goldGained keep the drawn amount, not what the cap let through: the first
        // case reports 30 though only 10 was added.
        EXPECT_EQ(expGained, c.expGain);
        EXPECT_EQ(goldGained, c.goldGain);
        // The lines name the whole gain, also where the cap cut it.
        EXPECT_EQ(Row(15), "Experience increased by " + std::to_string(c.expGain) + " points!");
        EXPECT_EQ(Row(16), "Found " + std::to_string(c.goldGain) + " gold!");
    }
}

// Rows 14 to 22 are filled first, so the test can see that WinBattle prints three lines from row
// 14 and blanks rows 17 to 22 instead of leaving the old text.
TEST(WinBattle, AVictoryWithoutALevelUpShowsThreeLinesAndBlanksTheRest) {
    Battle battle;
    for (int16_t row = 14; row <= 22; ++row) {
        MoveCursor(row, 1);
        PrintLine("old text");
    }
    hp = 37;
    mp = 3;
    FixedRewards(12, 0);
    WinBattle();
    EXPECT_EQ(Row(14), "VICTORY!!");
    EXPECT_EQ(ScreenForeground(14, 1), 15);
    EXPECT_EQ(Row(15), "Experience increased by 12 points!");
    EXPECT_EQ(ScreenForeground(15, 1), 10);
    EXPECT_EQ(Row(16), "Found 0 gold!");
    for (int row = 17; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_EQ(blankFromRow, 17);
    // A victory without a level-up leaves HP and MP as they were; ApplyLevelUps refills them only
    // when a level is raised.
    EXPECT_EQ(hp, 37);
    EXPECT_EQ(mp, 3);
    EXPECT_EQ(level, 1);
}

// Experience before gold, each one draw.
TEST(WinBattle, DrawsExperienceThenGold) {
    Battle battle;
    expRewardMin = 100;
    expRewardMax = 900;
    goldRewardMin = 10;
    goldRewardMax = 5000;
    expNext = 32000;
    // The Replay copy of the generator state repeats the two rolls in the expected order; equal
    // states afterwards show WinBattle made exactly these two draws, experience first.
    Replay replay{random_state()};
    int16_t exp = replay.Roll(100, 900);
    int16_t goldWon = replay.Roll(10, 5000);
    WinBattle();
    EXPECT_EQ(expGained, exp);
    EXPECT_EQ(goldGained, goldWon);
    EXPECT_EQ(random_state(), replay.state);
}

// Each raise adds (new level + 1) * 20 to the threshold, 20 to HP max and 5 to MP max, and 1 to
// strength on even levels. In the first case 120 passes 40 (level 2, threshold 100) and then 100
// (level 3, threshold 180), and the line reports the summed 40 HP and 10 MP.
TEST(ApplyLevelUps, LevelsGainsAndTheirLines) {
    struct Case {
        const char* what;
        int16_t level, experience, expNext, hpMax, mpMax, strength;
        int16_t levelAfter, expNextAfter, hpMaxAfter, mpMaxAfter, strengthAfter;
        std::vector<std::string> lines;  // rows 17 on
    };
    // Rows 17 to 20 are a blank row, the title, the new level and the gains, and the strength
    // clause appears only when an even level was reached. At level 49 the step 51 * 20 = 1020
    // moves the threshold from 25480 to 26500.
    const Case cases[] = {
        {"two levels from level 1", 1, 120, 40, 20, 10, 0, 3, 180, 60, 20, 1,
         {"", "Level-Up!", "Your skill level has been raised to 3!", "HP up by 40, MP up by 10, base strength up by 1!"}},
        {"one level to an odd level", 2, 100, 100, 40, 15, 1, 3, 180, 60, 20, 1,
         {"", "Level-Up!", "Your skill level has been raised to 3!", "HP up by 20, MP up by 5!"}},
        {"the cap cuts the maximum, not the line", 4, 300, 300, 990, 97, 2, 5, 420, 999, 99, 2,
         {"", "Level-Up!", "Your skill level has been raised to 5!", "HP up by 20, MP up by 5!"}},
        {"the last level", 49, 25480, 25480, 999, 99, 24, 50, 26500, 999, 99, 25,
         {"", "Level-Up!", "Your skill level has been raised to 50!", "HP up by 20, MP up by 5, base strength up by 1!"}},
        {"not yet", 3, 179, 180, 60, 20, 1, 3, 180, 60, 20, 1, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        level = c.level;
        experience = c.experience;
        expNext = c.expNext;
        hpMax = c.hpMax;
        hp = 1;
        mpMax = c.mpMax;
        mp = 0;
        strength = c.strength;
        MoveCursor(17, 1);
        ApplyLevelUps();
        EXPECT_EQ(level, c.levelAfter);
        EXPECT_EQ(expNext, c.expNextAfter);
        EXPECT_EQ(hpMax, c.hpMaxAfter);
        EXPECT_EQ(mpMax, c.mpMaxAfter);
        EXPECT_EQ(strength, c.strengthAfter);
        bool raised = c.levelAfter > c.level;
        EXPECT_EQ(hp, raised ? c.hpMaxAfter : 1);
        EXPECT_EQ(mp, raised ? c.mpMaxAfter : 0);
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Row(17 + static_cast<int>(i)), c.lines[i]) << i;
        if (raised) {
            EXPECT_EQ(ScreenForeground(18, 1), 11);
            EXPECT_EQ(ScreenForeground(19, 1), 14);
            EXPECT_EQ(ScreenForeground(20, 1), 13);
        }
        EXPECT_EQ(levelUpText, "");
    }
}

// The threshold of a level is 10 (L + 1)(L + 2) - 20 for a character that
// began with 40 at level 1.
TEST(ApplyLevelUps, ThresholdsFollowTheLevelRule) {
    // From the starting level 1, EXPERIENCE_MAX carries the loop through 49 raises to level 50;
    // the totals are the plain sums 49 * 20 and 49 * 5.
    Battle battle;
    experience = EXPERIENCE_MAX;
    ApplyLevelUps();
    EXPECT_EQ(level, 50);
    EXPECT_EQ(expNext, 10 * 51 * 52 - 20);
    EXPECT_EQ(levelUpHp, 49 * 20);
    EXPECT_EQ(levelUpMp, 49 * 5);
    EXPECT_EQ(levelUpStrength, 25);  // levels 2, 4, ..., 50
}

// A hand-edited record whose threshold cannot rise ends the loop.
TEST(ApplyLevelUps, AThresholdThatCannotRiseStopsTheLoop) {
    Battle battle;
    level = -2;  // the step to the next threshold would be (level + 1) * 20 = 0
    experience = 500;
    expNext = 10;
    // Experience 500 stays above the unmoved threshold of 10, so the loop could repeat without
    // end; the checks show it stops after the single raise to -1.
    ApplyLevelUps();
    EXPECT_EQ(level, -1);
    EXPECT_EQ(expNext, 10);
}

// A drop prints a blank row 17, the line of its fall in colour 3 and the acquisition in colour 9,
// and gives one of its own item only; the article follows the item's name.
TEST(DropBossItem, EachBossDropsItsItemOnce) {
    struct Case {
        int16_t boss;
        int16_t item;
        std::string fell, acquired;
    };
    const Case cases[] = {
        {BOSS_ID_TOLMUND, ITEM_DEBUG_KIT, "A Debug Kit fell from the folds of Tolmund's clothes.",
         "You have acquired a Debug Kit."},
        {BOSS_ID_HARRO, ITEM_VIAL_OF_ELIXIR, "A Vial of Elixir fell from the folds of Harro's clothes.",
         "You have acquired a Vial of Elixir."},
        {BOSS_ID_QUILLMERE, ITEM_ENCHANTED_COFFER, "An Enchanted Coffer fell from the folds of Quillmere's clothes.",
         "You have acquired an Enchanted Coffer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fell);
        Battle battle;
        bossId = c.boss;
        MoveCursor(17, 1);
        DropBossItem();
        EXPECT_EQ(Row(17), "");
        EXPECT_EQ(Row(18), c.fell);
        EXPECT_EQ(ScreenForeground(18, 1), 3);
        EXPECT_EQ(Row(19), c.acquired);
        EXPECT_EQ(ScreenForeground(19, 1), 9);
        EXPECT_EQ(inventory(c.item), 1);
        for (int16_t other : {ITEM_DEBUG_KIT, ITEM_VIAL_OF_ELIXIR, ITEM_ENCHANTED_COFFER})
            if (other != c.item) {
                EXPECT_EQ(inventory(other), 0);
            }

        // Already held: nothing is given or shown.
        inventory(c.item) = 5;
        MoveCursor(17, 1);
        DropBossItem();
        // The cursor still on row 17 shows that a second call for an item already held prints
        // nothing.
        EXPECT_EQ(cursorRow, 17);
        EXPECT_EQ(inventory(c.item), 5);
    }
}

TEST(DropBossItem, NoBossNoDrop) {
    Battle battle;
    // With no boss, DropBossItem neither moves the cursor nor adds any of the three items.
    bossId = BOSS_ID_NONE;
    MoveCursor(17, 1);
    DropBossItem();
    EXPECT_EQ(cursorRow, 17);
    EXPECT_EQ(inventory(ITEM_DEBUG_KIT) + inventory(ITEM_VIAL_OF_ELIXIR) + inventory(ITEM_ENCHANTED_COFFER), 0);
}

TEST(EscapeBattle, RowFourteenSaysSoAndTheTextWindowIsBlank) {
    Battle battle;
    // The pre-filled text window lets the test see that EscapeBattle writes its line on row 14 and
    // blanks rows 15 to 22, with experience and gold untouched.
    for (int16_t row = 14; row <= 22; ++row) {
        MoveCursor(row, 1);
        PrintLine("battle text");
    }
    int16_t expBefore = experience, goldBefore = gold;
    EscapeBattle();
    EXPECT_EQ(Row(14), "You just barely got away...");
    for (int row = 15; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_EQ(experience, expBefore);
    EXPECT_EQ(gold, goldBefore);
}

TEST(LoseBattle, NewsLinePanelAndDeath) {
    Battle battle;
    battle.folder.write("NEWS.TDY", "12-14-2026\r\n|09Sunny.\r\n");
    ResetPlayerState();
    playerName = "Brannoc";
    revivePoint = locationCode = "1-003";
    userNumber = 4;
    registered = 1;
    experience = 500;
    gold = 80;
    hp = 0;
    enemyName = "Mire Rat";
    battleKind = BATTLE_KIND_NORMAL;
    battleMenu(2) = 7;
    std::vector<std::string> panel;
    // The hook copies columns 2 to 21 of rows 14 to 19 at the first key wait only, while the death
    // panel waits for its key.
    SetKeyWaitHook([&] {
        if (!panel.empty()) return;
        for (int row = 14; row <= 19; ++row) panel.push_back(Cells(row, 2, 21));
    });
    PushKeys("xxx");
    // LoseBattle ends the game instead of returning; the pushed keys answer its key waits.
    EXPECT_EQ(RunGame(LoseBattle), Outcome::Ended);
    SetKeyWaitHook(nullptr);

    const std::vector<std::string> expected = {
        " You've been killed ", std::string(20, ' '), "  Exp down by 1/10  ",
        "  Gold down by 1/2  ", std::string(20, ' '), "  <press any key>   ",
    };
    EXPECT_EQ(panel, expected);
    EXPECT_EQ(battleMenu(2), 0);
    // The news file gains one line naming the player and enemyName, after its existing text.
    EXPECT_EQ(battle.folder.read("NEWS.TDY"), "12-14-2026\r\n|09Sunny.\r\n|12Brannoc was killed in battle by Mire Rat!\r\n");
    // No mail file is written for user 4.
    EXPECT_FALSE(battle.folder.exists("MAIL4.ML"));
    // The death as the visit handles it: saved with its losses.
    std::vector<std::string> record = Lines(battle.folder.read("USER4"));
    ASSERT_GE(record.size(), 8u);
    // The eighth line of the saved record holds experience in its first 14 characters: 500 less a
    // tenth is 450.
    EXPECT_EQ(text_to_number(record[7].substr(0, 14)), 450);
}

}  // namespace
