// Test-only stand-ins for the routines that death and completion call and
// that are being built beside them: quitting and the start-region choice.
#pragma once

namespace dravenmoor::stand_ins {

// The noSleep of the last QuitGame, -1 before any.
int& LastQuit();
// Clears the records above.
void ResetStandIns();

}  // namespace dravenmoor::stand_ins
