// What the data files do when the disk or the folder under them is not as
// it should be: a full disk, a folder that cannot be written, a missing
// folder, something that is no file under a data file's name, and a last
// line left without its line end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "console/data_disk.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace fs = std::filesystem;

namespace {

// A line written to a file as the game writes one: nothing more once the
// open failed.
void Put(const std::string& name, FileMode mode, const std::string& line) {
    uint64_t before = failure_count();
    open_file(25, name, mode);
    if (failure_count() != before) return;
    print_to_file(25, line);
    close_file(25);
}

void Append(const std::string& name, const std::string& line) { Put(name, FileMode::Append, line); }
void Write(const std::string& name, const std::string& line) { Put(name, FileMode::Write, line); }

}  // namespace

// An appended line starts a line of its own, whatever line end the file's
// last line has, or lacks.
TEST(DiskFaults, AnAppendEndsALastLineLeftWithoutItsEnd) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"no line end", "Bob", "Bob\r\nTester\r\n"},
        {"CR LF", "Bob\r\n", "Bob\r\nTester\r\n"},
        {"LF", "Bob\n", "Bob\nTester\r\n"},
        {"CR", "Bob\r", "Bob\rTester\r\n"},
        {"empty file", "", "Tester\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console;
        console.folder.write("1-003.SLP", c.before);
        Append("1-003.SLP", "Tester");
        EXPECT_EQ(console.folder.read("1-003.SLP"), c.after);
        EXPECT_EQ(failure_count(), 0u);
    }
}

// A named pipe or a folder under a data file's name is never opened: reading,
// writing and appending fail at once with a message that names it, and
// nothing waits for the other end of the pipe.
TEST(DiskFaults, WhatIsNoFileIsNeverOpened) {
    Headless console;
    set_skip_on_error();
    ASSERT_EQ(mkfifo(console.folder.dataPath("MAIL7.ML").c_str(), 0666), 0);
    fs::create_directory(console.folder.dataPath("5-018.SLP"));
    alarm(20);  // a blocked open would hang the test: end it instead
    for (const char* name : {"MAIL7.ML", "5-018.SLP"}) {
        for (FileMode mode : {FileMode::Read, FileMode::Write, FileMode::Append}) {
            SCOPED_TRACE(std::string(name) + " mode " + std::to_string(static_cast<int>(mode)));
            uint64_t before = failure_count();
            Put(name, mode, "Tester");
            EXPECT_EQ(failure_count(), before + 1);
            EXPECT_EQ(last_failure_number(), ERR_ACCESS);
            EXPECT_EQ(last_file_failure().file, name);
            EXPECT_EQ(last_file_failure().cause, std::string(name) + " is no plain file");
            EXPECT_EQ(OpenFileCount(), 0);
        }
    }
    alarm(0);
    EXPECT_TRUE(fs::is_fifo(console.folder.dataPath("MAIL7.ML")));
    EXPECT_TRUE(fs::is_directory(console.folder.dataPath("5-018.SLP")));
}

