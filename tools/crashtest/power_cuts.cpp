#include "crashtest/power_cuts.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "console/data_disk.h"
#include "crashtest/promises.h"
#include "support/power_cut.h"
#include "visit/visit.h"

namespace dravenmoor::crashtest {

namespace {

namespace fs = std::filesystem;
using harness::FileLines;

// The file beside data/ in which a cut visit leaves what it was told.
constexpr char NOTES[] = "cut-notes";

// What the cut visit's process noted at the cut.
struct CutNotes {
    std::string call;       // the call cut before, "(end)" once the visit had ended
    std::string survivors;  // what the second look keeps of the unflushed changes
    int made = -1, victory = -1, sleeperVictory = -1, death = -1, ended = -1;  // Player's told moments
};

bool IsFlush(const std::string& call) { return call.starts_with("fsync ") || call.starts_with("fdatasync "); }

// The names of the data folder a change call names ("rename A B": A and B).
std::vector<std::string> NamesOf(const std::string& call) {
    std::istringstream words(call);
    std::vector<std::string> names;
    std::string word;
    words >> word;
    while (words >> word)
        if (word != "(folder)") names.push_back(word);
    return names;
}

std::optional<std::string> HeldNow(const std::string& folder, const std::string& name) {
    std::string path = folder + "/data/" + name;
    if (!fs::is_regular_file(fs::symlink_status(path))) return std::nullopt;
    return ReadFile(path);
}

std::optional<std::string> ValueIn(const Files& files, const std::string& name) {
    auto file = files.find(name);
    return file == files.end() ? std::nullopt : std::optional<std::string>(file->second);
}

// Notes what the files the last change call named hold now, each where it
// changed (done: the change calls made); only the records with
// recordsOnly. The names are taken.
void NoteTouched(const std::string& folder, int done, bool recordsOnly, std::vector<std::string>& touched,
                 VisitCalls& calls) {
    for (const std::string& name : touched) {
        if (name.starts_with(".") || (recordsOnly && !name.starts_with("USER"))) continue;
        auto& held = calls.held[name];
        if (held.empty()) held.push_back({0, std::nullopt});
        std::optional<std::string> now = HeldNow(folder, name);
        if (held.back().second != now) held.push_back({done, now});
    }
    touched.clear();
}

// What survives of the unflushed changes in the second look, drawn by the seed.
harness::Survivors DrawSurvivors(const harness::Unflushed& unflushed, unsigned seed, std::string& told) {
    std::mt19937 random(seed);
    harness::Survivors survivors;
    survivors.names = std::uniform_int_distribution<size_t>(0, unflushed.names.size())(random);
    for (const std::string& name : unflushed.bytes)
        if (std::bernoulli_distribution(0.5)(random)) survivors.bytes.insert(name);
    told = std::to_string(survivors.names) + " of " + std::to_string(unflushed.names.size()) + " changes of names";
    if (survivors.names > 0) told += " (the last kept: " + unflushed.names[survivors.names - 1] + ")";
    for (const std::string& name : survivors.bytes) told += ", the bytes of " + name;
    return survivors;
}

// Plays the visit in a child process on the power-cut disk (taken over from
// a killed run when afterKill is given) with a player who notes what it is
// told: prepare sets the disk's hook, after runs once the visit has ended,
// and the child then exits (0). Its status, as waitpid gives it.
int VisitInChild(const std::string& folder, size_t visit, const std::string* afterKill,
                 const std::function<void(harness::PowerCutDisk&, Player&)>& prepare,
                 const std::function<void(harness::PowerCutDisk&, Player&)>& after = nullptr) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        const Visit& played = Day().visits[visit];
        SetUpVisit(folder, played);
        FlushToDisk(true);
        std::optional<harness::PowerCutDisk> disk;
        if (afterKill)
            disk.emplace(console_detail::data_folder(), *afterKill);
        else
            disk.emplace(console_detail::data_folder());
        Player player(played.plan);
        player.moment = [&disk] { return disk->changes(); };
        SetScriptEndHook([&player] { return player.next(); });
        prepare(*disk, player);
        harness::RunGame(RunMainProgram);
        if (after) after(*disk, player);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// Plays the visit in a child process on a disk whose power is cut before
// the planned call: the folder is left as the strictest disk leaves it, the
// kept folder's data/ as the drawn survivors leave it, and the notes beside
// data/. Returns false when the child did not end as cut.
bool CutVisit(const std::string& folder, const std::string& kept, const PowerCutPlan& cut) {
    auto powerFails = [&](harness::PowerCutDisk& disk, Player& player, int done, const std::string& call) {
        player.look(done);
        CutNotes notes{call,           "", player.toldMade, player.toldVictory, player.toldSleeperVictory, player.toldDeath,
                       player.toldEnded};
        harness::Survivors survivors = DrawSurvivors(disk.unflushed(), cut.seed, notes.survivors);
        PutDataFiles(kept, disk.afterCut(survivors));
        disk.cut();
        std::ofstream(folder + "/" + NOTES) << notes.call << "\n"
                                           << notes.survivors << "\n"
                                           << notes.made << " " << notes.victory << " " << notes.sleeperVictory << " "
                                           << notes.death << " " << notes.ended << "\n";
        // The power is off: nothing more happens.
        ::kill(getpid(), SIGKILL);
    };
    return Killed(VisitInChild(
        folder, cut.visit, nullptr,
        [&](harness::PowerCutDisk& disk, Player& player) {
            disk.beforeEachChange([&](int number, const std::string& call) {
                if (number == cut.beforeCall) powerFails(disk, player, number - 1, call);
            });
        },
        [&](harness::PowerCutDisk& disk, Player& player) { powerFails(disk, player, disk.changes(), "(end)"); }));
}

CutNotes ReadNotes(const std::string& folder) {
    std::ifstream in(folder + "/" + NOTES);
    CutNotes notes;
    std::getline(in, notes.call);
    std::getline(in, notes.survivors);
    in >> notes.made >> notes.victory >> notes.sleeperVictory >> notes.death >> notes.ended;
    return notes;
}

std::string Sizes(const std::vector<std::pair<int, std::optional<std::string>>>& held) {
    std::string sizes;
    for (const auto& [moment, value] : held)
        sizes += (sizes.empty() ? "" : ", ") + (value ? std::to_string(value->size()) + " bytes" : "none");
    return sizes;
}

// Every data file as it was at some moment of the clean visit.
std::string HeldProblem(const Files& now, const VisitCalls& calls, std::vector<std::string>& emptied) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : now) names.insert(name);
    for (const auto& [name, held] : calls.held) names.insert(name);
    std::string problems;
    for (const std::string& name : names) {
        std::optional<std::string> value = ValueIn(now, name);
        auto held = calls.held.find(name);
        if (held == calls.held.end()) {
            problems = Joined(problems, name + " is there, though the clean visit never made it");
            continue;
        }
        if (std::any_of(held->second.begin(), held->second.end(), [&](const auto& was) { return was.second == value; }))
            continue;
        if (value && value->empty() && RemadeFiles().count(name)) {
            emptied.push_back(name);
            continue;
        }
        problems = Joined(problems, name + (value ? " holds " + std::to_string(value->size()) + " bytes" : " is missing") +
                                        ", never so in the clean visit (" + Sizes(held->second) + ")");
    }
    return problems;
}

