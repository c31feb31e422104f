// The weapon sharpener: the question, the offer and the amount, the limits
// of gold, range and holding, faulty prices, and the sharpening kept in the
// saved character.
#include "records/user_record.h"
#include "world/texts_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;
using namespace dravenmoor::texts_test;

namespace {

const int16_t WEAPON = 48;
const std::string QUESTION = "Interested in sharpening your Item 48?  (Y)es  (N)o";

// The sharpener at the given price, weapon 48 held once and equipped with
// the given range, and the gold on hand.
void Smith(const TextWorld& world, const std::string& price, int16_t low, int16_t high, int16_t goldHeld) {
    EntryAtPlace(world, "+t", {"The smith nods.", "!B", price, "never", "/"});
    equipped(1) = WEAPON;
    inventory(WEAPON) = 1;
    attackMin = low;
    attackMax = high;
    gold = goldHeld;
}

// The prompt as it stands on its row, the field's cells after it cut off.
std::string Prompt(int units) {
    return "You can afford up to " + std::to_string(units) + " units. Sharpen by how much?";
}

// The character written as user 4 and read back into a fresh player state.
void SaveAndLoad() {
    WriteUserRecord(4);
    ResetPlayerState();
    userNumber = 4;
    LoadPlayer();
}

}  // namespace

TEST(RunSharpener, Declined) {
    TextWorld world;
    locationCode = "2-150";
    equipped(1) = WEAPON;
    inventory(WEAPON) = 1;
    ASSERT_EQ(Text("t", "<esc>x<enter>n"), Outcome::Returned);
    EXPECT_EQ(Window(), Shown({"You decide not to."}));
    EXPECT_EQ(keyPressed, "n");
    EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
}

// Price 25, damage 10 to 30, 300 gold: 20 units on the offer line, 12 that
// the gold pays for at the prompt.
TEST(RunSharpener, TheOfferAndTheAmount) {
    TextWorld world;
    Smith(world, "25", 10, 30, 300);
    FillRows();
    ASSERT_EQ(Text("t", "y"), Outcome::WaitingForKeys);
    EXPECT_EQ(LineOf(15), "");
    EXPECT_EQ(LineOf(16), "Costs 25 gold per unit. Weapon can be sharpened up to 20 units.");
    EXPECT_EQ(LineOf(17).substr(0, Prompt(12).size()), Prompt(12));
    EXPECT_EQ(Window(18), "|||||");

    // An amount above the offer is asked for again without a word.
    ASSERT_EQ(Text("t", "y13<enter>5<enter>"), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 0);
    EXPECT_EQ(attackMin, 15);
    EXPECT_EQ(attackMax, 30);
    EXPECT_EQ(inventory(WEAPON), 6);
    EXPECT_EQ(gold, 175);
    EXPECT_EQ(Window(), Shown({"Item 48 can now do between 15 and 30 damage. Cost: 125 gold."}));
    EXPECT_EQ(keyPressed, "5");
    EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
}

