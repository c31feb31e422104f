/*
 * Drives the game's own battle code without a screen to measure balance, reading item, spell and
 * place files from a data folder. The Bench constructor reads the battle lines and spell costs and
 * copies the enemy, list and user files into an in-memory game folder. SetUp writes a character
 * into the shared player state (hp, mp, inventory, knownSpells and the rest), which every later
 * fight reads and changes, so it comes before a run of fights. Each fight seeds the generator,
 * sets the battle kind, then runs RunBattle with a script hook that asks NextKey for each key.
 * NextKey drains a FIFO of menu keys filled by QueueCast and QueueMenuKeys. PlayDays, RestAsNeeded
 * and BossAgainAndAgain chain many such fights over days of turns, resting and rebuying between
 * them.
 */
#include "balance/balance_bench.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "combat/combat.h"
#include "records/lists.h"
#include "records/random_integers.h"
#include "world/world.h"

namespace dravenmoor::balance {

namespace fs = std::filesystem;

namespace {

constexpr int DAY_TURNS = 250;
constexpr int REST_TURNS = 5;
constexpr int REST_HP = 200;
constexpr int REST_MP = 20;
constexpr int KEYS_PER_FIGHT = 1500;

// Reads the whole file in binary and splits it with the harness, so the line endings do not depend
// on the platform.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return harness::FileLines(content.str());
}

std::string BattleLine(const std::string& dataDir, int16_t item) {
    std::vector<std::string> lines = Lines(dataDir + "/item.eff");
    size_t at = 2 * static_cast<size_t>(item) - 1;
    return at < lines.size() ? lines[at] : "";
}

// Reads a fixed-width number with atoi: Field("012025", 3, 3) is 25. A start at or past the end
// gives 0, so a short argument leaves the stat at 0 instead of throwing.
int16_t Field(const std::string& text, size_t from, size_t length) {
    return from < text.size() ? static_cast<int16_t>(std::atoi(text.substr(from, length).c_str())) : 0;
}

std::string PlaceFile(const std::string& dataDir, const std::string& place) { return dataDir + "/" + place + ".LOC"; }

}  // namespace

// item.lst holds one name per line, so item n is line n-1 and at() throws past its end. substr(3)
// drops the two-digit effect code and the character after it.
Gear WeaponOf(const std::string& dataDir, int16_t item) {
    return WeaponOfLine(Lines(dataDir + "/item.lst").at(item - 1), BattleLine(dataDir, item).substr(3));
}

Gear ArmourOf(const std::string& dataDir, int16_t item) {
    return ArmourOfLine(Lines(dataDir + "/item.lst").at(item - 1), BattleLine(dataDir, item).substr(3));
}

// For an argument "012025 3", attackMin is 12, attackMax is 25 and the element is the last
// character, 3. An empty argument wraps size()-1 past the end, so the element is 0.
Gear WeaponOfLine(const std::string& name, const std::string& argument) {
    Gear gear;
    gear.name = name;
    gear.attackMin = Field(argument, 0, 3);
    gear.attackMax = Field(argument, 3, 3);
    gear.element = Field(argument, argument.size() - 1, 1);
    return gear;
}

// The defense takes two digits, the resist one, and the weak element the last character of the
// argument.
Gear ArmourOfLine(const std::string& name, const std::string& argument) {
    Gear gear;
    gear.name = name;
    gear.defense = Field(argument, 0, 2);
    gear.resist = Field(argument, 2, 1);
    gear.weak = Field(argument, argument.size() - 1, 1);
    return gear;
}

Gear Outfit(const std::string& dataDir, int16_t weapon, int16_t armour) {
    return Outfit(WeaponOf(dataDir, weapon), ArmourOf(dataDir, armour));
}

// The weapon Gear comes in by value and keeps its attack fields. Each armour field, the defense
// included, replaces the weapon's own, and the names are joined with a comma.
Gear Outfit(Gear gear, const Gear& worn) {
    gear.name += ", " + worn.name;
    gear.defense = worn.defense;
    gear.resist = worn.resist;
    gear.weak = worn.weak;
    return gear;
}

