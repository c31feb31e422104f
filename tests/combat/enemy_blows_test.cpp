// The opponent's blows on the player (armour, elements, evasion, the
// rescues), its spells on itself, and the rise or death of a fallen
// opponent.
#include <cmath>

#include "combat/combat_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

// The opponent's turn as ChooseEnemyAction leaves it, with the message
// cursor where its announcement ended.
void ActionChosen(int16_t action, int16_t element) {
    // Sets only what DamagePlayer reads for the turn. The cursor goes to row 20, column 24, which
    // is the first column PaneText reads, so each test finds DamagePlayer's outcome line on row
    // 20.
    enemyAction = action;
    enemyActionElement = element;
    MoveCursor(20, 24);
}

// One blow in the table below, with the hp loss the row expects. Traced rows: 10 through 30 %
// armour is 6, not 7, because the factor 0.7 held as a float is just under 0.7 and the product is
// cut down. A spell adds a quarter by integer division first, so 7 becomes 8, while a weapon blow
// (action 0) gets none. Weakness doubles and a block zeroes; the block wins over weakness.
// ELEMENT_ALL (5) on armour that is weak turns 10 into 40, and if the armour also blocks, that is
// cut to a sixth, 6.
struct BlowCase {
    const char* what;
    int16_t action;
    int16_t element;  // enemyActionElement
    int16_t raw;      // enemyAttackMin = enemyAttackMax
    int16_t armour;   // defense
    int16_t resist, weak;
    // This is evadePct. At 100 every evasion draw from 1 to 100 is a miss, whatever the raw blow
    // (50 in the last row).
    int16_t evasion;  // 0 or 100
    // This is the hp lost. Above 100 % armour the product is negative, and the row expects hp
    // unchanged rather than the player being healed.
    int16_t damage;   // 0: a miss
};

const BlowCase BLOWS[] = {
    {"no armour", 0, 0, 10, 0, 0, 0, 0, 10},
    {"30 % armour: single precision", 0, 0, 10, 30, 0, 0, 0, 6},
    {"10 % armour", 0, 0, 10, 10, 0, 0, 0, 8},
    {"75 % armour is exact", 0, 0, 12, 75, 0, 0, 0, 3},
    {"100 % armour", 0, 0, 10, 100, 0, 0, 0, 0},
    {"above 100 %: negative damage is a miss", 0, 0, 10, 120, 0, 0, 0, 0},
    {"a spell hits a quarter harder", 1, 1, 10, 0, 0, 0, 0, 12},
    {"a spell's quarter is rounded down", 3, 3, 7, 0, 0, 0, 0, 8},
    {"a spell's quarter comes before the armour", 2, 2, 10, 30, 0, 0, 0, 8},
    {"fire on armour weak to fire", 1, 1, 8, 0, 0, 1, 0, 20},
    {"fire on armour that blocks fire", 1, 1, 8, 0, 1, 0, 0, 0},
    {"fire on armour weak to and blocking fire", 1, 1, 8, 0, 1, 1, 0, 0},
    {"ice on armour weak to all", 2, 2, 8, 0, 0, 5, 0, 20},
    {"earth on armour that blocks all", 4, 4, 8, 0, 5, 0, 0, 0},
    {"a weapon of fire against weak to fire", 0, 1, 8, 0, 0, 1, 0, 16},
    {"a weapon without element against armour that blocks all", 0, 0, 8, 0, 5, 0, 0, 8},
    {"plasma on armour weak and blocking: 10 becomes 40 and then 6", 5, 5, 8, 0, 3, 2, 0, 6},
    {"plasma on armour that blocks all: a sixth", 5, 5, 30, 0, 5, 0, 0, 6},
    {"plasma on armour weak to something: four times", 5, 5, 8, 0, 0, 4, 0, 40},
    {"an all-elements weapon on weak and blocking", 0, 5, 10, 0, 1, 1, 0, 6},
    {"evaded", 0, 0, 50, 0, 0, 0, 100, 0},
};

TEST(DamagePlayer, BlowsThroughArmourElementsAndEvasion) {
    for (const BlowCase& c : BLOWS) {
        SCOPED_TRACE(c.what);
        // A fresh Battle for each row rebuilds the program and the player state, so one row's
        // changes cannot carry into the next.
        Battle battle;
        PlainOpponent(100);
        enemyAttackMin = enemyAttackMax = c.raw;
        hp = 100;
        defense = c.armour;
        playerResist = c.resist;
        playerWeak = c.weak;
        evadePct = c.evasion;
        ActionChosen(c.action, c.element);
        DamagePlayer();
        EXPECT_EQ(hp, 100 - c.damage);
        // Any zero result, whether from armour, a block or evasion, is shown as "Miss!" in colour
        // 7. A hit shows its amount in colour 15.
        if (c.damage > 0) {
            EXPECT_EQ(PaneText(20), "  " + std::to_string(c.damage) + " damage!");
            EXPECT_EQ(ScreenForeground(20, 24), 15);
        } else {
            EXPECT_EQ(PaneText(20), "  Miss!");
            EXPECT_EQ(ScreenForeground(20, 24), 7);
        }
    }
}

