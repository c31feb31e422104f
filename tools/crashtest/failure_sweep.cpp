#include "crashtest/failure_sweep.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "crashtest/promises.h"
#include "support/door_calls.h"
#include "visit/visit.h"

namespace dravenmoor::crashtest {

namespace {

// A run that takes longer than this has hung.
constexpr unsigned MOST_SECONDS = 120;

// The errors tried at a sample of the calls, each at the calls that may
// meet it: protection where a name is looked at, opened or changed, a full
// disk where room may be needed, an interruption where a call may wait.
struct Sampled {
    int error;
    std::set<std::string> calls;
};
const Sampled SAMPLED[] = {
    {EACCES,
     {"openat", "fstatat", "faccessat", "fstatvfs", "renameat", "renameat2", "linkat", "unlinkat", "inotify_add_watch"}},
    {ENOSPC, {"openat", "write", "fdatasync", "fsync", "close", "renameat", "renameat2", "linkat", "inotify_add_watch"}},
    {EINTR, {"openat", "read", "pread", "write", "fdatasync", "fsync", "ftruncate", "close", "flock", "getdents64"}},
};
// Every so many of the calls that may meet it, each sampled error once.
constexpr size_t SAMPLE_EVERY = 5;

// The journal of a change of several files.
constexpr char JOURNAL[] = "CHANGES.JNL";

// The file beside data/ in which the run's process leaves what it saw.
constexpr char NOTES[] = "sweep-notes";

// The error box (console/errors.cpp): its title on row 9, its message from
// row 12 in columns 22 to 59, up to "Continue?".
constexpr int BOX_TITLE_ROW = 9;
constexpr int BOX_MESSAGE_ROW = 12;
constexpr int BOX_FROM = 22;
constexpr int BOX_TO = 59;

// What the run's process saw.
struct SweepNotes {
    bool read = false;
    int calls = 0;     // calls made through the table
    int failures = 0;  // of them failed
    std::string failed, path;       // the first call failed, and what it acted on
    std::vector<std::string> boxes;  // each error box: "Unhandled Error #N: message"
    std::vector<std::string> told;   // each screen that spoke of a data file or the data folder, in small letters
    std::string stuck;               // the screen the player had no answer for
    int notices = 0;                 // key waits at which the notice of other players stood
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// Runs of blanks as one, and line ends as blanks: a text for a note.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r') c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return Trimmed(out);
}

// What the play screen shows where other players sleep on the square.
constexpr char SLEEPERS_NOTICE[] = ">> There are other (P)layers in this area! <<";

bool ShowsSleepersNotice() {
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        if (ScreenRow(row).find(SLEEPERS_NOTICE) != std::string::npos) return true;
    return false;
}

bool SpeaksOfData(const std::string& lowered) {
    return lowered.find("data/") != std::string::npos || lowered.find("data folder") != std::string::npos;
}

// At every key wait: the error box shown, and a screen that speaks of a
// data file.
void Observe(SweepNotes& notes) {
    if (harness::Row(BOX_TITLE_ROW).find("Unhandled Error #") != std::string::npos) {
        std::string message;
        for (int row = BOX_MESSAGE_ROW; row <= SCREEN_ROWS; ++row) {
            std::string cells = Trimmed(harness::Cells(row, BOX_FROM, BOX_TO));
            if (cells == "Continue?") break;
            message += (message.empty() ? "" : " ") + cells;
        }
        notes.boxes.push_back(Trimmed(harness::Cells(BOX_TITLE_ROW, BOX_FROM, BOX_TO + 1)) + ": " + message);
    }
    // The rows one after the other, so that a name broken at a row's end is
    // whole.
    std::string screen;
    for (int row = 1; row <= SCREEN_ROWS; ++row) screen += ScreenRow(row);
    screen = Lower(Squeezed(screen));
    if (SpeaksOfData(screen) && (notes.told.empty() || notes.told.back() != screen)) notes.told.push_back(screen);
    if (ShowsSleepersNotice()) ++notes.notices;
}

void WriteNotes(const std::string& path, const SweepNotes& notes) {
    std::ofstream out(path);
    out << "calls " << notes.calls << "\nfailures " << notes.failures << "\nfailed " << notes.failed << "\npath "
        << notes.path << "\nnotices " << notes.notices << "\n";
    for (const std::string& box : notes.boxes) out << "box " << Squeezed(box) << "\n";
    for (const std::string& told : notes.told) out << "told " << told << "\n";
    if (!notes.stuck.empty()) out << "stuck " << Squeezed(notes.stuck) << "\n";
    out << "end\n";
}

SweepNotes ReadNotes(const std::string& path) {
    SweepNotes notes;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        size_t blank = line.find(' ');
        std::string key = line.substr(0, blank);
        std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "calls") notes.calls = std::atoi(value.c_str());
        if (key == "failures") notes.failures = std::atoi(value.c_str());
        if (key == "notices") notes.notices = std::atoi(value.c_str());
        if (key == "failed") notes.failed = value;
        if (key == "path") notes.path = value;
        if (key == "box") notes.boxes.push_back(value);
        if (key == "told") notes.told.push_back(value);
        if (key == "stuck") notes.stuck = value;
        if (key == "end") notes.read = true;
    }
    return notes;
}