// Each step raises the gap by 20 more than the last: level 2 needs 40, level 3 needs 100 (40+60)
// and level 4 needs 180 (100+80). A level of 1 or less gives 0.
int32_t ExperienceOfLevel(int level) {
    int32_t threshold = 0, next = 40;
    for (int reached = 1; reached < level; ++reached) {
        threshold = next;
        next += (reached + 2) * 20;
    }
    return threshold;
}

// AttackOnly keeps the defaults, with no healing and blow 0, so every round it attacks with the
// weapon.
Tactic TacticOf(Way way, int16_t spell) {
    Tactic tactic;
    tactic.heals = way == Way::Heals || way == Way::HealsWithCure2;
    if (way == Way::SpellFirst) tactic.openers = {spell};
    return tactic;
}

// The bench's game folder is held in memory where the system has such a
// folder: every fight saves the character, and none of it outlives the
// bench.
Bench::Bench(const std::string& dataDir) : dataDir_(dataDir), console_("12-14-2026", 36000, harness::MemoryFolder()) {
    set_skip_on_error();
    // The search saves the character after every fight it simulates; none of
    // those files has to outlive a power cut.
    FlushToDisk(false);
    // The battle lines: a spell or an item with an effect code stands in
    // the battle menu; a restore (05) heals its argument, a full one all.
    // A mana line (04) restores its argument in MP, a full one all.
    auto read = [&](const std::string& name, size_t count, std::vector<bool>& inBattle, std::vector<int>& heal,
                    std::vector<int>& mana) {
        std::vector<std::string> lines = Lines(dataDir + "/" + name);
        inBattle.assign(count + 1, false);
        heal.assign(count + 1, 0);
        mana.assign(count + 1, 0);
        for (size_t n = 1; n <= count && 2 * n - 1 < lines.size(); ++n) {
            const std::string& line = lines[2 * n - 1];
            // A line shorter than two characters counts as code 0, so it stays out of the battle
            // menu.
            int code = line.size() >= 2 ? std::atoi(line.substr(0, 2).c_str()) : 0;
            inBattle[n] = code != 0;
            if (code == 5) heal[n] = std::atoi(line.substr(3).c_str());
            if (code == 4) mana[n] = std::atoi(line.substr(3).c_str());
            // Codes 58 and 32 give 999 to both heal and mana, the value the healing and mana
            // choices read as restoring everything.
            if (code == 58 || code == 32) heal[n] = mana[n] = 999;
        }
    };
    std::vector<int> spellMana;
    read("magic.eff", 23, spellInBattle_, spellHeal_, spellMana);
    read("item.eff", 47, itemInBattle_, itemHeal_, itemMana_);
    // Spell n costs line n-1 of mp.cst, and a spell without a line costs 0.
    spellCosts_.assign(24, 0);
    std::vector<std::string> costs = Lines(dataDir + "/mp.cst");
    for (size_t n = 1; n <= 23 && n - 1 < costs.size(); ++n) spellCosts_[n] = std::atoi(costs[n - 1].c_str());
    // Only these files reach the in-memory folder, so any other file the battle reads is absent
    // there.
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("ENEMIES.L", 0) == 0 || name.rfind("item.", 0) == 0 || name.rfind("magic.", 0) == 0 ||
            name == "mp.cst" || name == "BATTLE.ANS" || name.rfind("USER", 0) == 0)
            fs::copy_file(entry.path(), console_.folder.dataPath(name), fs::copy_options::overwrite_existing);
    }
}