// The Cataclysm: floor(roll * armour factor * 4), the roll from 50 to 150;
// no element rule, but evasion still counts.
TEST(DamagePlayer, TheCataclysm) {
    // With armour 0 the loss is the roll times 4, so rolls of 50 and 150 bound it at 200 and 600,
    // which the check inside the loop holds.
    for (int16_t armour : {int16_t{0}, int16_t{30}, int16_t{10}, int16_t{55}}) {
        SCOPED_TRACE(armour);
        Battle battle;
        PlainOpponent(100);
        hp = 999;
        hpMax = 999;
        defense = armour;
        // Resist and weakness to every element would zero or double an elemental blow. The
        // expected value ignores both, which shows the Cataclysm skips the element rule.
        playerResist = ELEMENT_ALL;
        playerWeak = ELEMENT_ALL;
        ActionChosen(ENEMY_ACTION_CATACLYSM, ELEMENT_NONE);
        // The state is taken before DamagePlayer so the replay yields its draws in order: the
        // damage roll first, then the evasion draw, which never misses because Battle leaves
        // evadePct at 0.
        Replay replay{random_state()};
        int16_t roll = replay.Roll(50, 150);
        replay.Roll(1, 100);
        // The factor is narrowed to float before the product is widened to double, matching the
        // game's single-precision armour factor.
        float factor = static_cast<float>(1.0 - armour / 100.0);
        auto expected = static_cast<int16_t>(std::floor(roll * static_cast<double>(factor) * 4));
        DamagePlayer();
        // Exactly two draws were made; one more or one fewer would leave the game's state apart
        // from the replay's.
        EXPECT_EQ(random_state(), replay.state);
        EXPECT_EQ(hp, 999 - expected);
        if (armour == 0) {
            EXPECT_GE(expected, 200);
            EXPECT_LE(expected, 600);
        }
    }
    // The factor's rounding shows: a roll of 50 through 30 % is 139, not 140.
    armourFactor = static_cast<float>(1.0 - 30 / 100.0);
    EXPECT_EQ(std::floor(50 * static_cast<double>(armourFactor) * 4), 139);
}

// A random armour element is drawn after the damage roll, the block before
// the weakness, and holds for the rest of the round.
TEST(DamagePlayer, RandomArmourElementsAreDrawnPerTurn) {
    // Thirty runs, each Battle started 17 seconds after the last, so the runs start from different
    // clock times and the rolls and drawn elements vary.
    for (int turn = 0; turn < 30; ++turn) {
        Battle battle(36000 + turn * 17);
        PlainOpponent(100);
        enemyAttackMin = 5;
        enemyAttackMax = 40;
        hp = 500;
        hpMax = 500;
        evadePct = 30;
        // ELEMENT_RANDOM in both makes DamagePlayer draw a concrete element for each, from 0 to 5,
        // and store it back, as the checks after the call show.
        playerResist = ELEMENT_RANDOM;
        playerWeak = ELEMENT_RANDOM;
        ActionChosen(ENEMY_ACTION_ICE, ELEMENT_ICE);
        Replay replay{random_state()};
        // The game must keep this draw order: the roll from 5 to 40, the resist, the weakness,
        // then evasion. Swapping any two would feed each value to the wrong rule.
        int16_t roll = replay.Roll(5, 40);
        int16_t resist = replay.Roll(0, 5);
        int16_t weak = replay.Roll(0, 5);
        int16_t evasion = replay.Roll(1, 100);
        // Ice is a spell, so a quarter is added first: a roll of 20 becomes 25. That is doubled to
        // 50 when the weakness is ice or all, and set to 0 when the block is ice or all. The block
        // is applied after the weakness, so it wins.
        int16_t expected = static_cast<int16_t>(roll + roll / 4);
        if (weak == ELEMENT_ICE || weak == ELEMENT_ALL) expected *= 2;
        if (resist == ELEMENT_ICE || resist == ELEMENT_ALL) expected = 0;
        // An evasion draw at or below evadePct (30 here) is a miss; a draw of 31 lands.
        if (evasion <= 30) expected = 0;
        DamagePlayer();
        // This is an ASSERT because a state out of step would make every later expectation in this
        // run compare against the wrong draws.
        ASSERT_EQ(random_state(), replay.state);
        // The drawn values replace ELEMENT_RANDOM, so the rest of the round sees the same armour
        // elements.
        EXPECT_EQ(playerResist, resist);
        EXPECT_EQ(playerWeak, weak);
        EXPECT_EQ(hp, 500 - expected);
    }
}

