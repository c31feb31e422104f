// ReadDataLine, IsDataFileMissing, AppendLine, RemoveLine and the names of
// the sleepers lists.
#include <gtest/gtest.h>

#include <cerrno>

#include "records/data_files.h"
#include "records/lists.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

TEST(DataLines, ReadDataLine) {
    Headless console;
    set_skip_on_error();
    console.folder.write("L.TXT", "one\r\ntwo\r\nthree\r\n");
    console.folder.write("Z.TXT", std::string("one\r\ntw\x1ao\r\nthree\r\n"));
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"L.TXT", 0, "one"}, {"L.TXT", 1, "one"}, {"L.TXT", -5, "one"}, {"L.TXT", 3, "three"},
        {"L.TXT", 5, ""},    {"l.txt", 2, "two"}, {"NONE.TXT", 1, ""},  {"Z.TXT", 2, "tw"}, {"Z.TXT", 3, ""},
    };
    // The cast matches ReadDataLine's int16_t line number, so -5 reaches it as a negative value.
    for (const auto& [file, line, text] : cases) EXPECT_EQ(ReadDataLine(file, static_cast<int16_t>(line)), text) << file << " " << line;
    // Reading creates no file. NONE.TXT is not made, and the lower-case "l.txt" read adds no
    // second file beside L.TXT.
    EXPECT_EQ(console.folder.files(), (std::vector<std::string>{"L.TXT", "Z.TXT"}));
}

// A missing list and an empty one both give -1, and the empty file is deleted. A file holding only
// a CR LF counts as present (0) and keeps its bytes.
TEST(DataLines, IsDataFileMissing) {
    Headless console;
    set_skip_on_error();
    EXPECT_EQ(IsDataFileMissing("1-003.SLP"), -1);
    EXPECT_FALSE(console.folder.exists("1-003.SLP"));
    console.folder.write("EMPTY.SLP", "");
    EXPECT_EQ(IsDataFileMissing("EMPTY.SLP"), -1);
    EXPECT_FALSE(console.folder.exists("EMPTY.SLP"));
    console.folder.write("CRLF.SLP", "\r\n");
    EXPECT_EQ(IsDataFileMissing("CRLF.SLP"), 0);
    EXPECT_EQ(console.folder.read("CRLF.SLP"), "\r\n");
    EXPECT_TRUE(console.folder.files() == std::vector<std::string>{"CRLF.SLP"});
}

// Each line gets CR LF after it. The lower-case name appends to the same NEWS.TDY, and control
// bytes such as \x01 are written unchanged.
TEST(DataLines, AppendLine) {
    Headless console;
    set_skip_on_error();
    AppendLine("NEWS.TDY", "|11A man named Bob has arrived in Orlavia!");
    AppendLine("news.tdy", std::string("raw\x01" "bytes"));
    EXPECT_EQ(console.folder.read("NEWS.TDY"), "|11A man named Bob has arrived in Orlavia!\r\nraw\x01" "bytes\r\n");
}

