// The two text panes of the battle screen and the HP/MP readout.
#include "screen/screen.h"
#include "screen/screen_internal.h"

#include "console/no_platform.h"

namespace dravenmoor {

using namespace screen_detail;

namespace {

constexpr int16_t MESSAGE_PANE_COLUMN = 24;
constexpr size_t MESSAGE_PANE_WIDTH = 53;
constexpr int16_t MENU_PANE_COLUMN = 2;
constexpr size_t MENU_PANE_WIDTH = 20;
// Menu lines continue indented under the first one's text.
constexpr int16_t MENU_PANE_NEXT_COLUMN = 4;
constexpr int16_t LOW_VITALS_COLOUR = 2;
constexpr int16_t VITALS_COLOUR = 10;

std::string WithLeadingZeros(int16_t value, size_t width) {
    std::string text = NumberText(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// "current/maximum", the current value in colour 2 once it has fallen to a
// tenth of the maximum (the tenth rounded down) or less.
void ShowReadout(int16_t current, int16_t maximum, size_t width) {
    std::string currentText = WithLeadingZeros(current, width);
    std::string maximumText = WithLeadingZeros(maximum, width);
    if (maximum / 10 >= current) {
        textColour = LOW_VITALS_COLOUR;
        PrintPlain(currentText + ";");
        textColour = VITALS_COLOUR;
        PrintPlain("/" + maximumText);
    } else {
        textColour = VITALS_COLOUR;
        PrintPlain(currentText + "/" + maximumText);
    }
}

}  // namespace

void PrintBattleLine(int16_t pane, const std::string& text) {
    bool messagePane = pane == MESSAGE_PANE;
    cursorCol = messagePane ? MESSAGE_PANE_COLUMN : MENU_PANE_COLUMN;
    std::string line = text;
    textColour = TakeColourCode(line);
    set_colours(textColour, textBackground);
    set_cursor_position(cursorRow, cursorCol);
    size_t width = messagePane ? MESSAGE_PANE_WIDTH : MENU_PANE_WIDTH;
    if (line.size() < width) line.append(width - line.size(), ' ');
    PrintItem(line, messagePane);
    cursorCol = messagePane ? MESSAGE_PANE_COLUMN : MENU_PANE_NEXT_COLUMN;
    StepCursorDown();
    set_cursor_position(cursorRow, cursorCol);
}

void ShowVitals(int16_t row, int16_t hpColumn, int16_t mpColumn) {
    MoveCursor(row, hpColumn);
    ShowReadout(hp, hpMax, 3);
    MoveCursor(row, mpColumn);
    ShowReadout(mp, mpMax, 2);
}

}  // namespace dravenmoor
