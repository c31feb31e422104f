// The figures of runs taken in pairs: two things timed in turn, run for run,
// so that a figure of one beside the other holds when the machine's speed
// drifts. A few slow runs of either move the median of the pairs' ratios
// little, where they would swing a ratio of sums.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace dravenmoor::bench {

// One pair's two times, in seconds.
struct Pair {
    double first = 0;
    double second = 0;
};

// The median of some figures and the quartiles around it: half of them lie
// from low to high; count: how many there are.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
    size_t count = 0;
};
Spread SpreadOf(std::vector<double> values);

// Whether a goal is met by a figure that is the median of runs or pairs:
// Met when the whole middle half meets it, Missed when the whole middle half
// misses it, Near when the goal lies within the middle half (the runs fall
// on both sides of it, and a quieter or busier machine may tip the median
// either way).
enum class Verdict { Met, Near, Missed };
Verdict Judge(const Spread& spread, const std::function<bool(double)>& meets);

// How many times the second's time the first's is, pair by pair: the
// median and the middle half. Pairs whose second took no time are left out;
// none left gives all 0.
Spread PairRatios(const std::vector<Pair>& pairs);

}  // namespace dravenmoor::bench
