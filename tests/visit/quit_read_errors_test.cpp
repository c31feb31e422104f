// The quit on a disk that fails one read: whole visits on the shipped data
// played up to the quit question, then the quit with the n-th of its reads
// failing, for every read the quit makes. Whatever fails, every data file
// is as it was before the quit or as a clean quit leaves it, the character
// sleeps on one list at most (the one of its record's square), the score
// list never ranks what the record does not hold, and whatever is left
// undone is told.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "records/lists.h"
#include "records/passwords.h"
#include "records/score_list.h"
#include "records/user_record.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

namespace fs = std::filesystem;

const std::string TODAY = "03-02-2027";
const std::string MISSING = "<missing>";
const std::string TOLD_REASON = "the disk failed (input/output error).";

// Screens that clear the screen and name themselves on row 1.
const char* const STAND_INS[] = {"DRAV-T1", "DRAV-T2", "DRAV-T3", "DRAV-MM", "QUIKHINT", "DRAVALPH", "DRAVEND"};

using Files = std::map<std::string, std::string>;

std::string FileIn(const Files& files, const std::string& name) {
    auto found = files.find(name);
    return found == files.end() ? MISSING : found->second;
}

// A fresh start of the program on the folder.
void StartRun(const harness::GameFolder& folder) {
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetTestClock(TODAY, 36000);
}

// A user of the shipped lists at Highfold (1-003), last played yesterday:
// Bob strong enough to slay anyone in one blow and take none, Ann weak.
void AddUser(const harness::GameFolder& folder, int16_t number, const std::string& password,
             const std::string& handle, bool strong) {
    folder.write("USERS.DAT", folder.read("USERS.DAT") + StoredPasswordForm(password) + "\r\n");
    folder.write("USERS.HND", folder.read("USERS.HND") + handle + "\r\n");
    ResetPlayerState();
    playerName = handle;
    playerSex = "M";
    locationCode = revivePoint = "1-003";
    level = 3;
    experience = 100;
    gold = 100;
    hp = hpMax = strong ? 999 : 5;
    attackMin = attackMax = strong ? 30000 : 1;
    defense = strong ? 9999 : 0;
    evadePct = 0;
    equipped(1) = 48;
    SetTestClock("03-01-2027", 36000);
    WriteUserRecord(number);
    SetTestClock(TODAY, 36000);
}

