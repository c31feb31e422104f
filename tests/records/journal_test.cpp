// The journal of a change of several files: what the start does with one
// that is damaged, that names what it may not, or that is far too large;
// and that no journal is ever written over another.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "records/data_files.h"
#include "records/journal.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

namespace fs = std::filesystem;

const std::string JOURNAL = "CHANGES.JNL";

// Two characters in the user lists, a mailbox, the news and a sleepers
// list.
struct Files : Headless {
    Files() {
        folder.write("USERS.DAT", "*\r\n*\r\n");
        folder.write("USERS.HND", "Brannoc\r\nZarina\r\n");
        set_skip_on_error();
        ResetProgramState();
        for (int16_t user = 1; user <= 2; ++user) {
            ResetPlayerState();
            playerName = user == 1 ? "Brannoc" : "Zarina";
            locationCode = revivePoint = "1-003";
            WriteUserRecord(user);
        }
        folder.write("MAIL2.ML", "|12An old note\r\n%p\r\n");
        folder.write("NEWS.TDY", "12-14-2026\r\n|03Sunny\r\n");
        folder.write("1-003.SLP", "Zarina\r\nHarro\r\n");
    }
};

// A data file's bytes, read as the game reads it.
std::string ReadWhole(const std::string& name) {
    std::string bytes;
    for (const std::string& line : ReadDataLines(70, name)) bytes += line + "\r\n";
    return bytes;
}

// The entry of Zarina, slain, as the score list writes it.
RankedCharacter ZarinaSlain() {
    const int16_t player = userNumber;
    userNumber = 2;
    LoadPlayer();
    hp = 0;
    RankedCharacter ranking = PlayerRanking();
    userNumber = player;
    return ranking;
}

// The change made by a run stopped right after its journal was written:
// the journal's bytes.
std::string LeftInJournal(const Files& files, const ChangeSet& changes) {
    std::string problem;
    EndRunBeforeFileChange(2);
    EXPECT_EQ(RunGame([&] { MakeChanges(changes, problem); }), Outcome::WindowClosed) << problem;
    abandon_open_files();
    EndRunBeforeFileChange(0);
    return files.folder.read(JOURNAL);
}

// A change like a slain sleeper's, left in its journal likewise.
std::string LeaveJournal(const Files& files) {
    ChangeSet changes;
    changes.kind = ChangeKind::SleeperSlain;
    std::vector<std::string> record = FileLines(files.folder.read("USER2"));
    record[1] = record[2] = "2-001";
    const RankedCharacter ranking = ZarinaSlain();
    int victim = changes.replace("USER2", record);
    changes.removeLine("1-003.SLP", "Zarina", victim);
    changes.mergeRanking(ranking, victim);
    changes.append("MAIL2.ML", {"|12Brannoc has attacked you in your sleep!", "%p"}, victim);
    changes.append("NEWS.TDY", {"|12Brannoc attacked and killed Zarina!"}, victim);
    return LeftInJournal(files, changes);
}

// A change like Brannoc's death at the hands of Zarina, whom he attacked
// in her sleep, left in its journal likewise.
std::string LeaveDeath(const Files& files) {
    ChangeSet changes;
    changes.kind = ChangeKind::AttackerSlain;
    userNumber = 1;
    LoadPlayer();
    hp = 0;
    experience = static_cast<int16_t>(experience - experience / 10);
    int attacker = changes.replace("USER1", UserRecordLines("12-14-2026"));
    changes.append("MAIL2.ML", {AttackReportHead("Brannoc"), "|14But, you flicked him away like a pesky gnat.", "%p"},
                   attacker);
    changes.append("NEWS.TDY", {SlainAttackerNews("Brannoc", "Zarina")}, attacker);
    return LeftInJournal(files, changes);
}

// A change like an answer to a proposal at the top of Zarina's mailbox,
// left in its journal likewise.
std::string LeaveAnswer(const Files& files) {
    ChangeSet changes;
    changes.kind = ChangeKind::Answer;
    files.folder.write("MAIL2.ML", "|15Brannoc tried to seduce you into passionate sex!\r\n%s\r\npassionate\r\n"
                                   "Brannoc\r\n1\r\nhe\r\n|12An old note\r\n%p\r\n");
    userNumber = 2;
    LoadPlayer();
    experience = static_cast<int16_t>(experience + 25);
    const std::vector<std::string> record = UserRecordLines(messageText);
    int answerer = changes.replace("USER2", record);
    changes.cutBack("MAIL2.ML", {"|12An old note", "%p"}, {}, answerer);
    changes.append("MAIL1.ML", {"|13You just remembered what happened with Zarina...", "%y"}, answerer);
    changes.append("NEWS.TDY", {"|13Zarina and Brannoc had wild passionate sex last night!"}, answerer);
    return LeftInJournal(files, changes);
}

// The journal's lines with a check line that holds for them.
std::string Signed(const std::string& body) {
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    char check[32];
    std::snprintf(check, sizeof check, "Check %08lX\r\n", crc);
    return body + check;
}

// The journal without its check line.
std::string Body(const std::string& journal) {
    size_t last = journal.rfind("\r\n", journal.size() - 3);
    return journal.substr(0, last + 2);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Sets the journal down in the folder, starts, and expects it set aside
// whole with nothing else changed.
void ExpectSetAsideIn(const Files& folder, const std::string& bytes) {
    folder.folder.write(JOURNAL, bytes);
    auto before = folder.folder.contents();
    std::vector<StartingChanges> found = FinishInterruptedChanges();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::SetAside);
    before.erase(JOURNAL);
    before["CHANGES.BAD"] = bytes;
    EXPECT_EQ(folder.folder.contents(), before);
}

// The same in a fresh folder.
void ExpectSetAside(const std::string& bytes) {
    Files folder;
    ExpectSetAsideIn(folder, bytes);
}

}  // namespace

// A journal whose bytes are not exactly those the game wrote (cut short, a
// bit changed anywhere, emptied, one of an earlier version without a check)
// is set aside whole under the first free name and changes nothing else.
TEST(Journal, OneThatFailsItsCheckIsSetAsideWhole) {
    Files files;
    const std::string journal = LeaveJournal(files);
    ASSERT_TRUE(Replaced(journal, "", "").ends_with("\r\n"));
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"cut short", journal.substr(0, journal.size() / 2)},
        {"its last line end lost", journal.substr(0, journal.size() - 2)},
        {"emptied", ""},
    };
    // Every eighth byte with one bit changed, the check line's own included.
    for (size_t at = 0; at < journal.size(); at += 8) {
        std::string flipped = journal;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 7)));
        damaged.push_back({"a bit changed at " + std::to_string(at), flipped});
    }
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        Files folder;
        folder.folder.write(JOURNAL, bytes);
        folder.folder.write("CHANGES.BAD", "an earlier one\r\n");
        auto before = folder.folder.contents();
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::SetAside);
        EXPECT_EQ(found[0].setAsideAs, "CHANGES.BAD2");
        before.erase(JOURNAL);
        before["CHANGES.BAD2"] = bytes;
        EXPECT_EQ(folder.folder.contents(), before);
    }

    Files old;
    old.folder.write("FIGHT.JNL", "A sleeper slain\r\n2\r\n");
    std::vector<StartingChanges> found = FinishInterruptedChanges();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].setAsideAs, "FIGHT.BAD");
    EXPECT_EQ(old.folder.read("FIGHT.BAD"), "A sleeper slain\r\n2\r\n");
}