// Rebuilds the player state from scratch, so experience, HP and MP match the level's threshold:
// level 3 starts with 100 experience, expNext 180 and hpMax 60.
void Bench::SetUp(const Character& c) {
    ResetPlayerState();
    level = c.level;
    experience = static_cast<int16_t>(ExperienceOfLevel(c.level));
    expNext = static_cast<int16_t>(ExperienceOfLevel(c.level + 1));
    hpMax = static_cast<int16_t>(HpOfLevel(c.level));
    hp = hpMax;
    mpMax = static_cast<int16_t>(MpOfLevel(c.level, c.startMp));
    mp = mpMax;
    // One point of strength every second level: level 5 gives 2.
    strength = static_cast<int16_t>(c.level / 2);
    attackMin = c.gear.attackMin;
    attackMax = c.gear.attackMax;
    weaponElement = c.gear.element;
    defense = c.gear.defense;
    playerResist = c.gear.resist;
    playerWeak = c.gear.weak;
    gold = 0;
    if (c.way == Way::SpellFirst) knownSpells(c.spell) = 1;
    // Only the two healing ways get one each of items 2, 6, 11 and 12 and spell 9. HealsWithCure2
    // also learns spell 10.
    if (c.way != Way::Heals && c.way != Way::HealsWithCure2) return;
    for (int16_t item : {2, 6, 11, 12}) inventory(item) = 1;
    knownSpells(9) = 1;
    if (c.way == Way::HealsWithCure2) knownSpells(10) = 1;
}

bool Bench::Fight(int16_t file, int16_t entry, Way way, int seed, int16_t spell) {
    // Teaches the opener when it is not yet known, so the caller needs no SetUp step for it.
    if (way == Way::SpellFirst && knownSpells(spell) < 1) knownSpells(spell) = 1;
    return Fight(file, entry, TacticOf(way, spell), seed);
}

// Six rows per page, with one "m" for each page to turn: position 8 queues "m" and then "2", and
// position 6 queues "6".
void Bench::QueueMenuKeys(int position) {
    for (int page = (position - 1) / 6; page > 0; --page) queued_.push_back("m");
    queued_.push_back(std::to_string((position - 1) % 6 + 1));
}

// The menu position counts the known in-battle spells up to this one: known in-battle spells 2, 5
// and 9 put spell 9 at position 3.
bool Bench::QueueCast(int16_t spell) {
    if (spell < 1 || spell > 23 || knownSpells(spell) < 1 || !spellInBattle_[spell]) return false;
    if (mp < spellCosts_[spell]) {
        // A mana item first.
        int16_t drink = ManaItem();
        // Returns false when no held mana item would lift the MP to the cost. In that case nothing
        // is queued.
        if (drink == 0 || mp + itemMana_[drink] < spellCosts_[spell]) return false;
        queued_.push_back("i");
        QueueMenuKeys(ItemPosition(drink));
        return true;  // the spell waits for the next round
    }
    queued_.push_back("m");
    int position = 0;
    for (int16_t s = 1; s <= spell; ++s) position += knownSpells(s) > 0 && spellInBattle_[s];
    QueueMenuKeys(position);
    return true;
}

// Partial restorers beat full ones, and within each kind the smaller wins: held items restoring
// 30, 999 and 50 pick the 30.
int16_t Bench::ManaItem() const {
    int16_t drink = 0;
    for (int16_t item = 1; item <= 47; ++item) {
        if (inventory(item) < 1 || itemMana_[item] <= 0 || !itemInBattle_[item]) continue;
        bool full = itemMana_[item] >= 999, bestFull = drink > 0 && itemMana_[drink] >= 999;
        if (drink == 0 || (bestFull && !full) || (full == bestFull && itemMana_[item] < itemMana_[drink])) drink = item;
    }
    return drink;
}

int Bench::ItemPosition(int16_t item) const {
    int position = 0;
    // Counts only held items that stand in the battle menu, so the row shifts as items are used
    // up.
    for (int16_t i = 1; i <= item; ++i) position += inventory(i) > 0 && itemInBattle_[i];
    return position;
}

