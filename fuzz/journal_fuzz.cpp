// The journal of a change of several files: found at the start (carried
// out, set aside as damaged, or kept for the next start), and written by
// the game for a change its callers describe.
//
// Input: the journal's bytes (data/CHANGES.JNL); a second part whose first
// byte, when odd, has the harness sign the journal anew (its check line
// replaced by the right one), so that damaged contents get past the check
// and reach the reader of its lines and names; and a third part, when there
// is one, that describes a change for the journal's writer (MakeChanges),
// one step a line, its fields separated by tabs:
//
//   W words                         the kind of change ("A sleeper slain",
//                                   the kind when no line names one)
//   R file onlyAfter [line ...]     a record replaced (no lines: by its own,
//                                   or USER1's when it has none)
//   C file onlyAfter dropped [line ...]
//                                   a mailbox cut back: its first lines
//                                   dropped, the lines given added
//   A file onlyAfter line ...       lines appended
//   L file onlyAfter line           a line taken out of a sleepers list
//   K onlyAfter user [line1]        the user's score entry, slain, merged (or
//                                   one with another first line)
//   N file onlyAfter kept line      a user list kept to its first lines, the
//                                   line after them
//
// Promises at the start: a journal that fails its check is set aside whole
// and changes nothing else; no file is made but the game's own data files
// that a change may write (user records, mailboxes, sleepers lists, today's
// news, the score list and its backup, the user lists) and the set-aside
// journal; a journal carried out is gone, and a second start changes
// nothing; what it changed is only what the game itself writes, as one
// change (every file it changed of whole lines without byte 26, every record
// one that the game's loader reads and its writer writes again the same, no
// proposal more in any mailbox, every mailbox losing lines only at its start
// and gaining one message of five lines at most, none made for a user the
// password list does not hold, at most one line of news as the game writes
// one, news of an attacker slain only with its death (no HP) in its record,
// a report of an attack only in a mailbox not the attacker's own, news of
// an attacker slain only with its report in the mailbox of the sleeper the
// news names, every
// score entry in the score list's columns and the entry of a character that
// has a record, a sleepers list losing only the handle of such a character,
// the user lists each one line longer at most, in step, no handle taken
// that another character has, and losing only
// what a registration drops: empty lines at the end of the password list,
// one line of the handle list, empty or the handle registered); one that
// could not be finished is kept as it was; no file is left open and no
// scratch file.
//
// Promises of the writer: a change is made or not begun (no disk fault
// here); one not begun changes nothing and says why; one that names a file
// twice is not begun; the journal of one begun is carried out by the start
// (not set aside), with the start's promises above.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "fuzz/fuzz_support.h"
#include "records/data_files.h"
#include "records/journal.h"
#include "records/lists.h"
#include "records/score_list.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const std::string JOURNAL = "CHANGES.JNL";

// The journal's body (up to its last line) with the right check line.
std::string Signed(const std::string& bytes) {
    std::string body = bytes;
    if (body.ends_with("\r\n")) body.resize(body.size() - 2);
    size_t last = body.rfind("\r\n");
    body = last == std::string::npos ? std::string() : body.substr(0, last + 2);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    char check[32];
    std::snprintf(check, sizeof check, "Check %08lX\r\n", crc);
    return body + check;
}

bool DigitsOnly(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsRecordName(const std::string& name) { return name.starts_with("USER") && DigitsOnly(name.substr(4)); }
bool IsMailbox(const std::string& name) {
    return name.starts_with("MAIL") && name.ends_with(".ML") && DigitsOnly(name.substr(4, name.size() - 7));
}

// Whether a change may make a file of this name.
bool MayBeMade(const std::string& name) {
    if (name == TODAYS_NEWS_FILE || name == SCORE_LIST || name == "DRVSCORE.LBK") return true;
    if (name == PASSWORD_LIST || name == HANDLE_LIST || name == USER_COUNT_FILE) return true;
    if (IsRecordName(name) || IsMailbox(name)) return true;
    if (name.size() == 9 && name.ends_with(".SLP") && IsLocationCode(name.substr(0, 5))) return true;
    return name.starts_with("CHANGES.BAD");
}

using Files = std::map<std::string, std::string>;

// Lines each ended by CR LF, no other CR or LF and no byte 26.
bool WholeLines(const std::string& bytes) {
    if (bytes.find('\x1a') != std::string::npos) return false;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos || bytes.compare(end, 2, "\r\n") != 0) return false;
        at = end + 2;
    }
    return true;
}

