// The opponent's choice of action: the draw loop with its limits, the lines
// that announce each action, the element of its blow and the Godbook
// holder's blow.
#include "combat/combat_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

// The loop worked by hand: draws until one is 0 or an allowed spell.
int16_t ExpectedAction(Replay& replay) {
    // Mirrors the game's loop. Each pass draws 0 to 10. A 0 is the weapon attack and is always
    // accepted; 1 to 10 are accepted only with a positive flag. The Cataclysm is accepted only if
    // not yet cast, and Life only with no shield up and at most two casts so far. A refused value
    // still uses a draw, so the replay's state must end where the game's does.
    for (;;) {
        int16_t roll = replay.Roll(0, 10);
        if (roll == 0 || enemySpells(roll) > 0) {
            if (roll == ENEMY_ACTION_CATACLYSM && enemyCataclysmCast != 0) continue;
            if (roll == ENEMY_ACTION_LIFE && (enemyLifeShield != 0 || enemyLifeCasts > 2)) continue;
            return roll;
        }
    }
}

TEST(ChooseEnemyAction, DrawsUntilAnAllowedActionComesUp) {
    struct Case {
        const char* what;
        std::vector<int16_t> flags;  // actions 1 to 10
    };
    // A flag of 2 passes like 1 and a flag of -1 fails like 0, because only a value above 0 allows
    // a draw.
    const Case cases[] = {
        {"no spells: the weapon every time", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"fire and speed", {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a flag of 2 acts like 1, a negative one like 0", {2, 0, -1, 0, 0, 0, 0, 0, 0, 0}},
        {"all", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        for (int16_t action = 1; action <= 10; ++action) enemySpells(action) = c.flags[action - 1];
        for (int turn = 0; turn < 40; ++turn) {
            // Taken fresh each turn, because the previous call moved the state.
            Replay replay{random_state()};
            int16_t expected = ExpectedAction(replay);
            MoveCursor(20, 24);
            ChooseEnemyAction();
            ASSERT_EQ(enemyAction, expected) << turn;
            // This also shows the weapon attack draws no element, since PlainOpponent leaves the
            // weapon's element at none.
            ASSERT_EQ(random_state(), replay.state) << "every refused draw uses a value";
            // Clearing the shield each turn keeps Life open in the all-flags case until the cast
            // limit refuses it.
            enemyLifeShield = 0;  // as if the shield had been used
            hp = 200;
        }
    }
}

TEST(ChooseEnemyAction, LifeAtMostThreeTimesAndNotWhileShielded) {
    Battle battle;
    PlainOpponent(100);
    enemySpells(ENEMY_ACTION_LIFE) = 1;
    int casts = 0;
    int castsWhileShielded = 0;
    int turnsShielded = 0;
    for (int turn = 0; turn < 300; ++turn) {
        // Read before the call, because a Life cast sets the shield during it.
        bool shielded = enemyLifeShield == 1;
        MoveCursor(20, 24);
        ChooseEnemyAction();
        // The shield holds for ten turns, then a revival uses it up.
        if (shielded && ++turnsShielded == 10) {
            enemyLifeShield = 0;
            turnsShielded = 0;
        }
        if (enemyAction != ENEMY_ACTION_LIFE) continue;
        ++casts;
        if (shielded) ++castsWhileShielded;
        // A cast raises the shield at once and counts itself in enemyLifeCasts.
        EXPECT_EQ(enemyLifeShield, 1);
        EXPECT_EQ(enemyLifeCasts, casts);
    }
    // Three casts in 300 turns: a fourth is refused once enemyLifeCasts exceeds 2, and none comes
    // while the shield stands.
    EXPECT_EQ(casts, 3);
    EXPECT_EQ(castsWhileShielded, 0);
}

TEST(ChooseEnemyAction, TheCataclysmOnceABattle) {
    Battle battle;
    PlainOpponent(100);
    enemySpells(ENEMY_ACTION_CATACLYSM) = 1;
    int summoned = 0;
    for (int turn = 0; turn < 200; ++turn) {
        MoveCursor(20, 24);
        ChooseEnemyAction();
        if (enemyAction == ENEMY_ACTION_CATACLYSM) ++summoned;
        if (turn == 100) enemyHp = enemyHpMax;  // a revival changes nothing
    }
    // Once enemyCataclysmCast is 1, every later draw of the Cataclysm is refused for the rest of
    // the battle.
    EXPECT_EQ(summoned, 1);
    EXPECT_EQ(enemyCataclysmCast, 1);
}

// Each action with only its own flag set comes up soon; its lines and the
// element of its blow.
TEST(ChooseEnemyAction, AnnouncesEachAction) {
    struct Case {
        int16_t action;
        std::vector<std::string> lines;
        std::vector<int> colours;
        int16_t element;
    };
    const Case cases[] = {
        {ENEMY_ACTION_FIRE, {"Grue conjures Fire!"}, {10}, ELEMENT_FIRE},
        {ENEMY_ACTION_ICE, {"Grue conjures Ice!"}, {10}, ELEMENT_ICE},
        {ENEMY_ACTION_LIGHTNING, {"Grue conjures Lightning!"}, {10}, ELEMENT_LIGHTNING},
        {ENEMY_ACTION_EARTH, {"Grue shakes the earth!"}, {10}, ELEMENT_EARTH},
        {ENEMY_ACTION_PLASMA, {"Grue casts 'Plasma'!"}, {10}, ELEMENT_ALL},
        {ENEMY_ACTION_CATACLYSM, {"Grue summons a powerful Cataclysm!"}, {10}, ELEMENT_NONE},
        {ENEMY_ACTION_LIFE, {"Grue casts 'Life'!", "  Grue is now protected."}, {10, 13}, ELEMENT_NONE},
        {ENEMY_ACTION_CURE1, {"Grue casts 'Cure1'!"}, {10}, ELEMENT_NONE},
        {ENEMY_ACTION_CURE2, {"Grue casts 'Cure2'!"}, {10}, ELEMENT_NONE},
        {ENEMY_ACTION_SPEED, {"Grue casts 'Speed'!"}, {10}, ELEMENT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Battle battle;
        PlainOpponent(100, "Grue");
        enemyElement = ELEMENT_EARTH;  // only the weapon attack takes it
        enemySpells(c.action) = 1;
        // With one flag set, each call ends on 0 or the action, and both are equally likely. So 50
        // calls all miss the action with odds of 1 in 2^50.
        for (int turn = 0; turn < 50 && enemyAction != c.action; ++turn) {
            MoveCursor(20, 24);
            ChooseEnemyAction();
        }
        ASSERT_EQ(enemyAction, c.action);
        // Each announcement is on row 20 in colour 10. Life adds a second line in colour 13.
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(PaneText(20 + static_cast<int>(i)), c.lines[i]);
            EXPECT_EQ(ScreenForeground(20 + static_cast<int>(i), 24), c.colours[i]);
        }
        // Elemental spells carry their own element, plasma carries ELEMENT_ALL and the rest carry
        // none; the weapon's earth never reaches them.
        EXPECT_EQ(enemyActionElement, c.element);
    }
}

TEST(ChooseEnemyAction, TheWeaponAttackAndItsElement) {
    struct Case {
        int16_t weaponElement;
        std::vector<int16_t> seen;  // the blow elements that come up
    };
    const Case cases[] = {
        {ELEMENT_NONE, {0}},
        {ELEMENT_ICE, {2}},
        {ELEMENT_ALL, {5}},
        {ELEMENT_RANDOM, {1, 2, 3, 4}},  // never none or all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weaponElement);
        Battle battle;
        PlainOpponent(100, "Grue");
        enemyWeaponName = "Club";
        enemyElement = c.weaponElement;
        // Indexed by the element value, with room for 0 to 6.
        std::vector<int> counts(7, 0);
        for (int turn = 0; turn < 80; ++turn) {
            MoveCursor(20, 24);
            Replay replay{random_state()};
            // No spells are set, so the game refuses every nonzero draw until a 0 comes.
            while (replay.Roll(0, 10) != 0) {
            }
            // Only a random weapon element draws again, from 1 to 4, after the action draw. A
            // fixed element is copied without a draw.
            int16_t drawn = c.weaponElement == ELEMENT_RANDOM ? replay.Roll(1, 4) : c.weaponElement;
            ChooseEnemyAction();
            ASSERT_EQ(enemyAction, ENEMY_ACTION_ATTACK);
            ASSERT_EQ(enemyActionElement, drawn);
            ASSERT_EQ(random_state(), replay.state);
            ++counts[enemyActionElement];
        }
        EXPECT_EQ(PaneText(20), "Grue attacks with Club!");
        EXPECT_EQ(ScreenForeground(20, 24), 10);
        std::vector<int16_t> seen;
        // Over 80 turns each of the four random elements shows up. The chance that one is missing
        // is about 4 × 0.75^80, below one in a billion.
        for (int16_t element = 0; element <= 6; ++element)
            if (counts[element] > 0) seen.push_back(element);
        EXPECT_EQ(seen, c.seen);
    }
}

// Against a player without unlimited turns the Godbook holder's weapon
// attack kills outright, death shield or not; against unlimited turns it is
// an ordinary attack.
TEST(ChooseEnemyAction, TheGodbookHoldersBlow) {
    // 999 is below the limit, while 1000 and 1200 are not: only below 1000 turns does the Godbook
    // blow kill.
    for (int16_t turns : {int16_t{999}, int16_t{1000}, int16_t{1200}}) {
        SCOPED_TRACE(turns);
        Battle battle;
        PlainOpponent(100, "Harro");
        enemyWeaponName = "Gnarled Staff";
        enemyElement = ELEMENT_RANDOM;
        enemyHasGodbook = 1;
        turnsLeft = turns;
        // The shield and 150 hp are set so the kill is seen to ignore both.
        deathShield = 1;
        hp = 150;
        MoveCursor(20, 24);
        Replay replay{random_state()};
        while (replay.Roll(0, 10) != 0) {
        }
        ChooseEnemyAction();
        ASSERT_EQ(enemyAction, ENEMY_ACTION_ATTACK);
        if (turns < 1000) {
            EXPECT_EQ(PaneText(20), "Harro holds aloft the Orlavia Godbook.");
            EXPECT_EQ(ScreenForeground(20, 24), 12);
            EXPECT_EQ(PaneText(21), "  Its power overcomes you instantly.");
            EXPECT_EQ(ScreenForeground(21, 24), 4);
            // ChooseEnemyAction itself writes INSTANT_KILL_HP into hp, clears the shield and sets
            // the element to none, despite the random weapon element.
            EXPECT_EQ(hp, INSTANT_KILL_HP);
            EXPECT_EQ(deathShield, 0);
            EXPECT_EQ(enemyActionElement, ELEMENT_NONE);
            EXPECT_EQ(random_state(), replay.state) << "no element is drawn";

            // The blow's draws are still made, and no outcome line follows.
            replay.Roll(1, 1);
            replay.Roll(1, 100);
            DamagePlayer();
            // However low INSTANT_KILL_HP is, hp ends at 0 after the blow.
            EXPECT_EQ(hp, 0);
            // Row 22 follows the two announcement lines and stays blank.
            EXPECT_EQ(PaneText(22), "");
            EXPECT_EQ(random_state(), replay.state);
        } else {
            // At 1000 turns or more the holder's attack is announced like any weapon, and hp and
            // the shield are left for DamagePlayer.
            EXPECT_EQ(PaneText(20), "Harro attacks with Gnarled Staff!");
            EXPECT_EQ(hp, 150);
            EXPECT_EQ(deathShield, 1);
        }
    }
}

}  // namespace
