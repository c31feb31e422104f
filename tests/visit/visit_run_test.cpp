// Whole visits on a data folder with the test clock: the start-up, the news
// roll-over, the login of a known character, the title menu, entering the
// world, the command loop and the end of the visit.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "records/data_files.h"
#include "records/passwords.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string TODAY = "12-14-2026";
const std::string HEADING = "** ORLAVIAN NEWS LOG FOR ";
const std::string WEATHER[3] = {
    "It's another beautiful sunny day in the land of Orlavia!",
    "It's a bit overcast today. There's an ominous gloom in the air...",
    "Another Orlavian citizen vanished today. The Varkalen is blamed.",
};
const std::string YESTERDAYS_NEWS = "12-13-2026\r\n|09" + WEATHER[0] + "\r\n|12Bob slew a rat.\r\n";
const std::string OLDER_NEWS = "12-12-2026\r\n|07" + WEATHER[2] + "\r\n";
const std::string TODAYS_NEWS = TODAY + "\r\n|03" + WEATHER[1] + "\r\n|14Harro was seen in Eagle.\r\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The keys that log in as Zarina (password "zarina"), answer the question
// and enter the game from the title menu; a key wait each.
const std::string LOG_IN = "zarina<enter>ye";
constexpr int LOG_IN_WAITS = 9;

// The boss characters as shipped, users 1 to 3.
const char* const BOSS_FILES[] = {"USER1", "USER2", "USER3", "USERS.DAT", "USERS.HND", "users.num",
                                  "TOLM.RES", "HARR.RES", "QUIL.RES", "RANKTEMP.ANS"};

// Zarina as user 4 after the boss characters, with the values of a new
// character and no place yet, last played today. The headless console is set
// up on the folder again after.
void AddZarina(const harness::GameFolder& folder) {
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetTestClock(TODAY, 36000);
    ResetPlayerState();
    playerName = "Zarina";
    WriteUserRecord(4);
    folder.write("USERS.DAT", folder.read("USERS.DAT") + StoredPasswordForm("ZARINA") + "\r\n");
    folder.write("USERS.HND", folder.read("USERS.HND") + "Zarina\r\n");
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetTestClock(TODAY, 36000);
}

// What a data folder needs for a visit without error boxes (the boss
// characters among it), a character to log in as, and two small art files
// that say which screen is drawn.
void WriteVisitData(const harness::GameFolder& folder, const std::string& todaysNews) {
    for (const char* name : BOSS_FILES) folder.copyShipped(name);
    AddZarina(folder);
    folder.write("DRAV-TN.DAT", "1\r\n");
    folder.write("NEWS.TDY", todaysNews);
    folder.write("NEWS.YST", OLDER_NEWS);
    folder.write("DRAVALPH.ANS", "\x1b[2J\x1b[1;1HMAIN SCREEN");
    folder.write("DRAVEND.ANS", "\x1b[2J\x1b[12;30HFAREWELL");
}

// Every data file but the copy of the place's art, which each drawing of the
// place writes anew.
std::map<std::string, std::string> Snapshot(const harness::GameFolder& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.files())
        if (name != "CURLOC.ANS") files[name] = folder.read(name);
    return files;
}

// Closes the window as the game waits for its n-th key: the wait sees the
// request before it takes the key.
void CloseAtWait(int n) {
    SetKeyWaitHook([n, count = 0]() mutable {
        if (++count < n) return;
        request_close();
        idle_wait();
    });
}

// The play regime with the character Zarina at a place, as the login and
// the mail leave it for entering the world.
void PlayAs(int16_t isRegistered, const std::string& location) {
    set_skip_on_error();
    InitializeProgram();
    ResetPlayerState();
    registered = isRegistered;
    playerName = "Zarina";
    locationCode = location;
}

}  // namespace

