// The spell imprints and the stat effects: tomes that imprint spells and
// raise evasion, the trades of defense against strength, the lasting
// evasion raise, and the two after-effects that only the battle applies.
// Made in a battle, changes to evasion, strength, defense and the damage
// bounds last until the battle restores its snapshot; the imprints last.
#include <algorithm>

#include "effects/effects.h"
#include "effects/effects_internal.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

constexpr int16_t STRENGTH_CAP = 300;
constexpr int16_t DEFENSE_CAP = 80;
constexpr int16_t ATTACK_MAX_MIN = 5;

constexpr int16_t ATTACK_SPELLS_FIRST = 1;
constexpr int16_t ATTACK_SPELLS_LAST = 4;
constexpr int16_t HEALING_SPELLS_FIRST = 8;
constexpr int16_t HEALING_SPELLS_LAST = 11;

// Learned for good, whether the spell was learned before or not. True when
// one of them was not known for good before.
bool ImprintSpells(int16_t first, int16_t last) {
    bool anew = false;
    for (int16_t spell = first; spell <= last; ++spell) {
        anew = anew || knownSpells(spell) != SPELL_IMPRINTED;
        knownSpells(spell) = SPELL_IMPRINTED;
    }
    return anew;
}

// A tome whose spells are all known for good already teaches nothing, and
// its evasion comes only with what it teaches: bought again and again it
// would raise evasion for good up to the cap. Read from the pack, it stays
// there.
bool TomeTeachesNothing(int16_t first, int16_t last) {
    if (ImprintSpells(first, last)) return false;
    if (itemInUse >= 1 && itemInUse <= ITEM_COUNT && inventory(itemInUse) < 1) inventory(itemInUse) = 1;
    messageText = "You know every word of this tome by heart. It has nothing more to teach you.";
    return true;
}

}  // namespace

// The cap applies to the sum, so evasion that stood above 90 ends at 90.
void RaiseEvasion(int16_t effect) {
    if (effect == EFFECT_IMPRINT_ATTACK_SPELLS && TomeTeachesNothing(ATTACK_SPELLS_FIRST, ATTACK_SPELLS_LAST)) return;
    if (effect == EFFECT_IMPRINT_HEALING_SPELLS && TomeTeachesNothing(HEALING_SPELLS_FIRST, HEALING_SPELLS_LAST)) return;
    int32_t raised = int32_t{evadePct} + (effect == EFFECT_EVADE_PLUS_10 ? 10 : 5);
    evadePct = static_cast<int16_t>(std::min<int32_t>(raised, EVADE_CAP));
    if (effect == EFFECT_IMPRINT_ATTACK_SPELLS)
        messageText = "You feel stronger, like you'll never forget how to cast attack spells...";
    else if (effect == EFFECT_IMPRINT_HEALING_SPELLS)
        messageText = "You feel refreshed, like you'll never forget how to cast healing magic...";
    else
        messageText = "The Varkalen's blood reacts to your body and gives you greater evasiveness.";
}

// A spell not learned stays unlearned.
void ImprintAllSpells() {
    for (int16_t spell = 1; spell <= SPELL_COUNT; ++spell)
        if (knownSpells(spell) > SPELL_UNKNOWN) knownSpells(spell) = SPELL_IMPRINTED;
    messageText = "All of your spells are imprinted in your mind now: you will never forget them.";
}

// Strength becomes twice itself plus the weapon's minimum, so the smallest
// hit (minimum + strength) doubles; defense is halved.
void TradeDefenseForStrength() {
    int32_t raised = 2 * int32_t{strength} + attackMin;
    store_int16(strength, std::min<int32_t>(raised, STRENGTH_CAP));
    defense = static_cast<int16_t>(defense / 2);
    messageText = "Strength doubled, defense halved!";
}

// Both damage bounds are halved alike, so the minimum never ends above the
// maximum, which alone is kept at 5 or more.
void TradeStrengthForDefense() {
    int32_t doubled = 2 * int32_t{defense};
    store_int16(defense, std::min<int32_t>(doubled, DEFENSE_CAP));
    attackMin = static_cast<int16_t>(attackMin / 2);
    attackMax = static_cast<int16_t>(attackMax / 2);
    strength = static_cast<int16_t>(strength / 2);
    if (attackMax < ATTACK_MAX_MIN) attackMax = ATTACK_MAX_MIN;
    messageText = "Defense doubled, strength halved!";
}

// Only the battle applies the gain (to evasion and to its snapshot, so it
// lasts); outside a battle the message is all.
void RaiseEvasionForBattle(int16_t argument) {
    effectCode = argument;
    messageText = "Your evade% is raised by" + int16_to_text(argument) + "!";
}

// Unlike the tomes, no cap: evasion may pass 90 and 100.
void RaiseEvasionForGood(int16_t argument) {
    store_int16(evadePct, int32_t{evadePct} + argument);
    messageText = "Attack evasion up by" + int16_to_text(argument) + "%!";
}

void OptimizeWeapon() {
    effectCode = AFTER_EFFECT_MAX_DAMAGE;
    messageText = ItemNameOf(equipped(1)) + "'s strength has been optimized!";
}

}  // namespace dravenmoor::effects_detail
