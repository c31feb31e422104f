#include "crashtest/promises.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "support/harness.h"

namespace dravenmoor::crashtest {

namespace {

using harness::FileLines;

constexpr int UNLIMITED_TURNS = 1000;
constexpr int EXPERIENCE_MAX = 25480;
// Users 1 to 3 are the boss characters: nobody plays them, the day's first
// start plays their daily turn and puts them to sleep.
constexpr int BOSS_CHARACTERS = 3;
// Rewards for slaying a sleeper of level L: gold L * 40.
constexpr int GOLD_PER_VICTIM_LEVEL = 40;

// What the checks read of a user record.
struct Record {
    bool present = false;
    int number = 0;  // the user number
    std::string location, revivePoint, date;
    int turns = 0, experience = 0, hp = 0, gold = 0, level = 0, completions = 0;
};

std::vector<int> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<int> numbers;
    for (int number; in >> number;) numbers.push_back(number);
    return numbers;
}

// The handles of the users, in the order of their numbers: the lines of the
// handle list that the password list has a line for.
std::vector<std::string> Characters(const Files& files) {
    std::vector<std::string> handles = FileLines(FileOf(files, "USERS.HND"));
    handles.resize(std::min(handles.size(), FileLines(FileOf(files, "USERS.DAT")).size()));
    return handles;
}

// The record of a character; not present when the folder has no such user
// or its record is cut short.
Record ReadRecord(const Files& files, const std::string& handle) {
    Record record;
    std::vector<std::string> handles = Characters(files);
    auto line = std::find(handles.begin(), handles.end(), handle);
    if (line == handles.end()) return record;
    record.number = static_cast<int>(line - handles.begin()) + 1;
    std::vector<std::string> lines = FileLines(FileOf(files, "USER" + std::to_string(record.number)));
    if (lines.size() < 9) return record;
    std::vector<int> eight = Numbers(lines[7]);
    std::vector<int> nine = Numbers(lines[8]);
    std::vector<int> turns = Numbers(lines[4]);
    if (eight.size() < 7 || nine.size() < 9 || turns.empty()) return record;
    record.present = true;
    record.location = lines[1];
    record.revivePoint = lines[2];
    record.date = lines[3];
    record.turns = turns[0];
    record.experience = eight[0];
    record.level = eight[1];
    record.hp = eight[2];
    record.gold = eight[6];
    record.completions = nine[8];
    return record;
}

// A location as a record saves it: a sub-place is saved as sub-place 1.
std::string SavedLocation(const std::string& location) {
    return location.size() == 7 ? location.substr(0, 6) + "1" : location;
}

// The character's entry on the score list (its two lines), "" when it has none.
std::string ScoreEntry(const Files& files, const std::string& handle) {
    std::vector<std::string> lines = FileLines(FileOf(files, "DRVSCORE.LST"));
    for (size_t i = 0; i < lines.size(); i += 2) {
        std::string name = lines[i].size() > 14 ? lines[i].substr(14, 24) : "";
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == handle) return lines[i] + "\n" + (i + 1 < lines.size() ? lines[i + 1] : "");
    }
    return "";
}

std::string Times(int count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

size_t CountLines(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
}

size_t CountLines(const std::vector<std::string>& lines, const std::string& start, const std::string& end) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() >= start.size() + end.size() && line.starts_with(start) && line.ends_with(end);
    }));
}

// Whether the record holds a boss victory since the day's start: it stood
// on a boss's place and now stands on the fight's square with at least the
// experience the boss gives.
bool HoldsBossVictory(const Record& start, const Record& now) {
    return std::any_of(Day().bosses.begin(), Day().bosses.end(), [&](const BossPlace& boss) {
        return SquareOf(start.location) == SquareOf(boss.place) && SquareOf(now.location) == boss.fightSquare &&
               now.experience >= std::min(start.experience + boss.leastExperience, EXPERIENCE_MAX);
    });
}

