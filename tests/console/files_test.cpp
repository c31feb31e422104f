// Files of the data folder: reading rules, number fields, writing safely,
// names without regard to case, and the name check.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <sys/resource.h>

#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

std::vector<std::string> read_all_lines(const std::string& name) {
    std::vector<std::string> lines;
    open_file(1, name, FileMode::Read);
    while (!end_of_file(1)) lines.push_back(read_line_from_file(1));
    close_file(1);
    return lines;
}

}  // namespace

TEST(Files, LineEndsAndByte26) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"LF CR", "a\n\rb", {"a", "b"}},
        {"CR CR is an empty line", "a\r\rb", {"a", "", "b"}},
        {"last line without an end", "a\r\nlast", {"a", "last"}},
        {"byte 26 ends the file", std::string("a\r\nb\x1a") + "c\r\nd\r\n", {"a", "b"}},
        {"byte 26 at the start", "\x1a" "abc", {}},
        {"only a line end", "\r\n", {""}},
        {"empty file", "", {}},
    };
    Headless console;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console.folder.write("F.TXT", c.bytes);
        EXPECT_EQ(read_all_lines("F.TXT"), c.lines);
    }
}

TEST(Files, ReadingPastTheEndFails62) {
    Headless console;
    set_skip_on_error();
    console.folder.write("F.TXT", "one\r\n");
    open_file(3, "F.TXT", FileMode::Read);
    EXPECT_EQ(read_line_from_file(3), "one");
    EXPECT_TRUE(end_of_file(3));
    EXPECT_EQ(read_line_from_file(3), "");
    EXPECT_EQ(last_failure_number(), ERR_INPUT_PAST_END);
    EXPECT_EQ(read_number_field(3), 0);
    close_file(3);
    // A file that is not open: the end test says so, a read fails with 62.
    EXPECT_TRUE(end_of_file(3));
    uint64_t before = failure_count();
    EXPECT_EQ(read_line_from_file(3), "");
    EXPECT_EQ(failure_count(), before + 1);
    EXPECT_EQ(last_failure_number(), ERR_INPUT_PAST_END);
}

TEST(Files, NumberFields) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> numbers;
        std::string restOfLine;  // what a line read after the numbers gives
    };
    const std::vector<Case> cases = {
        {"number item and its line end", " 250 \r\nnext\r\n", {250}, "next"},
        {"negative item", "-3 \r\nnext", {-3}, "next"},
        {"14-column zones", " 0            " " 1            " " 20 \r\nnext", {0, 1, 20}, "next"},
        {"commas", "1,2 , 3\r\nnext", {1, 2, 3}, "next"},
        {"no number in the field", "abc 7\r\n", {0, 7}, ""},
        {"empty line reads 0 and takes the line", "\r\n5\r\n", {0, 5}, ""},
        {"decimal rounds to even", "2.5 3.5 -2.5\r\n", {2, 4, -2}, ""},
        {"exponent", "1E3 \r\n", {1000}, ""},
        {"outside 16 bits reads 0", "40000 7\r\n", {0, 7}, ""},
        {"endless digits read 0", std::string(5000, '9') + " 7\r\n", {0, 7}, ""},
        {"largest and smallest", "32767 -32768\r\n", {32767, -32768}, ""},
        {"LF line ends", " 4 \n 5 \nnext\n", {4, 5}, "next"},
    };
    Headless console;
    set_skip_on_error();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console.folder.write("N.TXT", c.bytes);
        open_file(2, "N.TXT", FileMode::Read);
        for (int expected : c.numbers) EXPECT_EQ(read_number_field(2), expected);
        if (!c.restOfLine.empty()) {
            EXPECT_EQ(read_line_from_file(2), c.restOfLine);
        }
        close_file(2);
    }
}

