// The characters of the penalty tests: one just made, a sleeping victim
// and its attacker, written as records of a game folder.
#pragma once

#include <string>

#include "records/user_record.h"
#include "state/program_state.h"

namespace dravenmoor::records_test {

// A character just made: finished (its revive point set) but not registered.
inline void MakeNewCharacter(int16_t number, const std::string& handle, const std::string& password) {
    ResetPlayerState();
    userNumber = number;
    playerName = handle;
    passwordCode = password;
    locationCode = "1-003";
    revivePoint = "1-003";
}

// Writes the record of a sleeping victim, user 5, standing away from its
// revive point, hurt and with MP spent.
inline void WriteVictimRecord() {
    MakeNewCharacter(5, "Celia", "EEE");
    locationCode = "3-070-2";
    revivePoint = "2-095";
    experience = 1005;
    gold = 99;
    level = 9;
    hp = 7;
    hpMax = 120;
    mp = 2;
    mpMax = 30;
    playerSex = "F";
    trystToday = 0;
    WriteUserRecord(5);
}

// The attacker: user 7, registered, on sub-place 2 of its square; its
// record is there, as a registered character's is (withRecord), unless a
// test puts another there.
inline void MakeAttacker(bool withRecord = true) {
    MakeNewCharacter(7, "Aldric", "XYZ");
    registered = 1;
    locationCode = "1-003-2";
    experience = 300;
    gold = 250;
    hp = 11;
    trystToday = 1;
    if (withRecord) WriteUserRecord(7);
}

}  // namespace dravenmoor::records_test
