// The console's print rules: line fit, wrap, held line break, scrolling,
// cursor and colour checks, clearing and control bytes.
#include <gtest/gtest.h>

#include <functional>

#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

// Each item runs through print_wrap_check before print_text. The cases below depend on that order:
// from column 76 the six characters of "ABCDEF" would need columns 76 to 81, so the whole item
// starts on row 2 and the cursor ends at column 7.
void print(const std::string& item, bool lineBreak = false) {
    print_wrap_check(item);
    print_text(item, lineBreak);
}

// One table row: steps run on a fresh console, then the cursor and the listed rows are compared.
struct PrintCase {
    const char* name;
    std::function<void()> steps;
    // Both are 1-based: after print("ABC") on a new console the cursor stands at row 1, column 4.
    int row, column;                    // console cursor afterwards
    // Rows left out are not checked, and an empty string asserts that the row is blank.
    std::vector<std::pair<int, std::string>> rows;  // rows that must read so (trailing blanks cut)
};

}  // namespace

TEST(PrintRules, Table) {
    // From column 2, 79 characters end exactly at column 2 + 79 - 1 = 80, so they fit without
    // wrapping and the break stays held.
    const std::string full79(79, 'a');
    const std::vector<PrintCase> cases = {
        {"item printed at the cursor", [] { print("ABC"); }, 1, 4, {{1, "ABC"}}},
        {"item that fits exactly to column 80 holds the break",
         [] { set_cursor_position(1, 75); print("ABCDEF"); }, 1, 80, {{1, std::string(74, ' ') + "ABCDEF"}, {2, ""}}},
        {"item that does not fit starts a new row",
         [] { set_cursor_position(1, 76); print("ABCDEF"); }, 2, 7, {{1, ""}, {2, "ABCDEF"}}},
        {"79 characters from column 2 fit exactly",
         [&] { set_cursor_position(3, 2); print(full79); }, 3, 80, {{3, " " + full79}, {4, ""}}},
        {"held break taken by the next item",
         [] { set_cursor_position(1, 80); print("Z"); print("Y"); }, 2, 2, {{1, std::string(79, ' ') + "Z"}, {2, "Y"}}},
        {"held break cancelled by a cursor move",
         [] { set_cursor_position(1, 80); print("Z"); set_cursor_position(5, 5); print("Y"); }, 5, 6,
         {{2, ""}, {5, "    Y"}}},
        {"empty item leaves the break held",
         [] { set_cursor_position(1, 80); print("Z"); print(""); }, 1, 80, {{2, ""}}},
        {"line end right after a held break makes one new row",
         [] { set_cursor_position(1, 80); print("Z", true); print("Y"); }, 2, 2, {{2, "Y"}}},
        {"line end moves to column 1 of the next row",
         [] { print("AB", true); print("C"); }, 2, 2, {{1, "AB"}, {2, "C"}}},
        {"long item wraps after column 80",
         [] { print(std::string(85, 'w')); }, 2, 6, {{1, std::string(80, 'w')}, {2, "wwwww"}}},
        {"line end on row 25 scrolls",
         [] { print("top"); set_cursor_position(25, 1); print("A", true); }, 25, 1, {{1, ""}, {24, "A"}, {25, ""}}},
        {"held break on row 25 scrolls when taken",
         [] { set_cursor_position(25, 80); print("Z"); print("Y"); }, 25, 2,
         {{24, std::string(79, ' ') + "Z"}, {25, "Y"}}},
        {"line feed byte after a held break starts two rows",
         [] { set_cursor_position(1, 80); print("Z"); print("\nY"); }, 3, 2, {{2, ""}, {3, "Y"}}},
        {"tab goes to the next stop of 8",
         [] { print("ab\tc"); }, 1, 10, {{1, "ab      c"}}},
        {"tab near the end of the row blanks to column 80 and holds the break",
         [] { set_cursor_position(1, 75); print("\t"); print("x"); }, 2, 2, {{2, "x"}}},
        {"home byte", [] { set_cursor_position(9, 9); print("\x0b"); }, 1, 1, {}},
        {"clear byte", [] { print("junk"); set_cursor_position(9, 9); print("\x0c"); }, 1, 1, {{1, ""}}},
        {"right at column 80 goes to the next row",
         [] { set_cursor_position(4, 80); print("\x1c"); }, 5, 1, {}},
        {"right at the last cell stays", [] { set_cursor_position(25, 80); print("\x1c"); }, 25, 80, {}},
        {"left at column 1 goes to the end of the row above",
         [] { set_cursor_position(4, 1); print("\x1d"); }, 3, 80, {}},
        {"left at the first cell stays", [] { print("\x1d"); }, 1, 1, {}},
        {"up stops at row 1", [] { set_cursor_position(1, 5); print("\x1e"); }, 1, 5, {}},
        {"down stops at row 25", [] { set_cursor_position(25, 5); print("\x1f"); }, 25, 5, {}},
        {"a cursor-move byte after a held break moves from the next row",
         [] { set_cursor_position(1, 80); print("Z"); print("\x1e"); print("Y"); }, 1, 2,
         {{1, "Y" + std::string(78, ' ') + "Z"}, {2, ""}}},
        {"carriage return and byte 0 are drawn as glyphs", [] { print(std::string("a\rb\0c", 5)); }, 1, 6,
         {{1, std::string("a\rb\0c", 5)}}},
    };
    // A new Headless console for each case keeps the cursor, colours and held break of one case
    // from leaking into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console;
        // Set before the steps, as in the refusal tests below, so a refused call is counted and
        // returns instead of going through the error box.
        set_skip_on_error();
        c.steps();
        EXPECT_EQ(cursor_row(), c.row);
        EXPECT_EQ(cursor_column(), c.column);
        for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row), text) << "row " << row;
    }
}

