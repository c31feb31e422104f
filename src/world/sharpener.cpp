// The weapon sharpener: "!B" and a price line in a talk or read text. Each
// unit bought raises the equipped weapon's minimum damage by one, up to its
// maximum, and is kept in the weapon's holding value (1 + its sharpening).
#include <algorithm>

#include "records/lists.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// The units the player can have: the gap between minimum and maximum, at
// most SHARPEN_UNITS_MAX, shown on the offer line; then no more than the
// gold pays for and the weapon's holding value can still take.
int16_t OfferUnits(int16_t price, int16_t weapon, int16_t row) {
    int32_t units = std::min<int32_t>(attackMax - attackMin, SHARPEN_UNITS_MAX);
    MoveCursor(row, 1);
    PrintLine("Costs" + int16_to_text(price) + " gold per unit. Weapon can be sharpened up to" +
              int16_to_text(static_cast<int16_t>(units)) + " units.");
    units = std::min<int32_t>(units, gold / price);
    units = std::min<int32_t>(units, INT16_MAX - inventory(weapon));
    return static_cast<int16_t>(units);
}

// Asked again on the same row, without a word, until the amount is one on
// offer; an empty answer is 0.
int16_t AskUnits(int16_t units, int16_t row) {
    for (;;) {
        MoveCursor(row, 1);
        PrintLine("You can afford up to" + int16_to_text(units) + " units. Sharpen by how much?  ;");
        EditLine(3, CHARSET_DIGITS, EDIT_CAPITAL_FIRST);
        int16_t amount = ScriptNumber(keyPressed);
        if (amount >= 0 && amount <= units) return amount;
    }
}

void Sharpen(int16_t price, int16_t weapon, const std::string& name) {
    int16_t units = OfferUnits(price, weapon, static_cast<int16_t>(textRow + 1));
    int16_t amount = AskUnits(units, static_cast<int16_t>(textRow + 2));
    // amount is at most the gap, what the gold pays for and what the holding
    // can take: none of these leaves the 16-bit range.
    attackMin = static_cast<int16_t>(attackMin + amount);
    inventory(weapon) = static_cast<int16_t>(inventory(weapon) + amount);
    auto cost = static_cast<int16_t>(amount * price);
    gold = static_cast<int16_t>(gold - cost);
    ShowMessage(name + " can now do between" + int16_to_text(attackMin) + " and" + int16_to_text(attackMax) +
                " damage. Cost:" + int16_to_text(cost) + " gold.");
}

}  // namespace

// A price below 1, no weapon equipped or an equipped weapon no longer held:
// nothing is offered and the text ends. A minimum above the maximum counts
// as fully sharpened.
void RunSharpener() {
    int16_t price = ReadScriptNumberField();
    int16_t weapon = equipped(1);
    if (price < 1 || !IsItemNumber(weapon) || inventory(weapon) == 0) {
        EndTextHere();
        return;
    }
    const std::string name = ReadItemName(weapon);
    PrintBelowActionLine("Interested in sharpening your " + name + "?  (Y)es  (N)o");
    WaitForYesOrNo();
    if (keyPressed == "n")
        ShowMessage("You decide not to.");
    else if (attackMin >= attackMax)
        ShowMessage("But, your weapon is already as sharp as it can get!");
    else if (gold < price)
        ShowMessage("But, you don't have enough money!");
    else
        Sharpen(price, weapon, name);
    textRow = TEXT_WINDOW_LAST;
}

}  // namespace dravenmoor