// The data file a call acted on ("" for the data folder itself, its lock,
// its probes and the kernel's notes of its changes): a scratch file
// ".NAME.~new" stands for NAME. A look at what stands beside the data
// folder (the source tree's files) is "../NAME", as the game names it.
std::string FileOfPath(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (path.ends_with("/data/../" + name) && !name.empty()) return "../" + name;
    if (name.empty() || name == "data" || name == "." || path.ends_with("/data/")) return "";
    if (name.starts_with(".")) return name.ends_with(".~new") ? name.substr(1, name.size() - 6) : "";
    return name;
}

// Whether the player was told of a failure of the file ("": of any file or
// the folder).
bool Told(const SweepNotes& notes, const std::string& file) {
    std::vector<std::string> all = notes.told;
    for (const std::string& box : notes.boxes) all.push_back(Lower(box));
    if (file.empty()) return !all.empty();
    std::string named = "data/" + Lower(file);
    return std::any_of(all.begin(), all.end(), [&](const std::string& text) {
        size_t at = text.find(named);
        // The name whole: not the start of a longer one (USER1 in USER12).
        while (at != std::string::npos) {
            size_t after = at + named.size();
            if (after >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[after])) || text[after] == '.' ||
                                          text[after] == '-' || text[after] == '_'))
                return true;
            at = text.find(named, at + 1);
        }
        return false;
    });
}

// Whether a screen or an error box that speaks of a data file or the data
// folder said the words (in small letters).
bool ToldAs(const SweepNotes& notes, const std::string& words) {
    std::vector<std::string> all = notes.told;
    for (const std::string& box : notes.boxes) all.push_back(Lower(box));
    return std::any_of(all.begin(), all.end(), [&](const std::string& text) {
        return SpeaksOfData(text) && text.find(words) != std::string::npos;
    });
}

// Plays the visit with the planned call failing, and leaves its notes
// beside data/ (the process of the run, SweepRun).
void PlayFailing(const std::string& folder, size_t visit, const FailurePlan& plan) {
    alarm(MOST_SECONDS);
    SetUpVisit(folder, Day().visits[visit]);
    FlushToDisk(true);
    SweepNotes notes;
    {
        // The flushes are counted and fail as any call, but do not wait on
        // the disk.
        harness::DoorCalls calls(false);
        if (plan.call > 0 && plan.lasting) calls.failFrom(plan.call, plan.error);
        if (plan.call > 0 && !plan.lasting) calls.fail(plan.call, plan.error);
        Player player(Day().visits[visit].plan);
        SetScriptEndHook([&player] { return player.next(); });
        SetKeyWaitHook([&notes, &plan] {
            Observe(notes);
            if (plan.showScreens) std::fprintf(stderr, "=== key wait ===\n%s\n", ScreenText().c_str());
        });
        harness::RunGame(RunMainProgram);
        if (plan.showScreens) std::fprintf(stderr, "=== the last screen ===\n%s\n", ScreenText().c_str());
        notes.calls = static_cast<int>(calls.take().size());
        notes.failures = calls.failures();
        notes.failed = calls.failed();
        notes.path = calls.failedPath();
        notes.stuck = player.stuck;
    }
    WriteNotes(folder + "/" + NOTES, notes);
}

