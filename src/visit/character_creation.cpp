// Character creation for a password the list does not hold: handle, sex and
// preference with the newcomer's announcement, the extras of the special
// passwords, the quick hints and the background story, the start place, the
// first save that registers the character, and the news line.
#include "records/data_files.h"
#include "records/lists.h"
#include "records/passwords.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t HANDLE_FILE = 77;
constexpr int16_t PASSWORD_FILE = 78;

constexpr int16_t HANDLE_ROW = 5;
constexpr int16_t HANDLE_COLUMN = 33;
constexpr int16_t HANDLE_LENGTH = 12;
constexpr int16_t HANDLE_MESSAGE_ROW = 6;
constexpr int16_t HANDLE_MESSAGE_COLOUR = 12;
constexpr int16_t SEX_ART_ROW = 8;
constexpr int16_t PREFERENCE_ART_ROW = 13;

// Items and elements the special passwords grant.
constexpr int16_t ITEM_IMMORTALITY_TOME = 3;

struct Sex {
    const char* key;
    const char* code;
    const char* word;
    int16_t preference;  // 0: asked
};
const Sex SEXES[] = {
    {"m", "M", " man", 0},
    {"f", "F", " woman", 0},
    {"h", "H", " hermaphrodite", 2},
    {"n", "N", " neuter", 4},
    {"b", "B", "n asexual biopod", 5},
};

struct Preference {
    const char* key;
    int16_t code;
    const char* word;
};
const Preference PREFERENCES[] = {
    {"1", 1, ""}, {"2", 2, " bisexual"}, {"3", 3, " gay"}, {"4", 4, " celibate"}, {"5", 5, "n asexual"}, {"6", 2, ""},
};

// Working values of one creation.
std::string candidateHandle;
std::string sexWord;
std::string preferenceWord;
std::string arrivalLine;

void WaitForYesOrNo() {
    do WaitKey();
    while (keyPressed != "y" && keyPressed != "n");
}

// Whether a character in the handle list has the handle, or one that is the
// same name (SameHandle: without regard to case or blanks). Only as many
// lines count as the password list holds: a line beyond them was left by a
// registration that never completed, and names nobody.
// A list that is there but cannot be read is no list without the handle:
// unreadable says why then (the list and its failure), and the handle is
// not taken.
// Both lists are gone through a line at a time, never held as lines: a
// list of many empty lines costs no more memory than its bytes.
bool HandleInUse(const std::string& handle, std::string& unreadable) {
    uint64_t before = failure_count();
    int64_t users = CountDataLines(PASSWORD_FILE, PASSWORD_LIST);
    if (failure_count() != before) {
        unreadable = CouldNotBe("read", PASSWORD_LIST);
        return false;
    }
    const bool listed = data_file_exists(HANDLE_LIST);
    if (failure_count() == before && listed) open_file(HANDLE_FILE, HANDLE_LIST, FileMode::Read);
    bool found = false;
    for (int64_t line = 0; listed && failure_count() == before && !found && line < users && !end_of_file(HANDLE_FILE);
         ++line)
        found = SameHandle(read_line_from_file(HANDLE_FILE), handle);
    close_file(HANDLE_FILE);
    if (failure_count() != before) {
        unreadable = CouldNotBe("read", HANDLE_LIST);
        return false;
    }
    return found;
}

// Asks for a handle until a free one is typed; an empty entry is asked for
// again. The art is not drawn again between attempts.
void AskForHandle() {
    while (candidateHandle.empty()) {
        MoveCursor(HANDLE_ROW, HANDLE_COLUMN);
        PrintPlain(std::string(HANDLE_LENGTH, ' '));
        MoveCursor(HANDLE_ROW, HANDLE_COLUMN);
        EditLine(HANDLE_LENGTH, CHARSET_LETTERS, EDIT_CAPITAL_FIRST);
        candidateHandle = trim_left(trim_right(keyPressed));
        std::string unreadable;
        if (HandleInUse(candidateHandle, unreadable)) {
            PrintCentred(HANDLE_MESSAGE_ROW, "That name is already in use. Please choose another.", HANDLE_MESSAGE_COLOUR);
            candidateHandle.clear();
        } else if (!unreadable.empty()) {
            // The file and why: the names in use could not be read.
            PrintCentred(HANDLE_MESSAGE_ROW, unreadable, HANDLE_MESSAGE_COLOUR);
            candidateHandle.clear();
        } else {
            PrintCentred(HANDLE_MESSAGE_ROW, "", HANDLE_MESSAGE_COLOUR);
        }
    }
}