TEST(RunSharpener, HowManyUnits) {
    struct Case {
        const char* name;
        std::string price;
        int16_t low, high, gold;
        int16_t holding;   // of the weapon before
        std::string shownPrice;
        int offered;       // on the offer line
        int affordable;    // at the prompt
    };
    const Case cases[] = {
        {"gold for one unit", "25", 10, 30, 25, 1, "25", 20, 1},
        {"250 apart", "1", 0, 250, 30000, 1, "1", 200, 200},
        {"3 apart, gold for 10", "5", 7, 10, 50, 1, "5", 3, 3},
        // The price is one number field: it ends at a blank or a comma.
        {"a number field", "4 gold a unit", 0, 100, 40, 1, "4", 100, 10},
        {"a number field with a comma", " 1 2,5", 0, 100, 40, 1, "1", 100, 40},
        {"rounded", "3.5", 0, 100, 40, 1, "4", 100, 10},
        // The weapon's holding value never leaves the 16-bit range.
        {"a holding near the top", "1", 0, 100, 1000, 32760, "1", 100, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        Smith(world, c.price, c.low, c.high, c.gold);
        inventory(WEAPON) = c.holding;
        ASSERT_EQ(Text("t", "y"), Outcome::WaitingForKeys);
        EXPECT_EQ(LineOf(16), "Costs " + c.shownPrice + " gold per unit. Weapon can be sharpened up to " +
                                  std::to_string(c.offered) + " units.");
        EXPECT_EQ(LineOf(17).substr(0, Prompt(c.affordable).size()), Prompt(c.affordable));
    }
}

TEST(RunSharpener, Sales) {
    struct Case {
        const char* name;
        int16_t low, high, gold;
        std::string amount;  // typed at the prompt
        std::string message;
        int16_t lowAfter, holdingAfter, goldAfter;
    };
    const Case cases[] = {
        {"some", 10, 30, 300, "5<enter>", "Item 48 can now do between 15 and 30 damage. Cost: 50 gold.", 15, 6, 250},
        {"to the maximum", 10, 30, 300, "20<enter>", "Item 48 can now do between 30 and 30 damage. Cost: 200 gold.", 30, 21, 100},
        {"nothing typed", 10, 30, 300, "<enter>", "Item 48 can now do between 10 and 30 damage. Cost: 0 gold.", 10, 1, 300},
        {"0", 10, 30, 300, "0<enter>", "Item 48 can now do between 10 and 30 damage. Cost: 0 gold.", 10, 1, 300},
        {"too many, then all", 0, 250, 30000, "201<enter>200<enter>",
         "Item 48 can now do between 200 and 250 damage. Cost: 2000 gold.", 200, 201, 28000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        Smith(world, "10", c.low, c.high, c.gold);
        ASSERT_EQ(Text("t", "y" + c.amount), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(Window(), Shown({c.message}));
        EXPECT_EQ(attackMin, c.lowAfter);
        EXPECT_EQ(inventory(WEAPON), c.holdingAfter);
        EXPECT_EQ(gold, c.goldAfter);
    }
}

TEST(RunSharpener, Refusals) {
    struct Case {
        const char* name;
        int16_t low, high, gold;
        std::string message;
    };
    const Case cases[] = {
        {"as sharp as it gets", 30, 30, 300, "But, your weapon is already as sharp as it can get!"},
        {"sharp before poor", 30, 30, 0, "But, your weapon is already as sharp as it can get!"},
        {"a minimum above the maximum", 31, 30, 300, "But, your weapon is already as sharp as it can get!"},
        {"too little gold", 10, 30, 24, "But, you don't have enough money!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        Smith(world, "25", c.low, c.high, c.gold);
        ASSERT_EQ(Text("t", "y"), Outcome::Returned);
        EXPECT_EQ(Window(), Shown({c.message}));
        EXPECT_EQ(attackMin, c.low);
        EXPECT_EQ(inventory(WEAPON), 1);
        EXPECT_EQ(gold, c.gold);
        EXPECT_EQ(keyPressed, "y");
    }
}

// Nothing to sell: no question, no key wait, nothing changed, the text ends
// with its rows blank.
TEST(RunSharpener, NothingOnOffer) {
    struct Case {
        const char* name;
        std::string price;  // "-" for no price line at all
        int16_t weapon;
        int16_t holding;
    };
    const Case cases[] = {
        {"price 0", "0", WEAPON, 1},
        {"no number", "sharp", WEAPON, 1},
        {"a negative price", "-5", WEAPON, 1},
        {"beyond 16 bits", "40000", WEAPON, 1},
        {"no price line", "-", WEAPON, 1},
        {"no weapon equipped", "5", 0, 1},
        {"the weapon no longer held", "5", WEAPON, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        std::vector<std::string> body = {"The smith nods.", "!B"};
        if (c.price != "-") body.insert(body.end(), {c.price, "never", "/"});
        EntryAtPlace(world, "+t", body);
        equipped(1) = c.weapon;
        inventory(WEAPON) = c.holding;
        attackMin = 0;
        attackMax = 10;
        gold = 100;
        FillRows();
        ASSERT_EQ(Text("t"), Outcome::Returned);
        EXPECT_EQ(Window(), Shown({"The smith nods."}));
        EXPECT_EQ(attackMin, 0);
        EXPECT_EQ(inventory(WEAPON), c.holding);
        EXPECT_EQ(gold, 100);
        EXPECT_EQ(keyPressed, "t");
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

// On row 22 the question and the offer stand on row 23 and the prompt on
// row 24; the printers never leave the own cursor below row 23, so the
// amount field opens on row 23, over the offer's number.
TEST(RunSharpener, OnTheLastRow) {
    TextWorld world;
    EntryAtPlace(world, "+t", {"1", "2", "3", "4", "5", "6", "7", "8", "!B", "10"});
    equipped(1) = WEAPON;
    inventory(WEAPON) = 1;
    attackMin = 0;
    attackMax = 10;
    gold = 100;
    FillRows(14, 25);
    ASSERT_EQ(Text("t"), Outcome::WaitingForKeys);
    EXPECT_EQ(LineOf(22), "");
    EXPECT_EQ(LineOf(23), QUESTION);
    EXPECT_EQ(LineOf(24), std::string(79, '#'));
    ASSERT_EQ(Text("t", "y"), Outcome::WaitingForKeys);
    const std::string offer = "Costs 10 gold per unit. Weapon can be sharpened up to 10 units.";
    EXPECT_EQ(LineOf(23).substr(0, 40), offer.substr(0, 40));
    EXPECT_EQ(LineOf(24).substr(0, Prompt(10).size()), Prompt(10));
    EXPECT_EQ(LineOf(25), std::string(79, '#'));
    ASSERT_EQ(Text("t", "y5<enter>"), Outcome::Returned);
    EXPECT_EQ(attackMin, 5);
}

// Sharpened by 8 units the weapon's holding is 9, a value that the record
// keeps on its extra line: it and the damage come back from the record.
TEST(RunSharpener, KeptInTheSavedCharacter) {
    TextWorld world;
    locationCode = "2-150";
    equipped(1) = WEAPON;
    inventory(WEAPON) = 1;
    attackMin = 0;
    attackMax = 10;
    gold = 100;
    ASSERT_EQ(Text("t", "y8<enter>"), Outcome::Returned);
    ASSERT_EQ(inventory(WEAPON), 9);
    SaveAndLoad();
    EXPECT_EQ(inventory(WEAPON), 9);
    EXPECT_EQ(attackMin, 8);
    EXPECT_EQ(attackMax, 10);
    EXPECT_EQ(gold, 60);
    EXPECT_EQ(equipped(1), WEAPON);

    // Again, to the maximum.
    locationCode = "2-150";
    ASSERT_EQ(Text("t", "y2<enter>"), Outcome::Returned);
    SaveAndLoad();
    EXPECT_EQ(inventory(WEAPON), 11);
    EXPECT_EQ(attackMin, 10);
    EXPECT_EQ(gold, 50);
    ASSERT_EQ(Text("t", "y"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), "But, your weapon is already as sharp as it can get!");
}