TEST(VisitRun, FirstStartOfANewDayRollsTheNewsOver) {
    harness::GameFolder folder;
    WriteVisitData(folder, YESTERDAYS_NEWS);
    int status = 0;
    std::string out = RunRunner({"--date", TODAY, "--time", "36000", "--keys", LOG_IN, folder.path()}, status);
    EXPECT_EQ(status, 0);
    std::vector<std::string> screen = ScreenLines(out);
    ASSERT_EQ(screen.size(), 26u);
    EXPECT_EQ(screen[0], HEADING + TODAY + " **");
    EXPECT_TRUE(screen[2] == WEATHER[0] || screen[2] == WEATHER[1] || screen[2] == WEATHER[2]) << screen[2];
    EXPECT_EQ(screen[3], "");
    EXPECT_EQ(screen[20], "(Q)uit (Y)esterday");
    EXPECT_EQ(screen[25], "=== waiting ===");
    EXPECT_FALSE(Contains(out, "Unhandled"));

    EXPECT_EQ(folder.read("news.yst"), YESTERDAYS_NEWS);
    std::string news = folder.read("NEWS.TDY");
    EXPECT_EQ(news, TODAY + "\r\n|" + (screen[2] == WEATHER[0] ? "09" : screen[2] == WEATHER[1] ? "03" : "07") +
                        screen[2] + "\r\n");

    // The same day again: nothing rolls over, and yesterday's news is the
    // news of the day before.
    auto before = Snapshot(folder);
    out = RunRunner({"--date", TODAY, "--time", "40000", "--keys", LOG_IN + "y", folder.path()}, status);
    EXPECT_EQ(Snapshot(folder), before);
    screen = ScreenLines(out);
    ASSERT_EQ(screen.size(), 26u);
    EXPECT_EQ(screen[0], HEADING + "12-13-2026 **");
    EXPECT_EQ(screen[2], WEATHER[0]);
    EXPECT_EQ(screen[3], "Bob slew a rat.");
    EXPECT_EQ(screen[20], "(Q)uit (T)oday");
}

TEST(VisitRun, PlayAndQuit) {
    Headless console(TODAY);
    WriteVisitData(console.folder, TODAYS_NEWS);

    // The news log, then the main screen with the vitals of a new character.
    PushKeys(LOG_IN + "q");
    EXPECT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1).substr(0, 11), "MAIN SCREEN");
    EXPECT_EQ(Cells(1, 61, 67), "020/020");
    EXPECT_EQ(Cells(1, 74, 78), "10/10");

    // A key without a command, then Escape and "n": the visit goes on.
    Headless again(TODAY);
    WriteVisitData(again.folder, TODAYS_NEWS);
    PushKeys(LOG_IN + "qw<esc>n");
    EXPECT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(14), "Didn't think so. (:");

    // "q" and "y": the end screen waits for a key, then the program ends.
    Headless last(TODAY);
    WriteVisitData(last.folder, TODAYS_NEWS);
    PushKeys(LOG_IN + "q<esc>nqy");
    EXPECT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
    EXPECT_EQ(Cells(12, 30, 37), "FAREWELL");

    Headless ended(TODAY);
    WriteVisitData(ended.folder, TODAYS_NEWS);
    PushKeys(LOG_IN + "q<esc>nqyx");
    EXPECT_EQ(RunGame(RunMainProgram), Outcome::Ended);
    EXPECT_EQ(ScreenText(), std::string(25, '\n'));
}


