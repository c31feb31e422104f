// dravenmoor_bench: runs every benchmark and prints one table of figures,
// each beside its goal. Google Benchmark's options (--benchmark_filter=...)
// choose which benchmarks run; the table shows the figures they give.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench.h"

namespace dravenmoor::bench {

namespace {

// Keeps the median of every benchmark (or its only run) and says on the
// error stream which one has finished.
class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.error_occurred) {
                std::fprintf(stderr, "  %s: %s\n", name.c_str(), run.error_message.c_str());
                continue;
            }
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            if (!median && FindResult(name)) continue;
            Result result;
            result.milliseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000;
            for (const auto& [counter, value] : run.counters) result.counters[counter] = value.value;
            KeepResult(name, result);
            if (median || run.repetitions <= 1) std::fprintf(stderr, "  %s: %.3f ms\n", name.c_str(), result.milliseconds);
        }
    }
};

struct Figure {
    std::string label;
    std::string unit;
    std::function<std::optional<double>()> value;
    std::string goal;                    // "" when the figure has none
    std::function<bool(double)> met;
    // Where the middle half of the runs or pairs lies, for a figure that is
    // their median.
    std::function<std::optional<Spread>()> spread = nullptr;
};

std::optional<double> Milliseconds(const std::string& benchmark, double scale = 1) {
    const Result* result = FindResult(benchmark);
    if (!result) return std::nullopt;
    return result->milliseconds * scale;
}

std::optional<double> Counter(const std::string& benchmark, const std::string& counter) {
    const Result* result = FindResult(benchmark);
    if (!result || !result->counters.count(counter)) return std::nullopt;
    return result->counters.at(counter);
}

// The times of the first or the second of each pair of a benchmark, scaled
// (1000: milliseconds).
std::optional<Spread> PairTimes(const std::string& benchmark, bool first, double scale) {
    const std::vector<Pair>* pairs = FindPairs(benchmark);
    if (!pairs) return std::nullopt;
    std::vector<double> times;
    for (const Pair& pair : *pairs) times.push_back((first ? pair.first : pair.second) * scale);
    return SpreadOf(times);
}

// How many times the second's time the first's is, pair by pair.
std::optional<Spread> RatiosOf(const std::string& benchmark) {
    const std::vector<Pair>* pairs = FindPairs(benchmark);
    if (!pairs) return std::nullopt;
    return bench::PairRatios(*pairs);
}

std::optional<Spread> RunTimes(const std::string& benchmark, double scale) {
    const std::vector<double>* runs = FindRuns(benchmark);
    if (!runs) return std::nullopt;
    std::vector<double> times;
    for (double seconds : *runs) times.push_back(seconds * scale);
    return SpreadOf(times);
}

std::optional<double> Median(const std::optional<Spread>& spread) {
    return spread ? std::optional<double>(spread->median) : std::nullopt;
}

// A figure that is the median of a spread of runs or pairs.
Figure MedianFigure(const std::string& label, const std::string& unit, std::function<std::optional<Spread>()> spread,
                    const std::string& goal = "", std::function<bool(double)> met = nullptr) {
    return {label, unit, [spread] { return Median(spread()); }, goal, met, spread};
}

std::optional<double> Largest(std::initializer_list<std::optional<double>> values) {
    std::optional<double> largest;
    for (const auto& value : values)
        if (value && (!largest || *value > *largest)) largest = value;
    return largest;
}

