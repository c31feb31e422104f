// Whole visits through the runner at the fixture world's Delidia market: the
// keeper's gift, and a purchase at the stall kept across two visits.
#include "world/world_visit_support.h"

using namespace dravenmoor::harness;
using namespace dravenmoor::world_visit_test;

namespace {

// A folder for a visit, with an item list whose names say their numbers.
void PrepareMarketVisit(const GameFolder& folder) {
    PrepareVisit(folder);
    std::string items;
    for (int item = 1; item <= 80; ++item) items += "Item " + std::to_string(item) + "\r\n";
    folder.write("item.lst", items);
}

// The quit question answered yes, then the end screen and the rankings.
const std::vector<std::string> QUIT = {"--keys", "qyxx"};

std::vector<std::string> Keys(const std::string& keys) { return {"--keys", keys}; }

}  // namespace

TEST(TextsVisit, TheKeeperGivesTheLanternOnce) {
    GameFolder folder;
    PrepareMarketVisit(folder);
    std::vector<std::string> rows = ScreenLines(RunVisit(folder, NewCharacter("4"), Keys("t")));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[13], "\"Welcome to Delidia, traveller!\" says the fountain keeper.");
    EXPECT_EQ(rows[14], "\"Take this lantern. The roads are dark at night.\"");
    EXPECT_EQ(rows[15], "");
    EXPECT_EQ(rows[16], "Received Item 20!");
    EXPECT_EQ(rows[17], "");
    EXPECT_EQ(rows[25], "=== waiting ===");

    // Quit with the lantern, and log in again: the keeper has nothing more.
    GameFolder again;
    PrepareMarketVisit(again);
    std::vector<std::string> keys = Keys("t");
    keys.insert(keys.end(), QUIT.begin(), QUIT.end());
    rows = ScreenLines(RunVisit(again, NewCharacter("4"), keys));
    EXPECT_EQ(rows.back(), "=== ended ===");
    rows = ScreenLines(RunVisit(again, LOG_IN_AGAIN, Keys("t")));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[16], "But, you already have the Item 20!");
}

// Item 21 costs 40 of the new character's 100 gold, item 22 is beyond it.
// After quitting and logging in again, the stall shows the 60 gold left and
// refuses a second item 21.
TEST(TextsVisit, APurchaseIsKeptAcrossVisits) {
    GameFolder folder;
    PrepareMarketVisit(folder);
    // Read the sign, go in, buy item 21, try item 22, leave, quit.
    std::vector<std::string> keys = Keys("ry1y2q");
    keys.insert(keys.end(), QUIT.begin(), QUIT.end());
    std::vector<std::string> rows = ScreenLines(RunVisit(folder, NewCharacter("4"), keys));
    EXPECT_EQ(rows.back(), "=== ended ===");

    rows = ScreenLines(RunVisit(folder, LOG_IN_AGAIN, Keys("ry")));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[3].substr(3, 7), "Item 21");
    EXPECT_EQ(rows[15].substr(14, 4), "60  ");
    rows = ScreenLines(RunVisit(folder, LOG_IN_AGAIN, Keys("ry1y")));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[18], "\"Aww geez, you already got one of them! I can't sell you another...\"");
    EXPECT_EQ(rows[15].substr(14, 4), "60  ");
}
