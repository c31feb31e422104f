// The shipped world as the balance search sees it: every place's enemy
// levels, its ways to other places and what each way costs and needs, its
// boss, its shops, its free restores, and what a character can have by each
// stage of the road. Read from a data folder's location scripts and lists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dravenmoor::balance {

// The lines of a file of a data folder, split at CR LF.
std::vector<std::string> DataLines(const std::string& path);

// A way from one place to another: an exit, a travel spell, a ride or a toll.
struct Path {
    std::string to;
    int turns = 0;         // 1 for a move to another square
    int16_t spell = 0;     // a travel spell cast for it (its MP in mp)
    int16_t mp = 0;
    int gold = 0;          // a toll
    std::vector<int16_t> items;  // key items it asks to be held
    std::string what;      // "exit 8", "spell 23", "ride", "toll"
};

// Something a place sells, and its price.
struct Good {
    int16_t item = 0;
    int price = 0;
};

struct Place {
    std::string code;
    // The levels of the foes that wait on arrival: the level line, but 0
    // on a square where a champion sleeps (no enemy waits where someone
    // sleeps, and the day's first start lays the champions asleep).
    int16_t low = 0, high = 0;
    std::string sleeper;  // the champion asleep on the square, if any
    std::vector<Path> ways;
    // The boss line: its level file, entry and the square of the fight.
    int16_t bossFile = 0, bossEntry = 0;
    std::string lair;
    bool freeRestore = false;       // a talk, read or examine text restores HP and MP for nothing
    bool revivePoint = false;       // a text makes the place the revive point
    bool refresh = false;           // its ride text gives a day's turns
    int sharpenPrice = 0;           // gold a grain of sharpening
    std::vector<Good> goods;        // sold to anyone (not behind a key item)
    std::vector<int16_t> spells;    // taught here
    std::vector<int16_t> found;     // taken ("+g") or given ("!g") here
    std::vector<std::string> description;
};

class World {
public:
    explicit World(const std::string& dataDir);
    const std::string& dataDir() const { return dataDir_; }
    const std::map<std::string, Place>& places() const { return places_; }
    const Place* place(const std::string& code) const;
    // The squares where the champions (users 1 to 3) sleep: the squares of
    // their revive points, with their handles.
    const std::map<std::string, std::string>& sleepers() const { return sleepers_; }

    std::string itemName(int16_t item) const;
    std::string spellName(int16_t spell) const;
    int16_t spellCost(int16_t spell) const;
    // An item's or a spell's use line and battle line: effect code and argument.
    struct Effect {
        int16_t code = 0;
        int16_t consumption = 0;
        std::string argument;
    };
    Effect itemUse(int16_t item) const;
    Effect itemBattle(int16_t item) const;
    Effect spellUse(int16_t spell) const;
    Effect spellBattle(int16_t spell) const;
    // The HP (or, for a mana item, MP) an item or spell restores when used;
    // 999 for a full restore.
    int healOf(int16_t item) const;
    int manaOf(int16_t item) const;
    int spellHeal(int16_t spell) const;

private:
    std::string dataDir_;
    std::map<std::string, Place> places_;
    std::map<std::string, std::string> sleepers_;
    std::vector<std::string> itemNames_, spellNames_;
    std::vector<std::string> itemEffects_, spellEffects_;
    std::vector<int16_t> spellCosts_;
};

// What a character of a stage of the road can have: the places it reaches,
// the spells it knows, the items it can buy (within what the road has earned
// by then) or find.
struct Reach {
    int stage = 0;
    int budget = 0;                     // the most gold one purchase may take
    std::set<std::string> places;
    std::set<int16_t> spells;
    std::set<int16_t> items;             // bought, found or given
    std::map<int16_t, int> price;        // the cheapest price of an item sold
};

// The stage whose unlocks a way, a boss's lair or a find belongs to: the
// guardians' lairs are the road's stage 6, the lower halls' bosses 8, the
// drowned shores' 9 and the deep dark's 10.
int StageOfBossFile(int16_t file);

// Every place, spell and item a character of the stage has: the places
// reached from the start places by ways whose key items, spells and tolls it
// has, boss fights of its stage or below, and what those places sell for at
// most `budget` gold, give or teach.
Reach ReachOfStage(const World& world, int stage, int budget);
// The same for a character who has beaten the bosses that `beaten` says
// (by the place of their boss line), with `mp` MP for its travel spells:
// a boss's lair is reached only once it is beaten.
Reach ReachOf(const World& world, const std::function<bool(const Place&)>& beaten, int budget, int16_t mp);

// The places within `moves` moves of a place for a character who holds the
// items and knows the spells of `has`, with `mp` MP and `gold` gold: a move
// to another square counts one; what costs no turn counts none: a step
// between sub-places of a square, a travel spell it knows and has the MP
// for, a ride, a toll it can pay and the magnetic cane at its tree.
std::map<std::string, int> PlacesWithin(const World& world, const std::string& from, int moves, const Reach& has,
                                        int16_t mp, int gold);

}  // namespace dravenmoor::balance