// Nothing the player was told is kept is lost.
std::string ToldProblem(const Files& now, const CutNotes& notes, const Reference& reference, const VisitCalls& calls,
                        const Plan& plan) {
    const Files& end = reference.states.back();
    std::vector<std::string> handles = FileLines(FileOf(end, "USERS.HND"));
    auto at = std::find(handles.begin(), handles.end(), plan.handle);
    if (at == handles.end()) return "";
    size_t number = static_cast<size_t>(at - handles.begin()) + 1;
    const std::string record = "USER" + std::to_string(number);
    auto line = [&](const std::string& name, size_t n) {
        std::vector<std::string> lines = FileLines(FileOf(now, name));
        return n <= lines.size() ? lines[n - 1] : "";
    };
    std::string problems;
    if (notes.made >= 0 && (line("USERS.HND", number) != plan.handle ||
                            line("USERS.DAT", number) != StoredForms()[plan.password] || line(record, 1) != plan.handle))
        problems = Joined(problems, plan.handle + " stood in the world as a new character (after change call " +
                                        std::to_string(notes.made) + "), but is not registered whole as user " +
                                        std::to_string(number));
    int keptFrom = std::max(notes.made, notes.victory);
    auto held = calls.held.find(record);
    if (keptFrom >= 0 && held != calls.held.end()) {
        // The record as it was when the player was told, and every later one.
        auto told = std::find_if(held->second.rbegin(), held->second.rend(),
                                 [&](const auto& was) { return was.first <= keptFrom; });
        auto from = told == held->second.rend() ? held->second.begin() : std::prev(told.base());
        std::optional<std::string> value = ValueIn(now, record);
        if (std::none_of(from, held->second.end(), [&](const auto& was) { return was.second == value; }))
            problems = Joined(problems, record + " (" + plan.handle + ") is older than what the player was told after change call " +
                                            std::to_string(keptFrom) +
                                            (keptFrom == notes.victory ? " (the map after a victory)" : " (the world as a new character)"));
    }
    if (notes.ended >= 0 && ValueIn(now, record) != ValueIn(end, record))
        problems = Joined(problems, record + " (" + plan.handle + ") does not hold the visit, though the quit's end screen was shown (after change call " +
                                        std::to_string(notes.ended) + ")");
    return problems;
}

}  // namespace