// The opponent's spells on itself. Cures add to enemyHp up to enemyHpMax (300 here) yet announce
// the full amount: Cure1 at 280 ends at 300. Speed adds 5 to evasion up to 90 and pulls a value
// above 90 down to it, so 95 becomes 90. Life prints nothing in DamagePlayer.
TEST(DamagePlayer, TheOpponentsSpellsOnItself) {
    struct Case {
        int16_t action;
        int16_t hpBefore, evasionBefore;
        int16_t hpAfter, evasionAfter;
        std::string line;
    };
    const Case cases[] = {
        {ENEMY_ACTION_CURE1, 100, 10, 150, 10, "  Recovered 50 HP."},
        {ENEMY_ACTION_CURE1, 300, 10, 300, 10, "  Recovered 50 HP."},
        {ENEMY_ACTION_CURE1, 280, 10, 300, 10, "  Recovered 50 HP."},
        {ENEMY_ACTION_CURE2, 10, 10, 300, 10, "  Recovered 350 HP."},
        {ENEMY_ACTION_SPEED, 50, 10, 50, 15, "  Attack evasion up by 5%."},
        {ENEMY_ACTION_SPEED, 50, 88, 50, 90, "  Attack evasion up by 5%."},
        {ENEMY_ACTION_SPEED, 50, 95, 50, 90, "  Attack evasion up by 5%."},
        {ENEMY_ACTION_LIFE, 50, 10, 50, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Battle battle;
        PlainOpponent(300);
        enemyHp = c.hpBefore;
        enemyEvadePct = c.evasionBefore;
        hp = 1;  // no blow lands: one point would be lethal
        ActionChosen(c.action, ELEMENT_NONE);
        Replay replay{random_state()};
        // One evasion draw is made even though no blow lands. The state check below counts exactly
        // that one draw.
        replay.Roll(1, 100);
        DamagePlayer();
        EXPECT_EQ(random_state(), replay.state) << "the evasion draw only";
        EXPECT_EQ(enemyHp, c.hpAfter);
        EXPECT_EQ(enemyEvadePct, c.evasionAfter);
        EXPECT_EQ(PaneText(20), c.line);
        // Row 21 stays blank because each spell writes a single line.
        EXPECT_EQ(PaneText(21), "");
        EXPECT_EQ(hp, 1);
    }
}

// A blow is lethal when it reaches the remaining hp: 49 on 50 leaves 1, shown in colour 15, while
// 50 on 50 leaves 0, shown in colour 4. A rescue restores hp to hpMax and prints its own line
// instead of the damage. The death shield is used first and cleared. The player's Godbook rescues
// only with turnsLeft at most 1000 and against an opponent without a Godbook.
TEST(DamagePlayer, LethalBlowsAndTheirRescues) {
    struct Case {
        const char* what;
        int16_t blow, hpBefore, shield, turns, opponentGodbook;
        int16_t hpAfter, shieldAfter;
        std::string line;
        int colour;
    };
    const Case cases[] = {
        {"one point short of lethal", 49, 50, 0, 250, 0, 1, 0, "  49 damage!", 15},
        {"exactly lethal", 50, 50, 0, 250, 0, 0, 0, "  50 damage!", 4},
        {"the death shield", 80, 50, 1, 250, 0, 120, 0, "  But, your Life spell has taken effect!", 13},
        {"the player's Godbook", 80, 50, 0, 1000, 0, 120, 0, "  But, the Godbook has healed your wounds!", 14},
        {"no Godbook rescue above 1000 turns", 80, 50, 0, 1001, 0, 0, 0, "  80 damage!", 4},
        {"no Godbook rescue against a Godbook", 80, 50, 0, 1000, 1, 0, 0, "  80 damage!", 4},
        {"the shield before the Godbook", 80, 50, 1, 1000, 0, 120, 0, "  But, your Life spell has taken effect!", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        enemyAttackMin = enemyAttackMax = c.blow;
        enemyHasGodbook = c.opponentGodbook;
        hp = c.hpBefore;
        // hpMax differs from hpBefore so that a rescue is seen to restore the maximum, not the old
        // value.
        hpMax = 120;
        deathShield = c.shield;
        turnsLeft = c.turns;
        ActionChosen(ENEMY_ACTION_ATTACK, ELEMENT_NONE);
        DamagePlayer();
        EXPECT_EQ(hp, c.hpAfter);
        EXPECT_EQ(deathShield, c.shieldAfter);
        EXPECT_EQ(PaneText(20), c.line);
        EXPECT_EQ(ScreenForeground(20, 24), c.colour);
    }
}

// The shield is good for one rescue; the Godbook for every one after it.
TEST(DamagePlayer, TheGodbookHealsEveryLethalBlowAfterTheShield) {
    Battle battle;
    PlainOpponent(100);
    // A blow of 500 is lethal on 120 hp every time, so each of the three turns needs a rescue.
    enemyAttackMin = enemyAttackMax = 500;
    hpMax = hp = 120;
    deathShield = 1;
    turnsLeft = 1000;
    std::vector<std::string> lines;
    for (int blow = 0; blow < 3; ++blow) {
        ActionChosen(ENEMY_ACTION_ATTACK, ELEMENT_NONE);
        DamagePlayer();
        lines.push_back(PaneText(20));
        // hp is back at the maximum after each blow, so the next blow is lethal again.
        EXPECT_EQ(hp, 120);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"  But, your Life spell has taken effect!",
                                               "  But, the Godbook has healed your wounds!",
                                               "  But, the Godbook has healed your wounds!"}));
}