// Whether the record's bytes are those the game writes for what its loader
// reads of them.
bool RecordAsWritten(const std::string& name) {
    const PlayerState player = TakePlayerState();
    const int16_t number = userNumber;
    userNumber = static_cast<int16_t>(std::atoi(name.substr(4).c_str()));
    std::string written;
    // A record that the loader reads with a failure (an error box) is none.
    const uint64_t failures = failure_count();
    const bool read = Play([&] {
        LoadPlayer();
        for (const std::string& line : UserRecordLines(messageText)) written += line + "\r\n";
    }) == harness::Outcome::Returned && failure_count() == failures;
    userNumber = number;
    PutPlayerState(player);
    return read && written == Read(name);
}

// Every entry of the score list: a status, the sex code's column, five
// blanks, the handle, the level, the experience and the region (66 columns
// at least), then the marks of four items and the completions.
bool ScoreEntriesAsWritten(const std::string& bytes) {
    std::vector<std::string> lines = Lines(bytes);
    if (lines.size() % 2 != 0) return false;
    for (size_t i = 0; i < lines.size(); i += 2) {
        const std::string& first = lines[i];
        const std::string& second = lines[i + 1];
        if (first.size() < 66 || (!first.starts_with("Alive   ") && !first.starts_with("Dead    ")) ||
            first.compare(9, 5, "     ") != 0)
            return false;
        if (second.size() < 10 || second[8] != ' ') return false;
        for (size_t at = 0; at < 8; at += 2)
            if (second.compare(at, 2, "\xEB ") != 0 && second.compare(at, 2, "  ") != 0) return false;
    }
    return true;
}

size_t Proposals(const std::string& bytes) {
    std::vector<std::string> lines = Lines(bytes);
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), std::string("%s")));
}

// Whether the lines after are the lines before with some of their first
// lines dropped, and lines added at the end.
bool OnlyCutBackOrAddedTo(const std::string& before, const std::string& after) {
    std::vector<std::string> old = Lines(before);
    std::vector<std::string> now = Lines(after);
    for (size_t dropped = 0; dropped <= old.size(); ++dropped) {
        size_t kept = old.size() - dropped;
        const auto first = old.begin() + static_cast<std::ptrdiff_t>(dropped);
        if (kept <= now.size() && std::equal(first, old.end(), now.begin())) return true;
    }
    return false;
}

// The lines a mailbox gained at its end: those after the longest tail of
// its old lines that it begins with.
size_t LinesAdded(const std::string& before, const std::string& after) {
    std::vector<std::string> old = Lines(before);
    std::vector<std::string> now = Lines(after);
    for (size_t dropped = 0; dropped <= old.size(); ++dropped) {
        const auto first = old.begin() + static_cast<std::ptrdiff_t>(dropped);
        if (old.size() - dropped <= now.size() && std::equal(first, old.end(), now.begin()))
            return now.size() - (old.size() - dropped);
    }
    return now.size();
}

// The handles of the characters that have a record.
std::set<std::string> HandlesOfRecords(const Files& files) {
    std::set<std::string> handles;
    for (const auto& [name, bytes] : files)
        if (IsRecordName(name) && !Lines(bytes).empty()) handles.insert(Lines(bytes).front());
    return handles;
}

// The handles of the entries of a score list.
std::map<std::string, std::string> Entries(const std::string& bytes) {
    std::map<std::string, std::string> entries;
    std::vector<std::string> lines = Lines(bytes);
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        std::string handle = lines[i].size() > 14 ? lines[i].substr(14, 24) : "";
        handle.erase(handle.find_last_not_of(' ') + 1);
        entries[handle] = lines[i] + "\n" + lines[i + 1];
    }
    return entries;
}

// The record of the character with the handle (none: empty).
std::vector<std::string> RecordOf(const Files& files, const std::string& handle) {
    for (const auto& [name, bytes] : files)
        if (IsRecordName(name) && !Lines(bytes).empty() && Lines(bytes).front() == handle) return Lines(bytes);
    return {};
}

