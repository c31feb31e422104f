// Whole stretches of a visit on worlds of many characters: the start-up to
// the password prompt, a login and quit, the rankings, and a hundred
// commands played through the headless runner.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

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

// Seconds since a moment.
double Since(chr::steady_clock::time_point start) {
    return chr::duration<double>(chr::steady_clock::now() - start).count();
}

// The processor time this thread has used, in seconds: what it cost,
// whatever else the machine was doing meanwhile.
double ThreadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The start in the bench's own process, each run kept with its time on the
// clock and its processor time.
void BM_StartUpLaterVisit(benchmark::State& state) {
    const harness::GameFolder& world = SharedWorld(static_cast<int>(state.range(0)));
    const std::string name = "start-up/later/" + std::to_string(state.range(0));
    for (auto _ : state) {
        auto start = chr::steady_clock::now();
        double processor = ThreadProcessorSeconds();
        UseFolder(world, 0);
        RunUntilWaiting(RunMainProgram);
        processor = ThreadProcessorSeconds() - processor;
        double seconds = Since(start);
        if (!AtPasswordPrompt()) {
            state.SkipWithError("the start-up did not reach the password prompt");
            break;
        }
        state.SetIterationTime(seconds);
        KeepRun(name, seconds);
        KeepRun(ProcessorName(name), processor);
    }
}