// Closing the window while the visit waits for a key ends it there: no file
// changes at the news log, a command or the quit question. At the end
// screen the quit has been kept already: the files are those of a visit
// that ended by its last key.
TEST(VisitRun, ClosingAtAKeyWaitLeavesEveryFileButTheQuitIsKeptBeforeTheEndScreen) {
    std::map<std::string, std::string> quit;
    {
        Headless console(TODAY);
        WriteVisitData(console.folder, TODAYS_NEWS);
        ResetProgramState();  // the region names the boss characters are ranked with
        ASSERT_EQ(RunGame(PlayBossTurns), Outcome::Returned);
        PushKeys(LOG_IN + "qqyx");
        ASSERT_EQ(RunGame(RunMainProgram), Outcome::Ended);
        quit = Snapshot(console.folder);
    }
    const char* waits[] = {"news log", "command", "quit question", "end screen"};
    for (int closeAt = 1; closeAt <= 4; ++closeAt) {
        SCOPED_TRACE(waits[closeAt - 1]);
        Headless console(TODAY);
        WriteVisitData(console.folder, TODAYS_NEWS);
        // The boss characters have had their day already.
        ResetProgramState();
        ASSERT_EQ(RunGame(PlayBossTurns), Outcome::Returned);
        auto before = Snapshot(console.folder);
        CloseAtWait(LOG_IN_WAITS + closeAt);
        PushKeys(LOG_IN + "qqyx");
        EXPECT_EQ(RunGame(RunMainProgram), Outcome::WindowClosed);
        EXPECT_EQ(PendingKeys(), 5 - closeAt);
        auto after = Snapshot(console.folder);
        if (closeAt < 4) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Each folder has a password salt of its own.
        for (auto* files : {&after, &quit, &before})
            for (const char* salted : {"PWSALT.DAT", "USERS.DAT"}) files->erase(salted);
        EXPECT_EQ(after, quit);
        EXPECT_NE(quit, before);
    }
}