// Past its check, a journal may still name only the files the game changes
// this way, by the names the game gives them, and hold numbers in their
// ranges: one written by someone else with a check that holds is set aside
// as well, and nothing is written anywhere else.
TEST(Journal, OneThatNamesOtherFilesOrNumbersOutOfRangeIsSetAside) {
    Files files;
    const std::string body = Body(LeaveJournal(files));
    const std::pair<std::string, std::string> changes[] = {
        {"Replace\r\n-1\r\nUSER2", "Replace\r\n-1\r\nUSERS.DAT"},
        {"Replace\r\n-1\r\nUSER2", "Replace\r\n-1\r\n..\\2FUSER2"},
        {"Replace\r\n-1\r\nUSER2", "Replace\r\n-1\r\nUSER02"},
        {"Replace\r\n-1\r\nUSER2", "Replace\r\n-1\r\nUSER40000"},
        {"Replace\r\n-1\r\nUSER2", "Replace\r\n-1\r\nUSER\\012"},
        {"MAIL2.ML", "MAIL0.ML"},
        {"MAIL2.ML", "PWSALT.DAT"},
        {"NEWS.TDY\r\n", "NEWS.YST\r\n"},
        {"1-003.SLP", "1-003.ANS"},
        // Counts past their range, or past the journal's lines.
        {"A sleeper slain\r\n5\r\n", "A sleeper slain\r\n99999999999\r\n"},
        {"A sleeper slain\r\n5\r\n", "A sleeper slain\r\n6\r\n"},
        {"Remove line\r\n0\r\n", "Remove line\r\n3\r\n"},
        {"Remove line\r\n0\r\n", "Remove line\r\n-2\r\n"},
        {"2-001\r\n2-001", "2-001\r\n2-001\r\n2-001"},  // more lines than the count says
        {"\r\n12\r\nZarina\r\n2-001", "\r\n4000000000\r\nZarina\r\n2-001"},
        {"\r\n12\r\nZarina\r\n2-001", "\r\n012\r\nZarina\r\n2-001"},
        // A record is never removed, nor made, nor given less than a record.
        {"\r\n12\r\nZarina\r\n2-001", "\r\n-1\r\nZarina\r\n2-001"},
        {"Replace\r\n-1\r\nUSER2\r\n12\r\n", "Replace\r\n-1\r\nUSER2\r\n-1\r\n"},
        {"\\0", "\\x"},
    };
    for (const auto& [from, to] : changes) {
        SCOPED_TRACE(to);
        ExpectSetAside(Signed(Replaced(body, from, to)));
    }
    // The same journal signed anew as it stands is carried out.
    Files folder;
    folder.folder.write(JOURNAL, Signed(body));
    std::vector<StartingChanges> found = FinishInterruptedChanges();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
    EXPECT_EQ(folder.folder.read("1-003.SLP"), "Harro\r\n");
}

