// The visit: one player's run of the program from start-up to its end.
#pragma once

#include "visit/program_state.h"

namespace dravenmoor {

// --- Passwords and the special modes -----------------------------------------
// A password is kept only in its stored form (passwordCode, the lines of
// data/USERS.DAT): a salted slow hash written as "argon2id:" and 64 hex
// digits. The salt belongs to the data folder (data/PWSALT.DAT, made when
// first needed), so one password has one stored form in one folder. A line
// of USERS.DAT in any other form, such as the boss characters' lines, matches
// nothing that can be typed. "" when the hash cannot be made.
std::string StoredPasswordForm(const std::string& password);

// The special modes a password selects. Their words come from the setting
// file data/PASSMODE.DAT (lines "DEFAULT=COMMONS", "LONGPLAY=MAPLO",
// "HARD=PLINTOK", "GOD=KWO", "DEBUGKIT=FROSTIER CAMPANULA"); a missing or
// empty entry switches its mode off. Default is the word an empty password
// field stands for, owned by one shared character.
enum class PasswordMode { Default, LongPlay, Hard, God, DebugKit };
// The mode's word as the password field gives it (upper case, no outer
// blanks); "" when the mode is off.
std::string ModeWord(PasswordMode mode);
// Whether passwordCode is the stored form of the mode's word; false for a
// mode that is off.
bool PasswordIsMode(PasswordMode mode);

// Start-up: gives every program-wide variable its first value, sets the
// window caption, seeds the generator and chooses the run's title screen.
void InitializeProgram();
// Gives the player variables the values of a new character. A restart after
// a refused login confirmation passes false to keep keyPressed.
void ResetPlayerState(bool fromFirstStep = true);
// The whole run; returns only by ProgramEnd.
void RunMainProgram();

}  // namespace dravenmoor