std::string Bench::NextKey(const Tactic& tactic) {
    // Keys already queued go out first, so a menu choice of several keys is finished before
    // anything new is decided.
    if (!queued_.empty()) {
        std::string key = queued_.front();
        queued_.erase(queued_.begin());
        return key;
    }
    auto use = [&](int16_t item) {
        queued_.push_back("i");
        QueueMenuKeys(ItemPosition(item));
    };
    auto cast = [&](int16_t spell) {
        queued_.push_back("m");
        int position = 0;
        for (int16_t s = 1; s <= spell; ++s) position += knownSpells(s) > 0 && spellInBattle_[s];
        QueueMenuKeys(position);
    };
    // With hpMax 200 and healBelow 45, it heals at 89 HP (8900 < 9000) but not at 90.
    if (tactic.heals && hp * 100 < hpMax * tactic.healBelow) {
        auto cure = [&] {
            // Tries spells 11, 10 and 9 in that order, the first only when more than 350 HP are
            // missing.
            for (int16_t spell : {11, 10, 9})
                if (knownSpells(spell) > 0 && spellHeal_[spell] > 0 && mp >= spellCosts_[spell] &&
                    (spell != 11 || hpMax - hp > 350)) {
                    cast(spell);
                    return true;
                }
            return false;
        };
        // The held item that heals most without waste, else the smallest.
        auto drink = [&] {
            int16_t best = 0;
            int missing = hpMax - hp;
            for (int16_t item = 1; item <= 47; ++item) {
                if (inventory(item) < 1 || itemHeal_[item] <= 0) continue;
                if (best == 0) {
                    best = item;
                    continue;
                }
                // An item that fits inside the wound beats one that does not, and the larger
                // fitting item wins. With 120 missing and items healing 50, 100 and 200, it picks
                // the 100. With 30 missing none fits, so it picks the 50.
                bool fits = itemHeal_[item] <= missing, bestFits = itemHeal_[best] <= missing;
                if ((fits && (!bestFits || itemHeal_[item] > itemHeal_[best])) ||
                    (!fits && !bestFits && itemHeal_[item] < itemHeal_[best]))
                    best = item;
            }
            if (best > 0) use(best);
            return best > 0;
        };
        // The recursive call returns the first of the keys just queued. When neither choice queues
        // anything, the decision falls through.
        if (tactic.itemsFirst ? drink() || cure() : cure() || drink()) return NextKey(tactic);
    }
    if (tactic.manaBelow > 0 && mp < tactic.manaBelow && mp < mpMax) {
        if (int16_t drink = ManaItem(); drink > 0) {
            use(drink);
            return NextKey(tactic);
        }
    }
    // round_ walks the openers across calls, so each opener is tried once per fight. A value above
    // 100 is an item number plus 100.
    while (round_ < tactic.openers.size()) {
        int16_t opener = tactic.openers[round_];
        if (opener > 100 && opener - 100 <= 47 && inventory(opener - 100) > 0 && itemInBattle_[opener - 100]) {
            ++round_;
            use(static_cast<int16_t>(opener - 100));
            return NextKey(tactic);
        }
        // A spell it lacks the MP for waits for a mana item; one it cannot
        // cast at all is passed over.
        bool short_ = opener >= 1 && opener <= 23 && mp < spellCosts_[opener];
        // A short spell queues the mana item and keeps round_, so the same opener is tried again
        // on the next empty queue.
        if (opener >= 1 && opener <= 23 && QueueCast(opener)) {
            if (!short_) ++round_;
            return NextKey(tactic);
        }
        // An opener it cannot use, such as an item no longer held, is passed over.
        ++round_;
    }
    if (tactic.renewsShield && deathShield == 0) {
        constexpr int16_t LIFE = 8, PHOENIX_FEATHER = 23;
        if (knownSpells(LIFE) > 0 && spellInBattle_[LIFE] && mp >= spellCosts_[LIFE]) {
            cast(LIFE);
            return NextKey(tactic);
        }
        if (inventory(PHOENIX_FEATHER) > 0 && itemInBattle_[PHOENIX_FEATHER]) {
            use(PHOENIX_FEATHER);
            return NextKey(tactic);
        }
        // Out of MP and feathers: a mana item, and Life the round after.
        if (QueueCast(LIFE)) return NextKey(tactic);
    }
    if (tactic.blow > 0 && QueueCast(tactic.blow)) return NextKey(tactic);
    // "a" is the plain weapon attack, the fallback once nothing above queued a key.
    return "a";
}

