// Saving the character being played and its registration in the user
// lists on the first save.
//
// The user lists tie a user number n to a character: line n of the password
// list USERS.DAT, line n of the handle list USERS.HND and the record USER<n>
// belong to one character. The login numbers a new character one more than
// the password list's lines, so the password list decides which numbers are
// taken; the handle list is how other players' actions find a user number.
//
// A registration is one change of four files (records/journal.h): the record
// USER<n>, the handle as line n of the handle list, the password as line n
// of the password list, and n in users.num. It lands whole or not at all,
// whatever moment a run stops (the window closed, the program killed, the
// power cut, a disk that fails): a cut registration leaves no character or a
// whole one, and the lists never stand out of step for the next newcomer.
// Before it is worked out the lists are read, and the number must be this
// character's to take:
//
//   - The password list must hold exactly n - 1 lines and the handle list
//     n - 1 or n, and no record may stand beyond USER<n>, or the number is
//     not this character's (or a list is damaged) and nothing is written.
//   - What stands at number n already may only be this character's own, left
//     by a registration of an earlier version that stopped: a handle line n
//     with its handle, a record USER<n> with its name. Anything else there
//     belongs to someone (a password line lost, say) and refuses the
//     registration: a registration never overwrites a character.
//   - A password list of as many lines as there are user numbers (32767)
//     has none left; one of more was damaged before (its lines are told).
//   - Empty lines at the end of the password list name nobody (no password
//     has an empty stored form): they are dropped, and the character takes
//     the number after the last line that names someone.
//
// A registration not begun leaves `registered` at 0 and the save says why;
// one begun and not finished is whole in its journal, and the next start
// finishes it.
#include "records/saving.h"

#include <vector>

#include "records/data_files.h"
#include "records/journal.h"
#include "records/lists.h"
#include "records/user_record.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t LIST_FILE = 30;

}  // namespace

