// The visit driver: the whole run of the program, step by step.
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/visit.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void RunMainProgram() {
    // The data folder first: a folder that is missing, in use or cannot be
    // written is told before anything reads it, and a change that an earlier
    // run left half made is finished first, on the news day it belongs to.
    // What it tells stands in the game's own window.
    ResetProgramState();
    set_window_title("Dravenmoor");
    PrepareDataFolder();
    InitializeProgram();
    RollOverNews();
    PlayBossTurns();
    // From here on a failing operation is skipped without a word.
    set_skip_on_error();
    ResetPlayerState();
    // A no to the login's question resets the player state and asks again.
    LogIn();
    RunTitleMenu();
    StartPlayerDay();
    if (passwordFound == 0) CreateCharacter();
    DeliverMail();
    EnterWorld();
    RunCommandLoop();
    EndVisit();
}

// Only the player's yes to the quit question leaves "q" after a command.
void RunCommandLoop() {
    do {
        WaitKey();
        ProcessCommand();
    } while (keyPressed != "q");
}

}  // namespace dravenmoor
