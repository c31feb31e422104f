// The journal of a change of several files: what the start does with one
// that is damaged, that names what it may not, or that is far too large;
// and that no journal is ever written over another.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "records/journal.h"
#include "records/user_record.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

namespace fs = std::filesystem;

const std::string JOURNAL = "CHANGES.JNL";

// Two characters, a mailbox, the news and a sleepers list.
struct Files : Headless {
    Files() {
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
    std::map<std::string, std::string> all() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : folder.files()) files[name] = folder.read(name);
        return files;
    }
};

// A change like a slain sleeper's, left in its journal by a run stopped
// right after the journal was written.
std::string LeaveJournal(const Files& files) {
    ChangeSet changes;
    changes.what = "A sleeper slain";
    std::vector<std::string> record = FileLines(files.folder.read("USER2"));
    record[1] = record[2] = "2-001";
    int victim = changes.replace("USER2", record);
    changes.removeLine("1-003.SLP", "Zarina", victim);
    changes.append("MAIL2.ML", {"|12Brannoc has attacked you in your sleep!", "%p"}, victim);
    changes.append("NEWS.TDY", {"|12Brannoc attacked and killed Zarina!"}, victim);
    std::string problem;
    EndRunBeforeFileChange(2);
    EXPECT_EQ(RunGame([&] { MakeChanges(changes, problem); }), Outcome::WindowClosed);
    abandon_open_files();
    EndRunBeforeFileChange(0);
    return files.folder.read(JOURNAL);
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
        auto before = folder.all();
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::SetAside);
        EXPECT_EQ(found[0].setAsideAs, "CHANGES.BAD2");
        before.erase(JOURNAL);
        before["CHANGES.BAD2"] = bytes;
        EXPECT_EQ(folder.all(), before);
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
        {"A sleeper slain\r\n4\r\n", "A sleeper slain\r\n99999999999\r\n"},
        {"A sleeper slain\r\n4\r\n", "A sleeper slain\r\n5\r\n"},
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
        Files folder;
        const std::string bytes = Signed(Replaced(body, from, to));
        folder.folder.write(JOURNAL, bytes);
        auto before = folder.all();
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::SetAside);
        before.erase(JOURNAL);
        before["CHANGES.BAD"] = bytes;
        EXPECT_EQ(folder.all(), before);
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
    auto before = files.all();
    ChangeSet second;
    second.what = "An answer read";
    second.replace("USER1", FileLines(files.folder.read("USER1")));
    std::string problem;
    EXPECT_EQ(MakeChanges(second, problem), ChangeOutcome::NotBegun);
    EXPECT_EQ(problem, "data/CHANGES.JNL could not be written: file already exists.");
    EXPECT_EQ(files.all(), before);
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
