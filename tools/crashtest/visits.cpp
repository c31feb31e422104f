/*
 * Plays the day's visits in this process on a data folder and checks what each folder holds
 * afterwards. PlayVisit sets up the headless console, folder and test clock, then drives the game
 * with a Player that answers each end of the key script. PlayCleanDay plays every visit in order;
 * for each one it keeps the folder before it and, with states, the folder after each file change,
 * found by replaying the visit from that start in a scratch folder and ending it before that
 * change. PlayDayOn takes a folder left by a stopped visit, plays that visit again and the rest of
 * the day, and checks the result. Problems travel as text joined by "; ": ProblemList splits it,
 * Told puts a moment in front of each part and Joined adds two lists together.
 */
#include "crashtest/visits.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "crashtest/promises.h"
#include "visit/visit.h"

namespace dravenmoor::crashtest {

namespace {

namespace fs = std::filesystem;
using harness::FileLines;
using harness::Occurrences;

// The promises that hold whatever stopped a visit when.
std::string FolderProblem(const std::string& folder, int proposals) {
    // Each check returns at the first problem it finds, so only one problem is reported even when
    // several are present.
    Files files = DataFiles(folder);
    if (std::string torn = TornFileProblem(files); !torn.empty()) return torn;
    std::vector<std::string> passwords = FileLines(files["USERS.DAT"]);
    std::vector<std::string> handles = FileLines(files["USERS.HND"]);
    // Extra handle lines pass this check; what fails is a password line with no handle line to
    // match it.
    if (handles.size() < passwords.size()) return "USERS.HND has fewer lines than USERS.DAT";
    for (size_t n = 1; n <= passwords.size(); ++n) {
        std::vector<std::string> record = FileLines(files["USER" + std::to_string(n)]);
        if (record.empty() || record[0] != handles[n - 1]) return "USER" + std::to_string(n) + " is not " + handles[n - 1];
        for (size_t m = 1; m < n; ++m)
            if (handles[m - 1] == handles[n - 1]) return handles[n - 1] + " is registered twice";
    }
    // Only these two handles are checked for a doubled arrival line in today's news.
    for (const char* handle : {"Yorick", "Zarina"}) {
        if (Occurrences(files["NEWS.TDY"], std::string("named ") + handle + " has arrived") > 1)
            return std::string(handle) + " was announced twice";
    }
    // Only files ending in .SLP are sleepers lists, and a name may appear at most once in each
    // list.
    for (const auto& [name, bytes] : files) {
        if (!name.ends_with(".SLP")) continue;
        std::vector<std::string> sleepers = FileLines(bytes);
        for (size_t i = 0; i < sleepers.size(); ++i)
            if (std::count(sleepers.begin(), sleepers.end(), sleepers[i]) > 1)
                return sleepers[i] + " sleeps twice in " + name;
    }
    // Lines containing " had wild " and " slapped " are counted as answers to proposals, and their
    // total may not exceed the proposals the caller counted.
    size_t answers = Occurrences(files["NEWS.TDY"], " had wild ") + Occurrences(files["NEWS.TDY"], " slapped ");
    if (answers > static_cast<size_t>(proposals)) return "a proposal was answered more often than it was made";
    return "";
}

// What the clean visit did not do of what it is there for.
std::string CleanVisitProblem(const Played& clean, size_t v, const Files& after) {
    // VisitProblem runs first. A plan with a Seduce step must then have made a proposal, and a
    // non-empty cleanNews must start some news line. Each later check runs only while nothing has
    // been found.
    const Visit& visit = Day().visits[v];
    std::string which = "clean visit " + std::to_string(v + 1);
    std::string problem = VisitProblem(clean, which);
    if (problem.empty() && std::count(visit.plan.steps.begin(), visit.plan.steps.end(), Step::Seduce) > 0 &&
        clean.player.proposals == 0)
        problem = which + " made no proposal";
    // after is const, so the news is read through FileOf rather than through a subscript.
    std::vector<std::string> news = FileLines(FileOf(after, "NEWS.TDY"));
    if (problem.empty() && !visit.cleanNews.empty() &&
        std::none_of(news.begin(), news.end(), [&](const std::string& line) { return line.starts_with(visit.cleanNews); }))
        problem = which + " wrote no news line \"" + visit.cleanNews + "...\"";
    return problem;
}

}  // namespace

std::string ReadFile(const std::string& path) {
    // Binary mode returns the bytes unchanged, line ends included.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Files DataFiles(const std::string& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "data")) {
        std::string name = entry.path().filename().string();
        // Names with a leading dot are the scratch files of unfinished writes, so they are left
        // out here.
        if (!name.starts_with(".")) files[name] = ReadFile(entry.path().string());
    }
    return files;
}

