// Every operation of the data folder's door with each of its own system
// calls failing in turn: the 1st, the 2nd, ... up to the last it makes, with
// a failing disk's error (EIO), an interrupted call (EINTR, where the system
// may interrupt one) and a full disk (ENOSPC, where a call may need room).
// Whichever call fails, the door keeps its promise: every file whole, as
// before or as after (never emptied, cut or half written); a change that did
// not happen says why; nothing is left under a scratch name; and the next
// operations, on a disk that works again, work.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "console/data_disk.h"
#include "console/system_calls.h"
#include "support/door_calls.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::console_detail;
using namespace dravenmoor::harness;

namespace fs = std::filesystem;

namespace {

// What an operation answered: its error (0 for none) and what it found.
struct Answer {
    int error = 0;
    std::string found;
};

Answer Done(int error) { return {error, ""}; }

Answer Looked(const DiskEntry& entry) {
    if (entry.kind == DiskEntry::Kind::Unknown) return {entry.error != 0 ? entry.error : -100, "unknown"};
    const char* kinds[] = {"missing", "file", "no file", "unknown"};
    return {0, std::string(kinds[static_cast<int>(entry.kind)]) + " " + entry.name + " " + std::to_string(entry.size) +
                   (entry.writeProtected ? " protected" : "")};
}

struct DoorCase {
    const char* operation;
    std::map<std::string, std::string> files;  // the data folder before
    const char* file;                           // what the next operations write
    std::function<Answer(DataDisk&)> run;
    // Made before, with no call failing (the folder is the GameFolder's).
    std::function<void(DataDisk&, const harness::GameFolder&)> prepare = nullptr;
    // An operation of several files that may stop between them: each file
    // is as before or as after, not all of them together.
    bool whole = true;
    // The system under the door, where it is not the real one: set in the
    // table before the calls are counted.
    void (*system)(SystemCalls&) = nullptr;
};

// A file system that does not know the flag that keeps a rename from
// replacing a file (as network file systems answer): the door links the
// file to its new name and removes the old one instead.
void NoRenameFlag(SystemCalls& calls) {
    calls.renameat2 = [](int, const char*, int, const char*, unsigned int) {
        errno = EINVAL;
        return -1;
    };
}

const std::string NEWS = "12-14-2026\r\n|14Ann came by.\r\n";

const std::vector<DoorCase> CASES = {
    {"look", {{"NEWS.TDY", NEWS}}, "NEWS.TDY", [](DataDisk& disk) { return Looked(disk.look("NEWS.TDY")); }},
    {"look in another case", {{"NEWS.TDY", NEWS}, {"USER5", "Ann\r\n"}}, "NEWS.TDY",
     [](DataDisk& disk) { return Looked(disk.look("news.tdy")); }},
    {"look for a missing name", {{"NEWS.TDY", NEWS}}, "NEWS.TDY",
     [](DataDisk& disk) { return Looked(disk.look("MAIL4.ML")); }},
    {"read", {{"NEWS.TDY", NEWS}}, "NEWS.TDY",
     [](DataDisk& disk) {
         std::string bytes;
         int error = disk.read("NEWS.TDY", bytes);
         return Answer{error, bytes};
     }},
    {"replace", {{"USER5", "Ann\r\n"}}, "USER5",
     [](DataDisk& disk) { return Done(disk.replace("USER5", "Bob\r\n", Keep::Durable, false)); }},
    {"replace a file made again", {{"CURLOC.ANS", "old art"}}, "CURLOC.ANS",
     [](DataDisk& disk) { return Done(disk.replace("CURLOC.ANS", "new art", Keep::Remade, false)); }},
    {"replace with the bytes it holds", {{"USER5", "Ann\r\n"}}, "USER5",
     [](DataDisk& disk) { return Done(disk.replace("USER5", "Ann\r\n", Keep::Durable, false)); }},
    {"make a new file", {{"USER5", "Ann\r\n"}}, "USER6",
     [](DataDisk& disk) { return Done(disk.replace("USER6", "Cyd\r\n", Keep::Durable, true)); }},
    {"make a new file by a link, where a rename cannot refuse a taken name", {{"USER5", "Ann\r\n"}}, "USER6",
     [](DataDisk& disk) { return Done(disk.replace("USER6", "Cyd\r\n", Keep::Durable, true)); }, nullptr, true,
     NoRenameFlag},
    {"append to a missing file by a link, where a rename cannot refuse a taken name", {}, "MAIL4.ML",
     [](DataDisk& disk) { return Done(disk.append("MAIL4.ML", "|14A note.\r\n", Keep::Durable)); }, nullptr, true,
     NoRenameFlag},
    {"rename by a link, where a rename cannot refuse a taken name", {{"MAIL4.ML", "|14A note.\r\n"}}, "MAIL5.ML",
     [](DataDisk& disk) { return Done(disk.rename("MAIL4.ML", "MAIL5.ML")); }, nullptr, true, NoRenameFlag},
    {"append to a missing file", {}, "MAIL4.ML",
     [](DataDisk& disk) { return Done(disk.append("MAIL4.ML", "|14A note.\r\n", Keep::Durable)); }},
    {"append to a file", {{"NEWS.TDY", NEWS}}, "NEWS.TDY",
     [](DataDisk& disk) { return Done(disk.append("NEWS.TDY", "|14Bob left.\r\n", Keep::Durable)); }},
    {"append after a last line without its end", {{"1-003.SLP", "Bob"}}, "1-003.SLP",
     [](DataDisk& disk) { return Done(disk.append("1-003.SLP", "Tester\r\n", Keep::Durable)); }},
    {"append to a file with a second name", {{"NEWS.TDY", NEWS}}, "NEWS.TDY",
     [](DataDisk& disk) { return Done(disk.append("NEWS.TDY", "|14Bob left.\r\n", Keep::Durable)); },
     [](DataDisk&, const harness::GameFolder& folder) {
         fs::create_hard_link(folder.dataPath("NEWS.TDY"), folder.path() + "/OUTSIDE");
     }},
    {"remove", {{"USER5", "Ann\r\n"}}, "USER5", [](DataDisk& disk) { return Done(disk.remove("USER5")); }},
    {"rename", {{"MAIL4.ML", "|14A note.\r\n"}}, "MAIL5.ML",
     [](DataDisk& disk) { return Done(disk.rename("MAIL4.ML", "MAIL5.ML")); }},
    {"rename to another case of its name", {{"mail4.ml", "|14A note.\r\n"}}, "MAIL4.ML",
     [](DataDisk& disk) { return Done(disk.rename("mail4.ml", "MAIL4.ML")); }},
    {"flush the folder", {{"USER5", "Ann\r\n"}}, "USER5", [](DataDisk& disk) { return Done(disk.flush_folder()); },
     [](DataDisk& disk, const harness::GameFolder&) { disk.replace("USER5", "Bob\r\n", Keep::Durable, false); }},
    {"settle", {{"NEWS.TDY", NEWS}}, "NEWS.TDY", [](DataDisk& disk) { return Done(disk.settle("NEWS.TDY")); }},
    {"the folder's problem", {{"NEWS.TDY", NEWS}}, "NEWS.TDY",
     [](DataDisk& disk) { return Done(disk.folder_problem()); }},
    {"a file's problem", {{"NEWS.TDY", NEWS}}, "NEWS.TDY",
     [](DataDisk& disk) { return Done(disk.change_problem("NEWS.TDY")); }},
    {"lock", {{"NEWS.TDY", NEWS}}, "NEWS.TDY",
     [](DataDisk& disk) {
         int reason = 0;
         FolderClaim claim = disk.lock(reason);
         if (claim == FolderClaim::Claimed) return Answer{0, "claimed"};
         return Answer{reason != 0 ? reason : -100, "not claimed"};
     }},
    {"lock, where the lock's file is one that others could open", {{"NEWS.TDY", NEWS}, {LOCK_FILE, ""}}, "NEWS.TDY",
     [](DataDisk& disk) {
         int reason = 0;
         FolderClaim claim = disk.lock(reason);
         if (claim == FolderClaim::Claimed) return Answer{0, "claimed"};
         return Answer{reason != 0 ? reason : -100, "not claimed"};
     }},
    {"clear leftovers", {{"USER5", "Ann\r\n"}, {".USER5.~new", "An"}, {".MAIL4.ML.~new", "|14A"}, {".~write-probe-7", ""}},
     "USER5",
     [](DataDisk& disk) {
         disk.clear_leftovers();
         return Done(0);
     },
     [](DataDisk& disk, const harness::GameFolder&) {
         int reason = 0;
         disk.lock(reason);
     },
     false},
};

// The errors a call fails with: a failing disk's from any call, an
// interrupted call's from the calls that may wait, a full disk's from the
// calls that may need room on it.
struct Failure {
    int error;
    std::set<std::string> among;  // empty: every call
};

const Failure FAILURES[] = {
    {EIO, {}},
    {EINTR, {"openat", "read", "pread", "write", "fdatasync", "fsync", "ftruncate", "close", "flock", "getdents64"}},
    {ENOSPC, {"openat", "write", "fdatasync", "fsync", "close", "renameat", "renameat2", "linkat"}},
};

// The calls that the door makes again when they were interrupted: with them
// interrupted once, the operation does what it does on a disk that works.
const std::set<std::string> MADE_AGAIN = {"read", "pread", "write", "fdatasync", "fsync", "ftruncate", "getdents64"};

// The data folder's files, and a file outside it that may share one.
std::map<std::string, std::string> Snapshot(const harness::GameFolder& folder) {
    std::map<std::string, std::string> all = folder.contents();
    std::error_code error;
    if (fs::exists(folder.path() + "/OUTSIDE", error)) all["../OUTSIDE"] = folder.read("../OUTSIDE");
    return all;
}

std::string Show(const std::map<std::string, std::string>& files) {
    std::string shown;
    for (const auto& [name, bytes] : files) shown += name + "=[" + bytes + "] ";
    return shown;
}

// The folder made for a case, and the door on it: flushing on, as the game
// runs, with flushes taken as done (the disk is not what is tried here).
// The system under the door for a case, put back afterwards.
struct Below {
    SystemCalls saved = system_calls();
    explicit Below(void (*system)(SystemCalls&)) {
        if (system) system(system_calls());
    }
    ~Below() { system_calls() = saved; }
};

struct Stage {
    Headless console;
    Below below;
    DoorCalls calls{false};
    std::unique_ptr<DataDisk> disk;
    explicit Stage(const DoorCase& c) : below(c.system) {
        for (const auto& [name, bytes] : c.files) console.folder.write(name, bytes);
        FlushToDisk(true);
        disk = real_disk();
        if (c.prepare) c.prepare(*disk, console.folder);
        calls.take();
    }
    ~Stage() {
        disk.reset();
        FlushToDisk(false);
    }
};

// Whether a lock of this run holds the folder: the folder's own or the one
// on the lock's file, either of which keeps another run out.
bool Held(const harness::GameFolder& folder) {
    bool held = false;
    for (const std::string& path : {folder.dataPath(""), folder.dataPath(LOCK_FILE)}) {
        int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) continue;
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) held = true;
        close(descriptor);
    }
    return held;
}

