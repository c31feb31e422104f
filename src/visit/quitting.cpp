// Quitting: the ways the program ends by itself, with the character saved
// or, when it was only looked at or could not be saved, left as it was.
#include <string>

#include "records/records.h"
#include "screen/screen.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

void QuitGame(int16_t noSleep) {
    close_all_files();
    SetPrintColours(7, 0);
    ClearScreen();
    SavePlayer();
    if (noSleep == 0) {
        // The character sleeps on its square, where others can find it until
        // its next visit. A location that is no location code names no list.
        std::string sleepers = SleepersListName(locationCode);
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
