// What the data files do when the disk or the folder under them is not as
// it should be: a full disk, a folder that cannot be written, a missing
// folder, something that is no file under a data file's name, and a last
// line left without its line end.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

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
            EXPECT_EQ(last_failure_message(), std::string("Path/File access error: ") + name + " is no plain file");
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
    EXPECT_EQ(last_failure_message(), "File not found: no data folder at " + where);
    for (FileMode mode : {FileMode::Write, FileMode::Append}) {
        open_file(5, "NEWS.TDY", mode);
        EXPECT_EQ(last_failure_number(), ERR_PATH_NOT_FOUND);
        EXPECT_EQ(last_failure_message(), "Path not found: no data folder at " + where);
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

namespace {

// A small filesystem of its own (tmpfs) mounted on a game folder's data/,
// for the real disk faults; only root can mount one.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : data_(folder + "/data") {
        mounted_ = mount("tmpfs", data_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(data_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fills the disk up to its last few bytes with a file of its own.
    void fill() const {
        std::ofstream filler(data_ + "/FILLER", std::ios::binary);
        std::string block(1024, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    bool makeReadOnly() const {
        return mount(nullptr, data_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string data_;
    bool mounted_ = false;
};

}  // namespace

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
    fs::remove(console.folder.dataPath("FILLER"));

    ASSERT_TRUE(disk.makeReadOnly());
    before = failure_count();
    Write("USER5", "Changed");
    EXPECT_EQ(last_failure_number(), ERR_PERMISSION_DENIED);
    EXPECT_EQ(last_failure_message(), "Permission denied: the data folder cannot be written");
    Append("NEWS.TDY", "|14News");
    EXPECT_EQ(last_failure_number(), ERR_PERMISSION_DENIED);
    Append("MAIL5.ML", "%p");
    EXPECT_EQ(last_failure_number(), ERR_PERMISSION_DENIED);
    EXPECT_EQ(console.folder.read("USER5"), "Tester\r\n");
    EXPECT_EQ(console.folder.read("NEWS.TDY"), "12-14-2026\r\n");
    EXPECT_FALSE(console.folder.exists("MAIL5.ML"));
}
