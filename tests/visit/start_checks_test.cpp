// What the start makes sure of before anyone plays: one run on a data
// folder, a folder that can be written, and a change that a stopped run left
// half made finished first (or nobody plays).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "console/data_disk.h"
#include "records/data_files.h"
#include "records/journal.h"
#include "records/slain_sleepers.h"
#include "support/door_calls.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace fs = std::filesystem;

namespace {

const std::string TODAY = "12-14-2026";
const std::string OLD_NEWS = "12-13-2026\r\n|09Sunny.\r\n|14Yesterday's line\r\n";

// The shipped boss characters and what a start needs, with the news of the
// day before: a start that goes ahead rolls it over.
struct StartFolder : Headless {
    StartFolder() {
        for (const char* name : {"USER1", "USER2", "USER3", "USERS.DAT", "USERS.HND", "users.num", "TOLM.RES",
                                 "HARR.RES", "QUIL.RES", "RANKTEMP.ANS", "DRAV-T1.ANS"})
            folder.copyShipped(name);
        folder.write("DRAV-TN.DAT", "1\r\n");
        folder.write("NEWS.TDY", OLD_NEWS);
        SetGameFolder(folder.path());
    }
    // Every name in data/ with its bytes (what is no plain file is never
    // opened: a named pipe would block).
    std::map<std::string, std::string> all() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : folder.files()) {
            auto status = std::filesystem::symlink_status(folder.dataPath(name));
            files[name] = std::filesystem::is_regular_file(status) ? folder.read(name) : "(no plain file)";
        }
        return files;
    }
    // A start of the program with the keys; the screens of its key waits.
    std::string start(const std::string& keys, Outcome expected) {
        std::string screens;
        SetKeyWaitHook([&] { screens += ScreenText() + "\n"; });
        PushKeys(keys);
        EXPECT_EQ(RunGame(RunMainProgram), expected);
        SetKeyWaitHook(nullptr);
        return screens;
    }
};

bool Shows(const std::string& screens, const std::string& text) { return screens.find(text) != std::string::npos; }

// A change left in its journal by a run stopped right after the journal was
// written: Harro slain in his sleep, his record changed and the news of it.
void LeaveJournal(const StartFolder& start) {
    set_skip_on_error();
    ChangeSet changes;
    changes.kind = ChangeKind::SleeperSlain;
    std::vector<std::string> record = FileLines(start.folder.read("USER2"));
    record[1] = record[2] = "4-071";
    int slain = changes.replace("USER2", record);
    changes.append("NEWS.TDY", {SlainSleeperNews("Brannoc", record[0])}, slain);
    std::string problem;
    EndRunBeforeFileChange(2);
    EXPECT_EQ(RunGame([&] { MakeChanges(changes, problem); }), Outcome::WindowClosed);
    abandon_open_files();
    EndRunBeforeFileChange(0);
    ASSERT_TRUE(start.folder.exists("CHANGES.JNL"));
    // The next start is a new run.
    UseHeadlessConsole();
    SetGameFolder(start.folder.path());
    SetTestClock(TODAY, 36000);
}

}  // namespace

