// Moving: the number keys and "+" and "-" fight the enemy waiting in their
// direction, or follow the place's exit for the key.
#include "combat/combat.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string NO_EXIT = "Can't go that way!";
const std::string TOO_TIRED = "You're too tired to continue today. Come back tomorrow!";

// The direction of a move key, 0 for "+" and "-", which never fight.
int16_t DirectionOfKey(const std::string& key) {
    if (key == "8") return DIRECTION_NORTH;
    if (key == "2") return DIRECTION_SOUTH;
    if (key == "6") return DIRECTION_EAST;
    if (key == "4") return DIRECTION_WEST;
    return 0;
}

std::string SquareOf(const std::string& location) { return location.substr(0, 5); }

}  // namespace

void MoveOrFight() {
    const std::string key = keyPressed;
    int16_t direction = DirectionOfKey(key);
    if (direction > 0 && encounterLevel(direction) > 0) {
        // The player stays; the battle clears that direction and draws the
        // place again.
        battleKind = BATTLE_KIND_NORMAL;
        RunBattle(direction);
        return;
    }
    if (!FindScriptEntry("+" + key, false)) {
        CloseLocationScript();
        if (!TellLocationScriptProblem()) ShowMessage(NO_EXIT);
        return;
    }
    std::string destination = FollowExitBranch();
    switch (ClassifyDestination(destination)) {
        case Destination::Refusal:
            ShowMessage(destination);
            return;
        case Destination::NoPlace:
            // A destination that is no location code leads nowhere.
            ShowMessage(NO_EXIT);
            return;
        case Destination::Place:
            break;
    }
    // A move within the square is free; unlimited turns are never charged.
    // The turn is paid before the test, so n turns make n moves.
    if (SquareOf(destination) != SquareOf(locationCode) && turnsLeft < TURN_COUNT_UNLIMITED)
        store_int16(turnsLeft, turnsLeft - 1);
    if (turnsLeft < 0) {
        ShowMessage(TOO_TIRED);
        turnsLeft = 0;
        return;
    }
    locationCode = destination;
    ShowLocation(LOCATION_MODE_ARRIVE);
}

}  // namespace dravenmoor
