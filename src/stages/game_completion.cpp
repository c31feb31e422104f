// The completion of the final quest: the endings, then a new start in a
// chosen region (the first four times) or the final place "0-000".
#include <algorithm>

#include "records/passwords.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t COMPLETIONS_MAX = 99;
constexpr int16_t FINAL_COMPLETION = 5;
const std::string LOCATION_AFTER_ENDING = "0-000";

// The news line of the completion, written once the character is saved.
std::string completionNews;

constexpr int16_t SPELL_COUNT = 23;
constexpr int16_t SPELL_KNOWN = 1;  // learned in the current game; 2 is known for good

constexpr int16_t ITEM_IMMORTALITY_TOME = 3;
constexpr int16_t ITEM_MARK_FIRST = 32;
constexpr int16_t ITEM_MARK_LAST = 35;
constexpr int16_t ITEM_WIN_REWARD_1 = 36;
constexpr int16_t ITEM_WIN_REWARD_2 = 37;
constexpr int16_t ITEM_FINAL_REWARD = 39;

// Items a restart never takes away (item 1 and 80 lie outside the range
// that is cleared).
bool SurvivesRestart(int16_t item) {
    return item == ITEM_IMMORTALITY_TOME || (item >= ITEM_WIN_REWARD_1 && item <= ITEM_FINAL_REWARD) ||
           item == ITEM_CHANGELING_WEAPON;
}

int16_t RewardItem(int16_t count) {
    const int16_t rewards[] = {ITEM_WIN_REWARD_1, ITEM_WIN_REWARD_2, ITEM_CHANGELING_WEAPON, ITEM_CHANGELING_ARMOUR};
    return rewards[count - 1];
}

// Completions 1 to 4: the character wakes up in a region of its choice with
// the starting equipment and the reward of this completion.
void RestartCharacter(int16_t count) {
    ShowArt("ENDING2.ANS");
    WaitKey();
    ShowArt("WINITEM" + std::to_string(count) + ".ANS");
    WaitKey();
    for (int16_t spell = 1; spell <= SPELL_COUNT; ++spell)
        if (knownSpells(spell) == SPELL_KNOWN) knownSpells(spell) = 0;
    for (int16_t item = 2; item <= 79; ++item)
        if (!SurvivesRestart(item)) inventory(item) = 0;
    inventory(ITEM_START_WEAPON) = 1;
    inventory(ITEM_START_ARMOUR) = 1;
    inventory(RewardItem(count)) = 1;
    ChooseStartRegion();
    WaitKey();
    completionNews = "|08" + playerName + " woke up -- was it all just a dream?";
    WearStartingGear();
    if (PasswordIsMode(PasswordMode::God)) inventory(ITEM_IMMORTALITY_TOME) = 1;
    if (PasswordIsMode(PasswordMode::Hard)) EquipChangeling();
}

// Completions 5 and later: the land is at peace, and the character stays at
// the final place.
void EndFinalQuest(int16_t count) {
    if (count == FINAL_COMPLETION) {
        ShowArt("ENDING3.ANS");
        WaitKey();
    }
    locationCode = LOCATION_AFTER_ENDING;
    revivePoint = LOCATION_AFTER_ENDING;
    for (int16_t item = ITEM_MARK_FIRST; item <= ITEM_MARK_LAST; ++item) inventory(item) = 0;
    inventory(ITEM_FINAL_REWARD) = 1;
    completionNews = "|15Thanks to " + playerName + ", the land is at peace... for now.";
}

// The turns are set, not raised; unlimited turns stay unlimited.
void ResetTurnsAfterCompletion() {
    if (turnsLeft < TURN_COUNT_UNLIMITED) turnsLeft = TURN_ALLOWANCE_DAILY;
    if (turnsLeft < TURN_COUNT_UNLIMITED && PasswordIsMode(PasswordMode::Hard)) turnsLeft = TURN_ALLOWANCE_HARD;
    if (turnsLeft < TURN_COUNT_UNLIMITED && PasswordIsMode(PasswordMode::LongPlay)) turnsLeft = TURN_ALLOWANCE_LONG_PLAY;
}

}  // namespace

void CompleteGame() {
    // A record whose count was damaged below zero completes its first game:
    // every completion has its ending and its news.
    int16_t count = static_cast<int16_t>(std::clamp<int32_t>(gamesCompleted + 1, 1, COMPLETIONS_MAX));
    ShowArt("ENDING1.ANS");
    WaitKey();
    slowDrawCount = 1;
    ShowArt("SUDDENLY.ANS");
    if (count >= 1 && count < FINAL_COMPLETION)
        RestartCharacter(count);
    else if (count >= FINAL_COMPLETION)
        EndFinalQuest(count);
    keyPressed.clear();
    gamesCompleted = count;
    ResetTurnsAfterCompletion();
    // The completion is news once the records hold it, and only then.
    SaveThenAnnounce({completionNews});
    completionNews.clear();
    // The new start place, with its description and without new encounters.
    RedrawMainScreen(LOCATION_MODE_DESCRIBE);
}

}  // namespace dravenmoor
