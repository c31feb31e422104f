// dravenmoor-crashtest: whole visits on a copy of the shipped world, killed
// as a program is killed, and what the next visits find.
//
//   dravenmoor-crashtest [--kills N] [--workers W] [--seed S]
//
// One day of nine visits (crashtest/day.h). Yorick is made (the day's first
// start rolls the news over and plays the boss characters' turn), buys a
// sword at Highfold, fights on the Long Pass and goes to sleep at Highfold;
// Zarina is made, staples a note to the sleeping Yorick, courts him and
// attacks him; Yorick logs in, reads his mail (the note, the proposal he
// answers, the report of the attack), walks and quits. Then characters
// written into the folder before the day, whose outcomes are certain:
// Brannoc attacks and slays the sleeping Wendel; Ostrid wins against a boss
// and Varga against the final boss (their places found in the place
// scripts); Maelis reads the ending and wakes up in Eagle, Peregrine reads
// it a fifth time and brings peace; Godric uses the Godbook.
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
// - the promises of crashtest/promises.h hold: nothing announced that the
//   records do not hold or twice, an attack on a sleeper all or nothing
//   (or its journal there), every character asleep on its own square;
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
// Exit status 0 when every kill passed, 1 when one did not, 2 for bad
// arguments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "crashtest/day.h"
#include "crashtest/player.h"
#include "crashtest/promises.h"
#include "records/passwords.h"
#include "support/harness.h"
#include "visit/visit.h"

namespace {

using namespace dravenmoor;
using namespace dravenmoor::crashtest;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The data files of a folder by name; scratch files of unfinished writes
// (named with a leading dot) are not data files.
Files DataFiles(const std::string& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "data")) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(".")) files[name] = ReadFile(entry.path());
    }
    return files;
}

// The scratch files of interrupted writes in a folder (".NAME.~new").
int ScratchFiles(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "data")) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.ends_with(".~new")) ++count;
    }
    return count;
}

void PutDataFiles(const std::string& folder, const Files& files) {
    fs::path data = fs::path(folder) / "data";
    fs::remove_all(data);
    fs::create_directory(data);
    for (const auto& [name, bytes] : files) std::ofstream(data / name, std::ios::binary) << bytes;
}

// What differs between two folders' data files, in a few words.
std::string Difference(const Files& a, const Files& b) {
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        if (other == b.end()) return name + " only in the first";
        if (other->second != bytes) return name + " differs";
    }
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) return name + " only in the second";
    return "";
}

using harness::FileLines;
using harness::Occurrences;

// One visit played in this process on the folder, from the program's start.
struct Played {
    harness::Outcome outcome;
    Player player;
    int changes;
    double seconds;  // how long it took
};

Played PlayVisit(const std::string& folder, const Visit& visit, int stopBeforeChange = 0) {
    UseHeadlessConsole();
    SetGameFolder(folder);
    SetTestClock(DAY, visit.seconds);
    Player player(visit.plan);
    SetScriptEndHook([&player] { return player.next(); });
    if (stopBeforeChange > 0) EndRunBeforeFileChange(stopBeforeChange);
    auto start = std::chrono::steady_clock::now();
    harness::Outcome outcome = harness::RunGame(RunMainProgram);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {outcome, player, FileChangeCount(), took.count()};
}

// What went wrong with a visit that should have been played to its end.
std::string VisitProblem(const Played& played, const std::string& which) {
    const Player& player = played.player;
    if (player.errorBoxes > 0) return which + " showed an error box";
    if (!player.stuck.empty()) return which + " stopped at a screen:\n" + player.stuck;
    if (player.refused) return which + ": the records refused the character";
    if (player.nameTaken) return which + ": the handle was taken";
    if (played.outcome != harness::Outcome::Ended) return which + " did not end as a visit ends";
    if (!player.loggedIn && !player.created) return which + ": the character neither logged in nor was made";
    // A character that died earlier today sees its death again instead.
    if (!player.reachedWorld && !player.died) return which + " never reached the world";
    return "";
}