// A journal far larger than any the game writes (a sparse file: it takes no
// room) is set aside at once, without reading it into memory.
TEST(Journal, OneFarTooLargeIsSetAsideUnread) {
    Files files;
    {
        std::FILE* file = std::fopen(files.folder.dataPath(JOURNAL).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    fs::resize_file(files.folder.dataPath(JOURNAL), uintmax_t{100} << 30);
    int reads = DataReadCount();
    std::vector<StartingChanges> found = FinishInterruptedChanges();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::SetAside);
    EXPECT_EQ(fs::file_size(files.folder.dataPath("CHANGES.BAD")), uintmax_t{100} << 30);
    EXPECT_LT(DataReadCount() - reads, 10) << "looked at, not read";
}

// No journal is ever written over another: a change that finds one has not
// begun, and the journal there stays as it was.
TEST(Journal, NoneIsWrittenOverAnother) {
    Files files;
    const std::string first = LeaveJournal(files);
    auto before = files.folder.contents();
    ChangeSet second;
    second.kind = ChangeKind::AnswerRead;
    int record = second.replace("USER2", FileLines(files.folder.read("USER2")));
    second.cutBack("MAIL2.ML", {}, {}, record);
    std::string problem;
    EXPECT_EQ(MakeChanges(second, problem), ChangeOutcome::NotBegun);
    EXPECT_EQ(problem, "data/CHANGES.JNL could not be written: file already exists.");
    EXPECT_EQ(files.folder.contents(), before);
}

// An append that a stopped run left torn (part of its line, not cut back)
// is made whole by the next start, without the part twice; lines that are
// there whole are not appended again; a file that holds something else
// since is left to its own state.
TEST(Journal, AnAppendLeftTornIsMadeWhole) {
    const std::string news = "12-14-2026\r\n|03Sunny\r\n";
    const std::string line = "|12Brannoc attacked and killed Zarina!\r\n";
    struct Case {
        const char* name;
        std::string found, after;
    };
    const Case cases[] = {
        {"nothing appended yet", news, news + line},
        {"torn", news + line.substr(0, 12), news + line},
        {"torn at its line end", news + line.substr(0, line.size() - 1), news + line},
        {"whole", news + line, news + line},
        {"something else", news + "|14Another line\r\n", news + "|14Another line\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Files files;
        LeaveJournal(files);
        files.folder.write("NEWS.TDY", c.found);
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
        EXPECT_EQ(files.folder.read("NEWS.TDY"), c.after);
    }
}

// A damaged journal that cannot be set aside (every name for it taken)
// stops the start and says why: it is never carried out.
TEST(Journal, ADamagedOneThatCannotBeSetAsideStopsTheStart) {
    Files files;
    files.folder.write(JOURNAL, "damaged\r\n");
    files.folder.write("CHANGES.BAD", "");
    for (int n = 2; n <= 99; ++n) files.folder.write("CHANGES.BAD" + std::to_string(n), "");
    std::vector<StartingChanges> found = FinishInterruptedChanges();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Blocked);
    EXPECT_TRUE(found[0].damaged);
    EXPECT_EQ(found[0].problem, "data/CHANGES.BAD to data/CHANGES.BAD99 are all taken.");
    EXPECT_EQ(files.folder.read(JOURNAL), "damaged\r\n");
}

namespace {

// A line as the journal holds it: the bytes below 32, 127 and "\" as "\"
// and two hex digits.
std::string Escaped(const std::string& line) {
    std::string out;
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || c == '\\') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "\\%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Lines of a file as the journal holds them: their count, then each line.
std::string Block(const std::vector<std::string>& lines) {
    std::string text = std::to_string(lines.size()) + "\r\n";
    for (const std::string& line : lines) text += Escaped(line) + "\r\n";
    return text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The body with the new lines of a Replace step of the file in place of
// the ones it holds; removed: the file is to be gone after it (counted -1).
std::string WithNewLines(const std::string& body, const std::string& file, const std::vector<std::string>& after,
                         bool removed = false) {
    std::vector<std::string> lines = FileLines(body);
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        if (lines[i] != file || lines[i - 2] != "Replace") continue;
        size_t count = i + 2 + std::stoul(lines[i + 1]);
        size_t end = count + 1 + std::stoul(lines[count]);
        std::vector<std::string> changed(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
        changed.push_back(removed ? "-1" : std::to_string(after.size()));
        for (const std::string& line : after) changed.push_back(Escaped(line));
        changed.insert(changed.end(), lines.begin() + static_cast<std::ptrdiff_t>(end), lines.end());
        return Joined(changed);
    }
    ADD_FAILURE() << "no Replace of " << file;
    return body;
}

// The journal of the version before, without a check.
std::string AsEarlierVersion(const std::string& body) {
    return Replaced(body, "Dravenmoor changes 2\r\n", "Dravenmoor changes 1\r\n");
}

// Zarina's answer to a proposal at the top of her mailbox in a journal of
// the version before: her record, her mailbox whole before and after (as
// given), the news.
const std::string PROPOSAL_MAILBOX =
    "|15Brannoc tried to seduce you into passionate sex!\r\n%s\r\npassionate\r\nBrannoc\r\n1\r\nhe\r\n"
    "|12An old note\r\n%p\r\n";
std::string EarlierAnswer(const Files& files, const std::vector<std::string>& mailboxAfter) {
    files.folder.write("MAIL2.ML", PROPOSAL_MAILBOX);
    const std::vector<std::string> record = FileLines(files.folder.read("USER2"));
    userNumber = 2;
    LoadPlayer();
    experience = static_cast<int16_t>(experience + 25);
    const std::vector<std::string> answered = UserRecordLines(messageText);
    return "Dravenmoor changes 1\r\nAn answer to a proposal\r\n3\r\n"
           "Replace\r\n-1\r\nUSER2\r\n" + Block(record) + Block(answered) +
           "Replace\r\n-1\r\nMAIL2.ML\r\n" + Block(FileLines(PROPOSAL_MAILBOX)) + Block(mailboxAfter) +
           "Append\r\n-1\r\nNEWS.TDY\r\n" + std::to_string(files.folder.read("NEWS.TDY").size()) + "\r\n" +
           Block({"|13Zarina and Brannoc had wild passionate sex last night!"}) + "End of the changes\r\n";
}

}  // namespace

// A journal whose check holds may still do only what the game itself does
// with such a change; one that does more (written by someone else, signed
// anew) is set aside, in the journal's form of today and of the version
// before alike: news lines that hold a line end or byte 26, a score entry
// that is not the score list's, a record of garbage, a record removed, mail
// that is a proposal, a mailbox that grows.
TEST(Journal, OneThatDoesMoreThanTheGameWritesIsSetAside) {
    Files files;
    const std::string fight = Body(LeaveJournal(files));
    const RankedCharacter ranking = ZarinaSlain();
    const std::string entry = ranking.line1 + "\r\n" + ranking.line2 + "\r\nZarina\r\n0\r\n";
    std::vector<std::string> record = FileLines(files.folder.read("USER2"));
    record[1] = record[2] = "2-001";
    std::vector<std::string> turnsOutOfForm = record;
    turnsOutOfForm[4] = "250";
    std::vector<std::string> bytesShort = record;
    bytesShort[5].pop_back();
    std::vector<std::string> lineEndInside = record;
    lineEndInside[0] += "\r\nX";
    const std::pair<std::string, std::string> forged[] = {
        {"news with CR LF inside a line", Replaced(fight, "attacked and killed", "attacked\\0D\\0Aand killed")},
        {"news with a CR", Replaced(fight, "attacked and killed", "attacked\\0Dand killed")},
        {"news with an LF", Replaced(fight, "attacked and killed", "attacked\\0Aand killed")},
        {"news with byte 26", Replaced(fight, "killed Zarina!", "killed Zarina!\\1A")},
        {"a score entry of any text", Replaced(fight, ranking.line1, "Anything at all")},
        {"a score entry's second line", Replaced(fight, entry, ranking.line1 + "\r\ngarbage\r\nZarina\r\n0\r\n")},
        {"a score entry for another handle",
         Replaced(fight, entry, ranking.line1 + "\r\n" + ranking.line2 + "\r\nZorro\r\n0\r\n")},
        {"a score entry's experience not its line's",
         Replaced(fight, entry, ranking.line1 + "\r\n" + ranking.line2 + "\r\nZarina\r\n500\r\n")},
        {"a record of twelve lines of garbage", WithNewLines(fight, "USER2", std::vector<std::string>(12, "garbage"))},
        {"a record's turns out of form", WithNewLines(fight, "USER2", turnsOutOfForm)},
        {"a record's holdings a byte short", WithNewLines(fight, "USER2", bytesShort)},
        {"a record with a line end inside a line", WithNewLines(fight, "USER2", lineEndInside)},
        {"a record removed", WithNewLines(fight, "USER2", {}, true)},
        {"a proposal mailed", Replaced(fight, "|12Brannoc has attacked you in your sleep!\r\n%p", "%s\r\n%p")},
        {"mail without its end",
         Replaced(fight, "|12Brannoc has attacked you in your sleep!\r\n%p", "|12Brannoc\r\nhas attacked")},
        {"a handle taken off that is none", Replaced(fight, "1-003.SLP\r\nZarina\r\n", "1-003.SLP\r\n\r\n")},
    };
    for (const auto& [what, body] : forged) {
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(what + std::string(earlier ? ", version before" : ""));
            ExpectSetAside(Signed(earlier ? AsEarlierVersion(body) : body));
        }
    }

    // A mailbox step: one that grows a mailbox (a proposal made, lines
    // added), one that drops nothing.
    Files answer;
    const std::string answerBody = Body(LeaveAnswer(answer));
    const std::vector<std::string> held = FileLines(PROPOSAL_MAILBOX);
    std::vector<std::string> proposalAdded = held;
    proposalAdded.insert(proposalAdded.end(), {"|15Zorro tried to seduce you!", "%s", "gay", "Zorro", "1", "he"});
    std::vector<std::string> linesAdded = held;
    linesAdded.push_back("|14A note nobody sent");
    const std::vector<std::string> lines = FileLines(answerBody);
    const std::string linesBefore = *(std::find(lines.begin(), lines.end(), "MAIL2.ML") + 1);
    const std::pair<std::string, std::string> grown[] = {
        {"a proposal added, version before", EarlierAnswer(answer, proposalAdded)},
        {"a line added, version before", EarlierAnswer(answer, linesAdded)},
        {"the same lines, version before", EarlierAnswer(answer, held)},
        {"a mailbox replaced", Replaced(answerBody, "Cut back\r\n0\r\nMAIL2.ML", "Replace\r\n0\r\nMAIL2.ML")},
        {"a cut back that drops nothing",
         Replaced(answerBody, "\r\n6\r\n0\r\n2\r\n20\r\n", "\r\n0\r\n0\r\n2\r\n20\r\n")},
        {"a cut back that adds a proposal",
         Replaced(answerBody, "\r\n6\r\n0\r\n2\r\n20\r\n", "\r\n6\r\n3\r\n|12Hello\r\n%s\r\n%y\r\n5\r\n40\r\n")},
        {"a cut back of a mailbox that is not there",
         Replaced(answerBody, "MAIL2.ML\r\n" + linesBefore + "\r\n", "MAIL2.ML\r\n-1\r\n")},
    };
    for (const auto& [what, body] : grown) {
        SCOPED_TRACE(what);
        ExpectSetAside(Signed(body));
    }
}

// A signed journal is checked as a whole change of its kind, not only step
// by step: past its check and the rules of each step, one that ranks or
// takes off a sleepers list someone the change's records do not name, mails
// more than a message, makes a mailbox for nobody, or writes into the news
// anything but one line as the game writes it, is set aside.
TEST(Journal, ASignedOneIsCheckedAsAWholeChange) {
    std::string fight, answer, death;
    std::vector<std::string> alive;  // Brannoc's record with HP left
    {
        Files answering;
        answer = Body(LeaveAnswer(answering));
    }
    {
        Files dying;
        death = Body(LeaveDeath(dying));
        userNumber = 1;
        LoadPlayer();
        hp = 5;
        alive = UserRecordLines("12-14-2026");
    }
    Files files;
    fight = Body(LeaveJournal(files));
    // Brannoc's entry, dead: one the score list writes, of someone the
    // fight's records do not name.
    userNumber = 1;
    LoadPlayer();
    hp = 0;
    const RankedCharacter brannoc = PlayerRanking();
    const RankedCharacter zarina = ZarinaSlain();
    const std::string zarinaEntry = zarina.line1 + "\r\n" + zarina.line2 + "\r\nZarina\r\n0\r\n";
    const std::string report = "2\r\n|12Brannoc has attacked you in your sleep!\r\n%p\r\n";
    const std::string news = "1\r\n|12Brannoc attacked and killed Zarina!\r\n";
    const std::string answered = "2\r\n|13You just remembered what happened with Zarina...\r\n%y\r\n";
    const std::string answerNews = "|13Zarina and Brannoc had wild passionate sex last night!";
    auto lines = [](size_t count, const std::string& line, const std::string& last) {
        std::string text = std::to_string(count) + "\r\n";
        for (size_t i = 1; i < count; ++i) text += line + "\r\n";
        return text + last + "\r\n";
    };
    const std::pair<std::string, std::string> forged[] = {
        {"a rank for someone the change does not name",
         Replaced(fight, zarinaEntry, brannoc.line1 + "\r\n" + brannoc.line2 + "\r\nBrannoc\r\n0\r\n")},
        {"a rank with nothing else", "Dravenmoor changes 2\r\nA sleeper slain\r\n1\r\nRanking\r\n-1\r\n" +
                                         zarinaEntry + "End of the changes\r\n"},
        {"a handle off a sleepers list that no record step names",
         Replaced(fight, "1-003.SLP\r\nZarina\r\n", "1-003.SLP\r\nHarro\r\n")},
        {"a 100,000-line report", Replaced(fight, report, lines(100000, "|12A line", "%p"))},
        {"a report of six lines", Replaced(fight, report, lines(6, "|12A line", "%p"))},
        {"a report in another mailbox", Replaced(fight, "MAIL2.ML", "MAIL1.ML")},
        {"an answer of 20,000 lines", Replaced(answer, answered, lines(20000, "|13A line", "%y"))},
        {"a mailbox made for nobody", Replaced(answer, "MAIL1.ML", "MAIL9.ML")},
        {"a NUL byte in the news", Replaced(fight, "attacked and killed", "attacked\\00killed")},
        {"an ESC byte in the news", Replaced(fight, "attacked and killed", "attacked\\1B[2Jkilled")},
        {"a line of a megabyte in the news", Replaced(fight, news, "1\r\n" + std::string(1 << 20, 'x') + "\r\n")},
        {"a thousand lines of news", Replaced(fight, news, lines(1000, "|12News", "|12News"))},
        {"an answer without its news",
         Replaced(Replaced(answer, "Append\r\n0\r\nNEWS.TDY\r\n22\r\n1\r\n" + answerNews + "\r\n", ""),
                  "proposal\r\n4\r\n", "proposal\r\n3\r\n")},
        {"a kind of change the game does not make", Replaced(fight, "A sleeper slain", "A gift")},
        {"an answer read that mails", Replaced(answer, "An answer to a proposal", "An answer read")},
        {"a fight's victim made another character", Replaced(fight, "\r\n12\r\nZarina\r\n2-001",
                                                              "\r\n12\r\nZorro\r\n2-001")},
        // An attacker slain by the sleeper: its death, the report of its
        // attack in another's mailbox and the news of its death, nothing
        // else.
        {"an attacker's death that leaves it its HP", WithNewLines(death, "USER1", alive)},
        {"an attacker's death in another character's record",
         Replaced(death, "\r\n12\r\nBrannoc\r\n1-003", "\r\n12\r\nZorro\r\n1-003")},
        {"the report in the attacker's own mailbox", Replaced(death, "MAIL2.ML", "MAIL1.ML")},
        {"a report of another's attack", Replaced(death, "|12Brannoc has attacked", "|12Zarina has attacked")},
        {"a report that is an answer", Replaced(death, "gnat.\r\n%p", "gnat.\r\n%y")},
        {"news of another's death", Replaced(death, "|12Brannoc attacked Zarina, and", "|12Zarina attacked Brannoc, and")},
        {"news of a victory", Replaced(death, "|12Brannoc attacked Zarina, and was brutally slaughtered!",
                                       "|12Brannoc attacked and killed Zarina!")},
        {"a death without its report",
         Replaced(Replaced(death, "Append\r\n0\r\nMAIL2.ML\r\n20\r\n3\r\n|12Brannoc has attacked you in your "
                                  "sleep!\r\n|14But, you flicked him away like a pesky gnat.\r\n%p\r\n",
                           ""),
                  "An attacker slain\r\n3\r\n", "An attacker slain\r\n2\r\n")},
        {"a death without its news",
         Replaced(Replaced(death, "Append\r\n0\r\nNEWS.TDY\r\n22\r\n1\r\n|12Brannoc attacked Zarina, and was "
                                  "brutally slaughtered!\r\n",
                           ""),
                  "An attacker slain\r\n3\r\n", "An attacker slain\r\n2\r\n")},
        {"a report that does not follow the death", Replaced(death, "Append\r\n0\r\nMAIL2.ML", "Append\r\n-1\r\nMAIL2.ML")},
        {"a sleeper slain told as an attacker slain", Replaced(fight, "A sleeper slain", "An attacker slain")},
        {"an attacker slain told as a sleeper slain", Replaced(death, "An attacker slain", "A sleeper slain")},
    };
    for (const auto& [what, body] : forged) {
        SCOPED_TRACE(what);
        // The forged journal is whole: the game's own check would hold.
        ExpectSetAside(Signed(body));
    }
    // The three as they stand are carried out.
    for (const std::string& body : {fight, answer, death}) {
        Files folder;
        folder.folder.write(JOURNAL, Signed(body));
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
    }
}

namespace {

// The check of lines as the journal holds it: their count, length and CRC.
std::string CheckText(const LinesCheck& check) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", check.check);
    return std::to_string(check.lines) + "\r\n" + std::to_string(check.length) + "\r\n" + crc + "\r\n";
}

// A user list's step of a registration, as the journal holds it: the list
// as it is, kept to its first lines, the line after them; after: the lines
// it is said to hold then (by default, what it then holds).
struct ListStep {
    std::string list;
    size_t kept;
    std::string line;
    std::optional<std::vector<std::string>> after = std::nullopt;
};

// The body of a registration's journal, worked out against the folder by
// hand: the record given (its own new lines), then the lists' steps.
std::string RegistrationBody(const Files& files, const std::string& record, const std::vector<std::string>& lines,
                             const std::vector<ListStep>& lists) {
    const bool there = files.folder.exists(record);
    std::string body = "Dravenmoor changes 2\r\nA registration\r\n" + std::to_string(1 + lists.size()) +
                       "\r\nReplace\r\n-1\r\n" + record + "\r\n" +
                       (there ? Block(FileLines(files.folder.read(record))) : "-1\r\n") + Block(lines);
    for (const ListStep& step : lists) {
        std::vector<std::string> before = FileLines(files.folder.read(step.list));
        std::vector<std::string> after(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(step.kept));
        after.push_back(step.line);
        body += "List line\r\n0\r\n" + step.list + "\r\n" + CheckText(CheckOfLines(before)) +
                std::to_string(step.kept) + "\r\n" + Block({step.line}) +
                CheckText(CheckOfLines(step.after.value_or(after)));
    }
    return body + "End of the changes\r\n";
}

// A record of a character just made, with the given handle.
std::vector<std::string> NewRecord(const std::string& handle) {
    ResetPlayerState();
    playerName = handle;
    locationCode = revivePoint = "1-003";
    return UserRecordLines("12-14-2026");
}

}  // namespace

