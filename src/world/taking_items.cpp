// Taking the item a place holds for the player ("g").
#include "records/lists.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string NOTHING_TO_GET = "Nothing to get!";

// The item of the get entry that the player may take, or 0.
int16_t ItemToTake() {
    if (!FindScriptEntry(LOC_TAG_GET, false)) {
        CloseLocationScript();
        return 0;
    }
    std::string line = ReadScriptLine();
    if (IsKeyItemLine(line, KeyItemReader::GetEntry)) {
        // The holders' item line, or the others' after it.
        if (!HoldsKeyItem(line, KeyItemReader::GetEntry)) ReadScriptLine();
        int16_t item = ScriptNumber(ReadScriptLine());
        CloseLocationScript();
        // An item held more than once (a sharpened weapon) is taken again:
        // its holding becomes 1.
        return IsItemNumber(item) && inventory(item) != 1 ? item : 0;
    }
    CloseLocationScript();
    int16_t item = ScriptNumber(line);
    // A line that names no item ("00", "", a number past 80) gives nothing.
    return IsItemNumber(item) && inventory(item) == 0 ? item : 0;
}

}  // namespace

void GetItemHere() {
    int16_t item = ItemToTake();
    if (item == 0) {
        if (!TellLocationScriptProblem()) ShowMessage(NOTHING_TO_GET);
        return;
    }
    inventory(item) = 1;
    ShowMessage("Now carrying " + ReadItemName(item) + ".");
    // The offer leaves the screen.
    MoveCursor(11, 1);
    PrintLine("");
}

}  // namespace dravenmoor
