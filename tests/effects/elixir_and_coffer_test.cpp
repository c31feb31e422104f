// The elixir's full restore and the Enchanted Coffer: deposits and
// withdrawals with their limits, the coffer's two rows, its messages and
// keys, its use from the inventory, and its gold kept in the user record.
#include "effects/effects_support.h"
#include "records/user_record.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;
using screen_test::Foregrounds;

namespace {

// A text centred as PrintCentred puts it, trailing blanks cut.
std::string Centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

// A row's first 79 columns as a printed line fills them.
std::string Padded(const std::string& text) { return text + std::string(79 - text.size(), ' '); }

// The holding of a coffer with that much gold in it.
int16_t CofferHolding(int gold) { return static_cast<int16_t>(gold / 100 + 1); }

const std::string MENU = "(D)eposit   (W)ithdraw   (Q)uit";
const std::string PAUPER = "You don't have enough money to deposit, you damned pauper!";
const std::string NO_DEPOSIT = "No deposit was made.";
const std::string NO_WITHDRAWAL = "No gold was withdrawn.";
const std::string OVERFLOWING = "Your pockets are already overflowing with gold. There's no room for any more!";

std::string Status(int onHand, int stored) {
    return "Gold on hand: " + std::to_string(onHand) + " (30000 max)         Gold in coffer: " +
           std::to_string(stored) + " (20000 max)";
}

Outcome OpenCoffer(const std::string& keys) {
    PushKeys(keys);
    return Apply(EFFECT_COFFER, 0, 0);
}

}  // namespace