// A registration's journal may take from the user lists only what a
// registration drops after the lines it keeps: from the handle list one
// line, empty or the handle registered (a stopped registration of the
// version before left it), from the password list only empty lines (they
// name nobody), and users.num, the count, whole. Registrations that drop
// what they may are carried out; a signed journal that would drop more
// (other characters' handles or passwords, told as they are, or told with
// lengths made up to look like empty lines) is set aside, and the lists
// keep every character.
TEST(Journal, ARegistrationsJournalDropsOnlyWhatARegistrationDrops) {
    struct Kept {
        const char* what;
        std::string passwords, handles, passwordsAfter, handlesAfter;
    };
    const Kept kept[] = {
        {"nothing dropped", "*\r\n*\r\n", "Brannoc\r\nZarina\r\n", "*\r\n*\r\nXYZ\r\n",
         "Brannoc\r\nZarina\r\nAldric\r\n"},
        {"empty password lines at the end", "*\r\n*\r\n\r\n\r\n", "Brannoc\r\nZarina\r\n", "*\r\n*\r\nXYZ\r\n",
         "Brannoc\r\nZarina\r\nAldric\r\n"},
        {"its own handle left by a stopped registration", "*\r\n*\r\n", "Brannoc\r\nZarina\r\nAldric\r\n",
         "*\r\n*\r\nXYZ\r\n", "Brannoc\r\nZarina\r\nAldric\r\n"},
        {"an empty handle line", "*\r\n*\r\n", "Brannoc\r\nZarina\r\n\r\n", "*\r\n*\r\nXYZ\r\n",
         "Brannoc\r\nZarina\r\nAldric\r\n"},
    };
    for (const Kept& c : kept) {
        SCOPED_TRACE(c.what);
        Files files;
        files.folder.write("USERS.DAT", c.passwords);
        files.folder.write("USERS.HND", c.handles);
        ResetPlayerState();
        registered = 0;
        userNumber = static_cast<int16_t>(FileLines(c.passwords).size() + 1);
        playerName = "Aldric";
        passwordCode = "XYZ";
        locationCode = revivePoint = "1-003";
        EndRunBeforeFileChange(2);
        EXPECT_EQ(RunGame([] { SavePlayer(); }), Outcome::WindowClosed);
        abandon_open_files();
        EndRunBeforeFileChange(0);
        ASSERT_TRUE(files.folder.exists(JOURNAL));
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished) << found[0].problem;
        EXPECT_EQ(files.folder.read("USERS.DAT"), c.passwordsAfter);
        EXPECT_EQ(files.folder.read("USERS.HND"), c.handlesAfter);
        EXPECT_EQ(files.folder.read("users.num"), " 3 \r\n");
    }

    struct Forged {
        const char* what;
        std::function<std::string(const Files&)> body;
        std::string passwords = "*\r\n*\r\n";
        bool zarinasRecord = true;
    };
    const Forged forged[] = {
        {"Brannoc registered again as user 1, Zarina's lines dropped",
         [](const Files& files) {
             return RegistrationBody(files, "USER1", FileLines(files.folder.read("USER1")),
                                     {{"USERS.HND", 0, "Brannoc"}, {"USERS.DAT", 0, "XYZ"}, {"users.num", 0, " 1 "}});
         }},
        {"Zarina registered again as user 2 with a new password",
         [](const Files& files) {
             return RegistrationBody(files, "USER2", FileLines(files.folder.read("USER2")),
                                     {{"USERS.HND", 1, "Zarina"}, {"USERS.DAT", 1, "XYZ"}, {"users.num", 0, " 2 "}});
         }},
        {"Zarina's password dropped, told as an empty line",
         [](const Files& files) {
             return RegistrationBody(files, "USER2", FileLines(files.folder.read("USER2")),
                                     {{"USERS.HND", 1, "Zarina"},
                                      {"USERS.DAT", 1, "XYZ", std::vector<std::string>{"**", "XYZ"}},
                                      {"users.num", 0, " 2 "}});
         }},
        {"Zarina's handle dropped for another of its length",
         [](const Files& files) {
             return RegistrationBody(files, "USER2", NewRecord("Aldric"),
                                     {{"USERS.HND", 1, "Aldric"}, {"USERS.DAT", 1, "XYZ"}, {"users.num", 0, " 2 "}});
         },
         "*\r\n", false},
    };
    for (const Forged& c : forged) {
        SCOPED_TRACE(c.what);
        Files files;
        files.folder.write("USERS.DAT", c.passwords);
        files.folder.write("users.num", " 2 \r\n");
        if (!c.zarinasRecord) fs::remove(files.folder.dataPath("USER2"));
        ExpectSetAsideIn(files, Signed(c.body(files)));
    }
}