// Without a data folder, the failure says where the folder was looked for.
TEST(DiskFaults, AMissingDataFolderIsNamedWithItsPlace) {
    Headless console;
    set_skip_on_error();
    fs::remove_all(console.folder.dataPath(""));
    const std::string where = fs::absolute(console.folder.path() + "/data").lexically_normal().string();
    open_file(5, "NEWS.TDY", FileMode::Read);
    EXPECT_EQ(last_failure_number(), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(last_failure_message(),
              "File not found: data/NEWS.TDY could not be read: there is no data folder at " + where);
    for (FileMode mode : {FileMode::Write, FileMode::Append}) {
        open_file(5, "NEWS.TDY", mode);
        EXPECT_EQ(last_failure_number(), ERR_PATH_NOT_FOUND);
        EXPECT_EQ(last_file_failure().cause, "there is no data folder at " + where);
    }
    EXPECT_EQ(OpenFileCount(), 0);
}

// The disk faults as the tests simulate them: on a full disk nothing written
// reaches a file (whole files keep their old version, appends add nothing);
// in a folder that cannot be written every change is refused when it is
// asked for. Either way the files are as they were and the failure says why.
TEST(DiskFaults, SimulatedFaultsChangeNothingAndSayWhy) {
    struct Case {
        DiskFault fault;
        int error;
        std::vector<std::string> filesAfter;
    };
    const Case cases[] = {
        // Renaming and deleting work on a full disk: they need no room.
        {DiskFault::Full, ERR_DISK_FULL, {"NEWS.YST"}},
        {DiskFault::ReadOnly, ERR_PERMISSION_DENIED, {"NEWS.TDY", "USER5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Headless console;
        set_skip_on_error();
        console.folder.write("USER5", "Tester\r\n");
        console.folder.write("NEWS.TDY", "12-14-2026\r\n");
        SimulateDiskFault(c.fault);
        const std::vector<std::function<void()>> changes = {
            [] { Write("USER5", "Changed"); },
            [] { Write("USER6", "New"); },
            [] { Append("NEWS.TDY", "|14News"); },
            [] { Append("MAIL5.ML", "%p"); },
            [] { rename_file("NEWS.TDY", "NEWS.YST"); },
            [] { delete_file("USER5"); },
        };
        for (size_t i = 0; i + 2 < changes.size(); ++i) {
            SCOPED_TRACE(i);
            uint64_t before = failure_count();
            changes[i]();
            EXPECT_EQ(failure_count(), before + 1);
            EXPECT_EQ(last_failure_number(), c.error);
        }
        EXPECT_EQ(console.folder.read("USER5"), "Tester\r\n");
        EXPECT_EQ(console.folder.read("NEWS.TDY"), "12-14-2026\r\n");
        uint64_t before = failure_count();
        changes[4]();
        changes[5]();
        EXPECT_EQ(failure_count(), before + (c.fault == DiskFault::ReadOnly ? 2 : 0));
        if (c.fault == DiskFault::ReadOnly) {
            EXPECT_EQ(last_failure_number(), c.error);
        }
        EXPECT_EQ(console.folder.files(), c.filesAfter);
        SimulateDiskFault(DiskFault::None);
    }
}


// The same faults on a real small disk: a full one and one mounted read-only.
TEST(DiskFaults, ARealFullDiskAndReadOnlyFolder) {
    Headless console;
    set_skip_on_error();
    SmallDisk disk(console.folder.path());
    if (!disk.mounted()) GTEST_SKIP() << "a small disk cannot be mounted here (not root)";
    console.folder.write("USER5", "Tester\r\n");
    console.folder.write("NEWS.TDY", "12-14-2026\r\n");
    disk.fill();
    std::signal(SIGXFSZ, SIG_IGN);
    uint64_t before = failure_count();
    Write("USER5", std::string(8192, 'y'));
    EXPECT_EQ(failure_count(), before + 1);
    EXPECT_EQ(last_failure_number(), ERR_DISK_FULL);
    Append("NEWS.TDY", std::string(8192, 'n'));
    EXPECT_EQ(last_failure_number(), ERR_DISK_FULL);
    EXPECT_EQ(console.folder.read("USER5"), "Tester\r\n");
    EXPECT_EQ(console.folder.read("NEWS.TDY"), "12-14-2026\r\n");
    disk.free();

    ASSERT_TRUE(disk.makeReadOnly());
    before = failure_count();
    Write("USER5", "Changed");
    EXPECT_EQ(last_failure_number(), ERR_PERMISSION_DENIED);
    EXPECT_EQ(last_failure_message(),
              "Permission denied: data/USER5 could not be written: the data folder cannot be written");
    Append("NEWS.TDY", "|14News");
    EXPECT_EQ(last_failure_number(), ERR_PERMISSION_DENIED);
    Append("MAIL5.ML", "%p");
    EXPECT_EQ(last_failure_number(), ERR_PERMISSION_DENIED);
    EXPECT_EQ(console.folder.read("USER5"), "Tester\r\n");
    EXPECT_EQ(console.folder.read("NEWS.TDY"), "12-14-2026\r\n");
    EXPECT_FALSE(console.folder.exists("MAIL5.ML"));
}

// A write of the bytes a file holds already is no change: a full disk takes
// it, real or simulated alike, and the simulated one counts no change for
// it, so that the tests' full disk fails just what a real one fails.
TEST(DiskFaults, AWriteOfTheBytesAFileHoldsIsNoChangeOnAFullDisk) {
    {
        Headless console;
        set_skip_on_error();
        console.folder.write("USER5", "Tester\r\n");
        SimulateDiskFault(DiskFault::Full);
        uint64_t before = failure_count();
        int changes = FileChangeCount();
        Write("USER5", "Tester");
        EXPECT_EQ(failure_count(), before) << last_failure_message();
        EXPECT_EQ(FileChangeCount(), changes);
        Write("USER5", "Changed");
        EXPECT_EQ(last_failure_number(), ERR_DISK_FULL);
        SimulateDiskFault(DiskFault::None);
        EXPECT_EQ(console.folder.read("USER5"), "Tester\r\n");
    }
    Headless console;
    set_skip_on_error();
    SmallDisk disk(console.folder.path());
    if (!disk.mounted()) GTEST_SKIP() << "a small disk cannot be mounted here (not root)";
    console.folder.write("USER5", "Tester\r\n");
    disk.fill();
    uint64_t before = failure_count();
    Write("USER5", "Tester");
    EXPECT_EQ(failure_count(), before) << last_failure_message();
    Write("USER5", std::string(8192, 'y'));
    EXPECT_EQ(last_failure_number(), ERR_DISK_FULL);
    disk.free();
}

namespace {

// Every line of a data file read as the game reads one; false when the read
// failed.
bool ReadAll(const std::string& name, std::string& text) {
    uint64_t before = failure_count();
    open_file(9, name, FileMode::Read);
    while (!end_of_file(9)) text += read_line_from_file(9) + "|";
    close_file(9);
    return failure_count() == before;
}

}  // namespace

// A read that fails is a failure, never an end of file or a missing file:
// once through the test hook (an error at the look for the name and at the
// read of its bytes), and once on a real file whose read fails (memory that
// cannot be read, mounted over the file). A link to it is no data file and
// is never followed.
TEST(DiskFaults, AReadThatFailsIsAFailureNotAnEmptyOrMissingFile) {
    struct Case {
        const char* name;
        int readNumber;  // the read that fails: 1 the look, 2 the bytes
        int error;
    };
    const Case cases[] = {{"look, EIO", 1, EIO}, {"bytes, EIO", 2, EIO}, {"bytes, too many files", 2, EMFILE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console;
        set_skip_on_error();
        console.folder.write("USER5", "Tester\r\n1-003\r\n");
        // data_file_exists looks once; the open that follows reads the bytes.
        FailDataRead(c.readNumber, c.error);
        uint64_t before = failure_count();
        bool there = data_file_exists("USER5");
        std::string text;
        bool read = ReadAll("USER5", text);
        EXPECT_TRUE(there) << "a file that cannot be looked at is not missing";
        EXPECT_EQ(read, c.readNumber != 2);
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_number(), ERR_DEVICE_IO);
        EXPECT_EQ(last_failure_message(), "Device I/O error: data/USER5 could not be read: the disk failed (" +
                                              lower_case(std::strerror(c.error)) + ")");
        EXPECT_EQ(text, c.readNumber == 2 ? "" : "Tester|1-003|");
        // The disk mended, the file reads whole again.
        text.clear();
        EXPECT_TRUE(ReadAll("USER5", text));
        EXPECT_EQ(text, "Tester|1-003|");
    }

    Headless console;
    set_skip_on_error();
    fs::create_symlink("/proc/self/mem", console.folder.dataPath("USER6"));
    std::string text;
    EXPECT_FALSE(ReadAll("USER6", text));
    EXPECT_EQ(last_failure_message(), "Path/File access error: data/USER6 could not be read: USER6 is no plain file");
    EXPECT_EQ(text, "");

    UnreadableFile unreadable(console.folder, "USER5");
    if (!unreadable.made()) GTEST_SKIP() << "memory cannot be mounted over a file here (not root)";
    EXPECT_FALSE(ReadAll("USER5", text));
    EXPECT_EQ(last_failure_number(), ERR_DEVICE_IO);
    EXPECT_EQ(text, "");
}

// A look that fails keeps every change away from the file: nothing is
// written beside a file that may be there, nothing deleted or renamed.
TEST(DiskFaults, NothingIsWrittenWhereALookFailed) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"write", [] { Write("USER5", "Changed"); }},
        {"append", [] { Append("USER5", "More"); }},
        {"delete", [] { delete_file("USER5"); }},
        {"rename", [] { rename_file("USER5", "USER6"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        Headless console;
        set_skip_on_error();
        console.folder.write("user5", "Tester\r\n");
        FailDataRead(1, EIO);
        uint64_t before = failure_count();
        change();
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_number(), ERR_DEVICE_IO);
        EXPECT_EQ(console.folder.files(), std::vector<std::string>{"user5"});
        EXPECT_EQ(console.folder.read("user5"), "Tester\r\n");
    }
}

// A file far larger than any data file (a sparse one: it takes no room) is
// refused at once, not read into memory.
TEST(DiskFaults, AFileFarLargerThanAnyDataFileIsRefused) {
    Headless console;
    set_skip_on_error();
    {
        std::ofstream file(console.folder.dataPath("USERS.DAT"), std::ios::binary);
    }
    fs::resize_file(console.folder.dataPath("USERS.DAT"), uintmax_t{100} << 30);
    std::string text;
    EXPECT_FALSE(ReadAll("USERS.DAT", text));
    EXPECT_EQ(last_failure_number(), ERR_ACCESS);
    EXPECT_EQ(last_failure_message(),
              "Path/File access error: data/USERS.DAT could not be read: USERS.DAT is far too large to be a data file");
    EXPECT_EQ(data_file_size("USERS.DAT"), int64_t{100} << 30);
    EXPECT_EQ(data_file_size("USERS.HND"), -1);
}

// A file that the administrator write-protected is never replaced or
// appended to, whoever runs the game: the system lets the owner of every
// file replace it (a new file renamed over it), so the game looks at its
// permissions itself.
TEST(DiskFaults, AWriteProtectedFileIsNeverReplaced) {
    for (FileMode mode : {FileMode::Write, FileMode::Append}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Headless console;
        set_skip_on_error();
        console.folder.write("USER5", "Tester\r\n");
        fs::permissions(console.folder.dataPath("USER5"), fs::perms::owner_read | fs::perms::group_read |
                                                                 fs::perms::others_read);
        uint64_t before = failure_count();
        Put("USER5", mode, "Changed");
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_number(), ERR_PERMISSION_DENIED);
        EXPECT_EQ(last_file_failure().cause, "the file is write-protected");
        EXPECT_EQ(console.folder.read("USER5"), "Tester\r\n");
        EXPECT_EQ(console.folder.files(), std::vector<std::string>{"USER5"});
    }
}

// A file written as new never replaces one: not one there at the open, nor
// one that appeared while it was being written.
TEST(DiskFaults, AFileWrittenAsNewNeverReplacesAnother) {
    Headless console;
    set_skip_on_error();
    console.folder.write("FIRST.JNL", "first\r\n");
    Put("FIRST.JNL", FileMode::WriteNew, "second");
    EXPECT_EQ(last_failure_number(), ERR_FILE_EXISTS);
    EXPECT_EQ(console.folder.read("FIRST.JNL"), "first\r\n");

    uint64_t before = failure_count();
    open_file(25, "OTHER.JNL", FileMode::WriteNew);
    print_to_file(25, "mine");
    console.folder.write("OTHER.JNL", "theirs\r\n");
    close_file(25);
    EXPECT_EQ(failure_count(), before + 1);
    EXPECT_EQ(last_failure_number(), ERR_FILE_EXISTS);
    EXPECT_EQ(console.folder.read("OTHER.JNL"), "theirs\r\n");
    EXPECT_EQ(console.folder.files(), (std::vector<std::string>{"FIRST.JNL", "OTHER.JNL"}));

    Put("NEW.JNL", FileMode::WriteNew, "new");
    EXPECT_EQ(console.folder.read("NEW.JNL"), "new\r\n");
}

namespace {

FolderClaim Claim() {
    int reason = 0;
    return claim_data_folder(reason);
}

}  // namespace

// One run owns a data folder: a second claim, by another process or by
// another open of the folder's lock file, is refused until the first lets
// go, and a process that ends (killed or not) lets go by itself.
TEST(DiskFaults, OneRunOwnsADataFolder) {
    Headless console;
    EXPECT_EQ(Claim(), FolderClaim::Claimed);
    EXPECT_EQ(Claim(), FolderClaim::Claimed) << "this run holds it already";

    int other = open(console.folder.dataPath(console_detail::LOCK_FILE).c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    release_data_folder();
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Claim(), FolderClaim::InUse);
    close(other);

    // A killed holder lets go. The child says over a pipe when it holds the
    // folder, so the verdict never hangs on how fast the machine is.
    int holding[2];
    ASSERT_EQ(pipe(holding), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(holding[0]);
        int held = open(console.folder.dataPath(console_detail::LOCK_FILE).c_str(), O_RDWR);
        char said = flock(held, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(holding[1], &said, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(holding[1]);
    char said = 0;
    ASSERT_EQ(read(holding[0], &said, 1), 1);
    close(holding[0]);
    ASSERT_EQ(said, 'y');
    EXPECT_EQ(Claim(), FolderClaim::InUse);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(Claim(), FolderClaim::Claimed);

    fs::remove_all(console.folder.dataPath(""));
    release_data_folder();
    EXPECT_EQ(Claim(), FolderClaim::NoFolder);
    // A folder that is there but cannot be opened is no missing folder.
    fs::create_symlink("data", console.folder.path() + "/data");
    int reason = 0;
    EXPECT_EQ(claim_data_folder(reason), FolderClaim::Unavailable);
    EXPECT_EQ(reason, ELOOP);
}

// Whether the folder can be written is tried, not guessed: a real folder
// mounted read-only says no, with its reason, and leaves nothing behind.
TEST(DiskFaults, AFolderThatCannotBeWrittenIsFoundBeforeAnyWrite) {
    Headless console;
    EXPECT_EQ(data_folder_write_problem(), "");
    EXPECT_EQ(console.folder.files(), std::vector<std::string>{});
    SimulateDiskFault(DiskFault::ReadOnly);
    EXPECT_EQ(data_folder_write_problem(), "the data folder cannot be written");
    SimulateDiskFault(DiskFault::None);

    SmallDisk disk(console.folder.path());
    if (!disk.mounted()) GTEST_SKIP() << "a small disk cannot be mounted here (not root)";
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_EQ(data_folder_write_problem(), "the data folder cannot be written");
    EXPECT_EQ(failure_count(), 0u);
}
