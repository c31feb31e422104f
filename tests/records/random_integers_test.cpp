/*
 * Checks RollRandom against its generator: each call advances the 24-bit state once by a fixed
 * multiply-add step, scales the new state into the range, and gives the high bound when the bounds
 * are reversed.
 */
#include <gtest/gtest.h>

#include "records/random_integers.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

TEST(RollRandom, FirstDrawFromTheStartState) {
    Headless console;
    EXPECT_EQ(RollRandom(1, 6), 5);
}

TEST(RollRandom, EveryCallTakesOneDraw) {
    Headless console;
    const std::vector<std::pair<int, int>> bounds = {{1, 1}, {5, 3}, {1, 0}, {0, 100}, {-5, 5}, {-32768, 32767}};
    for (auto [low, high] : bounds) {
        uint32_t before = random_state();
        int16_t x = RollRandom(static_cast<int16_t>(low), static_cast<int16_t>(high));
        uint32_t after = random_state();
        EXPECT_EQ(after, (before * 16598013u + 12820163u) % 16777216u);
        int64_t n = static_cast<int64_t>(high) - low + 1;
        if (high >= low) {
            // The state's fraction of 2^24 picks the value: for 1..6, n is 6, and a state of
            // 8388608 gives 1 + 8388608 * 6 / 16777216 = 4.
            EXPECT_EQ(x, low + static_cast<int64_t>(after) * n / 16777216) << low << ".." << high;
        } else {
            // Reversed bounds still use up a draw; the state check above covers that.
            EXPECT_EQ(x, high);
        }
    }
}

TEST(RollRandom, ReversedBoundsGiveTheHighBound) {
    Headless console;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RollRandom(5, 3), 3);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RollRandom(1, 0), 0);
}

TEST(RollRandom, StaysInRange) {
    Headless console;
    seed_random(12345.0);
    std::vector<int> seen(11, 0);
    for (int i = 0; i < 2000; ++i) {
        int16_t x = RollRandom(-5, 5);
        ASSERT_GE(x, -5);
        ASSERT_LE(x, 5);
        // Shifts -5..5 onto slots 0..10.
        ++seen[x + 5];
    }
    for (int count : seen) EXPECT_GT(count, 0);
}
