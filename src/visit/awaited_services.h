// The start-region choice that the completion calls, being built beside it.
// Removed when visit.h declares it.
#pragma once

#include <cstdint>

namespace dravenmoor {

void ChooseStartRegion();

}  // namespace dravenmoor