void AskForSexAndPreference() {
    MoveCursor(SEX_ART_ROW, 1);
    ShowArt("GIVESEX.ANS");
    const Sex& sex = WaitForKeyOf(SEXES);
    playerSex = sex.code;
    sexWord = sex.word;
    if (sex.preference != 0) {
        playerPreference = sex.preference;
        return;
    }
    MoveCursor(PREFERENCE_ART_ROW, 1);
    ShowArt("GIVEPREF.ANS");
    const Preference& preference = WaitForKeyOf(PREFERENCES);
    playerPreference = preference.code;
    preferenceWord = preference.word;
}

// One pass: handle, sex, preference and the announcement. Returns whether the
// player confirmed it.
bool ChooseIdentity() {
    candidateHandle.clear();
    sexWord.clear();
    preferenceWord.clear();
    ShowArt("GIVENAME.ANS");
    AskForHandle();
    playerName = candidateHandle;
    AskForSexAndPreference();
    arrivalLine = "A" + preferenceWord + sexWord + " named " + playerName + " has arrived in Orlavia!";
    sexWord.clear();
    preferenceWord.clear();
    PrintCentred(20, "This is what you've just chosen:  ", 2);
    PrintCentred(21, arrivalLine + "  ", 14);
    PrintCentred(22, "Is this OK?  (Y)es  (N)o  ", 10);
    WaitForYesOrNo();
    return keyPressed == "y";
}

// The extras of the special passwords, granted once the announcement is confirmed.
void GrantPasswordExtras() {
    if (PasswordIsMode(PasswordMode::God)) inventory(ITEM_IMMORTALITY_TOME) = 1;
    if (PasswordIsMode(PasswordMode::Hard)) {
        EquipChangeling();
        turnsLeft = TURN_ALLOWANCE_HARD;
    }
    if (PasswordIsMode(PasswordMode::DebugKit)) inventory(ITEM_DEBUG_KIT) = 1;
}

void ShowHintsAndStory() {
    ShowArt("QUIKHINT.ANS");
    WaitKey();
    ClearScreen();
    textColour = 10;
    PrintPlain("The game's background story is 2 screens long -- read it?  (Y)es  (N)o");
    WaitForYesOrNo();
    if (keyPressed != "y") return;
    ShowArt("INTRO1.ANS");
    WaitKey();
    ShowArt("INTRO2.ANS");
    WaitKey();
}

// The records did not take the new character (the save says why): it is
// not announced, ranked or put to sleep. The player is told plainly, and the
// visit ends: with nothing saved when the registration was refused, or with
// the registration whole in its journal, which the next start finishes (the
// character is there then), so that nothing played can cross it.
[[noreturn]] void LeaveUnsavedCharacter(const SaveResult& save) {
    arrivalLine.clear();
    ClearScreen();
    MoveCursor(1, 1);
    if (save.registration == ChangeOutcome::NotBegun) {
        PrintLine("|12Your character could not be saved:");
        PrintLine("|14" + save.problem);
        PrintLine("");
        PrintLine("|07Nothing of it was kept, and its password is still free. Please tell");
        PrintLine("|07whoever looks after this game.");
    } else {
        PrintLine("|12Your character could not be saved in full:");
        PrintLine("|14" + save.problem);
        for (const std::string& line : KeptChangeLines(save.registration)) PrintLine(line);
    }
    PrintLine("");
    PrintLine("|10<press any key to continue>");
    WaitKey();
    LeaveWithoutSaving();
}

}  // namespace

void CreateCharacter() {
    if (passwordFound != 0) return;
    store_int16(userNumber, passwordLineCount + 1);
    while (!ChooseIdentity()) {
    }
    GrantPasswordExtras();
    ShowHintsAndStory();
    ChooseStartRegion();
    if (int16_t magic = StartPlaceMagic(); magic > 0) mp = mpMax = magic;
    WaitKey();
    keyPressed.clear();
    // The first save registers the character in the user lists; only a
    // character that is saved is announced.
    SaveResult save = SavePlayer();
    if (!save.saved || registered != 1) LeaveUnsavedCharacter(save);
    AnnounceNews("|11" + arrivalLine);
    arrivalLine.clear();
}

}  // namespace dravenmoor
