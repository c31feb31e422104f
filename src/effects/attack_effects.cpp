// The attack effects: damage against the opponent of the running battle from
// the player's weapon roll and strength, the opponent's armour and its
// elements. The damage is left in effectResult for the battle to take off
// the opponent; only the earth attack touches the player, with its recoil.
#include <cmath>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/random_integers.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

constexpr int16_t CATACLYSM_LOW = 50;
constexpr int16_t CATACLYSM_HIGH = 150;
constexpr int16_t RECOIL_LOW = 1;
constexpr int16_t RECOIL_HIGH = 7;

const std::string NO_EFFECT_REPORT = "But the spell had no effect...";

// A real result rounded down and stored into effectResult; one outside the
// 16-bit range is an overflow and leaves effectResult as it was.
void StoreRoundedDown(double value) {
    double whole = std::floor(value);
    if (whole < INT16_MIN || whole > INT16_MAX) {
        report_failure(ERR_OVERFLOW, "Overflow");
        return;
    }
    effectResult = static_cast<int16_t>(whole);
}

// The weapon roll with strength added.
void RollWeapon() {
    int16_t roll = RollRandom(attackMin, attackMax);
    store_int16(effectResult, int32_t{roll} + strength);
}

// The opponent's armour takes its share: the kept part, 1 - armour / 100,
// is worked out in double precision in that order and the damage rounded
// down. 1 - 0.8 is a little less than 0.2, so 10 damage against 80 % armour
// leaves 1, not 2.
void ApplyEnemyArmour() {
    double kept = 1.0 - static_cast<double>(enemyDefensePct) / 100.0;
    StoreRoundedDown(kept * effectResult);
}

void ReportDamage() {
    messageText = effectResult == 0 ? NO_EFFECT_REPORT : NumberText(effectResult) + " damage!";
}

int16_t ElementOf(int16_t effect) {
    switch (effect) {
        case EFFECT_ATTACK_FIRE: return ELEMENT_FIRE;
        case EFFECT_ATTACK_LIGHTNING: return ELEMENT_LIGHTNING;
        case EFFECT_ATTACK_ICE: return ELEMENT_ICE;
        default: return ELEMENT_EARTH;
    }
}

// The earth attack's recoil on the player, after its damage: earth-blocking
// armour stops it, earth-weak armour doubles it, and it never kills.
void TakeRecoil() {
    int16_t recoilDamage = RollRandom(RECOIL_LOW, RECOIL_HIGH);
    if (playerResist == ELEMENT_EARTH) recoilDamage = 0;
    if (playerWeak == ELEMENT_EARTH) recoilDamage = static_cast<int16_t>(recoilDamage * 2);
    int32_t left = int32_t{hp} - recoilDamage;
    hp = static_cast<int16_t>(left < 1 ? 1 : left);
    if (effectResult == 0)
        messageText = "Missed, but took" + int16_to_text(recoilDamage) + " damage to yourself!";
    else
        messageText = NumberText(effectResult) + " damage to the enemy," + int16_to_text(recoilDamage) +
                      " damage to you!";
}

}  // namespace

// The fire, lightning and ice attacks add a quarter to the roll, the earth
// attack a third. A weakness to the attack's element doubles the damage
// after the armour (it is tested first, so it wins over a block of the same
// element); a block of it stops the attack.
void AttackWithElement(int16_t effect) {
    RollWeapon();
    int16_t bonusDivisor = effect == EFFECT_ATTACK_EARTH_RECOIL ? 3 : 4;
    store_int16(effectResult, int32_t{effectResult} + effectResult / bonusDivisor);
    ApplyEnemyArmour();
    int16_t element = ElementOf(effect);
    if (enemyWeak == element)
        store_int16(effectResult, int32_t{effectResult} * 2);
    else if (enemyResist == element)
        effectResult = 0;
    if (effect == EFFECT_ATTACK_EARTH_RECOIL)
        TakeRecoil();
    else
        ReportDamage();
}

// The attack of all elements finds any weakness (fourfold) and any block (a
// sixth), one after the other, so an opponent with both takes two thirds;
// one with neither takes two and a half times.
void AttackAllElements() {
    RollWeapon();
    ApplyEnemyArmour();
    if (enemyWeak > 0) store_int16(effectResult, int32_t{effectResult} * 4);
    if (enemyResist > 0) effectResult = static_cast<int16_t>(effectResult / 6);
    if (enemyWeak == 0 && enemyResist == 0) StoreRoundedDown(effectResult * 2.5);
    ReportDamage();
}

void MakeWoozy() {
    if (battleKind < 1) {
        effectResult = EFFECT_DAMAGE_WOOZY;
        messageText = "The enemy seems a bit woozy...";
    } else if (bossId == BOSS_ID_TOLMUND) {
        effectResult = EFFECT_DAMAGE_WOOZY;
        messageText = "Amazingly, it seems to have worked!";
    } else {
        effectResult = 0;
        messageText = "Didn't work!";
    }
}

// Neither the weapon nor strength counts; the armour is taken before the
// fourfold, so the damage is always a multiple of 4, and even 0 is reported
// as a number.
void SummonCataclysm() {
    effectResult = RollRandom(CATACLYSM_LOW, CATACLYSM_HIGH);
    ApplyEnemyArmour();
    store_int16(effectResult, int32_t{effectResult} * 4);
    messageText = NumberText(effectResult) + " damage!";
}

}  // namespace dravenmoor::effects_detail