// Whether a record holds no HP: the third number of its line 8.
bool HoldsNoHp(const std::vector<std::string>& record) {
    if (record.size() < 8) return false;
    std::vector<std::string> numbers;
    for (size_t at = 0; at < record[7].size();) {
        size_t start = record[7].find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        size_t end = std::min(record[7].find(' ', start), record[7].size());
        numbers.push_back(record[7].substr(start, end - start));
        at = end;
    }
    return numbers.size() > 2 && numbers[2] == "0";
}

// The handle of a slain attacker that a line of news tells of ("" when it
// tells of none): "|12NAME attacked SLEEPER, and was brutally slaughtered!".
std::string SlainAttackerIn(const std::string& line) {
    const size_t attacked = line.find(" attacked ");
    if (!line.starts_with("|12") || attacked == std::string::npos) return "";
    const std::string handle = line.substr(3, attacked - 3);
    return IsSlainAttackerNews(line, handle) ? handle : "";
}

// Whether the report of the attacker's fall reached the mailbox of the
// sleeper (the user whose line of the handle list names it), once.
bool ReportedToTheSleeper(const Files& before, const Files& after, const std::string& attacker,
                          const std::string& sleeper) {
    auto file = [](const Files& files, const std::string& name) {
        auto found = files.find(name);
        return found == files.end() ? std::string() : found->second;
    };
    const std::vector<std::string> handles = Lines(file(before, HANDLE_LIST));
    const auto line = std::find(handles.begin(), handles.end(), sleeper);
    if (sleeper.empty() || line == handles.end()) return false;
    const std::string mailbox = "MAIL" + std::to_string(line - handles.begin() + 1) + ".ML";
    const std::string& was = file(before, mailbox);
    const std::string& now = file(after, mailbox);
    const std::vector<std::string> lines = Lines(now);
    const size_t added = LinesAdded(was, now);
    return added > 0 && added <= lines.size() && lines[lines.size() - added] == AttackReportHead(attacker);
}

// Whether two of the first lines of a handle list (as many as users) name
// one character (SameHandle).
bool HandleTwice(const std::string& list, size_t users) {
    std::vector<std::string> handles = Lines(list);
    if (handles.size() > users) handles.resize(users);
    for (size_t i = 0; i < handles.size(); ++i)
        for (size_t j = i + 1; j < handles.size(); ++j)
            if (!handles[i].empty() && SameHandle(handles[i], handles[j])) return true;
    return false;
}

// Whether a user list lost only what a registration drops after the lines
// it keeps: empty lines at the end of the password list; one line of the
// handle list, empty or the handle added after them.
bool DropsOnlyWhatARegistrationDrops(const std::string& list, const std::string& before, const std::string& after) {
    std::vector<std::string> old = Lines(before);
    std::vector<std::string> now = Lines(after);
    if (now == old || now.empty()) return now == old;
    const size_t kept = now.size() - 1;
    if (kept > old.size() || !std::equal(now.begin(), now.end() - 1, old.begin())) return false;
    const std::vector<std::string> dropped(old.begin() + static_cast<std::ptrdiff_t>(kept), old.end());
    if (list == HANDLE_LIST)
        return dropped.empty() || (dropped.size() == 1 && (dropped[0].empty() || dropped[0] == now.back()));
    return std::all_of(dropped.begin(), dropped.end(), [](const std::string& line) { return line.empty(); });
}

bool IsNoteLine(const std::string& line) {
    return line.size() < 160 &&
           std::none_of(line.begin(), line.end(), [](char c) { return static_cast<uint8_t>(c) < 32 || c == 127; });
}

