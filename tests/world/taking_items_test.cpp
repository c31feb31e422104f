// Taking items: the get entry in its plain and its key-item form, what counts
// as held in each, and entries that name nothing.
#include "screen/screen_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

const std::string NOTHING = "Nothing to get!";

}  // namespace

// The fixture's start place offers item 12 on row 11; taking it clears the
// offer, and the item is taken once.
TEST(TakingItems, TheItemOnOffer) {
    World world;
    ShowLocation(LOCATION_MODE_ARRIVE);
    ASSERT_EQ(Row(11), "***  You can (G)et the following item here: Item 12  ***");
    EXPECT_EQ(Press("g"), Outcome::Returned);
    EXPECT_EQ(inventory(12), 1);
    EXPECT_EQ(LineOf(14), "Now carrying Item 12.");
    EXPECT_EQ(Foregrounds(14, 1, 1), "A");
    EXPECT_EQ(LineOf(11), "");
    EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    EXPECT_EQ(keyPressed, "g");
    EXPECT_EQ(Press("g"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), NOTHING);
    EXPECT_EQ(inventory(12), 1);
}

// A get entry that is not right after the description is still taken.
TEST(TakingItems, AnEntryFurtherDown) {
    World world;
    inventory(5) = 1;
    locationCode = "1-003-2";
    EXPECT_EQ(Press("g"), Outcome::Returned);
    EXPECT_EQ(inventory(20), 1);
    EXPECT_EQ(LineOf(14), "Now carrying Item 20.");
}

TEST(TakingItems, GetEntries) {
    struct Case {
        const char* name;
        std::vector<std::string> entry;  // after the description; empty for no "+g"
        int16_t key, keyHolding;        // item 5's holding
        int16_t item, holding;          // an item's holding before
        int16_t taken;                  // the item taken, 0 for none
    };
    const std::vector<std::string> split = {"+g", "i05", "20", "00"};
    const Case cases[] = {
        {"plain", {"+g", "12"}, 5, 0, 12, 0, 12},
        {"plain, held", {"+g", "12"}, 5, 0, 12, 1, 0},
        {"plain, held sharpened", {"+g", "12"}, 5, 0, 12, 3, 0},
        // Lines that name no item give nothing, never item 1.
        {"plain 00", {"+g", "00"}, 5, 0, 1, 0, 0},
        {"plain 0", {"+g", "0"}, 5, 0, 1, 0, 0},
        {"plain 81", {"+g", "81"}, 5, 0, 1, 0, 0},
        {"plain empty", {"+g", ""}, 5, 0, 1, 0, 0},
        {"plain letters", {"+g", "rope"}, 5, 0, 1, 0, 0},
        {"plain 80", {"+g", "80"}, 5, 0, 80, 0, 80},
        {"key item held", split, 5, 1, 20, 0, 20},
        {"key item held, item held", split, 5, 1, 20, 1, 0},
        {"key item held, item held sharpened", split, 5, 1, 20, 4, 20},
        {"key item not held", split, 5, 0, 1, 0, 0},
        {"key item held twice counts as not held", split, 5, 2, 1, 0, 0},
        {"others' item", {"+g", "i05", "20", "21"}, 5, 0, 21, 0, 21},
        {"key item out of range counts as held", {"+g", "i00", "20", "21"}, 5, 0, 20, 0, 20},
        {"any line beginning with i", {"+g", "i05 ", "20", "21"}, 5, 1, 20, 0, 20},
        {"holders' line names nothing", {"+g", "i05", "00", "21"}, 5, 1, 1, 0, 0},
        {"others' line past 80", {"+g", "i05", "20", "99"}, 5, 0, 1, 0, 0},
        {"cut short", {"+g", "i05", "20"}, 5, 0, 1, 0, 0},
        {"the tag on the last line", {"+g"}, 5, 0, 1, 0, 0},
        {"a trailing blank", {"+g ", "12"}, 5, 0, 12, 0, 0},
        {"no entry", {}, 5, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<std::string> script = {"0000", "art", "/", "text", "/", "+8", "2-041"};
        script.insert(script.end(), c.entry.begin(), c.entry.end());
        world.script("2-040", script);
        locationCode = "2-040";
        inventory.fill(0);
        inventory(c.key) = c.keyHolding;
        inventory(c.item) = c.holding;
        Indexed<int16_t, 1, 80> before = inventory;
        FillRow(11);
        EXPECT_EQ(Press("g"), Outcome::Returned);
        if (c.taken > 0) {
            before(c.taken) = 1;
            EXPECT_EQ(LineOf(14), "Now carrying " + ItemName(c.taken) + ".");
            EXPECT_EQ(LineOf(11), "");
        } else {
            EXPECT_EQ(LineOf(14), NOTHING);
            EXPECT_EQ(Row(11), std::string(80, '#'));
        }
        for (int16_t item = 1; item <= 80; ++item) EXPECT_EQ(inventory(item), before(item)) << item;
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

TEST(TakingItems, NothingWithoutAScript) {
    World world;
    locationCode = "2-099";
    EXPECT_EQ(Press("g"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), NOTHING);
}
