// Commands and the world: one game command for each key of the command loop,
// the location scripts that the commands read, and the location screen.
//
// Program-wide variables used here (defined in visit/program_state.h):
// keyPressed, locationCode, shownRegion, encounterLevel, battleKind,
// slowDrawCount, messageText and the player state.
#pragma once

#include <cstdint>
#include <string>

#include "visit/program_state.h"

namespace dravenmoor {

// A place's script is read under this file number by the location screen
// and by every command that consults it; it never stays open between two
// commands.
constexpr int16_t SCRIPT_FILE_NUMBER = 10;

// Modes of the location screen.
constexpr int16_t LOCATION_MODE_REDRAW = 0;    // no new encounters, no description
constexpr int16_t LOCATION_MODE_ARRIVE = 1;    // arrival: encounters rolled, description shown
constexpr int16_t LOCATION_MODE_DESCRIBE = 2;  // description shown, no new encounters
// shownRegion holds this while no region name has been printed on the frame.
constexpr int16_t REGION_FORCE_REDRAW = 99;

// Gives the world's own program-wide variables their start values; called
// by InitializeProgram.
void ResetWorldState();

// Draws the place in locationCode on the play screen in the given mode.
void ShowLocation(int16_t mode);
// Rebuilds the play screen: the frame, the readout, and the place in the
// given mode with its region name printed again.
void RedrawMainScreen(int16_t mode);
// The menu for another player, found by its handle in the handle list.
void ConfrontPlayer(const std::string& handle);

// Carries out the command of the key in keyPressed; a key without a command
// does nothing. Only the player's yes to the quit question leaves "q" in
// keyPressed.
void ProcessCommand();
// The quit question: "q" in keyPressed for yes, "" for no.
void ConfirmQuit();

}  // namespace dravenmoor
