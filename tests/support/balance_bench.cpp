/*
 * Runs the game's own battles headlessly to measure balance, with the player state set from a
 * level and its gear. Bench copies the battle data into its console's folder, SetUp writes the
 * game's player globals for a Character, and Fight seeds the random numbers and answers every key
 * the battle waits for with NextKey through the script end hook. Victories and FirstFightVictories
 * count wins over seeded fights, each after a fresh SetUp. PlayDays and BossAgainAndAgain instead
 * carry hp, mp, level, gold and inventory from fight to fight, adding rests, deaths and days into
 * a Stretch. SetUp must therefore run before the first Fight of any series.
 */
#include "support/balance_bench.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "combat/combat.h"
#include "records/records.h"
#include "visit/visit.h"
#include "world/world.h"

namespace dravenmoor::balance {

namespace fs = std::filesystem;

namespace {

// A day has 250 turns, a rest costs 5 of them and gives back at most 200 HP and 20 MP; after 400
// answered keys the hook in Fight returns an empty string instead of a key.
constexpr int DAY_TURNS = 250;
constexpr int REST_TURNS = 5;
constexpr int REST_HP = 200;
constexpr int REST_MP = 20;
constexpr int KEYS_PER_FIGHT = 400;

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return harness::FileLines(content.str());
}

// Each item has two lines in item.eff and the battle line is the second one: item 3 reads index 5.
// An item past the end gives an empty line.
std::string BattleLine(const std::string& dataDir, int16_t item) {
    std::vector<std::string> lines = Lines(dataDir + "/item.eff");
    size_t at = 2 * static_cast<size_t>(item) - 1;
    return at < lines.size() ? lines[at] : "";
}

// Reads a fixed-width number with atoi, so blanks or letters read as 0, and a start past the end
// gives 0. substr shortens a length that runs over the end.
int16_t Field(const std::string& text, size_t from, size_t length) {
    return from < text.size() ? static_cast<int16_t>(std::atoi(text.substr(from, length).c_str())) : 0;
}

std::string PlaceFile(const std::string& dataDir, const std::string& place) { return dataDir + "/" + place + ".LOC"; }

// The key the character presses at each wait of the battle: the spell and
// item menus list Cure1 before Cure2 and the salve first.
std::string NextKey(Way way, int16_t spell, std::string& last, int& round) {
    // "a" attacks; last holds the previous key so that the wait after "m" or "i" answers that
    // menu.
    std::string key = "a";
    if (last == "m") {
        if (way == Way::SpellFirst) {
            // The spell's position in the menu: the known spells with a battle effect, in order.
            int position = 0;
            // Counts the known spells up to the chosen one: with spells 1, 3 and 5 known and spell
            // 5 chosen, position is 3 and the key is "3".
            for (int16_t s = 1; s <= spell; ++s) position += knownSpells(s) > 0;
            key = std::to_string(position);
        } else {
            // The second entry is taken only when spell 10 is known and 22 MP are left; otherwise
            // the first.
            key = knownSpells(10) > 0 && mp >= 22 ? "2" : "1";
        }
    } else if (last == "i") {
        key = "1";
    } else if (way == Way::SpellFirst) {
        // round is increased after the test, so only the first round opens the menu and later
        // rounds attack.
        if (round++ == 0) key = "m";
    } else if (way != Way::AttackOnly && hp * 100 < hpMax * 45) {
        if (mp >= 5 && knownSpells(9) > 0)
            key = "m";
        else if (inventory(2) || inventory(6) || inventory(11) || inventory(12))
            key = "i";
    }
    last = key;
    return key;
}

}  // namespace

// After the three leading characters of the battle line, the first three digits give the least
// attack, the next three the most, and the last character the element. The name is line item - 1
// of item.lst.
Gear WeaponOf(const std::string& dataDir, int16_t item) {
    std::string argument = BattleLine(dataDir, item).substr(3);
    Gear gear;
    gear.name = Lines(dataDir + "/item.lst").at(item - 1);
    gear.attackMin = Field(argument, 0, 3);
    gear.attackMax = Field(argument, 3, 3);
    gear.element = Field(argument, argument.size() - 1, 1);
    return gear;
}

// Defence is the first two digits after the three leading characters, resist the third, and weak
// the last character.
Gear ArmourOf(const std::string& dataDir, int16_t item) {
    std::string argument = BattleLine(dataDir, item).substr(3);
    Gear gear;
    gear.name = Lines(dataDir + "/item.lst").at(item - 1);
    gear.defense = Field(argument, 0, 2);
    gear.resist = Field(argument, 2, 1);
    gear.weak = Field(argument, argument.size() - 1, 1);
    return gear;
}