// Plays the visit with the planned call failing in a process of its own,
// started afresh (a copy of the worker's would copy its memory page by page
// as the game writes it), and leaves its notes beside data/. The process's
// status.
int FailVisit(const std::string& folder, const SweepVisit& visit, const FailurePlan& plan) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<std::string> arguments = {"dravenmoor-crashtest", SWEEP_RUN, folder, std::to_string(visit.visit),
                                          std::to_string(plan.call), std::to_string(plan.error),
                                          plan.lasting ? "lasting" : "once", plan.showScreens ? "show" : "quiet"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What the run's process prints of the day it plans is not the sweep's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int error = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string StatusProblem(int status) {
    if (status == -1) return "the visit's process could not be started";
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM) return "the visit hung (no end within " + std::to_string(MOST_SECONDS) + " s)";
        return std::string("the visit crashed (") + strsignal(WTERMSIG(status)) + ")";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "the visit's process ended with status " + std::to_string(WEXITSTATUS(status));
    return "";
}

// The counted calls of a clean play of the visit on the folder, and what it
// leaves there; notices: the key waits at which the notice of other players
// stood.
std::vector<std::string> CountCalls(const std::string& folder, const Visit& visit, int& notices) {
    SetUpVisit(folder, visit);
    bool flushing = FlushingToDisk();
    FlushToDisk(true);
    std::vector<std::string> made;
    notices = 0;
    {
        harness::DoorCalls calls(false);
        Player player(visit.plan);
        SetScriptEndHook([&player] { return player.next(); });
        SetKeyWaitHook([&notices] {
            if (ShowsSleepersNotice()) ++notices;
        });
        harness::RunGame(RunMainProgram);
        made = calls.take();
    }
    SetKeyWaitHook(nullptr);
    SetScriptEndHook(nullptr);
    FlushToDisk(flushing);
    return made;
}

SweepVisit Swept(const std::string& name, size_t v, const Files& before, bool registers) {
    SweepVisit visit{name, v, before, {}, {}, registers};
    harness::GameFolder folder;
    PutDataFiles(folder.path(), before);
    visit.calls = CountCalls(folder.path(), Day().visits[v], visit.notices);
    visit.end = DataFiles(folder.path());
    return visit;
}

}  // namespace

bool PlanSweepVisits(const std::vector<Reference>& day, std::vector<SweepVisit>& visits) {
    for (size_t v = 0; v < day.size(); ++v)
        visits.push_back(Swept("visit " + std::to_string(v + 1) + " (" + Day().visits[v].plan.handle + ")", v,
                               day[v].before, day[v].registers));
    // The second visit registers Zarina and settles her attack on the
    // sleeping Yorick, each through a journal: stopped just after each
    // journal is written, the next start carries it out.
    const size_t second = 1;
    std::vector<Files> journals;
    harness::GameFolder scratch;
    bool journalThere = false;
    for (int change = 1;; ++change) {
        PutDataFiles(scratch.path(), day[second].before);
        Played stopped = PlayVisit(scratch.path(), Day().visits[second], change);
        if (stopped.outcome != harness::Outcome::WindowClosed) break;
        Files now = DataFiles(scratch.path());
        bool there = now.count(JOURNAL) > 0;
        if (there && !journalThere) journals.push_back(now);
        journalThere = there;
    }
    if (journals.size() != 2) {
        std::fprintf(stderr, "crashtest: the second visit wrote %zu journals, not the registration's and the fight's\n",
                     journals.size());
        return false;
    }
    const char* kinds[] = {"the registration's", "the fight's"};
    for (size_t j = 0; j < journals.size(); ++j)
        visits.push_back(Swept(std::string(kinds[j]) + " journal carried out (visit 2 played again)", second,
                               journals[j], day[second].registers));
    return true;
}

std::vector<FailurePlan> PlanFailures(const std::vector<SweepVisit>& visits, int count) {
    std::vector<FailurePlan> planned;
    for (size_t v = 0; v < visits.size(); ++v) {
        const int calls = static_cast<int>(visits[v].calls.size());
        for (int call = 1; call <= calls; ++call) planned.push_back({v, call, EIO, false});
        for (int call = 1; call <= calls; ++call) planned.push_back({v, call, EIO, true});
        for (size_t s = 0; s < std::size(SAMPLED); ++s) {
            size_t eligible = 0;
            for (int call = 1; call <= calls; ++call) {
                if (!SAMPLED[s].calls.contains(visits[v].calls[static_cast<size_t>(call - 1)])) continue;
                // Each error at other calls than the one before it.
                if (eligible++ % SAMPLE_EVERY == s) planned.push_back({v, call, SAMPLED[s].error, false});
            }
        }
    }
    return AtEvenSteps(planned, static_cast<size_t>(std::max(count, 0)));
}