void NewsProblems(const Files& now, const Files& dayStart, const Moment& moment, std::vector<std::string>& problems) {
    std::vector<std::string> news = FileLines(FileOf(now, "NEWS.TDY"));
    for (const std::string& handle : Characters(now)) {
        Record record = ReadRecord(now, handle);
        Record start = ReadRecord(dayStart, handle);
        // A death at a sleeper's hands may be told before the record holds
        // it while the killed visit's journal is there to finish it.
        const bool deathInJournal =
            moment.killed && moment.journal && Day().visits[moment.visitsEnded].plan.handle == handle;
        auto told = [&](size_t lines, int held, const std::string& what) {
            if (lines > static_cast<size_t>(std::max(held, 0)))
                problems.push_back(handle + "'s " + what + ": told " + Times(static_cast<int>(lines)) +
                                   " in the news, held " + Times(std::max(held, 0)) + " in the record");
        };
        told(CountLines(news, "|08" + handle + " woke up -- was it all just a dream?") +
                 CountLines(news, "|15Thanks to " + handle + ", the land is at peace... for now."),
             record.completions - start.completions, "completions");
        told(CountLines(news, "|31" + handle + " has attained immortality!"),
             record.turns == UNLIMITED_TURNS && start.turns != UNLIMITED_TURNS, "immortality");
        told(CountLines(news, "|14" + handle + " encountered the ", " and emerged victorious!") +
                 CountLines(news, "|11" + handle + " has slain ", " and saved Orlavia!"),
             HoldsBossVictory(start, record), "boss victories");
        told(CountLines(news, "|12" + handle + " was killed in battle by ", "!") +
                 CountLines(news, "|12" + handle + " attacked ", ", and was brutally slaughtered!"),
             (record.present && record.hp == 0) || deathInJournal, "death in battle");
    }
}

// Whether the victim has had a visit after the attack's, up to this moment
// (the killed visit included).
bool PlayedSince(const SleeperAttack& attack, const Moment& moment) {
    size_t last = moment.visitsEnded + (moment.killed ? 1 : 0);
    for (size_t v = attack.visit + 1; v < last; ++v)
        if (Day().visits[v].plan.handle == attack.victim) return true;
    return false;
}

// Where the visit of an attack stands at this moment.
enum class Stage { Ahead, UnderWay, Ended };

Stage StageOf(const SleeperAttack& attack, const Moment& moment) {
    if (attack.visit < moment.visitsEnded) return Stage::Ended;
    if (attack.visit == moment.visitsEnded && moment.killed) return Stage::UnderWay;
    return Stage::Ahead;
}

// Whether the killed visit's fight against the character may still be
// finished from its journal at the next start.
bool FightInJournal(const std::string& victim, const Moment& moment) {
    return moment.journal && std::any_of(Day().attacks.begin(), Day().attacks.end(), [&](const SleeperAttack& attack) {
               return attack.victim == victim && StageOf(attack, moment) == Stage::UnderWay;
           });
}

// Whether the victim's record holds the penalty of the attack, once.
bool Penalised(const Record& before, const Record& now) {
    return now.experience == before.experience - before.experience / 10 && now.gold == before.gold / 2 &&
           now.location == SavedLocation(before.revivePoint);
}

bool SleepsOn(const Files& files, const std::string& list, const std::string& handle) {
    std::vector<std::string> sleepers = FileLines(FileOf(files, list));
    return std::find(sleepers.begin(), sleepers.end(), handle) != sleepers.end();
}