// A signed journal names only the characters the folder holds as the game
// itself names them: the report of an attacker slain goes to the mailbox of
// the sleeper that the news of its death names (not to a mailbox of nobody,
// nor to another player's), a registration takes a handle that no earlier
// user of the handle list has (however it is written), and a record stays
// its own character's. One that names another is set aside, and nothing of
// it is carried out: no death without its report, no second character of
// one handle.
TEST(Journal, OneThatNamesOtherCharactersThanTheFolderHoldsIsSetAside) {
    std::string death, answer;
    {
        Files dying;
        death = Body(LeaveDeath(dying));
    }
    {
        Files answering;
        answer = Body(LeaveAnswer(answering));
    }
    struct Forged {
        const char* what;
        std::function<std::string(const Files&)> body;
    };
    auto registration = [](const std::string& handle) {
        return [handle](const Files& files) {
            return RegistrationBody(files, "USER3", NewRecord(handle),
                                    {{"USERS.HND", 2, handle}, {"USERS.DAT", 2, "XYZ"}, {"users.num", 0, " 3 "}});
        };
    };
    std::vector<std::string> zorro;
    {
        Files answering;
        LeaveAnswer(answering);
        userNumber = 2;
        LoadPlayer();
        playerName = "Zorro";
        zorro = UserRecordLines(messageText);
    }
    const Forged forged[] = {
        {"the report of a death in a mailbox of nobody",
         [&](const Files&) { return Replaced(death, "MAIL2.ML\r\n20\r\n", "MAIL32767.ML\r\n20\r\n"); }},
        {"the report of a death in a mailbox of nobody, told as not there",
         [&](const Files&) { return Replaced(death, "MAIL2.ML\r\n20\r\n", "MAIL32767.ML\r\n-1\r\n"); }},
        {"the report of a death in another player's mailbox than the sleeper's",
         [&](const Files&) { return Replaced(death, "attacked Zarina, and", "attacked Harro, and"); }},
        {"news that names the attacker as the sleeper",
         [&](const Files&) { return Replaced(death, "attacked Zarina, and", "attacked BRANNOC, and"); }},
        {"a registration of a handle in use", registration("Zarina")},
        {"a registration of a handle in use, written otherwise", registration("ZA RINA")},
        {"an answerer's record given to another character",
         [&](const Files& files) {
             files.folder.write("MAIL2.ML", PROPOSAL_MAILBOX);
             return WithNewLines(answer, "USER2", zorro);
         }},
    };
    for (const Forged& c : forged) {
        SCOPED_TRACE(c.what);
        Files files;
        files.folder.write("users.num", " 2 \r\n");
        ExpectSetAsideIn(files, Signed(c.body(files)));
    }
    // The journals as the game writes them are carried out.
    Files files;
    files.folder.write("users.num", " 2 \r\n");
    files.folder.write(JOURNAL, Signed(registration("Aldric")(files)));
    std::vector<StartingChanges> found = FinishInterruptedChanges();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished) << found[0].problem;
    EXPECT_EQ(files.folder.read("USERS.HND"), "Brannoc\r\nZarina\r\nAldric\r\n");
}

