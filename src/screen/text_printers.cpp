// The game's own text cursor and the line printers built on it.
#include <algorithm>

#include "screen/screen.h"
#include "screen/screen_internal.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace screen_detail {

// Every printer goes through here, so the line-fit check always runs on the item before it is
// printed.
void PrintItem(const std::string& item, bool lineBreak) {
    print_wrap_check(item);
    print_text(item, lineBreak);
}

int16_t TakeColourCode(std::string& text) {
    // Empty text and text without a leading bar both give colour 10 and are left unchanged.
    if (text.empty() || text[0] != '|') return 10;
    // The code is always read as two characters: "|12Hello" gives colour 12 and the text "Hello".
    int16_t colour = real_to_int16(text_to_number(text.substr(1, 2)));
    // The size check keeps substr(3) from throwing on a text shorter than three characters, such
    // as "|5"; a text of three characters or fewer is left empty.
    text = text.size() > 3 ? text.substr(3) : std::string();
    return colour;
}

// trim_left removes any leading blanks that int16_to_text puts before the digits.
std::string NumberText(int16_t value) { return trim_left(int16_to_text(value)); }

void StepCursorDown() {
    store_int16(cursorRow, cursorRow + 1);
    if (cursorRow > LOWEST_PRINT_ROW) cursorRow = LOWEST_PRINT_ROW;
}

}  // namespace screen_detail

using namespace screen_detail;

namespace {

bool EndsInSemicolon(const std::string& text) { return !text.empty() && text.back() == ';'; }

// The own cursor after a text of `length` characters (the ";" counted) was
// printed from `column` and kept on its row.
void KeepCursorOnRow(int16_t column, size_t length) {
    // The printed text is at most length - 1 characters, so column 5 with "abc;" gives column 8,
    // just after "abc". Capping the length keeps the sum within 32 bits.
    store_int16(cursorCol, column + static_cast<int32_t>(std::min<size_t>(length, INT16_MAX)) - 1);
}

}  // namespace

void MoveCursor(int16_t row, int16_t column) {
    cursorRow = row;
    cursorCol = column;
    set_cursor_position(row, column);
}

void SetPrintColours(int16_t foreground, int16_t background) {
    textColour = foreground;
    textBackground = background;
}

void ClearScreen() {
    clear_screen();
    set_cursor_position(1, 1);
    cursorRow = 1;
    cursorCol = 1;
}

void PrintLine(std::string& text) {
    textColour = TakeColourCode(text);
    size_t length = text.size();
    if (EndsInSemicolon(text)) {
        int16_t column = cursorCol;
        set_colours(textColour, textBackground);
        set_cursor_position(cursorRow, cursorCol);
        // The ";" is dropped; the item is still 79 characters wide.
        std::string item = text.substr(0, length - 1);
        if (length < 80) item.append(80 - length, ' ');
        PrintItem(item);
        KeepCursorOnRow(column, length);
    } else {
        set_colours(textColour, textBackground);
        set_cursor_position(cursorRow, cursorCol);
        std::string item = text;
        if (length < LINE_WIDTH) item.append(LINE_WIDTH - length, ' ');
        PrintItem(item);
        StepCursorDown();
        cursorCol = 1;
    }
    // The ";" branch leaves the row unchanged, so this clamp pulls back a row above 23 that
    // MoveCursor set.
    if (cursorRow > LOWEST_PRINT_ROW) cursorRow = LOWEST_PRINT_ROW;
    set_cursor_position(cursorRow, cursorCol);
}

void PrintLine(const std::string& text) {
    std::string copy = text;
    PrintLine(copy);
}

// No colour code is taken and no padding is added, so the text prints exactly as given.
void PrintPlain(const std::string& text) {
    if (EndsInSemicolon(text)) {
        int16_t column = cursorCol;
        set_cursor_position(cursorRow, cursorCol);
        set_colours(textColour, textBackground);
        PrintItem(text.substr(0, text.size() - 1));
        KeepCursorOnRow(column, text.size());
    } else {
        set_cursor_position(cursorRow, cursorCol);
        set_colours(textColour, textBackground);
        PrintItem(text);
        StepCursorDown();
        cursorCol = 1;
    }
    if (cursorRow > LOWEST_PRINT_ROW) cursorRow = LOWEST_PRINT_ROW;
    set_cursor_position(cursorRow, cursorCol);
}

void PrintCentred(int16_t row, const std::string& text, int16_t colour) {
    MoveCursor(row, 1);
    size_t length = std::min<size_t>(text.size(), 80);
    // A 20-character text gets 30 leading blanks; a text of 80 characters or more gets none.
    std::string centred = std::string((80 - length) / 2, ' ') + text;
    std::string digits = NumberText(colour);
    // Colour 5 becomes "|05" because TakeColourCode always reads two characters after the bar.
    std::string code = digits.size() == 1 ? "|0" + digits : "|" + digits;
    PrintLine(code + centred);
}

void ShowMessage(std::string& text) {
    MoveCursor(MESSAGE_ROW, 1);
    PrintLine(text);
    // Each blank row is printed in colour 10, and the last one leaves the own cursor at row 23,
    // column 1.
    for (int16_t row = MESSAGE_ROW + 1; row <= TEXT_WINDOW_LAST; ++row) {
        MoveCursor(row, 1);
        PrintLine("");
    }
}

void ShowMessage(const std::string& text) {
    std::string copy = text;
    ShowMessage(copy);
}

}  // namespace dravenmoor
