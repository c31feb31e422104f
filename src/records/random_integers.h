// Whole numbers drawn from the console's generator.
#pragma once

#include <cstdint>

namespace dravenmoor {

// --- Random integers --------------------------------------------------------
// A whole number from low to high; always takes one draw. high < low gives high.
int16_t RollRandom(int16_t low, int16_t high);

}  // namespace dravenmoor