// Byte 7 sounds one tone and draws nothing: the cursor stands at column 2, right after "a", and
// row 1 reads just "a".
TEST(PrintRules, BellSoundsWithoutMoving) {
    Headless console;
    print("a\x07");
    EXPECT_EQ(ToneCount(), 1);
    EXPECT_EQ(cursor_column(), 2);
    EXPECT_EQ(Row(1), "a");
}

// The refused calls must leave both the cursor and the colours as they were.
TEST(PrintRules, RefusedCursorPositionsAndColoursChangeNothing) {
    Headless console;
    set_skip_on_error();
    // A known position and colour pair is set first, so any change made by a refused call would
    // show below.
    set_cursor_position(3, 4);
    set_colours(14, 1);
    // Each pair lies outside rows 1 to 25 or columns 1 to 80 in at least one coordinate.
    const std::pair<int, int> positions[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
    for (auto [row, column] : positions) {
        uint64_t before = failure_count();
        set_cursor_position(static_cast<int16_t>(row), static_cast<int16_t>(column));
        // Each refusal adds exactly one failure, and the cursor stays at 3,4.
        EXPECT_EQ(failure_count(), before + 1) << row << "," << column;
        EXPECT_EQ(cursor_row(), 3);
        EXPECT_EQ(cursor_column(), 4);
    }
    // Foreground 32 or 40, background 16, and negative values are all refused, while the values
    // tested elsewhere, such as 30 on 12, are taken.
    const std::pair<int, int> colours[] = {{32, 0}, {-1, 0}, {7, 16}, {7, -1}, {40, 0}};
    for (auto [fg, bg] : colours) {
        uint64_t before = failure_count();
        set_colours(static_cast<int16_t>(fg), static_cast<int16_t>(bg));
        EXPECT_EQ(failure_count(), before + 1) << fg << "," << bg;
    }
    // The cell printed at 3,4 still has 14 on 1, which proves that none of the five refused colour
    // calls took effect.
    print("x");
    EXPECT_EQ(ScreenForeground(3, 4), 14);
    EXPECT_EQ(ScreenBackground(3, 4), 1);
}

// A foreground of 30 is stored as given, while a background of 12 is stored modulo 8: 12 mod 8 =
// 4.
TEST(PrintRules, ColoursBlinkAndBackgroundModuloEight) {
    Headless console;
    set_colours(30, 12);
    print("x");
    EXPECT_EQ(ScreenForeground(1, 1), 30);
    EXPECT_EQ(ScreenBackground(1, 1), 4);
}

// Clearing homes the cursor and paints every row in the colours of the last print. Rows 1, 13 and
// 25 are sampled at column 80.
TEST(PrintRules, ClearUsesTheColoursOfTheLastPrint) {
    Headless console;
    set_colours(14, 1);
    print("x");
    set_cursor_position(7, 7);
    clear_screen();
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 1);
    for (int row : {1, 13, 25}) {
        EXPECT_EQ(Row(row), "");
        EXPECT_EQ(ScreenForeground(row, 80), 14);
        EXPECT_EQ(ScreenBackground(row, 80), 1);
    }
}

// A line end on row 25 scrolls up. The new row 25 is blank in background 2. Row 24, which was row
// 25 before the scroll, keeps the background 0 it started with.
TEST(PrintRules, ScrolledInRowIsBlankInTheCurrentColours) {
    Headless console;
    set_colours(7, 2);
    set_cursor_position(25, 1);
    print("", true);
    EXPECT_EQ(ScreenBackground(25, 40), 2);
    EXPECT_EQ(ScreenBackground(24, 40), 0);
}

// Without set_skip_on_error, row 30 brings up the error box. After "y" the call returns with
// ERR_ILLEGAL_FUNCTION_CALL recorded, the text under the box is back, and the cursor is still at
// 10,36, which is column 30 plus the six letters of "middle".
TEST(PrintRules, StartUpRegimeShowsTheBoxAndRestoresTheScreen) {
    Headless console;
    print("under the box");
    set_cursor_position(10, 30);
    print("middle");
    PushKeys("y");
    set_cursor_position(30, 1);
    EXPECT_EQ(last_failure_number(), ERR_ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(Row(10), std::string(29, ' ') + "middle");
    EXPECT_EQ(cursor_row(), 10);
    EXPECT_EQ(cursor_column(), 36);
}

// "n", "N" and Esc end the run as ErrorBoxNo. "y", "Y" and Enter return to the caller.
TEST(PrintRules, NoInTheBoxEndsTheProgram) {
    Headless console;
    for (const char* answer : {"n", "N", "<esc>"}) {
        PushKeys(answer);
        EXPECT_EQ(RunGame([] { set_colours(99, 0); }), Outcome::ErrorBoxNo) << answer;
    }
    for (const char* answer : {"y", "Y", "<enter>"}) {
        // The leading "x" is ignored by the box. PendingKeys of 0 shows that the box read both
        // keys.
        PushKeys(std::string("x") + answer);  // other keys are ignored
        EXPECT_EQ(RunGame([] { set_colours(99, 0); }), Outcome::Returned) << answer;
        EXPECT_EQ(PendingKeys(), 0);
    }
}
