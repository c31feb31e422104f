// The day the crash test plays on a copy of the shipped world: its visits in
// order, and the characters written into the folder before it, whose visits
// have certain outcomes (a won attack on a sleeper, two boss fights, two
// endings of the final quest, the Godbook used).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "crashtest/player.h"

namespace dravenmoor::crashtest {

// A folder's data files by name.
using Files = std::map<std::string, std::string>;

// The date of the day; every visit is played on it.
inline const std::string DAY = "03-02-2027";

struct Visit {
    Plan plan;
    double seconds;         // the clock at its start
    std::string cleanNews;  // the start of a news line its clean play must write ("": none)
};

// A place whose script names a boss: the fight takes the player to the
// fight's square, and a win gives at least the experience of the reward line
// of the boss's enemy level file.
struct BossPlace {
    std::string place;        // "1-008"
    std::string fightSquare;  // "1-009"
    int leastExperience = 0;
};

// A character written into the base folder before the clean day: its record
// (last played on an earlier day), its lines in the user lists and its line
// on the sleepers list of its square.
struct Prepared {
    std::string password, handle;
    std::string sex;  // the record's code, "M" or "F"
    std::string location, revivePoint;
    int turns, experience, level, hp, gold;
    int attack;  // least and most damage of its blows
    int defense, completions;
    std::vector<int> items;  // item numbers held, one of each
};

// An attack of the day on a sleeping character.
struct SleeperAttack {
    size_t visit;
    std::string attacker, victim;
    bool certain;  // the attacker cannot lose: once its visit has ended, the victim is slain
};

// An attack of the day on a sleeping character that the attacker cannot
// win: it dies at the sleeper's hands.
struct SleeperDeath {
    size_t visit;
    std::string attacker, victim;
};

struct DayPlan {
    std::vector<Prepared> prepared;
    std::vector<Visit> visits;
    std::vector<SleeperAttack> attacks;
    std::vector<SleeperDeath> deaths;
    std::vector<BossPlace> bosses;  // every boss place of the world
};

// The day, planned once at the start and shared by every worker.
DayPlan& Day();

// Plans the day on the world of the folder's data/: the boss places and the
// place of the ending are read from its place scripts. Returns "" or what the
// world lacks.
std::string PlanDay(const std::string& folder);

// Writes the prepared characters into the folder's data/, with the stored
// form of each password, and the count of users (users.num) as the game
// keeps it.
void WritePrepared(const std::string& folder, const std::map<std::string, std::string>& storedForms);

// The square of a location code ("2-096" for "2-096-1").
std::string SquareOf(const std::string& location);

// The bytes of a data file of the folder, "" when it has none.
const std::string& FileOf(const Files& files, const std::string& name);

}  // namespace dravenmoor::crashtest