// What a change that was carried out may have done to the files: what the
// game writes, as one change.
void ExpectOnlyWhatTheGameWrites(const Files& before, const Files& after) {
    auto was = [&](const std::string& name) {
        auto old = before.find(name);
        return old == before.end() ? std::string() : old->second;
    };
    const std::set<std::string> characters = HandlesOfRecords(after);
    const size_t users = Lines(was(PASSWORD_LIST)).size();
    for (const auto& [name, bytes] : after) {
        auto old = before.find(name);
        if (name.starts_with("CHANGES.") || (old != before.end() && old->second == bytes)) continue;
        Expect(WholeLines(bytes), "a file a change wrote holds whole lines without byte 26: " + name);
        if (IsRecordName(name))
            Expect(RecordAsWritten(name), "a record a change wrote is one the game writes: " + name);
        if (IsMailbox(name)) {
            Expect(Proposals(bytes) <= Proposals(was(name)), "a change makes no proposal: " + name);
            const std::vector<std::string> lines = Lines(bytes);
            const size_t added = LinesAdded(was(name), bytes);
            const std::string mailed = added > 0 && added <= lines.size() ? lines[lines.size() - added] : "";
            const int owner = std::atoi(name.c_str() + 4);
            const std::vector<std::string> handles = Lines(was(HANDLE_LIST));
            const std::string ownHead = owner >= 1 && static_cast<size_t>(owner) <= handles.size()
                                            ? AttackReportHead(handles[static_cast<size_t>(owner) - 1])
                                            : "";
            Expect(ownHead.empty() || mailed != ownHead, "a report of an attack goes to another's mailbox: " + name);
            Expect(OnlyCutBackOrAddedTo(was(name), bytes), "a mailbox loses lines only at its start: " + name);
            Expect(LinesAdded(was(name), bytes) <= 5, "a mailbox gains one message at most: " + name);
            Expect(old != before.end() || static_cast<size_t>(std::atoi(name.c_str() + 4)) <= users,
                   "a mailbox is made only for a user: " + name);
        }
        if (name == TODAYS_NEWS_FILE) {
            const std::string& previous = was(name);
            Expect(bytes.starts_with(previous), "the news only grows: " + name);
            // A last line without its line end is ended first.
            std::string tail = bytes.substr(previous.size());
            if (!previous.empty() && !previous.ends_with("\r\n") && tail.starts_with("\r\n")) tail.erase(0, 2);
            std::vector<std::string> added = Lines(tail);
            Expect(added.size() <= 1 && std::all_of(added.begin(), added.end(), IsNoteLine),
                   "the news gains one line as the game writes one at most");
            for (const std::string& line : added) {
                const std::string slain = SlainAttackerIn(line);
                Expect(slain.empty() || HoldsNoHp(RecordOf(after, slain)),
                       "news of an attacker slain only with its death in its record: " + slain);
                if (!slain.empty())
                    Expect(ReportedToTheSleeper(before, after, slain, SleeperInSlainAttackerNews(line, slain)),
                           "news of an attacker slain only with its report in the mailbox of the sleeper it names: " +
                               slain);
            }
        }
        if (name == SCORE_LIST || name == "DRVSCORE.LBK")
            Expect(ScoreEntriesAsWritten(bytes), "a score list a change wrote holds the score list's entries: " + name);
        if (name == SCORE_LIST) {
            std::map<std::string, std::string> earlier = Entries(was(name));
            for (const auto& [handle, entry] : Entries(bytes))
                Expect(earlier[handle] == entry || characters.count(handle) != 0,
                       "a change ranks only a character that has a record: " + handle);
        }
        if (name.ends_with(".SLP")) {
            std::vector<std::string> now = Lines(bytes);
            for (const std::string& sleeper : Lines(was(name)))
                Expect(std::find(now.begin(), now.end(), sleeper) != now.end() || characters.count(sleeper) != 0,
                       "a change wakes only a character that has a record: " + sleeper);
        }
        if (name == PASSWORD_LIST || name == HANDLE_LIST) {
            Expect(Lines(bytes).size() <= Lines(was(name)).size() + 1, "a user list grows by one line at most: " + name);
            Expect(DropsOnlyWhatARegistrationDrops(name, was(name), bytes),
                   "a user list loses only what a registration drops: " + name);
        }
    }
    if (after.count(HANDLE_LIST) && after.at(HANDLE_LIST) != was(HANDLE_LIST))
        Expect(HandleTwice(was(HANDLE_LIST), users) || !HandleTwice(after.at(HANDLE_LIST), users + 1),
               "a registration takes a handle no other character has");
    if (after.count(PASSWORD_LIST) && after.count(HANDLE_LIST) &&
        (after.at(PASSWORD_LIST) != was(PASSWORD_LIST) || after.at(HANDLE_LIST) != was(HANDLE_LIST)))
        Expect(Lines(after.at(PASSWORD_LIST)).size() == Lines(after.at(HANDLE_LIST)).size(),
               "the user lists a change wrote are in step");
}

