// The inventory screen: its pages and markers, the information of F, the
// comparison screens of E and equipping, the uses of U, and its closing.
#include "effects/effects_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;
using screen_test::Foregrounds;

namespace {

// Item numbers placed in the inventory by the tests below; with a new character's items 1, 48 and
// 68, item 50 lands third on the list and items 69 and 70 land fourth.
constexpr int16_t STORM_PIKE = 50;
constexpr int16_t MAIL_SHIRT = 69;
constexpr int16_t ODD_CUIRASS = 70;
// Command line when every held item fits on one page; the M key is offered only when more than
// twenty items are held.
const std::string COMMANDS_ONE_PAGE = "Please choose one of the above commands (F,E,U,Q).";
const std::string COMMANDS_PAGES = "Please choose one of the above commands (F,E,U,M,Q).";
// Message left in messageText whenever the screen closes without an item being used.
const std::string FAREWELL = "You decide not to use any items right now.";

// Queues the keys and runs the screen until it either closes (Returned) or runs out of keys and
// waits for more (WaitingForKeys), so a test can stop at any point of a dialogue.
Outcome OpenInventory(const std::string& keys) {
    PushKeys(keys);
    return RunGame(RunInventoryScreen);
}

// Items 1 to count held, nothing else.
void HoldFirst(int16_t count) {
    // Clears every holding first, so that items 1 to count, each held once, are the whole list.
    EmptyInventory();
    for (int16_t item = 1; item <= count; ++item) inventory(item) = 1;
}

// Slots 1 to 10 fill rows 5 to 14 in the left column and slots 11 to 20 fill the same rows on the
// right: slot 10 is on row 14 and slot 11 is back on row 5.
int SlotRow(int slot) { return slot <= 10 ? slot + 4 : slot - 6; }
int MarkerColumn(int slot) { return slot <= 10 ? 15 : 47; }

// The name in a list slot, trailing blanks cut.
std::string SlotName(int slot) {
    // The name takes the 24 cells after the marker, for example columns 16 to 39 for slot 1.
    std::string cells = Cells(SlotRow(slot), MarkerColumn(slot) + 1, MarkerColumn(slot) + 24);
    // For an empty slot find_last_not_of gives npos, and npos + 1 wraps to 0, so the name read is
    // "".
    return cells.substr(0, cells.find_last_not_of(' ') + 1);
}
std::string SlotMarker(int slot) { return Cells(SlotRow(slot), MarkerColumn(slot), MarkerColumn(slot)); }

// A text centred as PrintCentred puts it, trailing blanks cut.
std::string Centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

// Fourteen copies of one byte, expected on row 15 at columns 57 to 70 only while the list fits on
// one page; with more items those cells are blank.
const std::string SINGLE_PAGE_BAR(14, '\xCD');

}  // namespace

// A new character holds items 1, 48 and 68; the second and third are worn, so their slots carry
// the "*" marker.
TEST(InventoryScreen, NewCharacterOnOnePage) {
    Visit visit;
    EXPECT_EQ(OpenInventory(""), Outcome::WaitingForKeys);
    EXPECT_EQ(SlotName(1), "News Log");
    EXPECT_EQ(SlotName(2), "Rusty Dagger");
    EXPECT_EQ(SlotName(3), "Padded Vest");
    EXPECT_EQ(SlotName(4), "");
    EXPECT_EQ(SlotMarker(1), " ");
    EXPECT_EQ(SlotMarker(2), "*");
    EXPECT_EQ(SlotMarker(3), "*");
    // The marker of slot 2, on row 6 at column 15, has foreground C, while the names of slots 1
    // and 2 have 7.
    EXPECT_EQ(Foregrounds(6, 15, 17), "C77");
    EXPECT_EQ(Foregrounds(5, 16, 17), "77");
    // The command line is 50 characters long, so Centred puts 15 blanks before it and its first
    // letter lands at column 16, the cell whose colour the next check reads.
    EXPECT_EQ(Row(18), Centred(COMMANDS_ONE_PAGE));
    EXPECT_EQ(Foregrounds(18, 16, 16), "F");
    EXPECT_EQ(Cells(15, 57, 70), SINGLE_PAGE_BAR);
    EXPECT_EQ(Foregrounds(15, 57, 57), "7");
}

