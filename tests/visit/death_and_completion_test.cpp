// Death and game completion: the losses of a death and when they are kept,
// and what each completion takes, gives and shows.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "records/passwords.h"
#include "records/user_record.h"
#include "stages/stages.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string NEWS_HEAD = "12-14-2026\r\n|09Sunny\r\n";

// The art files that death and completion show, each clearing the screen
// and writing its own name on row 1, so that a key wait tells which screen
// stands.
const char* const ART[] = {"YOU-DIED", "DRAVEND",  "ENDING1",  "SUDDENLY", "ENDING2",  "ENDING3",
                           "WINITEM1", "WINITEM2", "WINITEM3", "WINITEM4", "INTRO3",   "EAGLE",
                           "SHAGWOOD", "PHORAX",   "DELIDIA",  "DRAVALPH"};

// Bob, user 4, registered, in the play regime, standing at 3-071-2.
struct Stage {
    Headless console;
    std::vector<std::string> screensAtKeys;  // row 1 at every key wait

    Stage() {
        set_skip_on_error();
        for (const char* art : ART) console.folder.write(std::string(art) + ".ANS", std::string("\x1b[2J") + art);
        console.folder.write("NEWS.TDY", NEWS_HEAD);
        console.folder.copyShipped("PASSMODE.DAT");
        ResetPlayerState();
        userNumber = 4;
        registered = 1;
        playerName = "Bob";
        locationCode = "3-071-2";
        revivePoint = "3-070";
        passwordCode = StoredPasswordForm("ANYTHING");
        SetKeyWaitHook([this] { screensAtKeys.push_back(Row(1)); });
    }
    std::string news() const { return console.folder.read("NEWS.TDY").substr(NEWS_HEAD.size()); }
};

TEST(Death, ExperienceLosesATenthAndGoldAHalf) {
    struct Case {
        int16_t experience, experienceAfter, gold, goldAfter;
    };
    const Case cases[] = {{9, 9, 1, 0}, {10, 9, 30000, 15000}, {25480, 22932, 99, 49}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        Stage stage;
        experience = c.experience;
        gold = c.gold;
        hp = 7;
        PushKeys("ab");
        EXPECT_EQ(RunGame(HandlePlayerDeath), Outcome::Ended);
        EXPECT_EQ(experience, c.experienceAfter) << c.experience;
        EXPECT_EQ(gold, c.goldAfter) << c.gold;
        EXPECT_EQ(hp, 0);
        EXPECT_EQ(locationCode, "3-070");
        // Not asleep on any square.
        EXPECT_FALSE(stage.console.folder.exists("3-070.SLP"));
        EXPECT_FALSE(stage.console.folder.exists("3-071.SLP"));
        userNumber = 4;
        LoadPlayer();
        EXPECT_EQ(experience, c.experienceAfter);
        EXPECT_EQ(gold, c.goldAfter);
        EXPECT_EQ(hp, 0);
        EXPECT_EQ(locationCode, "3-070");
    }
}

TEST(Death, TheRankingsShowTheDeathBeforeTheScreens) {
    Stage stage;
    experience = 1005;
    gold = 99;
    hp = 7;
    regionName(3) = "Phorax   ";
    std::string scoresAtFirstKey;
    SetKeyWaitHook([&] {
        stage.screensAtKeys.push_back(Row(1));
        if (stage.screensAtKeys.size() == 1) scoresAtFirstKey = stage.console.folder.read("DRVSCORE.LST");
    });
    PushKeys("<enter><esc>");
    EXPECT_EQ(RunGame(HandlePlayerDeath), Outcome::Ended);
    EXPECT_EQ(stage.screensAtKeys, std::vector<std::string>({"YOU-DIED", "DRAVEND"}));
    ASSERT_GE(scoresAtFirstKey.size(), 54u);
    EXPECT_EQ(scoresAtFirstKey.substr(0, 8), "Dead    ");
    EXPECT_EQ(scoresAtFirstKey.substr(14, 3), "Bob");
    EXPECT_EQ(scoresAtFirstKey.substr(44, 10), " 905      ");
    EXPECT_EQ(scoresAtFirstKey.substr(54, 6), "Phorax");
    EXPECT_EQ(keyPressed, "");
}

