// Whole visits on a copy of the shipped data, stopped as a killed program
// stops: just before one of their changes to a data file, at every such
// change in turn. After each stop every file must be whole, and the next
// visit must start cleanly (no error box) and finish the work: no proposal
// answered twice, every note answered exactly once, the user lists in step.
//
// A driver answers the game's screens as a player would, so the next visit
// runs to its end whatever the stopped one left for it. The screens a visit
// shows are stand-ins that clear the screen and name themselves on row 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "records/passwords.h"
#include "records/score_list.h"
#include "records/user_record.h"
#include "support/harness.h"
#include "visit/visit_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using dravenmoor::visit_test::Lines;

namespace {

namespace fs = std::filesystem;

const std::string TODAY = "03-02-2027";
const std::string NOTE_ENDING = " stapled a message to your back while you slept.";

const char* const STAND_INS[] = {"DRAV-T1",  "DRAV-T2", "DRAV-T3", "DRAV-MM",  "GIVENAME", "GIVESEX",
                                 "GIVEPREF", "QUIKHINT", "INTRO1", "INTRO2",   "INTRO3",   "EAGLE",
                                 "SHAGWOOD", "PHORAX",  "DELIDIA", "DRAVALPH", "DRAVEND",  "YOU-DIED"};


// A data file whatever the case of its name ("news.yst" is NEWS.YST).
std::string ReadAnyCase(const harness::GameFolder& folder, const std::string& name) {
    for (const std::string& file : folder.files())
        if (lower_case(file) == lower_case(name)) return folder.read(file);
    return "<missing>";
}


// A fresh start of the program on the folder: the headless console as a new
// process finds it.
void StartRun(const harness::GameFolder& folder) {
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetTestClock(TODAY, 36000);
}

// Plays a visit as a player would: the password, yes to every question,
// the title menu's "e", a handle, sex and start place for a new character,
// a key at every pause, and the quit at the main screen.
struct Driver {
    std::string password;
    std::string handle;
    bool leaveAtMenu = false;  // quit at the title menu instead of entering
    int errorBoxes = 0;
    int refusals = 0;
    bool handleRefused = false;
    std::vector<std::string> unknownScreens = {};
    int keys = 0;

