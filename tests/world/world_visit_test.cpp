// Whole visits through the runner on the fixture world: a new character's
// first look at its start place, and its first steps.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "world/visit_runner_support.h"

using namespace dravenmoor::harness;
using namespace dravenmoor::world_test;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The pieces of a text that each end with the separator.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size())
        pieces.push_back(text.substr(start, end - start));
    return pieces;
}

// A new password, confirmed; the title menu; Bob, a man, confirmed; the
// hints, no story, Eagle and a key; then the news log is left.
const std::vector<std::string> NEW_CHARACTER = {"--keys", "newpass<enter>y", "--keys", "e",
                                                "--keys", "bob<enter>m1y",   "--keys", "xn1x",
                                                "--keys", "q"};

std::string RunVisit(const GameFolder& folder, const std::vector<std::string>& keys,
                     const std::string& password = "newpass", bool every = false) {
    std::vector<std::string> arguments = {"--date", "12-14-2026", "--time", "36000"};
    if (every) arguments.push_back("--every");
    std::vector<std::string> creation = NEW_CHARACTER;
    creation[1] = password + "<enter>y";
    arguments.insert(arguments.end(), creation.begin(), creation.end());
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    arguments.push_back(folder.path());
    int status = 0;
    std::string out = RunRunner(arguments, status);
    EXPECT_EQ(status, 0);
    return out;
}

using Screen = std::vector<std::string>;

// The screens at the command waits of a run with --every: the waits after
// the last one at the news log, each as its 25 rows, and the screen the run
// stopped on.
std::vector<Screen> CommandScreens(const std::string& output) {
    std::vector<std::string> lines = ScreenLines(output);
    std::vector<Screen> screens;
    for (size_t i = 0; i + 25 < lines.size(); ++i) {
        if (lines[i].starts_with("=== wait ") || lines[i + 25].starts_with("=== waiting ===")) {
            size_t first = lines[i].starts_with("=== wait ") ? i + 1 : i;
            Screen screen(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(first) + 25);
            if (screen[0].starts_with("** ORLAVIAN NEWS LOG"))
                screens.clear();
            else if (first == i + 1)
                screens.push_back(screen);
            if (first == i) screens.push_back(screen);
        }
    }
    return screens;
}

// The square number and the turns a screen shows.
std::string Square(const Screen& screen) { return screen[7].substr(4, 3); }
std::string Turns(const Screen& screen) {
    size_t at = screen[11].find("Turns:");
    if (at == std::string::npos) return "";
    std::string field = screen[11].substr(at + 6, 7);
    size_t first = field.find_first_not_of(' ');
    return first == std::string::npos ? "" : field.substr(first, field.find_last_not_of(' ') - first + 1);
}

// Item names for the offer and the "g" key.
void WriteItemList(const GameFolder& folder) {
    std::string items;
    for (int item = 1; item <= 80; ++item) items += "Item " + std::to_string(item) + "\r\n";
    folder.write("item.lst", items);
}

}  // namespace

TEST(WorldVisit, ANewCharacterSeesItsStartPlace) {
    GameFolder folder;
    PrepareVisit(folder);
    std::string out = RunVisit(folder, {});
    std::vector<std::string> rows = ScreenLines(out);
    ASSERT_EQ(rows.size(), 26u) << out;
    EXPECT_EQ(rows[25], "=== waiting ===");
    EXPECT_TRUE(rows[5].starts_with("    Eagle ")) << rows[5];    // region name, row 6
    EXPECT_TRUE(rows[7].starts_with("    003 ")) << rows[7];      // square, row 8
    EXPECT_TRUE(Contains(rows[11], "Turns:    250")) << rows[11];  // turns, row 12
    EXPECT_TRUE(Contains(rows[4], "       8      ")) << rows[4];   // compass, rows 5, 7 and 9
    EXPECT_TRUE(Contains(rows[6], "4       6")) << rows[6];
    EXPECT_TRUE(Contains(rows[8], "       2      ")) << rows[8];
    EXPECT_TRUE(Contains(rows[2], ".-~~~~~-.")) << rows[2];        // the place's art
    EXPECT_TRUE(Contains(rows[7], "Eagle village green")) << rows[7];
    EXPECT_EQ(rows[13], "The village green of Eagle lies quiet in the morning sun.");
    EXPECT_EQ(rows[14], "An old well stands in the middle of the green.");
    EXPECT_TRUE(rows[10].starts_with("***  You can (G)et the following item here: ")) << rows[10];
    EXPECT_FALSE(Contains(out, "Unhandled"));
}

