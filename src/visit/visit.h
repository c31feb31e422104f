// The visit: one player's run of the program from start-up to its end.
#pragma once

#include <cstdint>

#include "visit/program_state.h"

namespace dravenmoor {

// Start-up: gives every program-wide variable its first value, sets the
// window caption, seeds the generator and chooses the run's title screen.
void InitializeProgram();
// Gives the player variables the values of a new character. A restart after
// a refused login confirmation passes false to keep keyPressed.
void ResetPlayerState(bool fromFirstStep = true);
// The whole run; returns only by ProgramEnd.
void RunMainProgram();
// One command per key until the player has said yes to the quit question.
void RunCommandLoop();

// --- News files -----------------------------------------------------------
// data/NEWS.TDY: line 1 the date of the news day, line 2 its weather, then
// the day's news lines. data/NEWS.YST: the news day before it.
// Shows the progress message; on the first start of a new day the old news
// becomes yesterday's and a new news day begins with the date and a weather
// line.
void RollOverNews();

// --- Entering the world and the end of the visit --------------------------
// The news log, the character off its square's sleepers list, the main
// screen.
void EnterWorld();
// The end screen, a key, the rankings, and the character put to sleep.
[[noreturn]] void EndVisit();
// Closes every file, saves the character and, when noSleep is 0, puts it to
// sleep on its square; then the program ends.
[[noreturn]] void QuitGame(int16_t noSleep);

}  // namespace dravenmoor