// Runs of one thing with its files flushed to the disk and without, in
// turns (the one that goes first changes at every pair), kept as pairs
// (flushed, not flushed) under the name; the iteration's time is the
// flushed run's. Each run gives its seconds, or -1 when it failed.
void FlushedBesideNot(benchmark::State& state, const std::string& name, const std::function<double(bool)>& run) {
    bool flushedFirst = true;
    for (auto _ : state) {
        double flushed = 0, unflushed = 0;
        if (flushedFirst) {
            flushed = run(true);
            unflushed = run(false);
        } else {
            unflushed = run(false);
            flushed = run(true);
        }
        flushedFirst = !flushedFirst;
        if (flushed < 0 || unflushed < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(flushed);
        KeepPair(name, flushed, unflushed);
    }
    FlushToDisk(true);
}

// The day's first start to the password prompt on a world of the size
// (argument 0), each run a new day on one copy of the world, flushed and
// not, run for run.
void BM_StartUpFirstVisit(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    int day = 0;
    FlushedBesideNot(state, "start-up/first/" + std::to_string(state.range(0)), [&](bool flushing) {
        auto start = chr::steady_clock::now();
        UseFolder(world, ++day);
        FlushToDisk(flushing);
        RunUntilWaiting(RunMainProgram);
        double seconds = Since(start);
        return AtPasswordPrompt() ? seconds : -1;
    });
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

// A login and quit on a world of the size (argument 0), each in a process
// of its own, flushed and not, run for run, to show what the flushing
// costs.
void BM_LogInAndQuit(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    long hashes = 0;
    FlushedBesideNot(state, "login-quit/" + std::to_string(state.range(0)), [&](bool flushing) {
        ChildRun run = InFreshProcess([&] {
            UseFolder(world, 0);
            FlushToDisk(flushing);
            PushKeys(LOG_IN + QUIT);
            return RunUntilWaiting(RunMainProgram) == harness::Outcome::Ended && PendingKeys() == 0;
        });
        if (flushing) hashes += run.hashes;
        return run.ok ? run.seconds : -1;
    });
    state.counters["hashes"] = benchmark::Counter(static_cast<double>(hashes), benchmark::Counter::kAvgIterations);
}

// What a program started as a process of its own cost: the seconds from
// its start to its end, and the processor time it used (its own and the
// system's for it). Both -1 when it failed.
struct ProcessRun {
    double seconds = -1;
    double processor = -1;
};

// Starts a program as a process of its own, its output thrown away, and
// waits for its end. Spawned, not forked: the bench's own memory, large with
// its worlds, is not copied for the child (which makes a fork cost
// milliseconds), so the process starts as one that a player's shell starts.
ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& arguments) {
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
    rusage used{};
    if (error == 0) wait4(child, &status, 0, &used);
    double seconds = Since(start);
    posix_spawn_file_actions_destroy(&output);
    ProcessRun run;
    if (error != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    auto inSeconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    run.seconds = seconds;
    run.processor = inSeconds(used.ru_utime) + inSeconds(used.ru_stime);
    return run;
}

// The start to the password prompt as a player meets it: the game headless
// (the runner) in a process of its own, on a world of the size (argument
// 0), a later visit of the day or the day's first (argument 1: 1, a new day
// each run, on a copy of the world). Each run is paired with one of
// /bin/true, the least a process costs, started beside it the same way,
// with the same arguments and environment (which of the two goes first
// changes at every pair), so that the two figures and the median of the
// pairs' ratios hold when the machine's speed drifts (a few slow ends of
// either, such as the folder watch's close on a busy machine, would swing a
// ratio of their sums). The processor time of each is kept beside its time
// on the clock: on a busy machine a process waits for a processor and on
// the kernel, and its time on the clock grows with the load, while what it
// costs the processor hardly does.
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
    bool gameFirst = true;
    const std::string name = "start-up/process/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1));
    for (auto _ : state) {
        const std::vector<std::string> arguments = {"--date", BenchDate(firstVisit ? ++day : 0), "--time",
                                                    std::to_string(static_cast<int>(BENCH_TIME)), world->path()};
        ProcessRun game, yardstick;
        if (gameFirst) {
            game = RunProcess(DRAVENMOOR_RUNNER, arguments);
            yardstick = RunProcess("/bin/true", arguments);
        } else {
            yardstick = RunProcess("/bin/true", arguments);
            game = RunProcess(DRAVENMOOR_RUNNER, arguments);
        }
        gameFirst = !gameFirst;
        if (game.seconds < 0 || yardstick.seconds < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(game.seconds);
        KeepPair(name, game.seconds, yardstick.seconds);
        KeepPair(ProcessorName(name), game.processor, yardstick.processor);
    }
}

// A battle's save: the character's record written anew, flushed to the
// disk with its folder and not, run for run.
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
    FlushedBesideNot(state, "save", [&](bool flushing) {
        FlushToDisk(flushing);
        auto start = chr::steady_clock::now();
        ++gold;
        bool saved = SavePlayer().saved;
        double seconds = Since(start);
        return saved ? seconds : -1;
    });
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

// Runs the code once an iteration and keeps each run's time under the name.
void KeepEachRun(benchmark::State& state, const std::string& name, const std::function<void()>& code) {
    for (auto _ : state) {
        auto start = chr::steady_clock::now();
        code();
        double seconds = Since(start);
        state.SetIterationTime(seconds);
        KeepRun(name, seconds);
    }
}

void BM_RankingsRebuild(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    PlayBenchCharacter(world);
    KeepEachRun(state, "rankings/rebuild/" + std::to_string(state.range(0)), [] { ShowRankings(2); });
}

void BM_RankingsDraw(benchmark::State& state) {
    harness::GameFolder world;
    CopyData(SharedWorld(static_cast<int>(state.range(0))), world);
    PlayBenchCharacter(world);
    ShowRankings(2);
    KeepEachRun(state, "rankings/draw/" + std::to_string(state.range(0)), [] { ShowArt("DRAVHIGH.ANS"); });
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
        double seconds = Since(start);
        if (status != 0 || screen.find("=== ended ===") == std::string::npos)
            state.SkipWithError("the runner did not end the visit");
        state.SetIterationTime(seconds);
        KeepRun("commands/" + std::to_string(state.range(0)), seconds);
    }
}

}  // namespace

// Every figure of the table that is a median stands on at least 40 runs or
// pairs, so that it holds from one run of the bench to the next.
BENCHMARK(BM_StartUpLaterVisit)
    ->Name("start-up/later")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);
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
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5);
BENCHMARK(BM_LogInAndQuit)
    ->Name("login-quit")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);
BENCHMARK(BM_Save)->Name("save")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100)->Repetitions(5);
BENCHMARK(BM_RankingsRebuild)
    ->Name("rankings/rebuild")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(BM_RankingsDraw)
    ->Name("rankings/draw")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(BM_HundredCommands)
    ->Name("commands")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

}  // namespace dravenmoor::bench
