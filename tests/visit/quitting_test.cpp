// Quitting: the character saved, put to sleep on its square or not, and the
// end of the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/user_record.h"
#include "stages/stages.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

// The headless console in the play regime with a character at a place.
struct Player : Headless {
    explicit Player(const std::string& location = "1-003-2") {
        set_skip_on_error();
        InitializeProgram();
        ResetPlayerState();
        playerName = "Zarina";
        locationCode = location;
    }
};

}  // namespace

TEST(QuitGame, SleepsOnItsSquareOnlyWhenAsked) {
    struct Case {
        int16_t noSleep;
        std::string location;
        std::string list;   // the sleepers list's name, "" for none
        std::string after;  // its content afterwards
    };
    const Case cases[] = {
        {0, "1-003-2", "1-003.SLP", "Harro\r\nZarina\r\n"},
        {0, "5-037", "5-037.SLP", "Zarina\r\n"},
        {0, "0-000", "0-000.SLP", "Zarina\r\n"},
        {1, "1-003-2", "1-003.SLP", "Harro\r\n"},
        {-1, "1-003-2", "1-003.SLP", "Harro\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location + " " + std::to_string(c.noSleep));
        Player player(c.location);
        player.folder.write("1-003.SLP", "Harro\r\n");
        print_text("something on the screen");
        EXPECT_EQ(RunGame([&] { QuitGame(c.noSleep); }), Outcome::Ended);
        EXPECT_EQ(player.folder.read(c.list), c.after);
        EXPECT_EQ(ScreenText(), std::string(25, '\n'));
    }
}

// A location that is no location code never becomes a file name: no ".SLP"
// file, nothing outside the data folder.
TEST(QuitGame, LocationThatIsNoCodeNamesNoList) {
    for (const char* location : {"", "1-00", "1-003-", "1-003-12", "../../x", "A-003", "1-003/1"}) {
        SCOPED_TRACE(location);
        Player player(location);
        EXPECT_EQ(RunGame([] { QuitGame(0); }), Outcome::Ended);
        EXPECT_TRUE(player.folder.files().empty());
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(player.folder.path())) {
            EXPECT_EQ(entry.path().filename(), "data");
            ++entries;
        }
        EXPECT_EQ(entries, 1);
    }
}

// Both ways of quitting save the character first; a character without a
// revive point (a new password that never finished creation) is not saved.
TEST(QuitGame, SavesTheCharacter) {
    struct Case {
        int16_t noSleep;
        std::string revivePoint;
        bool saved;
        bool asleep;
    };
    const Case cases[] = {
        {0, "1-003", true, true},
        {1, "1-003", true, false},
        {1, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.noSleep) + " " + c.revivePoint);
        Player player;
        player.folder.write(UserRecordName(4), "old record\r\n");
        registered = 1;
        userNumber = 4;
        revivePoint = c.revivePoint;
        gold = 777;
        EXPECT_EQ(RunGame([&] { QuitGame(c.noSleep); }), Outcome::Ended);
        std::string record = player.folder.read("USER4");
        if (c.saved) {
            EXPECT_EQ(record.rfind("Zarina\r\n1-003-1\r\n1-003\r\n12-14-2026\r\n", 0), 0u) << record;
            EXPECT_NE(record.find(" 777 "), std::string::npos);
        } else {
            EXPECT_EQ(record, "old record\r\n");
        }
        EXPECT_EQ(player.folder.exists("1-003.SLP"), c.asleep);
    }
}

namespace {

// A registered character about to quit, with a sleepers list of its square
// and the rankings' template.
void ReadyToQuit(const Player& player) {
    player.folder.write("1-003.SLP", "Harro\r\n");
    player.folder.write("RANKTEMP.ANS", "head\r\n");
    registered = 1;
    userNumber = 4;
    revivePoint = "1-003";
}

}  // namespace

// The quit is one change of the folder: the record, the sleepers list, the
// score list and its backup each on the disk when they count, the folder's
// names once, at the end (the rankings screen, made again from the data,
// is not flushed).
TEST(QuitGame, PutsTheRecordOnTheDiskBeforeTheSleepersListAndTheRestOnce) {
    Player player;
    ReadyToQuit(player);
    FlushToDisk(true);
    TakeFlushes(player.folder);
    EXPECT_EQ(RunGame([] { QuitGame(0); }), Outcome::Ended);
    std::vector<std::string> flushed = TakeFlushes(player.folder);
    FlushToDisk(false);
    const std::vector<std::string> expected = {".USER4.~new",        "(folder)",           "1-003.SLP",
                                               ".DRVSCORE.LBK.~new", ".DRVSCORE.LST.~new", "(folder)"};
    EXPECT_EQ(flushed, expected);
}

// What the disk did not take of the quit is told like any other failure
// before the farewell: the record's name, put on the disk before the
// character lies down on a list or is ranked, also at the end of a visit
// that ended in a death (no sleep); and the rest of the quit at its end.
TEST(QuitGame, WhatTheDiskDidNotTakeIsTold) {
    struct Case {
        const char* what;
        int16_t noSleep;
        int failing;  // the flush that fails, counted as in the test above
        std::string told;
    };
    const Case cases[] = {
        {"the record's name", 0, 2, "Your character could not be saved:"},
        {"the record's name after a death", 1, 2, "Your character could not be saved:"},
        {"the sleepers list's and the rankings' names", 0, 6, "Your visit could not be put on the disk in full:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        ReadyToQuit(player);
        FlushToDisk(true);
        TakeFlushes(player.folder);
        FailFlush(c.failing);
        std::string screens;
        SetKeyWaitHook([&] { screens += ScreenText(); });
        PushKeys(std::string(20, 'a'));
        EXPECT_EQ(RunGame([&] { QuitGame(c.noSleep); }), Outcome::Ended);
        SetKeyWaitHook(nullptr);
        FailFlush(0);
        FlushToDisk(false);
        EXPECT_NE(screens.find(c.told), std::string::npos) << screens;
        EXPECT_NE(screens.find("The data folder could not be put on the disk: the disk failed (input/output"),
                  std::string::npos)
            << screens;
    }
}
