// The start of every battle round (the readouts and the key that chooses the
// player's command) and the player's weapon attack.
#include <cmath>

#include "combat/combat.h"
#include "records/lists.h"
#include "records/random_integers.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// The battle screen's readouts and the first row of a command's messages.
constexpr int16_t ENEMY_HP_ROW = 15;
constexpr int16_t ENEMY_HP_COLUMN = 62;
constexpr int16_t BATTLE_VITALS_ROW = 16;
constexpr int16_t BATTLE_HP_COLUMN = 62;
constexpr int16_t BATTLE_MP_COLUMN = 73;
constexpr int16_t LOW_HP_COLOUR = 2;
constexpr int16_t READOUT_COLOUR = 10;
constexpr int16_t MAX_EVASION_ROLL = 100;

// The decimal text without its sign blank, with "0"s put in front twice
// while it is shorter than three characters.
std::string ReadoutText(int16_t value) {
    std::string text = trim_left(int16_to_text(value));
    for (int i = 0; i < 2; ++i)
        if (text.size() < 3) text = "0" + text;
    return text;
}

// The opponent's HP, its current value in colour 2 once it is down to a
// tenth of its starting value. The readout is printed over the last one, so
// it is filled with blanks to the width of a readout at full HP: a shorter
// one ("636/1800" after "1800/1800") leaves no digit of the longer standing.
void ShowEnemyReadout() {
    MoveCursor(ENEMY_HP_ROW, ENEMY_HP_COLUMN);
    const size_t fullWidth = 2 * enemyHpMaxText.size() + 1;
    const size_t width = enemyHpText.size() + 1 + enemyHpMaxText.size();
    const std::string blanks(width < fullWidth ? fullWidth - width : 0, ' ');
    if (enemyHp <= enemyHpMax / 10) {
        textColour = LOW_HP_COLOUR;
        PrintPlain(enemyHpText + ";");
        textColour = READOUT_COLOUR;
        PrintPlain("/" + enemyHpMaxText + blanks);
    } else {
        textColour = READOUT_COLOUR;
        PrintPlain(enemyHpText + "/" + enemyHpMaxText + blanks);
    }
}

// The player's command for the key in keyPressed.
void RunPlayerCommand() {
    const std::string key = keyPressed;
    if (key == "a" || key.empty())
        AttackEnemy();
    else if (key == "m")
        CastBattleSpell();
    else if (key == "i")
        UseBattleItem();
    else if (key == "r")
        TryRetreat();
    else
        keyPressed = KEY_NO_TURN;
}

// The blow after the opponent's armour: the roll (or the maximum while
// maxDamageFlag is set) and the strength, times the single-precision factor,
// rounded down.
int32_t ArmouredBlow() {
    armourFactor = static_cast<float>(1.0 - enemyDefensePct / 100.0);
    int32_t raw = 0;
    if (maxDamageFlag == 0) {
        int16_t roll = RollRandom(attackMin, attackMax);
        raw = int32_t{roll} + strength;
    } else {
        raw = int32_t{attackMax} + strength;
    }
    return static_cast<int32_t>(std::floor(static_cast<double>(raw) * static_cast<double>(armourFactor)));
}

// The weapon's element against what the opponent blocks and is weak to.
void ApplyWeaponElement() {
    if (weaponElement == ELEMENT_ALL) {
        if (enemyResist > 0) blowDamage = static_cast<int16_t>(blowDamage / 5);
        if (enemyWeak > 0) store_int16(blowDamage, static_cast<int32_t>(std::floor(blowDamage * 2.5)));
    } else if (weaponElement >= ELEMENT_FIRE && weaponElement <= ELEMENT_EARTH) {
        if (weaponElement == enemyWeak) store_int16(blowDamage, int32_t{blowDamage} * 2);
        if (weaponElement == enemyResist) blowDamage = static_cast<int16_t>(blowDamage / 5);
    }
}

}  // namespace

void StartRound() {
    battleMenu.fill(0);
    weaponElement = savedWeaponElement;
    playerResist = savedPlayerResist;
    playerWeak = savedPlayerWeak;
    enemyHpText = ReadoutText(enemyHp);
    enemyHpMaxText = ReadoutText(enemyHpMax);
    ShowEnemyReadout();
    ShowVitals(BATTLE_VITALS_ROW, BATTLE_HP_COLUMN, BATTLE_MP_COLUMN);
    ShowVitals(STATUS_ROW, STATUS_HP_COLUMN, STATUS_MP_COLUMN);
    keyPressed.clear();
    WaitKey();
    RunPlayerCommand();
}

void AttackEnemy() {
    MoveCursor(COMMAND_MESSAGE_ROW, MESSAGE_PANE_COLUMN);
    PrintBattleLine(MESSAGE_PANE, "|10You attack with " + ReadItemName(equipped(1)) + "!");
    store_int16(blowDamage, ArmouredBlow());
    if (weaponElement == ELEMENT_RANDOM) weaponElement = RollRandom(ELEMENT_NONE, ELEMENT_ALL);
    ApplyWeaponElement();
    int16_t evasionRoll = RollRandom(1, MAX_EVASION_ROLL);
    if (evasionRoll <= enemyEvadePct) blowDamage = 0;
    if (blowDamage > 0) {
        PrintBattleLine(MESSAGE_PANE, "|15 " + int16_to_text(blowDamage) + " damage!");
        store_int16(enemyHp, int32_t{enemyHp} - blowDamage);
    } else {
        PrintBattleLine(MESSAGE_PANE, "|07  Miss!");
    }
}

}  // namespace dravenmoor