// The shipped world after the day's first start (the news day and the boss
// characters' turn done), with Bob (user 4) and Ann (user 5) asleep at
// Highfold.
void PrepareWorld(const harness::GameFolder& folder) {
    StartRun(folder);
    for (const auto& entry : fs::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    for (const char* art : STAND_INS) folder.write(std::string(art) + ".ANS", std::string("\x1b[2J") + art);
    AddUser(folder, 4, "BOB", "Bob", true);
    AddUser(folder, 5, "ANN", "Ann", false);
    SetScriptEndHook([] { return ""; });
    ASSERT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
    SetScriptEndHook(nullptr);
    folder.write("1-003.SLP", "Ann\r\nBob\r\n");
}

// What Bob does before he quits.
enum class Play { SlaySleeper, Walk };

// Plays Bob's visit: the login, what he does, and the quit. At the quit
// question the folder is taken down as it stands and the quit is set up
// (a read to fail, a record to refuse); every screen after it is kept.
struct Visit {
    Visit(Play what, std::function<void()> setUpQuit, const harness::GameFolder& in)
        : play(what), atQuit(std::move(setUpQuit)), folder(in) {}

    Play play;
    std::function<void()> atQuit;
    const harness::GameFolder& folder;

    Files beforeQuit;
    int readsBeforeQuit = -1;
    std::string screensAfterQuit;
    std::vector<std::string> unknownScreens;
    int errorBoxes = 0;
    bool done = false;
    int keys = 0;

    std::string next() {
        if (++keys > 200) return "";
        const std::string screen = ScreenText();
        const std::string top = Row(1);
        auto shows = [&](const char* text) { return screen.find(text) != std::string::npos; };
        if (readsBeforeQuit >= 0) screensAfterQuit += screen + "\n";
        if (shows("Unhandled Error")) {
            ++errorBoxes;
            return "y";
        }
        if (readsBeforeQuit < 0 && shows("Quit for now?")) {
            beforeQuit = folder.contents();
            readsBeforeQuit = DataReadCount();
            atQuit();
            return "y";
        }
        if (shows("OK to log in as")) return "y";
        if (shows("ORLAVIAN NEWS LOG")) return "q";
        if (top.starts_with("DRAV-T")) return "BOB<enter>";
        if (top == "DRAV-MM") return "e";
        if (shows("So you want to bother")) return "a";
        if (shows("Interact with:")) return "1";
        if (shows("[A]ttack")) return shows("<press any key>") ? "x" : "a";
        // A screen file that could not be read is told in its place.
        if (shows("<press any key") || top == "QUIKHINT" || top == "DRAVEND" || shows(".ANS could not be read:"))
            return "x";
        if (top.starts_with("DRAVALPH")) {
            if (done) return "q";
            done = true;
            return play == Play::SlaySleeper ? "p" : "6";
        }
        // After the quit only its notices and the farewell wait for a key;
        // a farewell whose art could not be read leaves a blank screen.
        if (readsBeforeQuit >= 0) return "x";
        unknownScreens.push_back(screen);
        return "";
    }
};

// The sleepers lists that hold Bob, with how often each does.
std::map<std::string, size_t> ListsHoldingBob(const Files& files) {
    std::map<std::string, size_t> lists;
    for (const auto& [name, bytes] : files) {
        if (!name.ends_with(".SLP")) continue;
        for (const std::string& line : FileLines(bytes))
            if (line == "Bob") ++lists[name];
    }
    return lists;
}

// A sleepers list's lines other than Bob's.
std::vector<std::string> OthersOn(const std::string& list) {
    std::vector<std::string> others;
    if (list == MISSING) return others;
    for (const std::string& line : FileLines(list))
        if (line != "Bob") others.push_back(line);
    return others;
}

}  // namespace