// A seed leaves the generator's low byte as the draws before left it; the
// low byte steps through all its values on its own, so stepping it back to
// 0 makes every fight of a seed the same, whatever came before.
void SeedAlone(int seed) {
    while ((random_state() & 0xFF) != 0) random_number();
    seed_random(seed);
}

// The queue and round_ are cleared so nothing left over from an earlier fight leaks into this one.
bool Bench::RunFight(const Tactic& tactic, int16_t target) {
    queued_.clear();
    round_ = 0;
    int keys = 0;
    // After KEYS_PER_FIGHT keys the hook answers an empty string, which bounds the keys one fight
    // can press.
    SetScriptEndHook([&]() -> std::string { return ++keys > KEYS_PER_FIGHT ? "" : NextKey(tactic); });
    harness::Outcome outcome = harness::RunGame([target] { RunBattle(target); });
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    SetScriptEndHook(nullptr);
    // A victory needs the battle to return normally with the character still at 1 HP or more.
    return outcome == harness::Outcome::Returned && hp >= 1;
}

bool Bench::Fight(int16_t file, int16_t entry, const Tactic& tactic, int seed) {
    SeedAlone(seed);
    enemyName.clear();
    if (entry > 0) {
        battleKind = BATTLE_KIND_BOSS;  // the entry is chosen, not drawn
        encounterLevel(1) = file;
        encounterLevel(2) = entry;
    } else {
        battleKind = BATTLE_KIND_NORMAL;
        encounterLevel(1) = file;
    }
    // A chosen entry runs as a boss battle, while a drawn encounter runs as an ordinary one
    // entered from the north.
    return RunFight(tactic, entry > 0 ? BOSS_BATTLE_ARGUMENT : DIRECTION_NORTH);
}

bool Bench::FightSleeper(int16_t user, const Tactic& tactic, int seed) {
    // The champion as shipped, asleep on its square, and nothing of the
    // fights before: no mail, no news, no ranking.
    std::string record = "USER" + std::to_string(user);
    // The record is copied afresh each time, so every fight meets the champion as the data folder
    // holds it.
    fs::copy_file(fs::path(dataDir_) / record, console_.folder.dataPath(record), fs::copy_options::overwrite_existing);
    std::vector<std::string> lines = Lines(dataDir_ + "/" + record);
    // The record's first line is written to the sleepers list, and its second line names that
    // list. A record of fewer than two lines gives a loss without a fight.
    if (lines.size() < 2) return false;
    std::error_code error;
    // Failures while listing or removing go into error and are ignored, so a missing data folder
    // skips the clean-up.
    for (const auto& entry : fs::directory_iterator(fs::path(console_.folder.path()) / "data", error)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".SLP") || name.ends_with(".ML") || name == "NEWS.TDY" || name.rfind("DRVSCORE", 0) == 0)
            fs::remove(entry.path(), error);
    }
    console_.folder.write(SleepersListName(lines[1]), lines[0] + "\r\n");
    // The attacker is a registered character of its own number, so the
    // settling of the slaying registers nobody new.
    userNumber = static_cast<int16_t>(user + 10);
    registered = 1;
    if (playerName.empty()) playerName = "Bench";
    SeedAlone(seed);
    enemyName.clear();
    // The battle kind carries the user number above BATTLE_KIND_PVP_OFFSET.
    battleKind = static_cast<int16_t>(BATTLE_KIND_PVP_OFFSET + user);
    return RunFight(tactic, user);
}

