// The round's start (readouts, the key and its command) and the player's
// weapon blow: armour, elements, evasion and the order of the draws.
#include "combat/combat_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

// One weapon blow; the expected damage is what leaves enemyHp after a single AttackEnemy call.
struct BlowCase {
    const char* what;
    int16_t raw;  // attackMin = attackMax
    int16_t strength;
    int16_t armour;
    int16_t weapon;  // weaponElement (no random element here)
    int16_t resist;
    int16_t weak;
    int16_t evasion;  // 0 or 100: never or always evaded
    int16_t damage;   // 0: a miss
};

// Strength adds to the roll, and armour multiplies by a single-precision factor and truncates, so
// 10 at 30 % is 6, not 7. For one element, a weakness doubles and a block keeps a fifth, doubling
// first: 7 becomes 14, then 2. For element 5 the fifth comes first and any weakness multiplies by
// 2.5: 17 becomes 17 / 5 = 3, then 7.5, truncated to 7.
const BlowCase BLOWS[] = {
    {"no armour", 10, 0, 0, 0, 0, 0, 0, 10},
    {"30 % armour: the single-precision factor", 10, 0, 30, 0, 0, 0, 0, 6},
    {"10 % armour", 10, 0, 10, 0, 0, 0, 0, 8},
    {"50 % armour", 10, 0, 50, 0, 0, 0, 0, 5},
    {"80 % armour", 10, 0, 80, 0, 0, 0, 0, 2},
    {"25 % armour", 20, 0, 25, 0, 0, 0, 0, 15},
    {"100 % armour", 10, 0, 100, 0, 0, 0, 0, 0},
    {"strength adds before the armour", 7, 3, 30, 0, 0, 0, 0, 6},
    {"fire against weak to fire", 7, 0, 0, 1, 0, 1, 0, 14},
    {"fire against blocks fire", 7, 0, 0, 1, 1, 0, 0, 1},
    {"fire against weak to and blocks fire: doubled, then a fifth", 7, 0, 0, 1, 1, 1, 0, 2},
    {"fire against weak to ice", 7, 0, 0, 1, 0, 2, 0, 7},
    {"a blocked blow of 4 is a miss", 4, 0, 0, 3, 3, 0, 0, 0},
    {"all elements, blocks ice and weak to earth: a fifth, then 2.5 times", 9, 0, 0, 5, 2, 4, 0, 2},
    {"all elements, 17 becomes 3 and then 7", 17, 0, 0, 5, 1, 1, 0, 7},
    {"all elements against weak only", 9, 0, 0, 5, 0, 3, 0, 22},
    {"all elements against nothing", 9, 0, 0, 5, 0, 0, 0, 9},
    {"element outside 0 to 6 does nothing", 9, 0, 0, 7, 7, 7, 0, 9},
    {"evaded always", 50, 0, 0, 0, 0, 0, 100, 0},
};

// Every blow prints the attack on pane row 18 and its result on row 19, the damage in colour 15 or
// Miss in colour 7, and leaves the cursor on row 20.
TEST(AttackEnemy, BlowsThroughArmourElementsAndEvasion) {
    for (const BlowCase& c : BLOWS) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        attackMin = attackMax = c.raw;
        strength = c.strength;
        enemyDefensePct = c.armour;
        weaponElement = c.weapon;
        enemyResist = c.resist;
        enemyWeak = c.weak;
        enemyEvadePct = c.evasion;
        AttackEnemy();
        EXPECT_EQ(PaneText(18), "You attack with " + TEST_WEAPON_NAME + "!");
        EXPECT_EQ(enemyHp, 100 - c.damage);
        if (c.damage > 0) {
            EXPECT_EQ(PaneText(19), "  " + std::to_string(c.damage) + " damage!");
            EXPECT_EQ(ScreenForeground(19, 24), 15);
        } else {
            EXPECT_EQ(PaneText(19), "  Miss!");
            EXPECT_EQ(ScreenForeground(19, 24), 7);
        }
        EXPECT_EQ(cursorRow, 20);
    }
}