// Each step opens a fresh visit with its keys; "m" moves one page on and wraps from the last page
// back to the first, while with exactly twenty held it changes nothing.
TEST(InventoryScreen, PagesOfTwentyAndTheMoreKey) {
    struct Step {
        std::string keys;
        std::string first, second, last;  // slots 1, 2 and 20
    };
    struct Case {
        int16_t held;
        std::string commands;
        bool bar;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {20, COMMANDS_ONE_PAGE, true,
         {{"", "News Log", "Healing Herb", "Magnetic Cane"}, {"m", "News Log", "Healing Herb", "Magnetic Cane"}}},
        {21, COMMANDS_PAGES, false,
         {{"", "News Log", "Healing Herb", "Magnetic Cane"},
          {"m", "Berserker Brew", "", ""},
          {"mm", "News Log", "Healing Herb", "Magnetic Cane"}}},
        {41, COMMANDS_PAGES, false,
         {{"m", "Berserker Brew", "Turtle Tonic", "Restoration Flask"},
          {"mm", "Rope", "", ""},
          {"mmm", "News Log", "Healing Herb", "Magnetic Cane"}}},
    };
    for (const Case& c : cases) {
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::to_string(c.held) + " held, keys \"" + step.keys + "\"");
            Visit visit;
            HoldFirst(c.held);
            EXPECT_EQ(OpenInventory(step.keys), Outcome::WaitingForKeys);
            // Every key, including "m" on a single page, must have been read, so none is left
            // queued.
            EXPECT_EQ(PendingKeys(), 0);
            EXPECT_EQ(SlotName(1), step.first);
            EXPECT_EQ(SlotName(2), step.second);
            // Slot 20 is the last of a page: item 20 on page one, and empty on a later page with
            // fewer items.
            EXPECT_EQ(SlotName(20), step.last);
            EXPECT_EQ(Row(18), Centred(c.commands));
            EXPECT_EQ(Cells(15, 57, 70), c.bar ? SINGLE_PAGE_BAR : std::string(14, ' '));
        }
    }
}

