// Commands and the world: one game command for each key of the command loop.
//
// Program-wide variables used here (defined in visit/program_state.h):
// keyPressed.
#pragma once

#include "visit/program_state.h"

namespace dravenmoor {

// Carries out the command of the key in keyPressed; a key without a command
// does nothing. Only the player's yes to the quit question leaves "q" in
// keyPressed.
void ProcessCommand();
// The quit question: "q" in keyPressed for yes, "" for no.
void ConfirmQuit();

}  // namespace dravenmoor