// The promises that hold whatever was killed when.
std::string FolderProblem(const std::string& folder, int proposals) {
    Files files = DataFiles(folder);
    for (const auto& [name, bytes] : files) {
        bool text = !name.ends_with(".ANS") || name == "DRAVHIGH.ANS";
        if (text && !bytes.empty() && !bytes.ends_with("\r\n")) return name + " ends in the middle of a line";
    }
    std::vector<std::string> passwords = FileLines(files["USERS.DAT"]);
    std::vector<std::string> handles = FileLines(files["USERS.HND"]);
    if (handles.size() < passwords.size()) return "USERS.HND has fewer lines than USERS.DAT";
    for (size_t n = 1; n <= passwords.size(); ++n) {
        std::vector<std::string> record = FileLines(files["USER" + std::to_string(n)]);
        if (record.empty() || record[0] != handles[n - 1]) return "USER" + std::to_string(n) + " is not " + handles[n - 1];
        for (size_t m = 1; m < n; ++m)
            if (handles[m - 1] == handles[n - 1]) return handles[n - 1] + " is registered twice";
    }
    for (const char* handle : {"Yorick", "Zarina"}) {
        if (Occurrences(files["NEWS.TDY"], std::string("named ") + handle + " has arrived") > 1)
            return std::string(handle) + " was announced twice";
    }
    for (const auto& [name, bytes] : files) {
        if (!name.ends_with(".SLP")) continue;
        std::vector<std::string> sleepers = FileLines(bytes);
        for (size_t i = 0; i < sleepers.size(); ++i)
            if (std::count(sleepers.begin(), sleepers.end(), sleepers[i]) > 1)
                return sleepers[i] + " sleeps twice in " + name;
    }
    size_t answers = Occurrences(files["NEWS.TDY"], " had wild ") + Occurrences(files["NEWS.TDY"], " slapped ");
    if (answers > static_cast<size_t>(proposals)) return "a proposal was answered more often than it was made";
    return "";
}

// The stored form of each password of the day, in the base folder's salt.
std::map<std::string, std::string>& StoredForms() {
    static std::map<std::string, std::string> forms;
    return forms;
}

struct Reference {
    Files before;                 // the folder before the visit
    std::vector<Files> states;    // states[n]: after n changes; the last is the visit's end
    double seconds = 0;           // how long the clean visit took
};

// The problems of a text that separates them by "; ".
std::vector<std::string> ProblemList(const std::string& problems) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < problems.size();) {
        size_t end = std::min(problems.find("; ", at), problems.size());
        parts.push_back(problems.substr(at, end - at));
        at = end + 2;
    }
    return parts;
}

// Each of the problems with the moment in front.
std::string Told(const std::string& moment, const std::string& problems) {
    std::string told;
    for (const std::string& problem : ProblemList(problems)) told += (told.empty() ? "" : "; ") + moment + problem;
    return told;
}

// The folders before each visit of the clean day.
std::vector<Files> Starts(const std::vector<Reference>& day) {
    std::vector<Files> starts;
    for (const Reference& reference : day) starts.push_back(reference.before);
    return starts;
}

// What the clean visit did not do of what it is there for.
std::string CleanVisitProblem(const Played& clean, size_t v, const Files& after) {
    const Visit& visit = Day().visits[v];
    std::string which = "clean visit " + std::to_string(v + 1);
    std::string problem = VisitProblem(clean, which);
    if (problem.empty() && std::count(visit.plan.steps.begin(), visit.plan.steps.end(), Step::Seduce) > 0 &&
        clean.player.proposals == 0)
        problem = which + " made no proposal";
    std::vector<std::string> news = FileLines(FileOf(after, "NEWS.TDY"));
    if (problem.empty() && !visit.cleanNews.empty() &&
        std::none_of(news.begin(), news.end(), [&](const std::string& line) { return line.starts_with(visit.cleanNews); }))
        problem = which + " wrote no news line \"" + visit.cleanNews + "...\"";
    return problem;
}

