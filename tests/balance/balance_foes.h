// The strongest player: for every boss, gate guardian and sleeping champion
// of a world, the lowest level at which some plan wins one fight in four,
// with everything a character can have by then. What it can have is read
// from the world's data: every item sold (within the gold a character has
// earned by its level) or found and every spell taught on the ways open to
// it, a way behind a boss open only once the boss falls; its weapon ground
// where the world grinds; any armour; potions, elixirs, brews and mana
// items. How it fights is searched, not listed: the buffs the spells and
// items it has give (each cast again and again, up to what the battle
// caps), in any order, a main blow of its weapon or of any attack spell,
// the mark below which it heals, and the death shield kept up or not. The
// fights are the game's own battle, champions fought asleep as a player
// fights them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "balance/balance_bench.h"
#include "balance/balance_search.h"
#include "balance/balance_world.h"

namespace dravenmoor::balance {

// A row of the stage table of docs/world.md: the enemy level of its
// ordinary foes (0 for a stage of bosses only) and the lowest level of the
// characters it is meant for.
struct StageRow {
    int stage;
    int16_t foes;
    int16_t lowestLevel;
};
const std::vector<StageRow>& StageTable();
// The stage whose ordinary foes are of an enemy level (0 for none).
int StageOfEnemyLevel(int16_t level);

// A foe that the rule holds: a boss (its boss line) or a champion asleep.
struct Foe {
    std::string name;
    std::string place;            // where it is fought: its boss line's place, or the square it sleeps on
    int16_t file = 0, entry = 0;  // a boss's level file and entry
    int16_t user = 0;             // a champion's user number
    int16_t level = 0;            // a champion's level
    int stage = 0;                // a boss's stage: its file's, or that of the foes around it when higher
    int16_t bound = 0;            // the lowest level at which it may fall
    std::vector<int16_t> drops;   // what a champion's slaying gives
    bool champion() const { return user > 0; }
};
// Every boss line's boss and every champion of a world's data. A boss's
// bound is two below the lowest level of its stage; a champion's five below
// its own level.
std::vector<Foe> FoesOf(const World& world);
constexpr int16_t BOSS_MARGIN = 2, CHAMPION_MARGIN = 5;

// A foe's numbers as the battle loads them.
struct FoeRecord {
    std::string name;
    int16_t hp = 0, attackMin = 0, attackMax = 0, element = 0, defense = 0, evasion = 0, resist = 0, weak = 0;
    int16_t actions[11] = {};  // the flags of actions 1 to 10 (Fire ... Speed)
    bool godbook = false;      // revives for ever against a player of ordinary turns
};
FoeRecord RecordOf(const World& world, const Foe& foe);

// The most gold a character has earned by a level: 100 to start with and
// the most experience the level holds (the next level's threshold less
// one) paid at the best rate of gold to experience of the ordinary foes of
// the stages within two levels of it.
double GoldPerExperience(const World& world, int16_t level);
int32_t GoldByLevel(const World& world, int16_t level);
// A death keeps the level: it takes a tenth of the experience and half the
// purse, while what was bought stays bought and the Enchanted Coffer keeps
// its gold. A character that ends a day with a death holds its level and
// keeps the gold of the fights whose experience the death takes back: a
// tenth of the most its level holds, paid at the best rate.
int32_t DeathDayGold(const World& world, int16_t level);

// What a character of each level holds at most: the gold of GoldByLevel,
// and a death's day of gold for every day, whole or in part, from the
// road's start until the road leaves the level: a player who reaches the
// level at once and stays there, ending each day with a death, while the
// road gets that far (one death a day: a character that died lies dead
// until tomorrow). Gold is spent as it comes, so the purse's cap of 30,000
// binds one purchase alone: nothing dearer is bought.
constexpr int32_t PURSE_CAP = 30000;
struct Purses {
    std::map<int16_t, int> deaths;  // the days until the road leaves each level, rounded up
    int DeathsAt(int16_t level) const;
    int32_t GoldOf(const World& world, int16_t level) const;
};
Purses PursesOf(Bench& bench, const World& world, int seed);

// What a character of a level has: its gold and what it can reach with the
// foes that `beaten` names beaten (their lairs open, their drops held).
struct Armoury {
    int16_t level = 1;
    int32_t gold = 0;
    int16_t startMp = BEST_START_MP;  // the MP of its start place
    Reach reach;
};
Armoury ArmouryOf(const World& world, const Purses& purses, int16_t level, const std::vector<Foe>& foes,
                  const std::function<bool(const Foe&)>& beaten);

struct FoeBudget {
    int screenFights = 6;   // fights of each plan while screening and climbing
    size_t weapons = 4;     // the weapons tried with every armour, by each measure of their blows
    size_t armoursEach = 3; // the armours tried with every weapon the gold buys, the best the analysis expects
    size_t keepPairs = 4;   // the outfits whose plans are climbed
    int climbSteps = 60;    // the most plans tried in one climb
    size_t keepPlans = 3;   // the plans of each outfit fought in full
    int randomStarts = 0;   // climbs from plans drawn at random, for each outfit climbed
};
// The search that checks a level claimed: wider than the one that finds
// the levels (more outfits climbed, longer climbs), with climbs from plans
// drawn at random besides the listed starts.
FoeBudget CheckBudget();
struct FoeTry {
    int won = 0, fights = 0;
    int plans = 0;  // plans tried
    std::string how;
    Kit kit;
    bool falls() const { return fights > 0 && 4 * won >= fights; }
};
// The best plan found against the foe for a character of the armoury,
// fought `fights` times; the search stops at the first plan that wins one
// fight in four when `stopWhenItFalls`.
FoeTry StrongestPlay(Bench& bench, const World& world, const Foe& foe, const Armoury& armoury, int fights, int seed,
                     const FoeBudget& budget = {}, bool stopWhenItFalls = false);

// The weapon and armour of every outfit the search fights with against the
// foe for a character of the armoury (the same outfit may come twice: the
// grinding first and the pack first).
std::vector<std::pair<int16_t, int16_t>> OutfitsTried(Bench& bench, const World& world, const Foe& foe,
                                                      const Armoury& armoury, const FoeBudget& budget = {});

// The lowest levels claimed for the foes (by name), as the table of
// docs/world.md gives them; a foe the claims leave out is claimed at its
// bound.
using Claims = std::map<std::string, int16_t>;
int16_t ClaimOf(const Claims& claims, const Foe& foe);

// A claim checked: the foe against a character one level below the level
// claimed for it, with every other foe claimed at that level or below
// beaten (their lairs open, their drops held). When every claim holds so,
// and each is at least its foe's bound, no foe falls below its claim: the
// first foe to fall below its claim would have fallen with no more than
// the gates of the foes claimed below it. A foe that such a character
// cannot reach passes (reached false).
struct BoundCheck {
    Foe foe;
    int16_t level = 0;
    bool reached = false;
    FoeTry best;
};
BoundCheck CheckBelowClaim(Bench& bench, const World& world, const Purses& purses, const std::vector<Foe>& foes,
                           const Claims& claims, const Foe& foe, int fights, int seed, const FoeBudget& budget = {});

// Each foe's lowest level, found level by level: at each level the foes
// it can reach are tried, and a beaten boss opens its lair to the tries of
// the same level (a fixpoint over the gates). A foe is tried from the level
// `from` gives it: 1 finds its lowest level whatever it is; its bound, once
// the check below the bound holds for every foe, skips the levels that
// cannot beat it (fewer gates are open there than the check opened). A foe
// that holds the Godbook is never tried. lowest is 0 for a foe that no
// level up to `highest` beats.
struct FoeLevel {
    Foe foe;
    int16_t lowest = 0;
    FoeTry plan;
};
std::vector<FoeLevel> LowestLevels(Bench& bench, const World& world, int16_t highest, int fights, int seed,
                                   const FoeBudget& budget, const std::function<int16_t(const Foe&)>& from,
                                   const std::function<void(const FoeLevel&)>& found = nullptr, int jobs = 1);

// The searches of several foes against the armouries given, run in `jobs`
// processes of their own (each with a bench of its own), in order.
std::vector<FoeTry> StrongestPlays(const World& world, const std::vector<std::pair<Foe, Armoury>>& tries, int fights,
                                   int seed, const FoeBudget& budget, bool stopWhenItFalls, int jobs);

// A kit in words: its weapon, armour, evasion and tactic.
std::string KitInWords(const World& world, const Kit& kit);

// A kit as one line of names and numbers, as the tool prints it for the
// tests to fight again: "level 9 weapon 59 grains 5 armour 74 evasion 5
// start 15 spells 3 8 9 pack 2 6 11 openers 127 16 heal 30 first 0 life 1
// blow 0 mana 30". KitFromCode reads it back; false for a line it cannot.
std::string KitCode(const Kit& kit);
bool KitFromCode(const std::string& code, Kit& kit);

// One fight in four over `fights` fights: a foe falls to a plan that wins
// at least a quarter of them.
inline bool OneInFour(int won, int fights) { return fights > 0 && 4 * won >= fights; }
// The fights every claim is counted over.
constexpr int PROOF_FIGHTS = 400;

// A kit's victories against a foe over `fights` fights of fixed seeds
// (seed + 101 n), a champion fought asleep.
int KitVictories(Bench& bench, const World& world, const Foe& foe, const Kit& kit, int fights, int seed);

}  // namespace dravenmoor::balance
