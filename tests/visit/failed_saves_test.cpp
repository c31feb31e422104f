// Saves that do not reach the disk: at every point where the character is
// saved, the player is told why and that the progress is not kept, the
// record on disk stays whole, the news says nothing the record does not
// hold, and the character sleeps on the square its record holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "combat/combat.h"
#include "effects/effects.h"
#include "records/journal.h"
#include "records/score_list.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "support/harness.h"
#include "visit/visit_support.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string NEWS = "12-14-2026\r\n|03Sunny\r\n";

// Zarina, user 1, saved at the Eagle start place and standing one square
// east of it, strong enough to beat anything of the fixture world.
struct SavedCharacter : visit_test::Visit {
    SavedCharacter() {
        folder.copyFixtureWorld();
        for (const char* file : {"ENEMIES.L05", "ENEMIES.L11"}) folder.write(file, folder.read("ENEMIES.L12"));
        folder.write("USERS.DAT", "x\r\n");
        folder.write("USERS.HND", "Zarina\r\n");
        folder.write("NEWS.TDY", NEWS);
        playerName = "Zarina";
        playerSex = "F";
        userNumber = 1;
        registered = 1;
        locationCode = revivePoint = "1-003";
        hp = hpMax = 999;
        mp = mpMax = 99;
        attackMin = attackMax = 30000;
        evadePct = 0;
        equipped(1) = 48;
        inventory(3) = 1;  // the Godbook
        WriteUserRecord(1);
        record = folder.read("USER1");
        locationCode = "1-004";
    }
    std::string record;
};

enum class Fault { DiskFull, ReadOnly, RecordRefused };

void Cause(Fault fault) {
    if (fault == Fault::DiskFull) SimulateDiskFault(DiskFault::Full);
    if (fault == Fault::ReadOnly) SimulateDiskFault(DiskFault::ReadOnly);
    if (fault == Fault::RecordRefused) RefuseWritesTo("USER1");
}

void Lift() {
    SimulateDiskFault(DiskFault::None);
    RefuseWritesTo("");
}

// Runs game code with plenty of keys, keeping the screen of every key wait.
std::string ScreensOf(const std::function<void()>& code, const std::string& keys) {
    std::string screens;
    SetKeyWaitHook([&] { screens += ScreenText(); });
    PushKeys(keys);
    RunGame(code);
    SetKeyWaitHook(nullptr);
    return screens;
}

void FightTheBoss() {
    locationCode = "1-003-2";
    FightBoss();
}

// A boss battle that Zarina loses: she dies.
void DieInBattle() {
    battleKind = BATTLE_KIND_BOSS;
    encounterLevel(1) = 12;
    encounterLevel(2) = 1;
    hp = 1;
    attackMin = attackMax = 0;
    RunBattle(BOSS_BATTLE_ARGUMENT);
}

}  // namespace

