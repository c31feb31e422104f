// The shipped art files, drawn through the game's own art display: each must
// stay on the 25 rows without scrolling, leave blank the cells that its
// callers print into, leave alone what it is drawn over, and carry the labels
// that go with those cells. What each file owes its callers is the table in
// art_screens.txt beside this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/harness.h"

#if __has_include("screen/screen.h")
#include "screen/screen.h"
// With the screen header present the art display can be driven; the two screen tests below check
// this flag and skip otherwise, so the file builds either way.
#define ART_DISPLAY_BUILT 1
#else
#define ART_DISPLAY_BUILT 0
#endif

using namespace dravenmoor;
using namespace dravenmoor::harness;
namespace fs = std::filesystem;

namespace {

// One line of art_screens.txt; the art file it belongs to is the map key, not a field. "blank" and
// "kept" cover the rectangle row1,col1 to row2,col2, "label" expects text starting at row1,col1,
// and "cursor" expects the cursor at row1,col1. line keeps the table's line number for the failure
// trace.
struct Rule {
    std::string kind;  // blank, kept, label, cursor
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    std::string text;
    int line = 0;
};

using Rules = std::map<std::string, std::vector<Rule>>;

// The table is found through the source tree, not the working folder. Empty lines and lines
// starting with '#' are skipped. A missing table gives an empty map, so the first test then fails
// for every shipped file.
Rules ReadRules() {
    Rules rules;
    std::ifstream in(std::string(DRAVENMOOR_SOURCE_DIR) + "/tests/art/art_screens.txt");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file;
        Rule rule;
        rule.line = number;
        fields >> file >> rule.kind >> rule.row1 >> rule.col1;
        if (rule.kind == "blank" || rule.kind == "kept") {
            fields >> rule.row2 >> rule.col2;
        } else if (rule.kind == "label") {
            // For a label only the one blank after the column is dropped; the rest of the line,
            // spaces included, is the expected text.
            std::getline(fields, rule.text);
            if (!rule.text.empty() && rule.text[0] == ' ') rule.text.erase(0, 1);
        }
        rules[file].push_back(rule);
    }
    return rules;
}

// Only names ending in ".ANS" exactly (case counts) and longer than that suffix are kept, sorted
// so each run checks and reports the files in the same order.
std::vector<std::string> ShippedArtFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ShippedDataFolder())) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".ANS") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The marker letter of a row: A on row 1, B on row 2, ...
char Marker(int row) { return static_cast<char>('A' + row - 1); }

// Every cell gets its row's marker letter in colours 8 and 1. A cell the art never writes still
// shows its letter, which is what a "kept" rule looks for, and a "blank" rule passes only where
// the art wrote a space itself. The cursor goes home and the colours back to 7 and 0 before the
// art is drawn.
void FillWithMarkers() {
    set_colours(8, 1);
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        set_cursor_position(row, 1);
        print_text(std::string(SCREEN_COLUMNS, Marker(row)));
    }
    set_cursor_position(1, 1);
    set_colours(7, 0);
}

// Each screen byte goes through Cp437ToUtf8, so the cells compare directly with the UTF-8 text of
// a label; the range stops at the last column.
std::string CellsAsUtf8(int row, int from, int count) {
    std::string row80 = ScreenRow(row);
    std::string text;
    for (int col = from; col < from + count && col <= SCREEN_COLUMNS; ++col)
        text += Cp437ToUtf8(static_cast<uint8_t>(row80[col - 1]));
    return text;
}