void AttackProblems(const Files& now, const std::vector<Files>& starts, const Moment& moment,
                    const SleeperAttack& attack, std::vector<std::string>& problems) {
    Stage stage = StageOf(attack, moment);
    if (stage == Stage::Ahead || attack.attackerFalls) return;
    const Files& before = starts[attack.visit];
    Record victimBefore = ReadRecord(before, attack.victim);
    Record victim = ReadRecord(now, attack.victim);
    std::string list = SquareOf(victimBefore.location) + ".SLP";
    std::string fight = attack.attacker + "'s attack on " + attack.victim;

    // Each change at most once.
    std::vector<std::string> mailbox = FileLines(FileOf(now, "MAIL" + std::to_string(victim.number) + ".ML"));
    size_t reports = 0;
    for (size_t i = 0; i + 1 < mailbox.size(); ++i)
        if (mailbox[i] == "|12" + attack.attacker + " has attacked you in your sleep!" &&
            mailbox[i + 1] == "|04And you were, unfortunately, defeated.")
            ++reports;
    size_t told = CountLines(FileLines(FileOf(now, "NEWS.TDY")), "|12" + attack.attacker + " attacked and killed " +
                                                                       attack.victim + "!");
    if (reports > 1)
        problems.push_back(fight + ": the defeat reported " + Times(static_cast<int>(reports)) + " in the mailbox");
    if (told > 1) problems.push_back(fight + ": told " + Times(static_cast<int>(told)) + " in the news");
    // The victim's own visit reads the report and wakes it.
    if (PlayedSince(attack, moment) || !SleepsOn(before, list, attack.victim)) return;
    bool unchanged = victim.experience == victimBefore.experience && victim.gold == victimBefore.gold &&
                     victim.location == victimBefore.location;
    if (!unchanged && !Penalised(victimBefore, victim))
        problems.push_back(fight + ": the victim's record is neither as before the fight nor penalised once");
    Record attackerBefore = ReadRecord(before, attack.attacker);
    int reward = GOLD_PER_VICTIM_LEVEL * victimBefore.level;
    int gold = ReadRecord(now, attack.attacker).gold;
    if (attackerBefore.present && gold != attackerBefore.gold && gold != attackerBefore.gold + reward)
        problems.push_back(fight + ": the attacker's gold is neither as before the fight nor rewarded once");

    // What the fight changes, all or nothing.
    std::vector<std::pair<std::string, bool>> parts;
    // A record the penalty leaves as it was tells nothing.
    if (!Penalised(victimBefore, victimBefore)) parts.push_back({attack.victim + " penalised", !unchanged});
    // An attacker made in the same visit has no record to compare with.
    if (attackerBefore.present) parts.push_back({attack.attacker + " rewarded", gold != attackerBefore.gold});
    parts.push_back({attack.victim + " off " + list, !SleepsOn(now, list, attack.victim)});
    parts.push_back({"the report in its mailbox", reports > 0});
    parts.push_back({"the news line", told > 0});
    parts.push_back({"its score entry changed", ScoreEntry(now, attack.victim) != ScoreEntry(before, attack.victim)});
    bool all = std::all_of(parts.begin(), parts.end(), [](const auto& part) { return part.second; });
    bool none = std::none_of(parts.begin(), parts.end(), [](const auto& part) { return part.second; });
    std::string state;
    for (const auto& [part, done] : parts) state += (state.empty() ? "" : ", ") + part + (done ? " yes" : " no");
    // Right after the kill the fight's journal may still hold the rest.
    if (FightInJournal(attack.victim, moment)) return;
    if (stage == Stage::Ended && attack.certain && !all)
        problems.push_back(fight + " is not whole after its visit: " + state);
    else if (stage == Stage::UnderWay && moment.victoryTold && !all)
        problems.push_back(fight + " is not whole, though its victory was told and saved: " + state);
    else if (!all && !none)
        problems.push_back(fight + " is half done: " + state);
}