TEST(FailedSaves, AreToldAndTheRecordAndTheNewsStayAsTheyWere) {
    struct SavePoint {
        const char* name;
        std::function<void()> code;
        // What the player is told: an answer in the mail lands with its
        // mailbox as one change, and waits there when it cannot.
        const char* headline = "Your character could not be saved:";
        const char* notKept = "What you did since the last save is not kept.";
        // A change of several files is first written whole to its journal:
        // on a full disk that is what cannot be written.
        bool throughTheJournal = false;
    };
    const SavePoint points[] = {
        {"a battle's end", [] {
             battleKind = BATTLE_KIND_BOSS;
             encounterLevel(1) = 12;
             encounterLevel(2) = 1;
             RunBattle(BOSS_BATTLE_ARGUMENT);
         }},
        {"a boss's victory", FightTheBoss},
        {"a death", DieInBattle},
        {"quitting", [] { QuitGame(0); }},
        {"the completion", [] {
             gamesCompleted = 5;
             CompleteGame();
         }},
        {"the Godbook", [] { ApplyEffect(EFFECT_IMMORTALITY, 0, 0); }},
        {"an answer in the mail", DeliverMail, "What the answer brought you could not be saved:",
         "Nothing of it is kept: it waits in your mailbox for your next visit.", true},
    };
    struct Reason {
        Fault fault;
        std::string words;
    };
    const Reason reasons[] = {
        {Fault::DiskFull, "data/USER1 could not be written: the disk is full."},
        {Fault::ReadOnly, "data/USER1 could not be written: the data folder cannot be written."},
        // The record alone refused: the news could still be written, and is not.
        {Fault::RecordRefused, "data/USER1 could not be written: the file is write-protected."},
    };
    for (const SavePoint& point : points) {
        for (const Reason& reason : reasons) {
            SCOPED_TRACE(std::string(point.name) + ", " + reason.words + " " +
                         std::to_string(static_cast<int>(reason.fault)));
            SavedCharacter zarina;
            const std::string mail = "|13You just remembered what happened with Harro...\r\n%y\r\n";
            zarina.folder.write("MAIL1.ML", mail);
            Cause(reason.fault);
            std::string screens = ScreensOf(point.code, std::string(400, 'a'));
            Lift();
            std::string words = reason.words;
            if (point.throughTheJournal && reason.fault == Fault::DiskFull)
                words = "data/CHANGES.JNL could not be written: the disk is full.";
            EXPECT_NE(screens.find(point.headline), std::string::npos);
            EXPECT_NE(screens.find(words), std::string::npos);
            EXPECT_NE(screens.find(point.notKept), std::string::npos);
            EXPECT_EQ(zarina.folder.read("USER1"), zarina.record);
            EXPECT_EQ(zarina.folder.read("MAIL1.ML"), mail);
            EXPECT_FALSE(zarina.folder.exists("CHANGES.JNL"));
            EXPECT_EQ(zarina.folder.read("NEWS.TDY"), NEWS);
            EXPECT_FALSE(zarina.folder.exists(SCORE_LIST));
        }
    }
}

