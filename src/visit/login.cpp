// The login and the player's day: the title screen and the password field,
// the search of the password list, the confirmation, and the daily reset of
// turns, HP, MP and the tryst flag.
#include <algorithm>

#include "records/lists.h"
#include "records/passwords.h"
#include "records/saving.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t PASSWORD_FILE = 20;
std::string passwordLine;  // the line of the password list just read

constexpr int16_t PASSWORD_ROW = 20;
constexpr int16_t PASSWORD_COLUMN = 27;
constexpr int16_t PASSWORD_LENGTH = 20;

// Rows 18 to 23 are blanked for the login texts.
constexpr int16_t FIRST_TEXT_ROW = 18;
constexpr int16_t LAST_TEXT_ROW = 23;
constexpr int16_t TEXT_ROW_WIDTH = 70;

constexpr int16_t COLOUR_MODE = 14;
constexpr int16_t COLOUR_QUESTION = 9;
constexpr int16_t COLOUR_ANSWERS = 3;
constexpr int16_t COLOUR_REFUSAL = 12;

// A password that names no character, not taken for a new one, costs a
// pause before the next is taken: 1 second after the first of the run,
// twice as long after each one more, up to a minute. A guess at another
// player's password (which is the whole of a character) is slow so, while
// a player who mistyped waits a moment.
constexpr double FIRST_WRONG_PASSWORD_PAUSE = 1;
constexpr double LONGEST_WRONG_PASSWORD_PAUSE = 60;

const std::string MODE_QUESTION = "You've elected to create a new character in this mode. Is this OK?        ";
const std::string ANSWERS = "(Y)es  (N)o        ";

// Steps 1 to 3: the run's title screen and the password field, until there is
// a password to look up. An empty field stands for the default word; with the
// default switched off it asks again.
void AskForPassword() {
    for (;;) {
        ClearScreen();
        ShowArt("DRAV-T" + trim_left(int16_to_text(titleScreenNumber)) + ".ANS");
        MoveCursor(PASSWORD_ROW, PASSWORD_COLUMN);
        EditLine(PASSWORD_LENGTH, CHARSET_LETTERS, EDIT_PASSWORD);
        std::string password = keyPressed.empty() ? ModeWord(PasswordMode::Default) : upper_case(keyPressed);
        // The typed password is not kept once its stored form is known.
        keyPressed.clear();
        if (password.empty()) continue;
        passwordCode = StoredPasswordForm(password);
        return;
    }
}

void BlankTextRows() {
    for (int16_t row = FIRST_TEXT_ROW; row <= LAST_TEXT_ROW; ++row) PrintCentred(row, std::string(TEXT_ROW_WIDTH, ' '), 7);
}

// Step 4: every line of the password list is read; each line equal to the
// stored form loads its user, so the last matching line wins. A stored form
// that could not be made matches nothing. Returns false when the list, or
// the record of the character found, is there but could not be read: a read
// error is never taken for a new password or a missing record.
bool ScanPasswordList() {
    uint64_t before = failure_count();
    open_file(PASSWORD_FILE, PASSWORD_LIST, FileMode::Read);
    // No list at all is the first start: every password is new.
    if (failure_count() != before && IsReadError(last_failure_number())) return false;
    bool recordUnreadable = false;
    passwordLineCount = 0;
    passwordFound = 0;
    while (!end_of_file(PASSWORD_FILE)) {
        passwordLine = read_line_from_file(PASSWORD_FILE);
        store_int16(passwordLineCount, passwordLineCount + 1);
        if (passwordCode.empty() || passwordLine != passwordCode) continue;
        passwordFound = 1;
        userNumber = passwordLineCount;
        registered = 1;
        uint64_t loading = failure_count();
        LoadPlayer();
        recordUnreadable = failure_count() != loading && IsReadError(last_failure_number());
    }
    close_file(PASSWORD_FILE);
    return !(passwordFound == 1 && recordUnreadable);
}

// The password's stored form could not be made (the folder's salt file
// could not be read or made), or the password list or a record that is
// there could not be read (a faulty disk): nothing is decided on it, no
// character is made without a password, and the field is offered again.
void RefuseUnreadableFiles(const std::string& what) {
    BlankTextRows();
    // The console's words name the file: "PWSALT.DAT could not be read
    // (Input/output error)".
    const std::string& message = last_failure_message();
    size_t detail = message.find(": ");
    std::string told = (detail == std::string::npos ? message : message.substr(detail + 2)) + ".";
    PrintCentred(18, what + "        ", COLOUR_REFUSAL);
    int16_t row = 19;
    // A file and a why too long for one row are told on two: the file,
    // then why, so that neither is cut off.
    size_t why = told.find(": ");
    if (told.size() > 80 && why != std::string::npos) {
        PrintCentred(row++, told.substr(0, why + 1) + "        ", COLOUR_REFUSAL);
        told = told.substr(why + 2);
    }
    PrintCentred(row++, told + "        ", COLOUR_REFUSAL);
    PrintCentred(row, "Please try again, or tell whoever looks after this game.        ", COLOUR_REFUSAL);
    PrintCentred(22, "<press any key to continue>        ", COLOUR_ANSWERS);
    WaitKey();
}