TEST(Files, WritingUsesLineEndsAndReplacesWhenClosed) {
    Headless console;
    console.folder.write("REC", "old\r\n");
    open_file(30, "REC", FileMode::Write);
    print_to_file(30, "new");
    print_to_file(30, "part", false);
    print_to_file(30, "ial");
    // Until the file is closed the old version stays.
    EXPECT_EQ(console.folder.read("REC"), "old\r\n");
    close_file(30);
    EXPECT_EQ(console.folder.read("REC"), "new\r\npartial\r\n");
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{"REC"});
}

TEST(Files, AnAbandonedWriteLeavesTheOldFile) {
    Headless console;
    console.folder.write("REC", "old\r\n");
    open_file(30, "REC", FileMode::Write);
    print_to_file(30, "half");
    abandon_open_files();
    EXPECT_EQ(console.folder.read("REC"), "old\r\n");
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{"REC"});
}

TEST(Files, AppendCreatesAndAdds) {
    Headless console;
    open_file(25, "NEWS.TDY", FileMode::Append);
    print_to_file(25, "one");
    close_file(25);
    open_file(25, "news.tdy", FileMode::Append);
    EXPECT_EQ(file_length(25), 5);
    print_to_file(25, "two");
    close_file(25);
    EXPECT_EQ(console.folder.read("NEWS.TDY"), "one\r\ntwo\r\n");
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{"NEWS.TDY"});
}

TEST(Files, NamesMatchWithoutRegardToCase) {
    Headless console;
    console.folder.write("Users.Hnd", "Bob\r\n");
    open_file(1, "USERS.HND", FileMode::Read);
    EXPECT_EQ(read_line_from_file(1), "Bob");
    close_file(1);
    open_file(1, "users.hnd", FileMode::Write);
    print_to_file(1, "Ann");
    close_file(1);
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{"Users.Hnd"});
    EXPECT_EQ(console.folder.read("Users.Hnd"), "Ann\r\n");
    EXPECT_TRUE(data_file_exists("USERS.HND"));
}

TEST(Files, FailingOpens) {
    Headless console;
    set_skip_on_error();
    struct Case {
        const char* name;
        std::string file;
        FileMode mode;
        int error;
    };
    const std::vector<Case> cases = {
        {"missing file for reading", "NONE.TXT", FileMode::Read, ERR_FILE_NOT_FOUND},
        {"separator", "../escape", FileMode::Write, ERR_BAD_FILE_NAME},
        {"backslash", "a\\b", FileMode::Append, ERR_BAD_FILE_NAME},
        {"empty name", "", FileMode::Append, ERR_BAD_FILE_NAME},
        {"dots", "..", FileMode::Read, ERR_BAD_FILE_NAME},
        {"control byte", "A\nB", FileMode::Write, ERR_BAD_FILE_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t before = failure_count();
        open_file(4, c.file, c.mode);
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_number(), c.error);
        EXPECT_TRUE(end_of_file(4));
    }
    EXPECT_TRUE(console.folder.files().empty());
}

TEST(Files, ReadBytesAndLength) {
    Headless console;
    set_skip_on_error();
    console.folder.write("ART.ANS", std::string("ab\x1b[\x1a") + "tail");
    open_file(111, "ART.ANS", FileMode::Read);
    EXPECT_EQ(file_length(111), 9);
    EXPECT_EQ(read_bytes(111, 1), "a");
    EXPECT_EQ(read_bytes(111, 2), "b\x1b");
    EXPECT_EQ(read_bytes(111, 2), "[");  // byte 26 ends the file
    EXPECT_EQ(last_failure_number(), ERR_INPUT_PAST_END);
    EXPECT_TRUE(end_of_file(111));
    close_file(111);
}

