// dravenmoor-crashtest: whole visits on a copy of the shipped world, killed
// as a program is killed or cut off by a power cut, and what the next visits
// find.
//
//   dravenmoor-crashtest [--kills N] [--power-cuts N] [--kill-cuts N] [--failures N] [--sweep-visit V]
//                        [--workers W] [--seed S]
//   dravenmoor-crashtest --failure VISIT:CALL:ERROR:once|lasting
//
// Without --power-cuts, --kill-cuts or --failures, 1000 kills unless --kills says
// otherwise; with either, no kills unless --kills asks for them.
//
// One day of eleven visits (crashtest/day.h). Yorick is made (the day's first
// start rolls the news over and plays the boss characters' turn), buys a
// sword at Highfold, fights on the Long Pass and goes to sleep at Highfold;
// Zarina is made, staples a note to the sleeping Yorick, courts him and
// attacks him; Yorick logs in, reads his mail (the note, the proposal he
// answers, the report of the attack), walks and quits. Then characters
// written into the folder before the day, whose outcomes are certain:
// Brannoc attacks and slays the sleeping Wendel; Ostrid wins against a boss
// and Varga against the final boss (their places found in the place
// scripts); Maelis reads the ending and wakes up in Eagle, Peregrine reads
// it a fifth time and brings peace; Godric uses the Godbook; Tamsin attacks
// the sleeping Halvard, whom no blow of hers harms, and is slain; Fenwick
// fights the boss Ostrid beat and dies at its hands.
//
// The clean day is played first. For every visit it is also stopped just
// before each of its changes to a data file, which gives the states the
// data folder passes through between two changes. Then visits are killed
// with SIGKILL in a process of their own: first just before each change to a
// data file (every change of every visit once), then at random moments,
// until N visits have been killed. After each kill:
//
// - the data folder is one of the states the clean visit passes through
//   (scratch files of an unfinished write aside): every data file is before
//   or after its change, never in between;
// - the promises of crashtest/promises.h hold: the user lists in step (or
//   a registration's journal there), nothing announced that the records do
//   not hold or twice, an attack on a sleeper all or nothing whichever
//   side falls (or its journal there), every character asleep on its own
//   square;
// - after a kill of a visit that makes a character, a newcomer made in a
//   copy of the folder is registered: a cut registration never stops the
//   next one;
// - the visit is played again, and the rest of the day after it: every
//   visit starts without an error box, the killed visit's character logs in
//   again (or, when its registration never completed, is made again under
//   its name), and every visit reaches the world;
// - the user lists are in step and name every character once, every
//   record names its character, every text file ends with a whole line,
//   nobody is announced twice or sleeps twice on a square, the proposal
//   is answered no more often than it was made, and the promises hold again,
//   now with every attack of the day whole.
//
// The power cuts (crashtest/power_cuts.h) cut each visit off before one of
// its calls of the door that change something, on a disk that forgets what
// was not flushed, and hold the folder to the same promises and to what the
// player was told. The kills followed by power cuts (crashtest/power_cuts.h)
// kill each visit before one of its changes on that disk, play it again,
// cut the power, and hold the folder to what the visit played again told
// its player.
//
// The failure sweep (crashtest/failure_sweep.h) fails each call of each
// visit in turn, once and from there on for good, and holds the visit to no
// crash and no hang, every failure told with its file, every file whole,
// the same promises, and the day played on after it.
//
// Exit status 0 when every kill, cut and failure passed, 1 when one did
// not, 2 for bad arguments.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arguments/program_arguments.h"
#include "crashtest/day.h"
#include "crashtest/failure_sweep.h"
#include "crashtest/player.h"
#include "crashtest/power_cuts.h"
#include "crashtest/promises.h"
#include "crashtest/visits.h"
#include "records/passwords.h"
#include "support/harness.h"
#include "visit/visit.h"

