// dravenmoor_bench: runs every benchmark and prints one table of figures,
// each beside its goal. Google Benchmark's options (--benchmark_filter=...)
// choose which benchmarks run; the table shows the figures they give. Its
// help (USAGE and HELP below) says what the table holds and what the exit
// status means.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "arguments/program_arguments.h"
#include "bench/bench.h"

namespace dravenmoor::bench {

namespace {

namespace fs = std::filesystem;

// Keeps the median of every benchmark (or its only run) and says on the
// error stream which one has finished, or why it failed.
class TableReporter : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the library go on to run the benchmarks; the context itself is never
    // printed.
    bool ReportContext(const Context&) override { return true; }

    bool failed() const { return failed_; }

    // The library calls this as runs finish. For a benchmark with repetitions it passes the
    // individual repetitions and also the aggregates, such as mean and median.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function name already carries the name set with Name(), such as art/synthetic,
            // so results are kept under the names the figures ask for.
            std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            // A failed run is named on the error stream, marks the whole run as failed and keeps
            // no result.
            if (run.error_occurred) {
                std::fprintf(stderr, "  %s: %s\n", name.c_str(), run.error_message.c_str());
                failed_ = true;
                continue;
            }
            // Of the aggregates, only the median is kept. A plain run is kept only while nothing
            // is stored under its name, so the first repetition stands in until the median arrives
            // and replaces it. A benchmark with a single run keeps that run.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            if (!median && FindResult(name)) continue;
            Result result;
            // The adjusted real time is in the run's time unit, and under UseManualTime it is the
            // time the benchmark set itself. Dividing by the unit's multiplier gives seconds, and
            // multiplying by 1000 gives milliseconds: 2500 in microseconds is 2500 / 1e6 * 1000 =
            // 2.5 ms.
            result.milliseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000;
            for (const auto& [counter, value] : run.counters) result.counters[counter] = value.value;
            KeepResult(name, result);
            // Only the median or a single run is printed, so a repeated benchmark prints one line
            // instead of one per repetition.
            if (median || run.repetitions <= 1) std::fprintf(stderr, "  %s: %.3f ms\n", name.c_str(), result.milliseconds);
        }
    }

private:
    bool failed_ = false;
};

// One row of the table. value fills the Measured column, or gives nothing for -. met tests the
// value against goal and is null when there is no goal. spread fills the middle-half and run-count
// columns.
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

// Gives nothing when the benchmark did not run (for example, when filtered out) or did not set the
// counter.
std::optional<double> Counter(const std::string& benchmark, const std::string& counter) {
    const Result* result = FindResult(benchmark);
    if (!result || !result->counters.count(counter)) return std::nullopt;
    return result->counters.at(counter);
}

// The times of the first or the second of each pair of a benchmark, scaled
// (1000: milliseconds).
std::optional<Spread> PairTimes(const std::string& benchmark, bool first, double scale) {
    // scale turns seconds into the figure's unit: a pair time of 0.000123 s at a scale of 1e6 is
    // 123 us.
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

// Works like PairTimes, for benchmarks that keep single times with KeepRun instead of pairs.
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
    // value and spread share one callable, so the Measured column is always the median of the same
    // spread that gives the middle half. That spread is computed anew on each call.
    return {label, unit, [spread] { return Median(spread()); }, goal, met, spread};
}

// Missing values are skipped, and the result is empty only when all of them are missing: {nothing,
// 1, 0} gives 1.
std::optional<double> Largest(std::initializer_list<std::optional<double>> values) {
    std::optional<double> largest;
    for (const auto& value : values)
        if (value && (!largest || *value > *largest)) largest = value;
    return largest;
}

