// The item and retreat commands of a battle round: the held items of 1 to
// 47 that work in battle in the battle menu, the holding used up, the
// item's effect with the sharpener's and the immortality tome's own rules,
// and the retreat, which never escapes a boss.
#include <algorithm>

#include "combat/combat.h"
#include "effects/effects.h"
#include "records/lists.h"
#include "records/random_integers.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t BATTLE_LINE = 1;
constexpr int16_t IN_BATTLE = 1;
constexpr int16_t RETREAT_ROLL_MAX = 100;

int16_t HeldItem(int16_t item) { return inventory(item); }

// A use takes the line's consumption from the holding, which stays within
// 0 and the most a record can store, whatever the count.
// An effect with a screen of its own does nothing inside a battle, so the
// item that carries it is not used up there.
void ConsumeChosenItem() {
    if (OpensItsOwnScreen(itemEffect)) return;
    int32_t left = int32_t{inventory(chosenItem)} - effectConsumption;
    inventory(chosenItem) = static_cast<int16_t>(std::clamp<int32_t>(left, 0, INT16_MAX));
}

// Without a worn weapon that is still held the sharpener sharpens nothing,
// and the battle's damage bounds stay as they are.
bool HoldsWornWeapon() {
    int16_t weapon = equipped(1);
    return weapon >= inventory.low && weapon <= inventory.high && inventory(weapon) >= 1;
}

// The sharpener works on the bounds the battle gives back at its end...
void SharpenSavedBounds() {
    stashedAttackMax = attackMax;
    attackMin = savedAttackMin;
    attackMax = savedAttackMax;
}

// ...which keep the sharpening, while for the rest of this battle both
// bounds are the maximum the battle had before: every roll is that maximum.
void KeepSharpenedBounds() {
    savedAttackMin = attackMin;
    savedAttackMax = attackMax;
    attackMin = stashedAttackMax;
    attackMax = stashedAttackMax;
}

// The tome slays the opponent, past its Life spell, unless the opponent
// holds the Godbook.
void SmiteOpponent() {
    if (enemyHasGodbook == 0) {
        enemyHp = 0;
        enemyLifeShield = 0;
    } else {
        messageText = "But, your opponent is immune to its effects!";
    }
}

void UseChosenItem(int16_t row) {
    chosenItem = BattleMenuEntry(static_cast<int16_t>(pageOffset + row));
    ReadEffect(chosenItem, BATTLE_LINE, ITEM_EFFECTS);
    itemEffect = effectCode;
    effectResult = 0;
    ConsumeChosenItem();
    bool sharpening = chosenItem == ITEM_SHARPENER && HoldsWornWeapon();
    if (sharpening) SharpenSavedBounds();
    // Every item puts the minimum back to its saved value, even when an
    // effect of this battle has lowered the maximum below it.
    attackMin = savedAttackMin;
    ApplyEffect(itemEffect, round_argument(text_to_number(messageText)), IN_BATTLE);
    if (itemEffect == EFFECT_IMMORTALITY) SmiteOpponent();
    if (sharpening) KeepSharpenedBounds();
    ApplyBattleEffect("** Used " + ReadItemName(chosenItem) + "! **");
}

}  // namespace

void UseBattleItem() {
    // Items past 47 are never offered in battle.
    ListBattleMenu(ITEM_BATTLE_LAST, ITEM_EFFECTS, HeldItem);
    if (BattleMenuEntry(1) == 0) {
        RefuseCommand("|13Don't own any battle items!");
    } else {
        int16_t row = ChooseFromBattleMenu("Items", ReadItemName);
        if (row > 0) UseChosenItem(row);
    }
    CloseBattleMenu();
}

// The roll is drawn on every attempt, against a boss too; keyPressed stays
// "r", so a failed attempt gives the opponent its turn. A success says
// nothing here: the escape is announced when the battle ends.
void TryRetreat() {
    int16_t retreatRoll = RollRandom(1, RETREAT_ROLL_MAX);
    if (retreatRoll <= RETREAT_ROLL_LIMIT && battleKind != BATTLE_KIND_BOSS) {
        retreatFlag = 1;
        return;
    }
    MoveCursor(COMMAND_MESSAGE_ROW, MESSAGE_PANE_COLUMN);
    PrintBattleLine(MESSAGE_PANE, "|10You attempt a retreat...");
    if (battleKind == BATTLE_KIND_BOSS)
        PrintBattleLine(MESSAGE_PANE, "|12  ...but you can't run from bosses!");
    else
        PrintBattleLine(MESSAGE_PANE, "|12  ...and fail!");
}

}  // namespace dravenmoor