std::vector<Figure> Figures() {
    auto atLeast = [](double goal) { return [goal](double value) { return value >= goal; }; };
    auto below = [](double goal) { return [goal](double value) { return value < goal; }; };
    auto atMost = [](double goal) { return [goal](double value) { return value <= goal; }; };
    auto first = [](const std::string& benchmark, double scale = 1000) {
        return [=] { return PairTimes(benchmark, true, scale); };
    };
    auto second = [](const std::string& benchmark, double scale = 1000) {
        return [=] { return PairTimes(benchmark, false, scale); };
    };
    auto ratios = [](const std::string& benchmark) { return [=] { return RatiosOf(benchmark); }; };
    return {
        MedianFigure("Art, synthetic full screen (4 KB): game draw", "us", second("art/synthetic", 1e6)),
        MedianFigure("Art, synthetic full screen: libvterm parse", "us", first("art/synthetic", 1e6)),
        MedianFigure("Art, synthetic full screen: game vs libvterm", "x", ratios("art/synthetic"), ">= 2", atLeast(2)),
        MedianFigure("Art, every shipped screen and place picture: game draw", "us", second("art/real", 1e6)),
        MedianFigure("Art, every shipped screen and place picture: libvterm parse", "us", first("art/real", 1e6)),
        MedianFigure("Art, every shipped screen and place picture: game vs libvterm", "x", ratios("art/real"), ">= 2",
                     atLeast(2)),
        {"Start-up to the password prompt, later visit, 100 characters", "ms",
         [] { return Milliseconds("start-up/later/100"); }, "", nullptr},
        MedianFigure("The same as a process, started as a player starts it (the headless game)", "ms",
                     first("start-up/process/100/0")),
        MedianFigure("/bin/true started the same way, run for run beside it", "ms", second("start-up/process/100/0")),
        MedianFigure("Later visit's start as a process vs /bin/true, 100 characters", "x",
                     ratios("start-up/process/100/0")),
        {"Start-up to the password prompt, later visit, 10,000 characters", "ms",
         [] { return Milliseconds("start-up/later/10000"); }, "", nullptr},
        MedianFigure("The same as a process, started as a player starts it (the headless game)", "ms",
                     first("start-up/process/10000/0")),
        MedianFigure("/bin/true started the same way, run for run beside it", "ms", second("start-up/process/10000/0")),
        MedianFigure("Later visit's start as a process vs /bin/true, 10,000 characters", "x",
                     ratios("start-up/process/10000/0"), "<= 3", atMost(3)),
        MedianFigure("Start-up to the password prompt, first visit of a day, 100 characters", "ms",
                     first("start-up/first/100")),
        MedianFigure("The same, files not flushed to the disk, run for run beside it", "ms", second("start-up/first/100")),
        MedianFigure("First visit of a day, 100 characters: flushed vs not", "x", ratios("start-up/first/100"), "<= 1.5",
                     atMost(1.5)),
        MedianFigure("First visit of a day, 100 characters, as a process (flushed)", "ms", first("start-up/process/100/1")),
        MedianFigure("Start-up to the password prompt, first visit of a day, 10,000 characters", "ms",
                     first("start-up/first/10000")),
        MedianFigure("The same, files not flushed to the disk, run for run beside it", "ms",
                     second("start-up/first/10000")),
        MedianFigure("First visit of a day, 10,000 characters: flushed vs not", "x", ratios("start-up/first/10000"),
                     "<= 1.5", atMost(1.5)),
        MedianFigure("First visit of a day, 10,000 characters, as a process (flushed)", "ms",
                     first("start-up/process/10000/1"), "< 50", below(50)),
        MedianFigure("Login and quit, 100 characters", "ms", first("login-quit/100")),
        MedianFigure("Login and quit, 1,000 characters", "ms", first("login-quit/1000")),
        MedianFigure("Login and quit, 10,000 characters", "ms", first("login-quit/10000")),
        MedianFigure("Login and quit, 1,000 characters, files not flushed to the disk, run for run beside it", "ms",
                     second("login-quit/1000")),
        MedianFigure("Login and quit, 1,000 characters: flushed vs not", "x", ratios("login-quit/1000"), "<= 1.5",
                     atMost(1.5)),
        MedianFigure("A battle's save (the record flushed to the disk)", "ms", first("save")),
        MedianFigure("A battle's save, not flushed to the disk, run for run beside it", "ms", second("save")),
        MedianFigure("A battle's save: flushed vs not", "x", ratios("save"), "<= 1.5", atMost(1.5)),
        {"Argon2id hashes per login (most of the three)", "",
         [] {
             return Largest({Counter("login-quit/100", "hashes"), Counter("login-quit/1000", "hashes"),
                             Counter("login-quit/10000", "hashes")});
         },
         "<= 1", atMost(1)},
        {"Rankings rebuilt, 10,000 characters", "ms", [] { return Milliseconds("rankings/rebuild/10000"); }, "", nullptr},
        {"Rankings screen drawn, 10,000 characters", "ms", [] { return Milliseconds("rankings/draw/10000"); }, "", nullptr},
        MedianFigure("A hundred commands of a visit through the runner, 1,000 characters", "ms",
                     [] { return RunTimes("commands/1000", 1000); }),
        {"Idle window at the password prompt: processor use", "% core", [] { return Counter("window/idle", "cpu_percent"); },
         "< 0.2", below(0.2)},
        {"Idle window: a typed key on the screen after", "ms", [] { return Counter("window/idle", "key_ms"); }, "", nullptr},
        {"Idle window: the close button to the program's end", "ms", [] { return Counter("window/idle", "close_ms"); }, "",
         nullptr},
        {"A burst of prints: its last change on the screen after (median)", "ms",
         [] { return Counter("window/bursts", "free_median_ms"); }, "", nullptr},
        {"A burst of prints: its last change on the screen after (slowest)", "ms",
         [] { return Counter("window/bursts", "free_slowest_ms"); }, "", nullptr},
        {"A burst, every processor busy: its last change on the screen after (median)", "ms",
         [] { return Counter("window/bursts", "busy_median_ms"); }, "", nullptr},
        {"A burst, every processor busy: its last change on the screen after (slowest)", "ms",
         [] { return Counter("window/bursts", "busy_slowest_ms"); }, "", nullptr},
    };
}