std::string FailureName(const FailurePlan& plan, const std::vector<SweepVisit>& visits) {
    const SweepVisit& visit = visits[plan.visit];
    std::string error = plan.error == EIO ? "EIO" : plan.error == EACCES ? "EACCES" : plan.error == ENOSPC ? "ENOSPC"
                                                  : plan.error == EINTR  ? "EINTR"
                                                                         : std::to_string(plan.error);
    return visit.name + ", call " + std::to_string(plan.call) + " of " + std::to_string(visit.calls.size()) + " (" +
           visit.calls[static_cast<size_t>(plan.call - 1)] + ") failing with " + error +
           (plan.lasting ? " from there on" : " once");
}

FailureResult TryFailure(const std::vector<SweepVisit>& visits, const std::vector<Files>& starts,
                         const FailurePlan& plan, PlayedOn& playedOn, const std::string& memoFolder) {
    FailureResult result;
    const SweepVisit& visit = visits[plan.visit];
    harness::GameFolder folder;
    PutDataFiles(folder.path(), visit.before);
    int status = FailVisit(folder.path(), visit, plan);
    result.ran = true;
    std::string problem = StatusProblem(status);
    SweepNotes notes = ReadNotes(folder.path() + "/" + NOTES);
    if (problem.empty() && !notes.read) problem = "the visit's process left no notes";
    if (!problem.empty()) {
        result.problem = problem;
        return result;
    }
    result.failed = notes.failures;
    if (notes.failures == 0) {
        result.problem = "the call was never made: the visit took another course before it";
        return result;
    }
    if (!notes.stuck.empty()) problem = Joined(problem, "the player was left at a screen: " + notes.stuck.substr(0, 600));
    for (const std::string& box : notes.boxes)
        if (!SpeaksOfData(Lower(box))) problem = Joined(problem, "an error box names no file: \"" + box + "\"");
    if (!plan.lasting && notes.boxes.size() > 1) {
        std::string all;
        for (const std::string& box : notes.boxes) all += (all.empty() ? "\"" : " | \"") + box + "\"";
        problem = Joined(problem, "one failure told in " + std::to_string(notes.boxes.size()) + " error boxes: " + all);
    }
    // What the failure changed is told, with its file.
    const std::string file = plan.lasting ? "" : FileOfPath(notes.path);
    Files now = DataFiles(folder.path());
    // A file made again whenever it is needed loses nothing when it could
    // not be written.
    Files kept = now, keptEnd = visit.end;
    for (const std::string& name : RemadeFiles()) {
        kept.erase(name);
        keptEnd.erase(name);
    }
    std::string difference = Difference(kept, keptEnd);
    if (!difference.empty() && !Told(notes, file))
        problem = Joined(problem, "the folder is not as the clean visit leaves it (" + difference + "), and the failure of " +
                                      notes.failed + (file.empty() ? "" : " on " + file) + " was not told");
    // An interrupted flush is made again: only a failed one must be told,
    // with its cause: a file's bytes with the file, the folder's names with
    // the file asked about or the data folder. A screen that speaks of some
    // data file without the failing disk is no telling of it (a failure
    // kept for a later ask that a caller passed over left only such
    // screens).
    if (!plan.lasting && plan.error != EINTR && (notes.failed == "fsync" || notes.failed == "fdatasync") &&
        !(Told(notes, file) && (ToldAs(notes, "the disk failed (" + Lower(std::strerror(plan.error)).substr(0, 12)) ||
                                (plan.error == ENOSPC && ToldAs(notes, "the disk is full")))))
        problem = Joined(problem, "a failed flush (" + notes.failed + " of " +
                                      (file.empty() ? std::string("the data folder") : file) + ") was not told");
    // A sleepers list that could not be looked at or read is no list without
    // sleepers: where the notice of other players is gone from screens that
    // showed it, the failure is told with the list.
    if (!plan.lasting && plan.error != EINTR && file.ends_with(".SLP") && notes.notices < visit.notices &&
        !Told(notes, file))
        problem = Joined(problem, "the notice of other players stood at " + std::to_string(notes.notices) + " of " +
                                      std::to_string(visit.notices) + " key waits, and the failure of " + notes.failed +
                                      " on " + file + " was not told");
    // Every file whole, and none changed or made that the clean visit leaves
    // as it found it (a journal kept for the next start aside, and the
    // sleepers lists: a character whose save failed sleeps on the square of
    // its last save, which may not be the clean visit's).
    problem = Joined(problem, TornFileProblem(now));
    for (const auto& [name, bytes] : now) {
        if (name.ends_with(".SLP")) continue;
        auto before = visit.before.find(name);
        auto end = visit.end.find(name);
        bool untouched = before != visit.before.end() && end != visit.end.end() && before->second == end->second;
        if (untouched && bytes != before->second && !RemadeFiles().count(name))
            problem = Joined(problem, name + " was changed, though the clean visit leaves it as it was");
        if (before == visit.before.end() && end == visit.end.end() && name != JOURNAL)
            problem = Joined(problem, name + " was made, though the clean visit makes no such file");
    }
    for (const auto& [name, bytes] : visit.before) {
        auto after = now.find(name);
        if (!bytes.empty() && after != now.end() && after->second.empty() && !RemadeFiles().count(name))
            problem = Joined(problem, name + " was left empty");
    }
    // A journal kept for the next start (one the run wrote, or the one it
    // was to carry out).
    bool journal = now.count(JOURNAL) > 0 || std::any_of(now.begin(), now.end(), [&](const auto& entry) {
                       return !visit.before.count(entry.first) && !visit.end.count(entry.first);
                   });
    if (!journal) problem = Joined(problem, ListsProblem(now));
    problem = Joined(problem, PromiseProblem(now, starts, {visit.visit, true, journal}));
    problem = Told("right after the run: ", problem);
    // The day played on with the disk sound, once for each folder the runs
    // leave (the workers share what they found in files of the memo folder).
    size_t key = StateKey(visit.visit, folder.path());
    auto known = playedOn.find(key);
    const std::string memo = memoFolder + "/" + std::to_string(key);
    if (known == playedOn.end() && !memoFolder.empty() && std::filesystem::exists(memo))
        known = playedOn.emplace(key, ReadFile(memo)).first;
    if (known == playedOn.end()) {
        known = playedOn.emplace(key, PlayDayOn(folder.path(), visit.visit, visit.registers, starts)).first;
        result.played = true;
        if (!memoFolder.empty()) {
            // Each worker writes under a name of its own: two workers that
            // played the same folder on must not take each other's file.
            const std::string written = memo + ".new." + std::to_string(getpid());
            std::ofstream(written) << known->second;
            std::filesystem::rename(written, memo);
        }
    }
    result.problem = Joined(problem, known->second);
    return result;
}

