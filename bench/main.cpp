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

// How many times the first benchmark's time the second's is.
std::optional<double> Ratio(const std::string& benchmark, const std::string& yardstick) {
    std::optional<double> value = Milliseconds(benchmark), base = Milliseconds(yardstick);
    if (!value || !base || *base <= 0) return std::nullopt;
    return *value / *base;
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
    return {
        {"Art, synthetic full screen (4 KB): game draw", "us", [] { return Milliseconds("art/synthetic", 1000); }, "", nullptr},
        {"Art, synthetic full screen: libvterm parse", "us", [] { return Counter("art/synthetic", "libvterm_us"); }, "", nullptr},
        {"Art, synthetic full screen: game vs libvterm", "x", [] { return Counter("art/synthetic", "speed"); }, ">= 2",
         atLeast(2)},
        {"Art, every shipped screen and place picture: game draw", "us", [] { return Milliseconds("art/real", 1000); }, "",
         nullptr},
        {"Art, every shipped screen and place picture: libvterm parse", "us",
         [] { return Counter("art/real", "libvterm_us"); }, "", nullptr},
        {"Art, every shipped screen and place picture: game vs libvterm", "x", [] { return Counter("art/real", "speed"); },
         ">= 2", atLeast(2)},
        {"Start-up to the password prompt, later visit, 100 characters", "ms",
         [] { return Milliseconds("start-up/later/100"); }, "", nullptr},
        {"The same as a process, started as a player starts it (the headless game)", "ms",
         [] { return Milliseconds("start-up/process/100/0"); }, "", nullptr},
        {"/bin/true started the same way, run for run beside it", "ms",
         [] { return Counter("start-up/process/100/0", "true_ms"); }, "", nullptr},
        {"Later visit's start as a process vs /bin/true, 100 characters", "x",
         [] { return Counter("start-up/process/100/0", "vs_true"); }, "", nullptr},
        {"Start-up to the password prompt, later visit, 10,000 characters", "ms",
         [] { return Milliseconds("start-up/later/10000"); }, "", nullptr},
        {"The same as a process, started as a player starts it (the headless game)", "ms",
         [] { return Milliseconds("start-up/process/10000/0"); }, "", nullptr},
        {"/bin/true started the same way, run for run beside it", "ms",
         [] { return Counter("start-up/process/10000/0", "true_ms"); }, "", nullptr},
        {"Later visit's start as a process vs /bin/true, 10,000 characters", "x",
         [] { return Counter("start-up/process/10000/0", "vs_true"); }, "<= 3", atMost(3)},
        {"Start-up to the password prompt, first visit of a day, 100 characters", "ms",
         [] { return Milliseconds("start-up/first/100/1"); }, "", nullptr},
        {"The same, files not flushed to the disk", "ms", [] { return Milliseconds("start-up/first/100/0"); }, "",
         nullptr},
        {"First visit of a day, 100 characters: flushed vs not", "x",
         [] { return Ratio("start-up/first/100/1", "start-up/first/100/0"); }, "<= 1.5", atMost(1.5)},
        {"First visit of a day, 100 characters, as a process (flushed)", "ms",
         [] { return Milliseconds("start-up/process/100/1"); }, "", nullptr},
        {"Start-up to the password prompt, first visit of a day, 10,000 characters", "ms",
         [] { return Milliseconds("start-up/first/10000/1"); }, "", nullptr},
        {"The same, files not flushed to the disk", "ms", [] { return Milliseconds("start-up/first/10000/0"); }, "",
         nullptr},
        {"First visit of a day, 10,000 characters: flushed vs not", "x",
         [] { return Ratio("start-up/first/10000/1", "start-up/first/10000/0"); }, "<= 1.5", atMost(1.5)},
        {"First visit of a day, 10,000 characters, as a process (flushed)", "ms",
         [] { return Milliseconds("start-up/process/10000/1"); }, "< 50", below(50)},
        {"Login and quit, 100 characters", "ms", [] { return Milliseconds("login-quit/100/1"); }, "", nullptr},
        {"Login and quit, 1,000 characters", "ms", [] { return Milliseconds("login-quit/1000/1"); }, "", nullptr},
        {"Login and quit, 10,000 characters", "ms", [] { return Milliseconds("login-quit/10000/1"); }, "", nullptr},
        {"Login and quit, 1,000 characters, files not flushed to the disk", "ms",
         [] { return Milliseconds("login-quit/1000/0"); }, "", nullptr},
        {"Login and quit, 1,000 characters: flushed vs not", "x",
         [] { return Ratio("login-quit/1000/1", "login-quit/1000/0"); }, "<= 1.5", atMost(1.5)},
        {"A battle's save (the record flushed to the disk)", "ms", [] { return Milliseconds("save/1"); }, "", nullptr},
        {"A battle's save, not flushed to the disk", "ms", [] { return Milliseconds("save/0"); }, "", nullptr},
        {"A battle's save: flushed vs not", "x", [] { return Ratio("save/1", "save/0"); }, "<= 1.5", atMost(1.5)},
        {"Argon2id hashes per login (most of the three)", "",
         [] {
             return Largest({Counter("login-quit/100/1", "hashes"), Counter("login-quit/1000/1", "hashes"),
                             Counter("login-quit/10000/1", "hashes")});
         },
         "<= 1", atMost(1)},
        {"Rankings rebuilt, 10,000 characters", "ms", [] { return Milliseconds("rankings/rebuild/10000"); }, "", nullptr},
        {"Rankings screen drawn, 10,000 characters", "ms", [] { return Milliseconds("rankings/draw/10000"); }, "", nullptr},
        {"A hundred commands of a visit through the runner, 1,000 characters", "ms",
         [] { return Milliseconds("commands/1000"); }, "", nullptr},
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

// Prints the table; returns whether every figure that ran met its goal.
bool PrintTable() {
    const int labelWidth = 76;
    std::printf("%-*s %12s  %-7s %-7s %s\n", labelWidth, "Figure", "Measured", "Unit", "Goal", "Met");
    std::printf("%s\n", std::string(labelWidth + 37, '-').c_str());
    bool allMet = true;
    for (const Figure& figure : Figures()) {
        std::optional<double> value = figure.value();
        std::string met = !value ? "" : !figure.met ? "" : figure.met(*value) ? "yes" : "NO";
        if (met == "NO") allMet = false;
        std::printf("%-*s %12s  %-7s %-7s %s\n", labelWidth, figure.label.c_str(), value ? Shown(*value).c_str() : "-",
                    figure.unit.c_str(), figure.goal.c_str(), met.c_str());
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