// The files of the start: Brannoc (1) and Zarina (2) in the user lists,
// Zarina's mailbox, the news and a sleepers list.
void WriteFiles() {
    for (int16_t user = 1; user <= 2; ++user) {
        ResetPlayerState();
        playerName = user == 1 ? "Brannoc" : "Zarina";
        locationCode = revivePoint = "1-003";
        WriteUserRecord(user);
    }
    ResetPlayerState();
    Write(PASSWORD_LIST, "*\r\n*\r\n");
    Write(HANDLE_LIST, "Brannoc\r\nZarina\r\n");
    Write("MAIL2.ML", "|12An old note\r\n%p\r\n");
    Write(TODAYS_NEWS_FILE, "03-02-2027\r\n|03Sunny\r\n");
    Write("1-003.SLP", "Zarina\r\nHarro\r\n");
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
        size_t end = line.find('\t', at);
        fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return fields;
        at = end + 1;
    }
}

int Number(const std::vector<std::string>& fields, size_t at) {
    return at < fields.size() ? std::atoi(fields[at].c_str()) : -1;
}

// The change the third part describes; the files it names, upper case (the
// score list for an entry).
ChangeSet DescribedChange(const std::string& text, std::vector<std::string>& named) {
    ChangeSet changes;
    changes.kind = ChangeKind::SleeperSlain;
    size_t steps = 0;
    for (size_t at = 0; at < text.size() && steps < 12; ++steps) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> fields = Fields(text.substr(at, end - at));
        at = end + 1;
        if (fields[0].size() != 1 || fields.size() < 2) continue;
        if (fields[0] == "W") {
            for (ChangeKind kind : {ChangeKind::SleeperSlain, ChangeKind::AttackerSlain, ChangeKind::Answer,
                                    ChangeKind::AnswerRead, ChangeKind::Registration})
                if (ChangeWords(kind) == fields[1]) changes.kind = kind;
            continue;
        }
        const std::string& file = fields[1];
        std::vector<std::string> lines;
        for (size_t i = fields[0] == "C" ? 4 : 3; i < fields.size(); ++i) lines.push_back(fields[i]);
        switch (fields[0][0]) {
            case 'R':
                if (lines.empty()) lines = Lines(IsRecordName(file) && Exists(file) ? Read(file) : Read("USER1"));
                changes.replace(file, lines, Number(fields, 2));
                break;
            case 'C': {
                // Only a plain name of a data file's length is looked up
                // here (a longer one is no name to the file system): the
                // game checks the rest.
                const bool plain = !file.empty() && file.size() <= 64 && file != "." && file != ".." &&
                                   file.find_first_of(std::string("/\0", 2)) == std::string::npos;
                std::vector<std::string> kept = plain ? Lines(Read(file)) : std::vector<std::string>{};
                size_t dropped = std::min<size_t>(static_cast<size_t>(std::max(Number(fields, 3), 0)), kept.size());
                kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(dropped));
                changes.cutBack(file, kept, lines, Number(fields, 2));
                break;
            }
            case 'A':
                if (changes.append(file, lines, Number(fields, 2)) < 0) continue;
                break;
            case 'L': changes.removeLine(file, lines.empty() ? "" : lines[0], Number(fields, 2)); break;
            case 'N':
                changes.listLine(file, Number(fields, 3), fields.size() > 4 ? fields[4] : "", Number(fields, 2));
                break;
            case 'K': {
                const PlayerState player = TakePlayerState();
                userNumber = static_cast<int16_t>(Number(fields, 2));
                LoadPlayer();
                hp = 0;
                RankedCharacter ranking = PlayerRanking();
                PutPlayerState(player);
                if (fields.size() > 3) ranking.line1 = fields[3];
                changes.mergeRanking(ranking, std::atoi(fields[1].c_str()));
                named.push_back(SCORE_LIST);
                continue;
            }
            default: continue;
        }
        named.push_back(upper_case(file));
    }
    return changes;
}