// Closing the window on a death screen ends the program there; the losses
// have been saved already.
TEST(Death, ClosingTheWindowOnTheDeathScreenKeepsTheLosses) {
    Stage stage;
    experience = 1000;
    gold = 500;
    hp = 7;
    WriteUserRecord(4);
    SetKeyWaitHook([] { request_close(); });
    PushKeys("a");
    EXPECT_EQ(RunGame(HandlePlayerDeath), Outcome::WindowClosed);
    userNumber = 4;
    LoadPlayer();
    EXPECT_EQ(experience, 900);
    EXPECT_EQ(gold, 250);
    EXPECT_EQ(hp, 0);
    EXPECT_EQ(locationCode, "3-070");
}

// A death whose first save fails for a moment is saved by the end of the
// visit, and ranked then: the score list never keeps the character alive
// while its record holds it dead.
TEST(Death, ADeathSavedOnlyAtTheEndOfTheVisitIsRankedThen) {
    Stage stage;
    stage.console.folder.copyShipped("RANKTEMP.ANS");
    experience = 1000;
    gold = 500;
    hp = 7;
    WriteUserRecord(4);
    // A key for the notice of the death's save, one for each death screen.
    PushKeys("abc");
    FailFileChange(1, ENOSPC);
    std::string screens;
    SetKeyWaitHook([&] { screens += ScreenText(); });
    EXPECT_EQ(RunGame(HandlePlayerDeath), Outcome::Ended);
    FailFileChange(0, 0);
    EXPECT_NE(screens.find("Your death could not be saved:"), std::string::npos) << screens;
    EXPECT_NE(screens.find("data/USER4 could not be written: the disk is full."), std::string::npos) << screens;
    std::string scores = stage.console.folder.exists("DRVSCORE.LST") ? stage.console.folder.read("DRVSCORE.LST") : "";
    ASSERT_GE(scores.size(), 54u) << scores;
    EXPECT_EQ(scores.substr(0, 8), "Dead    ");
    EXPECT_EQ(scores.substr(14, 3), "Bob");
    EXPECT_EQ(scores.substr(44, 10), " 900      ");
    userNumber = 4;
    LoadPlayer();
    EXPECT_EQ(experience, 900);
    EXPECT_EQ(hp, 0);
}

// A character saved dead that comes back the same day reads the news, then
// sees its death again: one death, one penalty, so nothing more is lost.
TEST(Death, ACharacterStillDeadSeesItsDeathAgainWithoutNewLosses) {
    Stage stage;
    hp = 0;
    experience = 900;
    gold = 50;
    locationCode = revivePoint;
    WriteUserRecord(4);
    stage.console.folder.write("3-070.SLP", "Cy\r\n");
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        stage.screensAtKeys.clear();
        userNumber = 4;
        registered = 1;
        LoadPlayer();
        messageText.clear();
        PushKeys("qab");
        EXPECT_EQ(RunGame(EnterWorld), Outcome::Ended);
        ASSERT_EQ(stage.screensAtKeys.size(), 3u);
        EXPECT_EQ(stage.screensAtKeys[0], "** ORLAVIAN NEWS LOG FOR 12-14-2026 **");
        EXPECT_EQ(stage.screensAtKeys[1], "YOU-DIED");
        EXPECT_EQ(stage.screensAtKeys[2], "DRAVEND");
        userNumber = 4;
        LoadPlayer();
        EXPECT_EQ(experience, 900);
        EXPECT_EQ(gold, 50);
        EXPECT_EQ(hp, 0);
        EXPECT_EQ(stage.console.folder.read("3-070.SLP"), "Cy\r\n");
    }
}

