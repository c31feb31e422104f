// Trades for an item and for gold, and tolls paid and refused.
#include "world/texts_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;
using namespace dravenmoor::texts_test;

namespace {

const std::string NOT_MADE = "The exchange was not made.";
const std::string TOO_POOR = "It sounds tempting, but you don't have enough gold...";

// A place whose read text offers the trade of the two lines given.
void Trade(const TextWorld& world, const std::string& given, const std::string& received) {
    EntryAtPlace(world, "+r", {"A trader waves.", "-g", given, received, "never", "/"});
}

// A place whose talk text asks the toll of the two lines given.
void Toll(const TextWorld& world, const std::string& price, const std::string& destination) {
    EntryAtPlace(world, "+t", {"A gate keeper waits.", "-$", price, destination, "never", "/"});
}

}  // namespace

// The smithy's notice: the lantern (item 20) for item 23.
TEST(OfferTrade, ForAnItem) {
    struct Case {
        const char* name;
        std::string given, received;
        int16_t holdingGiven, holdingReceived;  // before
        std::string keys;
        std::string message;
        int16_t givenAfter, receivedAfter;
    };
    const Case cases[] = {
        {"made", "20", "23", 1, 0, "y", "Traded Item 20 for Item 23.", 0, 1},
        {"declined", "20", "23", 1, 0, "<esc>x<enter>n", NOT_MADE, 1, 0},
        // Nothing tests the holding: the exchange is made in any case.
        {"the given item not held", "20", "23", 0, 0, "y", "Traded Item 20 for Item 23.", 0, 1},
        // Holdings are set, not counted.
        {"a sharpened weapon for one held sharpened", "20", "23", 3, 4, "y", "Traded Item 20 for Item 23.", 0, 1},
        {"item 80 is an item", "20", "80", 1, 0, "y", "Traded Item 20 for Item 80.", 0, 1},
        {"rounded", "19.5", " 22.7", 1, 0, "y", "Traded Item 20 for Item 23.", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        Trade(world, c.given, c.received);
        int16_t received = ScriptNumber(c.received);
        inventory(20) = c.holdingGiven;
        inventory(received) = c.holdingReceived;
        ASSERT_EQ(Text("r", c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(Window(), Shown({c.message}));
        EXPECT_EQ(inventory(20), c.givenAfter);
        EXPECT_EQ(inventory(received), c.receivedAfter);
        EXPECT_EQ(gold, 100);
        EXPECT_EQ(keyPressed, c.keys.substr(c.keys.size() - 1));
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
    // The same item given and received ends held once.
    TextWorld world;
    Trade(world, "20", "20");
    inventory(20) = 5;
    ASSERT_EQ(Text("r", "y"), Outcome::Returned);
    EXPECT_EQ(inventory(20), 1);
}

// Values above 80 are gold, capped at 30000; the message shows the line as
// written.
TEST(OfferTrade, ForGold) {
    struct Case {
        std::string received;
        int16_t goldBefore;
        std::string message;
        int16_t goldAfter;
    };
    const Case cases[] = {
        {"81", 100, "Traded Item 20 for 81 gold.", 181},
        {" 250 ", 100, "Traded Item 20 for  250  gold.", 350},
        {"500", 29800, "Traded Item 20 for 500 gold.", 30000},
        {"32767", 0, "Traded Item 20 for 32767 gold.", 30000},
        {"500", 30000, "Traded Item 20 for 500 gold.", 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        TextWorld world;
        Trade(world, "20", c.received);
        inventory(20) = 1;
        gold = c.goldBefore;
        ASSERT_EQ(Text("r", "y"), Outcome::Returned);
        EXPECT_EQ(Window(), Shown({c.message}));
        EXPECT_EQ(gold, c.goldAfter);
        EXPECT_EQ(inventory(20), 0);
        // No item is received.
        for (int16_t item = 21; item <= 80; ++item) {
            EXPECT_EQ(inventory(item), item == 48 || item == 68 ? 1 : 0) << item;
        }
    }
    // The fisherman at the ferry.
    TextWorld world;
    locationCode = "2-151";
    inventory(20) = 1;
    ASSERT_EQ(Text("r", "y"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), "Traded Item 20 for 250 gold.");
    EXPECT_EQ(gold, 350);
}

// Lines that name nothing to give or to receive offer nothing: no question,
// no key wait, nothing changed.
TEST(OfferTrade, NothingOnOffer) {
    struct Case {
        std::string given, received;
    };
    for (const Case& c : {Case{"0", "23"}, Case{"81", "23"}, Case{"lantern", "23"}, Case{"20", "0"}, Case{"20", "-5"},
                          Case{"20", ""}, Case{"20", "40000"}}) {
        SCOPED_TRACE(c.given + " " + c.received);
        TextWorld world;
        Trade(world, c.given, c.received);
        inventory(20) = 1;
        FillRows();
        ASSERT_EQ(Text("r"), Outcome::Returned);
        EXPECT_EQ(Window(), Shown({"A trader waves."}));
        EXPECT_EQ(inventory(20), 1);
        EXPECT_EQ(inventory(23), 0);
        EXPECT_EQ(gold, 100);
        EXPECT_EQ(keyPressed, "r");
    }
}

// The weapon or armour in use is never given up: the battle would go on
// using it. The player is told so, and nothing is asked.
TEST(OfferTrade, NotTheEquipment) {
    struct Case {
        const char* name;
        std::string given;
        int16_t holding;
        bool refused;
    };
    const Case cases[] = {
        {"the weapon", "48", 3, true},
        {"the armour", "68", 1, true},
        {"a weapon not equipped", "49", 1, false},
        // Equipped but no longer held: nothing would be taken away.
        {"an equipped weapon not held", "48", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        Trade(world, c.given, "23");
        equipped(1) = 48;
        equipped(2) = 68;
        int16_t given = ScriptNumber(c.given);
        inventory(given) = c.holding;
        FillRows();
        ASSERT_EQ(Text("r", "y"), Outcome::Returned);
        EXPECT_EQ(inventory(given), c.refused ? c.holding : 0);
        EXPECT_EQ(inventory(23), c.refused ? 0 : 1);
        EXPECT_EQ(equipped(1), 48);
        EXPECT_EQ(equipped(2), 68);
        EXPECT_EQ(PendingKeys(), c.refused ? 1 : 0);  // the refusal reads no key
        if (c.refused) {
            EXPECT_EQ(Window(), Shown({"A trader waves.", "", "You can't give up the Item " + c.given + " while it's equipped."}));
        }
    }
}

TEST(OfferTrade, OnTheLastRow) {
    TextWorld world;
    EntryAtPlace(world, "+r", {"1", "2", "3", "4", "5", "6", "7", "8", "-g", "20", "23"});
    FillRows(14, 24);
    ASSERT_EQ(Text("r"), Outcome::WaitingForKeys);
    EXPECT_EQ(LineOf(22), "");
    EXPECT_EQ(LineOf(23), "Give up the Item 20?  (Y)es  (N)o");
    EXPECT_EQ(LineOf(24), std::string(79, '#'));
}

// The ferry: 30 gold to the Delidia market, drawn as on arrival.
TEST(PayToll, PaidAndDeclined) {
    struct Case {
        const char* name;
        int16_t goldBefore, turns;
        std::string keys;
        int16_t goldAfter;
        std::string location;
    };
    const Case cases[] = {
        {"paid", 100, 250, "y", 70, "2-095"},
        {"exactly the price", 30, 250, "<esc>x<enter>y", 0, "2-095"},
        // A toll needs no turns.
        {"no turns left", 100, 0, "y", 70, "2-095"},
        {"declined", 100, 250, "n", 100, "2-151"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        locationCode = "2-151";
        gold = c.goldBefore;
        turnsLeft = c.turns;
        encounterLevel(3) = 7;
        ASSERT_EQ(Text("t", c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(gold, c.goldAfter);
        EXPECT_EQ(locationCode, c.location);
        EXPECT_EQ(turnsLeft, c.turns);
        EXPECT_EQ(keyPressed, c.keys.substr(c.keys.size() - 1));
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
        if (c.location == "2-095") {
            EXPECT_EQ(Cells(4, 28, 41), "DELIDIA MARKET");
            EXPECT_EQ(LineOf(14), "The market square of Delidia bustles with traders.");
            EXPECT_EQ(encounterLevel(3), 0);  // rolled afresh: the market has no enemies
            EXPECT_EQ(revivePoint, "1-003");
        } else {
            EXPECT_EQ(Window(), Shown({"You decide against it."}));
            EXPECT_EQ(encounterLevel(3), 7);
        }
    }
}

// Too little gold: the refusal where the question would stand, no key wait,
// and the destination never read.
TEST(PayToll, TooLittleGold) {
    TextWorld world;
    locationCode = "2-151";
    gold = 29;
    FillRows();
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(Window(), Shown({"The ferryman holds out a hand.", "", TOO_POOR}));
    EXPECT_EQ(gold, 29);
    EXPECT_EQ(locationCode, "2-151");
    EXPECT_EQ(keyPressed, "t");
}

TEST(PayToll, PricesAndDestinations) {
    struct Case {
        const char* name;
        std::string price, destination;
        std::string keys;
        std::string window;  // rows 14 to 22 when the place stays
        int16_t goldAfter;
        std::string location;
    };
    const Case cases[] = {
        {"free", "0", "2-095", "y", "", 100, "2-095"},
        {"no number is free", "free", "2-095", "y", "", 100, "2-095"},
        {"the price as written", " 30 gold", "2-095", "y", "", 70, "2-095"},
        {"a sub-place", "10", "2-095-2", "y", "", 90, "2-095-2"},
        {"the same place again", "10", "2-040", "y", "", 90, "2-040"},
        // A negative price offers nothing.
        {"a negative price", "-10", "2-095", "", Shown({"A gate keeper waits."}), 100, "2-040"},
        // A destination that names no place takes no gold and moves nobody.
        {"no place", "10", "nowhere", "y", Shown({"Can't go that way!"}), 100, "2-040"},
        {"a place written with a blank", "10", "2-095 ", "y", Shown({"Can't go that way!"}), 100, "2-040"},
        {"no destination line", "10", "", "y", Shown({"Can't go that way!"}), 100, "2-040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        Toll(world, c.price, c.destination);
        gold = 100;
        FillRows();
        ASSERT_EQ(Text("t", c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(gold, c.goldAfter);
        EXPECT_EQ(locationCode, c.location);
        if (!c.window.empty()) {
            EXPECT_EQ(Window(), c.window);
        }
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
    TextWorld world;
    Toll(world, " 30 gold", "2-095");
    ASSERT_EQ(Text("t"), Outcome::WaitingForKeys);
    EXPECT_EQ(LineOf(16), "Pay the  30 gold gold?  (Y)es  (N)o");
}

TEST(PayToll, OnTheLastRow) {
    for (int16_t goldHeld : {100, 0}) {
        SCOPED_TRACE(goldHeld);
        TextWorld world;
        EntryAtPlace(world, "+t", {"1", "2", "3", "4", "5", "6", "7", "8", "-$", "30", "2-095"});
        gold = goldHeld;
        FillRows(14, 24);
        Text("t");
        EXPECT_EQ(LineOf(22), "");
        EXPECT_EQ(LineOf(23), goldHeld == 100 ? "Pay the 30 gold?  (Y)es  (N)o" : TOO_POOR);
        EXPECT_EQ(LineOf(24), std::string(79, '#'));
    }
}
