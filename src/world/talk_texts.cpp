// The talk and read texts: "t" and "r" print the place's "+t" or "+r" text
// into the text window, choose the lines of key-item splits and hand every
// action line to its action.
#include "records/lists.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t TEXT_FIRST_ROW = 14;
// Set by the final ending: the revive point then stays where it is.
const std::string REVIVE_POINT_AFTER_ENDING = "0-000";

void RunAction(ScriptAction action) {
    switch (action) {
        case ScriptAction::RevivePoint: SetRevivePoint(); break;
        case ScriptAction::Merchant: RunMerchant(); break;
        case ScriptAction::Sharpener: RunSharpener(); break;
        case ScriptAction::Gift: GiveGift(); break;
        case ScriptAction::Trade: OfferTrade(); break;
        case ScriptAction::Toll: PayToll(); break;
        case ScriptAction::LearnSpell: LearnSpell(); break;
        case ScriptAction::FullRestore: RestoreFully(); break;
        case ScriptAction::Win: WinGame(); break;
        case ScriptAction::None: break;
    }
}

// The line to handle on this row after a key-item line: for a player
// without the item the holders' lines and their "/" are passed over. The
// line found is not looked at as a key-item line again. False when the
// script ends before the holders' "/": the text then ends there.
bool ChooseKeyItemPart() {
    if (!HoldsKeyItem(textLine, KeyItemReader::TalkText) && !SkipScriptPast(LOC_END)) return false;
    textLine = ReadScriptLine();
    return true;
}

}  // namespace

void WaitForYesOrNo() {
    do {
        WaitKey();
    } while (keyPressed != "y" && keyPressed != "n");
}

void BlankTextRows(int16_t fromRow) {
    for (int16_t row = fromRow; row <= TEXT_WINDOW_LAST; ++row) {
        MoveCursor(row, 1);
        PrintLine("");
    }
}

void PrintBelowActionLine(const std::string& text) {
    MoveCursor(textRow, 1);
    PrintLine("");
    MoveCursor(textRow + 1, 1);
    PrintLine(text);
    BlankTextRows(textRow + 2);
}

void EndTextHere() {
    BlankTextRows(textRow);
    textRow = TEXT_WINDOW_LAST;
}

void TalkOrRead() {
    const bool talking = keyPressed == "t";
    if (!FindScriptEntry("+" + keyPressed, false)) {
        CloseLocationScript();
        if (!TellLocationScriptProblem()) ShowMessage(talking ? "Nobody to talk to!" : "Nothing to read!");
        return;
    }
    for (textRow = TEXT_FIRST_ROW; textRow <= TEXT_WINDOW_LAST; ++textRow) {
        // A text without its closing "/" ends with the script.
        if (ScriptAtEnd()) {
            EndTextHere();
            break;
        }
        textLine = ReadScriptLine();
        if (IsKeyItemLine(textLine, KeyItemReader::TalkText) && !ChooseKeyItemPart()) {
            EndTextHere();
            break;
        }
        if (textLine == LOC_END) {
            EndTextHere();
            continue;
        }
        ScriptAction action = ClassifyActionLine(textLine);
        if (action != ScriptAction::None) {
            RunAction(action);
            continue;
        }
        MoveCursor(textRow, 1);
        PrintLine(textLine);
    }
    // Already closed by the actions that redraw the screen.
    CloseLocationScript();
}

// The place the player stands on, sub-place included, becomes the revive
// point; a revive point set by the final ending stays, and so does one when
// the player stands on no place at all.
void SetRevivePoint() {
    if (revivePoint != REVIVE_POINT_AFTER_ENDING && IsLocationCode(locationCode)) revivePoint = locationCode;
    EndTextHere();
}

}  // namespace dravenmoor
