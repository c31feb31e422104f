// The data folder's one door, attacked from every side: whatever operation
// reaches a file (read, write, write as new, append, delete, rename, size,
// existence), a link is never followed, a write-protected file or folder is
// never changed, whoever runs the game, and only what must survive a power
// cut is flushed to the disk, once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "console/data_disk.h"
#include "console/system_calls.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace fs = std::filesystem;

namespace {

// Every operation of the console on a data file that can change it, each as
// the game makes it.
struct Operation {
    const char* what;
    std::function<void(const std::string&)> on;
};

void Put(const std::string& name, FileMode mode, const std::string& text) {
    uint64_t before = failure_count();
    open_file(25, name, mode);
    if (failure_count() != before) return;
    print_to_file(25, text);
    close_file(25);
}

const std::vector<Operation> CHANGES = {
    {"write", [](const std::string& name) { Put(name, FileMode::Write, "Changed"); }},
    {"write as new", [](const std::string& name) { Put(name, FileMode::WriteNew, "Changed"); }},
    {"remake", [](const std::string& name) { Put(name, FileMode::Remake, "Changed"); }},
    {"append", [](const std::string& name) { Put(name, FileMode::Append, "More"); }},
    {"delete", [](const std::string& name) { delete_file(name); }},
    {"rename", [](const std::string& name) { rename_file(name, "MOVED"); }},
};

// Every file of a folder (names and bytes), links as what they point to.
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (fs::is_symlink(entry.symlink_status()))
            all[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(entry.status()))
            all[name] = [&] {
                std::ifstream in(entry.path(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }();
        else
            all[name] = "(other)";
    }
    all.erase(console_detail::LOCK_FILE);
    return all;
}

// Flushing on for one test, off again after it, as the other tests have it.
struct Flushing {
    Flushing() { FlushToDisk(true); }
    ~Flushing() { FlushToDisk(false); }
};

}  // namespace

// A link under a data file's name is no data file: nothing reads through
// it, writes through it or over it, removes it or moves it, whether its
// target is a file of the folder, a file elsewhere or nothing at all. The
// link and its target stay as they are, and each refusal names the file.
TEST(DataDoor, NothingGoesThroughALink) {
    const std::vector<std::pair<const char*, std::string>> targets = {
        {"a file of the folder", "USER4"}, {"a file elsewhere", "../OUTSIDE"}, {"nothing", "GONE"}};
    for (const auto& [target, path] : targets) {
        std::vector<Operation> all = CHANGES;
        all.push_back({"read", [](const std::string& name) { Put(name, FileMode::Read, ""); }});
        all.push_back({"exists", [](const std::string& name) { EXPECT_TRUE(data_file_exists(name)); }});
        all.push_back({"size", [](const std::string& name) { EXPECT_EQ(data_file_size(name), -1); }});
        all.push_back({"writable", [](const std::string& name) { EXPECT_FALSE(data_file_writable(name)); }});
        for (const Operation& operation : all) {
            SCOPED_TRACE(std::string(target) + ", " + operation.what);
            Headless console;
            set_skip_on_error();
            console.folder.write("USER4", "Ann\r\n");
            std::ofstream(console.folder.path() + "/OUTSIDE") << "outside";
            fs::create_symlink(path, console.folder.dataPath("USER5"));
            const auto before = Contents(console.folder.dataPath(""));
            uint64_t failures = failure_count();
            operation.on("USER5");
            EXPECT_EQ(failure_count(), failures + 1);
            EXPECT_EQ(last_failure_number(), ERR_ACCESS);
            EXPECT_EQ(last_file_failure().file, "USER5");
            EXPECT_EQ(last_file_failure().cause, "USER5 is no plain file");
            EXPECT_EQ(Contents(console.folder.dataPath("")), before);
            EXPECT_EQ(console.folder.read("../OUTSIDE"), "outside");
        }
    }
}

