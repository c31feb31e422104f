// Quitting: the ways the program ends by itself, with the character saved
// or, when it was only looked at or could not be saved, left as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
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
// records do not hold at all sleeps nowhere.
std::string SleepingSquareList(const SaveResult& save) {
    if (save.saved) return SleepersListName(locationCode);
    if (registered != 1) return "";
    return SleepersListName(RecordedLocation(userNumber));
}

// The character goes to sleep on the list, once: a character never stands
// on a list twice (a list that could not be read may hold it already). A
// list it could not leave when it woke is left first; while it cannot be,
// that is where it sleeps.
void GoToSleep(std::string sleepers) {
    if (!listNotLeft.empty() && listNotLeft != sleepers) {
        if (!RemoveLine(listNotLeft, playerName)) return;
    }
    uint64_t before = failure_count();
    std::vector<std::string> asleep = ReadDataLines(QUIT_LIST_FILE, sleepers);
    if (failure_count() != before) return;
    if (std::find(asleep.begin(), asleep.end(), playerName) == asleep.end()) AppendLine(sleepers, playerName);
}

}  // namespace

void QuitGame(int16_t noSleep) {
    close_all_files();
    SetPrintColours(7, 0);
    ClearScreen();
    SaveResult save = SavePlayer();
    TellSaveProblem(save);
    if (noSleep == 0) {
        // The character sleeps on its square, where others can find it until
        // its next visit. A location that is no location code names no list.
        std::string sleepers = SleepingSquareList(save);
        if (!sleepers.empty()) GoToSleep(sleepers);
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