// East to the road and back: one turn a square; the walk is saved at the quit.
TEST(WorldVisit, ANewCharacterWalksToANeighbourAndBack) {
    GameFolder folder;
    PrepareVisit(folder);
    std::string out = RunVisit(folder, {"--keys", "64qyx"}, "newpass", true);
    EXPECT_TRUE(out.ends_with("=== ended ===\n")) << out;
    std::vector<Screen> screens = CommandScreens(out);
    ASSERT_GE(screens.size(), 3u) << out;
    EXPECT_EQ(Square(screens[0]), "003");
    EXPECT_EQ(Turns(screens[0]), "250");
    EXPECT_EQ(Square(screens[1]), "004");
    EXPECT_EQ(Turns(screens[1]), "249");
    EXPECT_TRUE(Contains(screens[1][3], "EAST ROAD")) << screens[1][3];
    EXPECT_EQ(screens[1][13], "The road runs east out of the village.");
    EXPECT_EQ(Square(screens[2]), "003");
    EXPECT_EQ(Turns(screens[2]), "248");
    EXPECT_EQ(screens[2][13], "The village green of Eagle lies quiet in the morning sun.");
    std::vector<std::string> record = Split(folder.read("USER4"), "\r\n");
    ASSERT_GE(record.size(), 5u);
    EXPECT_EQ(record[0], "Bob");
    EXPECT_EQ(record[1], "1-003");
    EXPECT_EQ(record[4], " 248 ");
}

// Refused exits, a locked gate, the ladder with its art, an item taken once,
// another region, and a rest in a sub-place.
TEST(WorldVisit, ExitsItemsAndRest) {
    GameFolder folder;
    PrepareVisit(folder);
    WriteItemList(folder);
    std::string out = RunVisit(folder, {"--keys", "482-+gg68+s"}, "newpass", true);
    std::vector<Screen> screens = CommandScreens(out);
    ASSERT_EQ(screens.size(), 12u) << out;
    const struct {
        std::string square, turns, row14;
    } expected[] = {
        {"003", "250", "The village green of Eagle lies quiet in the morning sun."},
        {"003", "250", "Can't go that way!"},
        {"003", "250", "The north gate is locked. A key might open it."},
        {"003", "250", "A deep river blocks the way south."},
        {"003", "250", "A damp cellar under the well."},
        {"003", "250", "The village green of Eagle lies quiet in the morning sun."},
        {"003", "250", "Now carrying Item 12."},
        {"003", "250", "Nothing to get!"},
        {"004", "249", "The road runs east out of the village."},
        {"037", "248", "A glade deep in the Shagwood."},
        {"037", "248", "A house high in the branches."},
        {"037", "243", "A glade deep in the Shagwood."},
    };
    for (size_t i = 0; i < screens.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Square(screens[i]), expected[i].square);
        EXPECT_EQ(Turns(screens[i]), expected[i].turns);
        EXPECT_EQ(screens[i][13], expected[i].row14);
    }
    EXPECT_EQ(screens[0][10], "***  You can (G)et the following item here: Item 12  ***");
    // The ladder's art is drawn on the way down and stays below the cellar's.
    EXPECT_TRUE(Contains(screens[4][9], "DOWN THE LADDER")) << screens[4][9];
    EXPECT_TRUE(Contains(screens[4][2], "the dark cellar")) << screens[4][2];
    // Taken once: the offer is gone, also when the place is drawn again.
    EXPECT_EQ(screens[6][10], "");
    EXPECT_TRUE(screens[9][5].starts_with("    Shagwood ")) << screens[9][5];
    EXPECT_EQ(screens[11][0].substr(screens[11][0].find("HP:")), "HP: 020/020  MP: 10/10");
}

// The hard mode's 25 turns: the last one takes the player east, then the
// way back is refused.
TEST(WorldVisit, TheDaysTurnsRunOut) {
    GameFolder folder;
    PrepareVisit(folder);
    std::string walk;
    for (int i = 0; i < 12; ++i) walk += "64";
    std::string out = RunVisit(folder, {"--keys", walk + "-+64"}, "plintok", true);
    std::vector<Screen> screens = CommandScreens(out);
    ASSERT_EQ(screens.size(), 29u) << out;
    EXPECT_EQ(Turns(screens[0]), "25");
    EXPECT_EQ(Turns(screens[24]), "1");
    // With one turn left the ladder's art still shows, and sub-places are free.
    EXPECT_TRUE(Contains(screens[25][9], "DOWN THE LADDER")) << screens[25][9];
    EXPECT_EQ(Turns(screens[26]), "1");
    EXPECT_EQ(Square(screens[27]), "004");
    EXPECT_EQ(Turns(screens[27]), "0");
    EXPECT_EQ(Square(screens[28]), "004");
    EXPECT_EQ(screens[28][13], "You're too tired to continue today. Come back tomorrow!");
}
