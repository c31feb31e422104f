// Saving the character: registration in the user lists, later saves, the
// registration's failures and interruptions, and the penalty on a slain
// sleeping character.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/penalty_support.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::records_test;

namespace {

const std::string BOSS_PASSWORDS = "AAA\r\nBBB\r\nCCC\r\nDDD\r\nEEE\r\nFFF\r\n";
const std::string BOSS_HANDLES = "Tolmund\r\nHarro\r\nQuillmere\r\nBram\r\nCelia\r\nDorn\r\n";

void MakeDirectory(const harness::GameFolder& folder, const std::string& name) {
    std::filesystem::create_directory(folder.dataPath(name));
}
void RemoveDirectory(const harness::GameFolder& folder, const std::string& name) {
    std::filesystem::remove(folder.dataPath(name));
}

// The user number that a handle lookup in the handle list gives (0: none).
int16_t UserOfHandle(const std::string& handle) {
    for (int16_t line = 1; line <= 50; ++line)
        if (ReadDataLine(HANDLE_LIST, line) == handle) return line;
    return 0;
}

// The user number that the login gives a password: the last matching line.
int16_t UserOfPassword(const std::string& password) {
    int16_t user = 0;
    for (int16_t line = 1; line <= 50; ++line)
        if (ReadDataLine(PASSWORD_LIST, line) == password) user = line;
    return user;
}

}  // namespace

TEST(Saving, UnfinishedCharacterWritesNothing) {
    Headless headless;
    set_skip_on_error();
    MakeNewCharacter(1, "Aldric", "XYZ");
    revivePoint.clear();
    SavePlayer();
    EXPECT_EQ(registered, 0);
    EXPECT_TRUE(headless.folder.files().empty());
}

TEST(Saving, FirstSaveRegistersThenLaterSavesWriteTheRecordOnly) {
    Headless headless("12-14-2026");
    set_skip_on_error();
    headless.folder.write("USERS.DAT", BOSS_PASSWORDS);
    headless.folder.write("USERS.HND", BOSS_HANDLES);
    MakeNewCharacter(7, "Aldric", "XYZQ");
    SavePlayer();
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(headless.folder.read("users.num"), " 7 \r\n");
    EXPECT_EQ(headless.folder.read("USERS.DAT"), BOSS_PASSWORDS + "XYZQ\r\n");
    EXPECT_EQ(headless.folder.read("USERS.HND"), BOSS_HANDLES + "Aldric\r\n");
    WriteUserRecord(99);  // the record as the record writer makes it
    EXPECT_EQ(headless.folder.read("USER7"), headless.folder.read("USER99"));
    std::filesystem::remove(headless.folder.dataPath("USER99"));

    gold = 555;
    SavePlayer();
    EXPECT_EQ(headless.folder.read("USERS.DAT"), BOSS_PASSWORDS + "XYZQ\r\n");
    EXPECT_EQ(headless.folder.read("USERS.HND"), BOSS_HANDLES + "Aldric\r\n");
    EXPECT_EQ(headless.folder.read("users.num"), " 7 \r\n");
    EXPECT_EQ(headless.folder.files(), (std::vector<std::string>{"USER7", "USERS.DAT", "USERS.HND", "users.num"}));
    userNumber = 7;
    LoadPlayer();
    EXPECT_EQ(gold, 555);
    EXPECT_EQ(failure_count(), 0u);
}

// A list left without a line end after its last line still gets the new
// user on a line of its own.
TEST(Saving, RegistrationKeepsLinesApartInAListWithoutFinalLineEnd) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("USERS.DAT", "AAA\r\nBBB");
    headless.folder.write("USERS.HND", "Tolmund\nHarro");
    MakeNewCharacter(3, "Aldric", "XYZ");
    SavePlayer();
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(headless.folder.read("USERS.DAT"), "AAA\r\nBBB\r\nXYZ\r\n");
    EXPECT_EQ(headless.folder.read("USERS.HND"), "Tolmund\r\nHarro\r\nAldric\r\n");
}

