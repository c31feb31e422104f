// The bench's figures of paired runs: a process start beside /bin/true, run
// for run. A few slow exits (the folder watch's close waits on the kernel
// for milliseconds on a busy machine) must not swing the ratio the table
// shows, as they swung a ratio of the sums of the runs.
#include <gtest/gtest.h>

#include <vector>

#include "bench/pair_figures.h"

using namespace dravenmoor::bench;

TEST(BenchFigures, ARatioIsTheMedianOfThePairsRatiosWithTheMiddleHalf) {
    // Twenty pairs of a start that takes three times /bin/true's 3.3 ms;
    // in three of them the start's exit waited 25 ms more.
    std::vector<Pair> pairs;
    for (int run = 0; run < 20; ++run) {
        double yardstick = 0.0033 + 0.0001 * (run % 4);
        double start = 3 * yardstick + (run % 7 == 3 ? 0.025 : 0);
        pairs.push_back({start, yardstick});
    }
    Spread ratio = PairRatios(pairs);
    EXPECT_NEAR(ratio.median, 3.0, 1e-9);
    EXPECT_NEAR(ratio.low, 3.0, 1e-9);
    EXPECT_NEAR(ratio.high, 3.0, 1e-9);
    // What a ratio of the sums said of the same runs.
    double starts = 0, yardsticks = 0;
    for (const Pair& pair : pairs) {
        starts += pair.first;
        yardsticks += pair.second;
    }
    EXPECT_GT(starts / yardsticks, 4.0);

    struct Case {
        std::vector<double> values;
        Spread expected;
    };
    const Case cases[] = {
        {{5}, {5, 5, 5}},
        {{4, 1, 3, 2}, {2.5, 1.75, 3.25}},
        {{1, 2, 3, 4, 100}, {3, 2, 4}},
        {{}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Spread spread = SpreadOf(c.values);
        EXPECT_DOUBLE_EQ(spread.median, c.expected.median);
        EXPECT_DOUBLE_EQ(spread.low, c.expected.low);
        EXPECT_DOUBLE_EQ(spread.high, c.expected.high);
    }
    // A pair whose yardstick took no time has no ratio.
    EXPECT_DOUBLE_EQ(PairRatios({{1, 0}, {2, 1}}).median, 2.0);
}

// A goal is judged on the middle half of the runs, not on the median alone:
// a median that lies just beside the goal, with runs on both sides of it,
// is near, and tips either way from one run of the bench to the next on a
// busy machine; met or missed is said only where the whole middle half
// agrees, so that it holds from run to run.
TEST(BenchFigures, AGoalIsMetOrMissedOnlyByTheWholeMiddleHalf) {
    auto atMost3 = [](double value) { return value <= 3; };
    struct Case {
        std::vector<double> ratios;
        Verdict verdict;
    };
    const Case cases[] = {
        {{2.1, 2.4, 2.6, 2.8, 2.9}, Verdict::Met},
        {{2.6, 2.9, 3.1, 3.4, 4.1}, Verdict::Near},  // the median misses; a quarter of the runs meet it
        {{2.0, 2.6, 2.9, 3.3, 3.6}, Verdict::Near},  // the median meets; a quarter of the runs miss it
        {{3.2, 3.6, 4.0, 4.4, 8.0}, Verdict::Missed},
    };
    for (const Case& c : cases) {
        Spread spread = SpreadOf(c.ratios);
        EXPECT_EQ(spread.count, c.ratios.size());
        EXPECT_EQ(Judge(spread, atMost3), c.verdict) << spread.low << " to " << spread.high;
    }
}