// An attack the sleeper wins: the attacker's death, the report in the
// sleeper's mailbox and the news line, all or nothing; the sleeper itself
// as it was, asleep on its square.
void SlainAttackerProblems(const Files& now, const std::vector<Files>& starts, const Moment& moment,
                           const SleeperAttack& attack, std::vector<std::string>& problems) {
    Stage stage = StageOf(attack, moment);
    if (stage == Stage::Ahead) return;
    const Files& before = starts[attack.visit];
    Record attackerBefore = ReadRecord(before, attack.attacker);
    Record attacker = ReadRecord(now, attack.attacker);
    Record victimBefore = ReadRecord(before, attack.victim);
    Record victim = ReadRecord(now, attack.victim);
    std::string fight = attack.attacker + "'s attack on " + attack.victim + ", which the sleeper wins";

    std::vector<std::string> mailbox = FileLines(FileOf(now, "MAIL" + std::to_string(victim.number) + ".ML"));
    size_t reports = 0;
    for (size_t i = 0; i + 1 < mailbox.size(); ++i)
        if (mailbox[i] == "|12" + attack.attacker + " has attacked you in your sleep!" &&
            mailbox[i + 1].starts_with("|14But, you flicked "))
            ++reports;
    size_t told = CountLines(FileLines(FileOf(now, "NEWS.TDY")),
                             "|12" + attack.attacker + " attacked " + attack.victim + ", and was brutally slaughtered!");
    if (reports > 1)
        problems.push_back(fight + ": the attacker's fall reported " + Times(static_cast<int>(reports)) +
                           " in the mailbox");
    if (told > 1) problems.push_back(fight + ": told " + Times(static_cast<int>(told)) + " in the news");
    // The sleeper loses nothing.
    const std::string list = SquareOf(victimBefore.location) + ".SLP";
    if (victim.experience != victimBefore.experience || victim.gold != victimBefore.gold ||
        victim.location != victimBefore.location)
        problems.push_back(fight + ": the sleeper's record changed");
    if (SleepsOn(before, list, attack.victim) && !SleepsOn(now, list, attack.victim))
        problems.push_back(fight + ": the sleeper left " + list);
    // The sleeper's own visit reads the report.
    if (PlayedSince(attack, moment)) return;

    const bool dead = attacker.present && attacker.hp == 0 && Penalised(attackerBefore, attacker);
    const bool unchanged = attacker.experience == attackerBefore.experience && attacker.gold == attackerBefore.gold;
    if (!dead && !unchanged)
        problems.push_back(fight + ": the attacker's record is neither as before the fight nor its death once");
    const std::pair<std::string, bool> parts[] = {
        {attack.attacker + " dead", dead}, {"the report in the sleeper's mailbox", reports > 0}, {"the news line", told > 0}};
    bool all = std::all_of(std::begin(parts), std::end(parts), [](const auto& part) { return part.second; });
    bool none = std::none_of(std::begin(parts), std::end(parts), [](const auto& part) { return part.second; });
    std::string state;
    for (const auto& [part, done] : parts) state += (state.empty() ? "" : ", ") + part + (done ? " yes" : " no");
    // Right after the kill the death's journal may still hold the rest.
    if (stage == Stage::UnderWay && moment.journal) return;
    if (stage == Stage::Ended && !all)
        problems.push_back(fight + " is not whole after its visit: " + state);
    else if (stage == Stage::UnderWay && moment.deathTold && !all)
        problems.push_back(fight + " is not whole, though the death's panel was shown: " + state);
    else if (!all && !none)
        problems.push_back(fight + " is half done: " + state);
}

// Whether a character may sleep nowhere at this moment.
bool MaySleepNowhere(const std::vector<Files>& starts, const Moment& moment,
                     const std::string& handle, const Record& record) {
    if (moment.killed && Day().visits[moment.visitsEnded].plan.handle == handle) return true;  // its visit is under way
    if (record.present && record.hp == 0) return true;                                           // it died
    if (record.number <= BOSS_CHARACTERS && record.date != DAY) return true;  // its daily turn is to come
    if (FightInJournal(handle, moment)) return true;
    // Slain in its sleep, and not played since.
    return std::any_of(Day().attacks.begin(), Day().attacks.end(), [&](const SleeperAttack& attack) {
        return attack.victim == handle && StageOf(attack, moment) != Stage::Ahead && !PlayedSince(attack, moment) &&
               Penalised(ReadRecord(starts[attack.visit], handle), record);
    });
}

void SleeperProblems(const Files& now, const std::vector<Files>& starts, const Moment& moment,
                     std::vector<std::string>& problems) {
    std::map<std::string, std::vector<std::string>> lists;  // the lists each handle stands on
    for (const auto& [name, bytes] : now)
        if (name.ends_with(".SLP"))
            for (const std::string& sleeper : FileLines(bytes)) lists[sleeper].push_back(name);
    for (const std::string& handle : Characters(now)) {
        Record record = ReadRecord(now, handle);
        const std::vector<std::string>& where = lists[handle];
        std::string own = SquareOf(record.location) + ".SLP";
        if (where.size() > 1)
            problems.push_back(handle + (where[0] == where[1] ? " sleeps twice on " + where[0]
                                                              : " sleeps on " + where[0] + " and on " + where[1]));
        if (where.size() == 1 && where[0] != own && !FightInJournal(handle, moment))
            problems.push_back(handle + " sleeps on " + where[0] + ", its record is on " + record.location);
        if (where.empty() && !MaySleepNowhere(starts, moment, handle, record))
            problems.push_back(handle + " sleeps nowhere, though alive, not in a visit and not slain in its sleep "
                               "(its record is on " + record.location + ")");
    }
}

