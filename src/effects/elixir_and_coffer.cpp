// The elixir's full restore and the Enchanted Coffer, a bank the player
// carries. The coffer's gold is its holding: a holding of h means the coffer
// is held with (h - 1) * 100 gold in it, so an empty coffer holds 1 and a
// full one 201. One use is one deposit or one withdrawal, in hundreds.
#include <algorithm>
#include <string>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

constexpr int32_t COFFER_MAX = 20000;
constexpr int32_t GOLD_MAX = 30000;
constexpr int32_t GOLD_STEP = 100;
constexpr int16_t POOREST_DEPOSIT = 100;  // less gold on hand than this deposits nothing

constexpr int16_t STATUS_ROW = 18;
constexpr int16_t MENU_ROW = 19;
constexpr int16_t STATUS_COLOUR = 13;
constexpr int16_t MENU_COLOUR = 5;
constexpr int16_t PROMPT_COLOUR = 7;
constexpr int16_t DEPOSIT_PROMPT_COLUMN = 16;
constexpr int16_t WITHDRAW_PROMPT_COLUMN = 15;
constexpr int16_t AMOUNT_LENGTH = 5;

const std::string NO_DEPOSIT = "No deposit was made.";
const std::string NO_WITHDRAWAL = "No gold was withdrawn.";

// A number in the coffer's lines: no blank before it.
std::string Amount(int32_t value) { return std::to_string(value); }

int32_t RoundedToHundreds(int32_t value) { return value / GOLD_STEP * GOLD_STEP; }

// The gold in the coffer, worked out wide: a holding can stand for more
// than a 16-bit number holds.
int32_t StoredGold() { return (int32_t{inventory(ITEM_ENCHANTED_COFFER)} - 1) * GOLD_STEP; }

void BlankRow(int16_t row) {
    MoveCursor(row, 1);
    PrintLine("");
}

// Waits for one of two keys; every other key is passed over.
void WaitForEither(const char* first, const char* second) {
    do {
        WaitKey();
    } while (keyPressed != first && keyPressed != second);
}

// Row 19 made ready for an amount prompt from the column given: the menu
// line goes, whether a prompt follows or not.
void ClearForPrompt(int16_t column) {
    BlankRow(MENU_ROW);
    textColour = PROMPT_COLOUR;
    MoveCursor(MENU_ROW, column);
}

// The amount prompt at the cursor on row 19 and its five-digit field. The
// typed amount is read wide, held at the limit, and rounded down to
// hundreds.
int32_t AskAmount(const std::string& prompt, int32_t limit) {
    PrintPlain(prompt + " (multiples of 100, max " + Amount(limit) + "): ;");
    EditLine(AMOUNT_LENGTH, CHARSET_DIGITS, EDIT_PLAIN);
    return RoundedToHundreds(std::min(TypedAmount(), limit));
}

// The yes or no of a transaction on row 19.
bool Confirmed(const std::string& verb, int32_t amount) {
    BlankRow(MENU_ROW);
    PrintCentred(MENU_ROW, "OK to " + verb + " " + Amount(amount) + " gold?   (Y)es   (N)o", PROMPT_COLOUR);
    WaitForEither("y", "n");
    return keyPressed == "y";
}

// A deposit of at most the smaller of the purse in hundreds and the room
// left in the coffer; 0 when the coffer is full (or holds more than it
// should).
void Deposit() {
    int32_t onHand = gold;
    if (onHand < POOREST_DEPOSIT) {
        messageText = "You don't have enough money to deposit, you damned pauper!";
        return;
    }
    ClearForPrompt(DEPOSIT_PROMPT_COLUMN);
    int32_t cofferLimit = onHand > COFFER_MAX ? COFFER_MAX : RoundedToHundreds(onHand);
    cofferLimit = std::max<int32_t>(std::min(cofferLimit, COFFER_MAX - StoredGold()), 0);
    int32_t cofferAmount = AskAmount("Deposit amount", cofferLimit);
    if (cofferAmount < 1 || !Confirmed("deposit", cofferAmount)) {
        messageText = NO_DEPOSIT;
        return;
    }
    inventory(ITEM_ENCHANTED_COFFER) = static_cast<int16_t>(inventory(ITEM_ENCHANTED_COFFER) + cofferAmount / GOLD_STEP);
    gold = static_cast<int16_t>(onHand - cofferAmount);
    messageText = "Deposited " + Amount(cofferAmount) + " gold into Enchanted Coffer.";
}

// A withdrawal of at most the stored gold, less what would take the purse
// above 30000, in hundreds. The menu line goes first, also when the purse
// has no room and no prompt follows.
void Withdraw() {
    ClearForPrompt(WITHDRAW_PROMPT_COLUMN);
    int32_t onHand = gold;
    int32_t cofferLimit = StoredGold();
    if (cofferLimit + onHand > GOLD_MAX) cofferLimit = GOLD_MAX - onHand;
    cofferLimit = RoundedToHundreds(cofferLimit);
    if (cofferLimit < 1) {
        messageText = "Your pockets are already overflowing with gold. There's no room for any more!";
        return;
    }
    int32_t cofferAmount = AskAmount("Withdraw amount", cofferLimit);
    if (cofferAmount < 1 || !Confirmed("withdraw", cofferAmount)) {
        messageText = NO_WITHDRAWAL;
        return;
    }
    inventory(ITEM_ENCHANTED_COFFER) = static_cast<int16_t>(inventory(ITEM_ENCHANTED_COFFER) - cofferAmount / GOLD_STEP);
    gold = static_cast<int16_t>(onHand + cofferAmount);
    messageText = "Withdrew " + Amount(cofferAmount) + " gold from Enchanted Coffer. " + Amount(StoredGold()) +
                  " gold remains.";
}

}  // namespace

void RestoreFullyWithMessage(int16_t inBattle) {
    hp = hpMax;
    mp = mpMax;
    messageText = inBattle == 0 ? "All health and magic points have been restored!" : "HP and MP fully recovered!";
}

// Draws only on rows 18 and 19 of the screen under it and leaves them as
// they are. keyPressed is "q" when the coffer was closed with Q, "" after
// every other way.
void RunCofferBank() {
    // Without the coffer in the bag there is nothing to open: a deposit
    // would pay gold into no coffer at all.
    if (inventory(ITEM_ENCHANTED_COFFER) < 1) {
        messageText = "You don't have the Enchanted Coffer.";
        keyPressed = "";
        return;
    }
    BlankRow(STATUS_ROW);
    BlankRow(MENU_ROW);
    PrintCentred(STATUS_ROW,
                 "Gold on hand: " + Amount(gold) + " (30000 max)         Gold in coffer: " + Amount(StoredGold()) +
                     " (20000 max)",
                 STATUS_COLOUR);
    PrintCentred(MENU_ROW, "(D)eposit   (W)ithdraw   (Q)uit", MENU_COLOUR);
    do {
        WaitKey();
    } while (keyPressed != "d" && keyPressed != "w" && keyPressed != "q");

    if (keyPressed == "q") {
        messageText = "You place the Enchanted Coffer back in your bag.";
        return;
    }
    if (keyPressed == "d")
        Deposit();
    else if (inventory(ITEM_ENCHANTED_COFFER) > 1)
        Withdraw();
    else
        messageText = "Enchanted Coffer is currently empty!";
    keyPressed = "";
}

}  // namespace dravenmoor::effects_detail