void TheWriter(const std::string& description) {
    Run run(true);
    WriteFiles();
    const Files before = run.folder.contents();
    std::vector<std::string> named;
    ChangeSet changes;
    ChangeOutcome outcome = ChangeOutcome::Unfinished;
    std::string problem;
    // The run stops right after the journal is written, as if killed there.
    EndRunBeforeFileChange(2);
    const harness::Outcome ended = Play([&] {
        changes = DescribedChange(description, named);
        outcome = MakeChanges(changes, problem);
    });
    abandon_open_files();
    EndRunBeforeFileChange(0);
    ExpectNoScratchFiles();
    std::set<std::string> once(named.begin(), named.end());
    const bool twice = once.size() != named.size();
    if (ended == harness::Outcome::Returned) {
        Expect(outcome != ChangeOutcome::Unfinished, "a change is made or not begun on a sound disk");
        if (outcome == ChangeOutcome::NotBegun) {
            Expect(!problem.empty(), "a change not begun says why");
            Expect(run.folder.contents() == before, "a change not begun changes nothing");
        }
        Expect(outcome == ChangeOutcome::NotBegun || !twice, "a change that names a file twice is not begun");
        Expect(!Exists(JOURNAL), "a change made leaves no journal");
        return;
    }
    Expect(ended == harness::Outcome::WindowClosed, "the writer returns or is stopped");
    Expect(!twice, "a change that names a file twice is not begun");
    Expect(Exists(JOURNAL), "a change is begun with its journal");
    std::vector<StartingChanges> found;
    Expect(Play([&] { found = FinishInterruptedChanges(); }) == harness::Outcome::Returned, "the start returns");
    Expect(found.size() == 1 && found[0].outcome == StartingChanges::Outcome::Finished,
           "the start carries out every journal the game writes");
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();
    ExpectOnlyWhatTheGameWrites(before, run.folder.contents());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    {
        Run run(false);
        WriteFiles();
        std::string journal = parts[0];
        if (!parts[1].empty() && (static_cast<uint8_t>(parts[1][0]) & 1) != 0) journal = Signed(journal);
        Write(JOURNAL, journal);
        const Files before = run.folder.contents();

        std::vector<StartingChanges> found;
        Expect(Play([&] { found = FinishInterruptedChanges(); }) == harness::Outcome::Returned, "the start returns");
        ExpectNoOpenFiles();
        ExpectNoScratchFiles();
        const Files after = run.folder.contents();
        for (const auto& [name, bytes] : after)
            Expect(before.count(name) != 0 || MayBeMade(name), "only the game's own data files are made: " + name);
        Expect(found.size() <= 1, "one journal, one outcome");
        if (found.empty()) {
            Expect(after == before, "without a journal to finish nothing changes");
        } else {
            const StartingChanges& outcome = found.front();
            switch (outcome.outcome) {
                case StartingChanges::Outcome::SetAside: {
                    Files expected = before;
                    expected.erase(JOURNAL);
                    expected[outcome.setAsideAs] = journal;
                    Expect(after == expected, "a damaged journal is set aside whole and changes nothing else");
                    break;
                }
                case StartingChanges::Outcome::Finished: {
                    Expect(after.count(JOURNAL) == 0, "a journal carried out is gone");
                    ExpectOnlyWhatTheGameWrites(before, after);
                    std::vector<StartingChanges> again;
                    Play([&] { again = FinishInterruptedChanges(); });
                    Expect(again.empty() && run.folder.contents() == after, "a second start changes nothing");
                    break;
                }
                case StartingChanges::Outcome::Blocked:
                case StartingChanges::Outcome::Stuck:
                    Expect(after.count(JOURNAL) != 0 && after.at(JOURNAL) == journal,
                           "an unfinished journal is kept as it was");
                    Expect(!outcome.problem.empty(), "an unfinished journal says why");
                    break;
                case StartingChanges::Outcome::None:
                    Broken("a journal that is there has an outcome");
            }
        }
    }
    if (!parts[2].empty()) TheWriter(parts[2]);
    return 0;
}
