// Trades and tolls, two actions of the talk and read texts. A trade ("-g")
// takes one item for an item or for gold; a toll ("-$") takes gold and moves
// the player to another place at once, without a turn.
#include <algorithm>

#include "records/lists.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// A received value above this is gold, not an item.
constexpr int16_t LAST_ITEM = 80;

bool IsEquipped(int16_t item) { return inventory(item) != 0 && (item == equipped(1) || item == equipped(2)); }

void MakeTrade(int16_t given, int16_t received, const std::string& givenName) {
    inventory(given) = 0;
    if (received > LAST_ITEM) {
        gold = static_cast<int16_t>(std::min<int32_t>(gold + received, GOLD_MAX));
        textLine += " gold";
    } else {
        textLine = ReadItemName(received);
        inventory(received) = 1;
    }
    ShowMessage("Traded " + givenName + " for " + textLine + ".");
}

}  // namespace

// Both lines are read before anything is shown. The given item need not be
// held; a held one goes whatever its value. A line that names no item to
// give, or nothing to receive, offers nothing. The equipped weapon or armour
// is never given up: the battle would go on using it.
void OfferTrade() {
    int16_t given = ScriptNumber(ReadScriptLine());
    textLine = ReadScriptLine();
    int16_t received = ScriptNumber(textLine);
    if (!IsItemNumber(given) || received < 1) {
        EndTextHere();
        return;
    }
    const std::string givenName = ReadItemName(given);
    if (IsEquipped(given)) {
        PrintBelowActionLine("You can't give up the " + givenName + " while it's equipped.");
        textRow = TEXT_WINDOW_LAST;
        return;
    }
    PrintBelowActionLine("Give up the " + givenName + "?  (Y)es  (N)o");
    WaitForYesOrNo();
    if (keyPressed == "n")
        ShowMessage("The exchange was not made.");
    else
        MakeTrade(given, received, givenName);
    textRow = TEXT_WINDOW_LAST;
}

// The gold is tested before anything is asked; a player who cannot pay sees
// the refusal and no question. A negative price offers nothing. The
// destination is read only once the player pays, and one that names no place
// takes no gold and moves nobody, as an exit to nowhere does.
void PayToll() {
    textLine = ReadScriptLine();
    int16_t price = ScriptNumber(textLine);
    if (price < 0) {
        EndTextHere();
        return;
    }
    if (gold < price) {
        PrintBelowActionLine("It sounds tempting, but you don't have enough gold...");
        textRow = TEXT_WINDOW_LAST;
        return;
    }
    PrintBelowActionLine("Pay the " + textLine + " gold?  (Y)es  (N)o");
    WaitForYesOrNo();
    if (keyPressed == "n") {
        ShowMessage("You decide against it.");
    } else {
        textLine = ReadScriptLine();
        if (!IsLocationCode(textLine)) {
            ShowMessage("Can't go that way!");
        } else {
            gold = static_cast<int16_t>(gold - price);
            locationCode = textLine;
            // The new place's script is read under the same file number.
            CloseLocationScript();
            ShowLocation(LOCATION_MODE_ARRIVE);
        }
    }
    textRow = TEXT_WINDOW_LAST;
}

}  // namespace dravenmoor
