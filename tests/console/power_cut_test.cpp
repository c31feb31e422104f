// The disk whose power can be cut (tests/support/power_cut.h), under the
// real door: each change of a file cut before every one of its calls that
// changes something, and the folder found as the disk holds it. What a file
// holds counts once its bytes were flushed; a name, a rename or a removal
// once the folder was flushed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console_internal.h"
#include "console/data_disk.h"
#include "support/harness.h"
#include "support/power_cut.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using console_detail::DataDisk;
using console_detail::Keep;

namespace {

using Files = std::map<std::string, std::string>;

// Flushing on for one test, off again after it, as the other tests have it.
struct Flushing {
    Flushing() { FlushToDisk(true); }
    ~Flushing() { FlushToDisk(false); }
};

// One change through the door, with the folder's names flushed after it as
// the game flushes them.
struct Change {
    const char* what;
    Files start;
    std::function<int(DataDisk&)> make;
    Files beforeFlushes;  // a cut before any flush of it
    Files bytesFlushed;   // a cut once its bytes are flushed, before the folder is
    Files done;           // a cut once everything is flushed
};

const std::vector<Change> CHANGES = {
    {"a replace",
     {{"USER1", "Ann\r\n"}, {"USERS.HND", "Ann\r\n"}},
     [](DataDisk& door) { return door.replace("USER1", "Ann\r\n1-003\r\n", Keep::Durable, false); },
     {{"USER1", "Ann\r\n"}, {"USERS.HND", "Ann\r\n"}},
     {{"USER1", "Ann\r\n"}, {"USERS.HND", "Ann\r\n"}},
     {{"USER1", "Ann\r\n1-003\r\n"}, {"USERS.HND", "Ann\r\n"}}},
    {"a new file",
     {{"USERS.HND", "Ann\r\n"}},
     [](DataDisk& door) { return door.replace("USER2", "Bo\r\n", Keep::Durable, true); },
     {{"USERS.HND", "Ann\r\n"}},
     {{"USERS.HND", "Ann\r\n"}},
     {{"USER2", "Bo\r\n"}, {"USERS.HND", "Ann\r\n"}}},
    {"an append",
     {{"NEWS.TDY", "12-14-2026\r\n"}},
     [](DataDisk& door) { return door.append("NEWS.TDY", "|11Ann arrived\r\n", Keep::Durable); },
     {{"NEWS.TDY", "12-14-2026\r\n"}},
     {{"NEWS.TDY", "12-14-2026\r\n|11Ann arrived\r\n"}},
     {{"NEWS.TDY", "12-14-2026\r\n|11Ann arrived\r\n"}}},
    {"an append that makes its file",
     {{"USER1", "Ann\r\n"}},
     [](DataDisk& door) { return door.append("MAIL1.ML", "|12Hello\r\n", Keep::Durable); },
     {{"USER1", "Ann\r\n"}},
     {{"USER1", "Ann\r\n"}},
     {{"MAIL1.ML", "|12Hello\r\n"}, {"USER1", "Ann\r\n"}}},
    {"a rename",
     {{"NEWS.TDY", "today\r\n"}},
     [](DataDisk& door) { return door.rename("NEWS.TDY", "NEWS.YDY"); },
     {{"NEWS.TDY", "today\r\n"}},
     {{"NEWS.TDY", "today\r\n"}},
     {{"NEWS.YDY", "today\r\n"}}},
    {"a removal",
     {{"MAIL1.ML", "|12Hello\r\n"}, {"USER1", "Ann\r\n"}},
     [](DataDisk& door) { return door.remove("MAIL1.ML"); },
     {{"MAIL1.ML", "|12Hello\r\n"}, {"USER1", "Ann\r\n"}},
     {{"MAIL1.ML", "|12Hello\r\n"}, {"USER1", "Ann\r\n"}},
     {{"USER1", "Ann\r\n"}}},
};

void Put(const harness::GameFolder& folder, const Files& files) {
    for (const auto& [name, bytes] : files) folder.write(name, bytes);
}

// Makes the change with a disk whose power is cut before its cut-th call
// that changes something (none: cut once the change is done); the calls it
// made, in order.
std::vector<std::string> CutChange(const Change& change, int cut) {
    PowerCutDisk disk(console_detail::data_folder());
    std::vector<std::string> calls;
    disk.beforeEachChange([&](int number, const std::string& call) {
        calls.push_back(call);
        if (number == cut) {
            disk.cut();
            throw PowerCut{};
        }
    });
    std::unique_ptr<DataDisk> door = console_detail::real_disk();
    try {
        EXPECT_EQ(change.make(*door), 0);
        EXPECT_EQ(door->flush_folder(), 0);
        disk.cut();
    } catch (const PowerCut&) {
    }
    EXPECT_TRUE(disk.off());
    return calls;
}

}  // namespace

