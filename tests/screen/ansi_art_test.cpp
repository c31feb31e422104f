// The ANSI art interpreter and the art display: escape sequences against the
// screen cells and the interpreter's state, the state carried from file to
// file, the hand-over to the own cursor and slow drawing.
#include <functional>

#include "screen/screen_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

namespace {

// ESC followed by "[", so each case reads as the command it sends; a case that needs another byte
// after ESC spells it out.
const std::string ESC = "\x1b[";

// Draws the bytes as the art file T.ANS.
void Draw(const Visit& visit, const std::string& bytes) {
    visit.folder.write("T.ANS", bytes);
    ShowArt("T.ANS");
}

// The cell where the glyph A stands, as "row,column" ("" when there is none).
std::string WhereIsA() {
    // Rows are searched from the top and the first A found wins; find gives a 0-based index, hence
    // column + 1.
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        size_t column = ScreenRow(row).find('A');
        if (column != std::string::npos) return std::to_string(row) + "," + std::to_string(column + 1);
    }
    return "";
}

}  // namespace

TEST(AnsiArt, Sequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a drawn byte takes the ANSI colours", ESC + "1;5;33m" + ESC + "44mA",
         [] {
             // ANSI 3 maps to console 6, and bold adds 8 and blink 16: 6 + 8 + 16 = 30.
             EXPECT_EQ(ScreenForeground(1, 1), 30);
             // ANSI 4 maps to console 1; the colours of the first sequence stay when the second
             // sets only the background.
             EXPECT_EQ(ScreenBackground(1, 1), 1);
         }},
        {"an empty m changes nothing", ESC + "1;31m" + ESC + "mA",
         [] {
             // An empty parameter matches no rule, so the earlier bold red holds: console 4 + 8 =
             // 12.
             EXPECT_EQ(ScreenForeground(1, 1), 12);
             EXPECT_EQ(ansiBold, 8);
         }},
        {"01 is not 1", ESC + "01mA", [] { EXPECT_EQ(ScreenForeground(1, 1), 7); }},
        {"0 resets, then bold red", ESC + "5;44m" + ESC + "0;1;31mA",
         [] {
             // Within one sequence, 0 resets blink and the background, then 1 and 31 give 4 + 8 =
             // 12.
             EXPECT_EQ(ScreenForeground(1, 1), 12);
             EXPECT_EQ(ScreenBackground(1, 1), 0);
         }},
        {"the colour map", ESC + "34;41mA" + ESC + "36;43mB",
         [] {
             // ANSI 4 is console 1 and ANSI 1 is console 4; ANSI 6 is 3 and ANSI 3 is 6.
             EXPECT_EQ(ScreenForeground(1, 1), 1);
             EXPECT_EQ(ScreenBackground(1, 1), 4);
             EXPECT_EQ(ScreenForeground(1, 2), 3);
             EXPECT_EQ(ScreenBackground(1, 2), 6);
         }},
        {"38 and 48 are no colours", ESC + "38;48mA",
         [] {
             // Only a second digit of 0 to 7 names a colour, so 38 and 48 leave the default 7 on
             // 0.
             EXPECT_EQ(ScreenForeground(1, 1), 7);
             EXPECT_EQ(ScreenBackground(1, 1), 0);
         }},
        {"a third ; ends the sequence", ESC + "1;2;3;4mA",
         [] {
             // At most three parameters are read; the third ";" becomes the command, which does
             // nothing, and "4mA" is drawn as text.
             EXPECT_EQ(Row(1), "4mA");
             EXPECT_EQ(ansiBold, 0);
             // The parameters outlive the sequence; only the command is cleared.
             EXPECT_EQ(ansiParam3, "3");
         }},
        {"an unknown command ends the parameters", ESC + "12x3mA", [] { EXPECT_EQ(Row(1), "3mA"); }},
        {"? skips two bytes", ESC + "?7hA" + ESC + "?25lB", [] { EXPECT_EQ(Row(1), "AlB"); }},
        {"the byte after ESC is never looked at", "\x1bX31mA", [] { EXPECT_EQ(ScreenForeground(1, 1), 4); }},
        {"H without parameters does not move", ESC + "3;5H" + ESC + "HA", [] { EXPECT_EQ(WhereIsA(), "3,5"); }},
        {"H with the row alone does not move", ESC + "3;5H" + ESC + "5HA", [] { EXPECT_EQ(WhereIsA(), "3,5"); }},
        {"H goes to row and column", ESC + "10;5HA", [] { EXPECT_EQ(WhereIsA(), "10,5"); }},
        {"f is H", ESC + "10;5fA", [] { EXPECT_EQ(WhereIsA(), "10,5"); }},
        {"H off the screen does not move", ESC + "3;5H" + ESC + "26;1H" + ESC + "99999999999;99999999999HA",
         [] { EXPECT_EQ(WhereIsA(), "3,5"); }},
        {"B stops at row 24", ESC + "23;7H" + ESC + "5BA", [] { EXPECT_EQ(WhereIsA(), "24,7"); }},
        {"B on row 25 goes up to 24", ESC + "25;7H" + ESC + "5BA", [] { EXPECT_EQ(WhereIsA(), "24,7"); }},
        {"B without a count moves one row", ESC + "3;7H" + ESC + "BA", [] { EXPECT_EQ(WhereIsA(), "4,7"); }},
        {"a count of 0 moves nothing", ESC + "25;7H" + ESC + "0BA", [] { EXPECT_EQ(WhereIsA(), "25,7"); }},
        {"A stops at row 1", ESC + "5;10H" + ESC + "2A" + ESC + "9AA", [] { EXPECT_EQ(WhereIsA(), "1,10"); }},
        {"A moves up", ESC + "5;10H" + ESC + "2AA", [] { EXPECT_EQ(WhereIsA(), "3,10"); }},
        {"C stops at column 80", ESC + "5;70H" + ESC + "3C" + ESC + "9CA", [] { EXPECT_EQ(WhereIsA(), "5,80"); }},
        {"D stops at column 1", ESC + "5;10H" + ESC + "D" + ESC + "20DA", [] { EXPECT_EQ(WhereIsA(), "5,1"); }},
        {"a huge count is a move to the edge",
         ESC + "5;10H" + ESC + std::string(5000, '9') + "BA",
         [] {
             // The count is capped at 100 and B stops at row 24; once 16 digits are held, further
             // nines are dropped, not appended.
             EXPECT_EQ(WhereIsA(), "24,10");
             EXPECT_EQ(ansiParam1, std::string(16, '9'));
         }},
        {"leading zeros past the digit bound keep the count",
         ESC + "5;10H" + ESC + std::string(20, '0') + "3C" + ESC + std::string(20, '0') + "31mA",
         [] {
             // After 16 zeros each new digit pushes out a leading zero, so the text ends "...03"
             // and counts 3: column 10 + 3 = 13.
             EXPECT_EQ(WhereIsA(), "5,13");
             EXPECT_EQ(ScreenForeground(5, 13), 7) << "a long parameter names no colour";
         }},
        {"s and u", ESC + "7;9H" + ESC + "s" + ESC + "1;1H" + ESC + "uA",
         [] {
             // s saves 7,9 in the interpreter's fields, 1;1H moves away and u goes back there.
             EXPECT_EQ(WhereIsA(), "7,9");
             EXPECT_EQ(ansiSavedRow, 7);
             EXPECT_EQ(ansiSavedCol, 9);
         }},
        {"J and 0J do nothing", "XY" + ESC + "J" + ESC + "0J", [] { EXPECT_EQ(Row(1), "XY"); }},
        {"2J clears in the colours of the previous step", ESC + "44mXY" + ESC + "3;3H" + ESC + "31m" + ESC + "2J",
         [] {
             // Each step sets the console colours at its end, so ClearScreen uses those left by
             // the 31m step, 4 on 1, and puts the cursor home.
             EXPECT_EQ(Row(1), "");
             EXPECT_EQ(ScreenBackground(12, 40), 1);
             EXPECT_EQ(ScreenForeground(12, 40), 4);
             EXPECT_EQ(cursor_row(), 1);
             EXPECT_EQ(cursor_column(), 1);
         }},
        {"K blanks to the end of the row in grey on black and holds the break",
         ESC + "44m" + std::string(80, 'Z') + ESC + "1;70H" + ESC + "KA",
         [] {
             // K from column 70 blanks the 11 cells 70 to 80 in 7 on 0; column 69 keeps its Z and
             // background 1.
             EXPECT_EQ(Row(1), std::string(69, 'Z'));
             EXPECT_EQ(Backgrounds(1, 69, 80), "100000000000");
             EXPECT_EQ(ScreenForeground(1, 80), 7);
             // The blanks end in column 80, so the next A starts row 2, drawn again in the ANSI
             // colours.
             EXPECT_EQ(WhereIsA(), "2,1");
             EXPECT_EQ(ScreenBackground(2, 1), 1);
         }},
        {"CR LF after K leaves an empty row", ESC + "1;70H" + ESC + "K\r\nA", [] { EXPECT_EQ(WhereIsA(), "3,1"); }},
        {"CR LF after 80 bytes moves two rows", std::string(80, 'x') + "\r\nA", [] { EXPECT_EQ(WhereIsA(), "3,1"); }},
        {"CR LF after 79 bytes moves one row", std::string(79, 'x') + "\r\nA", [] { EXPECT_EQ(WhereIsA(), "2,1"); }},
        {"CR is dropped", "x\rA", [] { EXPECT_EQ(Row(1), "xA"); }},
        {"a line feed on row 25 scrolls", "TOP" + ESC + "2;1HSECOND" + ESC + "25;1HB\nA",
         [] {
             // The line feed on row 25 scrolls up one row: TOP leaves, SECOND reaches row 1, B row
             // 24, and A lands on row 25.
             EXPECT_EQ(Row(1), "SECOND");
             EXPECT_EQ(Row(24), "B");
             EXPECT_EQ(WhereIsA(), "25,1");
         }},
        {"byte 26 ends the file", "AB\x1a" + ESC + "2JCD",
         [] {
             // Byte 26 ends the drawing, so the 2J after it never runs and the cursor stays after
             // AB.
             EXPECT_EQ(Row(1), "AB");
             EXPECT_EQ(cursor_column(), 3);
         }},
        {"an escape cut by the end of the file has no effect", "A" + ESC + "1;3",
         [] {
             // The cut "1;3" is dropped whole: no bold, and the parameters and command are
             // cleared.
             EXPECT_EQ(Row(1), "A");
             EXPECT_EQ(ansiFg, 7);
             EXPECT_EQ(ansiBold, 0);
             EXPECT_EQ(ansiParam1, "");
             EXPECT_EQ(ansiCommand, "");
         }},
        {"an ESC as the last byte has no effect", "A\x1b", [] { EXPECT_EQ(Row(1), "A"); }},
        {"the command is empty between sequences", ESC + "31mA",
         [] {
             EXPECT_EQ(ansiCommand, "");
             EXPECT_EQ(ansiParam1, "31");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Visit per case, so the screen and the interpreter's state start over.
        Visit visit;
        Draw(visit, c.bytes);
        c.check();
    }
}

