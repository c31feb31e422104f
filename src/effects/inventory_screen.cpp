// The inventory and equipment screen: the held items, 20 to a page in two
// columns, with F (an item's name and description), E (equip), U (use and
// close), M (next page) and Q (close). The number typed at a prompt is a
// position in the list on screen, not an item number.
#include <algorithm>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/lists.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

using namespace effects_detail;

constexpr int16_t PAGE_COUNT = 4;
constexpr int16_t PAGE_SLOTS = 20;
constexpr int16_t COLUMN_SLOTS = 10;
constexpr int16_t FIRST_SLOT_ROW = 5;
constexpr int16_t LEFT_NAME_COLUMN = 16;
constexpr int16_t RIGHT_NAME_COLUMN = 48;
constexpr int16_t SLOT_WIDTH = 25;  // blanked from the marker column on
constexpr int16_t BAR_ROW = 15;
constexpr int16_t BAR_COLUMN = 57;
constexpr int16_t BAR_LENGTH = 14;
constexpr int16_t BAR_BYTE = 205;  // the double horizontal line
constexpr int16_t COMMAND_ROW = 18;
constexpr int16_t PROMPT_ROW = 19;
constexpr int16_t ITEM_PROMPT_COLUMN = 22;
constexpr int16_t EQUIP_PROMPT_COLUMN = 14;
constexpr int16_t NAME_COLOUR = 7;
constexpr int16_t MARKER_COLOUR = 12;
constexpr int16_t COMMAND_COLOUR = 15;
constexpr int16_t TITLE_COLOUR = 14;
constexpr int16_t DESCRIPTION_COLOUR = 10;
constexpr int16_t PROMPT_COLOUR = 7;
constexpr int32_t COFFER_GOLD_STEP = 100;

// The screen's working state, built anew each time it opens.
int16_t pageItems[PAGE_COUNT + 1][PAGE_SLOTS + 1];  // item in each slot of each page; 0: empty
int16_t pageItemCount[PAGE_COUNT + 1];              // items on each page, in slots 1 to the count
int16_t pageInUse[PAGE_COUNT + 1];                  // pages 2-4: 1 when the page holds an item
int16_t listPage = 0;                               // the page on screen, 1-4
int16_t listChoice = 0;                             // the position typed at a prompt; 0: cancelled
int16_t infoShown = 0;                              // 1 while an item's information stands on rows 18-19

// The k-th held item, in item-number order, goes on page (k - 1) \ 20 + 1,
// slot (k - 1) mod 20 + 1.
void BuildInventoryPages() {
    std::fill(&pageItems[0][0], &pageItems[0][0] + sizeof pageItems / sizeof pageItems[0][0], int16_t{0});
    std::fill(std::begin(pageItemCount), std::end(pageItemCount), int16_t{0});
    std::fill(std::begin(pageInUse), std::end(pageInUse), int16_t{0});
    int16_t page = 1;
    int16_t slot = 1;
    for (int16_t item = 1; item <= ITEM_COUNT; ++item) {
        if (inventory(item) <= 0) continue;
        ++pageItemCount[page];
        if (slot == 1 && page > 1) pageInUse[page] = 1;
        pageItems[page][slot] = item;
        if (++slot > PAGE_SLOTS) {
            slot = 1;
            ++page;
        }
    }
}

void PrintSinglePageBar() {
    MoveCursor(BAR_ROW, BAR_COLUMN);
    textColour = NAME_COLOUR;
    std::string bar;
    for (int16_t i = 0; i < BAR_LENGTH; ++i) bar += char_string(BAR_BYTE);
    PrintPlain(bar);
}

void BlankInfoRows() {
    MoveCursor(COMMAND_ROW, 1);
    PrintLine(" ");
    MoveCursor(PROMPT_ROW, 1);
    PrintLine(" ");
}

// One column of slots, top to bottom; the worn weapon and armour carry a
// marker just left of their names.
void DrawColumn(int16_t firstSlot, int16_t nameColumn) {
    int16_t markerColumn = static_cast<int16_t>(nameColumn - 1);
    for (int16_t i = 0; i < COLUMN_SLOTS; ++i) {
        int16_t row = static_cast<int16_t>(FIRST_SLOT_ROW + i);
        int16_t item = pageItems[listPage][firstSlot + i];
        MoveCursor(row, markerColumn);
        PrintPlain(std::string(SLOT_WIDTH, ' '));
        if (item == 0) continue;
        MoveCursor(row, nameColumn);
        textColour = NAME_COLOUR;
        PrintPlain(ReadItemName(item));
        if (item == equipped(1) || item == equipped(2)) {
            MoveCursor(row, markerColumn);
            textColour = MARKER_COLOUR;
            PrintPlain("*");
        }
    }
}