// A second start on a folder that a run holds says so and ends, changing
// nothing: not in this process, nor as a runner of its own. A run that ended
// lets go of the folder.
TEST(StartChecks, ASecondRunOnAFolderInUseIsRefusedAndChangesNothing) {
    StartFolder start;
    const auto before = start.all();
    // The lock a run holds: the one on the folder's lock file.
    int held = open(start.folder.dataPath(console_detail::LOCK_FILE).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    std::string screens = start.start("x", Outcome::Ended);
    EXPECT_TRUE(Shows(screens, "The game is already being played on this data folder:")) << screens;
    EXPECT_TRUE(Shows(screens, "Only one window can play at a time.")) << screens;
    EXPECT_FALSE(Shows(screens, "Unhandled Error")) << screens;
    EXPECT_EQ(start.all(), before);

    int status = 0;
    std::string out = RunRunner({"--date", TODAY, "--time", "36000", "--keys", "x", start.folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Shows(out, "=== ended ===")) << out;
    EXPECT_EQ(start.all(), before);

    close(held);
    out = RunRunner({"--date", TODAY, "--time", "36000", start.folder.path()}, status);
    EXPECT_FALSE(Shows(out, "already being played")) << out;
    EXPECT_EQ(start.folder.read("news.yst"), OLD_NEWS);
}

// A folder the game cannot write is told at the start, before the title
// screen and the creation screens, and the game ends changing nothing.
TEST(StartChecks, AFolderThatCannotBeWrittenIsToldBeforeAnyoneFillsAScreen) {
    StartFolder start;
    const auto before = start.all();
    SimulateDiskFault(DiskFault::ReadOnly);
    std::string screens = start.start("x", Outcome::Ended);
    SimulateDiskFault(DiskFault::None);
    EXPECT_TRUE(Shows(screens, "The game cannot write to its data folder:")) << screens;
    EXPECT_TRUE(Shows(screens, "(the data folder cannot be written)")) << screens;
    EXPECT_FALSE(Shows(screens, "Unhandled Error")) << screens;
    EXPECT_FALSE(Shows(screens, "Rekajiggering")) << screens;
    EXPECT_EQ(start.all(), before);
    // The refusal stands in the game's own window.
    EXPECT_EQ(window_title(), "Dravenmoor");
}

// A data folder write-protected by whoever looks after the game, files and
// all, is never written, even by root, whom the system would let: the
// start refuses it before anything is made in it, the lock's own file
// included.
TEST(StartChecks, AWriteProtectedFolderIsRefusedBeforeAnythingIsMadeInIt) {
    StartFolder start;
    const auto before = start.all();
    const fs::path data = start.folder.dataPath("");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const auto& entry : fs::directory_iterator(data)) fs::permissions(entry.path(), readOnly);
    fs::permissions(data, readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    std::string screens = start.start("x", Outcome::Ended);
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_TRUE(Shows(screens, "The game cannot write to its data folder:")) << screens;
    EXPECT_FALSE(fs::exists(data / console_detail::LOCK_FILE)) << "the lock's file was made";
    EXPECT_EQ(start.all(), before);
}

// A journal that the start cannot finish (the disk fails again) is kept,
// the start says why, and nobody plays: not even the news rolls over, so
// nothing can cross the change. The next start that can finish it does, and
// the game goes on.
TEST(StartChecks, AJournalThatCannotBeFinishedLetsNobodyPlay) {
    StartFolder start;
    LeaveJournal(start);
    const auto before = start.all();
    FailFileChange(1, ENOSPC);
    // The failed write shows the start-up's error box; its yes goes on.
    std::string screens = start.start("yx", Outcome::Ended);
    EXPECT_TRUE(Shows(screens, "A change to the game's files could not be finished:")) << screens;
    EXPECT_TRUE(Shows(screens, "data/USER2 could not be written: the disk is full.")) << screens;
    EXPECT_TRUE(Shows(screens, "Nobody can play until then.")) << screens;
    EXPECT_EQ(start.all(), before);

    UseHeadlessConsole();
    SetGameFolder(start.folder.path());
    SetTestClock(TODAY, 36000);
    screens = start.start("", Outcome::WaitingForKeys);
    EXPECT_FALSE(start.folder.exists("CHANGES.JNL"));
    EXPECT_EQ(ReadDataLine("USER2", 2), "4-071");
    // The change's news line belongs to the day it was made on.
    EXPECT_TRUE(Shows(start.folder.read("news.yst"), " attacked and killed Harro!")) << start.folder.read("news.yst");
    EXPECT_FALSE(Shows(screens, "could not be finished")) << screens;
}

// A damaged journal is set aside, the start says so once, and the game goes
// on to the title screen.
TEST(StartChecks, ADamagedJournalIsSetAsideAndTheStartGoesOn) {
    StartFolder start;
    start.folder.write("CHANGES.JNL", "Dravenmoor changes 1\r\nAn answer read\r\n1\r\n");
    std::string screens = start.start("x", Outcome::WaitingForKeys);
    EXPECT_TRUE(Shows(screens, "data/CHANGES.JNL, a change left unfinished by an earlier run,\nis damaged.")) << screens;
    EXPECT_TRUE(Shows(screens, "It has been set aside as data/CHANGES.BAD, and nothing in it was carried out.")) << screens;
    EXPECT_EQ(start.folder.read("CHANGES.BAD"), "Dravenmoor changes 1\r\nAn answer read\r\n1\r\n");
    EXPECT_FALSE(start.folder.exists("CHANGES.JNL"));
    EXPECT_EQ(start.folder.read("news.yst"), OLD_NEWS);
}

// On a real disk that fills up after a change's journal was written (the run
// stopped right after it), the start cannot finish the journal: nobody
// plays, and the journal stays. Once the disk has room again, the next start
// finishes it whole and the game goes on. Only root can mount the disk.
TEST(StartChecks, AJournalOnARealDiskThatFillsUpWaitsForRoom) {
    StartFolder start;
    SmallDisk disk(start.folder.path(), "512k");
    if (!disk.mounted()) GTEST_SKIP() << "a small disk cannot be mounted here (not root)";
    for (const char* name : {"USER1", "USER2", "USER3", "USERS.DAT", "USERS.HND", "users.num", "TOLM.RES", "HARR.RES",
                             "QUIL.RES", "RANKTEMP.ANS", "DRAV-T1.ANS"})
        start.folder.copyShipped(name);
    start.folder.write("DRAV-TN.DAT", "1\r\n");
    start.folder.write("NEWS.TDY", OLD_NEWS);
    LeaveJournal(start);
    disk.fill();
    const auto before = start.all();
    std::string screens = start.start(std::string(10, 'y') + "x", Outcome::Ended);
    EXPECT_TRUE(Shows(screens, "A change to the game's files could not be finished:")) << screens;
    EXPECT_TRUE(Shows(screens, "the disk is full")) << screens;
    EXPECT_EQ(start.all(), before);

    disk.free();
    UseHeadlessConsole();
    SetGameFolder(start.folder.path());
    SetTestClock(TODAY, 36000);
    start.start("", Outcome::WaitingForKeys);
    EXPECT_FALSE(start.folder.exists("CHANGES.JNL"));
    EXPECT_EQ(ReadDataLine("USER2", 2), "4-071");
    EXPECT_TRUE(Shows(start.folder.read("news.yst"), " attacked and killed Harro!"));
}

// Something that is no plain file under the journal's name (a named pipe, a
// folder, a link to nothing, a link to a sound journal elsewhere) is no
// journal to carry out, and no missing one either: the start names it, says
// that it must be moved away, promising nothing, and nobody plays until it
// is. Nothing in the folder, and nothing a link leads to, is changed.
TEST(StartChecks, AJournalThatIsNoPlainFileLetsNobodyPlay) {
    struct Case {
        const char* what;
        std::function<void(const StartFolder&)> make;
    };
    const Case cases[] = {
        {"a named pipe",
         [](const StartFolder& start) { ASSERT_EQ(mkfifo(start.folder.dataPath("CHANGES.JNL").c_str(), 0666), 0); }},
        {"a folder", [](const StartFolder& start) { fs::create_directory(start.folder.dataPath("CHANGES.JNL")); }},
        {"a link to nothing",
         [](const StartFolder& start) { fs::create_symlink("NOWHERE.JNL", start.folder.dataPath("CHANGES.JNL")); }},
        {"a link to a sound journal elsewhere",
         [](const StartFolder& start) {
             LeaveJournal(start);
             fs::rename(start.folder.dataPath("CHANGES.JNL"), start.folder.path() + "/ELSEWHERE.JNL");
             fs::create_symlink("../ELSEWHERE.JNL", start.folder.dataPath("CHANGES.JNL"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFolder start;
        c.make(start);
        const auto before = start.all();
        const std::string elsewhere =
            fs::exists(start.folder.path() + "/ELSEWHERE.JNL") ? start.folder.read("../ELSEWHERE.JNL") : "";
        alarm(20);  // a blocked open of the pipe would hang the test: end it instead
        std::string screens = start.start("yx", Outcome::Ended);
        alarm(0);
        EXPECT_TRUE(Shows(screens, "data/CHANGES.JNL could not be read: CHANGES.JNL is no plain file.")) << screens;
        EXPECT_TRUE(Shows(screens, "This will not mend by itself.\nWhat stands under data/CHANGES.JNL is no journal of "
                                   "this game: whoever\nlooks after this game must move it out of the data folder.\n"
                                   "Nobody can play until then."))
            << screens;
        EXPECT_FALSE(Shows(screens, "will be finished when the game next")) << screens;
        EXPECT_FALSE(Shows(screens, "Rekajiggering")) << screens;
        EXPECT_EQ(start.all(), before);
        EXPECT_TRUE(fs::exists(fs::symlink_status(start.folder.dataPath("CHANGES.JNL"))));
        if (!elsewhere.empty()) {
            EXPECT_EQ(start.folder.read("../ELSEWHERE.JNL"), elsewhere);
        }
    }
}

// The game started where there is no data folder (the commonest mistake)
// says so once, in plain words, with the folder it looked for and what to
// do, and ends at a key: no error box, and no folder made.
TEST(StartChecks, AStartWithoutADataFolderSaysSoOnceAndEnds) {
    Headless console;
    fs::remove_all(console.folder.dataPath(""));
    int status = 0;
    std::string out = RunRunner({"--keys", "yyyyy", "--every", console.folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Shows(out, "There is no data folder here:")) << out;
    EXPECT_TRUE(Shows(out, fs::absolute(console.folder.path() + "/data").lexically_normal().string())) << out;
    EXPECT_TRUE(Shows(out, "Start it in a folder that holds a copy of the game's data/, or start it")) << out;
    EXPECT_TRUE(Shows(out, "with scripts/play, which makes one for you.")) << out;
    EXPECT_EQ(Occurrences(out, "=== wait "), 1u) << out;
    EXPECT_FALSE(Shows(out, "Unhandled Error")) << out;
    EXPECT_TRUE(Shows(out, "=== ended ===")) << out;
    EXPECT_FALSE(fs::exists(console.folder.dataPath("")));
}

// A data folder that holds none of the world's files (an empty one, or one
// with a game's players and no world) is refused in one screen, as a
// missing one is: it names the files it looked for and where the shipped
// world is, ends at a key, and makes nothing in the folder, neither the
// news, nor the password salt, nor the lock's own file.
TEST(StartChecks, AFolderWithoutAWorldIsRefusedInOneScreen) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
    };
    const Case cases[] = {
        {"an empty data folder", {}},
        {"a game's players without a world", {"USERS.DAT", "USERS.HND", "users.num", "USER1", "NEWS.TDY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console;
        for (const char* file : c.files) console.folder.copyShipped(file);
        const auto before = console.folder.contents();
        int status = 0;
        std::string out = RunRunner({"--keys", "yyyyyyyy", "--every", "--date", TODAY, "--time", "36000",
                                     console.folder.path()},
                                    status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(Shows(out, "There is no world in the data folder here:")) << out;
        EXPECT_TRUE(Shows(out, fs::absolute(console.folder.path() + "/data").lexically_normal().string())) << out;
        for (const char* named : {"DRAV-TN.DAT,", "item.lst,", "ENEMIES.L01,", "1-003.LOC,"})
            EXPECT_TRUE(Shows(out, named)) << named << "\n" << out;
        EXPECT_TRUE(Shows(out, "The game plays on a copy of the shipped world: the data/ folder of the")) << out;
        EXPECT_TRUE(Shows(out, "start the game with scripts/play")) << out;
        EXPECT_EQ(Occurrences(out, "=== wait "), 1u) << out;
        EXPECT_FALSE(Shows(out, "Unhandled Error")) << out;
        EXPECT_TRUE(out.ends_with("=== ended ===\n")) << out;
        EXPECT_EQ(console.folder.contents(), before);
    }
}

// A folder that holds some of the world is played as before: each file it
// lacks is told in its own box, named. A look at the world's files that
// fails is no answer: the game says so and makes nothing.
TEST(StartChecks, AFolderWithSomeOfTheWorldIsPlayedAndAFailedLookIsTold) {
    StartFolder start;
    for (const std::string& name : start.folder.files())
        if (name != "DRAV-TN.DAT") fs::remove(start.folder.dataPath(name));
    std::string screens = start.start("yyyyyyyy", Outcome::WaitingForKeys);
    EXPECT_FALSE(Shows(screens, "There is no world")) << screens;
    for (const char* missing : {"data/NEWS.TDY", "data/USER1", "data/USER2", "data/USER3"})
        EXPECT_TRUE(Shows(screens, missing)) << missing << "\n" << screens;

    StartFolder empty;
    for (const std::string& name : empty.folder.files()) fs::remove(empty.folder.dataPath(name));
    DoorCalls calls;
    // The look for the source tree beside data/ comes first (data/ itself,
    // then the build file that is not there); the third look is the first
    // at the world's files.
    calls.fail(3, EIO, {"fstatat"});
    screens = empty.start("x", Outcome::Ended);
    EXPECT_EQ(calls.failed(), "fstatat");
    EXPECT_TRUE(Shows(screens, "The game cannot look at the files of its data folder:")) << screens;
    EXPECT_TRUE(Shows(screens, "(input/output error)")) << screens;
    EXPECT_TRUE(empty.folder.files().empty());
}

// A look at what stands beside data/ that fails (a failing disk) cannot tell
// the game's source tree, whose data/ is the shipped world, from a copy: the
// game refuses to play, says why, and makes nothing in the folder, whether
// it is the source tree or not. Each of the looks fails in turn: data/
// itself, the build file, src/.
TEST(StartChecks, ALookForTheSourceTreeThatFailsRefusesToPlay) {
    struct Case {
        const char* name;
        bool sources;
        int looks;  // how many looks the check makes there
    };
    const Case cases[] = {{"the source tree", true, 3}, {"a copy of data/ alone", false, 2}};
    for (const Case& c : cases) {
        for (int look = 1; look <= c.looks; ++look) {
            SCOPED_TRACE(std::string(c.name) + ", look " + std::to_string(look));
            StartFolder start;
            if (c.sources) {
                std::ofstream(start.folder.path() + "/CMakeLists.txt") << "project(dravenmoor LANGUAGES CXX)\n";
                fs::create_directory(start.folder.path() + "/src");
            }
            const auto before = start.all();
            DoorCalls calls;
            calls.fail(look, EIO, {"fstatat"});
            std::string screens = start.start("x", Outcome::Ended);
            EXPECT_EQ(calls.failed(), "fstatat");
            EXPECT_TRUE(Shows(screens, "The game cannot tell whether its data folder is the shipped world,")) << screens;
            EXPECT_TRUE(Shows(screens, "failed (input/output error).")) << screens;
            // The screen names the path whose look failed.
            const std::string failed = calls.failedPath();
            EXPECT_TRUE(Shows(screens, failed.substr(failed.rfind('/') + 1))) << screens;
            EXPECT_EQ(start.all(), before);
            EXPECT_FALSE(fs::exists(start.folder.dataPath(console_detail::LOCK_FILE))) << "the lock's file was made";
        }
    }
}
