// The login and the player's day.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include <filesystem>

#include "records/passwords.h"
#include "support/door_calls.h"
#include "visit/visit_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::visit_test;

namespace {

struct Text {
    int row;
    int colour;
    std::string text;
};

const std::string MODE_QUESTION = "You've elected to create a new character in this mode. Is this OK?        ";
const Text ANSWERS{22, 3, "(Y)es  (N)o        "};

// Rows 18 to 23 show exactly these texts, each centred in its colour, and
// nothing else.
void ExpectLoginTexts(const std::vector<Text>& texts, const std::string& label) {
    for (int row = 18; row <= 23; ++row) {
        const Text* shown = nullptr;
        for (const Text& text : texts)
            if (text.row == row) shown = &text;
        if (!shown) {
            EXPECT_EQ(Row(row), "") << label << ", row " << row;
            continue;
        }
        EXPECT_EQ(Row(row), CentredRow(shown->text)) << label << ", row " << row;
        EXPECT_EQ(CentredColour(row, shown->text), shown->colour) << label << ", row " << row;
    }
}

}  // namespace

TEST(LogIn, NewPasswordsShowTheTextsOfTheirMode) {
    const std::vector<Text> newPassword = {{20, 9, "This is a NEW PASSWORD. OK to create a new character?        "}, ANSWERS};
    const std::vector<Text> commons = {
        {18, 9, "You've elected to create a new character under the COMMONS password.        "},
        {19, 9, "Anyone with access to this computer will be able to play as this        "},
        {20, 9, "character. Are you sure this is OK?        "},
        ANSWERS};
    struct Case {
        std::string typed;
        std::string password;  // as it is stored: upper case, no outer blanks
        std::vector<Text> texts;
    };
    const Case cases[] = {
        {"Brand New", "BRAND NEW", newPassword},
        {"maplo", "MAPLO", {{19, 14, "LONGPLAY MODE: Character will have 999 turns per day.        "}, {20, 9, MODE_QUESTION}, ANSWERS}},
        {"KwO", "KWO", {{19, 14, "KWO MODE: Character will have Orlavia Godbook at startup.        "}, {20, 9, MODE_QUESTION}, ANSWERS}},
        {"  plintok  ", "PLINTOK",
         {{18, 14, "MASOCHIST MODE: Character will start with Changeling equipment,        "},
          {19, 14, "but will be limited to 25 turns per day.        "},
          {20, 9, MODE_QUESTION},
          ANSWERS}},
        {"", "COMMONS", commons},
        {"    ", "COMMONS", commons},
        {"commons", "COMMONS", commons},
        // Its effect comes at creation only.
        {"frostier campanula", "FROSTIER CAMPANULA", newPassword},
        // A blank inside a word makes another password.
        {"map lo", "MAP LO", newPassword},
        {"plin tok", "PLIN TOK", newPassword},
    };
    for (const Case& c : cases) {
        Visit visit;
        visit.AddBosses();
        // Keys other than y and n are ignored at the question.
        PushKeys(c.typed + "<enter>x<esc><enter>2y");
        ASSERT_EQ(RunGame(LogIn), Outcome::Returned) << c.typed;
        ExpectLoginTexts(c.texts, c.typed);
        EXPECT_EQ(keyPressed, "y");
        EXPECT_EQ(passwordFound, 0) << c.typed;
        EXPECT_EQ(passwordLineCount, 3);
        EXPECT_EQ(registered, 0);
        EXPECT_EQ(passwordCode, StoredPasswordForm(c.password)) << c.typed;
        EXPECT_EQ(PendingKeys(), 0);
    }
}