// Keeps the weapon's attack and element, takes defence, resist and weak from the armour, and joins
// both names with ", ".
Gear Outfit(const std::string& dataDir, int16_t weapon, int16_t armour) {
    Gear gear = WeaponOf(dataDir, weapon);
    Gear worn = ArmourOf(dataDir, armour);
    gear.name += ", " + worn.name;
    gear.defense = worn.defense;
    gear.resist = worn.resist;
    gear.weak = worn.weak;
    return gear;
}

// Each step adds (reached + 2) * 20: level 1 gives 0, level 2 gives 40, level 3 gives 100, level 4
// gives 180, and level 1 or less gives 0.
int32_t ExperienceOfLevel(int level) {
    int32_t threshold = 0, next = 40;
    for (int reached = 1; reached < level; ++reached) {
        threshold = next;
        next += (reached + 2) * 20;
    }
    return threshold;
}

// rfind(prefix, 0) == 0 tests for a prefix, so only the enemy lists, the item and magic files,
// mp.cst and BATTLE.ANS are copied, replacing older copies.
Bench::Bench(const std::string& dataDir) : dataDir_(dataDir) {
    set_skip_on_error();
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("ENEMIES.L", 0) == 0 || name.rfind("item.", 0) == 0 || name.rfind("magic.", 0) == 0 ||
            name == "mp.cst" || name == "BATTLE.ANS")
            fs::copy_file(entry.path(), console_.folder.dataPath(name), fs::copy_options::overwrite_existing);
    }
}

// Level 5, for example, gives experience 280, expNext 400, hpMax 100, mpMax 30 and strength 2. HP
// and MP are capped at 999 and 99.
void Bench::SetUp(const Character& c) {
    ResetPlayerState();
    level = c.level;
    experience = static_cast<int16_t>(ExperienceOfLevel(c.level));
    expNext = static_cast<int16_t>(ExperienceOfLevel(c.level + 1));
    hpMax = static_cast<int16_t>(std::min(20 + 20 * (c.level - 1), 999));
    hp = hpMax;
    mpMax = static_cast<int16_t>(std::min(10 + 5 * (c.level - 1), 99));
    mp = mpMax;
    strength = static_cast<int16_t>(c.level / 2);
    attackMin = c.gear.attackMin;
    attackMax = c.gear.attackMax;
    weaponElement = c.gear.element;
    defense = c.gear.defense;
    playerResist = c.gear.resist;
    playerWeak = c.gear.weak;
    gold = 0;
    // SpellFirst learns only its chosen spell; the ways below the early return also get one each
    // of items 2, 6, 11 and 12 and spell 9, and HealsWithCure2 gets spell 10 as well.
    if (c.way == Way::SpellFirst) knownSpells(c.spell) = 1;
    if (c.way != Way::Heals && c.way != Way::HealsWithCure2) return;
    for (int16_t item : {2, 6, 11, 12}) inventory(item) = 1;
    knownSpells(9) = 1;
    if (c.way == Way::HealsWithCure2) knownSpells(10) = 1;
}

// With an entry the foe is fixed by file and entry; without one only the level file is set and the
// battle draws the foe itself.
bool Bench::Fight(int16_t file, int16_t entry, Way way, int seed, int16_t spell) {
    seed_random(seed);
    enemyName.clear();
    if (entry > 0) {
        battleKind = BATTLE_KIND_BOSS;  // the entry is chosen, not drawn
        encounterLevel(1) = file;
        encounterLevel(2) = entry;
    } else {
        battleKind = BATTLE_KIND_NORMAL;
        encounterLevel(1) = file;
    }
    std::string last;
    int keys = 0, round = 0;
    // The lambda holds references to last, keys and round, which live only during this call.
    SetScriptEndHook([&]() -> std::string { return ++keys > KEYS_PER_FIGHT ? "" : NextKey(way, spell, last, round); });
    harness::Outcome outcome =
        harness::RunGame([entry] { RunBattle(entry > 0 ? BOSS_BATTLE_ARGUMENT : DIRECTION_NORTH); });
    // Cleared before those locals go out of scope, so no later script end reaches them.
    SetScriptEndHook(nullptr);
    // A battle still waiting for keys, or one that ends with hp below 1, counts as lost.
    return outcome == harness::Outcome::Returned && hp >= 1;
}