TEST(Files, RenameAndDelete) {
    Headless console;
    set_skip_on_error();
    console.folder.write("news.tdy", "today\r\n");
    console.folder.write("TAKEN", "x");
    rename_file("NEWS.TDY", "news.yst");
    EXPECT_EQ(console.folder.read("news.yst"), "today\r\n");
    EXPECT_FALSE(console.folder.exists("news.tdy"));
    rename_file("news.yst", "TAKEN");
    EXPECT_EQ(last_failure_number(), ERR_FILE_EXISTS);
    EXPECT_EQ(console.folder.read("TAKEN"), "x");
    rename_file("MISSING", "OTHER");
    EXPECT_EQ(last_failure_number(), ERR_FILE_NOT_FOUND);
    rename_file("TAKEN", "../TAKEN");
    EXPECT_EQ(last_failure_number(), ERR_BAD_FILE_NAME);
    delete_file("taken");
    EXPECT_FALSE(console.folder.exists("TAKEN"));
    delete_file("TAKEN");
    EXPECT_EQ(last_failure_number(), ERR_FILE_NOT_FOUND);
}

TEST(Files, FileNumbersAndModes) {
    Headless console;
    set_skip_on_error();
    console.folder.write("A", "x\r\n");
    open_file(0, "A", FileMode::Read);
    EXPECT_EQ(last_failure_number(), ERR_BAD_FILE_NUMBER);
    open_file(7, "A", FileMode::Read);
    open_file(7, "A", FileMode::Read);
    EXPECT_EQ(last_failure_number(), ERR_FILE_ALREADY_OPEN);
    print_to_file(7, "no");
    EXPECT_EQ(last_failure_number(), ERR_BAD_FILE_MODE);
    close_all_files();
    EXPECT_EQ(console.folder.read("A"), "x\r\n");
}

namespace {

// Runs file operations under a file size limit, which stands in for a disk
// with only that many bytes of room; the limit is lifted afterwards, also
// when the operations end the program.
void UnderFileSizeLimit(rlim_t limit, const std::function<void()>& operations) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    try {
        operations();
    } catch (...) {
        setrlimit(RLIMIT_FSIZE, &saved);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
}

// Writes 100 bytes to REC near a full disk (16 bytes) and closes it.
void WriteBeyondTheDisk() {
    UnderFileSizeLimit(16, [] {
        open_file(30, "REC", FileMode::Write);
        print_to_file(30, std::string(100, 'x'));
        close_file(30);
    });
}

}  // namespace

TEST(Files, ANoToTheDiskFullBoxLeavesNoScratchFile) {
    Headless console;
    console.folder.write("REC", "old\r\n");
    PushKeys("n");
    EXPECT_EQ(RunGame(WriteBeyondTheDisk), Outcome::ErrorBoxNo);
    EXPECT_EQ(console.folder.read("REC"), "old\r\n");
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{"REC"});
}

TEST(Files, AWriteThatDoesNotReachTheDiskKeepsTheOldFile) {
    Headless console;
    set_skip_on_error();
    console.folder.write("REC", "old\r\n");
    uint64_t before = failure_count();
    WriteBeyondTheDisk();
    EXPECT_GT(failure_count(), before);
    EXPECT_EQ(last_failure_number(), ERR_DISK_FULL);
    EXPECT_EQ(console.folder.read("REC"), "old\r\n");
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{"REC"});
}

namespace {

// Appends a message to MAIL4.ML with only so many bytes of room on the disk.
void AppendNearAFullDisk(rlim_t limit) {
    UnderFileSizeLimit(limit, [] {
        open_file(25, "MAIL4.ML", FileMode::Append);
        print_to_file(25, "|12Cy has attacked you in your sleep!");
        print_to_file(25, "%p");
        close_file(25);
    });
}

}  // namespace

// An append lands whole or not at all: on a full disk the file keeps its old
// bytes, so the next append starts on a line of its own.
TEST(Files, AnAppendThatDoesNotFitLeavesTheFileAsItWas) {
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed);
        Headless console;
        set_skip_on_error();
        const std::string old = "|12Al has attacked you in your sleep!\r\n%p\r\n";
        if (existed) console.folder.write("MAIL4.ML", old);
        uint64_t before = failure_count();
        AppendNearAFullDisk(existed ? old.size() + 10 : 10);
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_number(), ERR_DISK_FULL);
        EXPECT_EQ(console.folder.exists("MAIL4.ML"), existed);
        EXPECT_EQ(console.folder.read("MAIL4.ML"), existed ? old : "");
        AppendNearAFullDisk(RLIM_INFINITY);
        EXPECT_EQ(console.folder.read("MAIL4.ML"),
                  (existed ? old : "") + "|12Cy has attacked you in your sleep!\r\n%p\r\n");
    }
}