int16_t AskListPosition(int16_t column, const std::string& prompt) {
    textColour = PROMPT_COLOUR;
    return AskNumber(PROMPT_ROW, column, prompt, 1, pageItemCount[listPage]);
}

// A sharpened weapon shows its sharpening, the coffer the gold in it.
void ShowItemInfo() {
    int16_t item = pageItems[listPage][listChoice];
    int16_t holding = inventory(item);
    std::string infoTitle = ReadItemName(item);
    if (holding > 1 && item == ITEM_ENCHANTED_COFFER)
        infoTitle += " (currently holding " + NumberText((holding - 1) * COFFER_GOLD_STEP) + " gold)";
    else if (holding > 1)
        infoTitle += " +" + NumberText(holding - 1);
    PrintCentred(COMMAND_ROW, infoTitle, TITLE_COLOUR);
    PrintCentred(PROMPT_ROW, ReadItemDescription(item), DESCRIPTION_COLOUR);
    infoShown = 1;
}

// The use line's consumption is taken before the effect runs, from
// equipment too; a holding never falls below 0, whatever the count. Any
// after-effect is dropped: outside a battle nothing applies it. Using an
// item closes the screen.
void UseItem() {
    int16_t item = pageItems[listPage][listChoice];
    ReadEffect(item, 0, ITEM_EFFECTS);
    inventory(item) = static_cast<int16_t>(std::max<int32_t>(int32_t{inventory(item)} - effectConsumption, 0));
    effectConsumption = 0;
    int16_t code = effectCode;
    if (code < 0) {
        messageText = "Weapons and armor can be equipped from the inventory screen.";
    } else {
        // The effect learns which item carried it (the Debug Kit's menu
        // opens for that item alone).
        itemInUse = item;
        ApplyEffect(code, ArgumentValue(messageText), 0);
        itemInUse = 0;
    }
    effectCode = AFTER_EFFECT_NONE;
    keyPressed = "q";
}

// After a comparison screen the same page is drawn again from its art.
void RedrawAfterEquip() {
    if (redrawInventory != 1) return;
    ShowArt("POP-ITEM.ANS");
    --listPage;
    if (pageInUse[2] == 0) PrintSinglePageBar();
}

bool CommandLoopEnds() {
    return redrawInventory == 1 || keyPressed == "q" || (keyPressed == "m" && pageInUse[2] == 1);
}

// Draws the next page in use (M cycles through them and back to page 1) and
// carries out keys until the page is left.
void DrawInventoryPage() {
    redrawInventory = 0;
    if (++listPage > PAGE_COUNT) listPage = 1;
    if (listPage > 1 && pageInUse[listPage] == 0) listPage = 1;
    DrawColumn(1, LEFT_NAME_COLUMN);
    DrawColumn(COLUMN_SLOTS + 1, RIGHT_NAME_COLUMN);
    std::string commandPrompt = "Please choose one of the above commands (F,E,U,";
    if (pageInUse[2] == 1) commandPrompt += "M,";
    commandPrompt += "Q).";
    infoShown = 0;
    PrintCentred(COMMAND_ROW, commandPrompt, COMMAND_COLOUR);

    do {
        WaitKey();
        // The information goes with the next key, the command line with it.
        if (infoShown == 1) {
            BlankInfoRows();
            infoShown = 0;
        }
        if (keyPressed == "f") {
            listChoice = AskListPosition(ITEM_PROMPT_COLUMN, "Item number");
            if (listChoice > 0) ShowItemInfo();
        } else if (keyPressed == "e") {
            listChoice = AskListPosition(EQUIP_PROMPT_COLUMN, "Item number of weapon/armor");
            if (listChoice > 0) {
                EquipItem(pageItems[listPage][listChoice]);
                RedrawAfterEquip();
            }
        } else if (keyPressed == "u") {
            listChoice = AskListPosition(ITEM_PROMPT_COLUMN, "Item number");
            if (listChoice > 0) UseItem();
        } else if (keyPressed == "q") {
            messageText = "You decide not to use any items right now.";
        }
    } while (!CommandLoopEnds());
}

}  // namespace

void RunInventoryScreen() {
    effectResult = 0;
    ShowArt("POP-ITEM.ANS");
    FillElementNames();
    BuildInventoryPages();
    listPage = 0;
    if (pageInUse[2] == 0) PrintSinglePageBar();
    do {
        DrawInventoryPage();
    } while (keyPressed != "q");
    // The command loop ends on a "q" left here.
    keyPressed = "";
}

}  // namespace dravenmoor