// The user lists in step: the password list and the handle list name the
// same users, each record USER<n> up to their end is its handle's, and no
// record stands beyond them. A registration cut anywhere leaves no
// character or a whole one; while its journal is there, the next start
// finishes it.
void UserListProblems(const Files& now, const Moment& moment, std::vector<std::string>& problems) {
    if (moment.journal) return;
    std::vector<std::string> passwords = FileLines(FileOf(now, "USERS.DAT"));
    std::vector<std::string> handles = FileLines(FileOf(now, "USERS.HND"));
    if (passwords.size() != handles.size())
        problems.push_back("the user lists are out of step: USERS.DAT has " + std::to_string(passwords.size()) +
                           " lines, USERS.HND " + std::to_string(handles.size()));
    size_t users = std::min(passwords.size(), handles.size());
    for (size_t n = 1; n <= users; ++n) {
        std::vector<std::string> record = FileLines(FileOf(now, "USER" + std::to_string(n)));
        if (record.empty() || record[0] != handles[n - 1])
            problems.push_back("USER" + std::to_string(n) + " is not " + handles[n - 1] + "'s record");
    }
    const std::string beyond = "USER" + std::to_string(users + 1);
    if (now.count(beyond)) problems.push_back(beyond + " stands beyond the user lists");
}

}  // namespace

// The user lists in step, as the next start must find them: the password
// list names users 1 to k (empty lines at its end name nobody), the handle
// list has k lines, USER1 to USERk are theirs, no record stands at k + 1,
// and users.num says k.
std::string ListsProblem(const Files& now) {
    std::vector<std::string> passwords = FileLines(FileOf(now, "USERS.DAT"));
    while (!passwords.empty() && passwords.back().empty()) passwords.pop_back();
    std::vector<std::string> handles = FileLines(FileOf(now, "USERS.HND"));
    size_t users = passwords.size();
    std::string lists = "(USERS.DAT " + std::to_string(users) + " users, USERS.HND " + std::to_string(handles.size()) + " lines)";
    if (handles.size() != users) return "the user lists are out of step " + lists;
    for (size_t n = 1; n <= users; ++n) {
        std::string record = "USER" + std::to_string(n);
        std::vector<std::string> lines = FileLines(FileOf(now, record));
        if (lines.empty() || lines[0] != handles[n - 1]) return record + " is not " + handles[n - 1] + "'s " + lists;
    }
    std::string beyond = "USER" + std::to_string(users + 1);
    if (now.count(beyond)) return beyond + " stands beyond the user lists " + lists;
    if (now.count("users.num") && std::atoi(FileOf(now, "users.num").c_str()) != static_cast<int>(users))
        return "users.num says " + std::to_string(std::atoi(FileOf(now, "users.num").c_str())) + " users " + lists;
    return "";
}

const std::set<std::string>& RemadeFiles() {
    static const std::set<std::string> remade = {"DRAVHIGH.ANS", "CURLOC.ANS"};
    return remade;
}

std::string TornFileProblem(const Files& now) {
    std::string problems;
    for (const auto& [name, bytes] : now) {
        bool text = !name.ends_with(".ANS") || name == "DRAVHIGH.ANS";
        if (text && !bytes.empty() && !bytes.ends_with("\r\n"))
            problems += (problems.empty() ? "" : "; ") + name + " ends in the middle of a line";
    }
    return problems;
}

std::string PromiseProblem(const Files& now, const std::vector<Files>& starts, const Moment& moment) {
    std::vector<std::string> problems;
    UserListProblems(now, moment, problems);
    NewsProblems(now, starts.front(), moment, problems);
    for (const SleeperAttack& attack : Day().attacks) {
        AttackProblems(now, starts, moment, attack, problems);
        if (attack.attackerFalls) SlainAttackerProblems(now, starts, moment, attack, problems);
    }
    SleeperProblems(now, starts, moment, problems);
    std::string all;
    for (const std::string& problem : problems) all += (all.empty() ? "" : "; ") + problem;
    return all;
}

}  // namespace dravenmoor::crashtest
