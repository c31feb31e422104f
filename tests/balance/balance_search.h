// The search for the best deal: characters of each stage of the road play
// loops of places of the world (two neighbouring squares, a square and the
// shop or free restore beside it, a boss fought again and again from its
// lair) in any gear, with any spells and purchases a character of the stage
// can have, fought with the game's own battle, and the plan that earns the
// most experience or gold a turn is set against the road's own rate.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "balance/balance_bench.h"
#include "balance/balance_world.h"

namespace dravenmoor::balance {

// The brews, and the highest evasion a character reaches (by the tomes, the
// restores or Speed in a battle).
constexpr int16_t BERSERK_BREW = 25, STONESKIN_BREW = 26, OIL_OF_KEENNESS = 27;
constexpr int16_t EVASION_CAP = 90;

// How many casts of Speed (+10% each) take an evasion to its cap.
inline int SpeedCastsToCap(int16_t evasion) { return (EVASION_CAP - evasion + 9) / 10; }

// What a character of a plan carries and knows.
struct Kit {
    int16_t level = 1;
    int16_t weapon = 48, armour = 68;
    int16_t grains = 0;                  // sharpening: the weapon's minimum raised by this much
    int16_t evasion = 5;
    int16_t startMp = ROAD_START_MP;     // the MP of its start (its level adds the rest)
    std::vector<int16_t> spells;         // known: cures, the tactic's openers, travel spells
    std::vector<int16_t> pack;           // healing items carried, each held once, bought again on the loop
    Tactic tactic;
};

// One stop of a loop: the way there, then the fights on arrival and, when
// it says so, the place's boss (whose victory leaves the player in the lair,
// the next stop).
struct Stop {
    std::string place;
    int16_t low = 0, high = 0;  // the level line of the place (or of the road's squares)
    int turns = 1;
    int16_t mp = 0;
    bool fightBoss = false;
};

struct Plan {
    std::string name;
    std::vector<Stop> loop;
    Kit kit;
    int restBelow = 50;       // rests (5 turns, 200 HP, 20 MP) below this percent of its HP, until full
    bool cureOutside = true;  // casts its cures between fights before it rests
    bool potionsOutside = false;  // drinks its potions between fights before it rests
    bool buysAtRest = false;  // the road's model: the potions used are bought again at every rest
};

struct Rate {
    int turns = 0, fights = 0, victories = 0, deaths = 0, bossFights = 0, bossWins = 0;
    int32_t experience = 0, gold = 0, spent = 0;  // gold: won less deaths and purchases
    std::map<int16_t, int> levelTurn;             // with level-ups: the turn each new level was reached
    double expPerTurn() const { return turns > 0 ? double(experience) / turns : 0; }
    double goldPerTurn() const { return turns > 0 ? double(gold) / turns : 0; }
};

// How a plan is played: for `turns` turns (a lost fight ends the day) with
// a fixed seed; the character at its level throughout unless `levelUps`
// (then until `untilLevel`, when it is set); from a fresh character of the
// kit, or (`carryOn`) the player state as it stands in the kit's gear. Gold
// is kept apart from the purse's limit.
struct Playing {
    int turns = 250;
    int seed = 1;
    bool levelUps = false;
    bool carryOn = false;
    int16_t untilLevel = 0;
    int untilFights = 0;  // stops after so many fights, when set
    int turnsUsedToday = 0;
    int32_t purse = 0;      // the gold on hand at the start, which a lost fight halves with the rest
    int32_t untilGold = 0;  // stops once the gold on hand reaches so much, when set
};
Rate PlayPlan(Bench& bench, const World& world, const Plan& plan, const Playing& playing);

// Puts a kit into the player state: the character of its level, its gear,
// spells and pack.
void SetUpKit(Bench& bench, const World& world, const Kit& kit);

// A weapon, an armour and the two together as the world has read them
// (WeaponOf and ArmourOf of the data folder read item.eff again).
Gear WeaponOf(const World& world, int16_t item);
Gear ArmourOf(const World& world, int16_t item);
Gear Outfit(const World& world, int16_t weapon, int16_t armour);

// The lasting evasion that the purchases a character can have give, each
// bought again and again as `gold` allows, through the game's own effects
// (the tomes give their 5% once each).
int16_t LastingEvasion(const World& world, const Reach& reach, int gold);

// A stage of the road: the level of its character, the enemy level of its
// squares, its gear and whether it heals.
struct RoadStage {
    int stage;
    const char* name;
    int16_t level;      // the level its character is measured at
    int16_t firstLevel, lastLevel;
    int16_t foes;       // the enemy level of its squares
    int16_t weapon, armour;
    bool cure2;         // knows Cure2 (from the upper halls on)
};
const std::vector<RoadStage>& RoadStages();
// The road's own plan for a stage: its squares (every arrival drawn from the
// stage's level), its gear, Cure1 (and Cure2) cast in battle and between
// fights, and one of each potion, bought again at every rest, resting below
// restBelow percent.
Plan RoadPlan(const World& world, const RoadStage& stage, int restBelow = 70);

// The best deals found for a stage.
struct Deal {
    Plan plan;
    Rate rate;
};
struct StageSearch {
    RoadStage stage;
    Rate road;          // the road's own plan, its gear table's gear
    int roadRest = 70;
    // The road's squares with the best gear and tactic to be had: the rates
    // every other plan is set against.
    Deal roadExperience, roadGold;
    Deal bestExperience, bestGold;
    Deal bestOrdinaryExperience, bestOrdinaryGold;  // without a boss
    std::vector<Deal> bosses;                      // the best loop of each boss a character of the stage beats
    std::vector<Deal> tried;                       // every plan played in full
};
struct SearchBudget {
    int screenFights = 8;    // fights of each gear and tactic against each group of foes
    int keepGear = 2;        // gear and tactics kept for each loop
    int keepLoops = 10;      // loops played in full for each figure
    int turns = 250;         // turns each plan is played
};
// Searches the plans of a character of the stage who can spend `gold` on
// any one purchase (the road's savings by the stage's end).
StageSearch SearchStage(Bench& bench, const World& world, const RoadStage& stage, int gold,
                        const SearchBudget& budget, int seed);

// Every boss as the road's character fights it: at the level at which the
// road meets it, in the gear the road's table names for it. The bosses the
// first completion cannot go round are on the route, in its order; the road
// buys their gear and fights them (see PlayRoad).
struct RouteBoss {
    int16_t file, entry, level, weapon, armour;
    bool cure2;
    int16_t grains = 0;               // the weapon's sharpening
    std::vector<int16_t> openers = {};  // the spells it opens with
    std::vector<int16_t> spells = {};   // known besides the openers and the cures
    std::vector<int16_t> pack = {2, 6, 11, 12};
    bool renewsShield = false;
    bool onRoute = true;
    int16_t blow = 0;                 // the spell it casts every round, 0 for its weapon
    int healBelow = 45;               // the percent of its HP below which it heals
    int16_t evasion = 5;              // with the tomes read, 15
    bool itemsFirst = false;          // drinks before it casts a cure
    int opens = 0;                    // the stage of the road it opens (fought before the road goes there)
};
const std::vector<RouteBoss>& RouteBosses();
// The road's character as it fights a boss of the route.
Kit RouteKit(const RouteBoss& boss);
// Its victories of `fights` fights against the boss, with fixed seeds.
int RouteVictories(Bench& bench, const World& world, const RouteBoss& boss, int fights, int seed);
constexpr int ROUTE_MOVES = 70;  // the playthrough's moves, the bosses' squares included

// What the road holds: the items bought or found (a weapon with its
// grains), and what buying a kit adds to them costs: its weapon and armour,
// the grains its weapon lacks (at the cheapest sharpener, or the Grinding
// Engine's price when it grinds the weapon to its edge for less), the tomes
// its evasion asks for, and the pack's items it lacks.
struct Holding {
    std::set<int16_t> items;
    std::map<int16_t, int16_t> grains;
    int32_t CostOf(const World& world, const Kit& kit) const;
    void Buy(const World& world, const Kit& kit);
};
// The cheapest price of an item in the world's shops (0 when none sells it).
int32_t PriceOf(const World& world, int16_t item);

// The road played from a new character to the first ending on its own
// purse. On arrival at each stage it buys the stage's gear and pack that it
// lacks; it plays the stage's squares from its first level to its last
// (potions bought again at every rest, a lost fight halving the purse and
// ending the day), and on to the level at which it meets the bosses that
// open the next stage; for each it buys the gear the route names and fights
// it until it wins (a lost fight halves the purse and ends the day). Where
// the purse falls short, it plays its squares until it can pay, and says
// so. The bosses off the route are measured against what the road holds
// when it reaches their level.
struct RoadLeg {
    RoadStage stage;
    Rate rate;
    int16_t from = 0, to = 0;
    int32_t arrival = 0;    // the purse on arrival, before the stage's gear
    int32_t gear = 0;       // what the stage's gear and pack cost it
    int32_t restock = 0;    // the squares' potions bought again after its bosses used them
    int32_t purse = 0;      // the purse at the leg's end
    int32_t savings = 0;    // 100 gold of a new character and every leg's net gold so far: what it won
    int shortTurns = 0;     // turns played on the squares before to pay for the gear
    bool onward = false;    // the last stage's squares played on to the level of the route's last bosses
};
struct RoadBossFight {
    RouteBoss boss;
    std::string name;
    int32_t purse = 0;    // before its gear
    int32_t cost = 0;     // what its gear cost
    int fights = 0;       // fought until won (on the route), or 0 off it
    int shortTurns = 0;   // turns played to pay for the gear
    int turn = 0;         // the road's turn when it is met
};
struct Road {
    std::vector<RoadLeg> legs;
    std::vector<RoadBossFight> bosses;   // the route's, in its order, then those off it
    std::map<int16_t, int> levelTurn;    // the turn at which the road reached each level
    int grinding = 0;                    // turns on the squares
    int route = 0;                       // the route's moves, the rests after its bosses and the days they cost
    int turns() const { return grinding + route; }
    double days() const { return turns() / 250.0; }
    // The days the road spends at a level (from its first turn there to the next level's).
    double DaysAt(int16_t level) const;
    // The days from the road's start until it leaves a level (the next
    // level's first turn, or the first ending).
    double DaysUntilPast(int16_t level) const;
};
Road PlayRoad(Bench& bench, const World& world, int seed);

// A plan in words: its loop, its gear, tactic and rests.
std::string Describe(const World& world, const Plan& plan);
// A tactic's openers in words, each after ", ": "Speed x8" for a spell cast
// eight times in a row, an item by its name.
std::string OpenersInWords(const World& world, const std::vector<int16_t>& openers);

}  // namespace dravenmoor::balance
