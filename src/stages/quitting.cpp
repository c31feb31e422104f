// Quitting: the ways the program ends by itself, with the character saved
// or, when it was only looked at or could not be saved, left as it was.
// Whatever part of the quit cannot be done (a file that cannot be read or
// written) is told, and leaves the files it would have changed as they
// were.
#include <algorithm>
#include <string>
#include <vector>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t QUIT_LIST_FILE = 28;

// The square the character sleeps on: the one its record holds. After a
// save that failed, that is the square of its last save, not the one it
// stands on, so that it never sleeps on two squares; a character the
// records do not hold at all sleeps nowhere. A record that is there but
// cannot be read names no square, and that is a problem for the player to
// hear of, not a record without a location.
std::string SleepingSquareList(const SaveResult& save, std::string& problem) {
    if (save.saved) return SleepersListName(locationCode);
    if (registered != 1) return "";
    uint64_t before = failure_count();
    std::string location = RecordedLocation(userNumber);
    if (failure_count() != before && IsReadError(last_failure_number())) {
        problem = CouldNotBe("read", UserRecordName(userNumber));
        return "";
    }
    return SleepersListName(location);
}

// The character goes to sleep on the list, once: a character never stands
// on a list twice (a list that could not be read may hold it already). A
// list it could not leave when it woke is left first; while it cannot be,
// that is where it sleeps. Returns why it could not go to sleep there ("" once
// it sleeps there).
std::string GoToSleep(const std::string& sleepers) {
    if (!listNotLeft.empty() && listNotLeft != sleepers) {
        if (!RemoveLine(listNotLeft, playerName)) return CouldNotBe("rewritten", listNotLeft);
    }
    uint64_t before = failure_count();
    std::vector<std::string> asleep = ReadDataLines(QUIT_LIST_FILE, sleepers);
    if (failure_count() != before) return CouldNotBe("read", sleepers);
    if (std::find(asleep.begin(), asleep.end(), playerName) != asleep.end()) return "";
    if (!AppendLine(sleepers, playerName)) return CouldNotBe("written", sleepers);
    return "";
}

std::vector<std::string> SleepProblemLines(const std::string& problem) {
    return {"|12You could not be put to sleep on your square:", "|14" + problem,
            "|07The others will not find you asleep there until your next visit. Please tell",
            "|07whoever looks after this game."};
}

// What the quit keeps: the character saved, asleep on its square
// (noSleep 0) and ranked; the record's name goes on the disk before the
// sleepers list and the rankings change, the rest's at the end, and what
// the disk did not take is told like any other failure. Returns the notices
// of what could not be done, each a notice's lines, to be told once
// everything is kept.
std::vector<std::vector<std::string>> KeepTheCharacter(int16_t noSleep, bool rankAfterSave) {
    std::vector<std::vector<std::string>> notices;
    FileChangeGroup quit;
    SaveResult save = SaveAtVisitEnd();
    // The record is on the disk before the character lies down on a list
    // (a power cut in between never leaves it asleep on a square its record
    // does not hold) and before it is ranked (the rankings show it as its
    // records hold it): a save that the disk did not take is no save, also
    // at the end of a visit that ended in a death.
    if (save.saved && !flush_file_changes()) {
        save.saved = false;
        save.problem = "The data folder could not be put on the disk: " + FailureReason() + ".";
    }
    if (!save.saved && save.registration == ChangeOutcome::NotBegun) notices.push_back(SaveProblemLines(save));
    if (!save.saved && save.registration != ChangeOutcome::NotBegun) {
        // Whole in its journal: the next start finishes it.
        std::vector<std::string> lines = {"|12Your character could not be saved in full:", "|14" + save.problem};
        for (const std::string& line : KeptChangeLines(save.registration)) lines.push_back(line);
        notices.push_back(lines);
    }
    if (noSleep == 0) {
        // The character sleeps on its square, where others can find it until
        // its next visit. A location that is no location code names no list.
        std::string problem;
        std::string sleepers = SleepingSquareList(save, problem);
        if (!sleepers.empty()) problem = GoToSleep(sleepers);
        if (!problem.empty()) notices.push_back(SleepProblemLines(problem));
    } else if (!listNotLeft.empty()) {
        // A character that does not lie down again (a death) still leaves
        // the list it could not leave as it woke: nobody finds it asleep on
        // a square its record does not hold.
        if (RemoveLine(listNotLeft, playerName))
            listNotLeft.clear();
        else
            notices.push_back({"|12You could not be taken off the list of sleepers of your square:",
                               "|14" + CouldNotBe("rewritten", listNotLeft),
                               "|07The others may find you asleep there until your next visit. Please tell",
                               "|07whoever looks after this game."});
    }
    // The rankings show the character as its records hold it: only once
    // they hold it as it is now, after the save.
    if ((noSleep == 0 || rankAfterSave) && save.saved && registered == 1) {
        std::vector<std::string> lines = RankingProblemLines(ShowRankings(0));
        if (!lines.empty()) notices.push_back(lines);
    }
    // The rest on the disk before anything waits for a key; a failure not
    // told already is told.
    uint64_t before = failure_count();
    if (!quit.end() && failure_count() != before)
        notices.push_back({"|12Your visit could not be put on the disk in full:",
                           "|14The data folder could not be put on the disk: " + FailureReason() + ".",
                           "|07A power cut may undo your sleep on your square or the rankings. Please",
                           "|07tell whoever looks after this game."});
    return notices;
}

}  // namespace

void QuitGame(int16_t noSleep, bool rankAfterSave, const std::string& farewell) {
    close_all_files();
    SetPrintColours(7, 0);
    ClearScreen();
    // Everything is kept before any notice or the farewell waits for a key:
    // closing the window there loses nothing the player agreed to keep.
    for (const std::vector<std::string>& notice : KeepTheCharacter(noSleep, rankAfterSave)) TellProblem(notice);
    if (!farewell.empty()) {
        ShowArt(farewell);
        WaitKey();
    }
    clear_screen();
    end_program();
}

void LeaveWithoutSaving() {
    close_all_files();
    SetPrintColours(7, 0);
    ClearScreen();
    clear_screen();
    end_program();
}

}  // namespace dravenmoor