// A number that is not the next free one (the password list already holds a
// user n, or the lists are out of step) is not taken: nothing is written,
// and the record of the user who has that number stays that user's.
TEST(Saving, RegistrationRefusesANumberThatIsNotFree) {
    struct Case {
        const char* name;
        std::string passwords, handles;
    };
    const std::vector<Case> cases = {
        {"number already taken", "AAA\r\nBBB\r\nCCC\r\n", "Tolmund\r\nHarro\r\nQuillmere\r\n"},
        {"handle list short", "AAA\r\nBBB\r\n", "Tolmund\r\n"},
        {"password list short", "AAA\r\n", "Tolmund\r\nHarro\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless headless;
        set_skip_on_error();
        headless.folder.write("USERS.DAT", c.passwords);
        headless.folder.write("USERS.HND", c.handles);
        headless.folder.write("USER3", "Quillmere\r\n");
        MakeNewCharacter(3, "Aldric", "XYZ");
        SavePlayer();
        EXPECT_EQ(registered, 0);
        EXPECT_EQ(headless.folder.read("USERS.DAT"), c.passwords);
        EXPECT_EQ(headless.folder.read("USERS.HND"), c.handles);
        EXPECT_EQ(headless.folder.read("USER3"), "Quillmere\r\n");
        EXPECT_FALSE(headless.folder.exists("users.num"));
    }
}

// A record or list that cannot be written stops the registration; once it
// can be written again, the next save registers the character, and the lists and
// records stay in step.
TEST(Saving, FailedRegistrationIsRetriedAndLeavesListsInStep) {
    for (const std::string& broken : {std::string("USER1"), HANDLE_LIST, PASSWORD_LIST}) {
        SCOPED_TRACE(broken);
        Headless headless;
        set_skip_on_error();
        MakeDirectory(headless.folder, broken);
        MakeNewCharacter(1, "Aldric", "XYZ");
        SaveResult save = SavePlayer();
        EXPECT_EQ(registered, 0);
        EXPECT_FALSE(save.saved);
        // The player is told which file it was: a folder under its name is
        // no file that could be read.
        EXPECT_EQ(save.problem, "data/" + broken + " could not be read: " + broken + " is no plain file.");
        EXPECT_EQ(UserOfPassword("XYZ"), 0);  // the login does not know the character
        EXPECT_FALSE(headless.folder.exists("users.num"));

        RemoveDirectory(headless.folder, broken);
        SavePlayer();
        EXPECT_EQ(registered, 1);
        EXPECT_EQ(headless.folder.read("USERS.DAT"), "XYZ\r\n");
        EXPECT_EQ(headless.folder.read("USERS.HND"), "Aldric\r\n");
        EXPECT_EQ(ReadDataLine("USER1", 1), "Aldric");
    }
}

// A registration is one change of four files (the record, both lists and
// users.num, through the journal). Stopped before any of its changes to a
// file (the run killed there), or with any of them failing, it leaves no
// character or, once the next start has finished its journal, a whole one:
// never lists out of step, and the next newcomer registers after it.
TEST(Saving, ARegistrationCutAnywhereLeavesNoCharacterOrAWholeOneAndTheNextNewcomerRegisters) {
    // The journal, USER7, USERS.HND, USERS.DAT, users.num, the journal gone.
    constexpr int CHANGES = 6;
    for (bool failing : {false, true}) {
        for (int change = 1; change <= CHANGES; ++change) {
            SCOPED_TRACE((failing ? "failing change " : "stopped before change ") + std::to_string(change));
            Headless headless;
            set_skip_on_error();
            headless.folder.write("USERS.DAT", BOSS_PASSWORDS);
            headless.folder.write("USERS.HND", BOSS_HANDLES);
            headless.folder.write("users.num", " 6 \r\n");
            MakeNewCharacter(7, "Aldric", "XYZQ");
            SaveResult save;
            if (failing) {
                FailFileChange(change, EIO);
                EXPECT_EQ(RunGame([&] { save = SavePlayer(); }), Outcome::Returned);
                FailFileChange(0, 0);
                // Nothing begun, or kept whole in the journal (its steps
                // made, the journal's removal failing, too).
                EXPECT_FALSE(save.saved);
                EXPECT_EQ(save.registration, change == 1 ? ChangeOutcome::NotBegun : ChangeOutcome::Unfinished);
            } else {
                EndRunBeforeFileChange(change);
                EXPECT_EQ(RunGame([&] { save = SavePlayer(); }), Outcome::WindowClosed);
                EndRunBeforeFileChange(0);
                abandon_open_files();
            }
            // The next start finishes what the journal holds.
            UseHeadlessConsole();
            SetGameFolder(headless.folder.path());
            set_skip_on_error();
            for (const StartingChanges& found : FinishInterruptedChanges())
                EXPECT_EQ(found.outcome, StartingChanges::Outcome::Finished);
            EXPECT_FALSE(headless.folder.exists("CHANGES.JNL"));
            const bool whole = change > 1;
            EXPECT_EQ(headless.folder.read("USERS.DAT"), BOSS_PASSWORDS + (whole ? "XYZQ\r\n" : ""));
            EXPECT_EQ(headless.folder.read("USERS.HND"), BOSS_HANDLES + (whole ? "Aldric\r\n" : ""));
            EXPECT_EQ(headless.folder.read("users.num"), whole ? " 7 \r\n" : " 6 \r\n");
            EXPECT_EQ(ReadDataLine("USER7", 1), whole ? "Aldric" : "");

            const int16_t next = whole ? 8 : 7;
            MakeNewCharacter(next, "Brenna", "QRS");
            SaveResult brenna = SavePlayer();
            EXPECT_TRUE(brenna.saved) << brenna.problem;
            EXPECT_EQ(UserOfHandle("Brenna"), next);
            EXPECT_EQ(UserOfPassword("QRS"), next);
            EXPECT_EQ(ReadDataLine(UserRecordName(next), 1), "Brenna");
            if (whole) {
                EXPECT_EQ(UserOfHandle("Aldric"), 7);
                EXPECT_EQ(UserOfPassword("XYZQ"), 7);
            }
        }
    }
}

// A registration goes on the disk as any change of several files does:
// its journal and the folder's names; the record, both lists and users.num,
// each on the disk before it takes its name, then the folder's names once;
// the journal's removal waits for the next ask.
TEST(Saving, ARegistrationPutsTheFolderOnTheDiskOnceAStage) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("USERS.DAT", BOSS_PASSWORDS);
    headless.folder.write("USERS.HND", BOSS_HANDLES);
    MakeNewCharacter(7, "Aldric", "XYZQ");
    FlushToDisk(true);
    TakeFlushes(headless.folder);
    EXPECT_TRUE(SavePlayer().saved);
    std::vector<std::string> flushed = TakeFlushes(headless.folder);
    FlushToDisk(false);
    const std::vector<std::string> expected = {".CHANGES.JNL.~new", "(folder)",       ".USER7.~new",
                                               ".USERS.HND.~new",   ".USERS.DAT.~new", ".users.num.~new",
                                               "(folder)"};
    EXPECT_EQ(flushed, expected);
}

