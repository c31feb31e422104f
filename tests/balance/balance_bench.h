// The balance bench: characters of the road fight the enemies of a data
// folder with the game's own battle, one fight or a whole stretch of days,
// with fixed seeds. Used by the balance tests and by the designer's
// measuring tool (build/dravenmoor-balance).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/harness.h"

namespace dravenmoor::balance {

enum Element : int16_t { NONE = 0, FIRE = 1, ICE = 2, LIGHTNING = 3, EARTH = 4, ALL = 5 };

// A weapon and an armour as the battle sees them.
struct Gear {
    std::string name;
    int16_t attackMin = 0, attackMax = 10, element = NONE;  // the weapon
    int16_t defense = 5, resist = NONE, weak = NONE;        // the armour
};

// The weapon or armour stats of an item of the data folder's item.eff.
Gear WeaponOf(const std::string& dataDir, int16_t item);
Gear ArmourOf(const std::string& dataDir, int16_t item);
// The two together: the weapon of one item and the armour of another.
Gear Outfit(const std::string& dataDir, int16_t weapon, int16_t armour);
Gear Outfit(Gear weapon, const Gear& armour);
// The same from an item's name and the argument of its battle line of
// item.eff (what follows the effect code), as read already.
Gear WeaponOfLine(const std::string& name, const std::string& argument);
Gear ArmourOfLine(const std::string& name, const std::string& argument);

// How the character fights: attacking only, or healing when below 45% of
// its HP with Cure1 (or Cure2 once its MP allow) and then with one salve,
// herb, healing potion and greater potion; or opening with a battle spell
// (spellFirst) and then attacking.
enum class Way { AttackOnly, Heals, HealsWithCure2, SpellFirst };

// How a character fights, in full: when it heals, below healBelow percent
// of its HP the best cure its MP allow (Cure3, Cure2, Cure1) or else the
// held healing item that fits the wound best (or, when it drinks first, the
// item and else the cure), before anything else; then
// the battle spells, or items (100 + the item), it opens with, one a round
// while its MP and its pack allow them; then, when it keeps a shield up,
// Life (or a Phoenix Feather) whenever no death shield stands; then its
// main blow: an attack spell (blow) while its MP allow, else its weapon. A
// spell it lacks the MP for is cast after a mana item from its pack (one
// that restores MP alone first, then one that restores everything): Life
// too, when no feather is left. Below manaBelow MP it drinks a mana item
// after any healing and before anything else, so that its MP keep Life up.
struct Tactic {
    std::vector<int16_t> openers;
    bool heals = false;
    bool renewsShield = false;
    int16_t blow = 0;    // the spell cast every round; 0 for the weapon
    int healBelow = 45;  // the percent of its HP below which it heals
    bool itemsFirst = false;  // heals with a held item before it casts a cure
    int manaBelow = 0;   // the MP below which it drinks a mana item (0: only for a spell's cost)
};
// The tactic of a Way (the spell of Way::SpellFirst as its opener).
Tactic TacticOf(Way way, int16_t spell = 0);

// What the level-ups give: 20 HP and 5 MP a level above the first (999 HP
// and 99 MP at most) on top of a new character's 20 HP and its start's MP:
// 15 in Shagwood and Delidia, 10 in Eagle and Phorax (the road starts in
// Eagle).
constexpr int16_t BEST_START_MP = 15, ROAD_START_MP = 10;
inline int32_t HpOfLevel(int level) { return std::min(20 + 20 * (level - 1), 999); }
inline int32_t MpOfLevel(int level, int16_t startMp = BEST_START_MP) { return std::min(startMp + 5 * (level - 1), 99); }

// A character as the level-ups make it: the HP and MP of its level and
// start, a point of strength every second level, the experience of the
// level's threshold.
struct Character {
    int16_t level = 1;
    Gear gear;
    Way way = Way::AttackOnly;
    int16_t spell = 0;  // the spell of Way::SpellFirst
    int16_t startMp = ROAD_START_MP;
};

// Seeds the game's generator so that what follows depends on the seed
// alone, not on the draws made before.
void SeedAlone(int seed);

// The experience that reaches a level; a character of the level holds up
// to the next one's less one.
int32_t ExperienceOfLevel(int level);
inline int32_t MostExperienceOfLevel(int level) { return ExperienceOfLevel(level + 1) - 1; }

// A game folder holding the data folder's enemy files, lists and battle
// art; fights are run in it one after the other.
class Bench {
public:
    explicit Bench(const std::string& dataDir);
    const std::string& dataDir() const { return dataDir_; }

