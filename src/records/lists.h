// The lists of the data folder: the user lists, the sleepers lists of the
// squares, and the item and spell lists with their effect records.
#pragma once

#include <cstdint>
#include <string>

#include "state/program_state.h"

namespace dravenmoor {

// --- User lists -------------------------------------------------------------
// The user lists: line n of each is user n.
inline const std::string PASSWORD_LIST = "USERS.DAT";  // passwordCode of each user
inline const std::string HANDLE_LIST = "USERS.HND";    // handle of each user
// The number of the last user registered; the game never reads it back.
inline const std::string USER_COUNT_FILE = "users.num";
// Whether two handles are one name: the same letters without regard to case
// or to blanks anywhere in them. "Ann Lee", "ANNLEE" and "Ann  Lee" read as
// one character in the lists and the news, so one of them is in use when
// any other is.
bool SameHandle(const std::string& a, const std::string& b);
// --- Sleepers lists ---------------------------------------------------------
// Whether a text is a location code "R-SSS" or "R-SSS-K" (digits).
bool IsLocationCode(const std::string& code);
// The sleepers list of the square of a location code ("1-003.SLP" for
// "1-003-2"), or "" for a text that is no location code, which no file
// operation accepts.
std::string SleepersListName(const std::string& location);

// --- Item and spell lists, effect records -----------------------------------
// Line n of item.lst, item.dsc, magic.lst, magic.dsc and mp.cst: "" when the
// file is missing or shorter; a number of 1 or less reads line 1.
std::string ReadItemName(int16_t item);
std::string ReadItemDescription(int16_t item);
std::string ReadSpellName(int16_t spell);
std::string ReadSpellDescription(int16_t spell);
std::string ReadSpellCost(int16_t spell);  // the cost as the file writes it
// The effect lists of the items and the spells: two lines each.
inline const std::string ITEM_EFFECTS = "item.eff";
inline const std::string SPELL_EFFECTS = "magic.eff";
// Reads one effect line of fileName (ITEM_EFFECTS or SPELL_EFFECTS): the battle
// line 2 * id when secondLine is 1, else the use line 2 * id - 1. Sets
// effectCode (characters 1-2), effectConsumption (character 3) and
// messageText (the argument text from character 4 on). A file that is there
// but could not be read gives no effect (code 0, nothing used up), and
// messageText says so, with the file and why.
void ReadEffect(int16_t id, int16_t secondLine, const std::string& fileName);

}  // namespace dravenmoor