VisitCalls FollowCalls(size_t visit, const Files& before) {
    harness::GameFolder folder;
    PutDataFiles(folder.path(), before);
    const Visit& plan = Day().visits[visit];
    SetUpVisit(folder.path(), plan);
    bool flushing = FlushingToDisk();
    FlushToDisk(true);
    VisitCalls calls;
    for (const auto& [name, bytes] : before) calls.held[name].push_back({0, bytes});
    std::vector<std::string> touched;  // the names the last change call named
    auto look = [&](int done) { NoteTouched(folder.path(), done, false, touched, calls); };
    {
        harness::PowerCutDisk disk(console_detail::data_folder());
        disk.beforeEachChange([&](int number, const std::string& call) {
            look(number - 1);
            calls.changes.push_back(call);
            touched = NamesOf(call);
        });
        Player player(plan.plan);
        player.moment = [&disk] { return disk.changes(); };
        SetScriptEndHook([&player] { return player.next(); });
        harness::RunGame(RunMainProgram);
        look(disk.changes());
        calls.calls = disk.calls();
        for (int told : {player.toldMade, player.toldVictory, player.toldSleeperVictory, player.toldDeath,
                         player.toldEnded})
            if (told >= 0) calls.told.push_back(told);
    }
    FlushToDisk(flushing);
    return calls;
}


std::vector<PowerCutPlan> PlanPowerCuts(const std::vector<VisitCalls>& visits, int count, unsigned seed) {
    // The strictest disk changes only at a flush: a cut before a flush
    // leaves what every cut since the one before it leaves, with the most
    // unflushed for the second look and the most the player was told. The
    // riskiest is the first flush after the player was told something.
    std::vector<PowerCutPlan> afterTold, flushes, others;
    unsigned n = 0;
    for (size_t v = 0; v < visits.size(); ++v) {
        const std::vector<std::string>& changes = visits[v].changes;
        std::vector<int> told = visits[v].told;
        for (size_t call = 1; call <= changes.size() + 1; ++call) {
            PowerCutPlan cut{v, static_cast<int>(call), seed + n++};
            bool flush = call > changes.size() || IsFlush(changes[call - 1]);
            // Made once call - 1 calls were: told before this call.
            auto before = std::remove_if(told.begin(), told.end(), [&](int moment) { return flush && moment < static_cast<int>(call); });
            bool first = before != told.end();
            told.erase(before, told.end());
            (first ? afterTold : flush ? flushes : others).push_back(cut);
        }
    }
    size_t wanted = static_cast<size_t>(std::max(count, 0));
    std::vector<PowerCutPlan> planned;
    for (const std::vector<PowerCutPlan>* kind : {&afterTold, &flushes, &others}) {
        std::vector<PowerCutPlan> taken = AtEvenSteps(*kind, wanted - planned.size());
        planned.insert(planned.end(), taken.begin(), taken.end());
    }
    std::sort(planned.begin(), planned.end(), [](const PowerCutPlan& a, const PowerCutPlan& b) { return a.seed < b.seed; });
    return planned;
}

std::string PowerCutName(const PowerCutPlan& cut, const std::vector<VisitCalls>& visits) {
    const std::vector<std::string>& changes = visits[cut.visit].changes;
    std::string visit = "visit " + std::to_string(cut.visit + 1);
    if (cut.beforeCall > static_cast<int>(changes.size()))
        return visit + " once ended (" + std::to_string(changes.size()) + " change calls)";
    return visit + " before change call " + std::to_string(cut.beforeCall) + " of " + std::to_string(changes.size()) +
           " (" + changes[static_cast<size_t>(cut.beforeCall - 1)] + ")";
}

