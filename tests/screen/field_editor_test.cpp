// The field editor and the number prompt, driven by key scripts.
#include "screen/screen_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

namespace {

constexpr int FIELD_ROW = 8;
constexpr int FIELD_COLUMN = 10;

// Opens a field at row 8, column 10 and feeds it the keys.
Outcome Edit(int maxLength, int charset, int mode, const std::string& keys) {
    MoveCursor(FIELD_ROW, FIELD_COLUMN);
    PushKeys(keys);
    return RunGame([&] {
        EditLine(static_cast<int16_t>(maxLength), static_cast<int16_t>(charset), static_cast<int16_t>(mode));
    });
}

std::string FieldCells(int maxLength) { return Cells(FIELD_ROW, FIELD_COLUMN, FIELD_COLUMN + maxLength - 1); }

}  // namespace

TEST(EditLine, TypedTextByCharsetAndMode) {
    struct Case {
        const char* name;
        int maxLength, charset, mode;
        const char* keys;
        std::string result;
    };
    const Case cases[] = {
        {"first letter capital", 12, 1, 0, "elf<enter>", "Elf"},
        {"back to the first letter", 12, 1, 0, "elf<left><left><left>x<enter>", "Xlf"},
        {"only the first position is capitalised", 12, 1, 0, " elf<enter>", "elf"},
        {"password letters upper case", 20, 1, 1, "ab Cd<enter>", "AB CD"},
        {"plain letters as typed", 12, 1, 2, "aBc<enter>", "aBc"},
        {"letters refuse digits and punctuation", 12, 1, 2, "a1-b<enter>", "ab"},
        {"digits refuse letters", 2, 2, 0, "1a2<enter>", "12"},
        {"any character, trailing blanks kept", 6, 3, 2, "a-1 <enter>", "a-1   "},
        {"tab and backspace are keys, not characters", 6, 3, 2, "a<tab>b<enter>", "ab    "},
        {"other charset types nothing", 4, 4, 2, "ab1<enter>", "    "},
        {"untouched letters field", 5, 1, 0, "<enter>", ""},
        {"untouched digits field", 2, 2, 0, "<enter>", ""},
        {"untouched any-character field", 5, 3, 2, "<enter>", "     "},
        {"keys past the end replace the last cell", 3, 3, 2, "abcde<enter>", "abe"},
        {"insert in a full field drops the last", 3, 3, 2, "abc<left><left><ins>x<enter>", "xab"},
        {"insert pushes the rest right", 6, 1, 2, "ac<left><ins>b<enter>", "abc"},
        {"backspace at position 1 does nothing", 5, 3, 2, "ab<left><left><bs><enter>", "ab   "},
        {"delete at position 1 removes the first", 5, 1, 2, "abc<left><left><left><del><enter>", "bc"},
        {"delete in the middle closes the gap", 5, 1, 2, "abcd<left><left><left><del><enter>", "acd"},
        {"backspace on a filled last cell erases in place", 3, 1, 2, "abc<bs><enter>", "ab"},
        {"backspace on a blank last cell moves back", 3, 1, 2, "abc<bs><bs><enter>", "a"},
        {"backspace in overwrite mode leaves a blank", 5, 1, 2, "abcd<left><left><bs><enter>", "a cd"},
        {"backspace in insert mode closes the gap", 5, 1, 2, "abcd<left><left><ins><bs><enter>", "acd"},
        {"right stops one cell after the text", 5, 1, 2, "ab<left><left><right><right><right>x<enter>", "abx"},
        {"left stops at position 1", 5, 1, 2, "ab<left><left><left><left>x<enter>", "xb"},
        {"other keys change nothing", 5, 1, 2, "a<esc><up><home><f1>b<enter>", "ab"},
        {"a field of no width takes nothing", 0, 3, 2, "ab<ins>c<bs><del><right><enter>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visit visit;
        EXPECT_EQ(Edit(c.maxLength, c.charset, c.mode, c.keys), Outcome::Returned);
        EXPECT_EQ(keyPressed, c.result);
    }
}

TEST(EditLine, FieldAndEditCellWhileTyping) {
    Visit visit;
    SetPrintColours(12, 3);
    // The script runs out after "ab": the field is drawn and waits.
    EXPECT_EQ(Edit(5, 1, 2, "ab"), Outcome::WaitingForKeys);
    EXPECT_EQ(FieldCells(5), "ab   ");
    EXPECT_EQ(Foregrounds(FIELD_ROW, 10, 14), "FFFFF");
    EXPECT_EQ(Backgrounds(FIELD_ROW, 10, 14), "00100") << "the edit cell is white on blue";
    EXPECT_EQ(cursorRow, FIELD_ROW);
    EXPECT_EQ(cursorCol, FIELD_COLUMN);
}

TEST(EditLine, PasswordFieldShowsStarsUntilTab) {
    struct Case {
        const char* keys;
        std::string shown;
        std::string backgrounds;  // the first eight cells
    };
    const Case cases[] = {
        {"a b", "***" + std::string(17, ' '), "00010000"},  // the blank between counts
        {"a b ", "***" + std::string(17, ' '), "00001000"},  // a trailing blank does not
        {"a b<tab>", "A B" + std::string(17, ' '), "00010000"},
        {"a b<tab><tab>", "***" + std::string(17, ' '), "00010000"},
        {"ab<left>", "**" + std::string(18, ' '), "01000000"},  // a star in the edit cell
        {"a b<enter>", std::string(20, '*'), "00000000"},  // closed: a full row of stars
        {"a b<tab><enter>", "A B" + std::string(17, ' '), "00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Visit visit;
        Edit(20, 1, 1, c.keys);
        EXPECT_EQ(FieldCells(20), c.shown);
        EXPECT_EQ(Backgrounds(FIELD_ROW, 10, 17), c.backgrounds);
    }
}

TEST(EditLine, CursorsAndColoursAfterEnter) {
    Visit visit;
    SetPrintColours(12, 3);
    MoveCursor(23, 1);
    PrintPlain("Name: ;");
    PushKeys("bo<enter>");
    EditLine(12, 1, 0);
    EXPECT_EQ(keyPressed, "Bo");
    EXPECT_EQ(Cells(23, 7, 18), "Bo          ");
    EXPECT_EQ(cursorRow, 23) << "row 24 is above the cap";
    EXPECT_EQ(cursorCol, 1);
    EXPECT_EQ(cursor_row(), 23);
    EXPECT_EQ(cursor_column(), 19) << "the console cursor stays after the field";
    EXPECT_EQ(textColour, 12);
    EXPECT_EQ(textBackground, 3);
    print_text("x");
    EXPECT_EQ(ScreenForeground(23, 19), 7);
    EXPECT_EQ(ScreenBackground(23, 19), 0);
}

TEST(EditLine, FieldPastColumn80IsDrawnOnTheNextRow) {
    Visit visit;
    MoveCursor(5, 75);
    PushKeys("abc<enter>");
    EditLine(10, 1, 2);
    EXPECT_EQ(keyPressed, "abc");
    EXPECT_EQ(Row(6), "abc");
    EXPECT_EQ(cursorRow, 6);
}

TEST(AskNumber, AsksAgainUntilInRangeOrCancelled) {
    struct Case {
        const char* keys;
        int answer;
    };
    const Case cases[] = {
        {"7<enter>", 7},
        {"25<enter>7<enter>", 7},
        {"25<enter>99<enter>20<enter>", 20},
        {"<enter>", 0},
        {"0<enter>", 0},
        {"00<enter>", 0},
        {"25<enter><enter>", 0},
        {"1x<enter>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Visit visit;
        SetPrintColours(14, 1);
        PushKeys(c.keys);
        int16_t answer = AskNumber(20, 5, "Item number", 1, 20);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(Cells(20, 1, 79), std::string(79, ' '));
        EXPECT_EQ(ScreenForeground(20, 1), 10);
        EXPECT_EQ(ScreenBackground(20, 1), 1);
        EXPECT_EQ(textColour, 14);
        EXPECT_EQ(cursorRow, 21);
        EXPECT_EQ(cursorCol, 1);
    }
}

TEST(AskNumber, PromptAndFieldOnTheBlankedRow) {
    Visit visit;
    PushKeys("25<enter>");
    EXPECT_EQ(RunGame([] { AskNumber(20, 5, "Spell number", 1, 20); }), Outcome::WaitingForKeys);
    const std::string prompt = "Spell number (1 to 20, or 0 to cancel): ";
    EXPECT_EQ(Cells(20, 1, 4 + static_cast<int>(prompt.size())), "    " + prompt);
    EXPECT_EQ(Backgrounds(20, 5 + static_cast<int>(prompt.size()), 6 + static_cast<int>(prompt.size())), "10");
    EXPECT_EQ(keyPressed, "25");
}