namespace {

using namespace dravenmoor;
using namespace dravenmoor::crashtest;
namespace fs = std::filesystem;

// One kill: the visit of the day, and either the change it is killed
// before or the moment after its start.
struct Kill {
    size_t visit;
    int beforeChange;  // 0: at a moment
    double moment;     // seconds after the start
    std::string name() const {
        char text[80];
        if (beforeChange > 0)
            std::snprintf(text, sizeof text, "visit %zu before change %d", visit + 1, beforeChange);
        else
            std::snprintf(text, sizeof text, "visit %zu at %.4f s", visit + 1, moment);
        return text;
    }
};

// Plays the visit in a child process and kills it there. Returns false when
// the visit ended before the moment came.
bool KillVisit(const std::string& folder, const Kill& kill) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        UseHeadlessConsole();
        SetGameFolder(folder);
        SetTestClock(DAY, Day().visits[kill.visit].seconds);
        Player player(Day().visits[kill.visit].plan);
        SetScriptEndHook([&player] { return player.next(); });
        if (kill.beforeChange > 0) EndRunBeforeFileChange(kill.beforeChange);
        try {
            RunMainProgram();
        } catch (const ProgramEnd& end) {
            // Stopped before the change: killed there, with the files as
            // they are (nothing closed, nothing flushed, nothing cleaned up).
            if (end.reason == ProgramEnd::Reason::WindowClosed) ::kill(getpid(), SIGKILL);
        }
        _exit(0);
    }
    if (kill.beforeChange == 0) {
        usleep(static_cast<useconds_t>(kill.moment * 1e6));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Kills one visit and plays the day on from there; "" when every promise held.
std::string TryKill(const std::vector<Reference>& day, const std::vector<Files>& starts, const Kill& kill, bool& killed,
                    int& scratch) {
    harness::GameFolder folder;
    PutDataFiles(folder.path(), day[kill.visit].before);
    killed = KillVisit(folder.path(), kill);
    if (!killed) return "";
    // Scratch files of a write the kill interrupted stay until the next
    // start, which removes them once the folder is its own.
    scratch = ScratchFiles(folder.path());
    const std::vector<Files>& states = day[kill.visit].states;
    Files now = DataFiles(folder.path());
    if (kill.beforeChange > 0) {
        const Files& expected = states[static_cast<size_t>(kill.beforeChange - 1)];
        std::string difference = Difference(now, expected);
        if (!difference.empty()) return "the folder is not as it was before the change: " + difference;
    } else if (now != day[kill.visit].before &&
               std::none_of(states.begin(), states.end(), [&](const Files& state) { return state == now; })) {
        return "the folder is none of the states between two changes: " + Difference(now, states.back());
    }
    // A data file that the visit makes and takes away again (an attack's
    // journal) holds what the next start finishes.
    bool journal = std::any_of(now.begin(), now.end(), [&](const auto& file) {
        return !day[kill.visit].before.count(file.first) && !states.back().count(file.first);
    });
    // A promise broken right after the kill is told, and the day played on
    // to show what the next visits make of it.
    std::string broken = Told("right after the kill: ", PromiseProblem(now, starts, {kill.visit, true, journal}));
    return Joined(broken, PlayDayOn(folder.path(), kill.visit, day[kill.visit].registers, starts));
}

// What the workers found, added up.
struct Tally {
    int passed = 0, failed = 0, missed = 0, scratch = 0;
    std::map<std::string, int> counts;  // the workers' "count NAME N" lines
};

// Runs trials 0 to count - 1 in worker processes (trial i in worker
// workerOf(i)); run(i, report) writes the trial's lines to the report:
// "passed|FAILED|missed SCRATCH NAME", then each problem on a line that
// begins with two blanks, and "count NAME N" for the tally. Prints every
// failure with its problems.
Tally RunWorkers(size_t count, int workers, const std::function<int(size_t)>& workerOf,
                 const std::function<void(size_t, FILE*)>& run) {
    std::vector<std::pair<pid_t, int>> running;
    for (int w = 0; w < workers; ++w) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) break;
        std::fflush(stdout);
        pid_t worker = fork();
        if (worker == 0) {
            close(pipeEnds[0]);
            FILE* report = fdopen(pipeEnds[1], "w");
            for (size_t i = 0; i < count; ++i) {
                if (workerOf(i) != w) continue;
                run(i, report);
                std::fflush(report);
            }
            fclose(report);
            _exit(0);
        }
        close(pipeEnds[1]);
        running.push_back({worker, pipeEnds[0]});
    }
    // Every worker's report is read as it comes, so that no worker waits on
    // a full pipe while another's is read; a worker's lines are taken in
    // order, those that came in one piece together.
    Tally tally;
    auto take = [&tally](const std::string& text) {
        if (text.starts_with("passed") || text.starts_with("FAILED")) tally.scratch += std::atoi(text.c_str() + 7);
        if (text.starts_with("passed")) ++tally.passed;
        if (text.starts_with("FAILED")) {
            ++tally.failed;
            std::printf("crashtest: %s\n", text.c_str());
        }
        if (text.starts_with("  ")) std::printf("%s\n", text.c_str());
        if (text.starts_with("missed")) ++tally.missed;
        if (text.starts_with("count ")) {
            std::istringstream words(text.substr(6));
            std::string name;
            int n = 0;
            words >> name >> n;
            tally.counts[name] += n;
        }
    };
    std::vector<std::string> pending(running.size());
    std::vector<bool> open(running.size(), true);
    for (size_t left = running.size(); left > 0;) {
        std::vector<pollfd> ends;
        std::vector<size_t> which;
        for (size_t w = 0; w < running.size(); ++w) {
            if (!open[w]) continue;
            ends.push_back({running[w].second, POLLIN, 0});
            which.push_back(w);
        }
        if (poll(ends.data(), ends.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t e = 0; e < ends.size(); ++e) {
            if (ends[e].revents == 0) continue;
            size_t w = which[e];
            char block[65536];
            ssize_t got = read(running[w].second, block, sizeof block);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (!pending[w].empty()) take(pending[w]);
                open[w] = false;
                --left;
                continue;
            }
            pending[w].append(block, static_cast<size_t>(got));
            for (size_t end; (end = pending[w].find('\n')) != std::string::npos;) {
                take(pending[w].substr(0, end));
                pending[w].erase(0, end + 1);
            }
        }
    }
    // A worker that died took its trials with it: each trial that nobody
    // reported counts as failed.
    int died = 0;
    for (auto [worker, readEnd] : running) {
        close(readEnd);
        int status = 0;
        if (waitpid(worker, &status, 0) != worker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++died;
    }
    const size_t reported = static_cast<size_t>(tally.passed + tally.failed + tally.missed);
    if (died > 0 || reported < count) {
        const size_t lost = count > reported ? count - reported : 0;
        std::printf("crashtest: FAILED: %d of the workers did not end cleanly, and %zu trials were not reported\n", died,
                    lost);
        tally.failed += static_cast<int>(std::max<size_t>(lost, 1));
    }
    return tally;
}