// Plays the clean day and the states of each of its visits.
bool PlayCleanDay(const std::string& folder, std::vector<Reference>& day) {
    for (size_t v = 0; v < Day().visits.size(); ++v) {
        day.push_back({DataFiles(folder), {}, 0});
        Reference& reference = day.back();
        Played clean = PlayVisit(folder, Day().visits[v]);
        Files after = DataFiles(folder);
        std::string problem = CleanVisitProblem(clean, v, after);
        if (problem.empty())
            problem = Told("after clean visit " + std::to_string(v + 1) + ": ",
                           PromiseProblem(after, Starts(day), {v + 1, false, false}));
        if (!problem.empty()) {
            std::fprintf(stderr, "crashtest: %s\n", problem.c_str());
            return false;
        }
        reference.seconds = clean.seconds;
        harness::GameFolder scratch;
        for (int change = 1; change <= clean.changes; ++change) {
            PutDataFiles(scratch.path(), reference.before);
            PlayVisit(scratch.path(), Day().visits[v], change);
            reference.states.push_back(DataFiles(scratch.path()));
        }
        reference.states.push_back(after);
        const Player& player = clean.player;
        std::printf("crashtest: clean visit %zu: %s %s, %d bought, %d battles, %d proposals%s%s; %d changes to data "
                    "files, %.2f s\n",
                    v + 1, Day().visits[v].plan.handle.c_str(), player.created ? "made" : "logged in", player.purchases,
                    player.battles, player.proposals, player.usedItem ? ", used an item" : "",
                    player.died ? ", died" : "", clean.changes, clean.seconds);
    }
    std::printf("crashtest: the clean day's news:\n");
    for (const std::string& line : FileLines(DataFiles(folder)["NEWS.TDY"])) std::printf("  %s\n", line.c_str());
    return true;
}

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
    auto withBroken = [&broken](const std::string& problem) {
        return broken.empty() ? problem : problem.empty() ? broken : broken + "; " + problem;
    };
    // Whether the killed visit's character had its password line: then it
    // logs in again, else it is made again.
    std::vector<std::string> passwords = FileLines(now["USERS.DAT"]);
    const Plan& killedPlan = Day().visits[kill.visit].plan;
    bool exists = std::find(passwords.begin(), passwords.end(), StoredForms()[killedPlan.password]) != passwords.end();
    int proposals = 0;
    for (size_t v = kill.visit; v < Day().visits.size(); ++v) {
        Played next = PlayVisit(folder.path(), Day().visits[v]);
        std::string which = v == kill.visit ? "the visit played again" : "visit " + std::to_string(v + 1);
        std::string problem = VisitProblem(next, which);
        if (problem.empty() && v == kill.visit && exists && !next.player.loggedIn)
            problem = killedPlan.handle + " could not log in again";
        if (problem.empty() && v == kill.visit && !exists && !next.player.created)
            problem = killedPlan.handle + " was not made again";
        if (!problem.empty()) return withBroken(problem);
        proposals += next.player.proposals;
    }
    // The proposals of the clean visits before the killed one, and at most
    // one of the killed visit itself.
    for (size_t v = 0; v <= kill.visit; ++v) proposals += v == 1 ? 1 : 0;
    std::string problem = FolderProblem(folder.path(), proposals);
    if (problem.empty() && ScratchFiles(folder.path()) > 0) problem = "scratch files of interrupted writes are left";
    if (problem.empty()) problem = PromiseProblem(DataFiles(folder.path()), starts, {Day().visits.size(), false, false});
    return withBroken(Told("after the day: ", problem));
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 1000;
    int workers = 4;
    unsigned seed = 20270302;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::printf("usage: dravenmoor-crashtest [--kills N] [--workers W] [--seed S]\n"
                        "Kills the visits of a day on copies of the shipped world and checks what the\n"
                        "next visits find (scripts/crashtest tells more).\n");
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "usage: dravenmoor-crashtest [--kills N] [--workers W] [--seed S]\n");
            return 2;
        }
        int value = std::atoi(argv[++i]);
        if (option == "--kills" && value > 0)
            kills = value;
        else if (option == "--workers" && value > 0)
            workers = value;
        else if (option == "--seed")
            seed = static_cast<unsigned>(value);
        else {
            std::fprintf(stderr, "usage: dravenmoor-crashtest [--kills N] [--workers W] [--seed S]\n");
            return 2;
        }
    }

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
    UseHeadlessConsole();
    // A killed process leaves what it wrote with the system, whether it was
    // flushed or not: the kills test the order of the changes, not the disk.
    FlushToDisk(false);
    SetGameFolder(base.path());
    for (const Visit& visit : Day().visits)
        StoredForms()[visit.plan.password] = StoredPasswordForm(visit.plan.password);
    for (const Prepared& character : Day().prepared)
        StoredForms()[character.password] = StoredPasswordForm(character.password);
    WritePrepared(base.path(), StoredForms());
    std::vector<Reference> day;
    if (!PlayCleanDay(base.path(), day)) return 1;
    const std::vector<Files> starts = Starts(day);

    // Every change of every visit once, then moments at random. A short run
    // takes the changes at even steps and keeps a quarter for moments.
    std::vector<Kill> planned;
    for (size_t v = 0; v < day.size(); ++v)
        for (int change = 1; change < static_cast<int>(day[v].states.size()); ++change)
            planned.push_back({v, change, 0});
    if (static_cast<int>(planned.size()) > kills) {
        size_t changes = static_cast<size_t>(kills - kills / 4);
        std::vector<Kill> even;
        for (size_t i = 0; i < changes; ++i) even.push_back(planned[planned.size() * i / changes]);
        planned = even;
    }
    std::mt19937 random(seed);
    while (static_cast<int>(planned.size()) < kills) {
        size_t visit = std::uniform_int_distribution<size_t>(0, day.size() - 1)(random);
        double moment = std::uniform_real_distribution<double>(0, day[visit].seconds)(random);
        planned.push_back({visit, 0, moment});
    }

    // The workers share the kills; each reports its failures on a pipe.
    std::vector<std::pair<pid_t, int>> running;
    for (int w = 0; w < workers; ++w) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return 1;
        std::fflush(stdout);
        pid_t worker = fork();
        if (worker == 0) {
            close(pipeEnds[0]);
            FILE* report = fdopen(pipeEnds[1], "w");
            for (size_t k = static_cast<size_t>(w); k < planned.size(); k += static_cast<size_t>(workers)) {
                Kill kill = planned[k];
                // A moment after the visit's end kills nothing: an earlier one is tried.
                bool killed = false;
                int scratch = 0;
                std::string problem;
                for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
                    problem = TryKill(day, starts, kill, killed, scratch);
                    if (!killed) kill.moment /= 2;
                }
                std::fprintf(report, "%s %d %s\n", killed ? (problem.empty() ? "passed" : "FAILED") : "missed",
                             scratch, kill.name().c_str());
                if (!problem.empty()) {
                    std::fprintf(stderr, "crashtest: %s: %s\n", kill.name().c_str(), problem.c_str());
                    // Each problem of the first line on a line of its own.
                    for (const std::string& part : ProblemList(problem.substr(0, problem.find('\n'))))
                        std::fprintf(report, "  %s\n", part.c_str());
                }
                std::fflush(report);
            }
            fclose(report);
            _exit(0);
        }
        close(pipeEnds[1]);
        running.push_back({worker, pipeEnds[0]});
    }

    int passed = 0, failed = 0, missed = 0, scratch = 0;
    for (auto [worker, readEnd] : running) {
        FILE* report = fdopen(readEnd, "r");
        char line[4096];
        while (std::fgets(line, sizeof line, report)) {
            std::string text = line;
            if (text.starts_with("passed") || text.starts_with("FAILED")) scratch += std::atoi(line + 7);
            if (text.starts_with("passed")) ++passed;
            if (text.starts_with("FAILED")) {
                ++failed;
                std::printf("crashtest: %s", line);
            }
            if (text.starts_with("  ")) std::printf("%s", line);
            if (text.starts_with("missed")) ++missed;
        }
        fclose(report);
        waitpid(worker, nullptr, 0);
    }
    std::printf("crashtest: %d visits killed: %d passed, %d failed%s; %d scratch files left by the kills, each gone after the next start\n",
                passed + failed, passed, failed,
                missed > 0 ? (", " + std::to_string(missed) + " ended before their moment").c_str() : "", scratch);
    return failed == 0 && passed + failed > 0 ? 0 : 1;
}
