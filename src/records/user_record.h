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
// goes into messageText. A record cut short before its eleventh line reads
// as missing (the empty state); when it names a character it is damaged,
// and reported as a record that is there but cannot be read (75), so that
// it is neither played nor saved over.
void LoadPlayer();
// Reads a record open for reading under a file number, line by line in
// order, and notes the line before which it ended: a read past its end is
// not made, and gives "" or 0.
class RecordReader {
public:
    explicit RecordReader(int16_t fileNumber) : file_(fileNumber) {}
    // The next line as text.
    std::string text();
    // The next number field of a line of number fields; done() ends the line.
    int16_t number();
    void done() { ++line_; }
    // The line (1 on) before which the record ended; 0 while it has not.
    int endedAt() const { return endedAt_; }

private:
    bool ended();
    int16_t file_;
    int line_ = 1;
    int endedAt_ = 0;
};
// Reports the record of user number as damaged: cut short before the line.
void ReportDamagedRecord(int16_t number, int line);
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