TEST(Penalty, VictimLosesATenthOfExperienceAndHalfItsGoldAndAttackerComesBack) {
    Headless headless("12-14-2026");
    set_skip_on_error();
    ResetProgramState();  // the region names
    uint64_t startFailures = failure_count();  // the start-up finds no title count
    WriteVictimRecord();
    MakeAttacker();
    PenalizeVictim(5);

    // The attacker, as its record holds it: the sub-place becomes 1.
    EXPECT_EQ(userNumber, 7);
    EXPECT_EQ(playerName, "Aldric");
    EXPECT_EQ(locationCode, "1-003-1");
    EXPECT_EQ(experience, 300);
    EXPECT_EQ(gold, 250);
    EXPECT_EQ(hp, 11);
    EXPECT_EQ(messageText, "12-14-2026");

    // The victim: penalised, healed, at its revive point, dated today.
    userNumber = 5;
    LoadPlayer();
    EXPECT_EQ(playerName, "Celia");
    EXPECT_EQ(experience, 905);
    EXPECT_EQ(gold, 49);
    EXPECT_EQ(hp, 120);
    EXPECT_EQ(mp, 30);
    EXPECT_EQ(locationCode, "2-095");
    EXPECT_EQ(messageText, "12-14-2026");
    EXPECT_EQ(trystToday, 0);
    EXPECT_EQ(failure_count(), startFailures);

    // Its score entry reads dead, with the reduced experience, in the region
    // of its revive point.
    std::string entry = ReadDataLine(SCORE_LIST, 1);
    EXPECT_EQ(entry.substr(0, 8), "Dead    ");
    EXPECT_EQ(entry.substr(14, 24), "Celia                   ");
    EXPECT_EQ(entry.substr(44, 10), " 905      ");
    EXPECT_EQ(entry.substr(54), "Delidia     ");
    EXPECT_EQ(ReadDataLine(SCORE_LIST, 3), "");  // one entry only
}