PowerCutResult TryPowerCut(const std::vector<Reference>& day, const std::vector<VisitCalls>& visits,
                           const std::vector<Files>& starts, const PowerCutPlan& cut, PlayedOn& playedOn) {
    PowerCutResult result;
    harness::GameFolder folder, kept;
    PutDataFiles(folder.path(), day[cut.visit].before);
    if (!CutVisit(folder.path(), kept.path(), cut)) {
        result.problem = "the visit's process did not end at the cut";
        return result;
    }
    result.cut = true;
    const VisitCalls& calls = visits[cut.visit];
    const Reference& reference = day[cut.visit];
    CutNotes notes = ReadNotes(folder.path());
    std::string planned = cut.beforeCall > static_cast<int>(calls.changes.size())
                              ? "(end)"
                              : calls.changes[static_cast<size_t>(cut.beforeCall - 1)];
    if (notes.call != planned) {
        result.problem = "the visit was cut at \"" + notes.call + "\", not at \"" + planned + "\" as its clean play";
        return result;
    }
    std::vector<std::pair<std::string, std::string>> looks = {{"", folder.path()}};
    if (StateKey(cut.visit, kept.path()) != StateKey(cut.visit, folder.path()))
        looks.push_back({"kept " + notes.survivors + ": ", kept.path()});
    for (const auto& [which, path] : looks) {
        ++result.states;
        Files now = DataFiles(path);
        // A data file of the visit's own (an attack's journal) holds what
        // the next start finishes.
        bool journal = std::any_of(now.begin(), now.end(), [&](const auto& file) {
            return !reference.before.count(file.first) && !reference.states.back().count(file.first);
        });
        Moment moment{cut.visit, true, journal, notes.sleeperVictory >= 0, notes.death >= 0};
        std::string problem = HeldProblem(now, calls, result.emptied);
        // A change of several files may be half made while its journal is
        // there for the next start to finish.
        if (!journal) problem = Joined(problem, ListsProblem(now));
        problem = Joined(problem, PromiseProblem(now, starts, moment));
        problem = Joined(problem, ToldProblem(now, notes, reference, calls, Day().visits[cut.visit].plan));
        problem = Told("right after the cut: ", problem);
        size_t key = StateKey(cut.visit, path);
        auto known = playedOn.find(key);
        if (known == playedOn.end()) {
            known = playedOn.emplace(key, PlayDayOn(path, cut.visit, reference.registers, starts)).first;
            ++result.played;
        }
        result.problem = Joined(result.problem, Told(which, Joined(problem, known->second)));
    }
    return result;
}

}  // namespace dravenmoor::crashtest