// A found password whose record did not load (a missing record reads with
// no handle) names no character that can be played: the player is told so,
// and the field is offered again.
void RefuseMissingRecord() {
    BlankTextRows();
    PrintCentred(19, "The character of this password has no saved record.        ", COLOUR_REFUSAL);
    PrintCentred(20, "It cannot be played until data/" + UserRecordName(userNumber) + " is restored.        ",
                 COLOUR_REFUSAL);
    PrintCentred(22, "<press any key to continue>        ", COLOUR_ANSWERS);
    WaitKey();
}

// Steps 5 and 6. Returns whether a question was shown.
bool ShowLoginTexts() {
    BlankTextRows();
    if (passwordFound == 1) {
        // The shared default character is logged in without a question.
        if (PasswordIsMode(PasswordMode::Default)) return false;
        PrintCentred(20, "OK to log in as " + playerName + "?        ", COLOUR_QUESTION);
        PrintCentred(22, ANSWERS, COLOUR_ANSWERS);
        return true;
    }
    if (PasswordIsMode(PasswordMode::LongPlay)) {
        PrintCentred(19, "LONGPLAY MODE: Character will have 999 turns per day.        ", COLOUR_MODE);
        PrintCentred(20, MODE_QUESTION, COLOUR_QUESTION);
    } else if (PasswordIsMode(PasswordMode::God)) {
        // The mode is named by the word the setting gives, which was just
        // typed; the trailing blanks give way to a long word, so that the
        // notice stays on its row.
        std::string notice = ModeWord(PasswordMode::God) + " MODE: Character will have Orlavia Godbook at startup.";
        notice.resize(std::max<size_t>(notice.size(), std::min<size_t>(notice.size() + 8, 80)), ' ');
        PrintCentred(19, notice, COLOUR_MODE);
        PrintCentred(20, MODE_QUESTION, COLOUR_QUESTION);
    } else if (PasswordIsMode(PasswordMode::Hard)) {
        PrintCentred(18, "MASOCHIST MODE: Character will start with Changeling equipment,        ", COLOUR_MODE);
        PrintCentred(19, "but will be limited to 25 turns per day.        ", COLOUR_MODE);
        PrintCentred(20, MODE_QUESTION, COLOUR_QUESTION);
    } else if (PasswordIsMode(PasswordMode::Default)) {
        // The shared character's word is the one the setting gives ("COMMONS"
        // as shipped), so the warning names the word that was really used.
        PrintCentred(18, "You've elected to create a new character under the " + ModeWord(PasswordMode::Default) +
                             " password.        ",
                     COLOUR_QUESTION);
        PrintCentred(19, "Anyone with access to this computer will be able to play as this        ", COLOUR_QUESTION);
        PrintCentred(20, "character. Are you sure this is OK?        ", COLOUR_QUESTION);
    } else {
        PrintCentred(20, "This is a NEW PASSWORD. OK to create a new character?        ", COLOUR_QUESTION);
    }
    PrintCentred(22, ANSWERS, COLOUR_ANSWERS);
    return true;
}

// The pause after the run's count-th password that named no character;
// the player reads how long it is.
void PauseAfterWrongPassword(int count) {
    double pause = FIRST_WRONG_PASSWORD_PAUSE;
    for (int i = 1; i < count && pause < LONGEST_WRONG_PASSWORD_PAUSE; ++i) pause *= 2;
    pause = std::min(pause, LONGEST_WRONG_PASSWORD_PAUSE);
    const auto seconds = static_cast<int>(pause);
    BlankTextRows();
    PrintCentred(20, "No character has that password. The next one is taken in " + std::to_string(seconds) +
                         (seconds == 1 ? " second." : " seconds.") + "        ",
                 COLOUR_REFUSAL);
    delay_seconds(pause);
}

}  // namespace

void LogIn() {
    titleCountText.clear();
    // The passwords of this run that named no character.
    int wrongPasswords = 0;
    for (;;) {
        AskForPassword();
        if (passwordCode.empty()) {
            RefuseUnreadableFiles("The password could not be checked:");
            ResetPlayerState(false);
            continue;
        }
        if (!ScanPasswordList()) {
            RefuseUnreadableFiles("The game's files could not be read:");
            ResetPlayerState(false);
            continue;
        }
        if (passwordFound == 1 && playerName.empty()) {
            RefuseMissingRecord();
            ResetPlayerState(false);
            continue;
        }
        if (!ShowLoginTexts()) {
            keyPressed = "y";
            return;
        }
        do WaitKey();
        while (keyPressed != "y" && keyPressed != "n");
        if (keyPressed == "y") return;
        const bool wrong = passwordFound == 0;
        // A no forgets whatever was loaded and asks again on the same title screen.
        ResetPlayerState(false);
        if (wrong) PauseAfterWrongPassword(++wrongPasswords);
    }
}

void StartPlayerDay() {
    if (messageText != date_string()) {
        if (turnsLeft < TURN_ALLOWANCE_DAILY) turnsLeft = TURN_ALLOWANCE_DAILY;
        if (turnsLeft < TURN_COUNT_UNLIMITED && PasswordIsMode(PasswordMode::LongPlay)) turnsLeft = TURN_ALLOWANCE_LONG_PLAY;
        // Hard mode caps the day's turns, also when more were left.
        if (turnsLeft < TURN_COUNT_UNLIMITED && PasswordIsMode(PasswordMode::Hard)) turnsLeft = TURN_ALLOWANCE_HARD;
        hp = hpMax;
        mp = mpMax;
        trystToday = 0;
    }
    messageText.clear();
}

}  // namespace dravenmoor
