// The attack effects: the weapon roll, the bonus, the armour in double
// precision, the three element rules, the Cataclysm, the woozy powder and
// the earth attack's recoil, with their reports.
#include "effects/effects_support.h"
#include "records/random_integers.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;

namespace {

// The opponent of the running battle.
struct Opponent {
    int16_t armour = 0;
    int16_t weak = 0;
    int16_t resist = 0;
};

void Face(const Opponent& opponent) {
    enemyDefensePct = opponent.armour;
    enemyWeak = opponent.weak;
    enemyResist = opponent.resist;
}

// A weapon whose every roll is the same.
void Wield(int16_t roll, int16_t strengthAdded = 0) {
    attackMin = attackMax = roll;
    strength = strengthAdded;
}

// The draws a fresh visit of these tests makes, from its first on.
std::vector<int16_t> FreshDraws(std::initializer_list<std::pair<int16_t, int16_t>> bounds) {
    Visit visit;
    std::vector<int16_t> draws;
    for (auto [low, high] : bounds) draws.push_back(RollRandom(low, high));
    return draws;
}

}  // namespace

TEST(AttackEffects, DamageThroughArmourAndElements) {
    struct Case {
        const char* what;
        int16_t effect;
        int16_t roll, strength;
        Opponent opponent;
        int16_t damage;
        std::string message;
    };
    const Case cases[] = {
        // The armour in double precision: 1 - 0.8 is a little under 0.2.
        {"10 against 80 %, then weak", 11, 10, 0, {80, 1, 0}, 4, "4 damage!"},
        {"fire 8 + 2 against 80 %", 12, 8, 0, {80, 0, 0}, 1, "1 damage!"},
        {"lightning 4 + 1 against 80 %", 13, 4, 0, {80, 0, 0}, 0, "But the spell had no effect..."},
        {"fire 400 + 100 against 7 %", 12, 400, 0, {7, 0, 0}, 464, "464 damage!"},
        {"ice 24 + 6 against 30 %", 14, 24, 0, {30, 0, 0}, 21, "21 damage!"},
        {"a quarter of 9 is 2", 14, 9, 0, {}, 11, "11 damage!"},
        {"strength joins the roll", 13, 6, 2, {}, 10, "10 damage!"},
        // One element each: a weakness doubles, a block stops, others pass.
        {"fire on fire-weak and fire-blocking", 12, 8, 0, {0, 1, 1}, 20, "20 damage!"},
        {"lightning on lightning-blocking", 13, 8, 0, {0, 0, 3}, 0, "But the spell had no effect..."},
        {"ice on lightning-blocking", 14, 8, 0, {0, 0, 3}, 10, "10 damage!"},
        {"ice on ice-weak", 14, 8, 0, {0, 2, 0}, 20, "20 damage!"},
        {"lightning on fire-weak", 13, 8, 0, {0, 1, 0}, 10, "10 damage!"},
        {"fire on the all-elements block", 12, 8, 0, {0, 0, 5}, 10, "10 damage!"},
        // All elements: any weakness fourfold, then any block a sixth.
        {"all on fire-weak, ice-blocking", 11, 30, 0, {0, 1, 2}, 20, "20 damage!"},
        {"all on neither, 7", 11, 7, 0, {}, 17, "17 damage!"},
        {"all on neither, 8", 11, 8, 0, {}, 20, "20 damage!"},
        {"all on a block only", 11, 30, 0, {0, 0, 4}, 5, "5 damage!"},
        {"all on a weakness only", 11, 5, 3, {0, 6, 0}, 32, "32 damage!"},
        {"all, a sixth of 5 is nothing", 11, 5, 0, {0, 0, 1}, 0, "But the spell had no effect..."},
        {"armour above 100 % heals", 11, 10, 0, {150, 2, 0}, -20, "-20 damage!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Visit visit;
        Wield(c.roll, c.strength);
        Face(c.opponent);
        effectResult = 0;
        hp = 40;
        EXPECT_EQ(Apply(c.effect, 0, 1), Outcome::Returned);
        EXPECT_EQ(effectResult, c.damage);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(effectCode, 0);
        EXPECT_EQ(hp, 40);
    }
}

// The Cataclysm takes one draw from 50 to 150, the armour rounds it down,
// and only then is it multiplied by four.
TEST(AttackEffects, CataclysmIgnoresTheWeaponAndFloorsBeforeTheFourfold) {
    int16_t roll = FreshDraws({{50, 150}})[0];
    ASSERT_EQ(roll, 85);  // the first draw of these visits; the cases below are worked from it
    struct Case {
        Opponent opponent;
        int16_t damage;
    };
    const Case cases[] = {
        {{0, 0, 0}, 340},
        {{30, 0, 0}, 236},   // 85 x 0.7 = 59.5, down to 59, then 236 (not 237 or 238)
        {{100, 0, 0}, 0},    // always reported as a number
        {{0, 1, 0}, 340},    // no element rule
        {{0, 0, 5}, 340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent.armour);
        Visit visit;
        Wield(500, 100);
        Face(c.opponent);
        EXPECT_EQ(Apply(EFFECT_CATACLYSM, 0, 1), Outcome::Returned);
        EXPECT_EQ(effectResult, c.damage);
        EXPECT_EQ(messageText, std::to_string(c.damage) + " damage!");
    }
}

TEST(AttackEffects, WoozyWorksOnEncountersAndOnTolmundOnly) {
    struct Case {
        int16_t battleKind, bossId;
        int16_t result;
        std::string message;
    };
    const Case cases[] = {
        {0, 0, EFFECT_DAMAGE_WOOZY, "The enemy seems a bit woozy..."},
        {1, 0, 0, "Didn't work!"},
        {101, 1, EFFECT_DAMAGE_WOOZY, "Amazingly, it seems to have worked!"},
        {102, 2, 0, "Didn't work!"},
        {107, 0, 0, "Didn't work!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battleKind);
        Visit visit;
        battleKind = c.battleKind;
        bossId = c.bossId;
        effectResult = 5;
        EXPECT_EQ(Apply(EFFECT_WOOZY, 0, 1), Outcome::Returned);
        EXPECT_EQ(effectResult, c.result);
        EXPECT_EQ(messageText, c.message);
    }
}

// The earth attack draws its recoil after the weapon roll; earth-blocking
// armour stops the recoil, earth-weak armour doubles it, and it never kills.
TEST(AttackEffects, EarthAttackRecoil) {
    std::vector<int16_t> draws = FreshDraws({{9, 9}, {1, 7}});
    int16_t recoil = draws[1];
    // Drawn in the other order the recoil would differ, so the order shows.
    ASSERT_NE(recoil, FreshDraws({{1, 7}})[0]);
    auto recoilText = [](int value) { return " " + std::to_string(value); };
    struct Case {
        const char* what;
        int16_t playerResist, playerWeak, hpBefore;
        Opponent opponent;
        int16_t damage;
        int16_t recoilTaken;
        bool missed;
    };
    const Case cases[] = {
        {"plain", 0, 0, 50, {}, 12, recoil, false},
        {"earth-blocking armour", 4, 0, 50, {}, 12, 0, false},
        {"all-elements armour is no earth block", 5, 0, 50, {}, 12, recoil, false},
        {"earth-weak armour", 0, 4, 50, {}, 12, static_cast<int16_t>(2 * recoil), false},
        {"blocking and weak", 4, 4, 50, {}, 12, 0, false},
        {"earth-weak opponent", 0, 0, 50, {0, 4, 0}, 24, recoil, false},
        {"earth-blocking opponent", 0, 0, 50, {0, 0, 4}, 0, recoil, true},
        {"never below 1 HP", 0, 0, 1, {}, 12, recoil, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Visit visit;
        Wield(9);  // 9 and a third of it: 12
        Face(c.opponent);
        playerResist = c.playerResist;
        playerWeak = c.playerWeak;
        hp = c.hpBefore;
        EXPECT_EQ(Apply(EFFECT_ATTACK_EARTH_RECOIL, 0, 1), Outcome::Returned);
        EXPECT_EQ(effectResult, c.damage);
        EXPECT_EQ(hp, std::max(1, c.hpBefore - c.recoilTaken));
        if (c.missed)
            EXPECT_EQ(messageText, "Missed, but took" + recoilText(c.recoilTaken) + " damage to yourself!");
        else
            EXPECT_EQ(messageText, std::to_string(c.damage) + " damage to the enemy," + recoilText(c.recoilTaken) +
                                       " damage to you!");
    }
}

// Outside a battle the attacks work on what the opponent fields hold: before
// the first battle no armour and no elements, so the all-elements attack
// multiplies by 2.5. The earth attack still costs HP.
TEST(AttackEffects, OutsideABattleTheFieldsOfNoOpponentCount) {
    Visit visit;
    Wield(10);
    hp = 20;
    EXPECT_EQ(Apply(EFFECT_ATTACK_ALL_ELEMENTS, 0, 0), Outcome::Returned);
    EXPECT_EQ(effectResult, 25);
    EXPECT_EQ(Apply(EFFECT_WOOZY, 0, 0), Outcome::Returned);
    EXPECT_EQ(effectResult, EFFECT_DAMAGE_WOOZY);
    EXPECT_EQ(Apply(EFFECT_ATTACK_EARTH_RECOIL, 0, 0), Outcome::Returned);
    EXPECT_EQ(effectResult, 13);
    EXPECT_LT(hp, 20);
}