    // Puts the character into the player state: full HP and MP.
    void SetUp(const Character& c);
    // One fight of the player state as it stands against entry `entry` of
    // the level file (0: drawn as an ordinary encounter draws it). The
    // player state keeps what the fight left: HP, experience, level, gold.
    // True for a victory.
    bool Fight(int16_t file, int16_t entry, Way way, int seed, int16_t spell = 0);
    // The same with a tactic: the spells it names must be known and the
    // items held (the player state's knownSpells and inventory).
    bool Fight(int16_t file, int16_t entry, const Tactic& tactic, int seed);
    // A fight against a champion asleep: user `user` of the data folder
    // (USER1 to USER3), laid asleep on the square of its record as the
    // day's first start lays it, and fought as a player attacks a sleeper,
    // rewards and penalty and all. Each fight finds the champion as the
    // data folder ships it.
    bool FightSleeper(int16_t user, const Tactic& tactic, int seed);
    // A fresh character against one entry, `fights` times: the victories.
    int Victories(int16_t file, int16_t entry, const Character& c, int fights, int seedBase);

private:
    // The key the character presses at each wait of the battle.
    std::string NextKey(const Tactic& tactic);
    // The keys of a spell cast, after a mana item when the MP fall short;
    // false when it cannot be cast.
    bool QueueCast(int16_t spell);
    // The mana item it drinks for MP: one that restores MP alone, the
    // smallest, else one that restores everything; 0 when it holds none.
    int16_t ManaItem() const;
    // The row of an item in the battle's item menu.
    int ItemPosition(int16_t item) const;
    // Runs a battle with the tactic's keys; true for a victory.
    bool RunFight(const Tactic& tactic, int16_t target);
    // The keys that choose a position of a battle menu: "m" a page, then the row.
    void QueueMenuKeys(int position);

    std::string dataDir_;
    harness::Headless console_;
    // Which spells and items have a battle effect (so stand in the battle
    // menus), and what healing a battle line gives (999: all).
    std::vector<bool> spellInBattle_, itemInBattle_;
    std::vector<int> spellHeal_, itemHeal_, itemMana_, spellCosts_;
    std::vector<std::string> queued_;
    size_t round_ = 0;
};

// A place's level line: the lowest and highest enemy level met there.
struct Levels {
    int16_t low = 0, high = 0;
};
Levels LevelsOf(const std::string& dataDir, const std::string& place);
// The places one move from a place for a new character: its plain exits
// ("+8", "+2", "+4", "+6", "+", "-"), and of an exit with a key-item line
// the others' way. Refusals are left out.
std::vector<std::string> NeighboursForNewcomer(const std::string& dataDir, const std::string& place);

// A new character's fights on arrival at a place: encounters drawn as the
// place's level line draws them (each level equally likely), `fights`
// times with fresh HP. The victories.
int FirstFightVictories(Bench& bench, const std::string& place, int fights, int seedBase);

// A stretch of play: a character bounces between squares of a stage,
// spending a turn a move, fighting every enemy that waits on arrival
// (each direction 25 draws in 101, the level drawn from the level line),
// and resting (5 turns, 200 HP, 20 MP) when its HP fall below restBelow
// percent, until they reach restUntil; a healer also rests for its cure's
// MP and buys again the potions it used (salve, herb, potion, greater
// potion) while its gold lasts. A lost fight ends the day. Counts what the days brought.
struct Stretch {
    int days = 0, turns = 0, fights = 0, victories = 0, deaths = 0, rests = 0;
    int32_t experience = 0, gold = 0;  // won, less the death's losses and the potions bought
    int32_t spent = 0;                 // gold spent on potions
};
struct StageRun {
    Levels levels;           // the stage's level line
    Way way = Way::AttackOnly;
    int restBelow = 60;      // rests when its HP fall below this percent,
    int restUntil = 90;      // until they reach this one
};
// Plays whole days of 250 turns until the player state reaches `untilLevel`
// (or `maxDays` days pass); the player state carries on from where it
// stands. `turnsUsedToday` are the turns of the first day already spent.
Stretch PlayDays(Bench& bench, const StageRun& run, int16_t untilLevel, int maxDays, int seed, int turnsUsedToday = 0);

// The boss lines of the data folder's places ("+f": level file, entry,
// square), one for each place that has one.
struct BossLine {
    std::string place;
    int16_t file = 0, entry = 0;
};
std::vector<BossLine> BossLines(const std::string& dataDir);

// A boss fought again and again, as a beaten boss can be: a move from its
// lair back to its square, the fight, and the rests the character needs
// before the next one. What `fights` such rounds brought and cost.
Stretch BossAgainAndAgain(Bench& bench, const StageRun& run, int16_t file, int16_t entry, int fights, int seed);

}  // namespace dravenmoor::balance