    std::string next() {
        if (++keys > 300) return "";
        std::string screen = ScreenText();
        std::string top = Row(1);
        auto shows = [&](const char* text) { return screen.find(text) != std::string::npos; };
        if (shows("Unhandled Error")) {
            ++errorBoxes;
            return "y";
        }
        if (shows("could not be saved") || shows("has no saved record")) {
            ++refusals;
            return "x";
        }
        if (shows("That name is already in use")) {
            handleRefused = true;
            return "Another<enter>";
        }
        for (const char* question : {"Did you accept?", "OK to log in as", "NEW PASSWORD", "Is this OK?", "Quit for now?"})
            if (shows(question)) return "y";
        if (shows("background story")) return "n";
        if (shows("ORLAVIAN NEWS LOG")) return "q";
        if (top.starts_with("DRAV-T")) return password + "<enter>";
        if (top == "DRAV-MM") return leaveAtMenu ? "q" : "e";
        if (top == "GIVENAME") return handle + "<enter>";
        if (top == "GIVESEX") return "m";
        if (top == "GIVEPREF") return "1";
        if (top == "INTRO3") return "1";
        if (top.starts_with("DRAVALPH")) return "q";
        for (const char* anyKey : {"QUIKHINT", "EAGLE", "DRAVEND", "YOU-DIED"})
            if (top == anyKey) return "x";
        if (shows("<press any key to continue>")) return "x";
        unknownScreens.push_back(screen);
        return "";
    }
    // Runs one visit from the program's start.
    Outcome visit() {
        SetScriptEndHook([this] { return next(); });
        return RunGame(RunMainProgram);
    }
};

// A user of the shipped lists: its password line, handle and record.
void AddUser(const harness::GameFolder& folder, int16_t number, const std::string& password, const std::string& handle,
             int16_t experienceHeld) {
    folder.write("USERS.DAT", folder.read("USERS.DAT") + StoredPasswordForm(password) + "\r\n");
    folder.write("USERS.HND", folder.read("USERS.HND") + handle + "\r\n");
    folder.write("users.num", " " + std::to_string(number) + " \r\n");
    ResetPlayerState();
    playerName = handle;
    locationCode = revivePoint = "1-003";
    experience = experienceHeld;
    SetTestClock("03-01-2027", 36000);
    WriteUserRecord(number);
    SetTestClock(TODAY, 36000);
}

// The shipped data with the screen stand-ins.
void Install(const harness::GameFolder& folder) {
    for (const auto& entry : fs::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    for (const char* art : STAND_INS) folder.write(std::string(art) + ".ANS", std::string("\x1b[2J") + art);
}

// Every data file is whole: no scratch file of an unfinished write is left,
// and every text file ends with a whole line.
void ExpectWholeFiles(const harness::GameFolder& folder) {
    for (const std::string& name : folder.files()) {
        EXPECT_FALSE(name.starts_with(".")) << "scratch file " << name;
        if (name.ends_with(".ANS") && name != "DRAVHIGH.ANS") continue;
        std::string bytes = folder.read(name);
        EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n")) << name << " ends in the middle of a line";
    }
}

// The user lists name the same users: line n of the password list, line n
// of the handle list and the record USER<n> are one character's, and no
// record stands beyond them. A registration that stopped leaves them so, or
// its journal, which the next start finishes.
void ExpectListsInStep(const harness::GameFolder& folder) {
    if (folder.exists("CHANGES.JNL")) return;
    std::vector<std::string> passwords = Lines(folder.read("USERS.DAT"));
    std::vector<std::string> handles = Lines(folder.read("USERS.HND"));
    ASSERT_EQ(handles.size(), passwords.size());
    for (size_t n = 1; n <= passwords.size(); ++n)
        EXPECT_EQ(Lines(folder.read("USER" + std::to_string(n)))[0], handles[n - 1]) << "user " << n;
    EXPECT_FALSE(folder.exists("USER" + std::to_string(passwords.size() + 1)));
}

int16_t Experience(int16_t user) {
    userNumber = user;
    LoadPlayer();
    return experience;
}

// Plays the visit once to count its changes to data files, then once for
// each change, stopped just before it and followed by a complete visit of
// each player in between (none by default) and a complete next visit of the
// same player; `prepare` makes the data folder (the console started on it),
// `check` looks at it after the next visit.
void StopAtEveryFileChange(const std::function<void(const harness::GameFolder&)>& prepare, const Driver& player,
                           int fewestChanges, const std::function<void(const harness::GameFolder&)>& check,
                           const std::vector<Driver>& between = {}, bool failInstead = false) {
    int changes = 0;
    {
        harness::GameFolder folder;
        prepare(folder);
        StartRun(folder);
        Driver clean = player;
        ASSERT_EQ(clean.visit(), Outcome::Ended);
        ASSERT_EQ(clean.errorBoxes, 0);
        ASSERT_TRUE(clean.unknownScreens.empty()) << clean.unknownScreens[0];
        changes = FileChangeCount();
    }
    ASSERT_GT(changes, fewestChanges);
    for (int stop = 1; stop <= changes; ++stop) {
        SCOPED_TRACE((failInstead ? "file change failing: " : "stopped before file change ") + std::to_string(stop));
        harness::GameFolder folder;
        prepare(folder);
        StartRun(folder);
        Driver stopped = player;
        if (failInstead) {
            // The disk fails the change for a moment: the visit goes on to
            // its end, telling what was not kept.
            FailFileChange(stop, EIO);
            ASSERT_EQ(stopped.visit(), Outcome::Ended);
            FailFileChange(0, 0);
            ASSERT_TRUE(stopped.unknownScreens.empty()) << stopped.unknownScreens[0];
        } else {
            EndRunBeforeFileChange(stop);
            ASSERT_EQ(stopped.visit(), Outcome::WindowClosed);
        }
        ExpectWholeFiles(folder);
        ExpectListsInStep(folder);

        for (const Driver& other : between) {
            StartRun(folder);
            Driver visit = other;
            EXPECT_EQ(visit.visit(), Outcome::Ended);
            EXPECT_EQ(visit.errorBoxes, 0);
            EXPECT_EQ(visit.refusals, 0) << "a visit in between was refused";
            EXPECT_FALSE(visit.handleRefused);
            ExpectListsInStep(folder);
        }
        StartRun(folder);
        Driver next = player;
        EXPECT_EQ(next.visit(), Outcome::Ended);
        EXPECT_EQ(next.errorBoxes, 0);
        EXPECT_EQ(next.refusals, 0);
        EXPECT_FALSE(next.handleRefused);
        ASSERT_TRUE(next.unknownScreens.empty()) << next.unknownScreens[0];
        ExpectWholeFiles(folder);
        ExpectListsInStep(folder);
        check(folder);
    }
}

// Zarina (user 4) comes back on a new day: the news rolls over, the boss
// characters take their turn (Harro has a note and a proposal from Yorick,
// user 5, who does not play), and she reads her mail: a message, a proposal
// from Yorick and the refusal of her own proposal.
void PrepareMailDay(const harness::GameFolder& folder) {
    StartRun(folder);
    Install(folder);
    AddUser(folder, 4, "ZARINA", "Zarina", 1000);
    AddUser(folder, 5, "YORICK", "Yorick", 1000);
    folder.write("MAIL4.ML",
                 "|14Welcome back.\r\n%p\r\n"
                 "|15Yorick tried to seduce you into passionate sex!\r\n%s\r\npassionate\r\nYorick\r\n5\r\nhe\r\n"
                 "|06You just remembered what happened with Quillmere...\r\n|01Experience down by 50!\r\n%n\r\n");
    folder.write("MAIL2.ML",
                 "|13Yorick" + NOTE_ENDING + "\r\n|13It reads as follows:\r\n\r\nHello there\r\n\r\n%p\r\n"
                 "|15Yorick tried to seduce you into passionate sex!\r\n%s\r\npassionate\r\nYorick\r\n5\r\nhe\r\n"
                 "250\r\nM\r\n30\r\n68\r\n");
}

// Copies a prepared data folder, so that a folder's password salt and its
// stored passwords are made only once.
std::function<void(const harness::GameFolder&)> CopyOf(const harness::GameFolder& base) {
    return [&base](const harness::GameFolder& folder) {
        for (const std::string& name : base.files())
            fs::copy_file(base.dataPath(name), folder.dataPath(name), fs::copy_options::overwrite_existing);
    };
}

}  // namespace

TEST(InterruptedVisits, AMailDayStoppedAtAnyFileChangeIsFinishedByTheNextVisit) {
    harness::GameFolder base;
    PrepareMailDay(base);
    int16_t harroBefore = Experience(2);
    std::string oldNews = base.read("NEWS.TDY");
    StopAtEveryFileChange(CopyOf(base), Driver{"ZARINA", "Zarina"}, 20, [&](const harness::GameFolder& folder) {
        // Neither day's news is lost.
        EXPECT_EQ(ReadAnyCase(folder, "NEWS.YST"), oldNews);
        EXPECT_EQ(Lines(folder.read("NEWS.TDY"))[0], TODAY);
        // Yorick's mail: Harro's reply to his note exactly once, and each
        // proposal's answer at most once.
        std::string yorick = folder.read("MAIL5.ML");
        EXPECT_EQ(visit_test::Occurrences(yorick, "|13Harro" + NOTE_ENDING), 1u);
        EXPECT_LE(visit_test::Occurrences(yorick, "what happened with Zarina"), 1u);
        EXPECT_LE(visit_test::Occurrences(yorick, "what happened with Harro"), 1u);
        std::string news = folder.read("NEWS.TDY");
        EXPECT_LE(visit_test::Occurrences(news, "Zarina and Yorick had wild"), 1u);
        EXPECT_LE(visit_test::Occurrences(news, "Harro slapped Yorick"), 1u);
        // Each answer counted at most once: +25 for accepting, -50 for the
        // refusal of her own proposal; Harro +50 for refusing.
        int16_t zarina = Experience(4);
        EXPECT_GE(zarina, 950);
        EXPECT_LE(zarina, 1025);
        EXPECT_LE(Experience(2), harroBefore + 50);
        EXPECT_FALSE(folder.exists("MAIL4.ML"));
        EXPECT_FALSE(folder.exists("MAIL2.ML"));
        // Zarina sleeps on her square once; every character is ranked once.
        EXPECT_EQ(visit_test::Occurrences(folder.read("1-003.SLP"), "Zarina\r\n"), 1u);
        std::string scores = folder.read(SCORE_LIST);
        for (const char* handle : {"Tolmund ", "Harro ", "Quillmere ", "Zarina "})
            EXPECT_EQ(visit_test::Occurrences(scores, handle), 1u) << handle << "\n" << scores;
    });
}

// A new player's first visit on a day whose news and boss turns are done:
// the creation and its first save, stopped at each file change (the window
// closed), or with that change failing on the disk. The lists are in step
// right after it (or the registration's journal is there); another
// newcomer then registers; the next visit with the same password finds the
// character or makes it again under the same handle, and the lists end in
// step with each character once.
namespace {

void RegistrationCutAtEveryFileChange(bool failing) {
    harness::GameFolder base;
    StartRun(base);
    Install(base);
    AddUser(base, 4, "ZARINA", "Zarina", 1000);
    // The day's first start: the news day and the boss turns; the folder's
    // password salt.
    SetScriptEndHook([] { return ""; });
    ASSERT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
    StoredPasswordForm("NEWT");
    StoredPasswordForm("WREN");
    StopAtEveryFileChange(
        CopyOf(base), Driver{"NEWT", "Newt"}, 5,
        [](const harness::GameFolder& folder) {
            std::vector<std::string> passwords = Lines(folder.read("USERS.DAT"));
            std::vector<std::string> handles = Lines(folder.read("USERS.HND"));
            EXPECT_EQ(passwords.size(), 6u);
            EXPECT_EQ(handles.size(), 6u);
            for (const char* handle : {"Newt", "Wren"}) {
                EXPECT_EQ(visit_test::Occurrences(folder.read("USERS.HND"), handle), 1u) << handle;
                EXPECT_LE(visit_test::Occurrences(folder.read("NEWS.TDY"), std::string("named ") + handle), 1u);
                EXPECT_EQ(visit_test::Occurrences(folder.read("1-003.SLP"), std::string(handle) + "\r\n"), 1u);
            }
            for (size_t n = 5; n <= 6; ++n) {
                const std::string password = StoredPasswordForm(handles[n - 1] == "Newt" ? "NEWT" : "WREN");
                EXPECT_EQ(passwords[n - 1], password) << handles[n - 1];
            }
        },
        {Driver{"WREN", "Wren"}}, failing);
}

}  // namespace

TEST(InterruptedVisits, ARegistrationStoppedAtAnyFileChangeLeavesTheListsInStep) {
    RegistrationCutAtEveryFileChange(false);
}

TEST(InterruptedVisits, ARegistrationWhoseFileChangeFailsAnywhereLeavesTheListsInStep) {
    RegistrationCutAtEveryFileChange(true);
}

// The window closed on the news log, right after the mail: what the mail
// changed is in the record already, and the mailbox is gone.
TEST(InterruptedVisits, ClosingTheWindowOnTheNewsLogKeepsWhatTheMailChanged) {
    harness::GameFolder folder;
    PrepareMailDay(folder);
    StartRun(folder);
    Driver zarina{"ZARINA", "Zarina"};
    SetKeyWaitHook([] {
        if (ScreenText().find("ORLAVIAN NEWS LOG") != std::string::npos) request_close();
    });
    EXPECT_EQ(zarina.visit(), Outcome::WindowClosed);
    // Accepting Yorick's proposal +25, the refusal of her own -50.
    EXPECT_EQ(Experience(4), 975);
    EXPECT_FALSE(folder.exists("MAIL4.ML"));
    EXPECT_EQ(visit_test::Occurrences(folder.read("MAIL5.ML"), "what happened with Zarina"), 1u);
}

// A character slain earlier today pays once: every later visit of the day
// shows its death again without new losses, leaving at the title menu
// changes nothing, and the next day refills its HP and it plays.
TEST(InterruptedVisits, ADeathIsPaidOnceAndTheNextDayHeals) {
    harness::GameFolder folder;
    StartRun(folder);
    Install(folder);
    AddUser(folder, 4, "ZARINA", "Zarina", 900);
    userNumber = 4;
    LoadPlayer();
    hp = 0;
    gold = 50;
    WriteUserRecord(4);  // died today, the losses taken
    for (bool leaveAtMenu : {false, true, false}) {
        SCOPED_TRACE(leaveAtMenu);
        StartRun(folder);
        Driver zarina{"ZARINA", "Zarina", leaveAtMenu};
        EXPECT_EQ(zarina.visit(), Outcome::Ended);
        EXPECT_EQ(zarina.errorBoxes, 0);
        userNumber = 4;
        LoadPlayer();
        EXPECT_EQ(hp, 0);
        EXPECT_EQ(experience, 900);
        EXPECT_EQ(gold, 50);
        EXPECT_EQ(messageText, TODAY);
    }
    // The next day: the day's refill, and the visit ends asleep on the square.
    StartRun(folder);
    SetTestClock("03-03-2027", 36000);
    Driver zarina{"ZARINA", "Zarina"};
    EXPECT_EQ(zarina.visit(), Outcome::Ended);
    userNumber = 4;
    LoadPlayer();
    EXPECT_EQ(hp, hpMax);
    EXPECT_EQ(experience, 900);
    EXPECT_EQ(visit_test::Occurrences(folder.read("1-003.SLP"), "Zarina\r\n"), 1u);
}
