// Character creation and the choice of a start place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "records/journal.h"
#include "records/passwords.h"
#include "records/score_list.h"
#include "stages/stages.h"
#include "visit/visit_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::visit_test;

namespace {

const char* const ARTS[] = {"GIVENAME.ANS", "GIVESEX.ANS", "GIVEPREF.ANS", "QUIKHINT.ANS", "INTRO1.ANS", "INTRO2.ANS",
                            "INTRO3.ANS",   "EAGLE.ANS",   "SHAGWOOD.ANS", "PHORAX.ANS",   "DELIDIA.ANS"};

const std::string IN_USE = "That name is already in use. Please choose another.";

// Keys after a confirmed announcement: any key for the hints, no story,
// Eagle, any key before the save.
const std::string HINTS_STORY_PLACE_KEY = "xn1x";

// A new password after the login: three boss characters in the lists, every
// art file writing its own name where it is drawn.
struct Creation : Visit {
    explicit Creation(const std::string& password = "NEW ONE") {
        for (const char* art : ARTS) folder.write(art, art);
        AddBosses();
        folder.write("NEWS.TDY", "12-14-2026\r\n|03Sunny\r\n");
        passwordCode = StoredPasswordForm(password);
        passwordFound = 0;
        passwordLineCount = 3;
        userNumber = 3;
    }
};

}  // namespace

TEST(CreateCharacter, NothingIsWrittenBeforeTheLastKey) {
    Creation game;
    std::vector<std::string> before = game.folder.files();
    std::string news = game.folder.read("NEWS.TDY");
    std::string names = game.folder.read("USERS.HND");
    PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY.substr(0, 3));
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
    EXPECT_EQ(game.folder.files(), before);
    EXPECT_EQ(game.folder.read("NEWS.TDY"), news);
    EXPECT_EQ(game.folder.read("USERS.HND"), names);
    EXPECT_EQ(registered, 0);
}

TEST(CreateCharacter, RegistersTheCharacterAndAnnouncesIt) {
    Creation game;
    std::string news = game.folder.read("NEWS.TDY");
    PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY);
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned);
    EXPECT_EQ(userNumber, 4);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(playerName, "Bob");
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(game.folder.read("users.num"), " 4 \r\n");
    std::vector<std::string> passwords = Lines(game.folder.read("USERS.DAT"));
    ASSERT_EQ(passwords.size(), 4u);
    EXPECT_EQ(passwords[3], StoredPasswordForm("NEW ONE"));
    EXPECT_EQ(Lines(game.folder.read("USERS.HND")), (std::vector<std::string>{"Tolmund", "Harro", "Quillmere", "Bob"}));
    EXPECT_EQ(Lines(game.folder.read("USER4"))[0], "Bob");
    EXPECT_EQ(game.folder.read("NEWS.TDY"), news + "|11A man named Bob has arrived in Orlavia!\r\n");
}

TEST(CreateCharacter, MissingNewsIsCreatedAndEmptyListsNumberTheFirstUser) {
    Creation game;
    for (const char* file : {"NEWS.TDY", "USERS.DAT", "USERS.HND", "USER1", "USER2", "USER3"})
        std::remove(game.folder.dataPath(file).c_str());
    passwordLineCount = 0;
    PushKeys("ann<enter>f4y" + HINTS_STORY_PLACE_KEY);
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned);
    EXPECT_EQ(userNumber, 1);
    EXPECT_EQ(game.folder.read("USERS.HND"), "Ann\r\n");
    EXPECT_EQ(game.folder.read("NEWS.TDY"), "|11A celibate woman named Ann has arrived in Orlavia!\r\n");
}

// A password list that is missing or emptied while the characters' records
// and handles are there would number the new character as user 1: it is
// refused, naming the damaged list, and nobody's record or handle is lost.
TEST(CreateCharacter, ADamagedPasswordListDestroysNobody) {
    for (bool emptied : {false, true}) {
        SCOPED_TRACE(emptied);
        Creation game;
        if (emptied)
            game.folder.write("USERS.DAT", "");
        else
            std::remove(game.folder.dataPath("USERS.DAT").c_str());
        passwordLineCount = 0;
        const auto files = game.folder.files();
        const std::string tolmund = game.folder.read("USER1");
        const std::string handles = game.folder.read("USERS.HND");
        PushKeys("ann<enter>f4y" + HINTS_STORY_PLACE_KEY);
        EXPECT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(1), "Your character could not be saved:");
        EXPECT_EQ(Row(2), "data/USERS.DAT is missing lines: data/USERS.HND names more characters.");
        EXPECT_EQ(game.folder.read("USER1"), tolmund);
        EXPECT_EQ(game.folder.read("USERS.HND"), handles);
        EXPECT_EQ(game.folder.files(), files);
    }
}