// A run that ends with an append still open (the window closed, the error
// box answered No) adds nothing, and a file the append would have made is
// not left behind empty.
TEST(Files, AnAbandonedAppendAddsNothing) {
    Headless console;
    console.folder.write("NEWS.TDY", "one\r\n");
    open_file(25, "NEWS.TDY", FileMode::Append);
    print_to_file(25, "two");
    EXPECT_EQ(file_length(25), 10);
    open_file(26, "MAIL9.ML", FileMode::Append);
    print_to_file(26, "half a message");
    abandon_open_files();
    EXPECT_EQ(console.folder.read("NEWS.TDY"), "one\r\n");
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{"NEWS.TDY"});
}

// An append makes a missing file only at its close, when it writes the
// whole of its bytes: a run killed with the append open (nothing cleaned up
// after it) leaves no empty file behind, and the file is made whole from a
// scratch file, so that no kill at any moment finds it empty. A file made meanwhile by another
// file number is appended to.
TEST(Files, AnAppendMakesItsFileOnlyWhenItWrites) {
    Headless console;
    open_file(25, "MAIL5.ML", FileMode::Append);
    print_to_file(25, "%p");
    EXPECT_EQ(file_length(25), 4);
    EXPECT_FALSE(console.folder.exists("MAIL5.ML"));
    close_file(25);
    EXPECT_EQ(console.folder.read("MAIL5.ML"), "%p\r\n");
    // It was made whole from a scratch file moved into place.
    for (const auto& entry : std::filesystem::directory_iterator(console.folder.dataPath("")))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();

    open_file(26, "1-003.SLP", FileMode::Append);
    open_file(27, "1-003.SLP", FileMode::Append);
    print_to_file(27, "Yorick");
    close_file(27);
    print_to_file(26, "Zarina");
    close_file(26);
    EXPECT_EQ(console.folder.read("1-003.SLP"), "Yorick\r\nZarina\r\n");

    open_file(28, "NEWS.TDY", FileMode::Append);
    close_file(28);
    EXPECT_FALSE(console.folder.exists("NEWS.TDY"));
    EXPECT_EQ(failure_count(), 0u);
}

// The test hook that ends a run as a kill would: just before the chosen
// change to a data file (a written or appended file taking effect, a delete,
// a rename). Opening, reading and an append that adds nothing change nothing.
TEST(Files, ARunCanBeEndedBeforeItsNthFileChange) {
    auto changes = [] {
        open_file(1, "A", FileMode::Write);
        print_to_file(1, "a");
        close_file(1);
        open_file(2, "B", FileMode::Append);
        close_file(2);
        open_file(2, "B", FileMode::Append);
        print_to_file(2, "b");
        close_file(2);
        open_file(3, "A", FileMode::Read);
        close_file(3);
        rename_file("A", "C");
        delete_file("B");
    };
    struct Case {
        int end;
        Outcome outcome;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {1, Outcome::WindowClosed, {}},
        {2, Outcome::WindowClosed, {"A"}},
        {3, Outcome::WindowClosed, {"A", "B"}},
        {4, Outcome::WindowClosed, {"B", "C"}},
        {5, Outcome::Returned, {"C"}},
        {0, Outcome::Returned, {"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        Headless console;
        EndRunBeforeFileChange(c.end);
        EXPECT_EQ(RunGame(changes), c.outcome);
        EXPECT_EQ(console.folder.files(), c.files);
        EXPECT_EQ(FileChangeCount(), c.outcome == Outcome::Returned ? 4 : c.end - 1);
    }
}
