// Saving the character being played, its registration in the user lists on
// the first save, and the penalty on a sleeping character slain in battle.
//
// The user lists tie a user number n to a character: line n of the password
// list USERS.DAT, line n of the handle list USERS.HND and the record USER<n>
// belong to one character. The login numbers a new character one more than
// the password list's lines, so the password list decides which numbers are
// taken; the handle list is how other players' actions find a user number.
//
// Registration keeps the three in step whatever step fails or is cut short
// (the window closed, a No in the start-up error box, a list that cannot be
// written), in this order:
//
//   1. Both lists are read. The password list must hold exactly n - 1 lines
//      and the handle list n - 1 or n, and no record may stand beyond
//      USER<n>, or the number is not this character's to take (or a list
//      is damaged) and nothing is written. What stands at number n already
//      may only be this character's own, left by its registration that
//      stopped: a handle line n with its handle, a record USER<n> with its
//      name. Anything else there belongs to someone (a password line lost,
//      say) and refuses the registration. Empty lines at the end of the
//      password list name nobody (no password has an empty stored form):
//      they are dropped, and the character takes the number after the last
//      line that names someone.
//   2. The record USER<n> is written. Until the password list has line n, a
//      record USER<n> belongs to nobody: no password leads to it.
//   3. The handle list is rewritten as its first n - 1 lines and the handle.
//      A line n left by an earlier registration that never reached step 4
//      is dropped here; until then it can only lead to its own record.
//   4. The password list is rewritten with the password as line n. This is
//      the step that makes the character exist.
//   5. users.num gets n (the game never reads it back).
//
// A list is rewritten whole, and a written file replaces the old one only
// when it is complete, so a list is never left with half a line. Any failure
// in steps 1 to 4 stops the registration: `registered` stays 0, the save
// says why, and nothing that names the character by its password has been
// written.
#include "records/saving.h"

#include <vector>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/user_record.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t LIST_FILE = 30;
const std::string USER_COUNT_FILE = "users.num";

// Steps 1 to 5 of the registration (see the top of this file). Returns ""
// once the character is registered, or why it could not be.
std::string RegisterPlayer() {
    uint64_t readFailures = failure_count();
    std::vector<std::string> passwords = ReadDataLines(LIST_FILE, PASSWORD_LIST);
    if (failure_count() != readFailures) return CouldNotBe("read", PASSWORD_LIST);
    std::vector<std::string> handles = ReadDataLines(LIST_FILE, HANDLE_LIST);
    if (failure_count() != readFailures) return CouldNotBe("read", HANDLE_LIST);
    if (userNumber < 1 || passwords.size() != static_cast<size_t>(userNumber - 1))
        return DataPath(PASSWORD_LIST) + " changed while the character was being made.";
    while (!passwords.empty() && passwords.back().empty()) passwords.pop_back();
    size_t earlierUsers = passwords.size();
    auto number = static_cast<int16_t>(earlierUsers + 1);
    if (handles.size() < earlierUsers)
        return DataPath(HANDLE_LIST) + " is missing or has fewer lines than " + DataPath(PASSWORD_LIST) + ".";
    // A password list shorter than the characters that exist (missing,
    // emptied, cut short by hand) would hand out the number of a character
    // that has one: its record would be overwritten and the handle list cut
    // back. The handle list may hold one line more (a registration stopped
    // after step 3), and only USER<n> may be there already (one stopped
    // after step 2); anything beyond that belongs to someone.
    if (handles.size() > earlierUsers + 1)
        return DataPath(PASSWORD_LIST) + " is missing lines: " + DataPath(HANDLE_LIST) + " names more characters.";
    // A handle is one character's: the lists have the last word on it, also
    // where the creation could not look.
    for (size_t line = 0; line < earlierUsers; ++line)
        if (upper_case(handles[line]) == upper_case(playerName))
            return "the name " + playerName + " is already in use (" + DataPath(HANDLE_LIST) + ", line " +
                   std::to_string(line + 1) + ").";
    // An empty handle line names nobody.
    if (handles.size() == earlierUsers + 1 && !handles.back().empty() && handles.back() != playerName)
        return DataPath(PASSWORD_LIST) + " is missing a line: " + DataPath(HANDLE_LIST) + " names " + handles.back() +
               " as user " + std::to_string(number) + ".";
    uint64_t before = failure_count();
    const std::string record = UserRecordName(number);
    bool recordThere = data_file_exists(record);
    if (failure_count() != before) return CouldNotBe("read", record);
    if (recordThere) {
        std::string owner = ReadDataLine(record, 1);
        if (failure_count() != before) return CouldNotBe("read", record);
        if (owner != playerName)
            return DataPath(PASSWORD_LIST) + " is missing a line: " + DataPath(record) + " belongs to " +
                   (owner.empty() ? std::string("a character without a name") : owner) + ".";
    }
    if (data_file_exists(UserRecordName(static_cast<int16_t>(earlierUsers + 2))))
        return DataPath(PASSWORD_LIST) + " is missing lines: " +
               DataPath(UserRecordName(static_cast<int16_t>(earlierUsers + 2))) + " belongs to a later character.";
    if (failure_count() != before) return CouldNotBe("checked", PASSWORD_LIST);

    WriteUserRecord(number);
    if (failure_count() != before) return CouldNotBe("written", UserRecordName(number));

    handles.resize(earlierUsers);
    handles.push_back(playerName);
    if (!WriteDataLines(LIST_FILE, HANDLE_LIST, handles)) return CouldNotBe("written", HANDLE_LIST);

    passwords.push_back(passwordCode);
    if (!WriteDataLines(LIST_FILE, PASSWORD_LIST, passwords)) return CouldNotBe("written", PASSWORD_LIST);
    userNumber = number;

    open_file(LIST_FILE, USER_COUNT_FILE, FileMode::Write);
    print_to_file(LIST_FILE, int16_to_text(userNumber) + " ");
    close_file(LIST_FILE);
    return "";
}

}  // namespace

std::string FailureReason() {
    // A data file's failure says its cause itself ("the disk is full", "the
    // disk failed (input/output error)", "USER5 is no plain file"): the
    // caller names the file.
    const FileFailure& file = last_file_failure();
    if (!file.cause.empty()) return file.cause;
    // Any other failure in the console's own words ("Permission denied:
    // the data folder cannot be written" gives "the data folder cannot be
    // written").
    const std::string& message = last_failure_message();
    size_t detail = message.find(": ");
    return detail == std::string::npos ? lower_case(message) : message.substr(detail + 2);
}

std::string DataPath(const std::string& name) { return "data/" + name; }

std::string CouldNotBe(const std::string& what, const std::string& name) {
    return DataPath(name) + " could not be " + what + ": " + FailureReason() + ".";
}

bool IsReadError(int number) { return number == ERR_DEVICE_IO || number == ERR_ACCESS; }

SaveResult SavePlayer() {
    if (revivePoint.empty()) return {};  // an unfinished character is never saved
    if (registered == 1) {
        uint64_t before = failure_count();
        WriteUserRecord(userNumber);
        if (failure_count() != before) return {false, CouldNotBe("written", UserRecordName(userNumber))};
        return {};
    }
    std::string problem = RegisterPlayer();
    if (!problem.empty()) return {false, problem};
    registered = 1;
    return {};
}

}  // namespace dravenmoor
