// Whole stretches of a visit on worlds of many characters: the start-up to
// the password prompt, a login and quit, the rankings, and a hundred
// commands played through the headless runner.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <functional>

#include "bench/bench.h"
#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/visit.h"

namespace dravenmoor::bench {

namespace {

namespace chr = std::chrono;

// The keys of a login as the bench's character, the question answered and
// the world entered from the title menu.
const std::string LOG_IN = BENCH_PASSWORD + "<enter>yeq";
// The quit question answered yes and the farewell screen left.
const std::string QUIT = "qy ";

// Whether the run stopped at the password field of the title screen.
bool AtPasswordPrompt() { return ScreenText().find("Password:") != std::string::npos; }

void BM_StartUpLaterVisit(benchmark::State& state) {
    const harness::GameFolder& world = SharedWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        UseFolder(world, 0);
        RunUntilWaiting(RunMainProgram);
        if (!AtPasswordPrompt()) state.SkipWithError("the start-up did not reach the password prompt");
    }
}

// Argument 1: 0 when written files are not flushed to the disk.
void BM_StartUpFirstVisit(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    int day = 0;
    for (auto _ : state) {
        UseFolder(world, ++day);
        FlushToDisk(state.range(1) != 0);
        RunUntilWaiting(RunMainProgram);
        if (!AtPasswordPrompt()) state.SkipWithError("the start-up did not reach the password prompt");
    }
}

// What a visit run in a process of its own reports back.
struct ChildRun {
    bool ok = false;
    double seconds = 0;
    long hashes = 0;
};

// Runs a visit in a child process, as every visit of the game runs in a
// process of its own: nothing the game keeps in memory helps the next one.
ChildRun InFreshProcess(const std::function<bool()>& visit) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        auto start = chr::steady_clock::now();
        long before = PasswordHashes();
        ChildRun own;
        own.ok = visit();
        own.seconds = chr::duration<double>(chr::steady_clock::now() - start).count();
        own.hashes = PasswordHashes() - before;
        ssize_t written = write(fds[1], &own, sizeof own);
        _exit(written == sizeof own ? 0 : 1);
    }
    close(fds[1]);
    if (child < 0 || read(fds[0], &run, sizeof run) != sizeof run) run.ok = false;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return run;
}

// Argument 0: the characters of the world; argument 1: 0 when written files
// are not flushed to the disk, to show what the flushing costs.
void BM_LogInAndQuit(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    const bool flushing = state.range(1) != 0;
    long hashes = 0;
    for (auto _ : state) {
        ChildRun run = InFreshProcess([&] {
            UseFolder(world, 0);
            FlushToDisk(flushing);
            PushKeys(LOG_IN + QUIT);
            return RunUntilWaiting(RunMainProgram) == harness::Outcome::Ended && PendingKeys() == 0;
        });
        if (!run.ok) state.SkipWithError("the login and quit did not end the visit");
        hashes += run.hashes;
        state.SetIterationTime(run.seconds);
    }
    state.counters["hashes"] = benchmark::Counter(static_cast<double>(hashes), benchmark::Counter::kAvgIterations);
}

// Starts a program as a process of its own, its output thrown away, and
// waits for its end; the seconds from its start to its end, or -1 when it
// failed. Spawned, not forked: the bench's own memory, large with its
// worlds, is not copied for the child (which makes a fork cost
// milliseconds), so the process starts as one that a player's shell starts.
double SecondsToRun(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&output, 1, 2);
    auto start = chr::steady_clock::now();
    pid_t child = -1;
    int error = posix_spawn(&child, program.c_str(), &output, nullptr, argv.data(), environ);
    int status = 0;
    if (error == 0) waitpid(child, &status, 0);
    double seconds = chr::duration<double>(chr::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&output);
    return error == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The start to the password prompt as a player meets it: the game headless
