// The spell imprints and the stat effects: evasion raises and their cap, the
// imprints, the trades of defense and strength, and the two after-effects.
#include "effects/effects_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;

namespace {

// knownSpells 1 to 23 as a text of digits.
std::string SpellKnowledge() {
    std::string text;
    for (int16_t spell = 1; spell <= 23; ++spell) text += static_cast<char>('0' + knownSpells(spell));
    return text;
}

void SetSpellKnowledge(const std::string& digits) {
    for (int16_t spell = 1; spell <= 23; ++spell) knownSpells(spell) = static_cast<int16_t>(digits[spell - 1] - '0');
}

}  // namespace

TEST(StatEffects, ImprintsLearnForGoodAndRaiseEvasionUnderTheCap) {
    const std::string before = "01200000120000001010210";
    struct Case {
        int16_t effect;
        int16_t evadeBefore, evadeAfter;
        std::string spellsAfter;
        std::string message;
    };
    const Case cases[] = {
        {EFFECT_IMPRINT_ATTACK_SPELLS, 20, 25, "22220000120000001010210",
         "You feel stronger, like you'll never forget how to cast attack spells..."},
        {EFFECT_IMPRINT_ATTACK_SPELLS, 88, 90, "22220000120000001010210",
         "You feel stronger, like you'll never forget how to cast attack spells..."},
        {EFFECT_IMPRINT_ATTACK_SPELLS, 95, 90, "22220000120000001010210",
         "You feel stronger, like you'll never forget how to cast attack spells..."},
        {EFFECT_IMPRINT_HEALING_SPELLS, 20, 25, "01200002222000001010210",
         "You feel refreshed, like you'll never forget how to cast healing magic..."},
        {EFFECT_EVADE_PLUS_10, 85, 90, before,
         "The Varkalen's blood reacts to your body and gives you greater evasiveness."},
        {EFFECT_EVADE_PLUS_10, 40, 50, before,
         "The Varkalen's blood reacts to your body and gives you greater evasiveness."},
        {EFFECT_IMPRINT_ALL_SPELLS, 40, 40, "02200000220000002020220",
         "All of your spells are imprinted in your mind now: you will never forget them."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.effect) + " at " + std::to_string(c.evadeBefore));
        Visit visit;
        SetSpellKnowledge(before);
        evadePct = c.evadeBefore;
        EXPECT_EQ(Apply(c.effect, 0, 1), Outcome::Returned);
        EXPECT_EQ(evadePct, c.evadeAfter);
        EXPECT_EQ(SpellKnowledge(), c.spellsAfter);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(effectCode, 0);
    }
}