namespace dravenmoor::crashtest {

namespace {

// Beside data/: the disk as the killed run left it, and what the visit
// played again after it found.
constexpr char KILLED_DISK[] = "killed-disk";
constexpr char AGAIN_PROBLEMS[] = "again-problems";
constexpr char AGAIN_NOTES[] = "again-notes";
// The folder beside the game folder that the last cut leaves.
constexpr char LAST_CUT[] = "last-cut";

// Plays the visit in a child process on the power-cut disk and kills it
// just before the planned change call, with the disk's state left beside
// data/. False when the child did not end killed.
bool KillOnTheDisk(const std::string& folder, const KillCutPlan& plan) {
    return Killed(VisitInChild(folder, plan.visit, nullptr, [&](harness::PowerCutDisk& disk, Player&) {
        disk.beforeEachChange([&](int number, const std::string&) {
            if (number != plan.killBefore) return;
            {
                std::ofstream out(folder + "/" + KILLED_DISK, std::ios::binary);
                out << disk.afterKill();
            }
            ::kill(getpid(), SIGKILL);
        });
    }));
}

// Plays the visit again in a child process on what the kill left, on the
// disk taken over from the killed run, and holds every cut (before each of
// its flushes, and once it has ended) to what its player had been told by
// then. Leaves the problems and the last cut's folder beside data/. False
// when the child did not end as planned.
bool PlayAgainAndCut(const std::string& folder, const KillCutPlan& plan) {
    const std::string killed = ReadFile(folder + "/" + KILLED_DISK);
    // The records through the visit played again, as FollowCalls keeps
    // every file through the clean one.
    VisitCalls calls;
    for (const auto& [name, bytes] : DataFiles(folder))
        if (name.starts_with("USER")) calls.held[name].push_back({0, bytes});
    std::vector<std::string> touched;
    std::vector<std::pair<Files, CutNotes>> cuts;
    auto cutNow = [&](harness::PowerCutDisk& disk, Player& player, int done, const std::string& call) {
        player.look(done);
        cuts.push_back(
            {disk.afterCut(), {call, "", player.toldMade, player.toldVictory, player.toldSleeperVictory, player.toldDeath,
                          player.toldEnded}});
    };
    int status = VisitInChild(
        folder, plan.visit, &killed,
        [&](harness::PowerCutDisk& disk, Player& player) {
            disk.beforeEachChange([&](int number, const std::string& call) {
                NoteTouched(folder, number - 1, true, touched, calls);
                if (IsFlush(call)) cutNow(disk, player, number - 1, call);
                touched = NamesOf(call);
            });
        },
        [&](harness::PowerCutDisk& disk, Player& player) {
            NoteTouched(folder, disk.changes(), true, touched, calls);
            cutNow(disk, player, disk.changes(), "(end)");
            Reference again;
            again.states.push_back(DataFiles(folder));
            std::string problems;
            if (player.errorBoxes > 0) problems = "the visit played again after the kill showed an error box";
            if (!player.stuck.empty())
                problems = Joined(problems, "the visit played again after the kill stopped at a screen");
            for (const auto& [files, notes] : cuts) {
                std::string told = ToldProblem(files, notes, again, calls, Day().visits[plan.visit].plan);
                if (!told.empty()) problems = Joined(problems, Told("cut before " + notes.call + ": ", told));
            }
            const auto& [last, notes] = cuts.back();
            std::string kept = folder + "/" + LAST_CUT;
            fs::create_directories(kept);
            PutDataFiles(kept, last);
            std::ofstream(folder + "/" + AGAIN_PROBLEMS) << problems;
            std::ofstream(folder + "/" + AGAIN_NOTES) << notes.sleeperVictory << " " << player.proposals << "\n";
        });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::vector<KillCutPlan> PlanKillCuts(const std::vector<VisitCalls>& visits, int count) {
    std::vector<KillCutPlan> all;
    for (size_t v = 0; v < visits.size(); ++v)
        for (int call = 1; call <= static_cast<int>(visits[v].changes.size()); ++call) all.push_back({v, call});
    return AtEvenSteps(all, static_cast<size_t>(std::max(count, 0)));
}

std::string KillCutName(const KillCutPlan& plan, const std::vector<VisitCalls>& visits) {
    const std::vector<std::string>& changes = visits[plan.visit].changes;
    return "visit " + std::to_string(plan.visit + 1) + " killed before change call " + std::to_string(plan.killBefore) +
           " of " + std::to_string(changes.size()) + " (" + changes[static_cast<size_t>(plan.killBefore - 1)] +
           "), played again and cut";
}

PowerCutResult TryKillThenCut(const std::vector<Reference>& day, const std::vector<Files>& starts,
                              const KillCutPlan& plan, PlayedOn& playedOn) {
    PowerCutResult result;
    harness::GameFolder folder;
    PutDataFiles(folder.path(), day[plan.visit].before);
    if (!KillOnTheDisk(folder.path(), plan)) {
        result.problem = "the visit's process was not killed before the planned call";
        return result;
    }
    result.cut = true;
    if (!PlayAgainAndCut(folder.path(), plan)) {
        result.problem = "the visit played again after the kill did not end";
        return result;
    }
    const Reference& reference = day[plan.visit];
    std::string problem = ReadFile(folder.path() + "/" + AGAIN_PROBLEMS);
    int sleeperVictory = -1, proposals = 0;
    std::istringstream(ReadFile(folder.path() + "/" + AGAIN_NOTES)) >> sleeperVictory >> proposals;
    const std::string last = folder.path() + "/" + LAST_CUT;
    Files now = DataFiles(last);
    ++result.states;
    bool journal = std::any_of(now.begin(), now.end(), [&](const auto& file) {
        return !reference.before.count(file.first) && !reference.states.back().count(file.first);
    });
    std::string once = journal ? "" : ListsProblem(now);
    once = Joined(once, PromiseProblem(now, starts, {plan.visit, true, journal, sleeperVictory >= 0}));
    problem = Joined(problem, Told("once ended and cut: ", once));
    // What the day played on finds depends on the proposals made before it.
    size_t key = StateKey(plan.visit, last) * 31 + static_cast<size_t>(proposals);
    auto known = playedOn.find(key);
    if (known == playedOn.end()) {
        known = playedOn.emplace(key, PlayDayOn(last, plan.visit, reference.registers, starts, proposals)).first;
        ++result.played;
    }
    result.problem = Joined(problem, known->second);
    return result;
}

}  // namespace dravenmoor::crashtest
