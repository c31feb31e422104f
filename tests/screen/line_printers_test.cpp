// The own text cursor and the line printers: colour codes, the trailing ";",
// the 79-column item, the row cap, centring and the message line.
#include <functional>

#include "screen/screen_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

TEST(PrintLine, ColourCodes) {
    struct Case {
        const char* text;
        int colour;          // textColour afterwards
        const char* shown;   // columns 1-79, trailing blanks cut
        int cellColour;      // foreground of the printed cells
    };
    const Case cases[] = {
        {"|12Magic", 12, "Magic", 12},
        {"|4xHello", 4, "Hello", 4},     // a digit and a letter: the digit
        {"| 5Blank", 5, "Blank", 5},     // the blank is skipped
        {"|.5Half", 0, "Half", 0},       // one half rounds to the even 0
        {"|", 0, "", 0},                 // the bar alone: blanks in colour 0
        {"|07", 7, "", 7},
        {"|ab", 0, "", 0},               // no digit: colour 0
        {"Plain", 10, "Plain", 10},
        {"", 10, "", 10},
        {"|40Refused", 40, "Refused", 13},  // stored, refused: the last print's colours
        {"|-3Minus", -3, "Minus", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Visit visit;
        set_colours(13, 3);
        FillRow(5);
        MoveCursor(5, 1);
        PrintLine(std::string(c.text));
        EXPECT_EQ(textColour, c.colour);
        EXPECT_EQ(Cells(5, 1, 79), std::string(c.shown) + std::string(79 - std::string(c.shown).size(), ' '));
        EXPECT_EQ(Foregrounds(5, 1, 79), std::string(79, Foregrounds(5, 1, 1)[0]));
        EXPECT_EQ(ScreenForeground(5, 1), c.cellColour);
        EXPECT_EQ(Cells(5, 80, 80), "#") << "column 80 is left alone";
        EXPECT_EQ(cursorRow, 6);
        EXPECT_EQ(cursorCol, 1);
        EXPECT_EQ(cursor_row(), 6);
        EXPECT_EQ(cursor_column(), 1);
    }
}

TEST(PrintLine, TakesTheColourCodeOutOfAVariable) {
    Visit visit;
    std::string coded = "|12Magic";
    std::string plain = "Magic|12";
    PrintLine(coded);
    PrintLine(plain);
    EXPECT_EQ(coded, "Magic");
    EXPECT_EQ(plain, "Magic|12");
    std::string message = "|14Hello";
    ShowMessage(message);
    EXPECT_EQ(message, "Hello");
}

TEST(PrintLine, BackgroundIsTheOwnBackground) {
    Visit visit;
    SetPrintColours(3, 4);
    PrintLine("|14x");
    EXPECT_EQ(Backgrounds(1, 1, 79), std::string(79, '4'));
    EXPECT_EQ(textBackground, 4);
}

TEST(PrintLine, TrailingSemicolonKeepsTheRow) {
    struct Case {
        std::string text;
        int startColumn;
        int column;        // own and console cursor afterwards, still on row 5
        std::string row5;  // columns 1-80
        std::string row6;
    };
    const std::string hashes(80, '#');
    const std::string long79(79, 'L');
    const Case cases[] = {
        {";", 1, 1, std::string(79, ' ') + "#", hashes},
        {"Name: ;", 1, 7, "Name: " + std::string(73, ' ') + "#", hashes},
        {"|12Go;", 1, 3, "Go" + std::string(77, ' ') + "#", hashes},
        {long79 + ";", 1, 80, long79 + "#", hashes},
        // The item is 79 wide: from column 2 it fits exactly and ends in column 80.
        {"Go;", 2, 4, "#Go" + std::string(77, ' '), hashes},
        // From column 3 it does not fit: the console puts it on the next row.
        {"Go;", 3, 5, hashes, "Go" + std::string(77, ' ') + "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " from column " + std::to_string(c.startColumn));
        Visit visit;
        FillRow(5);
        FillRow(6);
        MoveCursor(5, static_cast<int16_t>(c.startColumn));
        PrintLine(c.text);
        EXPECT_EQ(ScreenRow(5), c.row5);
        EXPECT_EQ(ScreenRow(6), c.row6);
        EXPECT_EQ(cursorRow, 5);
        EXPECT_EQ(cursorCol, c.column);
        EXPECT_EQ(cursor_row(), 5);
        EXPECT_EQ(cursor_column(), c.column);
    }
}

// A line started after the left edge: its 79-column item fits from column 2
// (ending in column 80), and from further right starts the next row, which is
// where the own cursor goes next, so the following line overwrites it.
TEST(PrintLine, StartedRightOfColumnOne) {
    Visit visit;
    MoveCursor(5, 2);
    PrintLine("fits");
    EXPECT_EQ(Row(5), " fits");
    EXPECT_EQ(cursorRow, 6);
    EXPECT_EQ(cursor_row(), 6);
    EXPECT_EQ(cursor_column(), 1);
    PrintLine("next");
    EXPECT_EQ(Row(6), "next");

    MoveCursor(10, 1);
    PrintLine("Name:;");
    PrintLine("moved");
    EXPECT_EQ(Row(10), "Name:");
    EXPECT_EQ(Row(11), "moved");
    EXPECT_EQ(cursorRow, 11);
    PrintLine("over");
    EXPECT_EQ(Row(11), "over");
}

TEST(PrintLine, OwnCursorStopsAtRow23) {
    Visit visit;
    FillRow(1, 'T');
    MoveCursor(22, 1);
    for (const char* text : {"a", "b", "c"}) PrintLine(text);
    EXPECT_EQ(Row(22), "a");
    EXPECT_EQ(Row(23), "c");
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(cursorRow, 23);

    // Lines put on rows 24 and 25 stay there, never scroll, and the own
    // cursor falls back to row 23.
    for (int16_t row : {24, 25}) {
        MoveCursor(row, 1);
        PrintLine(std::string(79, 'z'));
        EXPECT_EQ(Row(row), std::string(79, 'z'));
        EXPECT_EQ(cursorRow, 23);
        EXPECT_EQ(cursor_row(), 23);
    }
    EXPECT_EQ(Row(1), std::string(80, 'T'));
}

TEST(PrintLine, TooLongTextWrapsAndIsOverwritten) {
    Visit visit;
    MoveCursor(3, 1);
    PrintLine(std::string(85, 'w'));
    EXPECT_EQ(Row(3), std::string(80, 'w'));
    EXPECT_EQ(Row(4), "wwwww");
    EXPECT_EQ(cursorRow, 4);
    PrintLine("next");
    EXPECT_EQ(Row(4), "next");
}

TEST(PrintLine, OutsideTheScreenPrintsWhereTheConsoleCursorStood) {
    Visit visit;
    MoveCursor(7, 9);
    MoveCursor(30, 1);
    EXPECT_EQ(cursorRow, 30);
    EXPECT_EQ(cursor_row(), 7);
    PrintLine("lost");
    EXPECT_EQ(Row(8), "lost");  // from column 9 the item did not fit
    EXPECT_EQ(cursorRow, 23);
}

TEST(PrintPlain, PrintsTheTextAsItIs) {
    Visit visit;
    FillRow(4);
    SetPrintColours(14, 2);
    MoveCursor(4, 10);
    PrintPlain("|12abc;");
    EXPECT_EQ(Cells(4, 9, 17), "#|12abc##");
    EXPECT_EQ(Foregrounds(4, 10, 15), "EEEEEE");
    EXPECT_EQ(Backgrounds(4, 10, 15), "222222");
    EXPECT_EQ(cursorRow, 4);
    EXPECT_EQ(cursorCol, 16);
    EXPECT_EQ(cursor_column(), 16);
    EXPECT_EQ(textColour, 14);

    PrintPlain("def");
    EXPECT_EQ(Cells(4, 16, 19), "def#");
    EXPECT_EQ(cursorRow, 5);
    EXPECT_EQ(cursorCol, 1);
}

TEST(PrintPlain, TextThatDoesNotFitStartsTheNextRow) {
    Visit visit;
    MoveCursor(3, 75);
    PrintPlain("abcdefgh");
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(Row(4), "abcdefgh");
    EXPECT_EQ(cursorRow, 4);
    EXPECT_EQ(cursorCol, 1);

    MoveCursor(6, 75);
    PrintPlain("abcdefgh;");
    EXPECT_EQ(Row(7), "abcdefgh");
    EXPECT_EQ(cursorRow, 6);
    EXPECT_EQ(cursorCol, 83);  // as if printed where the own cursor stood
}

TEST(PrintCentred, Positions) {
    struct Case {
        std::string text;
        int colour;
        int firstColumn;
    };
    const Case cases[] = {
        {"abc", 7, 39},
        {"abcd", 15, 39},
        {"a", 31, 40},
        {std::string(78, 'x'), 2, 2},
        {std::string(80, 'x'), 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        Visit visit;
        SetPrintColours(9, 1);
        PrintCentred(5, c.text, static_cast<int16_t>(c.colour));
        std::string expected = std::string(c.firstColumn - 1, ' ') + c.text;
        if (expected.size() < 79) expected += std::string(79 - expected.size(), ' ');
        EXPECT_EQ(ScreenRow(5).substr(0, expected.size()), expected);
        EXPECT_EQ(ScreenForeground(5, 1), c.colour);
        EXPECT_EQ(ScreenForeground(5, 79), c.colour);
        EXPECT_EQ(ScreenBackground(5, 40), 1);
        EXPECT_EQ(textColour, c.colour);
    }
    Visit visit;
    PrintCentred(5, "abc", 7);
    EXPECT_EQ(cursorRow, 6);
    EXPECT_EQ(cursorCol, 1);
}

TEST(ShowMessage, MessageLineAndBlankTextWindow) {
    for (const char* text : {"|14You found it.", "|14You found it.;"}) {
        SCOPED_TRACE(text);
        Visit visit;
        for (int row = 13; row <= 24; ++row) FillRow(row);
        ShowMessage(text);
        EXPECT_EQ(Row(13), std::string(80, '#'));
        EXPECT_EQ(Cells(14, 1, 79), "You found it." + std::string(66, ' '));
        EXPECT_EQ(ScreenForeground(14, 1), 14);
        for (int row = 15; row <= 22; ++row) {
            EXPECT_EQ(Cells(row, 1, 79), std::string(79, ' ')) << row;
            EXPECT_EQ(ScreenForeground(row, 1), 10);
        }
        EXPECT_EQ(Row(23), std::string(80, '#'));
        EXPECT_EQ(cursorRow, 23);
        EXPECT_EQ(cursorCol, 1);
        EXPECT_EQ(cursor_row(), 23);
        EXPECT_EQ(textColour, 10);
    }
}

TEST(ClearScreen, UsesTheColoursOfTheLastPrint) {
    Visit visit;
    SetPrintColours(7, 1);
    PrintLine("|14x");
    SetPrintColours(7, 0);
    MoveCursor(9, 9);
    ClearScreen();
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(ScreenForeground(12, 40), 14);
    EXPECT_EQ(ScreenBackground(12, 40), 1);
    EXPECT_EQ(cursorRow, 1);
    EXPECT_EQ(cursorCol, 1);
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 1);
}

TEST(SetPrintColours, ChangesNothingOnTheConsoleUntilThePrint) {
    Visit visit;
    set_colours(4, 2);
    SetPrintColours(12, 5);
    print_wrap_check("x");
    print_text("x");
    EXPECT_EQ(ScreenForeground(1, 1), 4);
    EXPECT_EQ(ScreenBackground(1, 1), 2);
}