// Each change cut before each of its calls, and once it is done: before its
// bytes are flushed the file is as it was; once they are, an append counts
// and a file under a new name does not yet; once the folder is flushed,
// the change counts whole. No scratch file is left of a name never
// flushed.
TEST(PowerCut, EveryChangeIsFoundAsTheDiskHoldsItAtEveryCut) {
    Flushing flushing;
    for (const Change& change : CHANGES) {
        Headless console;
        Put(console.folder, change.start);
        std::vector<std::string> calls = CutChange(change, 0);
        EXPECT_EQ(console.folder.contents(), change.done) << change.what << ", cut once done";
        ASSERT_FALSE(calls.empty()) << change.what;
        for (int cut = 1; cut <= static_cast<int>(calls.size()); ++cut) {
            Headless again;
            Put(again.folder, change.start);
            CutChange(change, cut);
            auto flushedBefore = [&](const std::string& start) {
                return std::any_of(calls.begin(), calls.begin() + cut - 1,
                                   [&](const std::string& call) { return call.starts_with(start); });
            };
            const Files& expected = flushedBefore("fsync (folder)") ? change.done
                                    : flushedBefore("fdatasync")    ? change.bytesFlushed
                                                                    : change.beforeFlushes;
            EXPECT_EQ(again.folder.contents(), expected) << change.what << ", cut before " << calls[cut - 1];
        }
    }
}

// A file holds what was last flushed of it: an append not flushed after one
// that was is lost alone, and a name the folder's flush made durable whose
// bytes were never flushed (a file remade whenever it is needed) holds
// nothing.
TEST(PowerCut, AFileHoldsWhatWasLastFlushedOfItOrNothing) {
    Flushing flushing;
    Headless console;
    Put(console.folder, {{"DRAVHIGH.ANS", "old ranks\r\n"}, {"NEWS.TDY", "today\r\n"}, {"USER1", "Ann\r\n"}});
    PowerCutDisk disk(console_detail::data_folder());
    std::unique_ptr<DataDisk> door = console_detail::real_disk();
    ASSERT_EQ(door->append("NEWS.TDY", "|11Ann arrived\r\n", Keep::Durable), 0);
    ASSERT_EQ(door->append("NEWS.TDY", "|11Bo arrived\r\n", Keep::Remade), 0);
    ASSERT_EQ(door->replace("DRAVHIGH.ANS", "new ranks\r\n", Keep::Remade, false), 0);
    ASSERT_EQ(door->replace("USER1", "Ann\r\n1-003\r\n", Keep::Durable, false), 0);
    ASSERT_EQ(door->flush_folder(), 0);
    const Files expected = {
        {"DRAVHIGH.ANS", ""}, {"NEWS.TDY", "today\r\n|11Ann arrived\r\n"}, {"USER1", "Ann\r\n1-003\r\n"}};
    EXPECT_EQ(disk.afterCut(), expected);
    disk.cut();
    EXPECT_EQ(console.folder.contents(), expected);
}