// A record of eleven lines leaves the tryst flag as it stands, so the victim
// is written back with the attacker's.
TEST(Penalty, VictimRecordWithoutLineTwelveTakesTheAttackersTrystFlag) {
    Headless headless;
    set_skip_on_error();
    ResetProgramState();  // the region names
    WriteVictimRecord();
    std::string record = headless.folder.read("USER5");
    record.erase(record.size() - 5);  // " 0 \r\n"
    headless.folder.write("USER5", record);
    MakeAttacker();
    PenalizeVictim(5);
    EXPECT_EQ(ReadDataLine("USER5", 12), " 1 ");
}

// No record is made up for a victim without one, and it gets no score entry.
TEST(Penalty, VictimWithoutRecordIsLeftAlone) {
    Headless headless;
    set_skip_on_error();
    ResetProgramState();  // the region names
    MakeAttacker();
    PenalizeVictim(5);
    EXPECT_EQ(headless.folder.files(), std::vector<std::string>{"USER7"});
    EXPECT_EQ(userNumber, 7);
    EXPECT_EQ(playerName, "Aldric");
    EXPECT_EQ(experience, 300);
}

// An attacker whose save did not reach its record (here its registration
// was refused: its number is someone else's) keeps its own state: it never
// loads the record of the user who holds that number.
TEST(Penalty, AttackerWhoseSaveFailedKeepsItsOwnState) {
    Headless headless;
    set_skip_on_error();
    ResetProgramState();  // the region names
    WriteVictimRecord();
    MakeNewCharacter(7, "Other", "OOO");
    WriteUserRecord(7);
    std::string othersRecord = headless.folder.read("USER7");
    headless.folder.write("USERS.DAT", BOSS_PASSWORDS + "OOO\r\n");
    headless.folder.write("USERS.HND", BOSS_HANDLES + "Other\r\n");
    MakeAttacker(false);
    registered = 0;
    PenalizeVictim(5);
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(playerName, "Aldric");
    EXPECT_EQ(locationCode, "1-003-2");
    EXPECT_EQ(experience, 300);
    EXPECT_EQ(gold, 250);
    EXPECT_EQ(hp, 11);
    EXPECT_EQ(trystToday, 1);
    EXPECT_EQ(headless.folder.read("USER7"), othersRecord);
    EXPECT_EQ(ReadDataLine("USER5", 8).substr(0, 6), " 905  ");
}