// The rankings of a death on a disk that fails one read, each read of the
// end of the visit in turn: the score list, its backup and the rankings
// screen are each as before or as a clean end leaves them, and whatever is
// left undone is told.
TEST(Death, ARankingThatCannotBeReadOrWrittenIsTold) {
    const std::string entry = "Alive   F     Cy                       2     50       Eagle       \r\n          0\r\n";
    const char* const files[] = {"DRVSCORE.LST", "DRVSCORE.LBK", "DRAVHIGH.ANS", "USER4"};
    auto read = [](const Stage& stage, const char* name) {
        return stage.console.folder.exists(name) ? stage.console.folder.read(name) : "<missing>";
    };
    std::map<std::string, std::string> before, clean;
    for (int failing = 0;; ++failing) {
        SCOPED_TRACE(failing);
        Stage stage;
        stage.console.folder.copyShipped("RANKTEMP.ANS");
        stage.console.folder.write("DRVSCORE.LST", entry);
        stage.console.folder.write("DRAVHIGH.ANS", "old screen");
        hp = 0;
        experience = 900;
        locationCode = revivePoint;
        WriteUserRecord(4);
        for (const char* name : files) before[name] = read(stage, name);
        std::string screens;
        SetKeyWaitHook([&] { screens += ScreenText(); });
        PushKeys("abcd");
        int reads = DataReadCount();
        FailDataRead(failing, EIO);
        EXPECT_EQ(RunGame(HandleEarlierDeath), Outcome::Ended);
        bool failed = DataReadCount() - reads >= failing;
        FailDataRead(0, 0);
        if (failing == 0) {
            for (const char* name : files) clean[name] = read(stage, name);
            EXPECT_NE(clean["DRVSCORE.LST"], before["DRVSCORE.LST"]);
            EXPECT_NE(clean["DRAVHIGH.ANS"], before["DRAVHIGH.ANS"]);
            continue;
        }
        if (!failed) {
            EXPECT_GT(failing, 6);
            break;  // every read has had its turn
        }
        bool undone = false;
        for (const char* name : files) {
            std::string now = read(stage, name);
            EXPECT_TRUE(now == before[name] || now == clean[name]) << name << ":\n" << now;
            undone = undone || now != clean[name];
        }
        if (undone) {
            EXPECT_NE(screens.find("the disk failed (input/output error)."), std::string::npos) << screens;
        }
    }
}

// What a completion of count 1 to 4 takes and gives.
TEST(Completion, TheFirstFourRestartTheCharacter) {
    const int16_t rewards[] = {36, 37, 67, 80};
    for (int16_t count = 1; count <= 4; ++count) {
        Stage stage;
        gamesCompleted = static_cast<int16_t>(count - 1);
        for (int16_t item : {3, 5, 32, 35, 38, 39, 50}) inventory(item) = 1;
        inventory(46) = 12;  // the coffer with gold in it
        inventory(48) = 4;   // the start weapon, sharpened
        knownSpells(1) = 1;
        knownSpells(2) = 2;
        knownSpells(23) = 1;
        equipped(1) = 55;
        equipped(2) = 72;
        defense = 40;
        attackMin = 5;
        attackMax = 50;
        weaponElement = playerResist = playerWeak = 2;
        level = 12;
        experience = 3000;
        gold = 800;
        hp = 5;
        // The region question ignores Enter, Escape, Up, Right and others.
        PushKeys("abc<enter><esc><up><right>9<down>d");
        EXPECT_EQ(RunGame(CompleteGame), Outcome::Returned) << count;
        std::string reward = "WINITEM" + std::to_string(count);
        EXPECT_EQ(stage.screensAtKeys, std::vector<std::string>({"ENDING1", "ENDING2", reward, "INTRO3", "INTRO3",
                                                                 "INTRO3", "INTRO3", "INTRO3", "INTRO3", "SHAGWOOD"}))
            << count;
        EXPECT_EQ(Row(1).substr(0, 8), "DRAVALPH");
        EXPECT_EQ(gamesCompleted, count);
        EXPECT_EQ(locationCode, "5-037-1");
        EXPECT_EQ(revivePoint, "5-037-1");
        for (int16_t item = 1; item <= 80; ++item) {
            int16_t expected = 0;
            if (item == 1 || item == 3 || item == 38 || item == 39 || item == 48 || item == 68) expected = 1;
            if (item == rewards[count - 1]) expected = 1;
            EXPECT_EQ(inventory(item), expected) << "count " << count << " item " << item;
        }
        EXPECT_EQ(knownSpells(1), 0);
        EXPECT_EQ(knownSpells(2), 2);
        EXPECT_EQ(knownSpells(23), 0);
        EXPECT_EQ(equipped(1), 48);
        EXPECT_EQ(equipped(2), 68);
        EXPECT_EQ(defense, 5);
        EXPECT_EQ(attackMin, 0);
        EXPECT_EQ(attackMax, 10);
        EXPECT_EQ(weaponElement + playerResist + playerWeak, 0);
        // Left alone.
        EXPECT_EQ(level, 12);
        EXPECT_EQ(experience, 3000);
        EXPECT_EQ(gold, 800);
        EXPECT_EQ(hp, 5);
        EXPECT_EQ(stage.news(), "|08Bob woke up -- was it all just a dream?\r\n");
        EXPECT_EQ(keyPressed, "");
        // The new start place is drawn, its region name with it.
        EXPECT_EQ(shownRegion, 5);
        userNumber = 4;
        LoadPlayer();
        EXPECT_EQ(gamesCompleted, count);
        EXPECT_EQ(revivePoint, "5-037-1");
    }
}