// A handle that differs from one in use only in case or in blanks, inside
// it too, is the same name: in the lists and the news the two would pass
// for one another.
TEST(CreateCharacter, HandlesInUseAreRefusedWithoutRegardToCaseOrBlanks) {
    for (const std::string typed :
         {"bob", "BOB", "  bOb  ", "tolmund", "HARRO", "quillmere", "bo b", "B  ob", "b o b", "Quill Mere"}) {
        Creation game;
        game.AddCharacter(StoredPasswordForm("X"), "Bob");
        passwordLineCount = 4;
        // The message stays while the next entry is being typed.
        PushKeys(typed + "<enter>zed");
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys) << typed;
        EXPECT_EQ(Row(6), CentredRow(IN_USE)) << typed;
        EXPECT_EQ(CentredColour(6, IN_USE), 12);
        // The field is open again on row 5 from column 33.
        EXPECT_EQ(Cells(5, 33, 44), "Zed         ") << typed;
        EXPECT_EQ(cursorRow, 5);
        EXPECT_EQ(cursorCol, 33);
    }
}

TEST(CreateCharacter, TestedEntriesClearTheMessage) {
    // An empty entry is free, so it blanks the message, and is asked for again.
    {
        Creation game;
        PushKeys("tolmund<enter><enter>");
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(6), "");
        EXPECT_EQ(Cells(5, 33, 44), std::string(12, ' '));
        EXPECT_EQ(cursorRow, 5);
    }
    // A free handle blanks it too; inner blanks stay, outer ones go.
    Creation game;
    PushKeys("tolmund<enter>  sir Bobby<enter>");
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(playerName, "sir Bobby");
    EXPECT_EQ(Row(8), "GIVESEX.ANS");
}

TEST(CreateCharacter, AnEmptyLineInTheHandleListRefusesAnEmptyEntry) {
    Creation game;
    game.folder.write("USERS.HND", "Tolmund\r\n\r\nHarro\r\n");
    PushKeys("<enter>");
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(6), CentredRow(IN_USE));
}

TEST(CreateCharacter, ArrivalLineForEverySexAndPreference) {
    struct Case {
        std::string keys;  // after the handle
        std::string sex;
        int16_t preference;
        std::string line;
    };
    const Case cases[] = {
        {"m1", "M", 1, "A man named Bob has arrived in Orlavia!"},
        {"m2", "M", 2, "A bisexual man named Bob has arrived in Orlavia!"},
        {"m3", "M", 3, "A gay man named Bob has arrived in Orlavia!"},
        {"m4", "M", 4, "A celibate man named Bob has arrived in Orlavia!"},
        {"m5", "M", 5, "An asexual man named Bob has arrived in Orlavia!"},
        {"m6", "M", 2, "A man named Bob has arrived in Orlavia!"},
        {"f1", "F", 1, "A woman named Bob has arrived in Orlavia!"},
        {"F2", "F", 2, "A bisexual woman named Bob has arrived in Orlavia!"},
        {"f3", "F", 3, "A gay woman named Bob has arrived in Orlavia!"},
        {"f4", "F", 4, "A celibate woman named Bob has arrived in Orlavia!"},
        {"f5", "F", 5, "An asexual woman named Bob has arrived in Orlavia!"},
        {"f6", "F", 2, "A woman named Bob has arrived in Orlavia!"},
        {"h", "H", 2, "A hermaphrodite named Bob has arrived in Orlavia!"},
        {"n", "N", 4, "A neuter named Bob has arrived in Orlavia!"},
        {"B", "B", 5, "An asexual biopod named Bob has arrived in Orlavia!"},
        // Keys outside the sets are ignored; the arrows are digits.
        {"x<enter><esc>2m<up>7<enter>0<down>", "M", 2, "A bisexual man named Bob has arrived in Orlavia!"},
        {"f<left>", "F", 4, "A celibate woman named Bob has arrived in Orlavia!"},
        {"m<right>", "M", 2, "A man named Bob has arrived in Orlavia!"},
    };
    for (const Case& c : cases) {
        Creation game;
        PushKeys("bob<enter>" + c.keys);
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys) << c.keys;
        EXPECT_EQ(playerSex, c.sex) << c.keys;
        EXPECT_EQ(playerPreference, c.preference) << c.keys;
        EXPECT_EQ(Row(20), CentredRow("This is what you've just chosen:  ")) << c.keys;
        EXPECT_EQ(Row(21), CentredRow(c.line + "  ")) << c.keys;
        EXPECT_EQ(Row(22), CentredRow("Is this OK?  (Y)es  (N)o  ")) << c.keys;
        EXPECT_EQ(CentredColour(20, "This is what you've just chosen:  "), 2);
        EXPECT_EQ(CentredColour(21, c.line + "  "), 14);
        EXPECT_EQ(CentredColour(22, "Is this OK?  (Y)es  (N)o  "), 10);
        // The preference art is drawn for men and women only.
        bool asked = c.sex == "M" || c.sex == "F";
        EXPECT_EQ(Row(13), asked ? "GIVEPREF.ANS" : "") << c.keys;

        Creation whole;
        PushKeys("bob<enter>" + c.keys + "y" + HINTS_STORY_PLACE_KEY);
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned) << c.keys;
        EXPECT_EQ(playerSex, c.sex) << c.keys;
        EXPECT_EQ(playerPreference, c.preference) << c.keys;
        EXPECT_EQ(Lines(whole.folder.read("NEWS.TDY")).back(), "|11" + c.line) << c.keys;
    }
}