// What is not flushed may also survive: the changes of names in the order
// they were made, the first so many of them (a rename whole, never half),
// and a file's bytes one by one.
TEST(PowerCut, ACutKeepsTheFirstChangesOfNamesAndTheBytesItIsToldOf) {
    Flushing flushing;
    Headless console;
    Put(console.folder, {{"NEWS.TDY", "today\r\n"}, {"NEWS.YDY", "yesterday\r\n"}, {"USER1", "Ann\r\n"}});
    PowerCutDisk disk(console_detail::data_folder());
    std::unique_ptr<DataDisk> door = console_detail::real_disk();
    ASSERT_EQ(door->remove("NEWS.YDY"), 0);
    ASSERT_EQ(door->rename("NEWS.TDY", "NEWS.YDY"), 0);
    ASSERT_EQ(door->replace("NEWS.TDY", "tomorrow\r\n", Keep::Remade, false), 0);
    Unflushed unflushed = disk.unflushed();
    EXPECT_EQ(unflushed.names, (std::vector<std::string>{"remove NEWS.YDY", "rename NEWS.TDY NEWS.YDY", "make .NEWS.TDY.~new",
                                                         "rename .NEWS.TDY.~new NEWS.TDY"}));
    EXPECT_EQ(unflushed.bytes, (std::vector<std::string>{"NEWS.TDY"}));
    const std::vector<std::pair<Survivors, Files>> cuts = {
        {{}, {{"NEWS.TDY", "today\r\n"}, {"NEWS.YDY", "yesterday\r\n"}, {"USER1", "Ann\r\n"}}},
        {{1, {}}, {{"NEWS.TDY", "today\r\n"}, {"USER1", "Ann\r\n"}}},
        {{2, {}}, {{"NEWS.YDY", "today\r\n"}, {"USER1", "Ann\r\n"}}},
        {{3, {}}, {{".NEWS.TDY.~new", ""}, {"NEWS.YDY", "today\r\n"}, {"USER1", "Ann\r\n"}}},
        {{4, {}}, {{"NEWS.TDY", ""}, {"NEWS.YDY", "today\r\n"}, {"USER1", "Ann\r\n"}}},
        {{4, {"NEWS.TDY"}}, {{"NEWS.TDY", "tomorrow\r\n"}, {"NEWS.YDY", "today\r\n"}, {"USER1", "Ann\r\n"}}},
    };
    for (const auto& [survivors, files] : cuts) EXPECT_EQ(disk.afterCut(survivors), files) << survivors.names;
    disk.cut({2, {}});
    EXPECT_EQ(console.folder.contents(), (Files{{"NEWS.YDY", "today\r\n"}, {"USER1", "Ann\r\n"}}));
}

// At the cut the run ends as the test ends it; if that returns, PowerCut is
// thrown. The machine is off after it: every call of the door fails as a
// disk without power fails, and nothing more changes.
TEST(PowerCut, AfterTheCutEveryCallFailsAndNothingChanges) {
    Flushing flushing;
    Headless console;
    Put(console.folder, {{"USER1", "Ann\r\n"}});
    PowerCutDisk disk(console_detail::data_folder());
    bool ended = false;
    disk.cutBefore(1, {}, [&] { ended = true; });
    std::unique_ptr<DataDisk> door = console_detail::real_disk();
    EXPECT_THROW(door->append("USER1", "1-003\r\n", Keep::Durable), PowerCut);
    EXPECT_TRUE(ended);
    std::string bytes;
    EXPECT_EQ(door->read("USER1", bytes), EIO);
    EXPECT_EQ(door->replace("USER1", "Bo\r\n", Keep::Durable, false), EIO);
    EXPECT_EQ(door->remove("USER1"), EIO);
    EXPECT_EQ(console.folder.contents(), (Files{{"USER1", "Ann\r\n"}}));
}