// The rows come out in this order, which is the order of the printed table.
std::vector<Figure> Figures() {
    // atLeast and atMost include the goal itself; below does not.
    auto atLeast = [](double goal) { return [goal](double value) { return value >= goal; }; };
    auto below = [](double goal) { return [goal](double value) { return value < goal; }; };
    auto atMost = [](double goal) { return [goal](double value) { return value <= goal; }; };
    // first and second each take one side of a benchmark's pairs, in milliseconds unless another
    // scale is given. The art benchmarks keep each pair as (libvterm, game), so second gives the
    // game's draw and first gives the libvterm parse.
    auto first = [](const std::string& benchmark, double scale = 1000) {
        return [=] { return PairTimes(benchmark, true, scale); };
    };
    auto second = [](const std::string& benchmark, double scale = 1000) {
        return [=] { return PairTimes(benchmark, false, scale); };
    };
    auto ratios = [](const std::string& benchmark) { return [=] { return RatiosOf(benchmark); }; };
    auto runs = [](const std::string& benchmark, double scale = 1000) {
        return [=] { return RunTimes(benchmark, scale); };
    };
    std::vector<Figure> figures = {
        MedianFigure("Art, synthetic full screen (4 KB): game draw", "us", second("art/synthetic", 1e6)),
        MedianFigure("Art, synthetic full screen: libvterm parse", "us", first("art/synthetic", 1e6)),
        MedianFigure("Art, synthetic full screen: game vs libvterm", "x", ratios("art/synthetic"), ">= 2", atLeast(2)),
        MedianFigure("Art, every shipped screen and place picture: game draw", "us", second("art/real", 1e6)),
        MedianFigure("Art, every shipped screen and place picture: libvterm parse", "us", first("art/real", 1e6)),
        MedianFigure("Art, every shipped screen and place picture: game vs libvterm", "x", ratios("art/real"), ">= 2",
                     atLeast(2)),
    };
    // The later visit's start, in the bench's process and as a process of
    // its own beside /bin/true, each on the clock and in processor time.
    for (const auto& [characters, words, goal] :
         {std::tuple<int, const char*, double>{100, "100", 0}, std::tuple<int, const char*, double>{10000, "10,000", 3}}) {
        // Clock and processor times of each start are kept under two names; the processor one is
        // made by ProcessorName.
        const std::string later = "start-up/later/" + std::to_string(characters);
        const std::string process = "start-up/process/" + std::to_string(characters) + "/0";
        // Only the 10,000-character start has a goal (<= 3). A goal of 0 stands for none, so the
        // 100-character ratio row has no goal, no met test and no verdict.
        const std::vector<Figure> start = {
            MedianFigure(std::string("Start-up to the password prompt, later visit, ") + words + " characters", "ms",
                         runs(later)),
            MedianFigure("  its processor time", "ms", runs(ProcessorName(later))),
            MedianFigure("The same as a process, started as a player starts it (the headless game)", "ms",
                         first(process)),
            MedianFigure("  its processor time", "ms", first(ProcessorName(process))),
            MedianFigure("/bin/true started the same way, run for run beside it", "ms", second(process)),
            MedianFigure("  its processor time", "ms", second(ProcessorName(process))),
            MedianFigure(std::string("Later visit's start as a process vs /bin/true, ") + words + " characters", "x",
                         ratios(process), goal > 0 ? "<= 3" : "",
                         goal > 0 ? std::function<bool(double)>(atMost(goal)) : nullptr),
            MedianFigure("  in processor time", "x", ratios(ProcessorName(process))),
        };
        figures.insert(figures.end(), start.begin(), start.end());
    }
    // Each first-visit and login-quit benchmark pairs the flushed run with an unflushed one, so
    // each can be judged by its ratio.
    const std::vector<Figure> rest = {
        MedianFigure("Start-up to the password prompt, first visit of a day, 100 characters", "ms",
                     first("start-up/first/100")),
        MedianFigure("The same, files not flushed to the disk, run for run beside it", "ms", second("start-up/first/100")),
        MedianFigure("First visit of a day, 100 characters: flushed vs not", "x", ratios("start-up/first/100"), "<= 1.5",
                     atMost(1.5)),
        MedianFigure("First visit of a day, 100 characters, as a process (flushed)", "ms", first("start-up/process/100/1")),
        MedianFigure("  its processor time", "ms", first(ProcessorName("start-up/process/100/1"))),
        MedianFigure("Start-up to the password prompt, first visit of a day, 10,000 characters", "ms",
                     first("start-up/first/10000")),
        MedianFigure("The same, files not flushed to the disk, run for run beside it", "ms",
                     second("start-up/first/10000")),
        MedianFigure("First visit of a day, 10,000 characters: flushed vs not", "x", ratios("start-up/first/10000"),
                     "<= 1.5", atMost(1.5)),
        MedianFigure("First visit of a day, 10,000 characters, as a process (flushed)", "ms",
                     first("start-up/process/10000/1"), "< 50", below(50)),
        MedianFigure("  its processor time", "ms", first(ProcessorName("start-up/process/10000/1"))),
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
             // Shows the worst of the three sizes. A size that was filtered out is skipped, and if
             // all three are missing the row shows -.
             return Largest({Counter("login-quit/100", "hashes"), Counter("login-quit/1000", "hashes"),
                             Counter("login-quit/10000", "hashes")});
         },
         "<= 1", atMost(1)},
        MedianFigure("Rankings rebuilt, 10,000 characters", "ms", runs("rankings/rebuild/10000")),
        MedianFigure("Rankings screen drawn, 10,000 characters", "ms", runs("rankings/draw/10000")),
        MedianFigure("A hundred commands of a visit through the runner, 1,000 characters", "ms", runs("commands/1000")),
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
    figures.insert(figures.end(), rest.begin(), rest.end());
    return figures;
}

