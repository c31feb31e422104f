// The merchant: "!I" in a talk or read text invites the player into a shop
// of up to four goods, listed after it as item and price lines up to "/".
#include <array>

#include "records/lists.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr size_t STOCK_SLOTS = 4;
constexpr int16_t SHOP_TALK_ROW = 19;
const std::string QUOTE = "\"";

struct Good {
    int16_t item = 0;
    int16_t price = 0;
};

// The goods of one shop; cleared each time a shop opens.
std::array<Good, STOCK_SLOTS> merchantStock;
int16_t stockCount = 0;

// Reads the stock list up to its "/" or the end of the script. Only the
// first four goods are stocked; a good that names no item or has a
// negative price is not for sale.
void ReadStock() {
    merchantStock.fill(Good{});
    stockCount = 0;
    while (!ScriptAtEnd()) {
        const std::string itemLine = ReadScriptLine();
        if (itemLine == LOC_END) break;
        const std::string priceLine = ReadScriptLine();
        Good good{ScriptNumber(itemLine), ScriptNumber(priceLine)};
        bool forSale = IsItemNumber(good.item) && good.price >= 0;
        if (forSale && static_cast<size_t>(stockCount) < STOCK_SLOTS) merchantStock[stockCount++] = good;
        if (priceLine == LOC_END) break;
    }
}

void PrintAt(int16_t row, int16_t column, int16_t colour, const std::string& text) {
    MoveCursor(row, column);
    textColour = colour;
    PrintPlain(text);
}

std::string Plain(int16_t number) { return trim_left(int16_to_text(number)); }

void ShowShop() {
    ShowArt("MERCHANT.ANS");
    for (int16_t n = 1; n <= stockCount; ++n) {
        const Good& good = merchantStock[n - 1];
        PrintAt(static_cast<int16_t>(3 * n + 1), 4, 14, ReadItemName(good.item));
        PrintAt(static_cast<int16_t>(3 * n + 1), 32, 12, "(" + Plain(good.price) + " gold)");
        PrintAt(static_cast<int16_t>(3 * n + 2), 1, 10, ReadItemDescription(good.item));
    }
    PrintAt(16, 15, 2, Plain(gold));
    PrintAt(18, 25, 3, Plain(stockCount));
}

void ShopTalk(const std::string& text) {
    MoveCursor(SHOP_TALK_ROW, 1);
    PrintLine(text);
}

void OfferGood(const Good& good) {
    MoveCursor(SHOP_TALK_ROW, 1);
    if (gold < good.price) {
        PrintLine("|12" + QUOTE + "Hey, you don't have enough money for that! Choose something else." + QUOTE);
        return;
    }
    const std::string name = ReadItemName(good.item);
    PrintLine(QUOTE + "You wanna buy the " + name + " for" + int16_to_text(good.price) + " gold?" + QUOTE +
              "  (Y)es  (N)o");
    WaitForYesOrNo();
    if (keyPressed == "n") {
        ShopTalk(QUOTE + "That's OK, just keep shopping." + QUOTE);
    } else if (inventory(good.item) != 0) {
        ShopTalk("|12" + QUOTE + "Aww geez, you already got one of them! I can't sell you another..." + QUOTE);
    } else {
        inventory(good.item) = 1;
        gold = static_cast<int16_t>(gold - good.price);  // affordable, so 0 or more
        ShopTalk("|15Bought " + name + "!");
        // Four blanks erase the digits of a longer old amount.
        PrintAt(16, 15, 2, Plain(gold) + "    ");
    }
}

// Keys from "1" to the number of goods, compared as text, choose a good;
// "q" (and Escape) leaves.
void RunShop() {
    const std::string highest = Plain(stockCount);
    for (;;) {
        WaitKey();
        if (keyPressed == "q") return;
        if (keyPressed >= "1" && keyPressed <= highest) OfferGood(merchantStock[ScriptNumber(keyPressed) - 1]);
    }
}

// The main screen again, the region name printed anew, then the farewell.
void LeaveShop() {
    CloseLocationScript();
    ShowArt("DRAVALPH.ANS");
    ShowVitals(1, 61, 74);
    shownRegion = 0;
    ShowLocation(LOCATION_MODE_REDRAW);
    ShowMessage("Looks like you're done shopping for the moment.");
}

}  // namespace

void RunMerchant() {
    PrintBelowActionLine("Care to check out the merchandise?  (Y)es  (N)o");
    textRow = TEXT_WINDOW_LAST;
    WaitForYesOrNo();
    if (keyPressed == "n") {
        ShowMessage("You decide not to do any shopping here right now.");
    } else {
        ReadStock();
        ShowShop();
        RunShop();
        LeaveShop();
    }
    // Neither the "n" nor the "q" that closed the shop may reach the command
    // loop, where "q" ends the visit.
    keyPressed = "";
}

}  // namespace dravenmoor
