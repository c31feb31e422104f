// Quitting: the ways the program ends by itself, with the character saved
// or, when it was only looked at or could not be saved, left as it was.
#include <string>

#include "records/records.h"
#include "screen/screen.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// The square the character sleeps on: the one its record holds. After a
// save that failed, that is the square of its last save, not the one it
// stands on, so that it never sleeps on two squares; a character the
// records do not hold at all sleeps nowhere.
std::string SleepingSquareList(const SaveResult& save) {
    if (save.saved) return SleepersListName(locationCode);
    if (registered != 1) return "";
    return SleepersListName(RecordedLocation(userNumber));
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
        if (!sleepers.empty()) AppendLine(sleepers, playerName);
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