// A registration the lists refuse says why, in words for the player; a
// trailing empty line of the password list names nobody and is dropped,
// and the character takes the number after the last real line.
TEST(Saving, RegistrationSaysWhyItWasRefusedOrRepairsATrailingEmptyLine) {
    struct Case {
        const char* name;
        std::string passwords, handles;
        int16_t number;        // the number the login gave
        int16_t registeredAs;  // 0: refused
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"trailing empty line", "AAA\r\nBBB\r\n\r\n", "Tolmund\r\nHarro\r\n", 4, 3, ""},
        {"two trailing empty lines", "AAA\r\nBBB\r\n\r\n\r\n", "Tolmund\r\nHarro\r\n\r\n", 5, 3, ""},
        {"empty line inside", "AAA\r\n\r\nBBB\r\n", "Tolmund\r\n\r\nHarro\r\n", 4, 4, ""},
        {"no handle list", "AAA\r\nBBB\r\n", "", 3, 0, "data/USERS.HND is missing or has fewer lines than data/USERS.DAT."},
        {"another copy registered", "AAA\r\nBBB\r\nCCC\r\n", "Tolmund\r\nHarro\r\nCelia\r\n", 3, 0,
         "data/USERS.DAT changed while the character was being made."},
        {"its own handle line left by a stopped registration", "AAA\r\nBBB\r\n", "Tolmund\r\nHarro\r\nAldric\r\n", 3,
         3, ""},
        // A handle line or record at number n that is someone else's is no
        // stopped registration of this character: the password list may
        // have lost that character's line.
        {"someone else's handle line", "AAA\r\nBBB\r\n", "Tolmund\r\nHarro\r\nCelia\r\n", 3, 0,
         "data/USERS.DAT is missing a line: data/USERS.HND names Celia as user 3."},
        // The lists have the last word on a handle, also where the creation
        // could not look: one character a handle.
        {"the handle taken", "AAA\r\nBBB\r\n", "Tolmund\r\nALDRIC\r\n", 3, 0,
         "the name Aldric is already in use (data/USERS.HND, line 2)."},
        {"the handle taken with blanks inside it", "AAA\r\nBBB\r\n", "Tolmund\r\nAl  dric\r\n", 3, 0,
         "the name Aldric is already in use (data/USERS.HND, line 2)."},
        // A password list behind the characters that exist names the
        // damaged list and overwrites nobody.
        {"password list emptied", "", "Tolmund\r\nHarro\r\n", 1, 0,
         "data/USERS.DAT is missing lines: data/USERS.HND names more characters."},
        {"password list cut short", "AAA\r\n", "Tolmund\r\nHarro\r\nCelia\r\n", 2, 0,
         "data/USERS.DAT is missing lines: data/USERS.HND names more characters."},
        {"both lists emptied", "", "", 1, 0, "data/USERS.DAT is missing a line: data/USER1 belongs to Someone."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless headless;
        set_skip_on_error();
        headless.folder.write("USERS.DAT", c.passwords);
        if (!c.handles.empty()) headless.folder.write("USERS.HND", c.handles);
        // The records of the characters the lists should hold.
        for (int n = 1; n <= 2; ++n) headless.folder.write("USER" + std::to_string(n), "Someone\r\n");
        MakeNewCharacter(c.number, "Aldric", "XYZ");
        SaveResult save = SavePlayer();
        EXPECT_EQ(save.problem, c.problem);
        EXPECT_EQ(save.saved, c.problem.empty());
        if (c.registeredAs == 0) {
            EXPECT_EQ(registered, 0);
            EXPECT_EQ(headless.folder.read("USERS.DAT"), c.passwords);
            EXPECT_EQ(headless.folder.exists("USERS.HND") ? headless.folder.read("USERS.HND") : "", c.handles);
            for (int n = 1; n <= 2; ++n) EXPECT_EQ(headless.folder.read("USER" + std::to_string(n)), "Someone\r\n");
            continue;
        }
        EXPECT_EQ(registered, 1);
        EXPECT_EQ(userNumber, c.registeredAs);
        EXPECT_EQ(UserOfPassword("XYZ"), c.registeredAs);
        EXPECT_EQ(UserOfHandle("Aldric"), c.registeredAs);
        EXPECT_EQ(ReadDataLine(UserRecordName(c.registeredAs), 1), "Aldric");
        EXPECT_EQ(headless.folder.read("users.num"), " " + std::to_string(c.registeredAs) + " \r\n");
        // Later saves go to the same record.
        gold = 1234;
        EXPECT_TRUE(SavePlayer().saved);
        EXPECT_EQ(ReadDataLine(UserRecordName(c.registeredAs), 8).substr(84, 6), " 1234 ");
    }
}
