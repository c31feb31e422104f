// The developer's menu of the Debug Kit: a fixed run of questions, each
// alone on a cleared screen, that stocks items, teaches spells for good,
// raises the level and sets the gold on hand. One kit gives one run.
#include <algorithm>
#include <string>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/lists.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

constexpr int16_t LEVEL_MAX = 50;
constexpr int32_t GOLD_MAX = 30000;
constexpr int32_t HP_MAX_CAP = 999;
constexpr int32_t MP_MAX_CAP = 99;
constexpr int16_t HP_PER_LEVEL = 20;
constexpr int16_t MP_PER_LEVEL = 5;
constexpr int16_t THRESHOLD_STEP = 20;  // the next threshold grows by (level + 1) * 20
constexpr int16_t ITEM_HERB_DELIDIA = 6;
constexpr int16_t FIRST_KIT_ITEM = 40;  // items 40 to 45 are never offered, the Debug Kit among them
constexpr int16_t LAST_KIT_ITEM = 45;
constexpr int16_t FIRST_HIDDEN_SPELL = 18;
constexpr int16_t LAST_HIDDEN_SPELL = 20;

constexpr int16_t TITLE_COLOUR = 14;
constexpr int16_t QUESTION_COLOUR = 10;
constexpr int16_t LEVEL_LENGTH = 2;
constexpr int16_t GOLD_LENGTH = 5;

const std::string TITLE = "**DEBUG**";

// The items and spells the menu never offers.
bool ItemOffered(int16_t item) {
    return item != ITEM_STARTER && !(item >= FIRST_KIT_ITEM && item <= LAST_KIT_ITEM) && item != ITEM_START_WEAPON &&
           item != ITEM_START_ARMOUR;
}
bool SpellOffered(int16_t spell) { return spell < FIRST_HIDDEN_SPELL || spell > LAST_HIDDEN_SPELL; }

// One text and a line break straight on the console.
void PrintConsoleLine(const std::string& text) {
    print_wrap_check(text);
    print_text(text, true);
}

// A yes or no question alone on a cleared screen, written straight to the
// console; only "y" and "n" answer it.
bool AskYesNo(const std::string& question) {
    clear_screen();
    set_colours(TITLE_COLOUR, 0);
    PrintConsoleLine(TITLE);
    PrintConsoleLine("");
    set_colours(QUESTION_COLOUR, 0);
    PrintConsoleLine(question);
    do {
        WaitKey();
    } while (keyPressed != "y" && keyPressed != "n");
    return keyPressed == "y";
}

// A number question alone on a cleared screen, the digit field right after
// the prompt on row 3; the number typed, read wide.
int32_t AskAmount(const std::string& prompt, int16_t fieldLength) {
    ClearScreen();
    SetPrintColours(TITLE_COLOUR, 0);
    PrintPlain(TITLE);
    PrintPlain("");
    SetPrintColours(QUESTION_COLOUR, 0);
    PrintPlain(prompt);
    EditLine(fieldLength, CHARSET_DIGITS, EDIT_PLAIN);
    return TypedAmount();
}

// "y" makes the holding 1 whatever it was: a sharpened weapon loses its
// sharpening, the Enchanted Coffer the gold in it.
void StockItems() {
    for (int16_t item = 2; item <= ITEM_COUNT; ++item) {
        if (!ItemOffered(item)) continue;
        std::string name = item == ITEM_HERB_DELIDIA ? "Herb (Cair Delidia version)" : ReadItemName(item);
        if (AskYesNo("Stock inventory with " + name + "? (Y/N)")) inventory(item) = 1;
    }
}

void ImprintChosenSpells() {
    for (int16_t spell = 1; spell <= SPELL_COUNT; ++spell) {
        if (!SpellOffered(spell)) continue;
        if (AskYesNo("Permanently learn " + ReadSpellName(spell) + " magic? (Y/N)")) knownSpells(spell) = SPELL_IMPRINTED;
    }
}

// Each level is entered as a victory enters it, with the experience set to
// the threshold first and nothing printed; the gains are applied once at
// the end, under the same caps.
void RaiseLevel() {
    if (level >= LEVEL_MAX) return;
    int32_t debugTargetLevel = AskAmount("Increase level to (" + NumberText(level + 1) + "-50): ;", LEVEL_LENGTH);
    debugTargetLevel = std::min<int32_t>(debugTargetLevel, LEVEL_MAX);
    int16_t debugLevelUpStrength = 0;
    int16_t debugLevelUpHp = 0;
    int16_t debugLevelUpMp = 0;
    const int16_t firstLevel = static_cast<int16_t>(level + 1);
    for (int16_t debugIndex = firstLevel; debugIndex <= debugTargetLevel; ++debugIndex) {
        experience = expNext;
        ++level;
        store_int16(expNext, int32_t{expNext} + (int32_t{level} + 1) * THRESHOLD_STEP);
        debugLevelUpHp = static_cast<int16_t>(debugLevelUpHp + HP_PER_LEVEL);
        debugLevelUpMp = static_cast<int16_t>(debugLevelUpMp + MP_PER_LEVEL);
        if (level % 2 == 0) ++debugLevelUpStrength;
    }
    if (debugLevelUpHp <= 0) return;
    hpMax = static_cast<int16_t>(std::min<int32_t>(int32_t{hpMax} + debugLevelUpHp, HP_MAX_CAP));
    hp = hpMax;
    mpMax = static_cast<int16_t>(std::min<int32_t>(int32_t{mpMax} + debugLevelUpMp, MP_MAX_CAP));
    mp = mpMax;
    store_int16(strength, int32_t{strength} + debugLevelUpStrength);
}

// An amount outside 0 to 30000 gives 30000; an empty field gives 0.
void SetGold() {
    int32_t typed = AskAmount("Set amount of gold on hand (0-30000): ;", GOLD_LENGTH);
    gold = static_cast<int16_t>(typed <= GOLD_MAX ? typed : GOLD_MAX);
}

}  // namespace

// Only the Debug Kit opens the menu, and never in a battle: reached in any
// other way the code does nothing, as a code without an effect. The kit
// goes at the end of the run, the player's record is not saved here, and
// the screen keeps the last question for the caller to draw over.
void RunDebugMenu(int16_t inBattle) {
    if (inBattle != 0 || itemInUse != ITEM_DEBUG_KIT) return;
    StockItems();
    ImprintChosenSpells();
    RaiseLevel();
    SetGold();
    messageText = "Debug alterations complete. Enjoy! (:";
    inventory(ITEM_DEBUG_KIT) = 0;
    keyPressed = "";
}

}  // namespace dravenmoor::effects_detail