std::string CheckSweepVisit(const SweepVisit& visit) {
    harness::GameFolder folder;
    PutDataFiles(folder.path(), visit.before);
    int status = FailVisit(folder.path(), visit, {0, 0, 0, false});
    std::string problem = StatusProblem(status);
    if (!problem.empty()) return problem;
    SweepNotes notes = ReadNotes(folder.path() + "/" + NOTES);
    if (!notes.read) return "the visit's process left no notes";
    if (notes.calls != static_cast<int>(visit.calls.size()))
        return "played again, it made " + std::to_string(notes.calls) + " calls, not " +
               std::to_string(visit.calls.size());
    std::string difference = Difference(DataFiles(folder.path()), visit.end);
    if (!difference.empty()) return "played again, it left another folder: " + difference;
    if (!notes.boxes.empty()) return "played again, it showed an error box: " + notes.boxes.front();
    return "";
}

int SweepRun(int argc, char** argv) {
    if (argc != 8 || std::string(argv[1]) != SWEEP_RUN) return 2;
    const std::string folder = argv[2];
    if (!PlanDay(folder).empty()) return 3;
    FailurePlan plan{0, std::atoi(argv[4]), std::atoi(argv[5]), std::string(argv[6]) == "lasting",
                     std::string(argv[7]) == "show"};
    size_t visit = static_cast<size_t>(std::atoi(argv[3]));
    if (visit >= Day().visits.size()) return 3;
    PlayFailing(folder, visit, plan);
    return 0;
}

}  // namespace dravenmoor::crashtest