// After whatever failed, on a disk that works again: the folder can be
// locked and cleared, the file written and appended to, and nothing stays
// under a scratch name.
void NextOperationsWork(const DoorCase& c, Stage& stage, const std::map<std::string, std::string>& after) {
    DataDisk& disk = *stage.disk;
    int reason = 0;
    EXPECT_EQ(disk.lock(reason), FolderClaim::Claimed) << std::strerror(reason);
    disk.clear_leftovers();
    EXPECT_EQ(disk.replace(c.file, "Next\r\n", Keep::Durable, false), 0);
    EXPECT_EQ(disk.append(c.file, "More\r\n", Keep::Durable), 0);
    std::string bytes;
    EXPECT_EQ(disk.read(c.file, bytes), 0);
    EXPECT_EQ(bytes, "Next\r\nMore\r\n");
    EXPECT_EQ(disk.flush_folder(), 0);
    for (const std::string& name : stage.console.folder.files()) {
        if (name[0] == '.') {
            EXPECT_TRUE(after.contains(name)) << name << " is left";
        }
    }
}

int TestResultParts() { return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

// What an operation answers and leaves on a disk that works.
struct CleanRun {
    Answer answer;
    std::map<std::string, std::string> before, after;
};

// The operation with its 1st, 2nd, ... call failing with the error, up to
// its last; stops at the first broken promise (one tells enough).
void FailEachCallInTurn(const DoorCase& c, const CleanRun& clean, const Failure& failure) {
    const int parts = TestResultParts();
    for (int count = 1; TestResultParts() == parts; ++count) {
        Stage stage(c);
        stage.calls.fail(count, failure.error, failure.among);
        Answer got = c.run(*stage.disk);
        const std::string failed = stage.calls.failed();
        stage.calls.fail(0, 0);
        if (failed.empty()) return;
        SCOPED_TRACE(std::string(std::strerror(failure.error)) + " from call " + std::to_string(count) + " (" + failed +
                     ")");
        const auto now = Snapshot(stage.console.folder);
        if (failure.error == EINTR && MADE_AGAIN.contains(failed)) {
            EXPECT_EQ(got.error, 0) << "an interrupted call is made again";
            EXPECT_EQ(now, clean.after) << Show(now);
        }
        if (got.error == 0) {
            EXPECT_EQ(got.found, clean.answer.found);
        }
        if (got.found == "claimed") {
            EXPECT_TRUE(Held(stage.console.folder)) << "claimed without a lock";
        }
        if (c.whole) {
            // A change that did not happen says so; one that happened is
            // whole.
            EXPECT_EQ(now, got.error == 0 ? clean.after : clean.before) << Show(now);
        } else {
            for (const auto& [name, bytes] : now) {
                bool asBefore = clean.before.contains(name) && clean.before.at(name) == bytes;
                bool asAfter = clean.after.contains(name) && clean.after.at(name) == bytes;
                EXPECT_TRUE(asBefore || asAfter) << name << " holds [" << bytes << "]";
            }
            for (const auto& [name, bytes] : clean.after) EXPECT_TRUE(now.contains(name)) << name << " is gone";
        }
        NextOperationsWork(c, stage, clean.after);
    }
}

}  // namespace