TEST(AttackEnemy, ArmourFactorIsKeptInSinglePrecision) {
    Battle battle;
    PlainOpponent(100);
    enemyDefensePct = 30;
    AttackEnemy();
    // armourFactor equals 0.7f, which lies below 0.7, so 10 times it truncates to 6.
    EXPECT_EQ(armourFactor, 0.7f);
    EXPECT_LT(static_cast<double>(armourFactor), 0.7);
}

// Draws: the weapon roll, the element of a random-element weapon, the
// evasion roll; nothing else.
TEST(AttackEnemy, DrawsInOrderWithAPinnedGenerator) {
    struct Case {
        const char* what;
        int16_t weapon;
        int16_t maxDamage;
    };
    const Case cases[] = {
        {"plain weapon: roll, evasion", 0, 0},
        {"random element: roll, element, evasion", 6, 0},
        {"maximum damage: evasion only", 0, 1},
        {"maximum damage and random element: element, evasion", 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(1000);
        attackMin = 1;
        attackMax = 100;
        weaponElement = c.weapon;
        maxDamageFlag = c.maxDamage;
        enemyWeak = 3;  // doubles a lightning blow
        enemyEvadePct = 50;
        // The Replay copy predicts the draws: a 1-to-100 roll unless maximum damage takes
        // attackMax, a 0-to-5 element only for weapon element 6, then a 1-to-100 evasion roll that
        // evades at 50 or below. Equal states afterwards prove no other draw was made.
        Replay replay{random_state()};
        int16_t roll = c.maxDamage == 0 ? replay.Roll(1, 100) : 100;
        int16_t element = c.weapon == 6 ? replay.Roll(0, 5) : c.weapon;
        int16_t evasion = replay.Roll(1, 100);
        int16_t expected = roll;
        if (element == 3) expected *= 2;
        if (element == 5) expected = static_cast<int16_t>(expected * 2.5);
        if (evasion <= 50) expected = 0;

        AttackEnemy();
        EXPECT_EQ(random_state(), replay.state) << "no draw more, none less";
        // The drawn element replaces weaponElement instead of being kept aside.
        EXPECT_EQ(weaponElement, element);
        EXPECT_EQ(enemyHp, 1000 - expected);
    }
}

TEST(AttackEnemy, MaximumDamageUsesTheUpperBound) {
    Battle battle;
    PlainOpponent(100);
    attackMin = 5;
    attackMax = 9;
    strength = 3;
    maxDamageFlag = 1;
    // With maxDamageFlag each blow is attackMax + strength = 12, so three blows take exactly 36.
    for (int blow = 1; blow <= 3; ++blow) AttackEnemy();
    EXPECT_EQ(enemyHp, 100 - 3 * 12);
}

TEST(AttackEnemy, AMissingWeaponNameLeavesTheLineEmptyBetween) {
    Battle battle;
    // An empty item list gives an empty weapon name, and the fixed words around it are still
    // printed.
    battle.folder.write("item.lst", "");
    PlainOpponent(100);
    AttackEnemy();
    EXPECT_EQ(PaneText(18), "You attack with !");
}

// --- The round's start ---------------------------------------------------------

TEST(StartRound, OpponentReadout) {
    struct Case {
        int16_t hpNow, hpMax;
        std::string text;
        std::string colours;  // of the cells, 2 or A (10)
    };
    // The three digits of the current HP take colour 2 when they are at most a tenth of the
    // maximum by integer division (6 of 60, 12 of 150), and colour 10 otherwise. Values are
    // zero-padded to three digits, and longer ones print in full.
    const Case cases[] = {
        {6, 60, "006/060", "222AAAA"},
        {7, 60, "007/060", "AAAAAAA"},
        {12, 150, "012/150", "222AAAA"},
        {9, 9, "009/009", "AAAAAAA"},  // a tenth of 9 is 0: never colour 2
        {1, 9, "001/009", "AAAAAAA"},
        {1234, 2000, "1234/2000", "AAAAAAAAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Battle battle;
        PlainOpponent(c.hpMax);
        enemyHp = c.hpNow;
        PushKeys("x");
        ASSERT_EQ(RunGame(StartRound), Outcome::Returned);
        EXPECT_EQ(Cells(15, 62, 61 + static_cast<int>(c.text.size())), c.text);
        std::string colours;
        for (size_t i = 0; i < c.text.size(); ++i) {
            int colour = ScreenForeground(15, 62 + static_cast<int>(i));
            colours += colour == 10 ? 'A' : static_cast<char>('0' + colour);
        }
        EXPECT_EQ(colours, c.colours);
        // enemyHpText and enemyHpMaxText hold the padded strings that the readout shows.
        EXPECT_EQ(enemyHpText + "/" + enemyHpMaxText, c.text);
    }
}

TEST(StartRound, ShowsThePlayersVitalsTwice) {
    Battle battle;
    PlainOpponent(50);
    hp = 95;
    hpMax = 200;
    mp = 7;
    mpMax = 20;
    PushKeys("x");
    ASSERT_EQ(RunGame(StartRound), Outcome::Returned);
    // The HP readout pads to three digits and MP to two, in the battle panel on row 16 and again
    // on row 1.
    EXPECT_EQ(Cells(16, 62, 68), "095/200");
    EXPECT_EQ(Cells(16, 73, 77), "07/20");
    EXPECT_EQ(Cells(1, 61, 67), "095/200");
    EXPECT_EQ(Cells(1, 74, 78), "07/20");
}

TEST(StartRound, TheKeyChoosesTheCommand) {
    struct Case {
        const char* key;
        bool attacks;
    };
    // Only a, A and Enter attack; every other key, arrows and digits included, leaves keyPressed
    // as KEY_NO_TURN and the opponent untouched.
    const Case cases[] = {
        {"a", true}, {"A", true}, {"<enter>", true}, {"q", false}, {"<esc>", false}, {"x", false},
        {"<up>", false}, {"<down>", false}, {"<left>", false}, {"<right>", false}, {"1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Battle battle;
        PlainOpponent(100);
        PushKeys(c.key);
        ASSERT_EQ(RunGame(StartRound), Outcome::Returned);
        if (c.attacks) {
            EXPECT_EQ(enemyHp, 90);
            EXPECT_EQ(PaneText(18), "You attack with " + TEST_WEAPON_NAME + "!");
            EXPECT_NE(keyPressed, KEY_NO_TURN);
        } else {
            EXPECT_EQ(enemyHp, 100);
            EXPECT_EQ(PaneText(18), "");
            EXPECT_EQ(keyPressed, KEY_NO_TURN);
        }
    }
}

// Each round starts from the battle-start elements and an empty menu, so a
// random element is drawn afresh in every round.
TEST(StartRound, BringsBackTheBattleStartElementsAndEmptiesTheMenu) {
    Battle battle;
    PlainOpponent(100);
    // The current elements differ from the saved ones, so the test can see StartRound copy the
    // saved values back; menu slots 1 and 47 are set to see them cleared.
    savedWeaponElement = 6;
    savedPlayerResist = 6;
    savedPlayerWeak = 2;
    weaponElement = 3;
    playerResist = 1;
    playerWeak = 0;
    battleMenu(1) = 9;
    battleMenu(47) = 3;
    PushKeys("x");
    ASSERT_EQ(RunGame(StartRound), Outcome::Returned);
    EXPECT_EQ(weaponElement, 6);
    EXPECT_EQ(playerResist, 6);
    EXPECT_EQ(playerWeak, 2);
    EXPECT_EQ(battleMenu(1), 0);
    EXPECT_EQ(battleMenu(47), 0);
}

}  // namespace
