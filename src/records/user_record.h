// The user record of a character, data/USER<n>, and the player state it
// holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/program_state.h"

namespace dravenmoor {

// --- User record (data/USER<n>) ------------------------------------------------
// "USER" and the number in decimal without blanks.
std::string UserRecordName(int16_t number);
// Writes the player state as the record of user number, with today's date.
void WriteUserRecord(int16_t number);
// The same with the given last play date on line 4: a slain sleeper's record
// keeps its own date.
void WriteUserRecord(int16_t number, const std::string& lastPlayDate);
// The lines that WriteUserRecord writes for the player state.
std::vector<std::string> UserRecordLines(const std::string& lastPlayDate);
// Reads the record of userNumber into the player state; its last play date
// goes into messageText.
void LoadPlayer();
// Whether the lines are a record exactly as UserRecordLines writes one: the
// numbers in their forms and ranges, holdings and spells a byte each, the
// exact values only of entries without a byte of their own. A record that
// LoadPlayer reads and UserRecordLines writes again is such a record.
bool IsUserRecordAsWritten(const std::vector<std::string>& lines);
// Whether the record of user number is of a character that died today: it
// lies dead until tomorrow (no HP, saved today), and nobody can reach it.
// A record that cannot be read whole is not.
bool LiesDeadToday(int16_t number);
// Line 2 of the record of user number: where the character was last saved;
// "" when the record cannot be read.
std::string RecordedLocation(int16_t number);
// The player variables that a record holds, with the last play date
// (messageText): taken aside while another character's record fills them,
// and put back.
struct PlayerState {
    std::string playerName, locationCode, revivePoint, messageText, playerSex;
    int16_t turnsLeft, experience, level, hp, mp, hpMax, mpMax, gold, evadePct, expNext, attackMin, attackMax,
        defense, weaponElement, playerResist, playerWeak, strength, gamesCompleted, playerPreference, trystToday;
    decltype(dravenmoor::inventory) inventory;
    decltype(dravenmoor::knownSpells) knownSpells;
    decltype(dravenmoor::equipped) equipped;
};
PlayerState TakePlayerState();
void PutPlayerState(const PlayerState& state);

}  // namespace dravenmoor
