// Test-only stand-ins for the routines that the mail, death, completion and
// boss-turn code calls and that are being built beside it: saving, the
// rankings, quitting and the start-region choice. Each records its calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dravenmoor::stand_ins {

struct RankingsCall {
    int16_t mode;
    std::string playerName;
    int16_t hp;
    int16_t experience;
    int16_t gold;
};

// Every ShowRankings call, with the player as it stood.
std::vector<RankingsCall>& RankingsCalls();
// How many times SavePlayer wrote the record; the values it wrote last.
int& SaveCount();
// The noSleep of the last QuitGame, -1 before any.
int& LastQuit();
// Clears the records above.
void ResetStandIns();

}  // namespace dravenmoor::stand_ins
