// The battle panes and the HP/MP readout.
#include "screen/screen_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

TEST(PrintBattleLine, PaneGeometry) {
    struct Case {
        int pane;
        std::string text;
        int colour;
        std::string row16;  // columns 1-80 after the line
        int nextColumn;
    };
    const std::string hashes(80, '#');
    // Pane 1 starts in column 24 and pads to 53 cells, ending in column 76; any other pane, 7
    // included, starts in column 2 and pads to 20. A |nn prefix sets the colour, otherwise it is
    // 10.
    const Case cases[] = {
        {1, "|12You hit!", 12, std::string(23, '#') + "You hit!" + std::string(45, ' ') + "####", 24},
        {0, "Attack", 10, "#Attack" + std::string(14, ' ') + std::string(59, '#'), 4},
        {7, "|03Run", 3, "#Run" + std::string(17, ' ') + std::string(59, '#'), 4},
        // A menu line of more than 20 characters is printed whole.
        {0, std::string(25, 'm'), 10, "#" + std::string(25, 'm') + std::string(54, '#'), 4},
        // A message line of 53 or more characters gets no blanks; 57 end in column 80.
        {1, std::string(55, 'x'), 10, std::string(23, '#') + std::string(55, 'x') + "##", 24},
        {1, std::string(57, 'x'), 10, std::string(23, '#') + std::string(57, 'x'), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Visit visit;
        // Rows 16 and 17 are filled so untouched cells show, and the cursor starts at column 40 to
        // show the pane alone sets the column.
        FillRow(16);
        FillRow(17);
        MoveCursor(16, 40);
        PrintBattleLine(static_cast<int16_t>(c.pane), c.text);
        EXPECT_EQ(ScreenRow(16), c.row16);
        EXPECT_EQ(ScreenRow(17), hashes) << "the line end moves without printing";
        EXPECT_EQ(textColour, c.colour);
        EXPECT_EQ(ScreenForeground(16, c.pane == 1 ? 24 : 2), c.colour);
        // Both the own cursor and the console cursor end on row 17, at column 24 after a message
        // and 4 after a menu line.
        EXPECT_EQ(cursorRow, 17);
        EXPECT_EQ(cursorCol, c.nextColumn);
        EXPECT_EQ(cursor_row(), 17);
        EXPECT_EQ(cursor_column(), c.nextColumn);
    }
}

TEST(PrintBattleLine, MessageTooWideForItsPaneStartsTheNextRow) {
    Visit visit;
    MoveCursor(16, 1);
    // 58 cells from column 24 would end in column 81, so the whole text goes to row 17 and row 16
    // stays blank.
    PrintBattleLine(1, std::string(58, 'x'));
    EXPECT_EQ(Row(16), "");
    EXPECT_EQ(Row(17), std::string(58, 'x'));
    // The own cursor went one row down, onto the wrapped text.
    EXPECT_EQ(cursorRow, 17);
    // With the own cursor on row 17, the next message overwrites that row from column 24.
    PrintBattleLine(1, "over");
    EXPECT_EQ(Cells(17, 24, 27), "over");
}

TEST(PrintBattleLine, LinesMoveDownAndStopAtRow23) {
    Visit visit;
    MoveCursor(21, 1);
    // Each line moves the cursor down a row until row 23; there "four" overwrites "three".
    for (const char* text : {"one", "two", "three", "four"}) PrintBattleLine(0, text);
    EXPECT_EQ(Row(21), " one");
    EXPECT_EQ(Row(22), " two");
    EXPECT_EQ(Row(23), " four");
    EXPECT_EQ(cursorRow, 23);
    EXPECT_EQ(cursorCol, 4);
}

TEST(PrintBattleLine, MessageLineEndScrollsOnlyOnRow25) {
    Visit visit;
    MoveCursor(1, 1);
    PrintPlain("top");
    MoveCursor(2, 1);
    PrintPlain("second");
    MoveCursor(24, 1);
    PrintBattleLine(1, "row 24");
    EXPECT_EQ(Row(1), "top");
    EXPECT_EQ(Cells(24, 24, 29), "row 24");

    MoveCursor(25, 1);
    // A line end on row 25 scrolls once: top leaves, the line moves up to row 24, row 25 is blank
    // and the own cursor goes to row 23.
    PrintBattleLine(1, "row 25");
    EXPECT_EQ(Row(1), "second");
    EXPECT_EQ(Cells(24, 24, 29), "row 25");
    EXPECT_EQ(Row(25), "");
    EXPECT_EQ(cursorRow, 23);
}

TEST(ShowVitals, ReadoutAndColourRule) {
    struct Case {
        int hp, hpMax, mp, mpMax;
        std::string hpText, mpText;
        std::string hpColours, mpColours;  // foregrounds of the readouts' cells (A = 10)
    };
    const Case cases[] = {
        {5, 120, 30, 30, "005/120", "30/30", "222AAAA", "AAAAA"},
        {13, 120, 7, 30, "013/120", "07/30", "AAAAAAA", "AAAAA"},
        {12, 120, 3, 30, "012/120", "03/30", "222AAAA", "22AAA"},
        {2, 29, 1, 10, "002/029", "01/10", "222AAAA", "22AAA"},
        {3, 29, 2, 10, "003/029", "02/10", "AAAAAAA", "AAAAA"},
        {0, 0, 0, 0, "000/000", "00/00", "222AAAA", "22AAA"},
        {1, 9, 0, 9, "001/009", "00/09", "AAAAAAA", "22AAA"},
        {1000, 1000, 150, 150, "1000/1000", "150/150", "AAAAAAAAA", "AAAAAAA"},
        {-5, 20, -5, 10, "0-5/020", "-5/10", "222AAAA", "22AAA"},
    };
    // The current value is padded to three digits for HP and two for MP, and its cells take colour
    // 2 when value <= max / 10 in whole numbers, as with 12/120 but not 13/120; the slash and the
    // maximum stay 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpText + " " + c.mpText);
        Visit visit;
        hp = static_cast<int16_t>(c.hp);
        hpMax = static_cast<int16_t>(c.hpMax);
        mp = static_cast<int16_t>(c.mp);
        mpMax = static_cast<int16_t>(c.mpMax);
        // HP goes to row 16 from column 62 and MP from column 73; afterwards the cursor is at 17,1
        // with text colour 10.
        ShowVitals(16, 62, 73);
        int hpEnd = 62 + static_cast<int>(c.hpText.size()) - 1;
        int mpEnd = 73 + static_cast<int>(c.mpText.size()) - 1;
        EXPECT_EQ(Cells(16, 62, hpEnd), c.hpText);
        EXPECT_EQ(Cells(16, 73, mpEnd), c.mpText);
        EXPECT_EQ(Foregrounds(16, 62, hpEnd), c.hpColours);
        EXPECT_EQ(Foregrounds(16, 73, mpEnd), c.mpColours);
        EXPECT_EQ(textColour, 10);
        EXPECT_EQ(cursorRow, 17);
        EXPECT_EQ(cursorCol, 1);
        EXPECT_EQ(cursor_row(), 17);
        EXPECT_EQ(cursor_column(), 1);
    }
}
