// Whole battles through RunBattle: the opponent of an encounter or a boss
// line, the opening, the rounds, the restore of the player's stats, the
// outcome and the closing.
#include "combat/combat_support.h"
#include "records/saving.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

const std::string LEVEL_ONE[] = {"Mire Rat",   "Bog Sprite", "Cave Bat",       "Mud Golem",   "Ember Newt",
                                 "Frost Wisp", "Thornback Boar", "Marsh Leech", "Pebble Imp", "Grubb, the Lost"};

// A character of the user lists, logged in: user 1 with its record saved.
void LogInBrannoc(Battle& battle) {
    battle.folder.write("USERS.DAT", "x\r\n");
    battle.folder.write("USERS.HND", "Brannoc\r\n");
    userNumber = 1;
    registered = 1;
    locationCode = revivePoint = "1-003";
    SavePlayer();
}

// A number of line 8 or 9 of a saved record, by its place (1 on).
int16_t RecordNumber(const std::string& line, int place) {
    return static_cast<int16_t>(text_to_number(line.substr(static_cast<size_t>(place - 1) * 14, 14)));
}

TEST(RunBattle, AWonEncounterIsSavedWithItsExperienceAndGold) {
    Battle battle;
    LogInBrannoc(battle);
    experience = 30;
    gold = 100;
    attackMin = attackMax = 60;  // every monster of level 1 falls to one blow
    encounterLevel(3) = 1;
    battleKind = BATTLE_KIND_NORMAL;
    PushKeys("aaaaaaaaaa");
    int16_t east = 3;
    ASSERT_EQ(RunGame([&] { RunBattle(east); }), Outcome::Returned);

    EXPECT_GE(expGained, 5);
    EXPECT_LE(expGained, 10);
    EXPECT_GE(goldGained, 3);
    EXPECT_LE(goldGained, 8);
    EXPECT_LT(enemyHp, 1);
    std::vector<std::string> record = Lines(battle.folder.read("USER1"));
    ASSERT_GE(record.size(), 9u);
    EXPECT_EQ(RecordNumber(record[7], 1), 30 + expGained);
    EXPECT_EQ(RecordNumber(record[7], 7), 100 + goldGained);
    EXPECT_EQ(Row(15), "Experience increased by " + std::to_string(expGained) + " points!");
    EXPECT_EQ(Row(16), "Found " + std::to_string(goldGained) + " gold!");
    // The enemy of that direction is gone, and the battle has closed.
    EXPECT_EQ(encounterLevel(3), 0);
    EXPECT_EQ(battleKind, 0);
    EXPECT_EQ(keyPressed, "");
}

// The ten monsters of a level are met by one draw from 0 to 9; line 1 pays
// for whichever it is.
TEST(RunBattle, AnEncounterMeetsTheMonsterTheDrawChooses) {
    for (double seconds : {36000.0, 36001.0, 50000.0, 71234.5}) {
        SCOPED_TRACE(seconds);
        Battle battle(seconds);
        encounterLevel(1) = 1;
        battleKind = BATTLE_KIND_NORMAL;
        Replay replay{random_state()};
        int16_t skipped = replay.Roll(0, 9);
        std::string name;
        SetKeyWaitHook([&] {
            if (name.empty()) name = enemyName;
        });
        attackMin = attackMax = 60;
        PushKeys("aaaaaaaaaa");
        int16_t north = 1;
        ASSERT_EQ(RunGame([&] { RunBattle(north); }), Outcome::Returned);
        SetKeyWaitHook(nullptr);
        EXPECT_EQ(name, LEVEL_ONE[skipped]);
        EXPECT_EQ(expRewardMin, 5);
        EXPECT_EQ(expRewardMax, 10);
        EXPECT_EQ(goldRewardMin, 3);
        EXPECT_EQ(goldRewardMax, 8);
    }
}

TEST(RunBattle, TheOpeningAndTheAnnouncement) {
    Battle battle;
    battle.folder.write("BATTLE.ANS", "\x1b[2J\x1b[1;1HBATTLE ART\x1b[14;1H##########################");
    encounterLevel(1) = 12;
    encounterLevel(2) = 10;
    battleKind = BATTLE_KIND_BOSS;
    std::vector<std::string> rows;
    std::vector<int> colours;
    SetKeyWaitHook([&] {
        if (!rows.empty()) return;
        rows = {Row(1), Cells(14, 1, 26), Cells(14, 52, 73), PaneText(18)};
        colours = {ScreenForeground(14, 52), ScreenForeground(18, 24)};
    });
    PushKeys("x");
    int16_t boss = BOSS_BATTLE_ARGUMENT;
    EXPECT_EQ(RunGame([&] { RunBattle(boss); }), Outcome::WaitingForKeys);
    SetKeyWaitHook(nullptr);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 10), "BATTLE ART");
    EXPECT_EQ(rows[1], "#        #################");
    // The name is shown exactly as the file holds it, blanks and comma too.
    EXPECT_EQ(rows[2], "  Mourner, at the Gate");
    EXPECT_EQ(rows[3], "You are approached by   Mourner, at the Gate!");
    EXPECT_EQ(colours, (std::vector<int>{13, 14}));
    // The readouts of the first round.
    EXPECT_EQ(Cells(15, 62, 70), "1100/1100");
}

