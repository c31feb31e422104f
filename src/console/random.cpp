// The game's one random generator: a 24-bit state stepped by
// state = (state * 16598013 + 12820163) mod 2^24; and the system's source of
// secrets, for what must not be foreseen from the generator.
#include <sodium.h>

#include <cmath>
#include <cstring>

#include "console/console_internal.h"

namespace dravenmoor {

namespace {

constexpr uint32_t MULTIPLIER = 16598013;
constexpr uint32_t INCREMENT = 12820163;
constexpr uint32_t STATE_MASK = 0xFFFFFF;

uint32_t state = RANDOM_START_STATE;

}  // namespace

namespace console_detail {

void random_reset() { state = RANDOM_START_STATE; }

}  // namespace console_detail

// Seeding mixes the seed into the middle of the state, as the old BASIC
// generator did: the 32 bits of the seed as a single-precision number are
// folded to 16 bits, which replace bits 8 to 23 of the state. The start
// state's low byte stays. So the seconds since midnight, which the game
// seeds with, give a different sequence for each tick of the clock.
void seed_random(double seed) {
    float single = static_cast<float>(seed);
    uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    uint32_t folded = (bits ^ (bits >> 16)) & 0xFFFF;
    state = ((folded << 8) | (state & 0xFF)) & STATE_MASK;
}

float random_number() {
    state = (state * MULTIPLIER + INCREMENT) & STATE_MASK;
    return static_cast<float>(state) / 16777216.0f;
}

uint32_t random_state() { return state; }

bool secret_random_bytes(unsigned char* bytes, size_t count) {
    if (sodium_init() < 0) return false;
    randombytes_buf(bytes, count);
    return true;
}

}  // namespace dravenmoor
