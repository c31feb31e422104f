// Routines of the visit that death and completion call and that are being
// built beside them. Removed when visit.h declares them.
#pragma once

#include <cstdint>

namespace dravenmoor {

void QuitGame(int16_t noSleep);
void ChooseStartRegion();

}  // namespace dravenmoor