// The writer begins only what every file can take: a fight whose report
// would grow the victim's mailbox (100 bytes short of the largest size of a
// data file) past that size is not begun, and says why. A journal of an
// earlier run that the disk refuses for good (a file that would grow too
// large, one write-protected, the journal itself write-protected once its
// steps are made) is kept, and the start says what whoever looks after the
// game must do, promising nothing; once that is mended, the start finishes
// it.
TEST(Journal, AStepAFileCannotTakeIsNotBegunAndOneLeftBehindWaitsForItsMending) {
    const auto almostFull = static_cast<uintmax_t>(LARGEST_DATA_FILE - 100);
    {
        Files files;
        fs::resize_file(files.folder.dataPath("MAIL2.ML"), almostFull);  // sparse: it takes no room
        const auto names = files.folder.files();
        const std::string news = files.folder.read("NEWS.TDY");
        ChangeSet changes;
        changes.kind = ChangeKind::SleeperSlain;
        int victim = changes.replace("USER2", FileLines(files.folder.read("USER2")));
        changes.append("MAIL2.ML",
                       {"|12Brannoc has attacked you in your sleep!", "|04And you were, unfortunately, defeated.",
                        "|04You lost 1/10 of your experience, 1/2 of your gold, and have been returned",
                        "|04to the shrine. You swear that revenge will one day be yours!", "%p"},
                       victim);
        changes.append("NEWS.TDY", {"|12Brannoc attacked and killed Zarina!"}, victim);
        std::string problem;
        EXPECT_EQ(MakeChanges(changes, problem), ChangeOutcome::NotBegun);
        EXPECT_EQ(problem, "data/MAIL2.ML cannot take the change: it would grow past 64 MB, the most a data file may "
                           "hold.");
        EXPECT_EQ(files.folder.files(), names);
        EXPECT_EQ(files.folder.read("NEWS.TDY"), news);
        EXPECT_EQ(fs::file_size(files.folder.dataPath("MAIL2.ML")), almostFull);
    }
    struct Case {
        const char* what;
        std::function<void(Files&)> refuse, mend;
        std::string remedy;  // its first line
    };
    const Case cases[] = {
        {"a mailbox that would grow too large",
         [](Files& files) {
             // The report of two lines would not fit.
             const auto almostFull = static_cast<uintmax_t>(LARGEST_DATA_FILE - 20);
             // The journal as an earlier version wrote it, with the mailbox's
             // length then.
             const std::string journal = files.folder.read(JOURNAL);
             files.folder.write(JOURNAL, Signed(Replaced(Body(journal), "MAIL2.ML\r\n20\r\n",
                                                         "MAIL2.ML\r\n" + std::to_string(almostFull) + "\r\n")));
             fs::resize_file(files.folder.dataPath("MAIL2.ML"), almostFull);
         },
         [](Files& files) { fs::resize_file(files.folder.dataPath("MAIL2.ML"), 0); },
         "Whoever looks after this game must mend data/MAIL2.ML (a plain file"},
        {"a record write-protected",
         [](Files& files) { fs::permissions(files.folder.dataPath("USER2"), fs::perms::owner_write, fs::perm_options::remove); },
         [](Files& files) { fs::permissions(files.folder.dataPath("USER2"), fs::perms::owner_write, fs::perm_options::add); },
         "Whoever looks after this game must mend data/USER2 (a plain file"},
        {"the journal write-protected",
         [](Files& files) { fs::permissions(files.folder.dataPath(JOURNAL), fs::perms::owner_write, fs::perm_options::remove); },
         [](Files& files) { fs::permissions(files.folder.dataPath(JOURNAL), fs::perms::owner_write, fs::perm_options::add); },
         "Every step of the change is made: whoever looks after this game must"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files;
        LeaveJournal(files);
        c.refuse(files);
        const std::string journal = files.folder.read(JOURNAL);
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Stuck) << found[0].problem;
        ASSERT_FALSE(found[0].remedy.empty());
        EXPECT_EQ(found[0].remedy[0], c.remedy);
        EXPECT_EQ(files.folder.read(JOURNAL), journal);
        // Again at the next start, until it is mended.
        found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Stuck);
        c.mend(files);
        found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished) << found[0].problem;
        EXPECT_FALSE(files.folder.exists(JOURNAL));
        EXPECT_EQ(files.folder.read("1-003.SLP"), "Harro\r\n");
    }
}

// A journal of the version before, which held a mailbox whole in a Replace
// step, is still carried out when its mailbox is cut back as the game cuts
// it: its first lines dropped, and an answer to its owner's own proposal
// at most added.
TEST(Journal, OneOfTheVersionBeforeIsStillCarriedOut) {
    const std::vector<std::string> answer = {"|13You just remembered what happened with Zarina...", "%y"};
    for (bool selfAnswer : {false, true}) {
        SCOPED_TRACE(selfAnswer);
        Files files;
        std::vector<std::string> after = {"|12An old note", "%p"};
        if (selfAnswer) after.insert(after.end(), answer.begin(), answer.end());
        const std::string news = files.folder.read("NEWS.TDY");
        files.folder.write(JOURNAL, Signed(EarlierAnswer(files, after)));
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
        EXPECT_EQ(files.folder.read("MAIL2.ML"), Joined(after));
        EXPECT_EQ(files.folder.read("NEWS.TDY"),
                  news + "|13Zarina and Brannoc had wild passionate sex last night!\r\n");
        userNumber = 2;
        LoadPlayer();
        EXPECT_EQ(experience, 25);
        EXPECT_FALSE(files.folder.exists(JOURNAL));
    }
}

