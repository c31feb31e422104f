// Routines of the visit and of the records that this folder's mail, death
// and completion code calls and that are being built beside it. Removed when
// their own headers declare them.
#pragma once

#include <cstdint>

namespace dravenmoor {

void SavePlayer();
void ShowRankings(int16_t mode);
void QuitGame(int16_t noSleep);
void ChooseStartRegion();

}  // namespace dravenmoor