TEST(AnsiArt, FirstClearUsesTheColoursOfTheLastPrint) {
    Visit visit;
    SetPrintColours(5, 2);
    PrintLine("|05x");
    // 2J comes before any step has set the ANSI colours, so the clear uses the console colours of
    // the last print, 5 on 2.
    Draw(visit, ESC + "2J");
    EXPECT_EQ(ScreenForeground(20, 20), 5);
    EXPECT_EQ(ScreenBackground(20, 20), 2);
    EXPECT_EQ(cursorRow, 1);
    EXPECT_EQ(cursorCol, 1);
}

TEST(AnsiArt, OwnCursorAndColoursTakeOverAfterTheFile) {
    Visit visit;
    Draw(visit, ESC + "1;5;33m" + ESC + "44m" + ESC + "5;10HAB");
    // After AB the cursor is at 5,12, and the art's 30 on 1 becomes the own text colour, so later
    // text goes on in place.
    EXPECT_EQ(cursorRow, 5);
    EXPECT_EQ(cursorCol, 12);
    EXPECT_EQ(textColour, 30);
    EXPECT_EQ(textBackground, 1);
    PrintPlain("then");
    EXPECT_EQ(Cells(5, 10, 15), "ABthen");
    EXPECT_EQ(ScreenForeground(5, 12), 30);
    EXPECT_EQ(ScreenBackground(5, 12), 1);
}