TEST(CreateCharacter, NoAsksEverythingAgain) {
    {
        Creation game;
        PushKeys("bob<enter>m2<enter>zn");
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
        // The name screen again, drawn from where the key wait left the
        // cursor, with the field open.
        EXPECT_EQ(Row(1).substr(0, 12), "GIVENAME.ANS");
        EXPECT_EQ(cursorRow, 5);
        EXPECT_EQ(cursorCol, 33);
    }
    // The handle typed before is free again, and every choice is made anew.
    Creation game;
    PushKeys("bob<enter>m2n" "bob<enter>b" "y" + HINTS_STORY_PLACE_KEY);
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned);
    EXPECT_EQ(playerSex, "B");
    EXPECT_EQ(playerPreference, 5);
    EXPECT_EQ(Lines(game.folder.read("USERS.HND")).back(), "Bob");
    EXPECT_EQ(Lines(game.folder.read("NEWS.TDY")).back(), "|11An asexual biopod named Bob has arrived in Orlavia!");
}

TEST(CreateCharacter, ExtrasOfTheSpecialPasswords) {
    struct Case {
        std::string password;
        std::vector<int16_t> items;  // the items held afterwards
        int16_t weapon, armour, element, attackTop, armourPct, turns;
    };
    const Case cases[] = {
        {"PLAIN", {1, 48, 68}, 48, 68, 0, 10, 5, 250},
        {"MAPLO", {1, 48, 68}, 48, 68, 0, 10, 5, 999},
        {"KWO", {1, 3, 48, 68}, 48, 68, 0, 10, 5, 250},
        {"FROSTIER CAMPANULA", {1, 43, 48, 68}, 48, 68, 0, 10, 5, 250},
        {"PLINTOK", {1, 67, 80}, 67, 80, 6, 100, 90, 25},
    };
    for (const Case& c : cases) {
        Creation game(c.password);
        // The day's reset has run before creation.
        StartPlayerDay();
        PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY);
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned) << c.password;
        for (int16_t item = 1; item <= 80; ++item) {
            bool held = std::find(c.items.begin(), c.items.end(), item) != c.items.end();
            EXPECT_EQ(inventory(item), held ? 1 : 0) << c.password << " item " << item;
        }
        EXPECT_EQ(equipped(1), c.weapon) << c.password;
        EXPECT_EQ(equipped(2), c.armour) << c.password;
        EXPECT_EQ(weaponElement, c.element) << c.password;
        EXPECT_EQ(playerResist, c.element) << c.password;
        EXPECT_EQ(playerWeak, c.element) << c.password;
        EXPECT_EQ(attackMin, 0) << c.password;
        EXPECT_EQ(attackMax, c.attackTop) << c.password;
        EXPECT_EQ(defense, c.armourPct) << c.password;
        EXPECT_EQ(turnsLeft, c.turns) << c.password;
        // The record holds what was granted.
        EXPECT_NE(game.folder.read("USER4"), "");
    }
}