TEST(LogIn, FoundPasswordLoadsItsCharacterAfterTheQuestion) {
    Visit visit("12-15-2026");
    visit.AddBosses();
    visit.AddCharacter(StoredPasswordForm("OPEN SESAME"), "Alice", 555);
    visit.AddCharacter(StoredPasswordForm("OTHER"), "Bert", 7);
    SetTestClock("12-16-2026", 36000);
    PushKeys("Open Sesame<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    ExpectLoginTexts({{20, 9, "OK to log in as Alice?        "}, ANSWERS}, "found");
    EXPECT_EQ(passwordFound, 1);
    EXPECT_EQ(passwordLineCount, 5);  // the scan reads the whole list
    EXPECT_EQ(userNumber, 4);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(playerName, "Alice");
    EXPECT_EQ(gold, 555);
    EXPECT_EQ(messageText, "12-15-2026");  // the last play date, for the day's reset
    EXPECT_EQ(keyPressed, "y");
}

TEST(LogIn, SpecialWordOfAnExistingCharacterAsksTheOrdinaryQuestion) {
    Visit visit;
    visit.AddCharacter(StoredPasswordForm("MAPLO"), "Longo");
    PushKeys("MAPLO<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    ExpectLoginTexts({{20, 9, "OK to log in as Longo?        "}, ANSWERS}, "special word found");
    EXPECT_EQ(userNumber, 1);
    EXPECT_TRUE(PasswordIsMode(PasswordMode::LongPlay));
}

TEST(LogIn, ExistingDefaultCharacterIsLoggedInWithoutAQuestion) {
    for (const std::string typed : {"", "   ", "commons"}) {
        Visit visit;
        visit.AddBosses();
        visit.AddCharacter(StoredPasswordForm("COMMONS"), "Everyone", 42);
        // Only the password is typed: no key is awaited after it.
        PushKeys(typed + "<enter>");
        ASSERT_EQ(RunGame(LogIn), Outcome::Returned) << "'" << typed << "'";
        ExpectLoginTexts({}, "default character");
        EXPECT_EQ(keyPressed, "y");
        EXPECT_EQ(userNumber, 4);
        EXPECT_EQ(playerName, "Everyone");
        EXPECT_EQ(gold, 42);
    }
}

TEST(LogIn, TheLastMatchingLineWins) {
    Visit visit;
    std::string code = StoredPasswordForm("TWIN");
    visit.AddCharacter(code, "First", 1);
    visit.AddCharacter(StoredPasswordForm("ELSE"), "Middle", 2);
    visit.AddCharacter(code, "Second", 3);
    visit.AddCharacter(BOSS_PASSWORD_LINE, "Last", 4);
    PushKeys("twin<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    EXPECT_EQ(userNumber, 3);
    EXPECT_EQ(playerName, "Second");
    EXPECT_EQ(gold, 3);
    EXPECT_EQ(passwordLineCount, 4);
}

TEST(LogIn, MissingPasswordListMakesEveryPasswordNew) {
    Visit visit;
    PushKeys("anyone<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    EXPECT_EQ(passwordFound, 0);
    EXPECT_EQ(passwordLineCount, 0);
}

TEST(LogIn, NoForgetsTheCharacterAndAsksAgainOnTheSameTitleScreen) {
    Visit visit;
    visit.AddBosses();
    visit.AddCharacter(StoredPasswordForm("OPEN SESAME"), "Alice", 555);
    titleScreenNumber = 2;
    PushKeys("open sesame<enter>n");
    ASSERT_EQ(RunGame(LogIn), Outcome::WaitingForKeys);
    // Back at an empty password field on the run's title screen.
    EXPECT_EQ(Row(1), "TITLE SCREEN TWO");
    EXPECT_EQ(Cells(20, 27, 46), std::string(20, ' '));
    EXPECT_EQ(Row(22), "");
    // The loaded character is gone; the login's own values stay.
    EXPECT_EQ(playerName, "");
    EXPECT_EQ(gold, 100);
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(messageText, "");
    EXPECT_EQ(userNumber, 4);
    EXPECT_EQ(passwordCode, StoredPasswordForm("OPEN SESAME"));
}

TEST(LogIn, AfterANoAnotherPasswordIsTaken) {
    Visit visit;
    visit.AddBosses();
    visit.AddCharacter(StoredPasswordForm("OPEN SESAME"), "Alice", 555);
    PushKeys("open sesame<enter>nsomeone new<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    ExpectLoginTexts({{20, 9, "This is a NEW PASSWORD. OK to create a new character?        "}, ANSWERS}, "after a no");
    EXPECT_EQ(passwordFound, 0);
    EXPECT_EQ(passwordLineCount, 4);
    EXPECT_EQ(passwordCode, StoredPasswordForm("SOMEONE NEW"));
    EXPECT_EQ(playerName, "");
    EXPECT_EQ(gold, 100);
}

TEST(LogIn, WithoutADefaultWordAnEmptyFieldAsksAgain) {
    Visit visit;
    visit.folder.write("PASSMODE.DAT", "DEFAULT=\r\nLONGPLAY=MAPLO\r\n");
    visit.AddCharacter(StoredPasswordForm("COMMONS"), "Everyone");
    PushKeys("<enter>   <enter>");
    ASSERT_EQ(RunGame(LogIn), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), "TITLE SCREEN ONE");
    EXPECT_EQ(Row(20).find("NEW PASSWORD"), std::string::npos);
}

TEST(LogIn, WithoutADefaultWordTheWordIsAnOrdinaryPassword) {
    Visit visit;
    visit.folder.write("PASSMODE.DAT", "DEFAULT=\r\nLONGPLAY=MAPLO\r\n");
    visit.AddCharacter(StoredPasswordForm("COMMONS"), "Everyone");
    PushKeys("<enter>commons<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    ExpectLoginTexts({{20, 9, "OK to log in as Everyone?        "}, ANSWERS}, "default word switched off");
}

TEST(LogIn, ChangedSettingSelectsAnotherWord) {
    Visit visit;
    visit.folder.write("PASSMODE.DAT", "LONGPLAY=SLOW RIVER\r\nGOD=\r\n");
    PushKeys("slow river<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    ExpectLoginTexts({{19, 14, "LONGPLAY MODE: Character will have 999 turns per day.        "}, {20, 9, MODE_QUESTION}, ANSWERS},
                     "changed word");

    PushKeys("kwo<enter>y");
    ResetPlayerState();
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    ExpectLoginTexts({{20, 9, "This is a NEW PASSWORD. OK to create a new character?        "}, ANSWERS}, "mode off");
}

TEST(StartPlayerDay, NewDayResetTable) {
    Visit visit;
    const std::string normal = StoredPasswordForm("ANYTHING");
    const std::string longPlay = StoredPasswordForm("MAPLO");
    const std::string hard = StoredPasswordForm("PLINTOK");
    const std::string god = StoredPasswordForm("KWO");
    struct Case {
        const std::string* code;
        int16_t before;
        int16_t after;
    };
    const Case cases[] = {
        {&normal, 120, 250},  {&normal, 249, 250},  {&normal, 250, 250},  {&normal, 300, 300},
        {&normal, 999, 999},  {&normal, 1000, 1000}, {&normal, 5000, 5000},
        {&god, 5, 250},       {&god, 600, 600},
        {&longPlay, 5, 999},  {&longPlay, 250, 999}, {&longPlay, 998, 999}, {&longPlay, 999, 999},
        {&longPlay, 1000, 1000},
        {&hard, 10, 25},      {&hard, 25, 25},       {&hard, 200, 25},      {&hard, 999, 25},
        {&hard, 1000, 1000},
    };
    for (const Case& c : cases) {
        for (const std::string lastDay : {"12-13-2026", ""}) {
            passwordCode = *c.code;
            turnsLeft = c.before;
            hp = 3, hpMax = 40, mp = 1, mpMax = 12, trystToday = 1;
            messageText = lastDay;
            StartPlayerDay();
            EXPECT_EQ(turnsLeft, c.after) << c.before << " last played '" << lastDay << "'";
            EXPECT_EQ(hp, 40);
            EXPECT_EQ(mp, 12);
            EXPECT_EQ(trystToday, 0);
            EXPECT_EQ(messageText, "");
        }
    }
}

TEST(StartPlayerDay, SameDayChangesNothingButTheDate) {
    Visit visit;
    passwordCode = StoredPasswordForm("PLINTOK");
    turnsLeft = 200;
    hp = 3, hpMax = 40, mp = 1, mpMax = 12, trystToday = 1;
    messageText = "12-14-2026";
    StartPlayerDay();
    EXPECT_EQ(turnsLeft, 200);
    EXPECT_EQ(hp, 3);
    EXPECT_EQ(mp, 1);
    EXPECT_EQ(trystToday, 1);
    EXPECT_EQ(messageText, "");
}

TEST(LogIn, TheSharedCharactersWarningNamesTheSetWord) {
    Visit visit;
    visit.folder.write("PASSMODE.DAT", "DEFAULT=OPEN DOOR\r\n");
    PushKeys("<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    ExpectLoginTexts({{18, 9, "You've elected to create a new character under the OPEN DOOR password.        "},
                      {19, 9, "Anyone with access to this computer will be able to play as this        "},
                      {20, 9, "character. Are you sure this is OK?        "},
                      ANSWERS},
                     "changed default word");
}

// The GOD mode's notice names the word that selected it, the one the setting
// gives, also when it is as long as the field, on its own row.
TEST(LogIn, TheGodModesNoticeNamesTheSetWord) {
    for (const std::string word : {"THUNDER", "ABCDEFGHIJKLMNOPQRST"}) {
        SCOPED_TRACE(word);
        Visit visit;
        visit.folder.write("PASSMODE.DAT", "GOD=" + word + "\r\n");
        PushKeys(word + "<enter>y");
        ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
        std::string notice = word + " MODE: Character will have Orlavia Godbook at startup.";
        notice += std::string(std::min<size_t>(8, 80 - notice.size()), ' ');
        ExpectLoginTexts({{19, 14, notice}, {20, 9, MODE_QUESTION}, ANSWERS}, word);
        EXPECT_TRUE(PasswordIsMode(PasswordMode::God));
    }
}

// Every password of a run that names no character and is not taken for a
// new one costs a pause before the next is taken, twice as long as the one
// before, up to a minute; a character's own password declined costs none.
// The pause is the game's own wait (the test clock runs through it; in the
// window it is real time).
TEST(LogIn, EachWrongPasswordOfARunCostsALongerPause) {
    Visit visit;
    visit.AddBosses();
    visit.AddCharacter(StoredPasswordForm("OPEN SESAME"), "Alice", 555);
    // The test clock at every key wait, and where it jumped since the last.
    std::vector<double> pauses;
    double last = seconds_since_midnight();
    SetKeyWaitHook([&] {
        double now = seconds_since_midnight();
        if (now - last > 0.5) pauses.push_back(now - last);
        last = now;
    });
    std::string keys = "open sesame<enter>n";
    for (int guess = 1; guess <= 9; ++guess) keys += "guess" + std::string(guess, 'x') + "<enter>n";
    PushKeys(keys + "open sesame<enter>y");
    ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    EXPECT_EQ(playerName, "Alice");
    const std::vector<double> expected = {1, 2, 4, 8, 16, 32, 60, 60, 60};
    ASSERT_EQ(pauses.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(pauses[i], expected[i], 0.2) << "pause " << i + 1;
}

// A password whose record is missing, or gives no handle, names no character
// that can be played: the login says so, and a key brings back the field.
TEST(LogIn, APasswordWhoseRecordIsLostIsRefused) {
    for (const std::string& record : {std::string("<missing>"), std::string("\r\n1-003\r\n1-003\r\n")}) {
        SCOPED_TRACE(record);
        Visit visit;
        visit.AddBosses();
        visit.AddCharacter(StoredPasswordForm("LOST SOUL"), "Lost");
        if (record == "<missing>")
            std::remove(visit.folder.dataPath("USER4").c_str());
        else
            visit.folder.write("USER4", record);
        PushKeys("lost soul<enter>");
        ASSERT_EQ(RunGame(LogIn), Outcome::WaitingForKeys);
        ExpectLoginTexts({{19, 12, "The character of this password has no saved record.        "},
                          {20, 12, "It cannot be played until data/USER4 is restored.        "},
                          {22, 3, "<press any key to continue>        "}},
                         "lost record");
        Visit again;
        again.AddBosses();
        again.AddCharacter(StoredPasswordForm("LOST SOUL"), "Lost");
        std::remove(again.folder.dataPath("USER4").c_str());
        PushKeys("lost soul<enter>xsomeone new<enter>y");
        ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
        EXPECT_EQ(passwordFound, 0);
        EXPECT_EQ(registered, 0);
        EXPECT_EQ(passwordCode, StoredPasswordForm("SOMEONE NEW"));
    }
}

// A login hashes the typed password once: telling its mode at the login, at
// the day's start and at every later test of the visit makes no other hash,
// and tells each mode as the stored forms do.
TEST(LogIn, ALoginHashesThePasswordOnce) {
    const PasswordMode modes[] = {PasswordMode::Default, PasswordMode::LongPlay, PasswordMode::Hard, PasswordMode::God,
                                  PasswordMode::DebugKit};
    const char* const words[] = {"COMMONS", "MAPLO", "PLINTOK", "KWO", "FROSTIER CAMPANULA"};
    struct Case {
        std::string typed;
        std::string password;  // as it is stored
        bool known;            // a character has it
    };
    const Case cases[] = {
        {"Open Sesame", "OPEN SESAME", true}, {"", "COMMONS", true},        {"maplo", "MAPLO", true},
        {"brand new", "BRAND NEW", false},    {"", "COMMONS", false},       {"maplo", "MAPLO", false},
        {"kwo", "KWO", false},                {"plintok", "PLINTOK", false}, {"frostier campanula", "FROSTIER CAMPANULA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.known ? ", known" : ", new"));
        Visit visit("12-15-2026");
        visit.AddBosses();
        if (c.known) visit.AddCharacter(StoredPasswordForm(c.password), "Alice");
        SetTestClock("12-16-2026", 36000);
        long before = PasswordHashCount();
        PushKeys(c.typed + "<enter>y");
        ASSERT_EQ(RunGame(LogIn), Outcome::Returned);
        EXPECT_EQ(passwordFound, c.known ? 1 : 0);
        StartPlayerDay();
        for (int mode = 0; mode < 5; ++mode) EXPECT_EQ(PasswordIsMode(modes[mode]), c.password == words[mode]) << words[mode];
        EXPECT_EQ(PasswordHashCount() - before, 1);
    }
}

// A file the login reads that is there but cannot be read (here memory whose
// read fails, as a faulty disk fails, mounted over it) is never taken for a
// missing one: no new salt is made (which would make every password
// useless), no password taken for a new one, no record for a lost one. The
// player is told which file, and the field is offered again.
TEST(LogIn, AFileThatCannotBeReadIsNeverTakenForAMissingOne) {
    struct Case {
        const char* file;
        std::string headline;
    };
    const Case cases[] = {
        {"PWSALT.DAT", "The password could not be checked:        "},
        {"USERS.DAT", "The game's files could not be read:        "},
        {"USER4", "The game's files could not be read:        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Visit visit;
        visit.AddBosses();
        visit.AddCharacter(StoredPasswordForm("ZARINA"), "Zarina");
        const std::string salt = visit.folder.read("PWSALT.DAT");
        std::string path = visit.folder.dataPath(c.file);
        std::filesystem::rename(path, path + ".kept");
        std::optional<harness::UnreadableFile> unreadableFile(std::in_place, visit.folder, c.file);
        if (!unreadableFile->made()) GTEST_SKIP() << "memory cannot be mounted over a file here (not root)";
        PushKeys("zarina<enter>");
        ASSERT_EQ(RunGame(LogIn), Outcome::WaitingForKeys);
        ExpectLoginTexts({{18, 12, c.headline},
                          {19, 12,
                           "data/" + std::string(c.file) +
                               " could not be read: the disk failed (input/output error).        "},
                          {20, 12, "Please try again, or tell whoever looks after this game.        "},
                          {22, 3, "<press any key to continue>        "}},
                         c.file);
        // Nothing was written in its place: the unreadable file is there.
        struct stat there {}, memory {};
        ASSERT_EQ(stat(path.c_str(), &there), 0);
        ASSERT_EQ(stat("/proc/self/mem", &memory), 0);
        EXPECT_EQ(there.st_ino, memory.st_ino);
        // Mended, the same password logs the character in with the old salt.
        unreadableFile.reset();
        std::filesystem::remove(path);
        std::filesystem::rename(path + ".kept", path);
        PushKeys("zarina<enter>");
        ASSERT_EQ(RunGame(LogIn), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(20), CentredRow("OK to log in as Zarina?        "));
        EXPECT_EQ(visit.folder.read("PWSALT.DAT"), salt);
    }
}

namespace {

// The number of the look (fstatat) of a folder's first login, from the
// password on, that is the which-th look at the file; 0 when there is none.
int NthLookAt(const std::string& file, int which) {
    for (int look = 1; look <= 60; ++look) {
        Visit visit;
        visit.AddBosses();
        DoorCalls calls;
        calls.fail(look, EIO, {"fstatat"});
        PushKeys("zarina<enter>");
        RunGame(LogIn);
        if (calls.failures() == 0) return 0;
        if (calls.failedPath().ends_with("/" + file) && --which == 0) return look;
    }
    return 0;
}

}  // namespace

// A folder's first login makes its password salt. Whatever part of that
// the disk fails (a look at PWSALT.DAT, its bytes or its name put on the
// disk) is told with the file and why, never a follow-on error of a file
// that never opened, and no stored form is made from a salt that a power
// cut could take away; a failed look is never taken for no salt at all.
// The next try makes the salt, or finds the one the disk took, and goes on.
TEST(LogIn, ASaltTheDiskDidNotTakeIsToldWithItsFile) {
    struct Case {
        const char* what;
        int look;   // the look at PWSALT.DAT that fails (the first, the second), or 0
        int error;  // its error
        int flush;  // the flush from the password on that fails, or 0
        std::string told;
        bool saltMade;  // PWSALT.DAT stands afterwards
    };
    const Case cases[] = {
        {"the first look, which finds none", 1, EIO, 0,
         "data/PWSALT.DAT could not be read: the disk failed (input/output error).", false},
        {"the look before it is written, failing", 2, EIO, 0,
         "data/PWSALT.DAT could not be written: the disk failed (input/output error).", false},
        {"the look before it is written, refused", 2, EACCES, 0,
         "data/PWSALT.DAT could not be written: the system does not let the game read it (permission denied).",
         false},
        {"its bytes put on the disk", 0, 0, 1,
         "data/PWSALT.DAT could not be written: the disk failed (input/output error).", false},
        {"its name put on the disk", 0, 0, 2,
         "data/PWSALT.DAT could not be put on the disk: the disk failed (input/output error).", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int look = c.look > 0 ? NthLookAt("PWSALT.DAT", c.look) : 0;
        ASSERT_EQ(look > 0, c.look > 0);
        Visit visit;
        visit.AddBosses();
        ASSERT_FALSE(visit.folder.exists("PWSALT.DAT"));
        FlushToDisk(true);
        TakeFlushes(visit.folder);
        FailFlush(c.flush);
        std::optional<DoorCalls> calls;
        if (look > 0) calls.emplace().fail(look, c.error, {"fstatat"});
        PushKeys("zarina<enter>");
        ASSERT_EQ(RunGame(LogIn), Outcome::WaitingForKeys);
        if (calls) {
            EXPECT_TRUE(calls->failedPath().ends_with("/PWSALT.DAT")) << calls->failedPath();
        }
        calls.reset();
        FailFlush(0);
        FlushToDisk(false);
        EXPECT_EQ(Row(18), CentredRow("The password could not be checked:        "));
        // The file and why, whole: on two rows where one cannot hold them.
        std::string shown = trim_right(trim_left(Row(19)));
        if (shown.ends_with(":")) shown += " " + trim_right(trim_left(Row(20)));
        EXPECT_EQ(shown, c.told) << ScreenText();
        EXPECT_EQ(ScreenText().find("Bad file"), std::string::npos) << ScreenText();
        EXPECT_EQ(visit.folder.exists("PWSALT.DAT"), c.saltMade);
        const std::string salt = c.saltMade ? visit.folder.read("PWSALT.DAT") : "";
        // The next try goes on, with the salt the disk took.
        PushKeys("zarina<enter>");
        ASSERT_EQ(RunGame(LogIn), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(20), CentredRow("This is a NEW PASSWORD. OK to create a new character?        "));
        ASSERT_TRUE(visit.folder.exists("PWSALT.DAT"));
        if (c.saltMade) {
            EXPECT_EQ(visit.folder.read("PWSALT.DAT"), salt);
        }
    }
}