int ScratchFiles(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "data")) {
        std::string name = entry.path().filename().string();
        // A name is counted only when it both starts with a dot and ends in ".~new"; other dot
        // files are not counted.
        if (name.starts_with(".") && name.ends_with(".~new")) ++count;
    }
    return count;
}

size_t StateKey(size_t visit, const std::string& folder) {
    std::string all = std::to_string(visit);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "data"))
        names.push_back(entry.path().filename().string());
    // The names are sorted because directory order is unspecified; without the sort, one folder
    // could give different keys. Unlike DataFiles, dot files are included here.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string bytes = ReadFile(folder + "/data/" + name);
        // Each file's size comes before its bytes, so a file boundary cannot be shifted between
        // neighbouring files without changing the text that is hashed.
        all += "\n" + name + " " + std::to_string(bytes.size()) + "\n" + bytes;
    }
    return std::hash<std::string>{}(all);
}

void PutDataFiles(const std::string& folder, const Files& files) {
    fs::path data = fs::path(folder) / "data";
    // The whole data/ folder is removed first, so no file or scratch file from an earlier state is
    // left next to the new ones.
    fs::remove_all(data);
    fs::create_directory(data);
    for (const auto& [name, bytes] : files) std::ofstream(data / name, std::ios::binary) << bytes;
}

std::string Difference(const Files& a, const Files& b) {
    // Only the first difference is returned: names of a missing from b or differing in b, then
    // names of b missing from a.
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        if (other == b.end()) return name + " only in the first";
        if (other->second != bytes) return name + " differs";
    }
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) return name + " only in the second";
    return "";
}

void SetUpVisit(const std::string& folder, const Visit& visit) {
    UseHeadlessConsole();
    SetGameFolder(folder);
    SetTestClock(DAY, visit.seconds);
}

// With stopBeforeChange 0 the visit runs to its end; with n > 0 the run ends before its nth file
// change, which leaves the folder as it was after n - 1 changes.
Played PlayVisit(const std::string& folder, const Visit& visit, int stopBeforeChange) {
    SetUpVisit(folder, visit);
    Player player(visit.plan);
    // The hook keeps a reference to the local player, which lives until PlayVisit returns, after
    // RunGame has finished with it.
    SetScriptEndHook([&player] { return player.next(); });
    if (stopBeforeChange > 0) EndRunBeforeFileChange(stopBeforeChange);
    auto start = std::chrono::steady_clock::now();
    harness::Outcome outcome = harness::RunGame(RunMainProgram);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {outcome, player, FileChangeCount(), took.count()};
}