TEST(CreateCharacter, StartPlacesAndTheirMagic) {
    struct Case {
        std::string key;
        std::string location;
        std::string art;
        int16_t magic;
    };
    const Case cases[] = {
        {"1", "1-003", "EAGLE.ANS", 10},
        {"2", "5-037-1", "SHAGWOOD.ANS", 15},
        {"3", "3-070", "PHORAX.ANS", 10},
        {"4", "2-095", "DELIDIA.ANS", 15},
        // Other keys are ignored; down is "2" and left is "4".
        {"<up><right><enter><esc>5<down>", "5-037-1", "SHAGWOOD.ANS", 15},
        {"0<left>", "2-095", "DELIDIA.ANS", 15},
    };
    for (const Case& c : cases) {
        Creation game;
        PushKeys("bob<enter>m1yxn" + c.key);
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys) << c.key;
        EXPECT_EQ(Row(1).substr(0, c.art.size()), c.art) << c.key;
        // Any key, Enter too, goes on to the save.
        ResetPlayerState();
        PushKeys("bob<enter>m1yxn" + c.key + "<enter>");
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned) << c.key;
        EXPECT_EQ(locationCode, c.location) << c.key;
        EXPECT_EQ(revivePoint, c.location) << c.key;
        EXPECT_EQ(mp, c.magic) << c.key;
        EXPECT_EQ(mpMax, c.magic) << c.key;
    }
}

TEST(CreateCharacter, HintsAndTheStoryOnRequest) {
    const std::string question = "The game's background story is 2 screens long -- read it?  (Y)es  (N)o";
    struct Stage {
        std::string keys;  // after the confirmation
        std::string shown;
    };
    const Stage stages[] = {
        {"", "QUIKHINT.ANS"},
        // Enter and Escape close the hints like any key.
        {"<esc>", question},
        {"<enter>", question},
        // Only y and n answer the question.
        {"x<enter><esc>z", question},
        {"xY", "INTRO1.ANS"},
        {"xy<enter>", "INTRO2.ANS"},
        {"xyaq", "INTRO3.ANS"},
        {"xn", "INTRO3.ANS"},
        {"xn3", "PHORAX.ANS"},
    };
    for (const Stage& stage : stages) {
        Creation game;
        PushKeys("bob<enter>m1y" + stage.keys);
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys) << stage.keys;
        EXPECT_EQ(Row(1).substr(0, stage.shown.size()), stage.shown) << stage.keys;
        if (stage.shown == question) {
            EXPECT_EQ(Row(1), question);
            EXPECT_EQ(ScreenForeground(1, 1), 10);
            EXPECT_EQ(ScreenText().find("GIVENAME"), std::string::npos);  // the screen was cleared
        }
    }
}

TEST(CreateCharacter, KnownPasswordSkipsTheStep) {
    Creation game;
    passwordFound = 1;
    std::vector<std::string> before = game.folder.files();
    PushKeys("bob<enter>");
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 4);
    EXPECT_EQ(userNumber, 3);
    EXPECT_EQ(game.folder.files(), before);
}

TEST(ChooseStartRegion, SetsThePlaceWithoutTouchingMagic) {
    Creation game;
    mp = 3;
    mpMax = 7;
    PushKeys("x4");
    ASSERT_EQ(RunGame(ChooseStartRegion), Outcome::Returned);
    EXPECT_EQ(locationCode, "2-095");
    EXPECT_EQ(revivePoint, "2-095");
    EXPECT_EQ(keyPressed, "4");
    EXPECT_EQ(mp, 3);
    EXPECT_EQ(mpMax, 7);
    EXPECT_EQ(Row(1).substr(0, 11), "DELIDIA.ANS");
}