TEST(Completion, ModesAtARestart) {
    struct Case {
        const char* password;
        bool godbook, changeling;
    };
    for (const Case c : {Case{"KWO", true, false}, Case{"PLINTOK", false, true}, Case{"MAPLO", false, false}}) {
        Stage stage;
        passwordCode = StoredPasswordForm(c.password);
        PushKeys("abc1d");
        EXPECT_EQ(RunGame(CompleteGame), Outcome::Returned);
        EXPECT_EQ(inventory(3), c.godbook ? 1 : 0) << c.password;
        EXPECT_EQ(inventory(36), 1) << c.password;
        EXPECT_EQ(inventory(48), c.changeling ? 0 : 1) << c.password;
        EXPECT_EQ(inventory(68), c.changeling ? 0 : 1) << c.password;
        EXPECT_EQ(inventory(67), c.changeling ? 1 : 0) << c.password;
        EXPECT_EQ(inventory(80), c.changeling ? 1 : 0) << c.password;
        EXPECT_EQ(equipped(1), c.changeling ? 67 : 48) << c.password;
        EXPECT_EQ(equipped(2), c.changeling ? 80 : 68) << c.password;
        EXPECT_EQ(attackMax, c.changeling ? 100 : 10) << c.password;
        EXPECT_EQ(defense, c.changeling ? 90 : 5) << c.password;
        EXPECT_EQ(weaponElement, c.changeling ? 6 : 0) << c.password;
        EXPECT_EQ(playerResist, c.changeling ? 6 : 0) << c.password;
        EXPECT_EQ(playerWeak, c.changeling ? 6 : 0) << c.password;
        EXPECT_EQ(locationCode, "1-003");
    }
}

TEST(Completion, TurnsAreSetByTheMode) {
    struct Case {
        const char* password;
        int16_t gamesBefore;
        int16_t turns, after;
    };
    const Case cases[] = {
        {"ANYTHING", 0, 600, 250}, {"ANYTHING", 0, 100, 250}, {"MAPLO", 0, 600, 999},  {"PLINTOK", 0, 600, 25},
        {"ANYTHING", 0, 1000, 1000}, {"MAPLO", 5, 1000, 1000}, {"PLINTOK", 5, 999, 25}, {"ANYTHING", 7, 999, 250},
    };
    for (const Case& c : cases) {
        Stage stage;
        passwordCode = StoredPasswordForm(c.password);
        gamesCompleted = c.gamesBefore;
        turnsLeft = c.turns;
        PushKeys("abc1d");
        EXPECT_EQ(RunGame(CompleteGame), Outcome::Returned);
        EXPECT_EQ(turnsLeft, c.after) << c.password << " " << c.turns;
    }
}