bool AddRegistration(ChangeSet& changes, int16_t& number, std::string& problem) {
    auto refused = [&problem](const std::string& why) {
        problem = why;
        return false;
    };
    // The lists are counted before they are read, so that a list of far
    // more lines than the login found (a damaged one of many empty lines)
    // is refused without holding its lines.
    uint64_t readFailures = failure_count();
    const int64_t passwordLines = CountDataLines(LIST_FILE, PASSWORD_LIST);
    if (failure_count() != readFailures) return refused(CouldNotBe("read", PASSWORD_LIST));
    // A list of as many lines as there are user numbers leaves no number
    // for a new character, and the login's count of a longer one stopped at
    // the highest, so the number it gave says nothing of the list. A list
    // longer than that was damaged before the character was made (no
    // registration makes one), and is told so, not as changed meanwhile.
    if (passwordLines > INT16_MAX)
        return refused(DataPath(PASSWORD_LIST) + " is damaged: " + std::to_string(passwordLines) +
                       " lines, more than there can be characters.");
    if (passwordLines == INT16_MAX)
        return refused(DataPath(PASSWORD_LIST) + " is full: every user number is taken.");
    if (userNumber < 1 || passwordLines != userNumber - 1)
        return refused(DataPath(PASSWORD_LIST) + " changed while the character was being made.");
    const int64_t handleLines = CountDataLines(LIST_FILE, HANDLE_LIST);
    if (failure_count() != readFailures) return refused(CouldNotBe("read", HANDLE_LIST));
    if (handleLines > passwordLines + 1)
        return refused(DataPath(PASSWORD_LIST) + " is missing lines: " + DataPath(HANDLE_LIST) +
                       " names more characters.");
    std::vector<std::string> passwords = ReadDataLines(LIST_FILE, PASSWORD_LIST);
    if (failure_count() != readFailures) return refused(CouldNotBe("read", PASSWORD_LIST));
    std::vector<std::string> handles = ReadDataLines(LIST_FILE, HANDLE_LIST);
    if (failure_count() != readFailures) return refused(CouldNotBe("read", HANDLE_LIST));
    if (passwords.size() != static_cast<size_t>(userNumber - 1))
        return refused(DataPath(PASSWORD_LIST) + " changed while the character was being made.");
    while (!passwords.empty() && passwords.back().empty()) passwords.pop_back();
    size_t earlierUsers = passwords.size();
    number = static_cast<int16_t>(earlierUsers + 1);
    if (handles.size() < earlierUsers)
        return refused(DataPath(HANDLE_LIST) + " is missing or has fewer lines than " + DataPath(PASSWORD_LIST) +
                       ".");
    // A password list shorter than the characters that exist (missing,
    // emptied, cut short by hand) would hand out the number of a character
    // that has one: its record would be overwritten and the handle list cut
    // back. The handle list may hold one line more, and only USER<n> may be
    // there already (both left by a stopped registration of an earlier
    // version); anything beyond that belongs to someone.
    if (handles.size() > earlierUsers + 1)
        return refused(DataPath(PASSWORD_LIST) + " is missing lines: " + DataPath(HANDLE_LIST) +
                       " names more characters.");
    // A handle is one character's: the lists have the last word on it, also
    // where the creation could not look.
    for (size_t line = 0; line < earlierUsers; ++line)
        if (SameHandle(handles[line], playerName))
            return refused("the name " + playerName + " is already in use (" + DataPath(HANDLE_LIST) + ", line " +
                           std::to_string(line + 1) + ").");
    // An empty handle line names nobody.
    if (handles.size() == earlierUsers + 1 && !handles.back().empty() && handles.back() != playerName)
        return refused(DataPath(PASSWORD_LIST) + " is missing a line: " + DataPath(HANDLE_LIST) + " names " +
                       handles.back() + " as user " + std::to_string(number) + ".");
    uint64_t before = failure_count();
    const std::string record = UserRecordName(number);
    bool recordThere = data_file_exists(record);
    if (failure_count() != before) return refused(CouldNotBe("read", record));
    if (recordThere) {
        std::string owner = ReadDataLine(record, 1);
        if (failure_count() != before) return refused(CouldNotBe("read", record));
        if (owner != playerName)
            return refused(DataPath(PASSWORD_LIST) + " is missing a line: " + DataPath(record) + " belongs to " +
                           (owner.empty() ? std::string("a character without a name") : owner) + ".");
    }
    const std::string later = UserRecordName(static_cast<int16_t>(earlierUsers + 2));
    if (data_file_exists(later))
        return refused(DataPath(PASSWORD_LIST) + " is missing lines: " + DataPath(later) +
                       " belongs to a later character.");
    if (failure_count() != before) return refused(CouldNotBe("checked", PASSWORD_LIST));

    const int made = changes.replace(record, UserRecordLines(date_string()));
    const auto kept = static_cast<int64_t>(earlierUsers);
    changes.listLine(HANDLE_LIST, kept, playerName, made);
    changes.listLine(PASSWORD_LIST, kept, passwordCode, made);
    changes.listLine(USER_COUNT_FILE, 0, int16_to_text(number) + " ", made);
    return true;
}

namespace {

// Reads the lists and makes the registration (see the top of this file).
// problem says why when the outcome is not Made.
ChangeOutcome RegisterPlayer(std::string& problem) {
    ChangeSet changes;
    changes.kind = ChangeKind::Registration;
    int16_t number = 0;
    if (!AddRegistration(changes, number, problem)) return ChangeOutcome::NotBegun;
    ChangeOutcome outcome = MakeChanges(changes, problem);
    if (outcome == ChangeOutcome::Made) userNumber = number;
    return outcome;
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
        // Written but not put on the disk is told as such.
        const std::string& doing = last_file_failure().doing;
        if (failure_count() != before)
            return {false, CouldNotBe(doing == "put on the disk" ? doing : "written", UserRecordName(userNumber))};
        return {};
    }
    std::string problem;
    ChangeOutcome outcome = RegisterPlayer(problem);
    if (outcome != ChangeOutcome::Made) return {false, problem, outcome};
    registered = 1;
    return {};
}

}  // namespace dravenmoor
