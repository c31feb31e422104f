// The field editor, the game's only text input, and the number prompt built
// on it.
#include <algorithm>

#include "screen/screen.h"
#include "screen/screen_internal.h"

#include "console/no_platform.h"

namespace dravenmoor {

using namespace screen_detail;

namespace {

constexpr int16_t FIELD_COLOUR = 15;
constexpr int16_t FIELD_BACKGROUND = 0;
constexpr int16_t EDIT_CELL_BACKGROUND = 1;  // the edit position: white on blue

const std::string KEY_ENTER = "\r";
const std::string KEY_BACKSPACE = "\b";
const std::string KEY_TAB = "\t";
const std::string KEY_INSERT = std::string(1, '\0') + static_cast<char>(82);
const std::string KEY_DELETE = std::string(1, '\0') + static_cast<char>(83);
const std::string KEY_LEFT = std::string(1, '\0') + static_cast<char>(75);
const std::string KEY_RIGHT = std::string(1, '\0') + static_cast<char>(77);

// The working state of one EditLine call.
struct Field {
    int16_t maxLength = 0;
    int16_t charset = 0;
    int16_t mode = 0;
    std::string text;      // always maxLength characters
    int16_t pos = 1;       // edit position, 1 to maxLength
    int16_t column = 0;    // screen column of the edit position
    bool insertMode = false;
    bool maskOn = true;

    bool masked() const { return mode == EDIT_PASSWORD && maskOn; }
    // The length of the field without its trailing blanks.
    size_t typedLength() const { return trim_right(text).size(); }
    bool holds(int16_t position) const { return position >= 1 && position <= maxLength; }
    char& at(int16_t position) { return text[static_cast<size_t>(position - 1)]; }
    void moveBy(int16_t step) {
        pos = static_cast<int16_t>(pos + step);
        column = static_cast<int16_t>(column + step);
    }
    // The characters after the edit position move one place left onto it; a
    // blank enters at the end.
    void closeGapAtPos() {
        if (!holds(pos)) return;
        text.erase(static_cast<size_t>(pos - 1), 1);
        text += ' ';
    }
};

bool Accepts(int16_t charset, const std::string& key) {
    if (key.size() != 1) return false;
    auto byte = static_cast<uint8_t>(key[0]);
    switch (charset) {
        case CHARSET_LETTERS: return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == ' ';
        case CHARSET_DIGITS: return byte >= '0' && byte <= '9';
        case CHARSET_ANY: return byte >= 32 && byte <= 254;
        default: return false;
    }
}

void DrawField(const Field& field) {
    set_cursor_position(cursorRow, cursorCol);
    if (field.masked()) {
        size_t stars = field.typedLength();
        PrintItem(std::string(stars, '*') + std::string(field.text.size() - stars, ' '));
    } else {
        PrintItem(field.text);
    }
}

void DrawEditCell(Field& field) {
    set_cursor_position(cursorRow, field.column);
    set_colours(FIELD_COLOUR, EDIT_CELL_BACKGROUND);
    std::string cell;
    if (field.masked())
        cell = field.typedLength() >= static_cast<size_t>(field.pos) ? "*" : " ";
    else if (field.holds(field.pos))
        cell = std::string(1, field.at(field.pos));
    PrintItem(cell);
    set_colours(FIELD_COLOUR, FIELD_BACKGROUND);
}

void TypeKey(Field& field, char key) {
    if (!field.holds(field.pos)) return;
    if (field.insertMode) {
        field.text.insert(static_cast<size_t>(field.pos - 1), 1, ' ');
        field.text.pop_back();
    }
    bool capital = field.charset == CHARSET_LETTERS &&
                   (field.mode == EDIT_PASSWORD || (field.mode == EDIT_CAPITAL_FIRST && field.pos == 1));
    field.at(field.pos) = capital ? upper_case(std::string(1, key))[0] : key;
    if (field.pos < field.maxLength) field.moveBy(1);
}

void Backspace(Field& field) {
    if (field.pos < 2) return;
    // On the last cell a character is erased where it stands; only a blank
    // there lets the edit position move back first.
    if (field.pos < field.maxLength || field.at(field.pos) == ' ') field.moveBy(-1);
    field.at(field.pos) = ' ';
    if (field.insertMode && field.pos < field.maxLength) field.closeGapAtPos();
}

void ActOnKey(Field& field, const std::string& key) {
    if (Accepts(field.charset, key)) TypeKey(field, key[0]);
    if (key == KEY_BACKSPACE) Backspace(field);
    if (key == KEY_DELETE) field.closeGapAtPos();
    if (key == KEY_TAB) field.maskOn = !field.maskOn;
    if (key == KEY_INSERT) field.insertMode = !field.insertMode;
    if (key == KEY_LEFT && field.pos >= 2) field.moveBy(-1);
    if (key == KEY_RIGHT && field.pos < field.maxLength && field.typedLength() >= static_cast<size_t>(field.pos))
        field.moveBy(1);
}

}  // namespace

void EditLine(int16_t maxLength, int16_t charset, int16_t mode) {
    Field field;
    field.maxLength = std::max<int16_t>(maxLength, 0);
    field.charset = charset;
    field.mode = mode;
    field.text.assign(static_cast<size_t>(field.maxLength), ' ');
    // While the field is open the own cursor holds its row and first column.
    cursorRow = cursor_row();
    cursorCol = cursor_column();
    field.column = cursorCol;
    set_colours(FIELD_COLOUR, FIELD_BACKGROUND);
    for (;;) {
        DrawField(field);
        DrawEditCell(field);
        std::string key = ReadKeyWaiting();
        ActOnKey(field, key);
        if (key == KEY_ENTER) break;
    }
    set_cursor_position(cursorRow, cursorCol);
    set_colours(FIELD_COLOUR, FIELD_BACKGROUND);
    // A closed password field shows a full row of stars, hiding its length.
    PrintItem(field.masked() ? std::string(field.text.size(), '*') : field.text);
    set_colours(7, 0);
    keyPressed = charset < CHARSET_ANY ? trim_left(trim_right(field.text)) : field.text;
    StepCursorDown();
    cursorCol = 1;
}

int16_t AskNumber(int16_t row, int16_t column, const std::string& prompt, int16_t low, int16_t high) {
    for (;;) {
        MoveCursor(row, column);
        PrintPlain(prompt + " (" + NumberText(low) + " to " + NumberText(high) + ", or 0 to cancel): ;");
        EditLine(2, CHARSET_DIGITS, EDIT_CAPITAL_FIRST);
        int16_t answer = real_to_int16(text_to_number(keyPressed));
        // The prompt row is blanked after every answer, the accepted one too.
        MoveCursor(row, 1);
        int16_t colour = textColour;
        PrintLine(" ");
        textColour = colour;
        if (answer == 0 || (answer >= low && answer <= high)) return answer;
    }
}

}  // namespace dravenmoor
