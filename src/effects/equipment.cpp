// Equipping a weapon or an armour from the inventory screen: the comparison
// screen of the item's values beside those worn, and the change on "y".
//
// A weapon's values are the argument of its battle line: characters 1-3 the
// minimum damage, 4-6 the maximum, the last character its element. An
// armour's: characters 1-2 its block, 3 the element it blocks, the last
// character the element it is weak to. A weapon held with value v carries
// v - 1 units of sharpening on its minimum.
#include <array>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/lists.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace effects_detail {

void FillElementNames() {
    elementNames(ELEMENT_NONE) = "<nothing>";
    elementNames(ELEMENT_FIRE) = "fire";
    elementNames(ELEMENT_ICE) = "ice/water";
    elementNames(ELEMENT_LIGHTNING) = "lightning";
    elementNames(ELEMENT_EARTH) = "earth";
    elementNames(ELEMENT_ALL) = "all elements";
    elementNames(ELEMENT_RANDOM) = "random";
}

namespace {


constexpr int16_t ITEM_NAME_ROW = 1;
constexpr int16_t ITEM_NAME_COLUMN = 5;
constexpr int16_t NEW_VALUES_ROW = 2;   // rows 2-4: the chosen item
constexpr int16_t WORN_NAME_ROW = 8;
constexpr int16_t WORN_VALUES_ROW = 9;  // rows 9-11: what is worn now
constexpr int16_t NUMBER_COLUMN = 50;   // a number's blank or sign; its digits start in 51
constexpr int16_t TEXT_COLUMN = 51;
constexpr int16_t ITEM_NAME_COLOUR = 12;
constexpr int16_t NEW_COLOUR = 4;
constexpr int16_t WORN_COLOUR = 5;
constexpr int16_t NOTICE_ROW = 18;
constexpr int16_t NOTICE_COLOUR = 12;

void PrintAt(int16_t row, int16_t column, int16_t colour, const std::string& text) {
    MoveCursor(row, column);
    textColour = colour;
    PrintPlain(text);
}

void PrintNumber(int16_t row, int16_t colour, int16_t value) {
    PrintAt(row, NUMBER_COLUMN, colour, int16_to_text(value));
}

// An element outside 0-6 shows nothing.
void PrintElement(int16_t row, int16_t colour, int16_t element) {
    PrintAt(row, TEXT_COLUMN, colour, element >= ELEMENT_NONE && element <= ELEMENT_RANDOM ? elementNames(element) : "");
}

// A field of the argument read as a number (blanks skipped, no digits: 0).
int16_t FieldValue(const std::string& argument, size_t from, size_t length) {
    return from < argument.size() ? real_to_int16(text_to_number(argument.substr(from, length))) : 0;
}

// The element fields are the argument's last character, wherever it ends.
int16_t LastCharacterValue(const std::string& argument) {
    return argument.empty() ? 0 : FieldValue(argument, argument.size() - 1, 1);
}

void WaitForYesOrNo() {
    do {
        WaitKey();
    } while (keyPressed != "y" && keyPressed != "n");
}

// The three values of a piece of equipment, as its comparison rows show
// them: a weapon's minimum, maximum and element; an armour's block, the
// element it blocks and the one it is weak to.
using EquipmentValues = std::array<int16_t, 3>;

// A weapon's second value is a number, an armour's an element.
void PrintValues(int16_t firstRow, int16_t colour, const EquipmentValues& values, bool weapon) {
    PrintNumber(firstRow, colour, values[0]);
    if (weapon)
        PrintNumber(static_cast<int16_t>(firstRow + 1), colour, values[1]);
    else
        PrintElement(static_cast<int16_t>(firstRow + 1), colour, values[1]);
    PrintElement(static_cast<int16_t>(firstRow + 2), colour, values[2]);
}

// The values of the item's battle line; a weapon's minimum carries the
// sharpening in its holding.
EquipmentValues ReadEquipmentValues(int16_t item, bool weapon) {
    ReadEffect(item, 1, ITEM_EFFECTS);
    if (!weapon) return {FieldValue(messageText, 0, 2), FieldValue(messageText, 2, 1), LastCharacterValue(messageText)};
    int16_t newAttackMin = FieldValue(messageText, 0, 3);
    store_int16(newAttackMin, int32_t{newAttackMin} + inventory(item) - 1);
    return {newAttackMin, FieldValue(messageText, 3, 3), LastCharacterValue(messageText)};
}

// The comparison screen of a weapon (slot 1) or an armour (slot 2) and, on
// "y", the change of what is worn in that slot.
void EquipPiece(int16_t item, int16_t slot) {
    bool weapon = slot == 1;
    if (item == equipped(slot)) {
        PrintCentred(NOTICE_ROW, weapon ? "That weapon is already equipped!" : "That armor is already equipped!",
                     NOTICE_COLOUR);
        return;
    }
    ShowArt(weapon ? "EQP-WEPN.ANS" : "EQP-ARMR.ANS");
    EquipmentValues newValues = ReadEquipmentValues(item, weapon);
    std::array<int16_t*, 3> worn = weapon ? std::array<int16_t*, 3>{&attackMin, &attackMax, &weaponElement}
                                          : std::array<int16_t*, 3>{&defense, &playerResist, &playerWeak};

    PrintAt(ITEM_NAME_ROW, ITEM_NAME_COLUMN, ITEM_NAME_COLOUR, ReadItemName(item) + " ");
    PrintValues(NEW_VALUES_ROW, NEW_COLOUR, newValues, weapon);
    PrintAt(WORN_NAME_ROW, TEXT_COLUMN, WORN_COLOUR, ItemNameOf(equipped(slot)));
    PrintValues(WORN_VALUES_ROW, WORN_COLOUR, {*worn[0], *worn[1], *worn[2]}, weapon);

    WaitForYesOrNo();
    if (keyPressed == "y") {
        equipped(slot) = item;
        for (size_t i = 0; i < worn.size(); ++i) *worn[i] = newValues[i];
    }
    redrawInventory = 1;
}

}  // namespace

}  // namespace effects_detail

using namespace effects_detail;

// The item worn before stays in the inventory with its holding (and so its
// sharpening); equipping consumes nothing and saves nothing.
void EquipItem(int16_t item) {
    ReadEffect(item, 0, ITEM_EFFECTS);
    if (effectCode >= 0)
        PrintCentred(NOTICE_ROW, "You can only equip weapons or armor!", NOTICE_COLOUR);
    else if (effectCode == EQUIP_WEAPON)
        EquipPiece(item, 1);
    else if (effectCode == EQUIP_ARMOUR)
        EquipPiece(item, 2);
}

}  // namespace dravenmoor
