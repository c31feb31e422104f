// Examining: "e" lists the things the place offers to look at (the titles of
// its "+e" entry) as a numbered menu and shows the text of the one chosen.
#include <vector>

#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t MENU_FIRST_ROW = 15;
// The console's last row: menu entries and text lines that would stand
// lower are not written.
constexpr int16_t LAST_SCREEN_ROW = 25;

// The title lines up to "/", or up to the end of a script that lacks it.
std::vector<std::string> ReadTitles() {
    std::vector<std::string> titles;
    while (!ScriptAtEnd()) {
        std::string line = ReadScriptLine();
        if (line == LOC_END) break;
        titles.push_back(line);
    }
    return titles;
}

void ShowMenu(const std::vector<std::string>& titles) {
    ShowMessage("|13Examine what?");
    int16_t row = MENU_FIRST_ROW;
    for (size_t k = 1; k <= titles.size() && row <= LAST_SCREEN_ROW; ++k, ++row) {
        MoveCursor(row, 1);
        PrintLine("|14" + int16_to_text(static_cast<int16_t>(k)) + ") " + titles[k - 1]);
    }
    if (row <= LAST_SCREEN_ROW) {
        MoveCursor(row, 1);
        PrintLine("|11 Q) Cancel");
    }
}

// The key, in upper case, compared as text with "1" and the title count:
// with ten titles or more only the keys up to the count's first digit choose.
// "Q" (and Escape, which arrives as "q") cancels.
void WaitForChoice(size_t titleCount) {
    const std::string highest = std::to_string(titleCount);
    for (;;) {
        WaitKey();
        keyPressed = upper_case(keyPressed);
        if (keyPressed == "Q" || (keyPressed >= "1" && keyPressed <= highest)) return;
    }
}

// The chosen text from row 14 on; lines that would stand below the screen
// are passed over, their actions too.
void ShowText() {
    int16_t row = MESSAGE_ROW;
    while (!ScriptAtEnd()) {
        std::string line = ReadScriptLine();
        if (line == LOC_END) break;
        if (row > LAST_SCREEN_ROW) continue;
        MoveCursor(row, 1);
        ScriptAction action = ClassifyActionLine(line);
        if (action == ScriptAction::LearnSpell || action == ScriptAction::FullRestore) {
            textRow = row;
            textLine = line;
            if (action == ScriptAction::LearnSpell)
                LearnSpell();
            else
                RestoreFully();
        } else {
            PrintLine(line);
        }
        ++row;
    }
    BlankTextRows(row);
}

}  // namespace

void ExamineHere() {
    if (!FindScriptEntry(LOC_TAG_EXAMINE, false)) {
        CloseLocationScript();
        if (!TellLocationScriptProblem()) ShowMessage("There's nothing important enough to examine here.");
        return;
    }
    std::vector<std::string> titles = ReadTitles();
    ShowMenu(titles);
    WaitForChoice(titles.size());
    if (keyPressed == "Q") {
        ShowMessage("You decide not to examine anything.");
    } else {
        int16_t chosen = ScriptNumber(keyPressed);
        for (int16_t text = 1; text < chosen; ++text) SkipScriptPast(LOC_END);
        ShowText();
    }
    keyPressed = "";
    CloseLocationScript();
}

}  // namespace dravenmoor