// Seeds differ by fight, entry and file: seedBase 0, fight 2, entry 3 and file 5 give 194 + 33 + 5
// = 232.
int Bench::Victories(int16_t file, int16_t entry, const Character& c, int fights, int seedBase) {
    int won = 0;
    for (int fight = 0; fight < fights; ++fight) {
        SetUp(c);
        won += Fight(file, entry, c.way, seedBase + 97 * fight + 11 * entry + file, c.spell);
    }
    return won;
}

// A first line of exactly four characters holds the two levels, so "0307" gives 3 to 7; any other
// first line leaves Levels as constructed.
Levels LevelsOf(const std::string& dataDir, const std::string& place) {
    std::vector<std::string> lines = Lines(PlaceFile(dataDir, place));
    Levels levels;
    if (!lines.empty() && lines[0].size() == 4) {
        levels.low = Field(lines[0], 0, 2);
        levels.high = Field(lines[0], 2, 2);
    }
    return levels;
}

// Collects, in the order found and without repeats, the places that the direction tags lead to
// when their .LOC file exists.
std::vector<std::string> NeighboursForNewcomer(const std::string& dataDir, const std::string& place) {
    std::vector<std::string> lines = Lines(PlaceFile(dataDir, place));
    std::vector<std::string> found;
    // The tagged entries come after the art and the description.
    size_t at = 2;
    // The loop's increment also runs after the second slash, so at stops on the line after it;
    // after the first slash "+g" also counts as one.
    for (int slashes = 0; at < lines.size() && slashes < 2; ++at)
        if (lines[at] == "/" || (slashes == 1 && lines[at] == "+g")) ++slashes;
    for (; at + 1 < lines.size(); ++at) {
        const std::string& tag = lines[at];
        if (tag != "+8" && tag != "+2" && tag != "+4" && tag != "+6" && tag != "++" && tag != "+-") continue;
        std::string way = lines[at + 1];
        // A three-character line starting with 'i', and then "a", each point three lines further
        // on for the place name; the second test also sees the result of the first.
        if (way.size() == 3 && way[0] == 'i' && at + 3 < lines.size()) way = lines[at + 3];
        if (way == "a" && at + 3 < lines.size()) way = lines[at + 3];
        if (way.size() >= 5 && way[1] == '-' && fs::exists(PlaceFile(dataDir, way)) &&
            std::find(found.begin(), found.end(), way) == found.end())
            found.push_back(way);
    }
    return found;
}

// A place whose lowest level is below 1 counts every fight as won. The rolled level and the fight
// use seed and seed + 1.
int FirstFightVictories(Bench& bench, const std::string& place, int fights, int seedBase) {
    Levels levels = LevelsOf(bench.dataDir(), place);
    if (levels.low < 1) return fights;
    int won = 0;
    for (int fight = 0; fight < fights; ++fight) {
        bench.SetUp(Character{});
        int seed = seedBase + 131 * fight;
        seed_random(seed);
        int16_t level = RollRandom(levels.low, levels.high);
        won += bench.Fight(level, 0, Way::AttackOnly, seed + 1);
    }
    return won;
}

// Resting does not draw the encounters again, so the character rests before
// each fight as it needs: a healer also for the MP of its cure, and it buys
// again the potions it used while its gold lasts.
void RestAsNeeded(const StageRun& run, int& turnsToday, Stretch& stretch) {
    // A healer also rests for the MP of its cure: 22 for the HealsWithCure2 way, 5 otherwise.
    bool healer = run.way == Way::Heals || run.way == Way::HealsWithCure2;
    int16_t cureCost = run.way == Way::HealsWithCure2 ? 22 : 5;
    bool tired = hp * 100 < hpMax * run.restBelow || (healer && mp < cureCost);
    // Rests in five-turn steps until HP reaches restUntil percent and a healer has half its MP, or
    // until the day's turns run out. With hpMax 100, hp 30, restBelow 50 and restUntil 90, a
    // single rest brings hp to 100.
    while (tired && (hp * 100 < hpMax * run.restUntil || (healer && mp * 2 < mpMax)) && turnsToday < DAY_TURNS) {
        turnsToday += REST_TURNS;
        stretch.turns += REST_TURNS;
        ++stretch.rests;
        hp = static_cast<int16_t>(std::min(hp + REST_HP, int{hpMax}));
        mp = static_cast<int16_t>(std::min(mp + REST_MP, int{mpMax}));
    }
    // Buys only after having been tired, cheapest first, one of each missing potion while the gold
    // lasts.
    if (tired && healer)
        for (auto [item, price] : {std::pair<int16_t, int16_t>{2, 15}, {6, 40}, {11, 120}, {12, 350}})
            if (inventory(item) == 0 && gold >= price) {
                inventory(item) = 1;
                gold = static_cast<int16_t>(gold - price);
                stretch.spent += price;
            }
}