// The journal's writer reads the journal back through the start's own
// reader before it writes it, and begins no change the start would not
// carry out: two steps on one file, a step to follow one that is not before
// it, a record that is not there, a line no file can hold, a record that is
// none. Nothing is written, and the problem says why.
TEST(Journal, TheWriterBeginsNoChangeTheStartWouldRefuse) {
    struct Case {
        const char* what;
        std::function<void(ChangeSet&, const std::vector<std::string>&)> steps;
        std::string problem;
        ChangeKind kind = ChangeKind::SleeperSlain;
    };
    // Zarina's record as the victim's, and the fight's steps after it.
    auto zarina = [](ChangeSet& changes) { return changes.replace("USER2", FileLines(ReadWhole("USER2"))); };
    const Case cases[] = {
        {"two steps on one record",
         [](ChangeSet& changes, const std::vector<std::string>& record) {
             changes.replace("USER1", record);
             std::vector<std::string> other = record;
             other[1] = other[2] = "2-001";
             changes.replace("USER1", other);
         },
         "data/USER1 is changed by two steps of one change."},
        {"two appends to the news",
         [](ChangeSet& changes, const std::vector<std::string>&) {
             changes.append("NEWS.TDY", {"|13One"});
             changes.append("NEWS.TDY", {"|13Two"});
         },
         "data/NEWS.TDY is changed by two steps of one change."},
        {"a step after a later one",
         [](ChangeSet& changes, const std::vector<std::string>& record) {
             changes.append("NEWS.TDY", {"|13One"}, 5);
             changes.replace("USER1", record);
         },
         "step 1 is to follow a step that is not before it."},
        {"a step after itself",
         [](ChangeSet& changes, const std::vector<std::string>& record) {
             changes.replace("USER1", record);
             changes.append("NEWS.TDY", {"|13One"}, 1);
         },
         "step 2 is to follow a step that is not before it."},
        {"a step after a step that is no number",
         [](ChangeSet& changes, const std::vector<std::string>&) { changes.append("NEWS.TDY", {"|13One"}, -7); },
         "step 1 is to follow a step that is not before it."},
        {"a record that is not there",
         [](ChangeSet& changes, const std::vector<std::string>& record) { changes.replace("USER7", record); },
         "data/USER7 does not exist: a change replaces only a record that is there."},
        {"a news line with a line end",
         [](ChangeSet& changes, const std::vector<std::string>&) { changes.append("NEWS.TDY", {"|13One\r\nTwo"}); },
         "data/NEWS.TDY would get a line that holds a line end or byte 26."},
        {"a record that is none",
         [](ChangeSet& changes, const std::vector<std::string>&) {
             changes.replace("USER1", std::vector<std::string>(12, "garbage"));
         },
         "data/USER1 would not hold a record as the game writes one."},
        {"a rank of someone the change does not name",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             userNumber = 1;
             LoadPlayer();
             hp = 0;
             changes.mergeRanking(PlayerRanking(), zarina(changes));
         },
         "the entry for data/DRVSCORE.LST is not the victim's, dead."},
        {"a handle off a list that is not the victim's",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             changes.removeLine("1-003.SLP", "Harro", zarina(changes));
         },
         "data/1-003.SLP would lose a line that is not the victim's, Zarina."},
        {"a report longer than the game mails",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             changes.append("MAIL2.ML", {"|12One", "|12Two", "|12Three", "|12Four", "|12Five", "%p"}, zarina(changes));
         },
         "data/MAIL2.ML would get mail that is not one message as the game mails it."},
        {"two lines of news",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             changes.append("NEWS.TDY", {"|13One", "|13Two"}, zarina(changes));
         },
         "data/NEWS.TDY would get more than one line of news."},
        {"an escape byte in the news",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             changes.append("NEWS.TDY", {"|13One\x1b[2J"}, zarina(changes));
         },
         "data/NEWS.TDY would get a line that the game does not write: a control byte, or far too long."},
        {"an answer to a mailbox of nobody",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             int answerer = zarina(changes);
             changes.cutBack("MAIL2.ML", {}, {}, answerer);
             changes.append("MAIL9.ML", {"|13You just remembered what happened with Zarina...", "%y"}, answerer);
             changes.append("NEWS.TDY", {"|13Zarina and Brannoc had wild passionate sex last night!"}, answerer);
         },
         "data/MAIL9.ML would be the mailbox of nobody: data/USERS.DAT has no user 9.", ChangeKind::Answer},
        {"a registration that drops another character's lines",
         [&](ChangeSet& changes, const std::vector<std::string>& record) {
             int made = changes.replace("USER1", record);
             changes.listLine("USERS.HND", 0, "Brannoc", made);
             changes.listLine("USERS.DAT", 0, "XYZ", made);
             changes.listLine("users.num", 0, " 1 ", made);
         },
         "data/USERS.HND would lose lines that a registration does not drop.", ChangeKind::Registration},
        {"an attacker slain with no death in its record",
         [&](ChangeSet& changes, const std::vector<std::string>& record) {
             int attacker = changes.replace("USER1", record);
             changes.append("MAIL2.ML", {AttackReportHead("Brannoc"), "%p"}, attacker);
             changes.append("NEWS.TDY", {SlainAttackerNews("Brannoc", "Zarina")}, attacker);
         },
         "data/USER1 would not hold its character's death.", ChangeKind::AttackerSlain},
        {"a report of a death for another mailbox than the sleeper's",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             userNumber = 1;
             LoadPlayer();
             hp = 0;
             int attacker = changes.replace("USER1", UserRecordLines("12-14-2026"));
             changes.append("MAIL2.ML", SlainAttackerReport("Brannoc", "him"), attacker);
             changes.append("NEWS.TDY", {SlainAttackerNews("Brannoc", "Harro")}, attacker);
         },
         "data/MAIL2.ML is not the mailbox of Harro, the sleeper the news names.", ChangeKind::AttackerSlain},
        {"a registration of a handle in use",
         [&](ChangeSet& changes, const std::vector<std::string>&) {
             int made = changes.replace("USER3", NewRecord("zarina"));
             changes.listLine("USERS.HND", 2, "zarina", made);
             changes.listLine("USERS.DAT", 2, "XYZ", made);
             changes.listLine("users.num", 0, " 3 ", made);
         },
         "the name zarina is already in use (data/USERS.HND, line 2).", ChangeKind::Registration},
        {"a registration of another character's record",
         [&](ChangeSet& changes, const std::vector<std::string>& record) {
             std::vector<std::string> aldric = record;
             aldric[0] = "Aldric";
             int made = changes.replace("USER2", aldric);
             changes.listLine("USERS.HND", 1, "Aldric", made);
             changes.listLine("USERS.DAT", 1, "XYZ", made);
             changes.listLine("users.num", 0, " 2 ", made);
         },
         "data/USER2 is another character's: a registration takes over only a record of its own.",
         ChangeKind::Registration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files;
        const auto before = files.folder.contents();
        ChangeSet changes;
        changes.kind = c.kind;
        c.steps(changes, FileLines(files.folder.read("USER1")));
        std::string problem;
        EXPECT_EQ(MakeChanges(changes, problem), ChangeOutcome::NotBegun);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(files.folder.contents(), before);
    }
}

// A mailbox of many megabytes (about 20 MB here) is answered like any
// other: its journal holds only how many first lines go and the checks of
// its lines, and the start finishes it all the same.
TEST(Journal, AMailboxOfManyMegabytesIsCutBackWithASmallJournal) {
    Files files;
    std::string note;
    for (int i = 0; i < 60; ++i) note += "|14A long note, line after line, that fills the mailbox up to its brim.\r\n";
    note += "%p\r\n";
    std::string rest;
    while (rest.size() < 20u * 1024 * 1024) rest += note;
    files.folder.write("MAIL2.ML", "|15Brannoc tried to seduce you into passionate sex!\r\n%s\r\npassionate\r\n"
                                   "Brannoc\r\n1\r\nhe\r\n" + rest);
    const std::vector<std::string> kept = FileLines(rest);
    for (bool stopped : {true, false}) {
        SCOPED_TRACE(stopped);
        if (!stopped)
            files.folder.write("MAIL2.ML", "|15Brannoc tried to seduce you into passionate sex!\r\n%s\r\npassionate\r\n"
                                           "Brannoc\r\n1\r\nhe\r\n" + rest);
        ChangeSet changes;
        changes.kind = ChangeKind::Answer;
        int answerer = changes.replace("USER2", FileLines(files.folder.read("USER2")));
        changes.cutBack("MAIL2.ML", kept, {}, answerer);
        changes.append("MAIL1.ML", {"|13You just remembered what happened with Zarina...", "%y"}, answerer);
        changes.append("NEWS.TDY", {"|13Zarina and Brannoc had wild passionate sex last night!"}, answerer);
        std::string problem;
        if (stopped) {
            EndRunBeforeFileChange(2);
            EXPECT_EQ(RunGame([&] { MakeChanges(changes, problem); }), Outcome::WindowClosed);
            abandon_open_files();
            EndRunBeforeFileChange(0);
            EXPECT_LT(files.folder.read(JOURNAL).size(), 4096u);
            std::vector<StartingChanges> found = FinishInterruptedChanges();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
        } else {
            EXPECT_EQ(MakeChanges(changes, problem), ChangeOutcome::Made) << problem;
        }
        EXPECT_TRUE(files.folder.read("MAIL2.ML") == rest);
        EXPECT_EQ(files.folder.read("MAIL1.ML"), "|13You just remembered what happened with Zarina...\r\n%y\r\n");
        std::remove(files.folder.dataPath("MAIL1.ML").c_str());
    }
}

// A cut back made again finds the mailbox cut back already and leaves it;
// one that finds the mailbox changed since (by hand) leaves it to its own
// state, and the steps that follow it too.
TEST(Journal, ACutBackIsMadeOnceAndYieldsToAMailboxChangedSince) {
    for (const char* found : {"untouched", "cut back", "changed"}) {
        SCOPED_TRACE(found);
        Files files;
        LeaveAnswer(files);
        std::string mailbox = files.folder.read("MAIL2.ML");
        if (std::string(found) == "cut back") mailbox = "|12An old note\r\n%p\r\n";
        if (std::string(found) == "changed") mailbox += "|12Another note\r\n%p\r\n";
        files.folder.write("MAIL2.ML", mailbox);
        std::vector<StartingChanges> started = FinishInterruptedChanges();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].outcome, StartingChanges::Outcome::Finished);
        EXPECT_EQ(files.folder.read("MAIL2.ML"),
                  std::string(found) == "changed" ? mailbox : "|12An old note\r\n%p\r\n");
        EXPECT_TRUE(files.folder.exists("MAIL1.ML"));
    }
}

