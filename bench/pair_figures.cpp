#include "bench/pair_figures.h"

#include <algorithm>
#include <cstddef>

namespace dravenmoor::bench {

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    // The figure at a fraction of the way from the least to the most,
    // between two figures where it falls between them.
    auto at = [&](double fraction) {
        double place = fraction * static_cast<double>(values.size() - 1);
        size_t below = static_cast<size_t>(place);
        size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
    };
    return {at(0.5), at(0.25), at(0.75), values.size()};
}

Verdict Judge(const Spread& spread, const std::function<bool(double)>& meets) {
    const bool low = meets(spread.low), median = meets(spread.median), high = meets(spread.high);
    if (low && median && high) return Verdict::Met;
    if (!low && !median && !high) return Verdict::Missed;
    return Verdict::Near;
}

Spread PairRatios(const std::vector<Pair>& pairs) {
    std::vector<double> ratios;
    for (const Pair& pair : pairs)
        if (pair.second > 0) ratios.push_back(pair.first / pair.second);
    return SpreadOf(ratios);
}

}  // namespace dravenmoor::bench