// A run killed after a file took its new name, before the folder's names
// were flushed, leaves that name with the system alone. The next run builds
// on what it finds, and what it then says is kept outlasts a power cut: the
// start of a run puts what killed runs left on the disk before anything is
// built on it, so bytes it writes again that the file holds already need
// no flush of their own (nor are they written), and an append to a file
// that the killed run made keeps the file.
TEST(PowerCut, WhatAKilledRunLeftUnflushedIsOnTheDiskOnceTheNextRunBuildsOnIt) {
    struct Case {
        const char* what;
        std::function<void(DataDisk&)> killed;  // the killed run's change, never followed by a flush of the folder
        std::function<void()> next;            // the next run, which says it kept its change
        Files kept;                             // the folder after a cut
    };
    const Case cases[] = {
        {"the same bytes written again",
         [](DataDisk& door) { door.replace("USER1", "Ann\r\n1-003\r\n", Keep::Durable, false); },
         [] {
             int reason = 0;
             ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
             uint64_t before = failure_count();
             open_file(1, "USER1", FileMode::Write);
             print_to_file(1, "Ann\r\n1-003", true);
             close_file(1);
             EXPECT_EQ(failure_count(), before);
         },
         {{"USER1", "Ann\r\n1-003\r\n"}}},
        {"an append to a file the killed run made",
         [](DataDisk& door) { door.append("MAIL1.ML", "|12Hello\r\n", Keep::Durable); },
         [] {
             int reason = 0;
             ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
             uint64_t before = failure_count();
             open_file(1, "MAIL1.ML", FileMode::Append);
             print_to_file(1, "|12Again");
             close_file(1);
             EXPECT_EQ(failure_count(), before);
         },
         {{"MAIL1.ML", "|12Hello\r\n|12Again\r\n"}, {"USER1", "Ann\r\n"}}},
    };
    Flushing flushing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless console;
        set_skip_on_error();
        Put(console.folder, {{"USER1", "Ann\r\n"}});
        PowerCutDisk disk(console_detail::data_folder());
        c.killed(*console_detail::real_disk());
        c.next();
        disk.cut();
        Files now = console.folder.contents();
        now.erase(console_detail::LOCK_FILE);
        EXPECT_EQ(now, c.kept);
    }
}

// A kill is no power cut: the next run's disk takes over what the killed
// run's held and what it had not yet flushed, and a cut after it loses only
// that.
TEST(PowerCut, AKilledRunsDiskIsTakenOverByTheNextRun) {
    Flushing flushing;
    Headless console;
    Put(console.folder, {{"NEWS.TDY", "today\r\n"}, {"USER1", "Ann\r\n"}});
    std::string killed;
    Files strictest, kept;
    Unflushed unflushed;
    {
        PowerCutDisk disk(console_detail::data_folder());
        std::unique_ptr<DataDisk> door = console_detail::real_disk();
        ASSERT_EQ(door->replace("USER1", "Ann\r\n1-003\r\n", Keep::Durable, false), 0);
        ASSERT_EQ(door->append("NEWS.TDY", "|11Ann arrived\r\n", Keep::Durable), 0);
        ASSERT_EQ(door->replace("CURLOC.ANS", "art", Keep::Remade, false), 0);
        killed = disk.afterKill();
        strictest = disk.afterCut();
        kept = disk.afterCut({2, {"CURLOC.ANS"}});
        unflushed = disk.unflushed();
    }
    EXPECT_EQ(strictest, (Files{{"NEWS.TDY", "today\r\n|11Ann arrived\r\n"}, {"USER1", "Ann\r\n"}}));
    PowerCutDisk next(console_detail::data_folder(), killed);
    EXPECT_EQ(next.afterCut(), strictest);
    EXPECT_EQ(next.afterCut({2, {"CURLOC.ANS"}}), kept);
    EXPECT_EQ(next.unflushed().names, unflushed.names);
    EXPECT_EQ(next.unflushed().bytes, unflushed.bytes);
    next.cut();
    EXPECT_EQ(console.folder.contents(), strictest);
}