// A fallen opponent (enemyHp -40) rises with full hp (300) if its Life shield is up, and the
// shield is then cleared. Otherwise it rises if it holds the Godbook and turnsLeft is below 1000:
// 999 rises, 1000 does not, unlike the player's rescue, where 1000 still counts. If neither holds,
// it is slain and the game waits for a key.
TEST(ReviveOrSlayEnemy, RiseOrFall) {
    struct Case {
        const char* what;
        int16_t shield, godbook, turns;
        std::vector<std::string> lines;
        std::vector<int> colours;
        bool revived;
    };
    const Case cases[] = {
        {"the Life shield", 1, 0, 250, {"Grue's Life spell took effect.", "  Grue has been revived!"}, {14, 13}, true},
        {"the shield before the Godbook", 1, 1, 250, {"Grue's Life spell took effect.", "  Grue has been revived!"}, {14, 13}, true},
        {"the Godbook", 0, 1, 999, {"Grue possesses the Orlavia Godbook!", "  Grue has been revived!"}, {13, 5}, true},
        {"no Godbook rise against 1000 turns", 0, 1, 1000, {"You have killed Grue!", "  <press any key>"}, {12, 2}, false},
        {"slain", 0, 0, 250, {"You have killed Grue!", "  <press any key>"}, {12, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(300, "Grue");
        enemyHp = -40;
        enemyLifeShield = c.shield;
        enemyHasGodbook = c.godbook;
        turnsLeft = c.turns;
        MoveCursor(20, 24);
        // One key is queued for the wait after a kill. PendingKeys below shows whether it was
        // used: 0 after a kill, and 1 after a rise, which waits for nothing.
        PushKeys("z");
        ASSERT_EQ(RunGame(ReviveOrSlayEnemy), Outcome::Returned);
        EXPECT_EQ(PaneText(20), c.lines[0]);
        EXPECT_EQ(PaneText(21), c.lines[1]);
        EXPECT_EQ(ScreenForeground(20, 24), c.colours[0]);
        EXPECT_EQ(ScreenForeground(21, 24), c.colours[1]);
        EXPECT_EQ(enemyHp, c.revived ? 300 : -40);
        // No shield is left in any case: a rise by the shield uses it up.
        EXPECT_EQ(enemyLifeShield, 0);
        EXPECT_EQ(PendingKeys(), c.revived ? 1 : 0);
        if (!c.revived) {
            // The key taken by the wait does not stay in keyPressed.
            EXPECT_EQ(keyPressed, "");
        }
    }
}

// With hp above 0 nothing is printed and the shield is kept. It is called directly, without
// RunGame, because no key wait happens.
TEST(ReviveOrSlayEnemy, AStandingOpponentIsLeftAlone) {
    Battle battle;
    PlainOpponent(300, "Grue");
    enemyHp = 1;
    enemyLifeShield = 1;
    MoveCursor(20, 24);
    ReviveOrSlayEnemy();
    EXPECT_EQ(PaneText(20), "");
    EXPECT_EQ(enemyLifeShield, 1);
}

}  // namespace