// A trial's first lines in a report, its problems, and its failure on the
// errors of the worker.
void Report(FILE* report, const char* outcome, int scratch, const std::string& name, const std::string& problem) {
    std::fprintf(report, "%s %d %s\n", outcome, scratch, name.c_str());
    if (problem.empty()) return;
    std::fprintf(stderr, "crashtest: %s: %s\n", name.c_str(), problem.c_str());
    // Each problem of the first line on a line of its own.
    for (const std::string& part : ProblemList(problem.substr(0, problem.find('\n'))))
        std::fprintf(report, "  %s\n", part.c_str());
}

// Every change of every visit once, then moments at random. A short run
// takes the changes at even steps and keeps a quarter for moments.
std::vector<Kill> PlanKills(const std::vector<Reference>& day, int kills, unsigned seed) {
    std::vector<Kill> planned;
    for (size_t v = 0; v < day.size(); ++v)
        for (int change = 1; change < static_cast<int>(day[v].states.size()); ++change)
            planned.push_back({v, change, 0});
    if (static_cast<int>(planned.size()) > kills) planned = AtEvenSteps(planned, static_cast<size_t>(kills - kills / 4));
    std::mt19937 random(seed);
    while (static_cast<int>(planned.size()) < kills) {
        size_t visit = std::uniform_int_distribution<size_t>(0, day.size() - 1)(random);
        double moment = std::uniform_real_distribution<double>(0, day[visit].seconds)(random);
        planned.push_back({visit, 0, moment});
    }
    return planned;
}

