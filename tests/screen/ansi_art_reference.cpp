#include "screen/ansi_art_reference.h"

#include <algorithm>

#include "screen/screen.h"

namespace dravenmoor::reference {

namespace {

constexpr int16_t ART_FILE = 111;
constexpr char ESC = 27;
constexpr char CR = 13;
constexpr size_t MAX_PARAMETER_DIGITS = 16;
constexpr double MAX_COUNT = 100;     // more than any move on the screen
constexpr double MAX_POSITION = 999;  // off the screen either way
constexpr double SLOW_DRAW_PAUSE = 0.002;
constexpr int16_t ERASE_COLOUR = 7;
constexpr int16_t ERASE_BACKGROUND = 0;

// ANSI colour n (30 + n, 40 + n) to the console's colour number.
constexpr int16_t CONSOLE_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Every drawn item goes through the line-fit check first.
void PrintAsItem(const std::string& item) {
    print_wrap_check(item);
    print_text(item);
}

void UseAnsiColours() { set_colours(ansiFg + ansiBold + ansiBlink, ansiBg); }

// The next byte of a sequence; false when the file has ended.
bool NextByte(int16_t file, std::string& byte) {
    if (end_of_file(file)) return false;
    byte = read_bytes(file, 1);
    return !byte.empty();
}

// Digits into the parameter until another byte comes, which becomes the
// command. False when the file ends first.
bool ReadParameter(int16_t file, std::string& parameter) {
    std::string byte;
    for (;;) {
        if (!NextByte(file, byte)) return false;
        if (byte[0] < '0' || byte[0] > '9') {
            ansiCommand = byte;
            return true;
        }
        // A full parameter makes room by dropping a leading zero: its text is
        // too long to name a colour either way, and its number stays.
        if (parameter.size() == MAX_PARAMETER_DIGITS && parameter[0] == '0') parameter.erase(0, 1);
        if (parameter.size() < MAX_PARAMETER_DIGITS) parameter += byte;
    }
}

// Reads the rest of a sequence after its ESC. False when the file ends
// inside it.
bool ReadSequence(int16_t file) {
    std::string byte;
    if (!NextByte(file, byte)) return false;  // the "[", never looked at
    ansiParam1.clear();
    ansiParam2.clear();
    ansiParam3.clear();
    if (!ReadParameter(file, ansiParam1)) return false;
    if (ansiCommand == ";" && !ReadParameter(file, ansiParam2)) return false;
    if (ansiCommand == ";" && !ReadParameter(file, ansiParam3)) return false;
    if (ansiCommand == "?")
        for (int skipped = 0; skipped < 2; ++skipped)
            if (!NextByte(file, byte)) return false;
    return true;
}

void SelectGraphics(const std::string& parameter) {
    if (parameter == "0") {
        ansiFg = 7;
        ansiBold = 0;
        ansiBg = 0;
        ansiBlink = 0;
    } else if (parameter == "1") {
        ansiBold = 8;
    } else if (parameter == "5") {
        ansiBlink = 16;
    } else if (parameter.size() == 2 && parameter[1] >= '0' && parameter[1] <= '7') {
        int16_t colour = CONSOLE_COLOUR[parameter[1] - '0'];
        if (parameter[0] == '3') ansiFg = colour;
        if (parameter[0] == '4') ansiBg = colour;
    }
}

int Count() {
    if (ansiParam1.empty()) ansiParam1.assign(1, '1');
    return static_cast<int>(std::min(text_to_number(ansiParam1), MAX_COUNT));
}

int16_t Position(const std::string& parameter) {
    return static_cast<int16_t>(std::min(text_to_number(parameter), MAX_POSITION));
}

// Moves the console cursor by a count; a count of 0 moves nothing.
void MoveBy(int rowStep, int columnStep) {
    int count = Count();
    if (count == 0) return;
    int row = cursor_row() + rowStep * count;
    int column = cursor_column() + columnStep * count;
    // Down stops at row 24, not 25.
    row = std::clamp(row, 1, rowStep > 0 ? SCREEN_ROWS - 1 : SCREEN_ROWS);
    column = std::clamp(column, 1, SCREEN_COLUMNS);
    set_cursor_position(static_cast<int16_t>(row), static_cast<int16_t>(column));
}

void EraseToEndOfRow() {
    set_colours(ERASE_COLOUR, ERASE_BACKGROUND);
    PrintAsItem(std::string(static_cast<size_t>(SCREEN_COLUMNS - cursor_column() + 1), ' '));
    UseAnsiColours();
}

void CarryOutCommand() {
    if (ansiCommand.size() != 1) return;
    switch (ansiCommand[0]) {
        case 'm':
            SelectGraphics(ansiParam1);
            SelectGraphics(ansiParam2);
            SelectGraphics(ansiParam3);
            break;
        case 'A': MoveBy(-1, 0); break;
        case 'B': MoveBy(1, 0); break;
        case 'C': MoveBy(0, 1); break;
        case 'D': MoveBy(0, -1); break;
        case 'H':
        case 'f': set_cursor_position(Position(ansiParam1), Position(ansiParam2)); break;
        case 's':
            ansiSavedRow = cursor_row();
            ansiSavedCol = cursor_column();
            break;
        case 'u': set_cursor_position(ansiSavedRow, ansiSavedCol); break;
        case 'J':
            if (ansiParam1 == "2") ClearScreen();
            break;
        case 'K': EraseToEndOfRow(); break;
        default: break;  // "?", a fourth ";" and unknown bytes do nothing
    }
}

}  // namespace

void InterpretAnsiEscape(const std::string& byte, int16_t fileNumber) {
    if (byte.empty()) return;
    if (byte[0] == ESC) {
        bool whole = ReadSequence(fileNumber);
        if (whole) CarryOutCommand();
        ansiCommand.clear();
        if (!whole) {
            // A sequence cut off by the end of the file has no effect.
            ansiParam1.clear();
            ansiParam2.clear();
            ansiParam3.clear();
            return;
        }
        UseAnsiColours();
        return;
    }
    if (byte[0] == CR) return;
    UseAnsiColours();
    PrintAsItem(byte);
}

void RenderAnsiFile(const std::string& fileName) {
    open_file(ART_FILE, fileName, FileMode::Read);
    while (!end_of_file(ART_FILE)) {
        std::string byte = read_bytes(ART_FILE, 1);
        reference::InterpretAnsiEscape(byte, ART_FILE);
        if (slowDraw >= 1 || slowDrawCount >= 1) delay_seconds(SLOW_DRAW_PAUSE);
    }
    close_file(ART_FILE);
    if (slowDrawCount > 0) --slowDrawCount;
    // Text printed after the art goes on where it stopped, in its colours.
    cursorRow = cursor_row();
    cursorCol = cursor_column();
    textColour = ansiFg + ansiBold + ansiBlink;
    textBackground = ansiBg;
}

}  // namespace dravenmoor::reference