// Each fight starts from SetUp and gets its own seed: seedBase 1000, fight 2, entry 3 and file 4
// give 1000+194+33+4 = 1231.
int Bench::Victories(int16_t file, int16_t entry, const Character& c, int fights, int seedBase) {
    int won = 0;
    for (int fight = 0; fight < fights; ++fight) {
        SetUp(c);
        won += Fight(file, entry, c.way, seedBase + 97 * fight + 11 * entry + file, c.spell);
    }
    return won;
}

// Only a first line of exactly four characters counts: "0510" gives low 5 and high 10. Anything
// else leaves both at 0.
Levels LevelsOf(const std::string& dataDir, const std::string& place) {
    std::vector<std::string> lines = Lines(PlaceFile(dataDir, place));
    Levels levels;
    if (!lines.empty() && lines[0].size() == 4) {
        levels.low = Field(lines[0], 0, 2);
        levels.high = Field(lines[0], 2, 2);
    }
    return levels;
}

std::vector<std::string> NeighboursForNewcomer(const std::string& dataDir, const std::string& place) {
    std::vector<std::string> lines = Lines(PlaceFile(dataDir, place));
    std::vector<std::string> found;
    // The tagged entries come after the art and the description.
    size_t at = 2;
    // Skips to just after the second "/"; once one "/" is passed, a "+g" also counts as the
    // second.
    for (int slashes = 0; at < lines.size() && slashes < 2; ++at)
        if (lines[at] == "/" || (slashes == 1 && lines[at] == "+g")) ++slashes;
    for (; at + 1 < lines.size(); ++at) {
        const std::string& tag = lines[at];
        if (tag != "+8" && tag != "+2" && tag != "+4" && tag != "+6" && tag != "++" && tag != "+-") continue;
        std::string way = lines[at + 1];
        // A three-character line starting with 'i', or the line "a", sends the destination three
        // lines further on.
        if (way.size() == 3 && way[0] == 'i' && at + 3 < lines.size()) way = lines[at + 3];
        if (way == "a" && at + 3 < lines.size()) way = lines[at + 3];
        // A destination is kept only when it has at least five characters with '-' second, its
        // .LOC file exists, and it is not yet listed.
        if (way.size() >= 5 && way[1] == '-' && fs::exists(PlaceFile(dataDir, way)) &&
            std::find(found.begin(), found.end(), way) == found.end())
            found.push_back(way);
    }
    return found;
}

int FirstFightVictories(Bench& bench, const std::string& place, int fights, int seedBase) {
    Levels levels = LevelsOf(bench.dataDir(), place);
    // A place without a level line counts every fight as won.
    if (levels.low < 1) return fights;
    int won = 0;
    for (int fight = 0; fight < fights; ++fight) {
        bench.SetUp(Character{});
        int seed = seedBase + 131 * fight;
        // The level roll and the fight are seeded apart (seed and seed+1), so the fight does not
        // depend on how many draws the roll used.
        SeedAlone(seed);
        int16_t level = RollRandom(levels.low, levels.high);
        won += bench.Fight(level, 0, Way::AttackOnly, seed + 1);
    }
    return won;
}