bool RunKills(const std::vector<Reference>& day, const std::vector<Files>& starts, int kills, int workers,
              unsigned seed) {
    std::vector<Kill> planned = PlanKills(day, kills, seed);
    Tally tally = RunWorkers(
        planned.size(), workers, [workers](size_t i) { return static_cast<int>(i % static_cast<size_t>(workers)); },
        [&](size_t i, FILE* report) {
            Kill kill = planned[i];
            // A moment after the visit's end kills nothing: an earlier one is tried.
            bool killed = false;
            int scratch = 0;
            std::string problem;
            for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
                problem = TryKill(day, starts, kill, killed, scratch);
                if (!killed) kill.moment /= 2;
            }
            Report(report, killed ? (problem.empty() ? "passed" : "FAILED") : "missed", scratch, kill.name(), problem);
        });
    std::printf("crashtest: %d visits killed: %d passed, %d failed%s; %d scratch files left by the kills, each gone after the next start\n",
                tally.passed + tally.failed, tally.passed, tally.failed,
                tally.missed > 0 ? (", " + std::to_string(tally.missed) + " ended before their moment").c_str() : "",
                tally.scratch);
    return tally.failed == 0 && tally.passed + tally.failed > 0;
}

// What each visit of the clean day does through the door's table.
std::vector<VisitCalls> FollowDay(const std::vector<Reference>& day) {
    std::vector<VisitCalls> visits;
    for (size_t v = 0; v < day.size(); ++v) {
        visits.push_back(FollowCalls(v, day[v].before));
        std::printf("crashtest: visit %zu: %d calls of the door's table, %zu of them change something\n", v + 1,
                    visits.back().calls, visits.back().changes.size());
    }
    return visits;
}

bool RunPowerCuts(const std::vector<Reference>& day, const std::vector<VisitCalls>& visits,
                  const std::vector<Files>& starts, int cuts, int workers, unsigned seed) {
    std::vector<PowerCutPlan> planned = PlanPowerCuts(visits, cuts, seed);
    // Neighbouring cuts often leave the same folder: each worker takes runs
    // of them, and plays the day on from a folder it has seen only once.
    constexpr size_t RUN = 8;
    PlayedOn playedOn;
    Tally tally = RunWorkers(
        planned.size(), workers, [workers](size_t i) { return static_cast<int>(i / RUN % static_cast<size_t>(workers)); },
        [&](size_t i, FILE* report) {
            PowerCutResult result = TryPowerCut(day, visits, starts, planned[i], playedOn);
            Report(report, result.cut ? (result.problem.empty() ? "passed" : "FAILED") : "missed", 0,
                   PowerCutName(planned[i], visits), result.problem);
            std::fprintf(report, "count states %d\ncount played %d\n", result.states, result.played);
            for (const std::string& name : result.emptied) std::fprintf(report, "count emptied:%s 1\n", name.c_str());
        });
    std::string emptied;
    for (const auto& [name, count] : tally.counts)
        if (name.starts_with("emptied:"))
            emptied += (emptied.empty() ? "" : ", ") + name.substr(8) + " " + std::to_string(count) + " times";
    std::printf("crashtest: %d power cuts: %d passed, %d failed%s; %d states looked at (as the strictest disk leaves them, "
                "and with some unflushed changes kept), the day played on from %d of them%s\n",
                tally.passed + tally.failed, tally.passed, tally.failed,
                tally.missed > 0 ? (", " + std::to_string(tally.missed) + " not cut").c_str() : "", tally.counts["states"],
                tally.counts["played"],
                emptied.empty() ? "" : ("; left empty, to be made again when needed: " + emptied).c_str());
    return tally.failed == 0 && tally.missed == 0 && tally.passed > 0;
}