// A file rewritten keeps the permissions whoever looks after the game gave
// it (the password list kept from other users, say), and a name left under
// its scratch name is never written through: another file that it names
// stays as it is.
TEST(DataDoor, ARewrittenFileKeepsItsPermissionsAndWritesThroughNoLeftName) {
    for (mode_t mode : {0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        Headless console;
        set_skip_on_error();
        console.folder.write("USERS.DAT", "one\r\n");
        console.folder.write("USER4", "Ann\r\n");
        ASSERT_EQ(chmod(console.folder.dataPath("USERS.DAT").c_str(), mode), 0);
        // What a stopped run, or someone else, left under the scratch name.
        ASSERT_EQ(link(console.folder.dataPath("USER4").c_str(), console.folder.dataPath(".USERS.DAT.~new").c_str()), 0);
        uint64_t failures = failure_count();
        Put("USERS.DAT", FileMode::Write, "two");
        EXPECT_EQ(failure_count(), failures);
        EXPECT_EQ(console.folder.read("USERS.DAT"), "two\r\n");
        EXPECT_EQ(console.folder.read("USER4"), "Ann\r\n");
        struct stat status {};
        ASSERT_EQ(stat(console.folder.dataPath("USERS.DAT").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
}

// A file that whoever looks after the game write-protected is never
// changed, moved or removed, by the root user too (who may write anything),
// and the player is told so; a file without its protection is changed as
// ever.
TEST(DataDoor, AWriteProtectedFileIsNeverChangedMovedOrRemoved) {
    for (const Operation& operation : CHANGES) {
        for (mode_t mode : {mode_t{0444}, mode_t{0400}, mode_t{0}}) {
            SCOPED_TRACE(std::string(operation.what) + " of a file of mode " + std::to_string(mode));
            Headless console;
            set_skip_on_error();
            console.folder.write("NEWS.TDY", "12-13-2026\r\n");
            ASSERT_EQ(chmod(console.folder.dataPath("NEWS.TDY").c_str(), mode), 0);
            const auto before = Contents(console.folder.dataPath(""));
            operation.on("NEWS.TDY");
            bool asNew = std::string(operation.what) == "write as new";
            EXPECT_EQ(last_failure_number(), asNew ? ERR_FILE_EXISTS : ERR_PERMISSION_DENIED);
            if (!asNew) {
                EXPECT_EQ(last_file_failure().file, "NEWS.TDY");
                EXPECT_EQ(last_file_failure().cause, "the file is write-protected");
            }
            EXPECT_EQ(Contents(console.folder.dataPath("")), before);
            chmod(console.folder.dataPath("NEWS.TDY").c_str(), 0644);
        }
    }
}

// A folder that whoever looks after the game made read-only (no write
// permission for anyone, as `chmod -R a-w data` leaves it) is never
// changed, by the root user too: no file is made, written, appended to,
// removed or moved in it, and the start is told before anything is.
TEST(DataDoor, AWriteProtectedFolderIsNeverChanged) {
    for (const Operation& operation : CHANGES) {
        for (const char* name : {"USER5", "NEW.FILE"}) {
            SCOPED_TRACE(std::string(operation.what) + " of " + name);
            Headless console;
            set_skip_on_error();
            console.folder.write("USER5", "Tester\r\n");
            ASSERT_EQ(chmod(console.folder.dataPath("USER5").c_str(), 0444), 0);
            ASSERT_EQ(chmod(console.folder.dataPath("").c_str(), 0555), 0);
            EXPECT_EQ(data_folder_write_problem(), "the data folder cannot be written");
            const auto before = Contents(console.folder.dataPath(""));
            uint64_t failures = failure_count();
            operation.on(name);
            EXPECT_GT(failure_count(), failures);
            EXPECT_EQ(Contents(console.folder.dataPath("")), before);
            chmod(console.folder.dataPath("").c_str(), 0755);
        }
    }
}

// Whether the folder can be written is asked of the disk without writing:
// the folder holds the same names before and after, and what runs stopped in
// the middle of a write left behind (their scratch files, and the probe an
// earlier version made and could leave) goes once the folder is this run's.
// Anything else that only looks like it stays.
TEST(DataDoor, AStartWritesNoProbeAndClearsWhatStoppedRunsLeft) {
    Headless console;
    for (const char* name : {"USER5", ".USER5.~new", ".~write-probe-1", ".~new", ".kept", "USER5.~new"})
        console.folder.write(name, "x");
    const auto before = Contents(console.folder.dataPath(""));
    EXPECT_EQ(data_folder_write_problem(), "");
    EXPECT_EQ(Contents(console.folder.dataPath("")), before);
    int reason = 0;
    ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
    EXPECT_EQ(console.folder.files(), (std::vector<std::string>{".kept", ".~new", "USER5", "USER5.~new"}));
}

namespace {

// A child process that holds the folder the way asked and says so over a
// pipe; killed when the test is done with it.
struct Holder {
    pid_t pid = -1;
    Holder(const std::string& folder, const std::function<bool()>& take) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            char said = take() ? 'y' : 'n';
            if (write(ready[1], &said, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char said = 0;
        if (read(ready[0], &said, 1) != 1 || said != 'y') pid = -1;
        close(ready[0]);
        (void)folder;
    }
    ~Holder() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

}  // namespace

// Every run takes both locks it can: the folder's own and the one on the
// lock's file. A run on a file system that keeps only one of them finds the
// run that holds the folder by that one, and is refused; it never plays
// beside it.
TEST(DataDoor, EveryRunFindsTheHolderWhicheverLockItCanTake) {
    Headless console;
    const std::string data = console.folder.dataPath("");
    {
        Holder game(data, [] {
            int reason = 0;
            return claim_data_folder(reason) == FolderClaim::Claimed;
        });
        ASSERT_GT(game.pid, 0);
        int folder = open(data.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_NE(flock(folder, LOCK_EX | LOCK_NB), 0) << "the folder's own lock";
        close(folder);
        int file = open((data + "/.dravenmoor-lock").c_str(), O_RDWR);
        ASSERT_GE(file, 0);
        EXPECT_NE(flock(file, LOCK_EX | LOCK_NB), 0) << "the lock's file, for a run whose folder lock fails";
        close(file);
        int reason = 0;
        EXPECT_EQ(claim_data_folder(reason), FolderClaim::InUse);
    }
    {
        // A run that could lock only the lock's file holds the folder too.
        Holder other(data, [&] {
            int file = open((data + "/.dravenmoor-lock").c_str(), O_RDWR | O_CREAT, 0666);
            return file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0;
        });
        ASSERT_GT(other.pid, 0);
        int reason = 0;
        EXPECT_EQ(claim_data_folder(reason), FolderClaim::InUse);
    }
    int reason = 0;
    EXPECT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
}

// A file the game makes, whichever way (written, written as new, made again
// from the data, appended to while missing), is its owner's alone, or in a
// folder shared by a group (group-writable and setgid) the group's as well,
// whatever the umask: never readable by other users, and always changeable
// by the next player of the group.
TEST(DataDoor, ANewFileIsItsOwnersAndASharedFoldersGroups) {
    for (bool shared : {false, true}) {
        for (const auto& [mask, masked] : {std::pair{mode_t{022}, "022"}, {mode_t{077}, "077"}, {mode_t{0}, "000"}}) {
            SCOPED_TRACE(std::string(shared ? "shared" : "one player's") + ", umask " + masked);
            Headless console;
            set_skip_on_error();
            const std::string data = console.folder.dataPath("");
            if (shared) {
                ASSERT_EQ(chmod(data.c_str(), 02770), 0);
            }
            struct stat folder {};
            ASSERT_EQ(stat(data.c_str(), &folder), 0);
            const mode_t before = umask(mask);
            Put("USER5", FileMode::Write, "Ann");
            Put("USER6", FileMode::WriteNew, "Bob");
            Put("CURLOC.ANS", FileMode::Remake, "art");
            Put("MAIL5.ML", FileMode::Append, "|14A note.");
            umask(before);
            for (const char* name : {"USER5", "USER6", "CURLOC.ANS", "MAIL5.ML"}) {
                struct stat status {};
                ASSERT_EQ(stat(console.folder.dataPath(name).c_str(), &status), 0) << name;
                EXPECT_EQ(status.st_mode & 07777, shared ? 0660u : 0600u) << name;
                EXPECT_EQ(status.st_gid, folder.st_gid) << name;
            }
        }
    }
}

// Any user who may read the data folder can take the folder's own lock
// (flock data sleep 60): it keeps no run out where the lock on the lock's
// file can be had. That file is made for its owner alone (and for the
// folder's group where the folder is shared), so only a user who may change
// files in the folder can open it. A lock's file that others could open,
// left by an earlier version of the game, is replaced under its lock by one
// they cannot: one opened by another user beforehand holds nothing, and
// keeps no run out.
TEST(DataDoor, OnlyAUserWhoMayChangeTheFolderCanHoldIt) {
    Headless console;
    const std::string data = console.folder.dataPath("");
    const std::string lockFile = console.folder.dataPath(console_detail::LOCK_FILE);
    const auto modeOf = [](const std::string& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 07777u;
    };
    // A run of another process, while this one holds the folder.
    const auto anotherRunIsKeptOut = [&] {
        Holder other(data, [] {
            release_data_folder();
            int reason = 0;
            return claim_data_folder(reason) == FolderClaim::InUse;
        });
        return other.pid > 0;
    };
    {
        Holder reader(data, [&] {
            int folder = open(data.c_str(), O_RDONLY | O_DIRECTORY);
            return folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) == 0;
        });
        ASSERT_GT(reader.pid, 0);
        int reason = 0;
        EXPECT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
        EXPECT_EQ(modeOf(lockFile), 0600u);
        EXPECT_TRUE(anotherRunIsKeptOut());
        release_data_folder();
    }
    {
        ASSERT_EQ(chmod(lockFile.c_str(), 0644), 0);
        int opened = open(lockFile.c_str(), O_RDONLY);
        ASSERT_GE(opened, 0);
        int reason = 0;
        EXPECT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
        EXPECT_EQ(modeOf(lockFile), 0600u);
        EXPECT_NE(flock(opened, LOCK_EX | LOCK_NB), 0) << "the old file is held to the run's end";
        close(opened);
        EXPECT_TRUE(anotherRunIsKeptOut());
        release_data_folder();
        EXPECT_EQ(console.folder.files(), std::vector<std::string>{}) << "a scratch file is left";
    }
    if (geteuid() == 0) {
        // A user who may not change the folder cannot open the lock's file.
        ASSERT_EQ(chmod(console.folder.path().c_str(), 0755), 0);
        Holder stranger(data, [&] {
            if (setgid(65534) != 0 || setuid(65534) != 0) return false;
            return open(lockFile.c_str(), O_RDONLY) < 0 && errno == EACCES;
        });
        EXPECT_GT(stranger.pid, 0);
    }
}

// With flushing on, what must survive a power cut is on the disk before it
// counts (a record's scratch file before it takes the name, an append before
// it ends), and the folder's names once after a change of names, once for a
// change of several files at its end; a file made again from the data and
// an append of nothing flush nothing, nor does a write whose bytes are there
// already (they are on the disk: what a stopped run left there, the next
// run's start puts on it), nor a change of several files left without its
// end, whose names the next ask puts on the disk with its own.
TEST(DataDoor, OnlyWhatMustSurviveIsFlushedAndTheFolderOnceAChange) {
    Headless console;
    set_skip_on_error();
    Flushing flushing;
    console.folder.write("NEWS.TDY", "12-14-2026\r\n");
    TakeFlushes(console.folder);
    using Names = std::vector<std::string>;

    Put("USER5", FileMode::Write, "Ann");
    EXPECT_EQ(TakeFlushes(console.folder), (Names{".USER5.~new", "(folder)"})) << "a new record";
    Put("USER5", FileMode::Write, "Ann");
    EXPECT_EQ(TakeFlushes(console.folder), Names{}) << "the same bytes again";
    Put("USER5", FileMode::Write, "Bob");
    EXPECT_EQ(TakeFlushes(console.folder), (Names{".USER5.~new", "(folder)"})) << "a record replaced";
    Put("CURLOC.ANS", FileMode::Remake, "art");
    Put("CURLOC.ANS", FileMode::Remake, "other art");
    EXPECT_EQ(TakeFlushes(console.folder), Names{}) << "the place's picture";
    Put("NEWS.TDY", FileMode::Append, "|14A line");
    EXPECT_EQ(TakeFlushes(console.folder), Names{"NEWS.TDY"}) << "an append to a file";
    Put("MAIL4.ML", FileMode::Append, "|14A line");
    EXPECT_EQ(TakeFlushes(console.folder), (Names{".MAIL4.ML.~new", "(folder)"})) << "an append that makes its file";
    open_file(26, "NEWS.TDY", FileMode::Append);
    close_file(26);
    EXPECT_EQ(TakeFlushes(console.folder), Names{}) << "an append of nothing";
    rename_file("MAIL4.ML", "MAIL5.ML");
    delete_file("MAIL5.ML");
    EXPECT_EQ(TakeFlushes(console.folder), (Names{"(folder)", "(folder)"})) << "a rename and a delete";
    {
        FileChangeGroup change;
        Put("USER6", FileMode::Write, "Cyd");
        Put("USER7", FileMode::Write, "Dee");
        Put("NEWS.TDY", FileMode::Append, "|14Another line");
        delete_file("CURLOC.ANS");
        EXPECT_TRUE(change.end());
    }
    EXPECT_EQ(TakeFlushes(console.folder), (Names{".USER6.~new", ".USER7.~new", "NEWS.TDY", "(folder)"}))
        << "a change of several files";
    {
        FileChangeGroup same;
        Put("USER6", FileMode::Write, "Cyd");
        EXPECT_TRUE(same.end());
    }
    EXPECT_EQ(TakeFlushes(console.folder), Names{}) << "a change that wrote what was there";
    {
        FileChangeGroup left;
        Put("USER8", FileMode::Write, "Fay");
        delete_file("USER7");
    }
    EXPECT_EQ(TakeFlushes(console.folder), Names{".USER8.~new"}) << "a change left without its end";
    EXPECT_TRUE(flush_file_changes());
    EXPECT_EQ(TakeFlushes(console.folder), Names{"(folder)"}) << "the next ask";
    FlushToDisk(false);
    Put("USER5", FileMode::Write, "Eve");
    EXPECT_EQ(TakeFlushes(console.folder), Names{}) << "flushing off";
    EXPECT_EQ(console.folder.read("USER5"), "Eve\r\n");
}

// An append never writes through a second name: a news file or a mailbox
// that is also a file elsewhere (a link from outside the folder, or from
// another name in it, as a backup made with links leaves) gains the line
// under its own name alone, and the other name keeps the file as it was.
TEST(DataDoor, AnAppendNeverWritesThroughASecondName) {
    struct Case {
        const char* name;
        const char* other;  // the second name, from the game folder
    };
    const Case cases[] = {{"NEWS.TDY", "OUTSIDE"}, {"MAIL4.ML", "OUTSIDE"}, {"MAIL4.ML", "data/MAIL5.ML"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " also " + c.other);
        Headless console;
        set_skip_on_error();
        console.folder.write(c.name, "12-14-2026\r\n");
        const std::string other = console.folder.path() + "/" + c.other;
        fs::create_hard_link(console.folder.dataPath(c.name), other);
        uint64_t failures = failure_count();
        Put(c.name, FileMode::Append, "|14Ann came by.");
        EXPECT_EQ(failure_count(), failures);
        EXPECT_EQ(console.folder.read(c.name), "12-14-2026\r\n|14Ann came by.\r\n");
        EXPECT_EQ(fs::hard_link_count(console.folder.dataPath(c.name)), 1u);
        std::ifstream in(other, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "12-14-2026\r\n");
        Put(c.name, FileMode::Append, "|14Bob left.");
        EXPECT_EQ(console.folder.read(c.name), "12-14-2026\r\n|14Ann came by.\r\n|14Bob left.\r\n");
    }
}

namespace {

// One call of the door's table in place of the system's for a test.
struct OwnCall {
    console_detail::SystemCalls saved = console_detail::system_calls();
    ~OwnCall() { console_detail::system_calls() = saved; }
};

}  // namespace

// A file rewritten by another account than its owner's keeps its group
// where its owner cannot be given back: in a game shared by a group, the
// next player may still write it. Where the owner can be given (root), both
// are kept.
TEST(DataDoor, ARewrittenFileKeepsItsGroupWhereItsOwnerCannotBeGiven) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    for (bool ownerGiven : {true, false}) {
        SCOPED_TRACE(ownerGiven ? "the owner may be given" : "only the group may be given");
        Headless console;
        set_skip_on_error();
        console.folder.write("USERS.DAT", "one\r\n");
        ASSERT_EQ(chown(console.folder.dataPath("USERS.DAT").c_str(), 4321, 4322), 0);
        ASSERT_EQ(chmod(console.folder.dataPath("USERS.DAT").c_str(), 0664), 0);
        OwnCall own;
        if (!ownerGiven) {
            // As every user but root: a file is given to no other owner.
            console_detail::system_calls().fchown = [](int descriptor, uid_t owner, gid_t group) {
                if (owner != static_cast<uid_t>(-1) && owner != geteuid()) {
                    errno = EPERM;
                    return -1;
                }
                return console_detail::real_system_calls().fchown(descriptor, owner, group);
            };
        }
        uint64_t failures = failure_count();
        Put("USERS.DAT", FileMode::Write, "two");
        EXPECT_EQ(failure_count(), failures);
        struct stat status {};
        ASSERT_EQ(stat(console.folder.dataPath("USERS.DAT").c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, ownerGiven ? 4321u : geteuid());
        EXPECT_EQ(status.st_gid, 4322u);
        EXPECT_EQ(status.st_mode & 07777, 0664u);
    }
}

// A copy that replaces a file takes the old file's owner, group and mode,
// or the file is not replaced and the failure is told with its file: a
// record kept from other users never becomes readable by them because a
// call that passes them on failed. Where only the owner cannot be given (a
// folder shared by a group, the file another player's), the copy is this
// user's with the old group and mode, which gives no one more than before.
TEST(DataDoor, AReplacementKeepsTheOldFilesOwnerAndModeOrIsNotMade) {
    // How the calls that pass them on fail: every user but root is refused
    // another's owner (EPERM), and a group it is not in as well.
    enum class Chown { Works, OwnerRefused, BothRefused, BothFail };
    struct Case {
        const char* name;
        bool otherOwner;  // the old file another user's (only root can make one)
        mode_t mode;      // the old file's
        Chown chown;
        bool chmodFails;
        bool made;
    };
    const Case cases[] = {
        {"the mode cannot be given: the group would lose the file", false, 0660, Chown::Works, true, false},
        {"the mode cannot be given: others could read the file before", false, 0644, Chown::Works, true, false},
        {"the mode cannot be given, but the copy has it as made", false, 0600, Chown::Works, true, true},
        {"owner and group cannot be given, but they are this user's", false, 0640, Chown::BothFail, false, true},
        {"another player's, only its group can be given", true, 0660, Chown::OwnerRefused, false, true},
        {"another player's, neither owner nor group can be given", true, 0660, Chown::BothRefused, false, false},
        {"another player's, open to every user, neither can be given", true, 0666, Chown::BothRefused, false, true},
        {"another player's, neither can be given, nor the mode", true, 0666, Chown::BothRefused, true, false},
    };
    static Chown chownDoes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && geteuid() != 0) continue;  // only root can give a file to another owner
        Headless console;
        set_skip_on_error();
        const std::string path = console.folder.dataPath("USER5");
        console.folder.write("USER5", "Ann\r\n");
        if (c.otherOwner) {
            ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        struct stat old {};
        ASSERT_EQ(stat(path.c_str(), &old), 0);
        OwnCall own;
        chownDoes = c.chown;
        console_detail::system_calls().fchown = [](int descriptor, uid_t owner, gid_t group) {
            const bool ownerAsked = owner != static_cast<uid_t>(-1);
            if (chownDoes == Chown::BothFail || chownDoes == Chown::BothRefused ||
                (chownDoes == Chown::OwnerRefused && ownerAsked)) {
                errno = chownDoes == Chown::BothFail ? EIO : EPERM;
                return -1;
            }
            return console_detail::real_system_calls().fchown(descriptor, owner, group);
        };
        if (c.chmodFails) {
            console_detail::system_calls().fchmod = [](int, mode_t) {
                errno = EIO;
                return -1;
            };
        }
        uint64_t failures = failure_count();
        Put("USER5", FileMode::Write, "Bob");
        struct stat now {};
        ASSERT_EQ(stat(path.c_str(), &now), 0);
        if (!c.made) {
            EXPECT_EQ(failure_count(), failures + 1);
            EXPECT_NE(last_failure_message().find("USER5"), std::string::npos) << last_failure_message();
            EXPECT_EQ(console.folder.read("USER5"), "Ann\r\n");
            EXPECT_EQ(now.st_ino, old.st_ino);
            EXPECT_EQ(console.folder.files(), std::vector<std::string>{"USER5"});
            continue;
        }
        EXPECT_EQ(failure_count(), failures) << last_failure_message();
        EXPECT_EQ(console.folder.read("USER5"), "Bob\r\n");
        EXPECT_EQ(now.st_mode & 07777, c.mode);
        EXPECT_EQ(now.st_uid, c.chown == Chown::Works ? old.st_uid : geteuid());
        if (c.chown != Chown::BothRefused) {
            EXPECT_EQ(now.st_gid, old.st_gid);
        }
    }
}

// Nothing left under a file's scratch name stops the file being written:
// a folder there (which the game never makes, so it is left as it is),
// something that is no plain file, or another file's name, whether the
// write replaces the file or makes it for an append; nor after the next
// start has cleared what it clears.
TEST(DataDoor, NothingLeftUnderAScratchNameStopsAWrite) {
    struct Case {
        const char* what;
        std::function<void(const std::string& scratch, const harness::GameFolder&)> leave;
        bool stays;  // what was left stays where it is
    };
    const Case cases[] = {
        {"an empty folder", [](const std::string& scratch, const harness::GameFolder&) { fs::create_directory(scratch); },
         true},
        {"a folder with a file in it",
         [](const std::string& scratch, const harness::GameFolder&) {
             fs::create_directory(scratch);
             std::ofstream(scratch + "/KEPT") << "kept";
         },
         true},
        {"a named pipe", [](const std::string& scratch, const harness::GameFolder&) { mkfifo(scratch.c_str(), 0666); },
         false},
        {"a link to a file outside",
         [](const std::string& scratch, const harness::GameFolder& folder) {
             std::ofstream(folder.path() + "/OUTSIDE") << "outside";
             fs::create_symlink(folder.path() + "/OUTSIDE", scratch);
         },
         false},
    };
    for (const Case& c : cases) {
        for (FileMode mode : {FileMode::Write, FileMode::Append}) {
            SCOPED_TRACE(std::string(c.what) + (mode == FileMode::Write ? ", a record replaced" : ", a mailbox made"));
            Headless console;
            set_skip_on_error();
            const std::string name = mode == FileMode::Write ? "USER5" : "MAIL5.ML";
            if (mode == FileMode::Write) console.folder.write(name, "Ann\r\n");
            const std::string scratch = console.folder.dataPath("." + name + ".~new");
            c.leave(scratch, console.folder);
            for (const char* line : {"Bob", "Cyd"}) {
                uint64_t failures = failure_count();
                Put(name, mode, line);
                EXPECT_EQ(failure_count(), failures) << last_failure_message();
                int reason = 0;
                EXPECT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
            }
            EXPECT_EQ(console.folder.read(name), mode == FileMode::Write ? "Cyd\r\n" : "Bob\r\nCyd\r\n");
            std::error_code error;
            EXPECT_EQ(fs::exists(fs::symlink_status(scratch, error)), c.stays);
            if (fs::exists(scratch + "/KEPT", error)) {
                EXPECT_EQ(console.folder.read("." + name + ".~new/KEPT"), "kept");
            }
            if (fs::exists(console.folder.path() + "/OUTSIDE", error)) {
                EXPECT_EQ(console.folder.read("../OUTSIDE"), "outside");
            }
            for (const std::string& file : console.folder.files()) {
                EXPECT_TRUE(file == name || file == "." + name + ".~new") << file << " is left";
            }
        }
    }
}

namespace {

// A file made immutable (chattr +i) while it stands; freed again at the end.
struct Immutable {
    std::string path;
    bool made = false;
    explicit Immutable(const std::string& file) : path(file) { made = Set(true); }
    ~Immutable() {
        if (made) Set(false);
    }
    bool Set(bool on) const {
        int descriptor = open(path.c_str(), O_RDONLY);
        int flags = 0;
        bool done = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                    ioctl(descriptor, FS_IOC_SETFLAGS, &(flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;
        if (descriptor >= 0) close(descriptor);
        return done;
    }
};

}  // namespace

// A file made immutable by whoever looks after the game is read as ever and
// never changed: it is write-protected, not a file that cannot be looked at.
TEST(DataDoor, AnImmutableFileIsReadAndNeverChanged) {
    for (const Operation& operation : CHANGES) {
        SCOPED_TRACE(operation.what);
        Headless console;
        set_skip_on_error();
        console.folder.write("NEWS.TDY", "12-13-2026\r\n");
        Immutable frozen(console.folder.dataPath("NEWS.TDY"));
        if (!frozen.made) GTEST_SKIP() << "this file system or user cannot make a file immutable";
        const auto before = Contents(console.folder.dataPath(""));
        uint64_t failures = failure_count();
        EXPECT_TRUE(data_file_exists("NEWS.TDY"));
        open_file(7, "NEWS.TDY", FileMode::Read);
        EXPECT_EQ(take_rest_of_file(7), "12-13-2026\r\n");
        close_file(7);
        EXPECT_FALSE(data_file_writable("NEWS.TDY"));
        EXPECT_EQ(failure_count(), failures + 1);
        operation.on("NEWS.TDY");
        bool asNew = std::string(operation.what) == "write as new";
        EXPECT_EQ(last_failure_number(), asNew ? ERR_FILE_EXISTS : ERR_PERMISSION_DENIED);
        EXPECT_EQ(Contents(console.folder.dataPath("")), before);
    }
}

// While a run holds the data folder, every file it reads and writes is in
// the folder it locked, whatever the path comes to name: a folder renamed
// and another put in its place (a backup restored) is neither written nor
// read by it, and is free for a run of its own.
TEST(DataDoor, ARunWritesOnlyTheFolderItHoldsWhenTheFolderIsReplaced) {
    Headless console;
    set_skip_on_error();
    console.folder.write("USER5", "Ann\r\n");
    int reason = 0;
    ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
    Put("USER5", FileMode::Write, "Bob");
    const fs::path data = console.folder.dataPath("");
    const fs::path held = fs::path(console.folder.path()) / "data held";
    fs::rename(data, held);
    fs::create_directory(data);
    std::ofstream(data / "USER5", std::ios::binary) << "Restored\r\n";
    std::ofstream(data / "NEWS.TDY", std::ios::binary) << "12-14-2026\r\n";

    Put("USER5", FileMode::Write, "Cyd");
    Put("MAIL5.ML", FileMode::Append, "|14A note.");
    delete_file("NEWS.TDY");
    EXPECT_FALSE(data_file_exists("NEWS.TDY"));
    EXPECT_EQ(Contents(held.string()), (std::map<std::string, std::string>{{"MAIL5.ML", "|14A note.\r\n"},
                                                                             {"USER5", "Cyd\r\n"}}));
    EXPECT_EQ(Contents(data.string()),
              (std::map<std::string, std::string>{{"NEWS.TDY", "12-14-2026\r\n"}, {"USER5", "Restored\r\n"}}));
    // The folder now under the path is no run's: another run claims it.
    Holder other(data.string(), [&] {
        int descriptor = open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    });
    EXPECT_GT(other.pid, 0);
}

// A file system that cannot flush (EINVAL from a flush) keeps nothing safe
// from a power cut: it is told once, at the start where the start's flush
// finds it, otherwise as the first change made on it, not put on the disk;
// the changes after it go on as the disk allows.
TEST(DataDoor, AFileSystemThatCannotFlushIsToldOnce) {
    struct Case {
        const char* which;
        bool files, folder;  // whose flushes fail with EINVAL
        bool claimed;        // the folder claimed first, as a start claims it
    };
    const Case cases[] = {{"files and folder", true, true, false},
                          {"the folder's alone", false, true, false},
                          {"files' alone", true, false, false},
                          {"files and folder, at the start", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        Headless console;
        set_skip_on_error();
        Flushing flushing;
        OwnCall own;
        if (c.files) console_detail::system_calls().fdatasync = [](int) { return errno = EINVAL, -1; };
        if (c.folder) console_detail::system_calls().fsync = [](int) { return errno = EINVAL, -1; };
        uint64_t before = failure_count();
        int reason = 0;
        if (c.claimed) {
            ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
        }
        Put("USER5", FileMode::Write, "Ann");
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_message(), std::string("Device I/O error: ") +
                                              (c.claimed ? "the data folder" : "data/USER5") +
                                              " could not be put on the disk: its file system cannot put anything on "
                                              "the disk (invalid argument)");
        EXPECT_EQ(console.folder.read("USER5"), "Ann\r\n");
        before = failure_count();
        Put("USER5", FileMode::Write, "Bob");
        Put("NEWS.TDY", FileMode::Append, "|14A line");
        rename_file("NEWS.TDY", "NEWS.YST");
        EXPECT_TRUE(flush_file_changes());
        EXPECT_EQ(failure_count(), before) << last_failure_message();
        EXPECT_EQ(console.folder.read("USER5"), "Bob\r\n");
    }
}

// A flush that fails where nobody asks (a change of several files left
// without its end, the lock's own file at the claim) is told, with the file
// it befell: at once at the claim, at the next ask otherwise, even when the
// flush made again there works. A flush that failed may have lost what it
// was to keep.
TEST(DataDoor, AFlushThatFailsWhereNobodyAskedIsTold) {
    struct Case {
        const char* which;
        bool folder;  // the folder's flush fails once, or a file's
        bool claim;   // at the claim, or in a change left without its end
    };
    const Case cases[] = {
        {"the folder's, in a change left without its end", true, false},
        {"the lock's file, at the claim", false, true},
    };
    static int failing = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        Headless console;
        set_skip_on_error();
        Flushing flushing;
        OwnCall own;
        const auto fails = [](int) {
            if (failing > 0 && --failing == 0) return errno = EIO, -1;
            return 0;
        };
        if (c.folder)
            console_detail::system_calls().fsync = fails;
        else
            console_detail::system_calls().fdatasync = fails;
        const std::string told = c.folder ? "the data folder" : "data/" + std::string(console_detail::LOCK_FILE);
        uint64_t before = failure_count();
        if (c.claim) {
            failing = 1;
            int reason = 0;
            ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
        } else {
            {
                FileChangeGroup left;
                Put("USER5", FileMode::Write, "Ann");
                failing = 1;
            }
            EXPECT_EQ(failure_count(), before) << "told where nobody asked";
            // The next ask flushes again, which works, and tells the failure.
            EXPECT_FALSE(flush_file_changes());
        }
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_message(),
                  "Device I/O error: " + told + " could not be put on the disk: the disk failed (input/output error)");
        // Told once: the next ask finds the disk sound.
        before = failure_count();
        Put("USER6", FileMode::Write, "Bob");
        EXPECT_TRUE(flush_file_changes());
        EXPECT_EQ(failure_count(), before) << last_failure_message();
    }
}

// A flush of the folder that failed is told once, with the file asked
// about; asked again with nothing changed since, the answer stays no (a
// flush made again may work though what the failed one was to keep is
// lost), until a change is made and its ask finds the disk sound. Nothing
// of it is carried into the next run of the same process: a change of
// several files left without its end there leaves no failure behind.
TEST(DataDoor, AFailedFlushStaysNoUntilAChangeAndNothingOfItOutlastsTheRun) {
    {
        Headless console;
        set_skip_on_error();
        Flushing flushing;
        TakeFlushes(console.folder);
        FailFlush(2);  // the record's bytes, then the folder
        uint64_t before = failure_count();
        Put("USER5", FileMode::Write, "Ann");
        FailFlush(0);
        EXPECT_EQ(failure_count(), before + 1);
        EXPECT_EQ(last_failure_message(),
                  "Device I/O error: data/USER5 could not be put on the disk: the disk failed (input/output error)");
        EXPECT_FALSE(flush_file_changes());
        EXPECT_FALSE(flush_file_changes());
        EXPECT_EQ(failure_count(), before + 1) << last_failure_message();
        Put("USER6", FileMode::Write, "Bob");
        EXPECT_TRUE(flush_file_changes());
        EXPECT_EQ(failure_count(), before + 1) << last_failure_message();
    }
    {
        Headless console;
        set_skip_on_error();
        Flushing flushing;
        FailFlush(2);  // the record's bytes, then the folder, if the end flushed it
        {
            FileChangeGroup left;
            Put("USER5", FileMode::Write, "Ann");
        }
    }
    FailFlush(0);
    Headless console;
    set_skip_on_error();
    Flushing flushing;
    uint64_t before = failure_count();
    Put("USER6", FileMode::Write, "Bob");
    EXPECT_TRUE(flush_file_changes());
    EXPECT_EQ(failure_count(), before) << last_failure_message();
}

// Once the run holds the folder, its names are put on the disk through the
// folder it locked, never by its path: a folder put in the locked one's
// place under its name (a backup put back) is neither written nor flushed
// for it, and what the run writes is kept where it is.
TEST(DataDoor, TheLockedFolderIsFlushedNotTheOneUnderItsName) {
    Headless console;
    set_skip_on_error();
    Flushing flushing;
    int reason = 0;
    ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
    const std::string moved = console.folder.path() + "/data-moved";
    fs::rename(console.folder.dataPath(""), moved);
    fs::create_directory(console.folder.dataPath(""));
    TakeFlushes(console.folder);
    uint64_t before = failure_count();
    Put("USER5", FileMode::Write, "Ann");
    EXPECT_EQ(failure_count(), before) << last_failure_message();
    const std::string locked = fs::canonical(moved).string();
    EXPECT_EQ(TakeFlushes(console.folder), (std::vector<std::string>{locked + "/.USER5.~new", locked}));
    EXPECT_TRUE(fs::exists(moved + "/USER5"));
    EXPECT_TRUE(fs::is_empty(console.folder.dataPath("")));
    release_data_folder();
}