std::string Shown(double value) {
    char text[32];
    // Fewer decimals as the value grows, judged by its absolute size so negative values match:
    // 123.4 shows 123, 12.34 shows 12.3, 1.234 shows 1.23 and 0.01234 shows 0.012.
    double size = std::fabs(value);
    std::snprintf(text, sizeof text, size >= 100 ? "%.0f" : size >= 10 ? "%.1f" : size >= 1 ? "%.2f" : "%.3f", value);
    return text;
}

// How the goals came out, and whether a benchmark failed to run.
struct Outcome {
    // Tallies of the verdicts, counting only figures that have both a value and a goal test.
    int met = 0, near = 0, missed = 0;
    bool failed = false;
};

// Prints the table. A figure that is the median of runs or of pairs' ratios
// shows beside it where the middle half of them lies and how many there
// are; its goal is met when the whole middle half meets it, missed when the
// whole middle half misses it, and near when the goal lies within the
// middle half.
Outcome PrintTable() {
    // The label column is 88 characters wide; the dashed rule below adds 58 more for the columns
    // after it.
    const int labelWidth = 88;
    std::printf("%-*s %10s  %-7s %-7s %-5s %-17s %s\n", labelWidth, "Figure", "Measured", "Unit", "Goal", "Met",
                "Middle half", "Runs");
    std::printf("%s\n", std::string(labelWidth + 58, '-').c_str());
    Outcome outcome;
    // The figures are built and read here, after every benchmark has run, so each value comes from
    // what the reporter and the benchmarks kept.
    for (const Figure& figure : Figures()) {
        std::optional<double> value = figure.value();
        // The spread is asked for apart from value, so a figure with a spread computes it twice.
        std::optional<Spread> spread = figure.spread ? figure.spread() : std::nullopt;
        std::string met;
        // A figure is judged only when it has both a value and a goal test. Otherwise the Met
        // column stays empty and no tally moves.
        if (value && figure.met) {
            // With a spread, Judge decides over the middle half and can say near. A plain counter
            // gets only yes or NO, from its value alone.
            Verdict verdict = spread ? Judge(*spread, figure.met) : figure.met(*value) ? Verdict::Met : Verdict::Missed;
            met = verdict == Verdict::Met ? "yes" : verdict == Verdict::Near ? "near" : "NO";
            // The nested ternary picks, by reference, which of the three tallies to increment.
            ++(verdict == Verdict::Met ? outcome.met : verdict == Verdict::Near ? outcome.near : outcome.missed);
        }
        std::string half = spread ? Shown(spread->low) + " to " + Shown(spread->high) : "";
        std::string count = spread ? std::to_string(spread->count) : "";
        // A row longer than the buffer is cut short by snprintf.
        char line[512];
        std::snprintf(line, sizeof line, "%-*s %10s  %-7s %-7s %-5s %-17s %s", labelWidth, figure.label.c_str(),
                      value ? Shown(*value).c_str() : "-", figure.unit.c_str(), figure.goal.c_str(), met.c_str(),
                      half.c_str(), count.c_str());
        std::string shown = line;
        // Trailing spaces from empty last columns are trimmed, so a row without a spread ends at
        // its last filled column.
        shown.erase(shown.find_last_not_of(' ') + 1);
        std::printf("%s\n", shown.c_str());
    }
    return outcome;
}

const char* const USAGE =
    "usage: dravenmoor_bench [--benchmark_filter=REGEX] [--benchmark_OPTION=VALUE...]\n"
    "       dravenmoor_bench --make-world N DIR\n";
const char* const HELP =
    "Measures what players and whoever looks after the game notice of its speed\n"
    "(the art, the start of a visit, a login and quit, a battle's save, the\n"
    "rankings, a hundred commands, the idle window) and prints one table: each\n"
    "figure beside its goal, and for a figure that is the median of runs or of\n"
    "pairs of runs taken in turn, where the middle half of them lies and how many\n"
    "there are. A start is measured on the clock and in processor time: on a busy\n"
    "machine the first grows with the load, the second hardly does. A goal is met\n"
    "(yes) when the whole middle half meets it, missed (NO) when the whole middle\n"
    "half misses it, and near when the goal lies within the middle half.\n"
    "\n"
    "  --benchmark_filter=REGEX    only the benchmarks whose names match, such as\n"
    "                              art/ or start-up/ (the rest of the table is -)\n"
    "  --benchmark_OPTION=VALUE    any other option of Google Benchmark\n"
    "  --make-world N DIR          writes a bench world of N characters (the\n"
    "                              shipped world and N characters, the last of\n"
    "                              them the bench's own) into DIR/data, made when\n"
    "                              missing, to look at with the runner\n"
    "  --help                      print this text\n"
    "\n"
    "Exit status 0 when no goal was missed (each met or near), 1 when a goal was\n"
    "missed or a benchmark failed to run, 2 for bad arguments.\n";

