// The visit: one player's run of the program from start-up to its end.
#pragma once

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

}  // namespace dravenmoor