// With a holding h above 1 the title gains "+(h-1)", so 4 shows "+3"; the coffer's title instead
// gives (h-1) times 100 gold, so 9 gives 800 and 201 gives 20000.
TEST(InventoryScreen, InformationOfAnItem) {
    struct Case {
        int16_t item, holding;
        std::string title, description;
    };
    const Case cases[] = {
        {STORM_PIKE, 4, "Storm Pike +3", "A pike that crackles in the rain."},
        {STORM_PIKE, 1, "Storm Pike", "A pike that crackles in the rain."},
        {ITEM_ENCHANTED_COFFER, 9, "Enchanted Coffer (currently holding 800 gold)",
         "A small chest that keeps gold safe."},
        {ITEM_ENCHANTED_COFFER, 1, "Enchanted Coffer", "A small chest that keeps gold safe."},
        {ITEM_ENCHANTED_COFFER, 201, "Enchanted Coffer (currently holding 20000 gold)",
         "A small chest that keeps gold safe."},
        {2, 3, "Healing Herb +2", "A bitter leaf that closes small wounds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Visit visit;
        EmptyInventory();
        // With the inventory emptied this item is the only one held, so "f1<enter>" picks it.
        inventory(c.item) = c.holding;
        EXPECT_EQ(OpenInventory("f1<enter>"), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(18), Centred(c.title));
        EXPECT_EQ(Row(19), Centred(c.description));
        EXPECT_EQ(Foregrounds(18, 40, 40), "E");
        EXPECT_EQ(Foregrounds(19, 40, 40), "A");
    }
}

// The next key, whatever it is, blanks the information and the command line
// with it; a cancelled prompt leaves its row blank.
TEST(InventoryScreen, InformationGoesWithTheNextKey) {
    Visit visit;
    // The prompt's upper bound is the number of items held, three for a new character.
    EXPECT_EQ(OpenInventory("f"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(19), "                     Item number (1 to 3, or 0 to cancel):");
    EXPECT_EQ(Foregrounds(19, 22, 22), "7");
    // "f2<enter>" shows item 2's information, and "x", which is no command, only clears it.
    EXPECT_EQ(OpenInventory("f2<enter>x"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(18), "");
    EXPECT_EQ(Row(19), "");
    // Cancelling with 0 restores the command line and leaves the prompt row empty.
    EXPECT_EQ(OpenInventory("f0<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(18), Centred(COMMANDS_ONE_PAGE));
    EXPECT_EQ(Row(19), "");
}

// A weapon held with value 4 whose battle line reads 010, 025 and 3.
TEST(InventoryScreen, WeaponComparisonAndEquipping) {
    // The shown minimum is the battle line's 10 plus the holding minus 1, so a holding of 4 gives
    // 13; the maximum of 25 is not raised, and element 3 shows as "lightning".
    Visit visit;
    inventory(STORM_PIKE) = 4;  // the list: 1, 48, 50, 68
    EXPECT_EQ(OpenInventory("e"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(19), "             Item number of weapon/armor (1 to 4, or 0 to cancel):");

    // The candidate takes the upper rows and the worn Rusty Dagger rows 8 to 11, with minimum 0,
    // maximum 10 and no element.
    EXPECT_EQ(OpenInventory("e3<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Cells(1, 5, 15), "Storm Pike ");
    EXPECT_EQ(Foregrounds(1, 5, 5), "C");
    EXPECT_EQ(Cells(2, 50, 52), " 13");
    EXPECT_EQ(Cells(3, 50, 52), " 25");
    EXPECT_EQ(Cells(4, 51, 59), "lightning");
    EXPECT_EQ(Foregrounds(2, 51, 51) + Foregrounds(4, 51, 51), "44");
    EXPECT_EQ(Cells(8, 51, 62), "Rusty Dagger");
    EXPECT_EQ(Cells(9, 50, 51), " 0");
    EXPECT_EQ(Cells(10, 50, 52), " 10");
    EXPECT_EQ(Cells(11, 51, 59), "<nothing>");
    EXPECT_EQ(Foregrounds(8, 51, 51) + Foregrounds(11, 51, 51), "55");

    // Escape, Enter and other keys do not answer; "y" equips and the same
    // page comes back with the marker on the new weapon.
    EXPECT_EQ(OpenInventory("e3<enter><esc><enter>xy"), Outcome::WaitingForKeys);
    // Equipping stores the item number and copies the shown minimum, maximum and element into the
    // battle values; no holding changes, so the dagger stays on the list.
    EXPECT_EQ(equipped(1), STORM_PIKE);
    EXPECT_EQ(attackMin, 13);
    EXPECT_EQ(attackMax, 25);
    EXPECT_EQ(weaponElement, 3);
    EXPECT_EQ(inventory(STORM_PIKE), 4);
    EXPECT_EQ(inventory(ITEM_START_WEAPON), 1);
    // The "*" moves from the dagger's slot to the pike's slot.
    EXPECT_EQ(SlotMarker(2), " ");
    EXPECT_EQ(SlotMarker(3), "*");
    EXPECT_EQ(Row(18), Centred(COMMANDS_ONE_PAGE));
}

// A holding of 1 adds nothing to the minimum: 10 + 1 - 1 = 10.
TEST(InventoryScreen, WeaponHeldUnsharpenedGivesItsPlainMinimum) {
    Visit visit;
    inventory(STORM_PIKE) = 1;
    EXPECT_EQ(OpenInventory("e3<enter>y"), Outcome::WaitingForKeys);
    EXPECT_EQ(attackMin, 10);
    EXPECT_EQ(attackMax, 25);
}

// Both armours show defense 25 and resistance 3 ("lightning"); they differ only in their weakness,
// 1 for fire and 3 for lightning.
TEST(InventoryScreen, ArmourComparisonAndEquipping) {
    struct Case {
        int16_t item;
        std::string name, blocks, weakness;
        int16_t weak;
    };
    const Case cases[] = {
        {MAIL_SHIRT, "Mail Shirt", "lightning", "fire", 1},
        {ODD_CUIRASS, "Odd Cuirass", "lightning", "lightning", 3},  // three characters: the last is both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visit visit;
        // Items 69 and 70 sort after 68, so the armour is slot 4 in either case.
        inventory(c.item) = 1;  // the list: 1, 48, 68, the armour
        EXPECT_EQ(OpenInventory("e4<enter>"), Outcome::WaitingForKeys);
        // The cell after the name is read too, to prove that the name ends there.
        EXPECT_EQ(Cells(1, 5, 5 + c.name.size()), c.name + " ");
        EXPECT_EQ(Cells(2, 50, 52), " 25");
        EXPECT_EQ(Cells(3, 51, 50 + c.blocks.size()), c.blocks);
        EXPECT_EQ(Cells(4, 51, 50 + c.weakness.size()), c.weakness);
        // The worn Padded Vest on the lower rows shows defense 5 and neither a resistance nor a
        // weakness.
        EXPECT_EQ(Cells(8, 51, 61), "Padded Vest");
        EXPECT_EQ(Cells(9, 50, 51), " 5");
        EXPECT_EQ(Cells(10, 51, 59), "<nothing>");
        EXPECT_EQ(Cells(11, 51, 59), "<nothing>");

        EXPECT_EQ(OpenInventory("e4<enter>y"), Outcome::WaitingForKeys);
        EXPECT_EQ(equipped(2), c.item);
        EXPECT_EQ(defense, 25);
        EXPECT_EQ(playerResist, 3);
        EXPECT_EQ(playerWeak, c.weak);
    }
}

// With no armour worn (item 0) the comparison names none: not the item on
// the item list's first line.
TEST(InventoryScreen, ComparisonWithNothingWorn) {
    Visit visit;
    inventory(MAIL_SHIRT) = 1;  // the list: 1, 48, 68, 69
    // Item 0 in the armour place means nothing is worn; the stats are zeroed to match.
    equipped(2) = 0;
    defense = playerResist = playerWeak = 0;
    EXPECT_EQ(OpenInventory("e4<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Cells(1, 5, 15), "Mail Shirt ");
    // The whole 20-cell name area of the worn side stays blank, and its defense reads 0.
    EXPECT_EQ(Cells(8, 51, 70), std::string(20, ' '));
    EXPECT_EQ(Cells(9, 50, 51), " 0");
    EXPECT_EQ(OpenInventory("e4<enter>y"), Outcome::WaitingForKeys);
    EXPECT_EQ(equipped(2), MAIL_SHIRT);
    EXPECT_EQ(SlotMarker(4), "*");
}

// "n" changes nothing, but the inventory's art and the same page are drawn
// again over the comparison screen.
TEST(InventoryScreen, NoOnTheComparisonRedrawsTheSamePage) {
    // Each art file clears the screen and writes its name on row 24, so row 24 tells which art was
    // drawn last.
    Visit visit;
    visit.folder.write("POP-ITEM.ANS", "\x1b[2J\x1b[24;1HINVENTORY ART");
    visit.folder.write("EQP-WEPN.ANS", "\x1b[2J\x1b[24;1HWEAPON ART");
    HoldFirst(20);
    // Twenty items fill page one, so item 50 is alone on page two; after "m" the number 1 picks
    // the first slot of the page shown.
    inventory(STORM_PIKE) = 1;  // the 21st item: page 2, slot 1
    EXPECT_EQ(OpenInventory("me1<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(24), "WEAPON ART");
    EXPECT_EQ(OpenInventory("me1<enter>n"), Outcome::WaitingForKeys);
    // After "n" the inventory art is drawn again and the list stays on page two under the
    // multi-page command line.
    EXPECT_EQ(Row(24), "INVENTORY ART");
    EXPECT_EQ(SlotName(1), "Storm Pike");
    EXPECT_EQ(SlotName(2), "");
    EXPECT_EQ(Row(18), Centred(COMMANDS_PAGES));
    // The dagger is still worn, and the attack values keep their starting 0 and 10.
    EXPECT_EQ(equipped(1), ITEM_START_WEAPON);
    EXPECT_EQ(attackMin, 0);
    EXPECT_EQ(attackMax, 10);
}

// Equipment worn already, or no equipment at all: a notice on row 18 and no
// comparison; the notice stays through the next key.
TEST(InventoryScreen, WhatCannotBeEquipped) {
    // For a new character slot 1 holds item 1, which is not equipment, while slots 2 and 3 hold
    // the worn weapon and armour.
    struct Case {
        std::string keys, notice;
    };
    const Case cases[] = {
        {"e2<enter>", "That weapon is already equipped!"},
        {"e3<enter>", "That armor is already equipped!"},
        {"e1<enter>", "You can only equip weapons or armor!"},
        {"e1<enter>x", "You can only equip weapons or armor!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Visit visit;
        // These arts write on row 24 without clearing the screen, so an empty row 24 shows that no
        // comparison art was drawn.
        visit.folder.write("EQP-WEPN.ANS", "\x1b[24;1HWEAPON ART");
        visit.folder.write("EQP-ARMR.ANS", "\x1b[24;1HARMOUR ART");
        EXPECT_EQ(OpenInventory(c.keys), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(18), Centred(c.notice));
        EXPECT_EQ(Foregrounds(18, 40, 40), "C");
        EXPECT_EQ(Row(24), "");
        EXPECT_EQ(SlotName(1), "News Log");
    }
}

// Each case holds a single item, so "u1<enter>" uses it and the screen returns at once with the
// use's message.
TEST(InventoryScreen, UsingAnItemClosesTheScreen) {
    struct Case {
        const char* what;
        int16_t item, holding;
        int16_t holdingAfter;
        std::string message;
    };
    const Case cases[] = {
        {"a weapon", ITEM_START_WEAPON, 1, 1, "Weapons and armor can be equipped from the inventory screen."},
        {"an armour", ITEM_START_ARMOUR, 1, 1, "Weapons and armor can be equipped from the inventory screen."},
        {"a line of code 0", 6, 1, 1, "It gives a warm, steady light."},
        {"a herb", 2, 2, 1, "Health restored by 20."},
        {"the last herb", 2, 1, 0, "Health restored by 20."},
        {"an after-effect", 28, 1, 0, "Your evade% is raised by 10!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Visit visit;
        EmptyInventory();
        inventory(c.item) = c.holding;
        // hp and evadePct start at 5 so that any change made by a use shows.
        hp = 5;
        evadePct = 5;
        EXPECT_EQ(OpenInventory("u1<enter>"), Outcome::Returned);
        EXPECT_EQ(inventory(c.item), c.holdingAfter);
        EXPECT_EQ(messageText, c.message);
        // After a use, the key, the effect result, the code and the consumption are all cleared
        // for the caller.
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(effectResult, 0);
        EXPECT_EQ(effectCode, 0);
        EXPECT_EQ(effectConsumption, 0);
        EXPECT_EQ(evadePct, 5);  // an after-effect is dropped outside a battle
        // Only the herb changes hp, from 5 to 20.
        EXPECT_EQ(hp, c.item == 2 ? 20 : 5);
    }
}

// A use line whose count is more than the holding leaves the holding at 0,
// from equipment too; an attack used outside a battle leaves its damage for
// the command, which opens the screen again.
TEST(InventoryScreen, ConsumptionAndTheResultOfAnAttack) {
    Visit visit;
    visit.folder.write("item.eff", "0535\r\n000\r\n-12\r\n-100050120\r\n111\r\n000\r\n");
    EmptyInventory();
    // Items 1 and 3 are held once and item 2 five times; each use below picks its slot from the
    // list as it stands at that moment.
    inventory(1) = 1;
    inventory(2) = 5;
    inventory(3) = 1;
    hp = 1;
    EXPECT_EQ(OpenInventory("u1<enter>"), Outcome::Returned);
    // Item 1's use takes more than its single holding, which leaves 0 rather than a negative
    // count, and it raises hp from 1 to 6.
    EXPECT_EQ(inventory(1), 0);
    EXPECT_EQ(hp, 6);
    EXPECT_EQ(OpenInventory("u1<enter>"), Outcome::Returned);  // the list now: 2, 3
    // Item 2 is equipment, yet its use still takes two of the five it holds, leaving 3, and gives
    // the equipment message.
    EXPECT_EQ(inventory(2), 3);
    EXPECT_EQ(messageText, "Weapons and armor can be equipped from the inventory screen.");

    attackMin = attackMax = 4;
    // Item 3 is now second on the list; its attack leaves 10 in effectResult with a damage message
    // and uses the item up.
    EXPECT_EQ(OpenInventory("u2<enter>"), Outcome::Returned);
    EXPECT_EQ(effectResult, 10);
    EXPECT_EQ(messageText, "10 damage!");
    EXPECT_EQ(inventory(3), 0);
}

TEST(InventoryScreen, LeavingWithoutUsingAnything) {
    // Each way out: Q in either case, Escape, cancelling all three prompts with 0 before Q, and M
    // on a single page before Q.
    for (const char* keys : {"q", "<esc>", "Q", "f0<enter>u0<enter>e0<enter>q", "mq"}) {
        SCOPED_TRACE(keys);
        Visit visit;
        // A leftover effectResult of 7 must be cleared even when nothing is used.
        effectResult = 7;
        std::vector<int16_t> before;
        // The holdings of items 1 to 80 are recorded to prove that leaving changes none of them.
        for (int16_t item = 1; item <= 80; ++item) before.push_back(inventory(item));
        EXPECT_EQ(OpenInventory(keys), Outcome::Returned);
        EXPECT_EQ(messageText, FAREWELL);
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(effectResult, 0);
        for (int16_t item = 1; item <= 80; ++item) EXPECT_EQ(inventory(item), before[item - 1]);
    }
}

// With nothing held the prompts accept only 0.
TEST(InventoryScreen, NothingHeld) {
    Visit visit;
    EmptyInventory();
    // With nothing held the range reads "1 to 0", so the 1 is refused and the screen waits at the
    // same prompt.
    EXPECT_EQ(OpenInventory("u1<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(19), "                     Item number (1 to 0, or 0 to cancel):");
    // After the refused 1, "0<enter>" cancels and "q" leaves with the farewell.
    EXPECT_EQ(OpenInventory("u1<enter>0<enter>q"), Outcome::Returned);
    EXPECT_EQ(messageText, FAREWELL);
}