// (the runner) in a process of its own, on a world of the size (argument
// 0), a later visit of the day or the day's first (argument 1: 1, a new day
// each run, on a copy of the world). Each run is paired with one of
// /bin/true, the least a process costs, started just before it the same
// way, with the same arguments and environment, so that the two figures
// and their ratio hold when the machine's speed drifts.
void BM_ProcessStartUp(benchmark::State& state) {
    const bool firstVisit = state.range(1) != 0;
    harness::GameFolder copy;
    const harness::GameFolder* world = &SharedWorld(static_cast<int>(state.range(0)));
    if (firstVisit) {
        CopyData(*world, copy);
        world = &copy;
        // The copy on the disk first: the visits' flushes would write it.
        sync();
    }
    // The benchmarks run in this process leave its last world claimed, so
    // that a runner would be turned away with a short screen: let go.
    release_data_folder();
    int status = 0;
    std::string screen = harness::RunRunner({"--date", BenchDate(0), "--time", "36000", world->path()}, status);
    if (status != 0 || screen.find("Password:") == std::string::npos)
        state.SkipWithError("the runner did not reach the password prompt");
    int day = 0;
    double gameSeconds = 0, yardstickSeconds = 0;
    for (auto _ : state) {
        const std::vector<std::string> arguments = {"--date", BenchDate(firstVisit ? ++day : 0), "--time",
                                                    std::to_string(static_cast<int>(BENCH_TIME)), world->path()};
        double yardstick = SecondsToRun("/bin/true", arguments);
        double seconds = SecondsToRun(DRAVENMOOR_RUNNER, arguments);
        if (seconds < 0 || yardstick < 0) state.SkipWithError("the program failed");
        state.SetIterationTime(seconds);
        gameSeconds += seconds;
        yardstickSeconds += yardstick;
    }
    state.counters["true_ms"] = benchmark::Counter(yardstickSeconds * 1000, benchmark::Counter::kAvgIterations);
    if (yardstickSeconds > 0) state.counters["vs_true"] = gameSeconds / yardstickSeconds;
}

// A battle's save: the character's record written anew (flushed to the
// disk with its folder, or not: argument 0).
void BM_Save(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(100), world);
    UseFolder(world, 0);
    set_skip_on_error();
    InitializeProgram();
    ResetPlayerState();
    userNumber = static_cast<int16_t>(ReadDataLines(1, HANDLE_LIST).size());
    LoadPlayer();
    registered = 1;
    FlushToDisk(state.range(0) != 0);
    for (auto _ : state) {
        ++gold;
        if (!SavePlayer().saved) state.SkipWithError("the save failed");
    }
    FlushToDisk(true);
}

// The rankings of the bench's character: the score list merged and the
// rankings screen written anew, then the screen drawn.
void PlayBenchCharacter(const harness::GameFolder& world) {
    UseFolder(world, 0);
    set_skip_on_error();
    InitializeProgram();
    ResetPlayerState();
    std::vector<std::string> handles = ReadDataLines(1, HANDLE_LIST);
    userNumber = static_cast<int16_t>(handles.size());
    LoadPlayer();
}

void BM_RankingsRebuild(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    PlayBenchCharacter(world);
    for (auto _ : state) ShowRankings(2);
}

void BM_RankingsDraw(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    PlayBenchCharacter(world);
    ShowRankings(2);
    for (auto _ : state) ShowArt("DRAVHIGH.ANS");
}

// A hundred commands: looking again, the character's statistics, the
// rankings and the instructions, each left again with a key.
std::string HundredCommands() {
    std::string keys;
    const std::string round[4] = {"a", "v", "l ", "?q"};
    for (int i = 0; i < 100; ++i) keys += round[i % 4];
    return keys;
}

void BM_HundredCommands(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    const std::string keys = LOG_IN + HundredCommands() + QUIT;
    for (auto _ : state) {
        auto start = chr::steady_clock::now();
        int status = 0;
        std::string screen =
            harness::RunRunner({"--date", BenchDate(0), "--time", "36000", "--keys", keys, world.path()}, status);
        double seconds = chr::duration<double>(chr::steady_clock::now() - start).count();
        if (status != 0 || screen.find("=== ended ===") == std::string::npos)
            state.SkipWithError("the runner did not end the visit");
        state.SetIterationTime(seconds);
    }
}

}  // namespace

BENCHMARK(BM_StartUpLaterVisit)
    ->Name("start-up/later")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
// Arguments: the characters, and 1 for the day's first visit.
BENCHMARK(BM_ProcessStartUp)
    ->Name("start-up/process")
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5);
BENCHMARK(BM_StartUpFirstVisit)
    ->Name("start-up/first")
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(BM_LogInAndQuit)
    ->Name("login-quit")
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3);
BENCHMARK(BM_Save)->Name("save")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RankingsRebuild)->Name("rankings/rebuild")->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RankingsDraw)->Name("rankings/draw")->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_HundredCommands)
    ->Name("commands")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace dravenmoor::bench