// A first save that the user lists refuse is never hidden: the player reads
// why, and the character is not announced, ranked or put to sleep; nothing
// of it is written. A list that can be brought back in step without losing
// anyone (empty lines at the end of the password list) is, and the
// character is made.
TEST(CreateCharacter, ARefusedFirstSaveIsToldAndNothingIsAnnounced) {
    struct Case {
        const char* name;
        std::function<void(Creation&)> prepare;  // before the last key
        std::string problem;                     // "" when the character is made
        int16_t madeAs;
    };
    const std::vector<Case> cases = {
        {"no handle list", [](Creation& game) { std::remove(game.folder.dataPath("USERS.HND").c_str()); },
         "data/USERS.HND is missing or has fewer lines than data/USERS.DAT.", 0},
        {"another copy registered", [](Creation& game) { game.AddCharacter(StoredPasswordForm("FAST"), "Quick"); },
         "data/USERS.DAT changed while the character was being made.", 0},
        {"trailing empty line",
         [](Creation& game) { game.folder.write("USERS.DAT", game.folder.read("USERS.DAT") + "\r\n"); }, "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Creation game;
        // The login counted the lists as they were when the password was typed.
        if (c.problem.empty()) {
            c.prepare(game);
            passwordLineCount = 4;
        }
        std::string news = game.folder.read("NEWS.TDY");
        std::string passwords = game.folder.read("USERS.DAT");
        bool prepared = c.problem.empty();
        // The lists change at the key wait before the save.
        SetKeyWaitHook([&] {
            if (!prepared && PendingKeys() == 2) {
                c.prepare(game);
                passwords = game.folder.read("USERS.DAT");
                prepared = true;
            }
        });
        PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY + "x");
        Outcome outcome = RunGame(CreateCharacter);
        if (c.problem.empty()) {
            EXPECT_EQ(outcome, Outcome::Returned);
            EXPECT_EQ(registered, 1);
            EXPECT_EQ(userNumber, c.madeAs);
            EXPECT_EQ(Lines(game.folder.read("USERS.DAT")).size(), 4u);
            EXPECT_EQ(Lines(game.folder.read("USERS.HND")).back(), "Bob");
            EXPECT_EQ(game.folder.read("NEWS.TDY"), news + "|11A man named Bob has arrived in Orlavia!\r\n");
            continue;
        }
        EXPECT_EQ(outcome, Outcome::Ended);
        EXPECT_EQ(registered, 0);
        EXPECT_EQ(PendingKeys(), 0);  // the message waited for its key
        EXPECT_EQ(game.folder.read("NEWS.TDY"), news);
        EXPECT_EQ(game.folder.read("USERS.DAT"), passwords);
        EXPECT_FALSE(game.folder.exists(SCORE_LIST));
        EXPECT_FALSE(game.folder.exists("1-003.SLP"));
    }
}

TEST(CreateCharacter, TheRefusalNamesItsReason) {
    Creation game;
    std::remove(game.folder.dataPath("USERS.HND").c_str());
    PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY);
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), "Your character could not be saved:");
    EXPECT_EQ(ScreenForeground(1, 1), 12);
    EXPECT_EQ(Row(2), "data/USERS.HND is missing or has fewer lines than data/USERS.DAT.");
    EXPECT_EQ(Row(4), "Nothing of it was kept, and its password is still free. Please tell");
    EXPECT_EQ(Row(7), "<press any key to continue>");
}

// A password list damaged before the character was made (here one of line
// ends alone, far more of them than there can be characters: the login's
// count stopped at the highest user number, and the number it would give
// does not fit) is told as damaged, with its lines, and nothing is written;
// a list that holds every user number already is told as full.
TEST(CreateCharacter, APasswordListBeyondEveryUserNumberIsToldAsDamaged) {
    struct Case {
        const char* name;
        std::string list;
        std::string problem;
    };
    const Case cases[] = {
        {"line ends alone", std::string(2 * 100000, '\n'),
         "data/USERS.DAT is damaged: 200000 lines, more than there can be characters."},
        {"every number taken", [] {
             std::string list;
             for (int n = 0; n < 32767; ++n) list += "X\r\n";
             return list;
         }(), "data/USERS.DAT is full: every user number is taken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Creation game;
        game.folder.write("USERS.DAT", c.list);
        // What the login leaves: its count stopped at the highest number,
        // and the character has no number of its own yet.
        passwordLineCount = INT16_MAX;
        userNumber = 0;
        const std::vector<std::string> files = game.folder.files();
        const std::string news = game.folder.read("NEWS.TDY");
        set_skip_on_error();
        PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY);
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(1), "Your character could not be saved:");
        EXPECT_EQ(Row(2), c.problem);
        EXPECT_EQ(registered, 0);
        EXPECT_EQ(game.folder.files(), files);
        EXPECT_EQ(game.folder.read("USERS.DAT"), c.list);
        EXPECT_EQ(game.folder.read("NEWS.TDY"), news);
    }
}