bool RunKillCuts(const std::vector<Reference>& day, const std::vector<VisitCalls>& visits,
                 const std::vector<Files>& starts, int count, int workers) {
    std::vector<KillCutPlan> planned = PlanKillCuts(visits, count);
    constexpr size_t RUN = 8;
    PlayedOn playedOn;
    Tally tally = RunWorkers(
        planned.size(), workers, [workers](size_t i) { return static_cast<int>(i / RUN % static_cast<size_t>(workers)); },
        [&](size_t i, FILE* report) {
            PowerCutResult result = TryKillThenCut(day, starts, planned[i], playedOn);
            Report(report, result.cut ? (result.problem.empty() ? "passed" : "FAILED") : "missed", 0,
                   KillCutName(planned[i], visits), result.problem);
            std::fprintf(report, "count played %d\n", result.played);
        });
    std::printf("crashtest: %d visits killed, played again and cut: %d passed, %d failed%s; the day played on from %d "
                "of the folders the last cut left\n",
                tally.passed + tally.failed, tally.passed, tally.failed,
                tally.missed > 0 ? (", " + std::to_string(tally.missed) + " not killed").c_str() : "",
                tally.counts["played"]);
    return tally.failed == 0 && tally.missed == 0 && tally.passed > 0;
}

// One run of the sweep asked for by --failure, its visit counted from 1.
struct OneFailure {
    bool asked = false;
    FailurePlan plan{};
};

// What the sweep found: passed, failed, or a run asked for that the sweep
// does not have (a call beyond the visit's calls, known only once the clean
// day has been played).
enum class SweepOutcome { Passed, Failed, NoSuchRun };

SweepOutcome RunFailureSweep(const std::vector<Reference>& day, const std::vector<Files>& starts, int count,
                             int workers, const OneFailure& only, int sweepVisit, std::string& refused) {
    std::vector<SweepVisit> visits;
    if (!PlanSweepVisits(day, visits)) return SweepOutcome::Failed;
    if (only.asked) {
        // One run, its screens shown.
        FailurePlan plan = only.plan;
        if (plan.visit < 1 || plan.visit > visits.size() ||
            plan.call > static_cast<int>(visits[plan.visit - 1].calls.size())) {
            refused = "--failure asks for call " + std::to_string(plan.call) + " of visit " +
                      std::to_string(plan.visit) + ", but " +
                      (plan.visit < 1 || plan.visit > visits.size()
                           ? "the sweep has visits 1 to " + std::to_string(visits.size())
                           : "that visit makes " + std::to_string(visits[plan.visit - 1].calls.size()) + " calls");
            return SweepOutcome::NoSuchRun;
        }
        --plan.visit;
        plan.showScreens = true;
        PlayedOn playedOn;
        FailureResult result = TryFailure(visits, starts, plan, playedOn);
        std::printf("crashtest: %s: %s\n", FailureName(plan, visits).c_str(),
                    result.problem.empty() ? "passed" : result.problem.c_str());
        return result.problem.empty() ? SweepOutcome::Passed : SweepOutcome::Failed;
    }
    // One visit of the sweep alone (--sweep-visit), its runs from the first.
    if (sweepVisit > 0) {
        if (sweepVisit > static_cast<int>(visits.size())) {
            refused = arguments::NotTaken("--sweep-visit", "a visit of the sweep, 1 to " + std::to_string(visits.size()),
                                          std::to_string(sweepVisit));
            return SweepOutcome::NoSuchRun;
        }
        SweepVisit kept = visits[static_cast<size_t>(sweepVisit - 1)];
        visits = {kept};
    }
    size_t calls = 0;
    for (const SweepVisit& visit : visits) {
        calls += visit.calls.size();
        std::string problem = CheckSweepVisit(visit);
        std::printf("crashtest: to sweep: %s, %zu calls of the door's table, the notice of other players at %d key "
                    "waits\n",
                    visit.name.c_str(), visit.calls.size(), visit.notices);
        if (!problem.empty()) {
            std::fprintf(stderr, "crashtest: %s: %s\n", visit.name.c_str(), problem.c_str());
            return SweepOutcome::Failed;
        }
    }
    std::vector<FailurePlan> planned = PlanFailures(visits, count);
    // Neighbouring runs often leave the same folder: each worker takes runs
    // of them, and plays the day on from a folder it has seen only once.
    constexpr size_t RUN = 16;
    PlayedOn playedOn;
    harness::GameFolder memo;
    Tally tally = RunWorkers(
        planned.size(), workers, [workers](size_t i) { return static_cast<int>(i / RUN % static_cast<size_t>(workers)); },
        [&](size_t i, FILE* report) {
            const FailurePlan& plan = planned[i];
            FailureResult result = TryFailure(visits, starts, plan, playedOn, memo.path());
            std::string name = FailureName(plan, visits);
            Report(report, result.ran ? (result.problem.empty() ? "passed" : "FAILED") : "missed", 0, name, result.problem);
            std::fprintf(report, "count failed %d\ncount played %d\n", result.failed, result.played ? 1 : 0);
            std::fprintf(report, "count %s %d\n", plan.lasting ? "lasting" : plan.error == EIO ? "once" : "sampled", 1);
        });
    std::printf("crashtest: the failure sweep: %zu visits, %zu calls of the door's table; %d runs (%d failing one call "
                "with EIO, %d failing every call from one on with EIO, %d failing one call with EACCES, ENOSPC or "
                "EINTR), %d calls failed in all: %d passed, %d failed; the day played on from %d folders\n",
                visits.size(), calls, tally.passed + tally.failed, tally.counts["once"], tally.counts["lasting"],
                tally.counts["sampled"], tally.counts["failed"], tally.passed, tally.failed, tally.counts["played"]);
    return tally.failed == 0 && tally.missed == 0 && tally.passed > 0 ? SweepOutcome::Passed : SweepOutcome::Failed;
}