// A tome read again, its spells all known for good, teaches nothing and
// raises no evasion, so a tome bought again and again cannot pile evasion up
// to the cap; read from the pack, it stays there.
TEST(StatEffects, ATomeReadAgainTeachesNothingAndRaisesNoEvasion) {
    struct Case {
        int16_t effect, item;
        std::string spells;
    };
    const Case cases[] = {
        {EFFECT_IMPRINT_ATTACK_SPELLS, 28, "22220000120000001010210"},
        {EFFECT_IMPRINT_HEALING_SPELLS, 29, "01200002222000001010210"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Visit visit;
        SetSpellKnowledge(c.spells);
        evadePct = 20;
        itemInUse = c.item;
        inventory(c.item) = 0;  // the inventory took the consumption first
        EXPECT_EQ(Apply(c.effect, 0, 0), Outcome::Returned);
        EXPECT_EQ(evadePct, 20);
        EXPECT_EQ(SpellKnowledge(), c.spells);
        EXPECT_EQ(inventory(c.item), 1);
        EXPECT_EQ(messageText, "You know every word of this tome by heart. It has nothing more to teach you.");
        // Twenty tomes bought one after the other from a first reading on.
        SetSpellKnowledge("01200000120000001010210");
        evadePct = 5;
        for (int tome = 0; tome < 20; ++tome) Apply(c.effect, 0, 0);
        EXPECT_EQ(evadePct, 10);
        itemInUse = 0;
    }
}

TEST(StatEffects, TradesOfDefenseAndStrength) {
    struct Fighter {
        int16_t strength, defense, min, max;
        bool operator==(const Fighter&) const = default;
    };
    struct Case {
        const char* what;
        int16_t effect;
        Fighter before, after;
    };
    const Case cases[] = {
        // Twice the strength plus the minimum: the smallest hit doubles.
        {"strength 4, minimum 10", EFFECT_STRENGTH_FOR_DEFENSE, {4, 45, 10, 20}, {18, 22, 10, 20}},
        {"capped at 300", EFFECT_STRENGTH_FOR_DEFENSE, {200, 10, 50, 60}, {300, 5, 50, 60}},
        {"formed in full before the cap", EFFECT_STRENGTH_FOR_DEFENSE, {20000, 10, 0, 5}, {300, 5, 0, 5}},
        {"defense 45 doubles to the cap", EFFECT_DEFENSE_FOR_STRENGTH, {7, 45, 3, 7}, {3, 80, 1, 5}},
        {"halves toward zero", EFFECT_DEFENSE_FOR_STRENGTH, {45, 30, 21, 45}, {22, 60, 10, 22}},
        {"a second use", EFFECT_DEFENSE_FOR_STRENGTH, {22, 80, 10, 22}, {11, 80, 5, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Visit visit;
        strength = c.before.strength;
        defense = c.before.defense;
        attackMin = c.before.min;
        attackMax = c.before.max;
        EXPECT_EQ(Apply(c.effect, 0, 1), Outcome::Returned);
        EXPECT_EQ((Fighter{strength, defense, attackMin, attackMax}), c.after);
        EXPECT_EQ(messageText, c.effect == EFFECT_STRENGTH_FOR_DEFENSE ? "Strength doubled, defense halved!"
                                                                        : "Defense doubled, strength halved!");
    }
}

TEST(StatEffects, EvasionRaisesAndAfterEffects) {
    struct Case {
        int16_t effect, argument;
        int16_t evadeAfter;  // from 88
        int16_t afterEffect;
        std::string message;
    };
    const Case cases[] = {
        {EFFECT_EVADE_PERMANENT, 5, 93, 0, "Attack evasion up by 5%!"},
        {EFFECT_EVADE_PERMANENT, 20, 108, 0, "Attack evasion up by 20%!"},
        {EFFECT_EVADE_FOR_BATTLE, 10, 88, 10, "Your evade% is raised by 10!"},
        {EFFECT_OPTIMIZE_WEAPON, 0, 88, AFTER_EFFECT_MAX_DAMAGE, "Storm Pike's strength has been optimized!"},
    };
    for (const Case& c : cases) {
        for (int16_t inBattle : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.effect) + (inBattle ? " in battle" : ""));
            Visit visit;
            evadePct = 88;
            equipped(1) = 50;
            EXPECT_EQ(Apply(c.effect, c.argument, inBattle), Outcome::Returned);
            EXPECT_EQ(evadePct, c.evadeAfter);
            EXPECT_EQ(effectCode, c.afterEffect);
            EXPECT_EQ(messageText, c.message);
        }
    }
}

// An item list that cannot be read names the weapon with an empty text.
TEST(StatEffects, OptimizedWeaponWithoutItemList) {
    Visit visit;
    visit.folder.write("item.lst", "");
    equipped(1) = 50;
    Apply(EFFECT_OPTIMIZE_WEAPON, 0, 1);
    EXPECT_EQ(messageText, "'s strength has been optimized!");
}

// With no weapon worn (item 0) the weapon has no name: not the name on the
// item list's first line.
TEST(StatEffects, OptimizedWeaponWithNoWeaponWorn) {
    Visit visit;
    equipped(1) = 0;
    Apply(EFFECT_OPTIMIZE_WEAPON, 0, 1);
    EXPECT_EQ(messageText, "'s strength has been optimized!");
    EXPECT_EQ(effectCode, AFTER_EFFECT_MAX_DAMAGE);
}