// turnsUsedToday starts the first day with turns already spent, and the loop ends at the target
// level or after maxDays days.
Stretch PlayDays(Bench& bench, const StageRun& run, int16_t untilLevel, int maxDays, int seed, int turnsUsedToday) {
    Stretch stretch;
    int turnsToday = turnsUsedToday;
    int32_t startExperience = experience, startGold = gold;
    int draw = seed;
    stretch.days = 1;
    auto endDay = [&] {
        // The unused turns of a day still count, so stretch.turns measures whole days lost.
        stretch.turns += DAY_TURNS - turnsToday;
        turnsToday = 0;
        ++stretch.days;
    };
    auto restAsNeeded = [&] { RestAsNeeded(run, turnsToday, stretch); };
    while (level < untilLevel && stretch.days <= maxDays) {
        if (turnsToday >= DAY_TURNS) {
            endDay();
            continue;
        }
        ++turnsToday;
        ++stretch.turns;
        // The random numbers are reseeded every turn from draw, which the fights also advance.
        seed_random(++draw);
        std::vector<int16_t> waiting;
        for (int direction = 0; direction < 4; ++direction) {
            int16_t chance = RollRandom(0, 100);
            // A direction holds a foe when its roll is above 75, with a level drawn from the
            // place's range.
            if (chance > 75) waiting.push_back(RollRandom(run.levels.low, run.levels.high));
        }
        bool died = false;
        for (int16_t foe : waiting) {
            restAsNeeded();
            // A rest that used up the day leaves the remaining foes unfought.
            if (turnsToday >= DAY_TURNS) break;
            ++stretch.fights;
            if (bench.Fight(foe, 0, run.way, ++draw * 7)) {
                ++stretch.victories;
            } else {
                ++stretch.deaths;
                // The game took its share of experience and gold; the
                // character comes back the next day with full HP.
                hp = hpMax;
                mp = mpMax;
                died = true;
                break;
            }
            if (level >= untilLevel) break;
        }
        // A death ends the day; the loop moves on only after the foe list of this turn.
        if (died) endDay();
    }
    // Differences from the start, negative when deaths took more than was won.
    stretch.experience = experience - startExperience;
    stretch.gold = gold - startGold;
    return stretch;
}

}  // namespace dravenmoor::balance

namespace dravenmoor::balance {

// Takes the places in name order, and reads every "+f" line followed by a seven-character line as
// a boss: file from its first two digits, entry from the next two.
std::vector<BossLine> BossLines(const std::string& dataDir) {
    std::vector<BossLine> found;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().extension() == ".LOC") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& place : names) {
        std::vector<std::string> lines = Lines(PlaceFile(dataDir, place));
        for (size_t at = 1; at + 1 < lines.size(); ++at)
            if (lines[at] == "+f" && lines[at + 1].size() == 7)
                found.push_back({place, Field(lines[at + 1], 0, 2), Field(lines[at + 1], 2, 2)});
    }
    return found;
}

Stretch BossAgainAndAgain(Bench& bench, const StageRun& run, int16_t file, int16_t entry, int fights, int seed) {
    Stretch stretch;
    int turnsToday = 0;
    int32_t startExperience = experience, startGold = gold;
    for (int fight = 0; fight < fights; ++fight) {
        RestAsNeeded(run, turnsToday, stretch);
        // The lair leads back to the boss's square by a move.
        ++turnsToday;
        ++stretch.turns;
        ++stretch.fights;
        if (bench.Fight(file, entry, run.way, seed + 13 * fight)) {
            ++stretch.victories;
        } else {
            ++stretch.deaths;
            // A death costs the rest of the day: with turnsToday 30 that adds 220 turns.
            stretch.turns += DAY_TURNS - turnsToday % DAY_TURNS;
            hp = hpMax;
            mp = mpMax;
        }
        // Keeps turnsToday within one day once a death has pushed the count past it.
        turnsToday %= DAY_TURNS;
    }
    // Whole days only: 499 turns count as one day.
    stretch.days = stretch.turns / DAY_TURNS;
    stretch.experience = experience - startExperience;
    stretch.gold = gold - startGold;
    return stretch;
}

}  // namespace dravenmoor::balance