// Returns Refuse's result, which main hands back as the exit status.
int BadArguments(const std::string& problem) { return arguments::Refuse("dravenmoor_bench", problem, USAGE); }

// --make-world N DIR: the bench world of N characters copied into DIR/data.
int MakeWorldIn(const std::string& count, const std::string& folder) {
    int characters = 0;
    // WholeNumber must accept the text, and the count must be at least 1, so 0 and -5 are both
    // refused.
    if (!arguments::WholeNumber(count, characters) || characters < 1)
        return BadArguments(arguments::NotTaken("--make-world", "a number of characters from 1 up", count));
    // The error_code overloads used below report failures in error instead of throwing.
    std::error_code error;
    // A missing path and a path that is a plain file both count as no folder. Any other failure is
    // reported with its own message.
    if (!fs::is_directory(folder, error))
        return BadArguments(error && error != std::errc::no_such_file_or_directory
                                ? folder + " cannot be looked at (" + error.message() + ")"
                                : folder + " is no folder");
    const fs::path data = fs::path(folder) / "data";
    // When DIR/data does not exist yet, equivalent sets error and returns false, so the world is
    // made. The successful create_directories below then clears error.
    if (fs::equivalent(data, fs::path(DRAVENMOOR_SOURCE_DIR) / "data", error))
        return BadArguments(data.string() + " is the shipped world, in the game's sources: give a folder of your own");
    // The world is made in a GameFolder of its own first, so DIR/data is written only once the
    // world is complete.
    harness::GameFolder world;
    MakeWorld(world, characters);
    fs::create_directories(data, error);
    // The copy is recursive and overwriting: files of the same name are replaced, and files that
    // exist only in DIR/data stay.
    if (!error)
        fs::copy(fs::path(world.path()) / "data", data, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 error);
    // Either step failing leaves error set. The program then exits with status 1, not the
    // bad-arguments status.
    if (error) {
        std::fprintf(stderr, "dravenmoor_bench: cannot write the world into %s (%s)\n", data.string().c_str(),
                     error.message().c_str());
        return 1;
    }
    std::printf("dravenmoor_bench: a world of %d characters is in %s\n", characters, data.string().c_str());
    return 0;
}

}  // namespace

}  // namespace dravenmoor::bench

int main(int argc, char** argv) {
    using namespace dravenmoor::bench;
    // Every argument is looked at before anything is measured.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(USAGE, stdout);
            std::fputs(HELP, stdout);
            return 0;
        }
        if (argument == "--make-world") {
            // --make-world must come first, followed by exactly two values: the program name, the
            // flag, N and DIR make argc 4.
            if (i != 1 || argc != 4)
                return BadArguments("--make-world takes a number of characters and a folder, and nothing else");
            return MakeWorldIn(argv[2], argv[3]);
        }
        // A Google Benchmark option must carry its value after =, so "--benchmark_filter art/" is
        // refused at this point.
        if (argument.starts_with("--benchmark_") && argument.find('=') == std::string::npos)
            return BadArguments(argument + " takes its value after =, as " + argument + "=VALUE");
        // Any other argument is refused: one with a leading dash as an unknown option, anything
        // else as a word the bench does not take.
        if (!argument.starts_with("--benchmark_"))
            return BadArguments(argument.starts_with("-") ? dravenmoor::arguments::NoOption("dravenmoor_bench", argument)
                                                          : argument + " is nothing the bench takes");
    }
    // Initialize takes the options it knows out of argv, so any --benchmark_ argument still left
    // is one the library does not take.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return BadArguments("an option Google Benchmark does not take");
    TableReporter reporter;
    // The table reporter replaces the library's own console output and keeps the results that
    // PrintTable reads.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The figures of benchmarks that did not run show - in the table.
    const Outcome outcome = PrintTable();
    std::printf("\nGoals: %d met, %d near (the goal within the middle half of the runs), %d missed.%s\n", outcome.met,
                outcome.near, outcome.missed, reporter.failed() ? " A benchmark failed to run (see above)." : "");
    // A near goal does not count as missed, but a failed benchmark does.
    const bool missed = outcome.missed > 0 || reporter.failed();
    std::printf("Exit status %d: %s\n", missed ? 1 : 0,
                missed ? "a goal was missed or a benchmark failed to run (0 when none was)"
                       : "no goal was missed (1 when one is, or a benchmark fails to run)");
    return missed ? 1 : 0;
}