// A registration begun and not finished (the disk fails the password list
// for a moment) is whole in its journal: the player is told that it is kept
// and finished when the game next starts, nothing is announced, and the
// next start makes the character whole.
TEST(CreateCharacter, ARegistrationKeptInItsJournalIsToldAndFinishedAtTheNextStart) {
    Creation game;
    std::string news = game.folder.read("NEWS.TDY");
    // The journal, the record, the handle list, then the password list.
    FailFileChange(4, EIO);
    PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY);
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
    FailFileChange(0, 0);
    EXPECT_EQ(Row(1), "Your character could not be saved in full:");
    EXPECT_EQ(Row(3), "It is kept, and will be finished when the game next starts. Your visit");
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(game.folder.read("NEWS.TDY"), news);
    EXPECT_TRUE(game.folder.exists("CHANGES.JNL"));

    std::vector<StartingChanges> found = FinishInterruptedChanges();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
    EXPECT_EQ(Lines(game.folder.read("USERS.HND")).back(), "Bob");
    EXPECT_EQ(Lines(game.folder.read("USERS.DAT")).back(), passwordCode);
    EXPECT_EQ(Lines(game.folder.read("USER4")).front(), "Bob");
}

// A handle line left by a registration that never completed (beyond the
// lines of the password list) names nobody: the handle is free, and the
// registration takes the line over.
TEST(CreateCharacter, AHandleOfAnUnfinishedRegistrationIsFree) {
    Creation game;
    game.folder.write("USERS.HND", "Tolmund\r\nHarro\r\nQuillmere\r\nBob\r\n");
    PushKeys("bob<enter>m1y" + HINTS_STORY_PLACE_KEY);
    ASSERT_EQ(RunGame(CreateCharacter), Outcome::Returned);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(userNumber, 4);
    EXPECT_EQ(Lines(game.folder.read("USERS.HND")), (std::vector<std::string>{"Tolmund", "Harro", "Quillmere", "Bob"}));
    EXPECT_EQ(Lines(game.folder.read("USERS.DAT")).size(), 4u);
}

// Lists of the names in use that are there but cannot be read (memory whose read
// fails, as a faulty disk fails, mounted over them) leave no name free: the
// player is told and asked again, and once the lists read again a name in
// use is refused as ever.
TEST(CreateCharacter, NamesInUseThatCannotBeReadLeaveNoNameFree) {
    for (const char* list : {"USERS.HND", "USERS.DAT"}) {
        SCOPED_TRACE(list);
        Creation game;
        game.AddCharacter(StoredPasswordForm("X"), "Bob");
        passwordLineCount = 4;
        const std::string path = game.folder.dataPath(list);
        std::filesystem::rename(path, path + ".kept");
        std::optional<harness::UnreadableFile> unreadableFile(std::in_place, game.folder, list);
        if (!unreadableFile->made()) GTEST_SKIP() << "memory cannot be mounted over a file here (not root)";
        PushKeys("bob<enter>");
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
        // The list and why it could not be read.
        EXPECT_EQ(Row(6), CentredRow("data/" + std::string(list) +
                                     " could not be read: the disk failed (input/output error)."));
        EXPECT_EQ(playerName, "");
        unreadableFile.reset();
        std::filesystem::remove(path);
        std::filesystem::rename(path + ".kept", path);
        PushKeys("bob<enter>");
        ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(6), CentredRow(IN_USE));
    }
}

// Something that is no plain file under a list's name (a folder, a named
// pipe) is named as such: no name is taken while the lists cannot be read.
TEST(CreateCharacter, AListThatIsNoFileIsNamed) {
    for (bool pipe : {false, true}) {
        for (const char* list : {"USERS.HND", "USERS.DAT"}) {
            SCOPED_TRACE(std::string(list) + (pipe ? " pipe" : " folder"));
            Creation game;
            game.AddCharacter(StoredPasswordForm("X"), "Bob");
            passwordLineCount = 4;
            const std::string path = game.folder.dataPath(list);
            std::filesystem::remove(path);
            if (pipe)
                ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
            else
                std::filesystem::create_directory(path);
            PushKeys("ann<enter>");
            ASSERT_EQ(RunGame(CreateCharacter), Outcome::WaitingForKeys);
            EXPECT_EQ(Row(6), CentredRow("data/" + std::string(list) + " could not be read: " + list +
                                         " is no plain file."));
            EXPECT_EQ(playerName, "");
        }
    }
}
