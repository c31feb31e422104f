// The effect engine: one effect code carried out per call, and the effects
// of the sharpening machine and the two restores.
#include <algorithm>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/lists.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace effects_detail {

namespace {

// The amounts above which a restore reports itself as a full one.
constexpr int16_t MP_FULL_AMOUNT = 98;
constexpr int16_t HP_FULL_AMOUNT = 998;

// A restore of `amount` points, never above the maximum; a negative amount
// lowers the value with no floor. The message tells the amount, not the
// points gained.
void Restore(int16_t& value, int16_t maximum, int16_t amount, int16_t fullAmount, const std::string& fullText,
             const std::string& partText) {
    int32_t restored = int32_t{value} + amount;
    if (restored > maximum) restored = maximum;
    store_int16(value, restored);
    messageText = amount > fullAmount ? fullText : partText + int16_to_text(amount) + ".";
}

}  // namespace

std::string NumberText(int32_t value) { return std::to_string(value); }

int16_t ArgumentValue(const std::string& argumentText) { return round_argument(text_to_number(argumentText)); }

int32_t TypedAmount() {
    constexpr double TYPED_AMOUNT_MAX = 99999;
    return static_cast<int32_t>(std::clamp(text_to_number(keyPressed), 0.0, TYPED_AMOUNT_MAX));
}

std::string ItemNameOf(int16_t item) { return item >= 1 && item <= ITEM_COUNT ? ReadItemName(item) : ""; }

void SharpenWeapon(int16_t inBattle) {
    int16_t weapon = equipped(1);
    // Without a weapon in hand there is nothing to sharpen: the machine (or
    // whatever carried its effect) comes back as it does for a weapon that
    // is sharp already, and no holding is made up for an item not held.
    if (weapon < 1 || weapon > ITEM_COUNT || inventory(weapon) < 1) {
        messageText = "You have no weapon to sharpen.";
        inventory(ITEM_SHARPENER) = 1;
        return;
    }
    if (attackMin == attackMax) {
        messageText = "Your weapon is already fully sharpened!";
        inventory(ITEM_SHARPENER) = 1;
        return;
    }
    // The weapon's holding carries its sharpening; a held weapon stays held
    // and its holding stays within what its record can store.
    int32_t holding = int32_t{inventory(weapon)} + (int32_t{attackMax} - attackMin);
    inventory(weapon) = static_cast<int16_t>(std::clamp<int32_t>(holding, 1, INT16_MAX));
    attackMin = attackMax;
    if (inBattle == 1)
        messageText = "Your " + ReadItemName(weapon) + " has been fully sharpened!";
    else
        messageText = "The machine sharpened your weapon to its maximum potential.";
}

void RestoreMp(int16_t argument) {
    Restore(mp, mpMax, argument, MP_FULL_AMOUNT, "Magic points fully restored.", "Magic points restored by");
}

void RestoreHp(int16_t argument) {
    Restore(hp, hpMax, argument, HP_FULL_AMOUNT, "Health fully restored.", "Health restored by");
}

}  // namespace effects_detail

using namespace effects_detail;

// Inside a battle these effects do nothing: a screen over the battle, or a
// battle inside the battle, would wreck the one running.
bool OpensItsOwnScreen(int16_t effect) {
    return effect == EFFECT_NEWS_LOG || effect == EFFECT_MAP || effect == EFFECT_LOCATE_PLAYER ||
           effect == EFFECT_RELOCATE_TO_PLAYER || effect == EFFECT_COFFER;
}

void ApplyEffect(int16_t effect, int16_t argument, int16_t inBattle) {
    effectCode = AFTER_EFFECT_NONE;
    if (inBattle == 1 && OpensItsOwnScreen(effect)) return;
    switch (effect) {
        case EFFECT_NEWS_LOG: ShowNewsLog(); break;
        case EFFECT_MAP: ShowMaps(); break;
        case EFFECT_SHARPEN_FULL: SharpenWeapon(inBattle); break;
        case EFFECT_RESTORE_MP: RestoreMp(argument); break;
        case EFFECT_RESTORE_HP: RestoreHp(argument); break;
        case EFFECT_LOCATE_PLAYER: LocatePlayer(argument); break;
        case EFFECT_RELOCATE_TO_PLAYER: RelocateToPlayer(); break;

        case EFFECT_IMPRINT_ATTACK_SPELLS:
        case EFFECT_IMPRINT_HEALING_SPELLS:
        case EFFECT_EVADE_PLUS_10: RaiseEvasion(effect); break;
        case EFFECT_IMPRINT_ALL_SPELLS: ImprintAllSpells(); break;
        case EFFECT_STRENGTH_FOR_DEFENSE: TradeDefenseForStrength(); break;
        case EFFECT_DEFENSE_FOR_STRENGTH: TradeStrengthForDefense(); break;
        case EFFECT_EVADE_FOR_BATTLE: RaiseEvasionForBattle(argument); break;
        case EFFECT_EVADE_PERMANENT: RaiseEvasionForGood(argument); break;
        case EFFECT_OPTIMIZE_WEAPON: OptimizeWeapon(); break;

        case EFFECT_ATTACK_ALL_ELEMENTS: AttackAllElements(); break;
        case EFFECT_ATTACK_FIRE:
        case EFFECT_ATTACK_LIGHTNING:
        case EFFECT_ATTACK_ICE:
        case EFFECT_ATTACK_EARTH_RECOIL: AttackWithElement(effect); break;
        case EFFECT_WOOZY: MakeWoozy(); break;
        case EFFECT_CATACLYSM: SummonCataclysm(); break;

        case EFFECT_RETURN_TO_REVIVE_POINT: ReturnToRevivePoint(inBattle); break;
        case EFFECT_CLEAR_ENEMIES: ClearEnemies(); break;
        case EFFECT_DEATH_SHIELD: RaiseDeathShield(); break;
        case EFFECT_MAGNETIC_CANE: SwingMagneticCane(); break;
        case EFFECT_SET_REVIVE_POINT: SetRevivePointHere(); break;
        case EFFECT_UNFINISHED_ITEM: ReportUnfinishedItem(); break;
        case EFFECT_FULL_RESTORE_SCRIPT: RestoreFromScript(); break;
        case EFFECT_FULL_RESTORE_EVADE: RestoreWithEvasion(inBattle); break;
        case EFFECT_IMMORTALITY: AttainImmortality(inBattle); break;

        case EFFECT_DEBUG_MENU: RunDebugMenu(inBattle); break;
        case EFFECT_FULL_RESTORE: RestoreFullyWithMessage(inBattle); break;
        case EFFECT_COFFER: RunCofferBank(); break;

        default: break;  // a code without an effect does nothing more
    }
}

}  // namespace dravenmoor