std::string VisitProblem(const Played& played, const std::string& which) {
    const Player& player = played.player;
    // The checks run in this order and the first one that fails is the one reported.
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

std::map<std::string, std::string>& StoredForms() {
    // One map is shared by the whole process. PlayDayOn looks up the stopped visit's password in
    // it.
    static std::map<std::string, std::string> forms;
    return forms;
}

bool PlayCleanDay(const std::string& folder, std::vector<Reference>& day, bool withStates) {
    for (size_t v = 0; v < Day().visits.size(); ++v) {
        // The start is pushed before the visit is played so that Starts(day) already includes this
        // visit's start when PromiseProblem checks the folder after it.
        day.push_back({DataFiles(folder), {}, 0});
        Reference& reference = day.back();
        Played clean = PlayVisit(folder, Day().visits[v]);
        Files after = DataFiles(folder);
        std::string problem = CleanVisitProblem(clean, v, after);
        if (problem.empty())
            problem = Told("after clean visit " + std::to_string(v + 1) + ": ",
                           PromiseProblem(after, Starts(day), {v + 1, false, false}));
        // The day stops at the first failure, because the visits after it would not be playing on
        // the clean day's folder.
        if (!problem.empty()) {
            std::fprintf(stderr, "crashtest: %s\n", problem.c_str());
            return false;
        }
        reference.seconds = clean.seconds;
        reference.registers = clean.player.created;
        // One scratch folder serves every change, because PutDataFiles rebuilds its data/ each
        // time.
        harness::GameFolder scratch;
        // Stopping before change n leaves the folder after n - 1 changes. For example, a visit
        // with 3 changes gives states after 0, 1 and 2 changes, then the end: four entries, with
        // states[3] as the visit's end.
        for (int change = 1; withStates && change <= clean.changes; ++change) {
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

std::vector<Files> Starts(const std::vector<Reference>& day) {
    std::vector<Files> starts;
    for (const Reference& reference : day) starts.push_back(reference.before);
    return starts;
}

std::vector<std::string> ProblemList(const std::string& problems) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < problems.size();) {
        // A missing separator gives npos, which is clamped to the end. For example, "a; b" gives
        // "a" and "b", "a; " gives just "a", and "" gives no parts.
        size_t end = std::min(problems.find("; ", at), problems.size());
        parts.push_back(problems.substr(at, end - at));
        at = end + 2;
    }
    return parts;
}

std::string Told(const std::string& moment, const std::string& problems) {
    std::string told;
    // For example, Told("x: ", "a; b") gives "x: a; x: b"; empty problems give "".
    for (const std::string& problem : ProblemList(problems)) told += (told.empty() ? "" : "; ") + moment + problem;
    return told;
}

std::string Joined(const std::string& first, const std::string& second) {
    // An empty side is dropped, so the result never has a stray "; ".
    return first.empty() ? second : second.empty() ? first : first + "; " + second;
}

namespace {

// A newcomer who makes a character and quits, played after a stop of a
// visit that registers one.
const Visit NEWCOMER = {{"NEWCOMER", "Ulric", "m", {Step::Quit}}, 70000, ""};

}  // namespace

std::string PlayDayOn(const std::string& folder, size_t visit, bool registers, const std::vector<Files>& starts,
                      int alsoProposed) {
    // Whether the stopped visit's character had its password line, or its
    // registration is whole in the journal that the next start finishes:
    // then it logs in again, else it is made again.
    Files now = DataFiles(folder);
    std::vector<std::string> passwords = FileLines(now["USERS.DAT"]);
    const Plan& stoppedPlan = Day().visits[visit].plan;
    const std::string& storedForm = StoredForms()[stoppedPlan.password];
    // The character counts as existing when its password's stored form is a password line or
    // appears anywhere in the bytes of CHANGES.JNL.
    bool exists = std::find(passwords.begin(), passwords.end(), storedForm) != passwords.end() ||
                  (now.count("CHANGES.JNL") && now["CHANGES.JNL"].find(storedForm) != std::string::npos);
    // A registration cut anywhere never stops another newcomer: one made in
    // a copy of the folder, before anyone else plays, is registered.
    if (registers) {
        // The newcomer plays on a copy, so the folder the rest of the day plays on is not changed
        // by it.
        harness::GameFolder copy;
        PutDataFiles(copy.path(), now);
        Played newcomer = PlayVisit(copy.path(), NEWCOMER);
        std::string problem = VisitProblem(newcomer, "a newcomer after the stop");
        if (problem.empty() && !newcomer.player.created) problem = "the newcomer after the stop was not made";
        if (!problem.empty()) return problem;
    }
    int proposals = alsoProposed;
    // Play starts at the stopped visit itself, which is played again first.
    for (size_t v = visit; v < Day().visits.size(); ++v) {
        Played next = PlayVisit(folder, Day().visits[v]);
        std::string which = v == visit ? "the visit played again" : "visit " + std::to_string(v + 1);
        std::string problem = VisitProblem(next, which);
        // A character that existed must log in on the replay, and one that did not must be made;
        // each check is skipped once a problem is found.
        if (problem.empty() && v == visit && exists && !next.player.loggedIn)
            problem = stoppedPlan.handle + " could not log in again";
        if (problem.empty() && v == visit && !exists && !next.player.created)
            problem = stoppedPlan.handle + " was not made again";
        if (!problem.empty()) return problem;
        proposals += next.player.proposals;
    }
    // The proposals of the clean visits before the stopped one, and at most
    // one of the stopped visit itself.
    for (size_t v = 0; v <= visit; ++v) proposals += v == 1 ? 1 : 0;
    // The folder checks run first, then the scratch file check, then the promises with every visit
    // ended; only the first failing stage is reported, with "after the day: " in front.
    std::string problem = FolderProblem(folder, proposals);
    if (problem.empty() && ScratchFiles(folder) > 0) problem = "scratch files of interrupted writes are left";
    if (problem.empty()) problem = PromiseProblem(DataFiles(folder), starts, {Day().visits.size(), false, false});
    return Told("after the day: ", problem);
}

}  // namespace dravenmoor::crashtest
