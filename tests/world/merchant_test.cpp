// The merchant: the invitation, the shop screen, buying with enough and too
// little gold, leaving the shop, and stock lists as scripts may write them.
#include "world/texts_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;
using namespace dravenmoor::texts_test;

namespace {

const std::string INVITATION = "Care to check out the merchandise?  (Y)es  (N)o";
const std::string NOT_ENOUGH = "\"Hey, you don't have enough money for that! Choose something else.\"";
const std::string ALREADY_HELD = "\"Aww geez, you already got one of them! I can't sell you another...\"";
const std::string FAREWELL = "Looks like you're done shopping for the moment.";

// The market's stall (items 21 for 40 gold and 22 for 150) with the keys
// given: "y" to go in, then those of the shop.
Outcome Shop(const std::string& keys) {
    locationCode = "2-095";
    return Text("r", keys);
}

// Columns from..to of a row, trailing blanks cut.
std::string Field(int row, int from, int to) {
    std::string text = Cells(row, from, to);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

// Declined: other keys, Escape among them, are passed over; nothing of the
// stock is read and keyPressed is empty.
TEST(RunMerchant, TheInvitationDeclined) {
    TextWorld world;
    ASSERT_EQ(Shop("<esc>x<enter>qn"), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 0);
    EXPECT_EQ(Window(), Shown({"You decide not to do any shopping here right now."}));
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(gold, 100);
    EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
}

TEST(RunMerchant, OnTheLastRow) {
    TextWorld world;
    EntryAtPlace(world, "+r", {"1", "2", "3", "4", "5", "6", "7", "8", "!I", "21", "40", "/"});
    FillRows(14, 24);
    ASSERT_EQ(Text("r", ""), Outcome::WaitingForKeys);
    EXPECT_EQ(LineOf(22), "");
    EXPECT_EQ(LineOf(23), INVITATION);
    EXPECT_EQ(LineOf(24), std::string(79, '#'));
}

TEST(RunMerchant, TheShopScreen) {
    TextWorld world;
    gold = 100;
    ASSERT_EQ(Shop("y"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), "SHOP");
    EXPECT_EQ(Field(4, 4, 31), "Item 21");
    EXPECT_EQ(Foregrounds(4, 4, 4), "E");
    EXPECT_EQ(Field(4, 32, 80), "(40 gold)");
    EXPECT_EQ(Foregrounds(4, 32, 32), "C");
    EXPECT_EQ(Row(5), "About item 21");
    EXPECT_EQ(Foregrounds(5, 1, 1), "A");
    EXPECT_EQ(Field(7, 4, 31), "Item 22");
    EXPECT_EQ(Field(7, 32, 80), "(150 gold)");
    EXPECT_EQ(Row(8), "About item 22");
    EXPECT_EQ(Row(10) + Row(11) + Row(13) + Row(14), "");
    EXPECT_EQ(Field(16, 15, 80), "100");
    EXPECT_EQ(Foregrounds(16, 15, 15), "2");
    EXPECT_EQ(Field(18, 25, 80), "2");
    EXPECT_EQ(Foregrounds(18, 25, 25), "3");
}

TEST(RunMerchant, Buying) {
    struct Case {
        const char* name;
        int16_t goldBefore;
        int16_t holding21;  // before
        std::string keys;   // in the shop, before it is left
        std::string row19;
        std::string colour19;
        int16_t goldAfter;
        int16_t holding21After;
        int16_t holding22After;
    };
    const Case cases[] = {
        {"enough gold", 100, 0, "1y", "Bought Item 21!", "F", 60, 1, 0},
        {"exactly the price", 40, 0, "1y", "Bought Item 21!", "F", 0, 1, 0},
        {"too little gold, no question", 100, 0, "2", NOT_ENOUGH, "C", 100, 0, 0},
        {"too little, then enough", 100, 0, "21y", "Bought Item 21!", "F", 60, 1, 0},
        {"said no", 100, 0, "1<esc>xn", "\"That's OK, just keep shopping.\"", "A", 100, 0, 0},
        {"already held, sharpened", 100, 3, "1y", ALREADY_HELD, "C", 100, 3, 0},
        {"bought a moment ago", 100, 0, "1y1y", ALREADY_HELD, "C", 60, 1, 0},
        {"used up before", 100, 0, "1y", "Bought Item 21!", "F", 60, 1, 0},
        // Down is "2"; other keys choose nothing.
        {"keys outside the stock", 200, 0, "3<up><right>0<enter>x<down>y", "Bought Item 22!", "F", 50, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        gold = c.goldBefore;
        inventory(21) = c.holding21;
        ASSERT_EQ(Shop("y" + c.keys), Outcome::WaitingForKeys);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(Row(19), c.row19);
        EXPECT_EQ(Foregrounds(19, 1, 1), c.colour19);
        EXPECT_EQ(gold, c.goldAfter);
        EXPECT_EQ(inventory(21), c.holding21After);
        EXPECT_EQ(inventory(22), c.holding22After);
        // The gold on hand, the digits of a longer amount erased.
        EXPECT_EQ(Field(16, 15, 80), std::to_string(c.goldAfter));
    }
}

TEST(RunMerchant, TheQuestionBeforeBuying) {
    TextWorld world;
    ASSERT_EQ(Shop("y1"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(19), "\"You wanna buy the Item 21 for 40 gold?\"  (Y)es  (N)o");
    EXPECT_EQ(Foregrounds(19, 1, 1), "A");
}

// "q" or Escape leaves: the main screen with the place, the farewell on the
// message line, and neither key left for the command loop.
TEST(RunMerchant, LeavingTheShop) {
    for (const char* key : {"q", "<esc>"}) {
        SCOPED_TRACE(key);
        TextWorld world;
        shownRegion = 2;
        ASSERT_EQ(Shop(std::string("y1y") + key), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(Row(1).substr(0, 11), "MAIN SCREEN");
        EXPECT_EQ(Cells(4, 28, 41), "DELIDIA MARKET");
        EXPECT_EQ(Cells(6, 5, 11), "Delidia");  // the region name printed again
        EXPECT_EQ(Window(), Shown({FAREWELL}));
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(gold, 60);
        EXPECT_EQ(inventory(21), 1);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

TEST(RunMerchant, StockLists) {
    struct Case {
        const char* name;
        std::vector<std::string> stock;  // the lines after "!I"
        std::string count;               // the number of goods shown
        std::vector<std::string> goods;  // name and price of each, as shown
    };
    const Case cases[] = {
        {"no goods", {"/"}, "0", {}},
        {"a price line that ends the list", {"21", "/"}, "1", {"Item 21(0 gold)"}},
        // Only four goods fit the shop.
        {"five goods", {"21", "1", "22", "2", "23", "3", "24", "4", "25", "5", "/"}, "4",
         {"Item 21(1 gold)", "Item 22(2 gold)", "Item 23(3 gold)", "Item 24(4 gold)"}},
        // Goods that name no item or have a negative price are not for sale.
        {"no items, negative prices", {"0", "5", "81", "5", "21", "-5", "22", "7", "/"}, "1", {"Item 22(7 gold)"}},
        {"cut off by the end of the script", {"21", "40", "22"}, "2", {"Item 21(40 gold)", "Item 22(0 gold)"}},
        {"rounded numbers", {"20.6", " 39.5 ", "/"}, "1", {"Item 21(40 gold)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        std::vector<std::string> body = {"Wares.", "!I"};
        body.insert(body.end(), c.stock.begin(), c.stock.end());
        EntryAtPlace(world, "+r", body);
        ASSERT_EQ(Text("r", "y"), Outcome::WaitingForKeys);
        EXPECT_EQ(Field(18, 25, 80), c.count);
        for (size_t n = 1; n <= 4; ++n) {
            int row = 3 * static_cast<int>(n) + 1;
            EXPECT_EQ(Field(row, 4, 31) + Field(row, 32, 80), n <= c.goods.size() ? c.goods[n - 1] : "") << n;
        }
        EXPECT_EQ(Field(16, 1, 14), "");  // no fifth good stands on the gold row
    }
    // With no goods only "q" and Escape do anything.
    TextWorld world;
    EntryAtPlace(world, "+r", {"!I", "/"});
    ASSERT_EQ(Text("r", "y10<enter>q"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), FAREWELL);
}