std::string Shown(double value) {
    char text[32];
    double size = std::fabs(value);
    std::snprintf(text, sizeof text, size >= 100 ? "%.0f" : size >= 10 ? "%.1f" : size >= 1 ? "%.2f" : "%.3f", value);
    return text;
}

// Prints the table; returns whether every figure that ran met its goal. A
// figure that is the median of runs or of pairs' ratios shows beside it
// where the middle half of them lies.
bool PrintTable() {
    const int labelWidth = 88;
    std::printf("%-*s %12s  %-7s %-7s %-4s %s\n", labelWidth, "Figure", "Measured", "Unit", "Goal", "Met",
                "Middle half");
    std::printf("%s\n", std::string(labelWidth + 54, '-').c_str());
    bool allMet = true;
    for (const Figure& figure : Figures()) {
        std::optional<double> value = figure.value();
        std::string met = !value ? "" : !figure.met ? "" : figure.met(*value) ? "yes" : "NO";
        if (met == "NO") allMet = false;
        std::optional<Spread> spread = figure.spread ? figure.spread() : std::nullopt;
        std::string half = spread ? Shown(spread->low) + " to " + Shown(spread->high) : "";
        std::printf("%-*s %12s  %-7s %-7s %-4s %s\n", labelWidth, figure.label.c_str(),
                    value ? Shown(*value).c_str() : "-", figure.unit.c_str(), figure.goal.c_str(), met.c_str(),
                    half.c_str());
    }
    return allMet;
}

}  // namespace

}  // namespace dravenmoor::bench

int main(int argc, char** argv) {
    // --make-world N DIR: leaves a bench world of N characters in DIR/data
    // (DIR/data must exist), to look at with the runner.
    if (argc == 4 && std::string(argv[1]) == "--make-world") {
        dravenmoor::harness::GameFolder world;
        dravenmoor::bench::MakeWorld(world, std::atoi(argv[2]));
        std::string command = "cp -r '" + world.path() + "/data/.' '" + std::string(argv[3]) + "/data/'";
        return std::system(command.c_str()) == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    dravenmoor::bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return dravenmoor::bench::PrintTable() ? 0 : 1;
}
