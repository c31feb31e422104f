// The world's balance goals measured with the game's own battle: the first
// fights around the start places and the newcomers who die there, and the
// foes that some armour or trick leaves harmless. Used by the balance tests
// and build/dravenmoor-balance (the bosses against the strongest player are
// in balance_foes.h).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "balance/balance_bench.h"
#include "balance/balance_search.h"
#include "balance/balance_world.h"

namespace dravenmoor::balance {

extern const char* const START_PLACES[4];

// Whether a place's description says, in red ("|12"), that it is
// dangerous, and names a way out that no foe can bar: a "+" or "-" way
// (which never starts a battle) to a place whose foes are of level 1 at
// most.
bool WarnsOnArrival(const World& world, const Place& place);

// What a new character can have for nothing: the items given or found and
// the spells taught on the places it reaches from the start places without
// a boss fight, a toll or a purchase (the tinker's cane, the token the cane
// brings down, and among the spells Light, Breathe Water and Fire, which
// open ways).
Reach ForNothing(const World& world);
// The most MP and gold a new character has (the MP of a start in Shagwood
// or Delidia).
constexpr int16_t NEWCOMER_MP = 15;
constexpr int NEWCOMER_GOLD = 100;

// A place within two moves of a start place, with foes, for a character who
// holds the items and knows the spells it can have for nothing: two moves
// to other squares, and on the way every step that costs no turn (between
// sub-places, a travel spell, a ride, a toll it can pay, the magnetic
// cane). How often a new character (level 1, the knife, the jerkin) wins a
// fight there.
struct FirstFight {
    std::string start, place;
    int moves = 0;
    int won = 0, fights = 0;
    bool warned = false;
};
std::vector<FirstFight> FirstFightsNearStarts(Bench& bench, const World& world, int fights, int seed);

// The best weapon a new character can buy with its 100 gold at its start
// place's shop (the knife when none is affordable).
int16_t FirstWeapon(const World& world, const std::string& start);

// New characters of a start place: each buys its first weapon, then walks
// between the start place and one of the squares one move away that do not
// warn of danger, fights every foe that waits and rests when its HP fall
// below restBelow percent. How many die in their first `fights` fights.
struct Newcomers {
    std::string start;
    int16_t weapon = 48;
    int characters = 0, died = 0;
};
Newcomers NewcomerDeaths(Bench& bench, const World& world, const std::string& start, int restBelow, int characters,
                         int fights, int seed);

// A foe that a character of a stage, in some armour or with some trick it
// can have, fought `fights` times, never took a point of HP from.
struct Harmless {
    int stage = 0;
    int16_t file = 0, entry = 0;
    std::string foe, how;
};
std::vector<Harmless> HarmlessFoes(Bench& bench, const World& world, const RoadStage& stage, int gold, int fights,
                                   int seed);

// The one deal the world cannot blunt: a player's own second character,
// slain in its sleep, pays its slayer the victim's level times 40 to 80
// experience and times 40 gold, by the game's own rule (no data file sets
// it), for no turn; it can be slain again after every visit of its own
// that leaves it asleep on the square (one that logs in and quits at once
// on its revive point, where the slaying sent it). What one slaying pays on
// average; the search, which counts what a turn pays, cannot rank it.
struct SleeperKill {
    double experience = 0, gold = 0;
};
SleeperKill SecondCharacterKill(int16_t victimLevel);

// Neighbouring squares of a stage's own level: two squares whose level
// lines draw only that level, each with a way to the other.
std::vector<std::pair<std::string, std::string>> NeighbouringSquares(const World& world, int16_t level);

}  // namespace dravenmoor::balance