TEST(Elixir, RestoresFullyWithTheMessageOfTheBattleOrNot) {
    struct Case {
        int16_t inBattle, hp, mp;
        std::string message;
    };
    const Case cases[] = {
        {0, 3, 0, "All health and magic points have been restored!"},
        {1, 3, 0, "HP and MP fully recovered!"},
        // Above the maxima they come down to them.
        {0, 500, 70, "All health and magic points have been restored!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inBattle);
        Visit visit;
        hp = c.hp;
        hpMax = 120;
        mp = c.mp;
        mpMax = 30;
        evadePct = 40;
        keyPressed = "u";
        effectResult = 0;
        std::string screen = ScreenText();
        EXPECT_EQ(Apply(EFFECT_FULL_RESTORE, 0, c.inBattle), Outcome::Returned);
        EXPECT_EQ(hp, 120);
        EXPECT_EQ(mp, 30);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(evadePct, 40);
        EXPECT_EQ(keyPressed, "u");
        EXPECT_EQ(effectResult, 0);
        EXPECT_EQ(ScreenText(), screen);
    }
}

TEST(Coffer, DepositsAndWithdrawals) {
    struct Case {
        const char* what;
        int16_t gold, holding;
        std::string keys;
        int16_t goldAfter, holdingAfter;
        std::string message;
    };
    const Case cases[] = {
        {"the purse rounded down", 150, 1, "d150<enter>y", 50, 2, "Deposited 100 gold into Enchanted Coffer."},
        {"the room left in the coffer", 25000, CofferHolding(15000), "d5000<enter>y", 20000, 201,
         "Deposited 5000 gold into Enchanted Coffer."},
        {"more than the room left takes the room", 25000, CofferHolding(15000), "d99999<enter>y", 20000, 201,
         "Deposited 5000 gold into Enchanted Coffer."},
        {"an amount rounded down", 1000, 1, "d250<enter>y", 800, 3, "Deposited 200 gold into Enchanted Coffer."},
        {"99 gold on hand", 99, 1, "d", 99, 1, PAUPER},
        {"no gold on hand", 0, 5, "d", 0, 5, PAUPER},
        {"less than 100 typed", 500, 1, "d99<enter>", 500, 1, NO_DEPOSIT},
        {"an empty field", 500, 1, "d<enter>", 500, 1, NO_DEPOSIT},
        {"no at the confirmation", 500, 1, "d300<enter>n", 500, 1, NO_DEPOSIT},
        {"a full coffer", 5000, 201, "d300<enter>", 5000, 201, NO_DEPOSIT},

        {"part of the stored gold", 100, CofferHolding(1500), "w500<enter>y", 600, CofferHolding(1000),
         "Withdrew 500 gold from Enchanted Coffer. 1000 gold remains."},
        {"all of it", 0, CofferHolding(20000), "w99999<enter>y", 20000, 1,
         "Withdrew 20000 gold from Enchanted Coffer. 0 gold remains."},
        {"the room left in the purse", 29000, CofferHolding(20000), "w5000<enter>y", 30000, CofferHolding(19000),
         "Withdrew 1000 gold from Enchanted Coffer. 19000 gold remains."},
        {"no room in the purse after rounding", 29950, CofferHolding(1000), "w", 29950, CofferHolding(1000),
         OVERFLOWING},
        {"a full purse", 30000, CofferHolding(1000), "w", 30000, CofferHolding(1000), OVERFLOWING},
        {"an empty coffer", 500, 1, "w", 500, 1, "Enchanted Coffer is currently empty!"},
        {"an empty field", 500, CofferHolding(700), "w<enter>", 500, CofferHolding(700), NO_WITHDRAWAL},
        {"no at the confirmation", 500, CofferHolding(700), "w700<enter>n", 500, CofferHolding(700), NO_WITHDRAWAL},
        // Keys that answer nothing are passed over.
        {"other keys first", 500, CofferHolding(700), "x<enter>1w700<enter>a<esc>y", 1200, 1,
         "Withdrew 700 gold from Enchanted Coffer. 0 gold remains."},
        // A holding beyond a full coffer is read wide: its gold is never a
        // wrapped number, no deposit goes into it, and withdrawals still
        // fill the purse only up to 30000.
        {"an overfull coffer", 5000, 1000, "d300<enter>", 5000, 1000, NO_DEPOSIT},
        {"an overfull coffer", 0, 1000, "w99999<enter>y", 30000, 700,
         "Withdrew 30000 gold from Enchanted Coffer. 69900 gold remains."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.keys);
        Visit visit;
        gold = c.gold;
        inventory(ITEM_ENCHANTED_COFFER) = c.holding;
        EXPECT_EQ(OpenCoffer(c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(gold, c.goldAfter);
        EXPECT_EQ(inventory(ITEM_ENCHANTED_COFFER), c.holdingAfter);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(keyPressed, "");
    }
}

TEST(Coffer, QOrEscapeClosesItWithQLeft) {
    for (const std::string& key : {std::string("q"), std::string("Q"), std::string("<esc>")}) {
        SCOPED_TRACE(key);
        Visit visit;
        gold = 700;
        inventory(ITEM_ENCHANTED_COFFER) = 4;
        EXPECT_EQ(OpenCoffer(key), Outcome::Returned);
        EXPECT_EQ(messageText, "You place the Enchanted Coffer back in your bag.");
        EXPECT_EQ(keyPressed, "q");
        EXPECT_EQ(gold, 700);
        EXPECT_EQ(inventory(ITEM_ENCHANTED_COFFER), 4);
    }
}

// Only rows 18 and 19 change: the status and the menu, then the prompt with
// its field, then the confirmation.
TEST(Coffer, DrawsOnRowsEighteenAndNineteen) {
    struct Case {
        int16_t gold, holding;
        std::string keys;
        std::string row19;
        int column;  // where row 19's colour is looked at
        std::string colour;
    };
    const Case cases[] = {
        {150, 1, "", Centred(MENU), 25, "5"},
        {150, 1, "d", std::string(15, ' ') + "Deposit amount (multiples of 100, max 100): ", 16, "7"},
        {25000, CofferHolding(15000), "d", std::string(15, ' ') + "Deposit amount (multiples of 100, max 5000): ", 16,
         "7"},
        {500, 201, "d", std::string(15, ' ') + "Deposit amount (multiples of 100, max 0): ", 16, "7"},
        {29000, CofferHolding(20000), "w", std::string(14, ' ') + "Withdraw amount (multiples of 100, max 1000): ",
         15, "7"},
        {1000, 1, "d250<enter>", Centred("OK to deposit 200 gold?   (Y)es   (N)o"), 21, "7"},
        {100, CofferHolding(1500), "w500<enter>", Centred("OK to withdraw 500 gold?   (Y)es   (N)o"), 21, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Visit visit;
        gold = c.gold;
        inventory(ITEM_ENCHANTED_COFFER) = c.holding;
        for (int row = 1; row <= 25; ++row) screen_test::FillRow(row);
        EXPECT_EQ(OpenCoffer(c.keys), Outcome::WaitingForKeys);
        for (int row = 1; row <= 25; ++row) {
            if (row == 18 || row == 19) continue;
            EXPECT_EQ(ScreenRow(row), std::string(80, '#')) << "row " << row;
        }
        // The printers fill 79 columns; column 80 keeps what it held.
        std::string status = Centred(Status(c.gold, (c.holding - 1) * 100));
        EXPECT_EQ(Cells(18, 1, 79), Padded(status));
        int statusColumn = static_cast<int>(status.find('G')) + 1;
        EXPECT_EQ(Foregrounds(18, statusColumn, statusColumn), "D");
        EXPECT_EQ(Cells(19, 1, 79), Padded(c.row19));
        EXPECT_EQ(Foregrounds(19, c.column, c.column), c.colour);
    }
}

// A withdrawal into a purse with no room takes the menu line away before it
// finds there is no room: no prompt follows, and row 19 is left blank.
TEST(Coffer, NoRoomInThePurseLeavesTheMenuRowBlank) {
    for (int16_t onHand : {29950, 30000}) {
        SCOPED_TRACE(onHand);
        Visit visit;
        gold = onHand;
        inventory(ITEM_ENCHANTED_COFFER) = CofferHolding(1000);
        screen_test::FillRow(19);
        EXPECT_EQ(OpenCoffer("w"), Outcome::Returned);
        EXPECT_EQ(messageText, OVERFLOWING);
        EXPECT_EQ(Cells(18, 1, 79), Padded(Centred(Status(onHand, 1000))));
        EXPECT_EQ(Cells(19, 1, 79), std::string(79, ' '));
        EXPECT_EQ(textColour, 7);
    }
}

// Without the coffer held nothing opens: a deposit would pay gold into no
// coffer at all.
TEST(Coffer, NotHeldOpensNothing) {
    Visit visit;
    gold = 500;
    inventory(ITEM_ENCHANTED_COFFER) = 0;
    keyPressed = "u";
    std::string screen = ScreenText();
    EXPECT_EQ(OpenCoffer("d300<enter>y"), Outcome::Returned);
    EXPECT_EQ(messageText, "You don't have the Enchanted Coffer.");
    EXPECT_EQ(gold, 500);
    EXPECT_EQ(inventory(ITEM_ENCHANTED_COFFER), 0);
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(PendingKeys(), 6);
    EXPECT_EQ(ScreenText(), screen);
}

// Used from the inventory screen, the coffer works on the screen's rows 18
// and 19 and the screen closes after one transaction.
TEST(Coffer, UsedFromTheInventory) {
    Visit visit;
    EmptyInventory();
    inventory(ITEM_STARTER) = 1;
    inventory(ITEM_ENCHANTED_COFFER) = CofferHolding(300);
    gold = 1234;
    PushKeys("u2<enter>d900<enter>y");
    EXPECT_EQ(RunGame(RunInventoryScreen), Outcome::Returned);
    EXPECT_EQ(gold, 334);
    EXPECT_EQ(inventory(ITEM_ENCHANTED_COFFER), CofferHolding(1200));
    EXPECT_EQ(messageText, "Deposited 900 gold into Enchanted Coffer.");
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(effectResult, 0);
}

// Every holding the coffer takes comes back from the record unchanged,
// those whose character would be a line end or the end-of-file mark too.
TEST(Coffer, GoldKeptInTheUserRecord) {
    for (int stored : {0, 800, 1100, 2400, 12300, 20000}) {
        SCOPED_TRACE(stored);
        Visit visit;
        playerName = "Zarina";
        locationCode = revivePoint = "1-003";
        gold = 4321;
        inventory(ITEM_ENCHANTED_COFFER) = CofferHolding(stored);
        WriteUserRecord(5);
        ResetPlayerState();
        inventory(ITEM_ENCHANTED_COFFER) = 0;
        userNumber = 5;
        LoadPlayer();
        EXPECT_EQ(playerName, "Zarina");
        EXPECT_EQ(gold, 4321);
        EXPECT_EQ(inventory(ITEM_ENCHANTED_COFFER), CofferHolding(stored));
    }
}