TEST(DataLines, RemoveLineTable) {
    struct Case {
        const char* name;
        std::string before;
        std::string text;
        bool remains;
        std::string after;
    };
    // A single matching line deletes the file, but two matching lines leave an empty file behind.
    // With no match, the bytes stay as they were, so no line end is added. A rewrite ends every
    // kept line with CR LF and drops everything after byte 26.
    const std::vector<Case> cases = {
        {"the only line deletes the file", "A\r\n", "A", false, ""},
        {"every copy goes, order kept", "B\r\nA\r\nC\r\nA\r\n", "A", true, "B\r\nC\r\n"},
        {"all lines matching leave an empty file", "A\r\nA\r\n", "A", true, ""},
        {"case is respected", "Bob\r\n", "BOB", true, "Bob\r\n"},
        {"no match leaves the file as it was", "B\r\nC", "A", true, "B\r\nC"},
        {"a last line without an end gets one", "A\r\nB", "A", true, "B\r\n"},
        {"lines after byte 26 are dropped on a rewrite", std::string("A\r\nB\r\n\x1a") + "C\r\n", "A", true, "B\r\n"},
        {"empty list is deleted", "", "A", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console;
        set_skip_on_error();
        console.folder.write("1-003.SLP", c.before);
        RemoveLine("1-003.SLP", c.text);
        EXPECT_EQ(console.folder.exists("1-003.SLP"), c.remains);
        if (c.remains) {
            EXPECT_EQ(console.folder.read("1-003.SLP"), c.after);
        }
        // No scratch copy is left behind.
        EXPECT_LE(console.folder.files().size(), 1u);
    }
}

// RemoveLine and IsDataFileMissing together remove a list. The first empties the file and the
// second deletes it.
TEST(DataLines, RemoveLineThenMissingTestDeletesTheEmptyList) {
    Headless console;
    set_skip_on_error();
    console.folder.write("1-003.SLP", "A\r\nA\r\n");
    RemoveLine("1-003.SLP", "A");
    EXPECT_EQ(console.folder.read("1-003.SLP"), "");
    EXPECT_EQ(IsDataFileMissing("1-003.SLP"), -1);
    EXPECT_FALSE(console.folder.exists("1-003.SLP"));
}

// RemoveLine on an absent list creates neither the list nor any scratch file.
TEST(DataLines, RemoveLineOnAMissingListCreatesNothing) {
    Headless console;
    set_skip_on_error();
    RemoveLine("1-003.SLP", "A");
    EXPECT_TRUE(console.folder.files().empty());
}

// A .TEM file with the list's name is neither read into the result nor removed or overwritten.
TEST(DataLines, RemoveLineIgnoresAStaleScratchFile) {
    Headless console;
    set_skip_on_error();
    console.folder.write("1-003.SLP", "A\r\nB\r\n");
    console.folder.write("1-003.TEM", "stale\r\n");
    RemoveLine("1-003.SLP", "A");
    EXPECT_EQ(console.folder.read("1-003.SLP"), "B\r\n");
    EXPECT_EQ(console.folder.read("1-003.TEM"), "stale\r\n");
}

// A line a data file can hold has no CR, LF or byte 26 anywhere in it; any
// other byte may be in it, byte 0, escape and the high bytes among them.
TEST(DataLines, LineCanBeHeldRefusesOnlyTheBytesThatEndALineOrTheFile) {
    // The cases with an embedded byte 0 are built with an explicit length of 3. A plain literal
    // would end at the NUL.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},         {"Zarina", true},     {"a\tb", true},          {std::string("a\0b", 3), true},
        {"\x1b[1m", true},  {"\x19\x1b\x7f", true}, {"\x80\xff", true},      {"\r", false},
        {"\n", false},      {"\x1a", false},       {"\rZarina", false},    {"Zar\nina", false},
        {"Zarina\x1a", false}, {"Zarina\r\n", false}, {std::string("a\0\x1a", 3), false},
    };
    for (const auto& [line, held] : cases) EXPECT_EQ(LineCanBeHeld(line), held) << testing::PrintToString(line);
}