TEST(AnsiArt, StateCarriesFromOneFileToTheNext) {
    Visit visit;
    // ONE.ANS saves 7,9 and sets bold ANSI 2, console 2 + 8 = 10; nothing resets these before
    // TWO.ANS restores them.
    visit.folder.write("ONE.ANS", ESC + "1;32m" + ESC + "7;9H" + ESC + "s" + ESC + "1;1H");
    visit.folder.write("TWO.ANS", ESC + "uA");
    ShowArt("ONE.ANS");
    ShowArt("TWO.ANS");
    EXPECT_EQ(WhereIsA(), "7,9");
    EXPECT_EQ(ScreenForeground(7, 9), 10);
}

TEST(AnsiArt, MissingFileDrawsNothingButHandsOver) {
    Visit visit;
    PrintLine("keep");
    ansiFg = 3;
    set_cursor_position(9, 9);
    slowDrawCount = 2;
    // The missing file draws nothing, yet the hand-over still runs: the cursor at 9,9 and ansiFg 3
    // become the own cursor and text colour, and the slow count drops by one.
    ShowArt("NONE.ANS");
    EXPECT_EQ(Row(1), "keep");
    EXPECT_EQ(cursorRow, 9);
    EXPECT_EQ(cursorCol, 9);
    EXPECT_EQ(textColour, 3);
    EXPECT_EQ(slowDrawCount, 1);
}