// Resting does not draw the encounters again, so the character rests before
// each fight as it needs: a healer also for the MP of its cure, and it buys
// again the potions it used while its gold lasts.
void RestAsNeeded(const StageRun& run, int& turnsToday, Stretch& stretch) {
    // tired is fixed before the loop, so a character above restBelow does not rest even below
    // restUntil.
    bool healer = run.way == Way::Heals || run.way == Way::HealsWithCure2;
    int16_t cureCost = run.way == Way::HealsWithCure2 ? 22 : 5;
    bool tired = hp * 100 < hpMax * run.restBelow || (healer && mp < cureCost);
    // With hpMax 400, hp 200 and restBelow 60 it is tired (20000 < 24000), and one rest lifts it
    // to 400, capped at hpMax, which meets restUntil 90. Rests stop once the day's turns are used
    // up.
    while (tired && (hp * 100 < hpMax * run.restUntil || (healer && mp * 2 < mpMax)) && turnsToday < DAY_TURNS) {
        turnsToday += REST_TURNS;
        stretch.turns += REST_TURNS;
        ++stretch.rests;
        hp = static_cast<int16_t>(std::min(hp + REST_HP, int{hpMax}));
        mp = static_cast<int16_t>(std::min(mp + REST_MP, int{mpMax}));
    }
    // It buys only when tired, and only an item it holds none of, at the listed price while its
    // gold lasts.
    if (tired && healer)
        for (auto [item, price] : {std::pair<int16_t, int16_t>{2, 15}, {6, 40}, {11, 120}, {12, 350}})
            if (inventory(item) == 0 && gold >= price) {
                inventory(item) = 1;
                gold = static_cast<int16_t>(gold - price);
                stretch.spent += price;
            }
}

Stretch PlayDays(Bench& bench, const StageRun& run, int16_t untilLevel, int maxDays, int seed, int turnsUsedToday) {
    Stretch stretch;
    int turnsToday = turnsUsedToday;
    int32_t startExperience = experience, startGold = gold;
    int draw = seed;
    stretch.days = 1;
    auto endDay = [&] {
        stretch.turns += DAY_TURNS - turnsToday;
        turnsToday = 0;
        ++stretch.days;
    };
    auto restAsNeeded = [&] { RestAsNeeded(run, turnsToday, stretch); };
    // stretch.days starts at 1 and counts the day in progress, so maxDays days are played in full.
    while (level < untilLevel && stretch.days <= maxDays) {
        if (turnsToday >= DAY_TURNS) {
            endDay();
            continue;
        }
        ++turnsToday;
        ++stretch.turns;
        // Each move reseeds from its own draw number, so the encounters of a move do not depend on
        // the fights before it.
        SeedAlone(++draw);
        std::vector<int16_t> waiting;
        for (int direction = 0; direction < 4; ++direction) {
            // A roll of 76 to 100 (25 of 101 values) puts an enemy on that side, at a level drawn
            // from the level line.
            int16_t chance = RollRandom(0, 100);
            if (chance > 75) waiting.push_back(RollRandom(run.levels.low, run.levels.high));
        }
        bool died = false;
        for (int16_t foe : waiting) {
            restAsNeeded();
            // A rest that used up the day leaves the remaining foes unfought.
            if (turnsToday >= DAY_TURNS) break;
            ++stretch.fights;
            // The fight seed comes from the same counter as the move seeds, multiplied by 7.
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
        // endDay adds the unused turns of the day to the total.
        if (died) endDay();
    }
    stretch.experience = experience - startExperience;
    stretch.gold = gold - startGold;
    return stretch;
}

}  // namespace dravenmoor::balance

namespace dravenmoor::balance {

std::vector<BossLine> BossLines(const std::string& dataDir) {
    std::vector<BossLine> found;
    std::vector<std::string> names;
    // Places are sorted by name so the boss lines come in the same order on every file system.
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().extension() == ".LOC") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& place : names) {
        std::vector<std::string> lines = Lines(PlaceFile(dataDir, place));
        // A "+f" line followed by a seven-character line gives the file from its first two digits
        // and the entry from the next two: "0203123" gives file 2, entry 3. The last three
        // characters are not read here.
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
            // A death costs the rest of the current day: at turn 100 it adds 150.
            stretch.turns += DAY_TURNS - turnsToday % DAY_TURNS;
            hp = hpMax;
            mp = mpMax;
        }
        turnsToday %= DAY_TURNS;
    }
    // Whole days only, so a partial day at the end is dropped.
    stretch.days = stretch.turns / DAY_TURNS;
    stretch.experience = experience - startExperience;
    stretch.gold = gold - startGold;
    return stretch;
}

}  // namespace dravenmoor::balance
