// How a battle ends: the player's death, the escape, or the victory with its
// rewards, level-ups and the boss characters' drops.
#include <algorithm>

#include "combat/combat.h"
#include "records/data_files.h"
#include "records/random_integers.h"
#include "records/saving.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t DEFEAT_PANEL_ROW = 14;
constexpr int16_t DEFEAT_PANEL_COLUMN = 4;
constexpr int16_t VICTORY_ROW = 14;
constexpr int16_t TEXT_WINDOW_END = 22;

// Gains of one level.
constexpr int16_t LEVEL_HP_GAIN = 20;
constexpr int16_t LEVEL_MP_GAIN = 5;
constexpr int16_t LEVEL_STEP = 20;  // the next threshold rises by (new level + 1) * 20

struct BossDrop {
    int16_t bossId;
    int16_t item;
    const char* fellLine;
    const char* acquiredLine;
};

const BossDrop BOSS_DROPS[] = {
    {BOSS_ID_TOLMUND, ITEM_DEBUG_KIT, "|03A Debug Kit fell from the folds of Tolmund's clothes.",
     "|09You have acquired a Debug Kit."},
    {BOSS_ID_HARRO, ITEM_VIAL_OF_ELIXIR, "|03A Vial of Elixir fell from the folds of Harro's clothes.",
     "|09You have acquired a Vial of Elixir."},
    {BOSS_ID_QUILLMERE, ITEM_ENCHANTED_COFFER, "|03An Enchanted Coffer fell from the folds of Quillmere's clothes.",
     "|09You have acquired an Enchanted Coffer."},
};

// A sum formed in full and then held to its limit.
int16_t CappedSum(int16_t value, int16_t gain, int16_t limit) {
    int32_t sum = std::min<int32_t>(int32_t{value} + gain, limit);
    int16_t result = value;
    store_int16(result, sum);
    return result;
}

}  // namespace

void LoseBattle() {
    // The death is taken and saved first: the news tells of it only once the
    // records hold it, and closing the window on the panel below does not
    // undo it. A death at a sleeper's hands lands with the sleeper's report
    // and the news line, as one change.
    const bool atSleepersHands = battleKind > BATTLE_KIND_PVP_OFFSET;
    SaveResult death = atSleepersHands ? TakeDeathAtSleepersHands() : TakeDeath();
    if (death.saved && !atSleepersHands) AnnounceNews("|12" + playerName + " was killed in battle by " + enemyName + "!");
    battleMenu.fill(0);
    MoveCursor(DEFEAT_PANEL_ROW, DEFEAT_PANEL_COLUMN);
    for (const char* line : {"|12 You've been killed", "", "|07  Exp down by 1/10", "|07  Gold down by 1/2", "",
                             "|10  <press any key>"})
        PrintBattleLine(MENU_PANE, line);
    WaitKey();
    ShowDeathAndLeave(death);
}

void EscapeBattle() {
    if (battleKind > BATTLE_KIND_PVP_OFFSET) ReportAttackerEscaped();
    ShowMessage("You just barely got away...");
}

std::vector<std::string> WinBattle() {
    // What the player held before the rewards: a fight with a sleeper that
    // cannot be settled gives none of them.
    const PlayerState beforeRewards = TakePlayerState();
    expGained = RollRandom(expRewardMin, expRewardMax);
    goldGained = RollRandom(goldRewardMin, goldRewardMax);
    MoveCursor(VICTORY_ROW, 1);
    PrintLine("|15VICTORY!!");
    PrintLine("Experience increased by" + int16_to_text(expGained) + " points!");
    experience = CappedSum(experience, expGained, EXPERIENCE_MAX);
    PrintLine("Found" + int16_to_text(goldGained) + " gold!");
    gold = CappedSum(gold, goldGained, GOLD_MAX);
    ApplyLevelUps();
    DropBossItem();
    blankFromRow = cursorRow;
    for (int16_t row = blankFromRow; row <= TEXT_WINDOW_END; ++row) {
        MoveCursor(row, 1);
        PrintLine("");
    }
    if (battleKind > BATTLE_KIND_PVP_OFFSET)
        return SettleSleeperKill(static_cast<int16_t>(battleKind - BATTLE_KIND_PVP_OFFSET), beforeRewards);
    return {};
}

void ApplyLevelUps() {
    levelUpStrength = 0;
    levelUpHp = 0;
    levelUpMp = 0;
    while (experience >= expNext) {
        int16_t threshold = expNext;
        if (!store_int16(level, int32_t{level} + 1)) break;
        store_int16(expNext, int32_t{expNext} + (int32_t{level} + 1) * LEVEL_STEP);
        // A record with a level or threshold that cannot rise (a negative
        // level, numbers at the end of their range) stops here instead of
        // raising levels for ever.
        if (expNext <= threshold) break;
        store_int16(levelUpHp, int32_t{levelUpHp} + LEVEL_HP_GAIN);
        store_int16(levelUpMp, int32_t{levelUpMp} + LEVEL_MP_GAIN);
        if (level % 2 == 0) store_int16(levelUpStrength, int32_t{levelUpStrength} + 1);
    }
    if (levelUpHp <= 0) return;
    hpMax = CappedSum(hpMax, levelUpHp, HP_MAX_LIMIT);
    hp = hpMax;
    mpMax = CappedSum(mpMax, levelUpMp, MP_MAX_LIMIT);
    mp = mpMax;
    store_int16(strength, int32_t{strength} + levelUpStrength);
    PrintLine("");
    PrintLine("|11Level-Up!");
    PrintLine("|14Your skill level has been raised to" + int16_to_text(level) + "!");
    levelUpText = "|13HP up by" + int16_to_text(levelUpHp) + ", MP up by" + int16_to_text(levelUpMp);
    if (levelUpStrength > 0) levelUpText += ", base strength up by" + int16_to_text(levelUpStrength);
    levelUpText += "!";
    PrintLine(levelUpText);
    levelUpText.clear();
}

void DropBossItem() {
    for (const BossDrop& drop : BOSS_DROPS) {
        if (bossId != drop.bossId || inventory(drop.item) != 0) continue;
        PrintLine("");
        PrintLine(drop.fellLine);
        PrintLine(drop.acquiredLine);
        inventory(drop.item) = 1;
    }
}

}  // namespace dravenmoor
