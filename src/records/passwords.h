// Passwords: their stored form, the special modes a password selects, and
// the old encoding of the password lines.
#pragma once

#include <string>

#include "state/program_state.h"

namespace dravenmoor {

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


// --- Password encoding ------------------------------------------------------
// Letters and digits rotate within their class, blanks stay, every other
// byte is shifted without wrapping. Same length as the argument.
std::string EncodePassword(const std::string& text);
std::string DecodePassword(const std::string& text);

}  // namespace dravenmoor