namespace {

// A fight of the fixture, of five files: Brannoc's record, Zarina's
// record, Zarina off her sleepers list, her score entry and a news line.
ChangeSet FiveFiles(const Files& files) {
    ChangeSet changes;
    changes.kind = ChangeKind::SleeperSlain;
    std::vector<std::string> record = FileLines(files.folder.read("USER1"));
    record[7][1] = '7';  // the experience's first digit
    changes.replace("USER1", record);
    std::vector<std::string> victim = FileLines(files.folder.read("USER2"));
    victim[1] = victim[2] = "2-001";
    const RankedCharacter ranking = ZarinaSlain();
    int slain = changes.replace("USER2", victim);
    changes.removeLine("1-003.SLP", "Zarina", slain);
    changes.mergeRanking(ranking, slain);
    changes.append("NEWS.TDY", {"|12Brannoc attacked and killed Zarina!"}, slain);
    return changes;
}

}  // namespace

// With flushing on, a change goes on the disk in two stages, however many
// files it changes: the journal and the folder's names; each changed file's
// bytes, then the folder's names once. No stage can overtake the one before
// it, also inside a larger change of files. The journal's removal waits for
// no flush of its own (one that a power cut brings back finds every step
// made): the next ask puts it on the disk with its own.
TEST(Journal, AChangeIsOnTheDiskFileByFileAndTheFolderOnceAStage) {
    for (bool insideALargerChange : {false, true}) {
        SCOPED_TRACE(insideALargerChange);
        Files files;
        FlushToDisk(true);
        ChangeSet changes = FiveFiles(files);
        TakeFlushes(files.folder);
        std::string problem;
        ChangeOutcome outcome = ChangeOutcome::NotBegun;
        {
            std::optional<FileChangeGroup> larger;
            if (insideALargerChange) larger.emplace();
            outcome = MakeChanges(changes, problem);
        }
        FlushToDisk(false);
        ASSERT_EQ(outcome, ChangeOutcome::Made) << problem;
        std::vector<std::string> flushed = TakeFlushes(files.folder);
        const std::vector<std::string> expected = {
            ".CHANGES.JNL.~new", "(folder)",                                            // the journal
            ".USER1.~new",       ".USER2.~new",        ".1-003.SLP.~new",
            ".DRVSCORE.LBK.~new", ".DRVSCORE.LST.~new", "NEWS.TDY",           "(folder)"};  // the steps
        EXPECT_EQ(flushed, expected);
        EXPECT_FALSE(files.folder.exists("CHANGES.JNL"));
    }
}

// A journal that a stopped run left, all of its steps made but not known to
// be on the disk (the run may have ended before it flushed them): the start
// puts every file of its steps on the disk, and the folder's names, before
// the journal goes (which waits for the next ask).
TEST(Journal, AJournalLeftBehindPutsTheFilesOfItsStepsOnTheDiskBeforeItGoes) {
    Files files;
    ChangeSet changes = FiveFiles(files);
    // The journal, the five steps (the ranking writes the backup and the
    // list), and the run stopped before the journal goes.
    std::string problem;
    EndRunBeforeFileChange(8);
    EXPECT_EQ(RunGame([&] { MakeChanges(changes, problem); }), Outcome::WindowClosed);
    abandon_open_files();
    EndRunBeforeFileChange(0);
    ASSERT_TRUE(files.folder.exists("CHANGES.JNL"));
    const auto made = files.folder.contents();
    FlushToDisk(true);
    TakeFlushes(files.folder);
    std::vector<StartingChanges> started = FinishInterruptedChanges();
    std::vector<std::string> flushed = TakeFlushes(files.folder);
    FlushToDisk(false);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].outcome, StartingChanges::Outcome::Finished);
    const std::vector<std::string> expected = {"USER1",        "USER2",    "1-003.SLP", "DRVSCORE.LST",
                                               "DRVSCORE.LBK", "NEWS.TDY", "(folder)"};
    EXPECT_EQ(flushed, expected);
    auto finished = made;
    finished.erase("CHANGES.JNL");
    EXPECT_EQ(files.folder.contents(), finished);
}

// A flush the disk fails, at each stage of a change in turn: a change whose
// journal or steps may not be on the disk goes no further and keeps its
// journal, which the next start makes whole; nothing is made twice or lost.
TEST(Journal, AFlushTheDiskFailsLeavesTheJournalToFinishTheChange) {
    std::map<std::string, std::string> before, made;
    {
        Files files;
        before = files.folder.contents();
        std::string problem;
        ASSERT_EQ(MakeChanges(FiveFiles(files), problem), ChangeOutcome::Made) << problem;
        made = files.folder.contents();
    }
    // The flushes of a change, as the test above counts them.
    struct Case {
        int failing;
        ChangeOutcome outcome;
        bool namesUnflushed;  // the folder's flush failed
    };
    const Case cases[] = {
        {1, ChangeOutcome::NotBegun, false},                                    // the journal's bytes
        {2, ChangeOutcome::Unfinished, true},                                   // the journal's name
        {3, ChangeOutcome::Unfinished, false}, {4, ChangeOutcome::Unfinished, false},
        {5, ChangeOutcome::Unfinished, false},
        // The score list's backup: a backup that cannot be written does not
        // keep the list from its merge.
        {6, ChangeOutcome::Made, false},
        {7, ChangeOutcome::Unfinished, false}, {8, ChangeOutcome::Unfinished, false},  // each step's bytes
        {9, ChangeOutcome::Unfinished, true},                                   // the steps' names
        {10, ChangeOutcome::Made, false},                                       // the journal gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Files files;
        ChangeSet changes = FiveFiles(files);
        FlushToDisk(true);
        TakeFlushes(files.folder);
        FailFlush(c.failing);
        std::string problem;
        ChangeOutcome outcome = MakeChanges(changes, problem);
        FailFlush(0);
        FlushToDisk(false);
        EXPECT_EQ(outcome, c.outcome) << problem;
        if (outcome == ChangeOutcome::NotBegun) {
            EXPECT_EQ(files.folder.contents(), before);
            continue;
        }
        if (c.namesUnflushed) {
            EXPECT_EQ(problem, "The data folder could not be put on the disk: the disk failed (input/output error).");
        }
        // A change made says what did not hold it up: the backup that could
        // not be written, and nothing else.
        if (outcome == ChangeOutcome::Made) {
            EXPECT_EQ(problem, c.failing == 6 ? "data/DRVSCORE.LBK could not be written: the disk failed (input/output "
                                                "error)."
                                              : "");
        }
        if (outcome == ChangeOutcome::Unfinished) {
            EXPECT_TRUE(files.folder.exists("CHANGES.JNL"));
            std::vector<StartingChanges> started = FinishInterruptedChanges();
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0].outcome, StartingChanges::Outcome::Finished);
        }
        std::map<std::string, std::string> expected = made;
        if (c.failing == 6) expected.erase("DRVSCORE.LBK");
        EXPECT_EQ(files.folder.contents(), expected);
    }
}

// A step that the disk refuses in play after the journal is written: one
// that may pass (a failing disk) leaves the change to the next start; one
// that stays until someone mends it (the folder refused) is told as such,
// promising nothing.
TEST(Journal, AStepRefusedInPlayIsToldAsWhatItIs) {
    struct Case {
        int error;
        ChangeOutcome outcome;
        std::string firstKeptLine;
    };
    const Case cases[] = {
        {EIO, ChangeOutcome::Unfinished, "|07It is kept, and will be finished when the game next starts. Your visit"},
        {EACCES, ChangeOutcome::Stuck, "|07It is kept in data/CHANGES.JNL, but cannot be finished until whoever"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Files files;
        ChangeSet changes = FiveFiles(files);
        FailFileChange(3, c.error);  // the journal, Brannoc's record, Zarina's record
        std::string problem;
        EXPECT_EQ(MakeChanges(changes, problem), c.outcome) << problem;
        FailFileChange(0, 0);
        EXPECT_TRUE(problem.starts_with("data/USER2 could not be written: ")) << problem;
        EXPECT_EQ(KeptChangeLines(c.outcome).front(), c.firstKeptLine);
        EXPECT_TRUE(files.folder.exists(JOURNAL));
    }
}
