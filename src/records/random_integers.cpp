// RollRandom: every random decision of the game is one call of it.
#include "records/random_integers.h"

#include "console/console.h"

#include <cmath>

#include "console/no_platform.h"

namespace dravenmoor {

int16_t RollRandom(int16_t low, int16_t high) {
    float r = random_number();
    int32_t n = static_cast<int32_t>(high) - low + 1;
    // The product of a 24-bit fraction and a count of at most 17 bits is
    // exact in double precision.
    int32_t x = static_cast<int32_t>(std::floor(static_cast<double>(r) * n)) + low;
    // Clamped up first, then down: high < low gives high whatever the draw.
    if (x < low) x = low;
    if (x > high) x = high;
    return static_cast<int16_t>(x);
}

}  // namespace dravenmoor