constexpr char USAGE[] =
    "usage: dravenmoor-crashtest [--kills N] [--power-cuts N] [--kill-cuts N] [--failures N] [--sweep-visit V]\n"
    "                            [--workers W] [--seed S]\n"
    "       dravenmoor-crashtest --failure VISIT:CALL:ERROR:once|lasting\n";
constexpr char HELP[] =
    "Plays one day of visits on copies of the shipped world, kills them, cuts\n"
    "their power and fails each of their calls of the data folder in turn, and\n"
    "checks what the next visits find: every data file before or after its\n"
    "change, the user lists in step, nothing told twice, nothing that the player\n"
    "was told lost, and every failure told with its file (scripts/crashtest tells\n"
    "more). Without --power-cuts, --kill-cuts or --failures, 1000 kills unless\n"
    "--kills says otherwise; with any of them, no kills unless --kills asks.\n"
    "\n"
    "  --kills N        how many visits are killed: first just before each change\n"
    "                   to a data file, then at random moments\n"
    "  --power-cuts N   how many visits are cut off on a disk that forgets what was\n"
    "                   not flushed: before every call that changes something when N\n"
    "                   is at least their number, otherwise before the flushes after\n"
    "                   what the player is told first, then others at even steps\n"
    "  --kill-cuts N    how many visits are killed on the power-cut disk before one of\n"
    "                   their changes, played again, and cut off before each of\n"
    "                   the flushes of the visit played again and once it has ended\n"
    "  --failures N     how many runs of the failure sweep: each call of each visit\n"
    "                   (and of the two journals a killed registration and fight\n"
    "                   leave) fails once with EIO, and from there on for good, and\n"
    "                   a sample fails once with EACCES, ENOSPC or EINTR; all runs\n"
    "                   when N is at least their number, otherwise at even steps\n"
    "  --sweep-visit V  the failure sweep of the sweep's visit V alone (from 1), with\n"
    "                   --failures\n"
    "  --failure VISIT:CALL:ERROR:once|lasting\n"
    "                   one run of the sweep alone, its screens shown: the call\n"
    "                   (from 1) of the sweep's visit (from 1) fails with the error\n"
    "                   (EIO, EACCES, ENOSPC, EINTR or its number), once or from\n"
    "                   there on\n"
    "  --workers W      how many visits are played at once, from 1 up (default 4)\n"
    "  --seed S         the seed of the random moments of the kills (default 20270302)\n"
    "  --help           print this text\n"
    "\n"
    "Exit status 0 when every kill, cut and failure passed, 1 when one did not, 2\n"
    "for bad arguments.\n";