TEST(Completion, TheFifthEndsTheQuest) {
    Stage stage;
    gamesCompleted = 4;
    for (int16_t item : {3, 32, 33, 34, 35, 36, 50}) inventory(item) = 1;
    knownSpells(1) = 1;
    equipped(1) = 55;
    defense = 40;
    PushKeys("ab");
    EXPECT_EQ(RunGame(CompleteGame), Outcome::Returned);
    EXPECT_EQ(stage.screensAtKeys, std::vector<std::string>({"ENDING1", "ENDING3"}));
    EXPECT_EQ(gamesCompleted, 5);
    EXPECT_EQ(locationCode, "0-000");
    EXPECT_EQ(revivePoint, "0-000");
    for (int16_t item = 32; item <= 35; ++item) EXPECT_EQ(inventory(item), 0);
    EXPECT_EQ(inventory(39), 1);
    // Nothing else changes.
    EXPECT_EQ(inventory(3) + inventory(36) + inventory(50) + inventory(48) + inventory(68) + inventory(1), 6);
    EXPECT_EQ(knownSpells(1), 1);
    EXPECT_EQ(equipped(1), 55);
    EXPECT_EQ(defense, 40);
    EXPECT_EQ(stage.news(), "|15Thanks to Bob, the land is at peace... for now.\r\n");
    userNumber = 4;
    LoadPlayer();
    EXPECT_EQ(gamesCompleted, 5);
    EXPECT_EQ(locationCode, "0-000");
    EXPECT_EQ(inventory(39), 1);
}

TEST(Completion, LaterCompletionsSkipTheLastEnding) {
    struct Case {
        int16_t before, after;
    };
    for (const Case c : {Case{5, 6}, Case{98, 99}, Case{99, 99}}) {
        Stage stage;
        gamesCompleted = c.before;
        PushKeys("a");
        EXPECT_EQ(RunGame(CompleteGame), Outcome::Returned) << c.before;
        EXPECT_EQ(stage.screensAtKeys, std::vector<std::string>({"ENDING1"})) << c.before;
        EXPECT_EQ(gamesCompleted, c.after);
        EXPECT_EQ(locationCode, "0-000");
        EXPECT_EQ(inventory(39), 1);
    }
}

TEST(Completion, TheSurpriseIsDrawnSlowlyWithoutAWait) {
    Stage stage;
    stage.console.folder.write("SUDDENLY.ANS", std::string(500, '*'));
    gamesCompleted = 6;
    float before = seconds_since_midnight();
    PushKeys("a");
    EXPECT_EQ(RunGame(CompleteGame), Outcome::Returned);
    EXPECT_EQ(slowDrawCount, 0);
    // The slow drawing takes time on the clock; the other screens none.
    EXPECT_GT(seconds_since_midnight(), before);
}

}  // namespace

// A record whose completion count was damaged below zero completes its
// first game, with its ending, its restart and its news line: no empty
// line is ever written to the news.
TEST(Completion, ADamagedNegativeCountCompletesTheFirstGame) {
    for (int16_t damaged : {int16_t{-1}, int16_t{-7}, int16_t{INT16_MIN}}) {
        SCOPED_TRACE(damaged);
        Stage stage;
        gamesCompleted = damaged;
        PushKeys("abc1d");
        EXPECT_EQ(RunGame(CompleteGame), Outcome::Returned);
        EXPECT_EQ(gamesCompleted, 1);
        EXPECT_EQ(inventory(36), 1);
        EXPECT_EQ(locationCode, "1-003");
        std::vector<std::string> news = FileLines(stage.news());
        ASSERT_EQ(news.size(), 1u);
        EXPECT_FALSE(news[0].empty());
    }
}
