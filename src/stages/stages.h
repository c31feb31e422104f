// The stages of a run and of a character's life that the rules of the world
// can reach: the start of the program, where a character starts, the end of
// a visit, its death and its completed games. The battle, the commands and
// the effects end a visit or a game through these routines, and so does the
// visit itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/saving.h"
#include "state/program_state.h"

namespace dravenmoor {

// --- The start of a run ----------------------------------------------------------------
// Start-up: gives every program-wide variable and every routine's working
// values their first values, sets the window caption, seeds the generator
// and chooses the run's title screen.
void InitializeProgram();
// A file of the world that the game reads by a name of its own and no run
// makes.
struct WorldFile {
    std::string name;
    std::string use;  // what the game reads it for, in a few words
    bool everyStart;  // read at the start of every run and visit
};
// Every such file: the title count, the item and spell lists, the first
// enemy file, the screens and pictures, the documents and the places the
// game itself sends players to. The title screens that the title count
// names, the art that a document's demonstration shows, and the places,
// enemy files and art that the place scripts name are named by those files
// in turn.
const std::vector<WorldFile>& WorldFiles();
// The names of those read at every start. A data folder that holds none of
// them holds no world at all.
const std::vector<std::string>& WorldFileNames();

// --- Where a character starts ------------------------------------------------------
// Start places, chosen with the keys 1 to 4.
inline const std::string START_EAGLE = "1-003";
inline const std::string START_SHAGWOOD = "5-037-1";
inline const std::string START_PHORAX = "3-070";
inline const std::string START_DELIDIA = "2-095";
// Draws INTRO3.ANS, waits for a key from 1 to 4 (left in keyPressed), sets
// locationCode to its start place, draws the place's art and makes it the
// revive point.
void ChooseStartRegion();
// The MP (and MP maximum) of a new character that starts at the place of
// the key left in keyPressed; 0 for a key of no start place.
int16_t StartPlaceMagic();
// The hard mode's changeling equipment: items 67 and 80 held and worn in
// place of the starting weapon and armour, random elements, damage 0 to 100
// and defense 90. Given at creation and again at every restart after a
// completed game.
void EquipChangeling();

// --- The end of a visit --------------------------------------------------------------
// Closes every file, saves the character and, when noSleep is 0 (the
// player's own quit), puts it to sleep on its square; once the save reached
// the records, it merges the character into the rankings, at the player's
// own quit or when rankAfterSave asks for it (a death whose first save
// failed and so was not ranked yet). All of it is kept before anything
// waits for a key: then what could not be done is told, the farewell art
// file (when one is given) is shown until a key, and the program ends.
[[noreturn]] void QuitGame(int16_t noSleep, bool rankAfterSave = false, const std::string& farewell = "");
// Ends the program like QuitGame, but saves nothing and puts nobody to
// sleep: leaving at the title menu, where the character was only looked at,
// and a new character that the records refused.
[[noreturn]] void LeaveWithoutSaving();
// The sleepers list that the character could not leave when it woke (a list
// that could not be rewritten); "" when it left its list. The quit tries
// again, so that it never sleeps on two lists.
inline std::string listNotLeft;

// --- Death and completion ------------------------------------------------------------
// The player's death: back to the revive point with HP 0, a tenth of the
// experience and half the gold lost, the rankings updated, the death screens,
// and the end of the program without a place on a sleepers list.
[[noreturn]] void HandlePlayerDeath();
// Its two halves: the losses taken and saved (whether the save reached the
// records, and why not), and what follows them (the rankings only for a
// death the records hold, the death screens, the end).
SaveResult TakeDeath();
// The losses alone, for a death saved as part of a larger change (one at a
// sleeper's hands).
void TakeDeathLosses();
[[noreturn]] void ShowDeathAndLeave(const SaveResult& death);
// A character that died earlier today and logs in again: the rankings and
// the death screens once more, without a second penalty, and the end of the
// visit. It plays again once a new day has refilled its HP.
[[noreturn]] void HandleEarlierDeath();
// One more completed game: the endings, then a restart in a chosen region
// (completions 1 to 4) or the final place "0-000" (from the fifth on); the
// turns are reset, the character saved and the main screen drawn again.
void CompleteGame();


}  // namespace dravenmoor