// A code of one digit, a dash and three digits gives its .SLP name. A trailing dash and one digit
// is dropped, so "1-003-2" gives "1-003.SLP". A letter, a two-digit suffix, a bare trailing dash
// or any path character gives "".
TEST(SleepersLists, NamesComeOnlyFromLocationCodes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1-003", "1-003.SLP"}, {"1-003-2", "1-003.SLP"}, {"0-000", "0-000.SLP"}, {"", ""},
        {"-1", ""},             {"1-003-", ""},           {"1-0a3", ""},          {"1-003-22", ""},
        {"../x", ""},           {"1/003", ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(SleepersListName(code), name) << code;
}

// The "" name from an invalid code makes AppendLine write nothing to the folder.
TEST(SleepersLists, AnEmptyCodeNeverBecomesAFile) {
    Headless console;
    set_skip_on_error();
    AppendLine(SleepersListName(""), "Bob");
    EXPECT_TRUE(console.folder.files().empty());
}

// A non-empty list whose writes are refused is still reported present (0), and its bytes are kept.
TEST(DataLines, AListThatCannotBeOpenedForAppendingIsKept) {
    Headless console;
    set_skip_on_error();
    console.folder.write("1-003.SLP", "Bob\r\n");
    RefuseWritesTo("1-003.slp");
    EXPECT_EQ(IsDataFileMissing("1-003.SLP"), 0);
    EXPECT_EQ(console.folder.read("1-003.SLP"), "Bob\r\n");
}

// A list's lines counted without keeping them come to as many as its reader
// reads, whatever ends its lines; a missing list has none, and one that
// cannot be read is reported, never counted as empty without a word.
TEST(DataLines, CountDataLinesCountsWhatTheReaderReads) {
    const std::vector<std::pair<const char*, std::string>> lists = {
        {"CR LF", "one\r\ntwo\r\n"},
        {"LF", "one\ntwo\n\n"},
        {"CR", "one\rtwo"},
        {"LF CR and CR CR", "one\n\rtwo\r\rthree"},
        {"no end after the last line", "one\r\ntwo"},
        {"empty lines only", std::string(1000, '\n')},
        {"the end-of-file byte", std::string("one\r\n\x1atwo\r\n")},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : lists) {
        SCOPED_TRACE(name);
        Headless console;
        set_skip_on_error();
        console.folder.write("L.TXT", bytes);
        // For every kind of line ending, and for byte 26, the count must equal the number of lines
        // ReadDataLines returns. No failure may be recorded.
        EXPECT_EQ(CountDataLines(16, "L.TXT"), static_cast<int64_t>(ReadDataLines(16, "L.TXT").size()));
        EXPECT_EQ(failure_count(), 0u);
    }
    Headless console;
    set_skip_on_error();
    // A missing list counts 0 without recording a failure.
    EXPECT_EQ(CountDataLines(16, "NONE.TXT"), 0);
    EXPECT_EQ(failure_count(), 0u);
    console.folder.write("L.TXT", "one\r\ntwo\r\n");
    // The first data read fails with EIO. The count is still 0, but the failure is recorded as
    // ERR_DEVICE_IO rather than passing as an empty list.
    FailDataRead(1, EIO);
    EXPECT_EQ(CountDataLines(16, "L.TXT"), 0);
    EXPECT_EQ(last_failure_number(), ERR_DEVICE_IO);
}

// Every read of IsDataFileMissing failing in turn, on a list that is not
// there and on an empty one: each failure is told once, and a name that
// could not be looked at is not deleted on a guess (no second failure of a
// delete follows it).
TEST(DataLines, IsDataFileMissingTellsAFailedLookOnce) {
    // Each pass first measures how many data reads IsDataFileMissing makes. It then fails each of
    // those reads in turn, first on an absent list and then on an empty one.
    for (bool empty : {false, true}) {
        int reads = 0;
        {
            Headless console;
            set_skip_on_error();
            if (empty) console.folder.write("1-003.SLP", "");
            int before = DataReadCount();
            EXPECT_EQ(IsDataFileMissing("1-003.SLP"), -1);
            // The difference in DataReadCount is the number of reads this call needs. It bounds
            // the loop below.
            reads = DataReadCount() - before;
        }
        for (int failing = 1; failing <= reads; ++failing) {
            SCOPED_TRACE(std::string(empty ? "an empty list" : "no list") + ", read " + std::to_string(failing));
            Headless console;
            set_skip_on_error();
            if (empty) console.folder.write("1-003.SLP", "");
            FailDataRead(failing, EIO);
            IsDataFileMissing("1-003.SLP");
            // Exactly one failure means the failed read is reported once. It also means no delete
            // was attempted after it, since that would add a second failure.
            EXPECT_EQ(failure_count(), 1u) << last_failure_message();
            EXPECT_EQ(last_failure_number(), ERR_DEVICE_IO) << last_failure_message();
        }
    }
}