// A walk north and the quit, with the keys running out at the end screen
// (a closed window): the record holds the walk and its turn, and the
// character sleeps on its new square.
TEST(VisitRun, AVisitWhoseWindowClosesAtTheEndScreenIsKept) {
    harness::GameFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetTestClock(TODAY, 36000);
    ResetPlayerState();
    playerName = "Zarina";
    locationCode = revivePoint = "1-003";
    turnsLeft = 250;
    hp = hpMax = 20;
    folder.write("USERS.DAT", folder.read("USERS.DAT") + StoredPasswordForm("ZARINA") + "\r\n");
    folder.write("USERS.HND", folder.read("USERS.HND") + "Zarina\r\n");
    WriteUserRecord(4);
    int status = 0;
    std::string out = RunRunner({"--date", TODAY, "--time", "36000", "--keys", LOG_IN + "q8qy", folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Contains(out, "=== waiting ===")) << out;
    std::vector<std::string> record = FileLines(folder.read("USER4"));
    ASSERT_GE(record.size(), 5u);
    EXPECT_EQ(record[1], "1-011") << out;
    EXPECT_EQ(record[4], " 249 ");
    EXPECT_EQ(Occurrences(folder.read("1-011.SLP"), "Zarina\r\n"), 1u);
}

TEST(EnterWorld, TheCharacterLeavesItsSquaresSleepersList) {
    struct Case {
        const char* name;
        int16_t registered;
        std::string location;
        std::string after;  // the list of square 1-003 afterwards ("" once deleted)
    };
    const Case cases[] = {
        {"registered", 1, "1-003-2", "Harro\r\nQuillmere\r\n"},
        {"not yet registered", 0, "1-003-2", "Harro\r\nZarina\r\nQuillmere\r\nZarina\r\n"},
        {"other square", 1, "1-004", "Harro\r\nZarina\r\nQuillmere\r\nZarina\r\n"},
        {"no location code", 1, "1-003-", "Harro\r\nZarina\r\nQuillmere\r\nZarina\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console(TODAY);
        WriteVisitData(console.folder, TODAYS_NEWS);
        console.folder.write("1-003.SLP", "Harro\r\nZarina\r\nQuillmere\r\nZarina\r\n");
        size_t files = console.folder.files().size();
        PlayAs(c.registered, c.location);
        PushKeys("q");
        EXPECT_EQ(RunGame(EnterWorld), Outcome::Returned);
        EXPECT_EQ(console.folder.read("1-003.SLP"), c.after);
        EXPECT_EQ(Row(1).substr(0, 11), "MAIN SCREEN");
        EXPECT_EQ(keyPressed, "");
        // No list is made or removed; the copy of the place's art is the one
        // new file.
        EXPECT_TRUE(console.folder.exists("CURLOC.ANS"));
        EXPECT_EQ(console.folder.files().size(), files + 1);
    }
}

// Closed while the news log waits, the character is still asleep on its
// square; closed at the end screen, it has been saved, put to sleep there
// and ranked already.
TEST(EnterWorld, ClosingLeavesTheSleepersList) {
    for (bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd);
        Headless console(TODAY);
        WriteVisitData(console.folder, TODAYS_NEWS);
        console.folder.write("1-003.SLP", "Zarina\r\n");
        PlayAs(1, "1-003");
        revivePoint = "1-003";
        userNumber = 4;
        auto before = Snapshot(console.folder);
        CloseAtWait(1);
        PushKeys("q");
        EXPECT_EQ(RunGame(atEnd ? EndVisit : EnterWorld), Outcome::WindowClosed);
        if (!atEnd) {
            EXPECT_EQ(Snapshot(console.folder), before);
            continue;
        }
        EXPECT_EQ(Cells(12, 30, 37), "FAREWELL");
        EXPECT_EQ(console.folder.read("1-003.SLP"), "Zarina\r\n");
        EXPECT_EQ(ReadDataLine("USER4", 2), "1-003");
        EXPECT_NE(console.folder.read("DRVSCORE.LST").find("Zarina"), std::string::npos);
    }
}

// A list that cannot be rewritten when the character wakes is told, and the
// character is never on a list twice: quitting on the same square does not
// list it again, quitting elsewhere leaves the old list first, and while the
// old list still cannot be rewritten it sleeps there alone. A visit that
// ends without sleep (a death) leaves the old list as well.
TEST(EnterWorld, AListThatCannotBeLeftIsToldAndNeverNamesTheCharacterTwice) {
    struct Case {
        const char* name;
        std::string quitAt;
        int16_t noSleep;
        bool quitRemovalFails;
        std::string oldList;  // 1-003 afterwards
        bool newList;         // whether 1-004 lists Zarina afterwards
    };
    const Case cases[] = {
        {"the same square", "1-003", 0, false, "Harro\r\nZarina\r\n", false},
        {"another square", "1-004", 0, false, "Harro\r\n", true},
        {"another square, the old list still refused", "1-004", 0, true, "Harro\r\nZarina\r\n", false},
        {"no sleep, as after a death", "1-004", 1, false, "Harro\r\n", false},
        {"no sleep, the old list still refused", "1-004", 1, true, "Harro\r\nZarina\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console(TODAY);
        WriteVisitData(console.folder, TODAYS_NEWS);
        console.folder.write("1-003.SLP", "Harro\r\nZarina\r\n");
        PlayAs(1, "1-003");
        revivePoint = "1-003";
        userNumber = 4;
        std::string screens;
        SetKeyWaitHook([&] { screens += ScreenText(); });
        FailFileChange(1, ENOSPC);  // the list rewritten as the character wakes
        PushKeys("qx");
        EXPECT_EQ(RunGame(EnterWorld), Outcome::Returned);
        EXPECT_NE(screens.find("You could not be taken off the list of sleepers of your square:"), std::string::npos)
            << screens;
        EXPECT_NE(screens.find("data/1-003.SLP could not be rewritten: the disk is full."), std::string::npos);
        EXPECT_EQ(console.folder.read("1-003.SLP"), "Harro\r\nZarina\r\n");

        locationCode = c.quitAt;
        // The quit saves first, then tries the old list again.
        if (c.quitRemovalFails) FailFileChange(2, ENOSPC);
        PushKeys("x");
        screens.clear();
        EXPECT_EQ(RunGame([&c] { QuitGame(c.noSleep); }), Outcome::Ended);
        SetKeyWaitHook(nullptr);
        // Still on the old list, and not on the one of the square it quits
        // on: that is told again.
        EXPECT_EQ(screens.find("data/1-003.SLP could not be rewritten: the disk is full.") != std::string::npos,
                  c.quitRemovalFails)
            << screens;
        EXPECT_EQ(console.folder.read("1-003.SLP"), c.oldList);
        EXPECT_EQ(console.folder.exists("1-004.SLP") && console.folder.read("1-004.SLP") == "Zarina\r\n", c.newList);
    }
}