TEST(LoadMonster, BossEntriesAndLevelsOutsideTheFileReadAsNoMonster) {
    struct Case {
        const char* what;
        int16_t level, entry;
        std::string name;
        int16_t hpValue;
        int16_t expMin;  // the reward line's first number, or 0
    };
    const Case cases[] = {
        {"level 12, entry 1: lines 2 to 4", 12, 1, "Ashen Warden", 900, 400},
        {"level 12, entry 10: lines 29 to 31", 12, 10, "  Mourner, at the Gate", 1100, 400},
        {"level 1, entry 10", 1, 10, "Grubb, the Lost", 16, 5},
        {"entry 0 is no monster, not entry 1", 12, 0, "", 0, 0},
        {"entry -3", 12, -3, "", 0, 0},
        {"entry 11 is past the ten", 12, 11, "", 0, 0},
        {"level 0", 0, 1, "", 0, 0},
        {"level -12", -12, 1, "", 0, 0},
        {"a level without a file", 5, 1, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        enemyName = "left over";
        enemyHp = 77;
        expRewardMin = 99;
        encounterLevel(1) = c.level;
        encounterLevel(2) = c.entry;
        uint32_t state = random_state();
        LoadMonster(BOSS_BATTLE_ARGUMENT);
        EXPECT_EQ(random_state(), state) << "a boss is never drawn";
        EXPECT_EQ(enemyName, c.name);
        EXPECT_EQ(enemyHp, c.hpValue);
        EXPECT_EQ(enemyHpMax, c.hpValue);
        EXPECT_EQ(expRewardMin, c.expMin);
        EXPECT_EQ(encounterLevel(1), 0);
        EXPECT_EQ(encounterLevel(2), 0);
        EXPECT_EQ(enemyHasGodbook, 0);
    }
}

TEST(LoadMonster, EveryFieldOfARecord) {
    Battle battle;
    encounterLevel(1) = 12;
    encounterLevel(2) = 10;
    enemyHasGodbook = 1;
    LoadMonster(BOSS_BATTLE_ARGUMENT);
    EXPECT_EQ(enemyWeaponName, "Weeping Blade");
    EXPECT_EQ(enemyAttackMin, 45);
    EXPECT_EQ(enemyAttackMax, 85);
    EXPECT_EQ(enemyElement, 5);
    EXPECT_EQ(enemyDefensePct, 45);
    EXPECT_EQ(enemyEvadePct, 10);
    EXPECT_EQ(enemyResist, 5);
    EXPECT_EQ(enemyWeak, 0);
    const int16_t flags[10] = {1, 1, 1, 1, 1, 0, 1, 0, 0, 0};
    for (int16_t action = 1; action <= 10; ++action) EXPECT_EQ(enemySpells(action), flags[action - 1]) << action;
    EXPECT_EQ(expRewardMax, 800);
    EXPECT_EQ(goldRewardMin, 250);
    EXPECT_EQ(goldRewardMax, 500);
    EXPECT_EQ(enemyHasGodbook, 0);
    EXPECT_EQ(EnemyLevelFileName(7), "ENEMIES.L07");
    EXPECT_EQ(EnemyLevelFileName(23), "ENEMIES.L23");
    EXPECT_EQ(EnemyLevelFileName(123), "ENEMIES.L123");
}

// A file that ends before the chosen monster pays nothing for it, while a
// monster it holds whole is paid from line 1.
TEST(LoadMonster, AShortFileGivesNoRewardForAMonsterItLacks) {
    struct Case {
        const char* what;
        std::string file;
        int16_t entry;
        std::string name;
        int16_t hpValue;
        int16_t expMax, goldMax;
    };
    const std::string rewards = "50, 60, 70, 80\r\n";
    const std::string two = rewards + "Reed Stalker\r\nReed\r\n30 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n" +
                            "Silt Crab\r\nPincers\r\n40 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n";
    const Case cases[] = {
        {"a monster it holds", two, 2, "Silt Crab", 40, 60, 80},
        {"past its end", two, 5, "", 0, 0, 0},
        {"cut inside the record", two.substr(0, two.size() - 12), 2, "Silt Crab", 40, 0, 0},
        {"only the reward line", rewards, 1, "", 0, 0, 0},
        {"an empty file", "", 1, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        battle.folder.write("ENEMIES.L03", c.file);
        encounterLevel(1) = 3;
        encounterLevel(2) = c.entry;
        LoadMonster(BOSS_BATTLE_ARGUMENT);
        EXPECT_EQ(enemyName, c.name);
        EXPECT_EQ(enemyHp, c.hpValue);
        EXPECT_EQ(expRewardMax, c.expMax);
        EXPECT_EQ(goldRewardMax, c.goldMax);
    }
}

// An opponent that starts with 0 HP falls in the first round: a victory
// worth nothing, and the enemy of the direction is gone.
TEST(RunBattle, AMissingLevelFileIsAFreeButEmptyVictory) {
    Battle battle;
    encounterLevel(2) = 9;
    battleKind = BATTLE_KIND_NORMAL;
    experience = 10;
    gold = 20;
    PushKeys("q<enter>");
    int16_t south = 2;
    ASSERT_EQ(RunGame([&] { RunBattle(south); }), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 0) << "one round, whatever the key, and the key after the kill";
    EXPECT_EQ(Row(14), "VICTORY!!");
    EXPECT_EQ(Row(15), "Experience increased by 0 points!");
    EXPECT_EQ(Row(16), "Found 0 gold!");
    EXPECT_EQ(experience, 10);
    EXPECT_EQ(gold, 20);
    EXPECT_EQ(encounterLevel(2), 0);
}

// A read that fails anywhere in a fight with a monster (each look and read
// in turn, as on a failing disk) never gives a nameless foe and a victory
// worth nothing: a level file that cannot be read refuses the fight with
// its file and why, and the enemy stays; a screen file that cannot be read
// is told in its place.
TEST(RunBattle, AWorldFileThatCannotBeReadIsToldNeverTakenForEmpty) {
    bool refused = false, artTold = false;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        Battle battle;
        LogInBrannoc(battle);
        attackMin = attackMax = 60;  // every monster of level 1 falls to one blow
        encounterLevel(3) = 1;
        battleKind = BATTLE_KIND_NORMAL;
        std::string screens;
        SetKeyWaitHook([&] { screens += ScreenText(); });
        PushKeys("aaaaaaaaaa");
        int reads = DataReadCount();
        FailDataRead(failing, EIO);
        int16_t east = 3;
        EXPECT_EQ(RunGame([&] { RunBattle(east); }), Outcome::Returned);
        bool failed = DataReadCount() - reads >= failing;
        FailDataRead(0, 0);
        SetKeyWaitHook(nullptr);
        screens += ScreenText();
        if (!failed) break;  // every read has had its turn
        EXPECT_EQ(screens.find("You are approached by !"), std::string::npos) << screens;
        EXPECT_EQ(screens.find("Experience increased by 0 points!"), std::string::npos) << screens;
        if (screens.find("data/ENEMIES.L01 could not be read: the disk failed (input/output error).") !=
            std::string::npos) {
            refused = true;
            EXPECT_EQ(encounterLevel(3), 1) << "the enemy waits";
            EXPECT_EQ(screens.find("VICTORY!!"), std::string::npos);
        }
        if (screens.find("data/BATTLE.ANS could not be read: the disk failed (input/output error).") !=
            std::string::npos)
            artTold = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(artTold);
}

TEST(RunBattle, ABossBattleNamesItsBossAfterwards) {
    Battle battle;
    encounterLevel(1) = 12;
    encounterLevel(2) = 1;
    encounterLevel(3) = 4;
    battleKind = BATTLE_KIND_BOSS;
    attackMin = attackMax = 2000;
    PushKeys("aaaaaaaaaa");
    int16_t boss = BOSS_BATTLE_ARGUMENT;
    ASSERT_EQ(RunGame([&] { RunBattle(boss); }), Outcome::Returned);
    EXPECT_EQ(messageText, "Ashen Warden");
    EXPECT_EQ(encounterLevel(1), 0);
    EXPECT_EQ(encounterLevel(2), 0);
    EXPECT_EQ(encounterLevel(3), 4);
    EXPECT_EQ(battleKind, 0);
    EXPECT_GE(expGained, 400);
    EXPECT_LE(expGained, 800);
}

// A boss can only be left through an effect (Homeward here): the battle
// ends as an escape and still names its boss, and the boss's level and
// entry are gone from the encounters.
TEST(RunBattle, ABossLeftThroughAnEffectIsStillNamed) {
    Battle battle;
    encounterLevel(1) = 12;
    encounterLevel(2) = 1;
    encounterLevel(3) = 4;
    battleKind = BATTLE_KIND_BOSS;
    revivePoint = "1-003";
    locationCode = "1-004";
    userNumber = 1;
    registered = 1;
    knownSpells.fill(0);
    knownSpells(12) = 1;  // Homeward, the only battle spell known
    PushKeys("m1");
    int16_t boss = BOSS_BATTLE_ARGUMENT;
    ASSERT_EQ(RunGame([&] { RunBattle(boss); }), Outcome::Returned);
    EXPECT_EQ(retreatFlag, 1);
    EXPECT_EQ(Row(14), "You just barely got away...");
    EXPECT_EQ(messageText, "Ashen Warden");
    EXPECT_EQ(locationCode, "1-003");
    EXPECT_EQ(encounterLevel(1), 0);
    EXPECT_EQ(encounterLevel(2), 0);
    EXPECT_EQ(encounterLevel(3), 4);
    EXPECT_EQ(battleKind, 0);
    EXPECT_EQ(keyPressed, "");
}

// Keys without a command cost nothing: the readouts come again and the
// next key is awaited.
TEST(RunBattle, RoundsGoOnUntilTheOpponentFalls) {
    Battle battle;
    encounterLevel(1) = 12;
    encounterLevel(2) = 7;  // 1500 HP, 60 % armour, no evasion, no spells
    battleKind = BATTLE_KIND_BOSS;
    attackMin = attackMax = 1000;
    hp = hpMax = 999;
    std::vector<std::string> readouts;
    SetKeyWaitHook([&] { readouts.push_back(Cells(15, 62, 70)); });
    PushKeys("xq<up>aaaa<enter>");
    int16_t boss = BOSS_BATTLE_ARGUMENT;
    ASSERT_EQ(RunGame([&] { RunBattle(boss); }), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    // Blows of 400 through 60 % armour, and the key after the kill, where
    // the readout still shows the HP from before the killing blow: it is
    // drawn only when a round starts. A shorter readout blanks the last cell
    // of the longer one before it.
    EXPECT_EQ(readouts, (std::vector<std::string>{"1500/1500", "1500/1500", "1500/1500", "1500/1500",
                                                  "1100/1500", "700/1500 ", "300/1500 ", "300/1500 "}));
    EXPECT_EQ(enemyHp, -100);
    EXPECT_EQ(PendingKeys(), 0);
}

// What spells and items do to the player's battle stats lasts only for the
// battle; a raised minimum damage stays.
TEST(RunBattle, ThePlayersBattleStatsComeBackAfterTheBattle) {
    Battle battle;
    encounterLevel(1) = 1;
    battleKind = BATTLE_KIND_NORMAL;
    weaponElement = ELEMENT_RANDOM;
    playerResist = 2;
    playerWeak = 3;
    evadePct = 5;
    strength = 4;
    defense = 20;
    attackMin = attackMax = 60;
    deathShield = 0;
    retreatFlag = 1;  // left over from an earlier escape
    bool changed = false;
    SetKeyWaitHook([&] {
        if (changed) return;
        changed = true;
        // As an effect of this battle might leave them.
        weaponElement = 1;
        savedWeaponElement = ELEMENT_RANDOM;
        playerResist = 4;
        playerWeak = 4;
        evadePct = 50;
        strength = 40;
        defense = 90;
        attackMin = 70;
        attackMax = 80;
        deathShield = 1;
    });
    PushKeys("aaaaaaaaaa");
    int16_t north = 1;
    ASSERT_EQ(RunGame([&] { RunBattle(north); }), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    EXPECT_EQ(weaponElement, ELEMENT_RANDOM);
    EXPECT_EQ(playerResist, 2);
    EXPECT_EQ(playerWeak, 3);
    EXPECT_EQ(evadePct, 5);
    EXPECT_EQ(strength, 4);
    EXPECT_EQ(defense, 20);
    EXPECT_EQ(attackMin, 70);
    EXPECT_EQ(attackMax, 60);
    EXPECT_EQ(deathShield, 0);
    EXPECT_EQ(retreatFlag, 0);
    for (int16_t action = 1; action <= 10; ++action) EXPECT_EQ(enemySpells(action), 0);
}

}  // namespace