TEST(AnsiArt, SlowDrawingPausesEveryStep) {
    Visit visit;
    // 400 steps: 300 bytes, 50 dropped CRs and 50 sequences of three bytes.
    std::string art;
    for (int i = 0; i < 50; ++i) art += "abcdef\r" + ESC + "m";
    visit.folder.write("SLOW.ANS", art);
    // Each step pauses 0.002 s, so 400 steps take 0.8 s.
    auto drawTime = [] {
        float before = seconds_since_midnight();
        ShowArt("SLOW.ANS");
        return seconds_since_midnight() - before;
    };
    // A count of 2 makes the next two files slow, each lowering it by one; at 0 the third draws at
    // full speed.
    slowDrawCount = 2;
    EXPECT_NEAR(drawTime(), 0.8f, 0.07f);
    EXPECT_EQ(slowDrawCount, 1);
    EXPECT_NEAR(drawTime(), 0.8f, 0.07f);
    EXPECT_EQ(slowDrawCount, 0);
    EXPECT_LT(drawTime(), 0.07f);
    EXPECT_EQ(slowDrawCount, 0);

    // slowDraw alone makes every file slow and leaves a count of 0 as it is.
    slowDraw = 1;
    EXPECT_NEAR(drawTime(), 0.8f, 0.07f);
    EXPECT_EQ(slowDrawCount, 0);
    // With both set a step still pauses once, not twice.
    slowDrawCount = 1;
    EXPECT_NEAR(drawTime(), 0.8f, 0.07f);
    EXPECT_EQ(slowDrawCount, 0) << "a slow file lowers the count also while slowDraw is on";
}