// With the same save reaching the disk, the news tells of what was saved.
TEST(FailedSaves, TheNewsTellsOfWhatWasSaved) {
    struct Case {
        const char* name;
        std::function<void()> code;
        std::string news;
    };
    const Case cases[] = {
        {"a boss's victory", FightTheBoss, "|14Zarina encountered the Storm Hound and emerged victorious!"},
        {"the completion", [] {
             gamesCompleted = 5;
             CompleteGame();
         },
         "|15Thanks to Zarina, the land is at peace... for now."},
        {"the Godbook", [] { ApplyEffect(EFFECT_IMMORTALITY, 0, 0); }, "|31Zarina has attained immortality!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedCharacter zarina;
        std::string screens = ScreensOf(c.code, std::string(400, 'a'));
        EXPECT_EQ(screens.find("could not be saved"), std::string::npos);
        EXPECT_NE(zarina.folder.read("USER1"), zarina.record);
        EXPECT_EQ(zarina.folder.read("NEWS.TDY"), NEWS + c.news + "\r\n");
    }
}

// A news line that cannot be appended is told with its file and why: the
// change it tells of is saved, and the news misses it.
TEST(FailedSaves, ANewsLineThatCannotBeAppendedIsTold) {
    // The news line is the victory's last change.
    int changes = 0;
    {
        SavedCharacter zarina;
        int before = FileChangeCount();
        ScreensOf(FightTheBoss, std::string(400, 'a'));
        changes = FileChangeCount() - before;
        ASSERT_NE(zarina.folder.read("NEWS.TDY"), NEWS);
    }
    struct Case {
        const char* name;
        std::function<void()> cause;
        std::string words;
    };
    const Case cases[] = {
        {"write-protected", [] { RefuseWritesTo("NEWS.TDY"); },
         "data/NEWS.TDY could not be written: the file is write-protected."},
        {"a failing disk", [&] { FailFileChange(changes, EIO); },
         "data/NEWS.TDY could not be written: the disk failed (input/output error)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedCharacter zarina;
        c.cause();
        std::string screens = ScreensOf(FightTheBoss, std::string(400, 'a'));
        RefuseWritesTo("");
        FailFileChange(0, 0);
        EXPECT_EQ(screens.find("could not be saved"), std::string::npos);
        EXPECT_NE(zarina.folder.read("USER1"), zarina.record);
        EXPECT_NE(screens.find("The news could not tell of it:"), std::string::npos) << screens;
        EXPECT_NE(screens.find(c.words), std::string::npos) << screens;
        EXPECT_EQ(zarina.folder.read("NEWS.TDY"), NEWS);
    }
}

// A death whose save fails (the write, its flush or its rename: one change
// that the disk fails, for a moment), or whose record's new name the disk
// does not take, is told at once; the end of the visit saves it, and the
// news never tells of it.
TEST(FailedSaves, ADeathWhoseSaveFailsIsTold) {
    struct Case {
        const char* name;
        int error;
        int flush;  // the flush that fails: 1 the record's bytes, 2 the folder's names; 0 none
        std::string words;
    };
    const Case cases[] = {
        {"the write", EIO, 0, "data/USER1 could not be written: the disk failed (input/output error)."},
        {"the write, interrupted", EINTR, 0, "data/USER1 could not be written: the disk failed (interrupted system call)."},
        {"its flush", EIO, 1, "data/USER1 could not be written: the disk failed (input/output error)."},
        {"the folder's flush after it", EIO, 2,
         "data/USER1 could not be put on the disk: the disk failed (input/output error)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedCharacter zarina;
        if (c.flush > 0) {
            FlushToDisk(true);
            TakeFlushes(zarina.folder);
            FailFlush(c.flush);
        } else {
            FailFileChange(1, c.error);
        }
        std::string screens = ScreensOf(DieInBattle, std::string(400, 'a'));
        FailFlush(0);
        FailFileChange(0, 0);
        FlushToDisk(false);
        EXPECT_NE(screens.find("Your death could not be saved:"), std::string::npos) << screens;
        EXPECT_NE(screens.find(c.words), std::string::npos) << screens;
        // The end of the visit saved it: the record holds the death.
        EXPECT_EQ(FileLines(zarina.folder.read("USER1"))[1], "1-003");
        EXPECT_EQ(zarina.folder.read("NEWS.TDY"), NEWS);
    }
}

// A character whose last save failed sleeps on the square its record holds,
// not on the one it stands on: it is never on two sleepers lists.
TEST(FailedSaves, TheCharacterSleepsWhereItsRecordHoldsIt) {
    SavedCharacter zarina;
    zarina.folder.write("1-003.SLP", "Harro\r\n");
    RefuseWritesTo("USER1");
    ScreensOf([] { QuitGame(0); }, "x");
    RefuseWritesTo("");
    EXPECT_EQ(zarina.folder.read("1-003.SLP"), "Harro\r\nZarina\r\n");
    EXPECT_FALSE(zarina.folder.exists("1-004.SLP"));
    EXPECT_EQ(zarina.folder.read("USER1"), zarina.record);
}

namespace {

// Zarina's mailbox with a proposal from Harro, user 2.
const std::string PROPOSAL = "|15Harro tried to seduce you into wild sex!\r\n%s\r\nwild\r\nHarro\r\n2\r\nhe\r\n";

struct Courted : SavedCharacter {
    Courted() {
        folder.write("USERS.DAT", "x\r\ny\r\n");
        folder.write("USERS.HND", "Zarina\r\nHarro\r\n");
        folder.write("MAIL1.ML", PROPOSAL);
        locationCode = "1-003";
        WriteUserRecord(1);
        record = folder.read("USER1");
    }
    // Whether the answer has landed, whole: -1 not at all, 1 whole, 0 in part.
    int answerLanded() const {
        bool gone = !folder.exists("MAIL1.ML");
        size_t mailed = folder.exists("MAIL2.ML") ? Occurrences(folder.read("MAIL2.ML"), "%y") : 0;
        size_t told = Occurrences(folder.read("NEWS.TDY"), "had wild wild sex");
        bool saved = FileLines(folder.read("USER1"))[7] != FileLines(record)[7];
        if (!gone && mailed == 0 && told == 0 && !saved) return -1;
        if (gone && mailed == 1 && told == 1 && saved) return 1;
        return 0;
    }
};

}  // namespace

// An answer lands whole: the answerer's record, the proposal out of the
// mailbox, the proposer's mail and the news line change together or not at
// all, whatever moment the run stops (the next start finishes a change it
// had begun), and never twice.
TEST(FailedSaves, AnAnswerInTheMailLandsWholeWhereverTheRunStops) {
    int changes = 0;
    {
        Courted zarina;
        int start = FileChangeCount();
        ScreensOf(DeliverMail, "y");
        changes = FileChangeCount() - start;
        ASSERT_EQ(zarina.answerLanded(), 1);
    }
    ASSERT_GE(changes, 5);  // the journal, the record, the mailbox, the mail, the news, the journal gone
    for (int stop = 1; stop <= changes; ++stop) {
        SCOPED_TRACE(stop);
        Courted zarina;
        EndRunBeforeFileChange(stop);
        ScreensOf(DeliverMail, "y");
        abandon_open_files();
        EndRunBeforeFileChange(0);
        FinishInterruptedChanges();  // the next start
        int landed = zarina.answerLanded();
        EXPECT_NE(landed, 0);
        EXPECT_EQ(landed, stop == 1 ? -1 : 1);
        EXPECT_FALSE(zarina.folder.exists("CHANGES.JNL"));
    }
}

// The answerer's record write-protected by whoever looks after the game (on
// the disk itself, which the system would let its owner replace): the save
// is refused and told, and the proposer gets nothing, the news says
// nothing, and the proposal waits.
TEST(FailedSaves, AnAnswerWhoseRecordIsWriteProtectedSendsNothing) {
    Courted zarina;
    std::filesystem::permissions(zarina.folder.dataPath("USER1"),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    std::string screens = ScreensOf(DeliverMail, "yaaaa");
    EXPECT_NE(screens.find("Your answer could not be saved:"), std::string::npos) << screens;
    EXPECT_NE(screens.find("data/USER1 could not be written: the file is write-protected."), std::string::npos);
    EXPECT_EQ(zarina.answerLanded(), -1);
    EXPECT_EQ(zarina.folder.read("MAIL1.ML"), PROPOSAL);
}

// A battle won on a full disk: the victory is read first, then the failed
// save is told once, and the notice goes once read.
TEST(FailedSaves, AVictoryIsReadBeforeTheFailedSaveIsToldOnce) {
    SavedCharacter zarina;
    SimulateDiskFault(DiskFault::Full);
    std::vector<std::string> screens;
    SetKeyWaitHook([&] { screens.push_back(ScreenText()); });
    PushKeys(std::string(10, 'a'));
    RunGame([] {
        battleKind = BATTLE_KIND_BOSS;
        encounterLevel(1) = 12;
        encounterLevel(2) = 1;
        RunBattle(BOSS_BATTLE_ARGUMENT);
    });
    SetKeyWaitHook(nullptr);
    Lift();
    size_t victory = 0, told = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].find("VICTORY!!") != std::string::npos) victory = i + 1;
        told += Occurrences(screens[i], "could not be written: the disk is full.");
    }
    ASSERT_GT(victory, 0u);
    EXPECT_NE(screens[victory - 1].find("Experience increased by"), std::string::npos);
    EXPECT_EQ(screens[victory - 1].find("could not be saved"), std::string::npos);
    ASSERT_LT(victory, screens.size() + 1);
    EXPECT_EQ(told, 1u);
    EXPECT_NE(screens[victory].find("Your character could not be saved:"), std::string::npos);
    EXPECT_EQ(ScreenText().find("could not be saved"), std::string::npos) << ScreenText();
}
