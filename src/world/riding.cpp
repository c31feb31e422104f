// Riding: the place's "+x" entry either carries the player to another place
// or is a short text for the text window, whose "REFRESH" rows restore the
// player for the day.
#include "records/passwords.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string NOTHING_TO_RIDE = "Nothing to ride!";

// The turns a day gives in the player's mode. The mode is found by comparing
// the stored password with the stored forms of the mode words, as the login
// does; no password is ever turned back into its plain text.
int16_t DailyTurnAllowance() {
    if (PasswordIsMode(PasswordMode::LongPlay)) return TURN_ALLOWANCE_LONG_PLAY;
    if (PasswordIsMode(PasswordMode::Hard)) return TURN_ALLOWANCE_HARD;
    return TURN_ALLOWANCE_DAILY;
}

// A "REFRESH" row: the turns are set to the day's allowance (also when more
// were left; unlimited turns stay), HP and MP filled, and the readout and
// the turns field drawn again. Nothing is saved here.
void RefreshPlayer() {
    int16_t allowance = DailyTurnAllowance();
    if (turnsLeft < TURN_COUNT_UNLIMITED) turnsLeft = allowance;
    hp = hpMax;
    mp = mpMax;
    ShowVitals(1, 61, 74);
    ShowTurns();
}

// The ride text: one line a row from row 14, up to its "/" (looked for from
// the second line on) and at most nine rows; the rows after it are blanked.
// A missing "/" shows the first nine lines, and lines past the end of the
// script as blank rows.
void ShowRideText(std::string line) {
    bool ended = false;
    for (int16_t row = MESSAGE_ROW; row <= TEXT_WINDOW_LAST; ++row) {
        MoveCursor(row, 1);
        if (ended) {
            PrintLine("");
        } else if (line == LOC_REFRESH) {
            PrintLine("|15You feel completely refreshed and fully energized!");
            RefreshPlayer();
        } else {
            PrintLine(line);
        }
        if (!ended) {
            line = ReadScriptLine();
            ended = line == LOC_END;
        }
    }
    CloseLocationScript();
}

}  // namespace

void RideHere() {
    if (!FindScriptEntry(LOC_TAG_RIDE, false)) {
        CloseLocationScript();
        if (!TellLocationScriptProblem()) ShowMessage(NOTHING_TO_RIDE);
        return;
    }
    const std::string first = ReadScriptLine();
    switch (ClassifyDestination(first)) {
        case Destination::Place:
            // No turn is spent, and neither the turns left nor the enemies
            // on the square hold the player back.
            CloseLocationScript();
            locationCode = first;
            ShowLocation(LOCATION_MODE_ARRIVE);
            return;
        case Destination::NoPlace:
            // A line that only looks like a place never becomes the
            // player's location.
            CloseLocationScript();
            ShowMessage(NOTHING_TO_RIDE);
            return;
        case Destination::Refusal: ShowRideText(first); return;
    }
}

}  // namespace dravenmoor