// Counts characters rather than bytes by skipping UTF-8 continuation bytes (top bits 10), so a
// label of one three-byte box glyph reads exactly one cell.
int Utf8Length(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// The table and the data folder must agree both ways; an empty folder fails at once instead of
// passing with nothing checked.
TEST(ArtFiles, EveryShippedFileHasItsRulesAndEveryRuleItsFile) {
    Rules rules = ReadRules();
    std::vector<std::string> shipped = ShippedArtFiles();
    ASSERT_FALSE(shipped.empty());
    for (const std::string& name : shipped) EXPECT_TRUE(rules.count(name)) << name << " has no line in art_screens.txt";
    for (const auto& [name, list] : rules)
        EXPECT_TRUE(std::find(shipped.begin(), shipped.end(), name) != shipped.end())
            << name << " is named in art_screens.txt but not shipped";
}

// The first line of DRAV-TN.DAT is the count. With count 3, DRAV-T1.ANS to DRAV-T3.ANS must exist
// and DRAV-T4.ANS must not.
TEST(ArtFiles, TheTitleCountNamesEveryTitleScreen) {
    std::ifstream in(ShippedDataFolder() + "/DRAV-TN.DAT");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    int count = static_cast<int>(text_to_number(line));
    ASSERT_GE(count, 1);
    for (int n = 1; n <= count; ++n)
        EXPECT_TRUE(fs::exists(ShippedDataFolder() + "/DRAV-T" + std::to_string(n) + ".ANS")) << n;
    EXPECT_FALSE(fs::exists(ShippedDataFolder() + "/DRAV-T" + std::to_string(count + 1) + ".ANS"))
        << "a title screen beyond the count would never be shown";
}

TEST(ArtFiles, EachFileKeepsToItsPlaceOnTheScreen) {
#if !ART_DISPLAY_BUILT
    GTEST_SKIP() << "the art display (screen/screen.h) is not built yet";
#else
    Rules rules = ReadRules();
    for (const std::string& name : ShippedArtFiles()) {
        SCOPED_TRACE(name);
        // Each file gets its own headless console holding only that file, so its rules are checked
        // against a screen that nothing else has drawn on.
        Headless console;
        console.folder.copyShipped(name);
        FillWithMarkers();
        // The art must draw and return; any other outcome stops this file's checks.
        ASSERT_EQ(RunGame([&] { ShowArt(name); }), Outcome::Returned);
        for (const Rule& rule : rules[name]) {
            SCOPED_TRACE("art_screens.txt line " + std::to_string(rule.line));
            if (rule.kind == "blank" || rule.kind == "kept") {
                // A "blank" cell needs a space on background 0; a "kept" cell needs its row's
                // marker letter, and its colours are not checked.
                for (int row = rule.row1; row <= rule.row2; ++row) {
                    std::string cells = ScreenRow(row);
                    for (int col = rule.col1; col <= rule.col2; ++col) {
                        char glyph = cells[col - 1];
                        if (rule.kind == "blank") {
                            ASSERT_EQ(glyph, ' ') << "row " << row << ", column " << col;
                            ASSERT_EQ(ScreenBackground(row, col), 0) << "row " << row << ", column " << col;
                        } else {
                            ASSERT_EQ(glyph, Marker(row)) << "row " << row << ", column " << col;
                        }
                    }
                }
            } else if (rule.kind == "label") {
                // As many cells are read as the label has characters, not bytes.
                EXPECT_EQ(CellsAsUtf8(rule.row1, rule.col1, Utf8Length(rule.text)), rule.text)
                    << "row " << rule.row1 << ", column " << rule.col1;
            } else if (rule.kind == "cursor") {
                EXPECT_EQ(cursor_row(), rule.row1);
                EXPECT_EQ(cursor_column(), rule.col1);
            } else {
                ADD_FAILURE() << "unknown rule " << rule.kind;
            }
        }
    }
#endif
}

// The gallery's frame stands all round the picture window (rows 2-10,
// columns 18-58): on row 1 and row 11 from column 17 to 59, and in columns
// 17 and 59 between them, every cell a line of the frame. Each picture of
// the gallery is drawn inside it and leaves every cell of it as it was.
TEST(ArtFiles, TheGalleryFramesEveryPictureWhole) {
#if !ART_DISPLAY_BUILT
    GTEST_SKIP() << "the art display (screen/screen.h) is not built yet";
#else
    // The gallery's pictures, keys 1 to E.
    const char* const PICTURES[] = {"SLEEP.ANS",    "FALLING.ANS",  "WATRFALL.ANS", "RAMP.ANS",    "LADDRDWN.ANS",
                                    "LIGHTUP.ANS",  "BRIDTUNN.ANS", "SKYFALL1.ANS", "SKYFALL2.ANS", "DIVEDOWN.ANS",
                                    "MINECAR.ANS",  "PITFALL.ANS",  "GEYSER.ANS",   "NEGLFALL.ANS"};
    // 43 columns on rows 1 and 11 plus columns 17 and 59 on rows 2 to 10 give 104 frame cells.
    std::vector<std::pair<int, int>> frame;
    for (int col = 17; col <= 59; ++col) frame.insert(frame.end(), {{1, col}, {11, col}});
    for (int row = 2; row <= 10; ++row) frame.insert(frame.end(), {{row, 17}, {row, 59}});
    // Each frame cell is taken as its glyph with its foreground and background numbers, so a
    // picture that changes only a colour is caught too.
    auto cells = [&] {
        std::vector<std::string> seen;
        for (const auto& [row, col] : frame)
            seen.push_back(CellsAsUtf8(row, col, 1) + " " + std::to_string(ScreenForeground(row, col)) + "/" +
                           std::to_string(ScreenBackground(row, col)));
        return seen;
    };
    Headless console;
    console.folder.copyShipped("ADM.ANS");
    for (const char* picture : PICTURES) console.folder.copyShipped(picture);
    // The gallery drawn alone is checked for a whole frame and gives the reference every picture
    // is compared with.
    ASSERT_EQ(RunGame([&] { ShowArt("ADM.ANS"); }), Outcome::Returned);
    for (const auto& [row, col] : frame) {
        const auto glyph = static_cast<uint8_t>(ScreenRow(row)[col - 1]);
        // The box-drawing glyphs of code page 437.
        EXPECT_TRUE(glyph >= 0xB3 && glyph <= 0xDA)
            << "row " << row << ", column " << col << " is no line of the frame: " << CellsAsUtf8(row, col, 1);
    }
    const std::vector<std::string> whole = cells();
    for (const char* picture : PICTURES) {
        SCOPED_TRACE(picture);
        // Each picture is drawn right over the gallery in one run, as the gallery shows it.
        ASSERT_EQ(RunGame([&] {
                      ShowArt("ADM.ANS");
                      ShowArt(picture);
                  }),
                  Outcome::Returned);
        const std::vector<std::string> after = cells();
        for (size_t i = 0; i < frame.size(); ++i)
            EXPECT_EQ(after[i], whole[i]) << "row " << frame[i].first << ", column " << frame[i].second;
    }
#endif
}