TEST(DoorCalls, EveryCallOfEveryOperationFailsInTurnAndTheFilesStayWhole) {
    for (const DoorCase& c : CASES) {
        SCOPED_TRACE(c.operation);
        CleanRun clean;
        size_t callsMade = 0;
        {
            Stage stage(c);
            clean.before = Snapshot(stage.console.folder);
            clean.answer = c.run(*stage.disk);
            callsMade = stage.calls.take().size();
            clean.after = Snapshot(stage.console.folder);
        }
        ASSERT_EQ(clean.answer.error, 0) << std::strerror(clean.answer.error);
        ASSERT_GT(callsMade, 0u);
        for (const Failure& failure : FAILURES) FailEachCallInTurn(c, clean, failure);
    }
}

// Where a rename cannot refuse a taken name, the door links the file to its
// new name and removes the old one. With every call failing for good from
// some call on, neither name may go: the door answers what stands on the
// disk. An operation told as not done leaves its file as before; one told as
// done leaves it as after (its old name may stay beside it, a scratch name
// to be cleared by the next start).
TEST(DoorCalls, TheLinkFallbackAnswersWhatStandsWhenNoNameCanBeRemoved) {
    auto withoutScratch = [](std::map<std::string, std::string> files) {
        std::erase_if(files, [](const auto& entry) { return entry.first[0] == '.'; });
        return files;
    };
    int bothNamesLeft = 0;
    for (const DoorCase& c : CASES) {
        if (c.system != NoRenameFlag) continue;
        SCOPED_TRACE(c.operation);
        CleanRun clean;
        {
            Stage stage(c);
            clean.before = Snapshot(stage.console.folder);
            clean.answer = c.run(*stage.disk);
            clean.after = Snapshot(stage.console.folder);
        }
        ASSERT_EQ(clean.answer.error, 0) << std::strerror(clean.answer.error);
        for (int count = 1;; ++count) {
            Stage stage(c);
            stage.calls.failFrom(count, EIO);
            Answer got = c.run(*stage.disk);
            const std::string failed = stage.calls.failed();
            stage.calls.failFrom(0, 0);
            if (failed.empty()) break;
            SCOPED_TRACE("every call failing from call " + std::to_string(count) + " (" + failed + ")");
            const auto now = withoutScratch(Snapshot(stage.console.folder));
            if (got.error != 0) {
                EXPECT_EQ(now, withoutScratch(clean.before)) << "told as not done: " << Show(now);
            } else {
                EXPECT_EQ(now.contains(c.file) ? now.at(c.file) : "(none)", clean.after.at(c.file)) << Show(now);
                for (const auto& [name, bytes] : now) {
                    bool asBefore = clean.before.contains(name) && clean.before.at(name) == bytes;
                    bool asAfter = clean.after.contains(name) && clean.after.at(name) == bytes;
                    EXPECT_TRUE(asBefore || asAfter) << name << " holds [" << bytes << "]";
                }
                if (failed == "unlinkat") ++bothNamesLeft;
            }
            NextOperationsWork(c, stage, clean.after);
        }
    }
    // Each of the three met the failure of both removals.
    EXPECT_EQ(bothNamesLeft, 3);
}
