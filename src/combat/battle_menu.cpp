// The battle menu shared by the spell and item commands: its list, its
// pages of six in the menu pane, the keys that page, choose and cancel, and
// what a chosen spell's or item's effect leaves for the battle (damage,
// message and after-effect).
#include "combat/combat.h"
#include "effects/effects.h"
#include "records/lists.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t MENU_TITLE_ROW = 14;
constexpr int16_t MENU_FIRST_ROW = 15;
constexpr int16_t MENU_FOOTER_ROW = 21;
constexpr int16_t MENU_COLUMN = 4;
constexpr int16_t ENEMY_TURN_ROW = 20;
constexpr int16_t EMPTY_MESSAGE_LINES = 3;
constexpr int16_t BATTLE_LINE = 1;  // ReadEffect's second line of a number

// Six rows from menuPosition on, then the footer. Positions past the end of
// the menu read as empty rows, so the last page of a full menu shows item
// 47 once and (M)ore goes back to the first page after it.
void DrawMenuPage(std::string (*entryName)(int16_t)) {
    MoveCursor(MENU_FIRST_ROW, MENU_COLUMN);
    pageOffset = static_cast<int16_t>(menuPosition - 1);
    for (int16_t row = 1; row <= BATTLE_MENU_PAGE; ++row) {
        int16_t entry = BattleMenuEntry(menuPosition);
        if (entry > 0)
            PrintBattleLine(MENU_PANE, "|04 " + std::to_string(row) + ") " + entryName(entry));
        else
            PrintBattleLine(MENU_PANE, "");
        ++menuPosition;
    }
    MoveCursor(MENU_FOOTER_ROW, MENU_COLUMN);
    bool onePage = menuPosition == BATTLE_MENU_PAGE + 1 && BattleMenuEntry(BATTLE_MENU_PAGE + 1) == 0;
    PrintBattleLine(MENU_PANE, onePage ? "|12       (0)Cancel" : "|12(M)ore (0)Cancel");
}

bool IsMenuKey(const std::string& key) {
    return key == "m" || key == "0" || (key.size() == 1 && key[0] >= '1' && key[0] <= '0' + BATTLE_MENU_PAGE);
}

}  // namespace

void ListBattleMenu(int16_t last, const std::string& effectsFile, int16_t (*holding)(int16_t)) {
    battleMenu.fill(0);
    menuPosition = 1;
    for (int16_t number = 1; number <= last; ++number) {
        if (holding(number) <= 0) continue;
        ReadEffect(number, BATTLE_LINE, effectsFile);
        if (effectCode < 1) continue;
        battleMenu(menuPosition) = number;
        ++menuPosition;
    }
}

int16_t BattleMenuEntry(int16_t position) {
    if (position < 1 || position > BATTLE_MENU_SIZE) return 0;
    return battleMenu(position);
}

int16_t ChooseFromBattleMenu(const std::string& title, std::string (*entryName)(int16_t)) {
    MoveCursor(MENU_TITLE_ROW, MENU_COLUMN);
    PrintBattleLine(MENU_PANE, "|12" + title);
    menuPosition = 1;
    while (true) {
        DrawMenuPage(entryName);
        do {
            keyPressed.clear();
            WaitKey();
        } while (!IsMenuKey(keyPressed));
        if (keyPressed == "0") {
            keyPressed = KEY_NO_TURN;
            return 0;
        }
        if (keyPressed == "m") {
            // (M)ore after the last page goes back to the first.
            if (BattleMenuEntry(menuPosition) == 0) menuPosition = 1;
            continue;
        }
        int16_t row = static_cast<int16_t>(keyPressed[0] - '0');
        if (BattleMenuEntry(static_cast<int16_t>(pageOffset + row)) > 0) return row;
        // An empty row shows the first page again.
        menuPosition = 1;
        keyPressed = "m";
    }
}

void RefuseCommand(const std::string& text) {
    MoveCursor(COMMAND_MESSAGE_ROW, MESSAGE_PANE_COLUMN);
    PrintBattleLine(MESSAGE_PANE, text);
    for (int16_t line = 1; line <= EMPTY_MESSAGE_LINES; ++line) PrintBattleLine(MESSAGE_PANE, "");
    keyPressed = KEY_NO_TURN;
}

void CloseBattleMenu() {
    MoveCursor(MENU_TITLE_ROW, MENU_COLUMN);
    for (int16_t row = MENU_TITLE_ROW; row <= MENU_FOOTER_ROW; ++row) PrintBattleLine(MENU_PANE, "");
    MoveCursor(ENEMY_TURN_ROW, MESSAGE_PANE_COLUMN);
}

// A negative result heals the opponent, with no bound. An evasion gain goes
// into the battle's snapshot as well, so it outlasts the battle; maximum
// damage lasts until the battle ends.
void ApplyBattleEffect(const std::string& headLine) {
    if (effectResult == EFFECT_DAMAGE_WOOZY)
        enemyHp = 1;
    else
        store_int16(enemyHp, int32_t{enemyHp} - effectResult);
    MoveCursor(COMMAND_MESSAGE_ROW, MESSAGE_PANE_COLUMN);
    PrintBattleLine(MESSAGE_PANE, headLine);
    PrintBattleLine(MESSAGE_PANE, "|15  " + messageText);
    if (effectCode >= 1) {
        store_int16(savedEvadePct, int32_t{savedEvadePct} + effectCode);
        store_int16(evadePct, int32_t{evadePct} + effectCode);
    } else if (effectCode == AFTER_EFFECT_MAX_DAMAGE) {
        maxDamageFlag = 1;
    }
}

}  // namespace dravenmoor