TEST(QuitReadErrors, EveryReadOfTheQuitFailingLeavesEachFileBeforeOrAfterAndIsTold) {
    struct Case {
        const char* name;
        Play play;
        // The save refused as well: the quit falls back on the record.
        bool recordRefused;
        // What the clean quit leaves, against the folder before it.
        std::function<void(const Files& before, const Files& after)> clean;
    };
    const Case cases[] = {
        {"a character who has just slain a sleeper", Play::SlaySleeper, false,
         [](const Files& before, const Files& after) {
             // The record holds the fight already; the quit ranks Bob, dead
             // Ann beside him, and puts him to sleep.
             EXPECT_EQ(FileIn(after, "USER4"), FileIn(before, "USER4"));
             EXPECT_EQ(Occurrences(FileIn(before, SCORE_LIST), " Bob "), 0u);
             EXPECT_EQ(Occurrences(FileIn(after, SCORE_LIST), "Alive   M     Bob "), 1u);
             EXPECT_EQ(Occurrences(FileIn(after, SCORE_LIST), "Dead    M     Ann "), 1u);
             EXPECT_EQ(FileIn(before, "1-003.SLP"), MISSING);
             EXPECT_EQ(FileIn(after, "1-003.SLP"), "Bob\r\n");
         }},
        {"a character who walked a square", Play::Walk, false,
         [](const Files& before, const Files& after) {
             EXPECT_NE(FileIn(after, "USER4"), FileIn(before, "USER4"));
             EXPECT_EQ(FileLines(FileIn(after, "USER4"))[1], "1-004");
             EXPECT_EQ(Occurrences(FileIn(after, SCORE_LIST), "Alive   M     Bob "), 1u);
             EXPECT_EQ(FileIn(after, "1-003.SLP"), "Ann\r\n");
             EXPECT_EQ(FileIn(after, "1-004.SLP"), "Bob\r\n");
         }},
        {"a character who walked a square and whose record is write-protected", Play::Walk, true,
         [](const Files& before, const Files& after) {
             // Not saved: not ranked, asleep where the record holds him.
             EXPECT_EQ(FileIn(after, "USER4"), FileIn(before, "USER4"));
             EXPECT_EQ(FileIn(after, SCORE_LIST), FileIn(before, SCORE_LIST));
             EXPECT_EQ(FileIn(after, "1-003.SLP"), "Ann\r\nBob\r\n");
             EXPECT_EQ(FileIn(after, "1-004.SLP"), MISSING);
         }},
    };
    harness::GameFolder world;
    PrepareWorld(world);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Files clean;
        for (int failing = 0;; ++failing) {
            SCOPED_TRACE("read " + std::to_string(failing) + " of the quit failing");
            harness::GameFolder folder;
            for (const std::string& name : world.files())
                fs::copy_file(world.dataPath(name), folder.dataPath(name));
            StartRun(folder);
            Visit bob{c.play, [&] {
                          if (failing > 0) FailDataRead(failing, EIO);
                          if (c.recordRefused) RefuseWritesTo("USER4");
                      },
                      folder};
            SetScriptEndHook([&] { return bob.next(); });
            ASSERT_EQ(RunGame(RunMainProgram), Outcome::Ended);
            SetScriptEndHook(nullptr);
            RefuseWritesTo("");
            ASSERT_TRUE(bob.unknownScreens.empty()) << bob.unknownScreens[0];
            ASSERT_GE(bob.readsBeforeQuit, 0) << "the quit question never came";
            EXPECT_EQ(bob.errorBoxes, 0);
            const int quitReads = DataReadCount() - bob.readsBeforeQuit;
            const Files& before = bob.beforeQuit;
            const Files after = folder.contents();
            if (failing == 0) {
                c.clean(before, after);
                clean = after;
                EXPECT_EQ(bob.screensAfterQuit.find(TOLD_REASON), std::string::npos) << bob.screensAfterQuit;
                ASSERT_GE(quitReads, 3);
                continue;
            }
            if (quitReads < failing) {
                FailDataRead(0, 0);
                EXPECT_GT(failing, 3) << "the quit made too few reads to be attacked";
                break;  // every read of the quit has had its turn
            }

            // Each file as before the quit or as the clean quit leaves it;
            // of the sleepers lists, the quit changes only Bob's line.
            std::set<std::string> names;
            for (const Files* files : {&before, &after, static_cast<const Files*>(&clean)})
                for (const auto& [name, bytes] : *files) names.insert(name);
            std::vector<std::string> undone;
            for (const std::string& name : names) {
                EXPECT_FALSE(name.starts_with(".")) << "a scratch file is left: " << name;
                const std::string now = FileIn(after, name);
                if (name.ends_with(".SLP")) {
                    EXPECT_EQ(OthersOn(now), OthersOn(FileIn(before, name))) << name;
                    continue;
                }
                EXPECT_TRUE(now == FileIn(before, name) || now == FileIn(clean, name))
                    << name << " is neither as before the quit nor as after it:\n" << now;
                if (now != FileIn(clean, name)) undone.push_back(name);
            }
            // The score list never ranks what the record does not hold.
            if (FileIn(after, SCORE_LIST) != FileIn(before, SCORE_LIST)) {
                EXPECT_EQ(FileIn(after, "USER4"), FileIn(clean, "USER4"));
            }
            // Bob sleeps once at most, on the list of his record's square,
            // and on none only when that is told.
            std::map<std::string, size_t> lists = ListsHoldingBob(after);
            EXPECT_LE(lists.size(), 1u);
            for (const auto& [list, times] : lists) {
                EXPECT_EQ(times, 1u) << list;
                EXPECT_EQ(list, SleepersListName(FileLines(FileIn(after, "USER4"))[1]));
            }
            if (lists.empty()) undone.push_back("Bob's place on a sleepers list");
            // Whatever is left undone is told, with its reason.
            if (!undone.empty()) {
                EXPECT_NE(bob.screensAfterQuit.find(TOLD_REASON), std::string::npos)
                    << "left undone without a word: " << undone[0] << "\n" << bob.screensAfterQuit;
            }
        }
    }
}