int BadArguments(const std::string& problem) { return arguments::Refuse("dravenmoor-crashtest", problem, USAGE); }

// The visits of the failure sweep: the day's, and the registration's and
// the fight's journal that the second visit leaves, each carried out by a
// start (failure_sweep.h, PlanSweepVisits).
constexpr size_t SWEEP_JOURNALS = 2;

// The errors a run of the sweep fails a call with, by the names it tells
// them by.
const std::pair<const char*, int> ERROR_NAMES[] = {{"EIO", EIO}, {"EACCES", EACCES}, {"ENOSPC", ENOSPC}, {"EINTR", EINTR}};

// VISIT:CALL:ERROR:once|lasting, VISIT and CALL from 1, ERROR a name the
// sweep tells or an error number from 1 up; "" or why it is not taken.
std::string ParseFailure(const std::string& text, FailurePlan& plan) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    const std::string taken = "VISIT:CALL:ERROR:once|lasting";
    if (parts.size() != 4) return arguments::NotTaken("--failure", taken, text);
    int visit = 0, call = 0, error = 0;
    if (!arguments::WholeNumber(parts[0], visit) || visit < 1)
        return arguments::NotTaken("--failure", taken + " with VISIT a whole number from 1 up", text);
    if (!arguments::WholeNumber(parts[1], call) || call < 1)
        return arguments::NotTaken("--failure", taken + " with CALL a whole number from 1 up", text);
    for (const auto& [name, number] : ERROR_NAMES)
        if (parts[2] == name) error = number;
    if (error == 0 && (!arguments::WholeNumber(parts[2], error) || error < 1))
        return arguments::NotTaken("--failure", taken + " with ERROR EIO, EACCES, ENOSPC, EINTR or an error number", text);
    if (parts[3] != "once" && parts[3] != "lasting")
        return arguments::NotTaken("--failure", taken + " ending in once or lasting", text);
    plan = {};
    plan.visit = static_cast<size_t>(visit);
    plan.call = call;
    plan.error = error;
    plan.lasting = parts[3] == "lasting";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == SWEEP_RUN) return SweepRun(argc, argv);
    int kills = -1;
    int cuts = -1;
    int killCuts = -1;
    int failures = -1;
    OneFailure only;     // one run of the sweep, shown
    int sweepVisit = 0;  // the sweep's visits from 1; 0: all
    int workers = 4;
    unsigned seed = 20270302;
    // Every argument is looked at before anything is played.
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(USAGE, stdout);
            std::fputs(HELP, stdout);
            return 0;
        }
        if (option != "--kills" && option != "--power-cuts" && option != "--kill-cuts" && option != "--failures" &&
            option != "--failure" && option != "--sweep-visit" && option != "--workers" && option != "--seed")
            return BadArguments(arguments::NoOption("dravenmoor-crashtest", option));
        if (i + 1 >= argc)
            return BadArguments(arguments::NeedsValue(option, option == "--failure" ? "VISIT:CALL:ERROR:once|lasting"
                                                                                     : "a number"));
        std::string text = argv[++i];
        if (option == "--failure") {
            std::string why = ParseFailure(text, only.plan);
            if (!why.empty()) return BadArguments(why);
            only.asked = true;
            continue;
        }
        int value = 0;
        const bool fromOne = option == "--workers" || option == "--sweep-visit";
        if (!arguments::WholeNumber(text, value) || (fromOne && value < 1))
            return BadArguments(
                arguments::NotTaken(option, fromOne ? "a whole number from 1 up" : "a whole number", text));
        if (option == "--kills")
            kills = value;
        else if (option == "--power-cuts")
            cuts = value;
        else if (option == "--kill-cuts")
            killCuts = value;
        else if (option == "--failures")
            failures = value;
        else if (option == "--sweep-visit")
            sweepVisit = value;
        else if (option == "--workers")
            workers = value;
        else
            seed = static_cast<unsigned>(value);
    }
    if (only.asked && (failures >= 0 || sweepVisit > 0))
        return BadArguments("--failure plays one run of the sweep alone: it takes no --failures or --sweep-visit");
    if (sweepVisit > 0 && failures <= 0)
        return BadArguments("--sweep-visit chooses the visit of the failure sweep: give --failures a number from 1 up "
                            "as well");
    // Without any, the kills alone; with one, the others are 0.
    if (kills < 0 && cuts < 0 && killCuts < 0 && failures < 0 && !only.asked) kills = 1000;
    kills = std::max(kills, 0);
    cuts = std::max(cuts, 0);
    killCuts = std::max(killCuts, 0);
    failures = std::max(failures, 0);
    if (kills == 0 && cuts == 0 && killCuts == 0 && failures == 0 && !only.asked)
        return BadArguments("no kill, power cut or failure asked for: give --kills, --power-cuts, --kill-cuts or "
                            "--failures a number from 1 up");

    // The shipped world with its password salt made once, so that a
    // password has one stored form in every copy, and the prepared
    // characters written into it.
    harness::GameFolder base;
    for (const auto& entry : fs::directory_iterator(harness::ShippedDataFolder()))
        base.copyShipped(entry.path().filename().string());
    std::string lack = PlanDay(base.path());
    if (!lack.empty()) {
        std::fprintf(stderr, "crashtest: the world does not hold the day: %s\n", lack.c_str());
        return 1;
    }
    // The visits of the sweep are known from the plan: one asked for that
    // is not there is refused before the day is played.
    const size_t sweepVisits = Day().visits.size() + SWEEP_JOURNALS;
    if (only.asked && only.plan.visit > sweepVisits)
        return BadArguments(arguments::NotTaken("--failure", "a VISIT of the sweep, 1 to " + std::to_string(sweepVisits),
                                                std::to_string(only.plan.visit)));
    if (sweepVisit > static_cast<int>(sweepVisits))
        return BadArguments(arguments::NotTaken("--sweep-visit", "a visit of the sweep, 1 to " +
                                                                     std::to_string(sweepVisits),
                                                std::to_string(sweepVisit)));
    UseHeadlessConsole();
    // A killed process leaves what it wrote with the system, whether it was
    // flushed or not: the kills test the order of the changes, not the disk.
    // The power cuts flush to a disk of their own (support/power_cut.h).
    FlushToDisk(false);
    SetGameFolder(base.path());
    for (const Visit& visit : Day().visits)
        StoredForms()[visit.plan.password] = StoredPasswordForm(visit.plan.password);
    for (const Prepared& character : Day().prepared)
        StoredForms()[character.password] = StoredPasswordForm(character.password);
    WritePrepared(base.path(), StoredForms());
    std::vector<Reference> day;
    // The kills need the states between two changes; the power cuts follow
    // each file through the calls of the door.
    if (!PlayCleanDay(base.path(), day, kills > 0)) return 1;
    const std::vector<Files> starts = Starts(day);
    bool passed = true;
    if (kills > 0) passed = RunKills(day, starts, kills, workers, seed) && passed;
    std::vector<VisitCalls> visits;
    if (cuts > 0 || killCuts > 0) visits = FollowDay(day);
    if (cuts > 0) passed = RunPowerCuts(day, visits, starts, cuts, workers, seed) && passed;
    if (killCuts > 0) passed = RunKillCuts(day, visits, starts, killCuts, workers) && passed;
    if (failures > 0 || only.asked) {
        // A call beyond those of the visit is known only now that the day
        // has been played.
        std::string refused;
        SweepOutcome outcome = RunFailureSweep(day, starts, failures, workers, only, sweepVisit, refused);
        if (outcome == SweepOutcome::NoSuchRun) return BadArguments(refused);
        passed = outcome == SweepOutcome::Passed && passed;
    }
    return passed ? 0 : 1;
}
