// The command dispatcher: the key read by the command loop chooses one
// command, which runs and returns; and the small commands: the instructions,
// the rankings, the quit question, the inventory, looking again and resting.
#include <algorithm>

#include "effects/effects.h"
#include "records/score_list.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

struct Command {
    const char* keys[6];
    void (*run)();
};

// In the order the keys are tested; no key stands in two groups.
const Command COMMANDS[] = {
    {{"?"}, ShowInstructions},
    {{"l"}, ListScores},
    {{"q"}, ConfirmQuit},
    {{"e"}, ExamineHere},
    {{"8", "4", "6", "2", "+", "-"}, MoveOrFight},
    {{"g"}, GetItemHere},
    {{"f"}, FightBoss},
    {{"p"}, ChoosePlayerHere},
    {{"v"}, ViewStats},
    {{"i"}, OpenInventory},
    {{"m"}, CastMagic},
    {{"a"}, LookAgain},
    {{"s"}, SleepHere},
    {{"x"}, RideHere},
    {{"t", "r"}, TalkOrRead},
};

constexpr int16_t REST_HP = 200;
constexpr int16_t REST_MP = 20;
constexpr int16_t REST_TURNS = 5;

}  // namespace

// The key is read once: what a command leaves in keyPressed chooses nothing.
void ProcessCommand() {
    const std::string key = keyPressed;
    for (const Command& command : COMMANDS) {
        for (const char* commandKey : command.keys) {
            if (commandKey != nullptr && key == commandKey) {
                command.run();
                return;
            }
        }
    }
}

void ShowInstructions() {
    ReadDocument("DRAV.INS");
    RedrawMainScreen(LOCATION_MODE_DESCRIBE);
}

void ListScores() {
    ShowRankings(1);
    RedrawMainScreen(LOCATION_MODE_DESCRIBE);
}

// Escape arrives as "q" and asks the question too; while it waits, only
// "y" and "n" answer it.
void ConfirmQuit() {
    ShowMessage("Quit for now?  (Y)es  (N)o");
    do {
        WaitKey();
    } while (keyPressed != "y" && keyPressed != "n");
    if (keyPressed == "y") {
        keyPressed = "q";
        return;
    }
    ShowMessage("Didn't think so. (:");
    keyPressed = "";
}

// Without a closing message the screen stays as the inventory screen, or
// the effect of an item used there, left it.
void OpenInventory() {
    effectResult = 0;
    do {
        RunInventoryScreen();
    } while (effectResult != 0);
    if (messageText.empty()) return;
    RedrawMainScreen(LOCATION_MODE_REDRAW);
    ShowMessage(messageText);
    messageText.clear();
}

// The encounters stay as they were.
void LookAgain() { RedrawMainScreen(LOCATION_MODE_DESCRIBE); }

// Resting is never refused: whatever the turns, the enemies around or the
// HP. The resting art is drawn slowly, and so is the place's art after it.
void SleepHere() {
    ShowMessage("|01Sleeping...");
    slowDrawCount = 2;
    ShowArt("SLEEP.ANS");
    ShowMessage("|13Waking up...");
    WaitSeconds(1);
    store_int16(hp, hp + REST_HP);
    store_int16(mp, mp + REST_MP);
    hp = std::min(hp, hpMax);
    mp = std::min(mp, mpMax);
    ShowVitals(1, 61, 74);
    if (turnsLeft < TURN_COUNT_UNLIMITED) turnsLeft = static_cast<int16_t>(std::max(turnsLeft - REST_TURNS, 0));
    // A sub-place code wakes in sub-place 1 of its square; the encounters
    // are not rolled again.
    if (locationCode.size() >= 7) locationCode[6] = '1';
    ShowLocation(LOCATION_MODE_DESCRIBE);
}

}  // namespace dravenmoor
