// What the opponent's action does: its healing and speed on itself, its blow
// on the player through the player's armour, elements and evasion, and the
// rescues from a lethal blow; and, in a round without its turn, the rise or
// the death of a fallen opponent.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "records/random_integers.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t CURE1_HP = 50;
constexpr int16_t CURE2_HP = 350;
constexpr int16_t SPEED_EVASION = 5;
constexpr int16_t ENEMY_EVASION_MAX = 90;
constexpr int16_t CATACLYSM_MIN = 50;
constexpr int16_t CATACLYSM_MAX = 150;
constexpr int16_t MAX_EVASION_ROLL = 100;

void Say(const std::string& text) { PrintBattleLine(MESSAGE_PANE, text); }

void HealEnemy(int16_t amount) {
    enemyHp = static_cast<int16_t>(std::min<int32_t>(int32_t{enemyHp} + amount, enemyHpMax));
}

// The opponent's spells on itself; the line comes whether or not the limit
// cut the gain.
void CastOnItself() {
    switch (enemyAction) {
        case ENEMY_ACTION_CURE1:
            HealEnemy(CURE1_HP);
            Say("|15  Recovered 50 HP.");
            break;
        case ENEMY_ACTION_CURE2:
            HealEnemy(CURE2_HP);
            Say("|15  Recovered 350 HP.");
            break;
        case ENEMY_ACTION_SPEED:
            enemyEvadePct = static_cast<int16_t>(std::min<int32_t>(int32_t{enemyEvadePct} + SPEED_EVASION,
                                                                   ENEMY_EVASION_MAX));
            Say("|15  Attack evasion up by 5%.");
            break;
        default: break;
    }
}

int32_t FloorTimesArmour(double value) {
    return static_cast<int32_t>(std::floor(value * static_cast<double>(armourFactor)));
}

// A random armour element is drawn for the rest of the round: block first,
// then weakness; it may come out as none or as all.
void DrawRandomArmour() {
    if (playerResist == ELEMENT_RANDOM) playerResist = RollRandom(ELEMENT_NONE, ELEMENT_ALL);
    if (playerWeak == ELEMENT_RANDOM) playerWeak = RollRandom(ELEMENT_NONE, ELEMENT_ALL);
}

// The blow's element against the player's armour.
void ApplyArmourElements() {
    int16_t element = enemyActionElement;
    if (element == ELEMENT_ALL) {
        if (playerWeak > 0) store_int16(blowDamage, int32_t{blowDamage} * 4);
        if (playerResist > 0) blowDamage = static_cast<int16_t>(blowDamage / 6);
    } else if (element > 0) {
        if (playerWeak == element || playerWeak == ELEMENT_ALL) store_int16(blowDamage, int32_t{blowDamage} * 2);
        if (playerResist == element || playerResist == ELEMENT_ALL) blowDamage = 0;
    }
}

// The blow's damage before evasion.
void ResolveBlow() {
    armourFactor = static_cast<float>(1.0 - defense / 100.0);
    if (enemyAction == ENEMY_ACTION_CATACLYSM) {
        int16_t roll = RollRandom(CATACLYSM_MIN, CATACLYSM_MAX);
        double armoured = static_cast<double>(roll) * static_cast<double>(armourFactor);
        store_int16(blowDamage, static_cast<int32_t>(std::floor(armoured * 4)));
    } else if (enemyAction >= ENEMY_ACTION_LIFE) {
        blowDamage = 0;
    } else {
        int16_t roll = RollRandom(enemyAttackMin, enemyAttackMax);
        int32_t raw = roll;
        // A spell hits a quarter harder than the weapon, rounded down.
        if (enemyAction >= ENEMY_ACTION_FIRE) raw += roll / 4;
        store_int16(blowDamage, FloorTimesArmour(static_cast<double>(raw)));
        DrawRandomArmour();
        ApplyArmourElements();
    }
}

// What the blow does to the player, with the rescues of a lethal one.
void LandBlow() {
    if (hp <= INSTANT_KILL_HP) {
        hp = 0;  // the Godbook holder's blow: its line was the announcement
    } else if (blowDamage < 1) {
        Say("|07  Miss!");
    } else if (blowDamage < hp) {
        Say("|15 " + int16_to_text(blowDamage) + " damage!");
        hp = static_cast<int16_t>(hp - blowDamage);
    } else if (deathShield > 0) {
        deathShield = 0;
        hp = hpMax;
        Say("|13  But, your Life spell has taken effect!");
    } else if (turnsLeft == TURN_COUNT_UNLIMITED && enemyHasGodbook == 0) {
        // Not used up: it heals every lethal blow.
        hp = hpMax;
        Say("|14  But, the Godbook has healed your wounds!");
    } else {
        Say("|04 " + int16_to_text(blowDamage) + " damage!");
        hp = 0;
    }
}

}  // namespace

void DamagePlayer() {
    CastOnItself();
    ResolveBlow();
    // Drawn for every action, also those that deal nothing.
    int16_t evasionRoll = RollRandom(1, MAX_EVASION_ROLL);
    if (evasionRoll <= evadePct) blowDamage = 0;
    if (enemyAction <= ENEMY_ACTION_CATACLYSM) LandBlow();
}

void ReviveOrSlayEnemy() {
    if (enemyHp > 0) return;
    if (enemyLifeShield > 0) {
        enemyLifeShield = 0;
        Say("|14" + enemyName + "'s Life spell took effect.");
        Say("|13  " + enemyName + " has been revived!");
        enemyHp = enemyHpMax;
    } else if (enemyHasGodbook == 1 && turnsLeft < TURN_COUNT_UNLIMITED) {
        Say("|13" + enemyName + " possesses the Orlavia Godbook!");
        Say("|05  " + enemyName + " has been revived!");
        enemyHp = enemyHpMax;
    } else {
        Say("|12You have killed " + enemyName + "!");
        Say("|02  <press any key>");
        WaitKey();
        keyPressed.clear();
    }
}

}  // namespace dravenmoor
