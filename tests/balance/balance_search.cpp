#include "balance/balance_search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "combat/combat.h"
#include "effects/effects.h"
#include "records/random_integers.h"

namespace dravenmoor::balance {

namespace {

constexpr int DAY_TURNS = 250;
constexpr int REST_TURNS = 5;
constexpr int REST_HP = 200;
constexpr int REST_MP = 20;
constexpr int16_t CURES[] = {11, 10, 9};
// The healing items a pack may carry: salve, herb, potion, greater potion,
// restorative, the vial, and the two mana items.
constexpr int16_t HEALING_ITEMS[] = {2, 6, 11, 12, 31, 47, 5, 13};

int32_t HpOfLevel(int level) { return std::min(20 + 20 * (level - 1), 999); }

bool Has(const std::vector<int16_t>& list, int16_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The price of an item at a place, 0 when it is not sold there.
int PriceAt(const Place& place, int16_t item) {
    for (const Good& good : place.goods)
        if (good.item == item) return good.price;
    return 0;
}

// The gear, spells and pack of a kit on the player as it stands.
void Equip(const World& world, const Kit& kit) {
    Gear gear = Outfit(world.dataDir(), kit.weapon, kit.armour);
    attackMin = static_cast<int16_t>(std::min<int>(gear.attackMax, gear.attackMin + kit.grains));
    attackMax = gear.attackMax;
    weaponElement = gear.element;
    defense = gear.defense;
    playerResist = gear.resist;
    playerWeak = gear.weak;
    equipped(1) = kit.weapon;
    equipped(2) = kit.armour;
    inventory(kit.weapon) = static_cast<int16_t>(1 + kit.grains);
    inventory(kit.armour) = 1;
    evadePct = kit.evasion;
    for (int16_t spell : kit.spells) knownSpells(spell) = 1;
    for (int16_t item : kit.pack) inventory(item) = 1;
}

}  // namespace

int16_t LastingEvasion(const World& world, const Reach& reach, int gold) {
    ResetPlayerState();
    evadePct = 5;
    for (int16_t item : reach.items) {
        World::Effect use = world.itemUse(item);
        if (use.code != 8 && use.code != 9 && use.code != 10 && use.code != 29) continue;
        int price = reach.price.count(item) ? reach.price.at(item) : 0;
        int times = price > 0 ? std::min(40, gold / price) : 1;
        for (int n = 0; n < times; ++n) ApplyEffect(use.code, static_cast<int16_t>(std::atoi(use.argument.c_str())), 0);
    }
    return evadePct;
}

void SetUpKit(Bench& bench, const World& world, const Kit& kit) {
    bench.SetUp(Character{kit.level, Outfit(world.dataDir(), kit.weapon, kit.armour), Way::AttackOnly});
    Equip(world, kit);
}

Rate PlayPlan(Bench& bench, const World& world, const Plan& plan, const Playing& playing) {
    Rate rate;
    const bool levelUps = playing.levelUps;
    const int turns = playing.turns;
    if (playing.carryOn) {
        Equip(world, plan.kit);
    } else {
        SetUpKit(bench, world, plan.kit);
    }
    if (!levelUps) expNext = INT16_MAX;
    const int16_t baseExperience = experience;
    int32_t bank = 0;  // the gold won, kept apart from the purse's limit
    int used = 0;      // turns spent
    int dayEnd = DAY_TURNS - playing.turnsUsedToday;
    int draw = playing.seed;
    size_t at = 0;
    // Whether the character spends MP in battle: on its opening spells or
    // its cures; it then rests for its MP as well.
    bool spells = std::any_of(plan.kit.tactic.openers.begin(), plan.kit.tactic.openers.end(),
                              [](int16_t opener) { return opener < 100; }) ||
                  (plan.kit.tactic.heals && std::any_of(std::begin(CURES), std::end(CURES), [&](int16_t cure) {
                       return Has(plan.kit.spells, cure);
                   }));

    auto bestCure = [&]() -> int16_t {
        for (int16_t cure : CURES)
            if (knownSpells(cure) > 0 && mp >= world.spellCost(cure) && world.spellHeal(cure) > 0) return cure;
        return 0;
    };
    auto buyBack = [&](const Place* shop) {
        for (int16_t item : plan.kit.pack) {
            if (inventory(item) > 0) continue;
            int price = shop ? PriceAt(*shop, item) : 0;
            if (!shop) {
                // The road's model: bought wherever the character rests.
                for (const auto& [code, place] : world.places())
                    if (PriceAt(place, item) > 0 && (price == 0 || PriceAt(place, item) < price)) price = PriceAt(place, item);
            }
            if (price > 0 && bank >= price) {
                bank -= price;
                rate.spent += price;
                inventory(item) = 1;
            }
        }
    };
    auto rest = [&] {
        used += REST_TURNS;
        hp = static_cast<int16_t>(std::min<int>(hp + REST_HP, hpMax));
        mp = static_cast<int16_t>(std::min<int>(mp + REST_MP, mpMax));
    };
    // Before a fight: cures and potions between fights, then rests.
    auto prepare = [&] {
        int threshold = hpMax * plan.restBelow / 100;
        if (hp >= threshold && (!spells || mp * 4 >= mpMax)) return;
        if (plan.cureOutside)
            for (int16_t cure = bestCure(); cure > 0 && hp * 10 < hpMax * 9; cure = bestCure()) {
                mp = static_cast<int16_t>(mp - world.spellCost(cure));
                hp = static_cast<int16_t>(std::min<int>(hp + world.spellHeal(cure), hpMax));
            }
        if (plan.potionsOutside)
            for (int16_t item : HEALING_ITEMS)
                if (hp < threshold && inventory(item) > 0 && world.healOf(item) > 0) {
                    inventory(item) = 0;
                    hp = static_cast<int16_t>(std::min<int>(hp + world.healOf(item), hpMax));
                    if (world.manaOf(item) >= 999) mp = mpMax;
                }
        if (hp >= threshold && (!spells || mp * 4 >= mpMax)) return;
        while ((hp < hpMax || (spells && mp * 2 < mpMax)) && used < dayEnd) rest();
        if (plan.buysAtRest) buyBack(nullptr);
    };
    auto endDay = [&] {
        used = std::max(used, dayEnd);
        dayEnd = used + DAY_TURNS;
        hp = hpMax;
        mp = mpMax;
        at = 0;
    };
    // One fight; false when it was lost (the day ends).
    auto fight = [&](int16_t file, int16_t entry) {
        prepare();
        ++rate.fights;
        rate.bossFights += entry > 0;
        bool won = bench.Fight(file, entry, plan.kit.tactic, ++draw * 7);
        bank += gold;
        gold = 0;
        if (!levelUps) {
            rate.experience += experience - baseExperience;
            experience = baseExperience;
        }
        if (won) {
            ++rate.victories;
            rate.bossWins += entry > 0;
            return true;
        }
        ++rate.deaths;
        bank -= bank / 2;  // the purse the death halves
        endDay();
        return false;
    };

    int32_t startExperience = experience;
    while (used < turns && (playing.untilLevel == 0 || level < playing.untilLevel) &&
           (playing.untilFights == 0 || rate.fights < playing.untilFights)) {
        if (used >= dayEnd) endDay();
        const Stop& stop = plan.loop[at];
        const Place* place = world.place(stop.place);
        // The way there: its MP, then its turn.
        while (mp < stop.mp && used < dayEnd) rest();
        mp = static_cast<int16_t>(mp - stop.mp);
        used += stop.turns;
        at = (at + 1) % plan.loop.size();
        if (place && place->freeRestore) {
            hp = hpMax;
            mp = mpMax;
        }
        if (place && !place->goods.empty()) buyBack(place);
        bool alive = true;
        if (stop.low > 0) {
            SeedAlone(++draw);
            std::vector<int16_t> waiting;
            for (int direction = 0; direction < 4; ++direction) {
                int16_t chance = RollRandom(0, 100);
                if (chance > 75) waiting.push_back(RollRandom(stop.low, stop.high));
            }
            for (int16_t foe : waiting) {
                if (playing.untilFights > 0 && rate.fights >= playing.untilFights) break;
                if (!(alive = fight(foe, 0))) break;
            }
        }
        if (alive && stop.fightBoss && place && place->bossFile > 0) fight(place->bossFile, place->bossEntry);
    }
    rate.turns = used;
    if (levelUps) rate.experience = experience - startExperience;
    rate.gold = bank;
    return rate;
}

const std::vector<RoadStage>& RoadStages() {
    static const std::vector<RoadStage> stages = {
        {1, "roadsides", 2, 1, 3, 1, 49, 68, false},
        {2, "Delidia", 4, 3, 5, 2, 50, 69, false},
        {3, "Shagwood", 6, 5, 7, 3, 53, 70, false},
        {4, "Eagle", 8, 7, 10, 4, 55, 72, false},
        {5, "Phorax", 11, 10, 13, 5, 56, 72, false},
        {6, "guardians", 12, 11, 14, 5, 56, 72, false},
        {7, "upper halls", 14, 13, 16, 7, 57, 76, true},
        {8, "lower halls", 18, 16, 20, 8, 59, 76, true},
        {9, "drowned shores", 22, 20, 24, 9, 60, 74, true},
        {10, "deep dark", 27, 24, 30, 10, 62, 79, true},
    };
    return stages;
}

Plan RoadPlan(const World& world, const RoadStage& stage, int restBelow) {
    (void)world;
    Plan plan;
    plan.name = "the road";
    plan.loop = {Stop{"", stage.foes, stage.foes, 1, 0, false}};
    plan.kit.level = stage.level;
    plan.kit.weapon = stage.weapon;
    plan.kit.armour = stage.armour;
    plan.kit.tactic.heals = true;
    if (stage.stage == 1) {
        plan.kit.pack = {2};  // a salve: what every start sells
    } else {
        plan.kit.spells = {9};
        if (stage.cure2) plan.kit.spells.push_back(10);
        plan.kit.pack = {2, 6, 11, 12};
    }
    plan.restBelow = restBelow;
    plan.buysAtRest = true;
    return plan;
}

std::vector<RoadLeg> PlayRoad(Bench& bench, const World& world, int seed) {
    std::vector<RoadLeg> legs;
    int32_t savings = 100;
    int turnsToday = 0;
    bool first = true;
    for (const RoadStage& stage : RoadStages()) {
        if (stage.stage == 6) continue;  // the guardians are fought on the way, not ground
        Plan plan = RoadPlan(world, stage);
        plan.kit.level = 1;
        Playing playing;
        playing.turns = 40 * DAY_TURNS;
        playing.seed = seed += 100000;
        playing.levelUps = true;
        playing.carryOn = !first;
        playing.untilLevel = stage.lastLevel;
        playing.turnsUsedToday = turnsToday;
        int16_t from = first ? 1 : level;
        RoadLeg leg{stage, PlayPlan(bench, world, plan, playing), from, level, 0};
        turnsToday = (turnsToday + leg.rate.turns) % DAY_TURNS;
        savings += leg.rate.gold;
        leg.savings = std::min<int32_t>(savings, 30000);
        legs.push_back(leg);
        first = false;
    }
    return legs;
}

namespace {

// A group of foes as the screening fights them: an enemy level drawn as an
// arrival draws it (entry 0), or a boss (its file and entry).
struct Group {
    int16_t file = 0, entry = 0;
    bool operator<(const Group& other) const {
        return file != other.file ? file < other.file : entry < other.entry;
    }
};

// What one outfit and tactic cost and brought, a fight on average, from
// full HP and MP.
struct Screened {
    Kit kit;
    double won = 0, hpLost = 0, mpUsed = 0, itemGold = 0, experience = 0, gold = 0;
};

// The turns a fight asks for beyond the move: the rests that win back what
// it cost, and a share of the day a death loses.
double RestTurns(const Screened& s, int16_t level, int restBelow) {
    double perRest = std::min<double>(REST_HP, HpOfLevel(level) * (100 - std::min(restBelow, 90)) / 100.0);
    double rests = std::max(s.hpLost / std::max(perRest, 1.0), s.mpUsed / REST_MP);
    return REST_TURNS * rests + (1 - s.won) * DAY_TURNS / 2.0;
}

struct Search {
    Bench& bench;
    const World& world;
    const RoadStage& stage;
    int gold;
    const SearchBudget& budget;
    int seed;
    Reach reach;
    int16_t mpMax = 0;
    std::vector<Kit> weapons;  // the sharpened weapons to be had, on the road's armour
    std::vector<int16_t> armours;
    std::vector<Tactic> tactics;
    std::vector<int16_t> spells, pack;
    int16_t evasion = 5;
    std::map<Group, std::vector<Screened>> screened;  // best first

    Search(Bench& b, const World& w, const RoadStage& st, int g, const SearchBudget& bu, int se)
        : bench(b), world(w), stage(st), gold(g), budget(bu), seed(se) {
        reach = ReachOfStage(world, stage.stage, gold);
        mpMax = static_cast<int16_t>(MpOfLevel(stage.level));
    }

    bool Usable(const Path& path) const {
        for (int16_t item : path.items)
            if (!reach.items.count(item)) return false;
        if (path.spell && (!reach.spells.count(path.spell) || path.mp > mpMax)) return false;
        return path.gold == 0 && reach.places.count(path.to) > 0;
    }
    const Path* WayBetween(const std::string& from, const std::string& to) const {
        const Place* place = world.place(from);
        if (!place) return nullptr;
        const Path* best = nullptr;
        for (const Path& path : place->ways)
            if (path.to == to && Usable(path) && (!best || path.turns + path.mp < best->turns + best->mp)) best = &path;
        return best;
    }

    void Outfits() {
        int sharpenPrice = 0;
        for (const std::string& code : reach.places) {
            const Place* place = world.place(code);
            if (place && place->sharpenPrice > 0 && (sharpenPrice == 0 || place->sharpenPrice < sharpenPrice))
                sharpenPrice = place->sharpenPrice;
        }
        bool engine = reach.items.count(4) > 0;
        for (int16_t item : reach.items) {
            if (item >= 48 && item <= 66) {
                Kit kit;
                kit.weapon = item;
                Gear gear = WeaponOf(world.dataDir(), item);
                int gap = gear.attackMax - gear.attackMin;
                kit.grains = static_cast<int16_t>(engine ? gap : sharpenPrice > 0 ? std::min(gap, gold / sharpenPrice) : 0);
                weapons.push_back(kit);
            }
            if (item >= 68 && item <= 79) armours.push_back(item);
        }
        for (int16_t spell : reach.spells)
            if (world.spellCost(spell) <= mpMax) spells.push_back(spell);
        for (int16_t item : HEALING_ITEMS)
            if (reach.items.count(item)) pack.push_back(item);
        evasion = LastingEvasion(world, reach, gold);
        bool cures = Has(spells, 9) || Has(spells, 10) || Has(spells, 11) || !pack.empty();
        // The openers: each buff once, Keen Edge with Stoneskin, Daze; then
        // the buffs again and again: Berserk twice and three times,
        // Stoneskin twice, Speed half way and all the way to the evasion's
        // cap, each alone, Berserk also after Keen Edge and after Speed; and
        // the brews (100 + the item),
        // bought again at the shops of the loop, alone and before Berserk.
        auto times = [](int16_t spell, int n) { return std::vector<int16_t>(static_cast<size_t>(n), spell); };
        auto then = [](std::vector<int16_t> first, const std::vector<int16_t>& second) {
            first.insert(first.end(), second.begin(), second.end());
            return first;
        };
        int speedCap = SpeedCastsToCap(evasion);
        std::vector<std::vector<int16_t>> openers = {{}, {21}, {17}, {16}, {22}, {21, 17}, {12}};
        for (int n : {2, 3}) {
            openers.push_back(times(16, n));
            openers.push_back(then({21}, times(16, n)));
        }
        openers.push_back(times(17, 2));
        for (int n : {speedCap / 2, speedCap})
            if (n >= 2) {
                openers.push_back(times(22, n));
                openers.push_back(then(times(22, n), {16}));
            }
        for (int16_t brew : {BERSERK_BREW, STONESKIN_BREW, OIL_OF_KEENNESS}) openers.push_back({static_cast<int16_t>(100 + brew)});
        openers.push_back({100 + OIL_OF_KEENNESS, 100 + BERSERK_BREW});
        openers.push_back({100 + BERSERK_BREW, 16});
        std::set<std::vector<int16_t>> seen;
        for (const auto& list : openers) {
            int mpCost = 0;
            bool known = std::all_of(list.begin(), list.end(), [&](int16_t opener) {
                mpCost += opener < 100 ? world.spellCost(opener) : 0;
                return opener < 100 ? Has(spells, opener) : reach.items.count(static_cast<int16_t>(opener - 100)) > 0;
            });
            if (!known || mpCost > mpMax || !seen.insert(list).second) continue;
            tactics.push_back({list, cures});
        }
    }

    Kit MakeKit(const Kit& weapon, int16_t armour, const Tactic& tactic) const {
        Kit kit = weapon;
        kit.level = stage.level;
        kit.armour = armour;
        kit.evasion = evasion;
        kit.tactic = tactic;
        kit.pack = tactic.heals ? pack : std::vector<int16_t>{};
        for (int16_t spell : {9, 10, 11})
            if (tactic.heals && Has(spells, spell)) kit.spells.push_back(spell);
        for (int16_t opener : tactic.openers)
            if (opener < 100 && !Has(kit.spells, opener)) kit.spells.push_back(opener);
            else if (opener > 100 && !Has(kit.pack, static_cast<int16_t>(opener - 100)))
                kit.pack.push_back(static_cast<int16_t>(opener - 100));
        return kit;
    }

    Screened Screen(const Group& group, const Kit& kit, int seedBase) {
        Screened s;
        s.kit = kit;
        int n = budget.screenFights;
        for (int fight = 0; fight < n; ++fight) {
            SetUpKit(bench, world, kit);
            expNext = INT16_MAX;
            int16_t startExp = experience;
            int value = 0;
            for (int16_t item : kit.pack) value += reach.price.count(item) ? reach.price.at(item) : 0;
            bool won = bench.Fight(group.file, group.entry, kit.tactic, seedBase + 101 * fight);
            int left = 0;
            for (int16_t item : kit.pack)
                if (inventory(item) > 0) left += reach.price.count(item) ? reach.price.at(item) : 0;
            s.won += won;
            if (won) {
                s.hpLost += hpMax - hp;
                s.mpUsed += mpMax - mp;
                s.experience += experience - startExp;
                s.gold += gold;
            } else {
                s.hpLost += hpMax;
            }
            s.itemGold += value - left;
        }
        for (double* field : {&s.won, &s.hpLost, &s.mpUsed, &s.itemGold, &s.experience, &s.gold}) *field /= n;
        return s;
    }

    double ExpRate(const Screened& s, int restBelow = 50) const {
        return s.experience / (1.0 + RestTurns(s, stage.level, restBelow));
    }

    // The outfits and tactics for a group: the weapons on the road's
    // armour, the armours with the best weapons, then the tactics.
    void ScreenGroup(const Group& group) {
        if (screened.count(group)) return;
        int groupSeed = seed + 7919 * group.file + 131 * group.entry;
        Tactic plain{{}, !pack.empty() || Has(spells, 9)};
        int16_t roadArmour = std::find(armours.begin(), armours.end(), stage.armour) != armours.end()
                                 ? stage.armour
                                 : armours.front();
        std::vector<Screened> byWeapon;
        for (const Kit& weapon : weapons) byWeapon.push_back(Screen(group, MakeKit(weapon, roadArmour, plain), groupSeed));
        auto best = [&](std::vector<Screened>& list) {
            std::stable_sort(list.begin(), list.end(),
                             [&](const Screened& a, const Screened& b) { return ExpRate(a) > ExpRate(b); });
        };
        best(byWeapon);
        std::vector<Screened> byArmour;
        for (size_t w = 0; w < std::min<size_t>(2, byWeapon.size()); ++w)
            for (int16_t armour : armours) {
                Kit weapon = byWeapon[w].kit;
                byArmour.push_back(Screen(group, MakeKit(weapon, armour, plain), groupSeed));
            }
        best(byArmour);
        std::vector<Screened> all;
        for (size_t a = 0; a < std::min<size_t>(3, byArmour.size()); ++a)
            for (const Tactic& tactic : tactics) {
                Kit kit = byArmour[a].kit;
                all.push_back(Screen(group, MakeKit(kit, kit.armour, tactic), groupSeed));
            }
        best(all);
        screened[group] = all;
    }

    // The loops of the stage.
    struct Loop {
        std::vector<Stop> stops;
        bool boss = false;
    };
    std::vector<Loop> Loops() {
        std::vector<Loop> loops;
        std::set<std::string> seen;
        auto stopAt = [&](const std::string& code, const Path& way, bool boss) {
            const Place* place = world.place(code);
            return Stop{code, place->low, place->high, way.turns, way.mp, boss};
        };
        int16_t highest = static_cast<int16_t>(stage.foes + 1);
        for (const std::string& a : reach.places) {
            const Place* place = world.place(a);
            if (!place || place->low < 1 || place->high > highest) continue;
            for (const Path& there : place->ways) {
                if (!Usable(there)) continue;
                const Path* back = WayBetween(there.to, a);
                if (!back) continue;
                std::string key = std::min(a, there.to) + std::max(a, there.to) + std::to_string(there.turns + back->turns);
                if (!seen.insert(key).second) continue;
                loops.push_back({{stopAt(there.to, there, false), stopAt(a, *back, false)}, false});
            }
        }
        for (const std::string& q : reach.places) {
            const Place* place = world.place(q);
            if (!place || place->bossFile == 0 || !world.place(place->lair)) continue;
            const Path* back = WayBetween(place->lair, q);
            if (!back) continue;
            Path carried;
            loops.push_back({{stopAt(q, *back, true), stopAt(place->lair, carried, false)}, true});
            for (const Path& there : place->ways) {
                if (!Usable(there) || there.to == place->lair) continue;
                const Path* again = WayBetween(there.to, q);
                const Place* beside = world.place(there.to);
                if (!again || !beside || (!beside->freeRestore && beside->goods.empty())) continue;
                loops.push_back({{stopAt(q, *back, false), stopAt(there.to, there, false), stopAt(q, *again, true),
                                  stopAt(place->lair, carried, false)},
                                 true});
            }
        }
        return loops;
    }

    std::vector<Group> GroupsOf(const Loop& loop) {
        std::vector<Group> groups;
        for (const Stop& stop : loop.stops) {
            for (int16_t l = stop.low; l >= 1 && l <= stop.high; ++l) groups.push_back({l, 0});
            if (stop.fightBoss) {
                const Place* place = world.place(stop.place);
                groups.push_back({place->bossFile, place->bossEntry});
            }
        }
        return groups;
    }

    // The kits to play a loop with: the best of each of its groups, ranked
    // by what the screening says of the loop as a whole.
    std::vector<Kit> KitsFor(const Loop& loop, size_t keep) {
        std::vector<Group> groups = GroupsOf(loop);
        std::vector<Kit> candidates;
        for (const Group& group : groups) {
            ScreenGroup(group);
            const auto& list = screened[group];
            for (size_t n = 0; n < std::min<size_t>(keep, list.size()); ++n) candidates.push_back(list[n].kit);
        }
        int moves = 0;
        for (const Stop& stop : loop.stops) moves += stop.turns;
        std::vector<std::pair<double, Kit>> ranked;
        for (const Kit& kit : candidates) {
            double experience = 0, turns = moves;
            for (const Group& group : groups) {
                const auto& list = screened[group];
                auto found = std::find_if(list.begin(), list.end(), [&](const Screened& s) {
                    return s.kit.weapon == kit.weapon && s.kit.armour == kit.armour &&
                           s.kit.tactic.openers == kit.tactic.openers && s.kit.tactic.heals == kit.tactic.heals;
                });
                Screened s = found != list.end() ? *found : Screen(group, kit, seed + 17);
                double share = group.entry > 0 ? 1.0 : 0.99 / std::max(1, int(groups.size()));
                experience += share * s.experience;
                turns += share * RestTurns(s, stage.level, 50);
            }
            ranked.push_back({experience / std::max(turns, 0.5), kit});
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Kit> kits;
        for (const auto& [score, kit] : ranked) {
            bool same = std::any_of(kits.begin(), kits.end(), [&](const Kit& k) {
                return k.weapon == kit.weapon && k.armour == kit.armour && k.tactic.openers == kit.tactic.openers &&
                       k.tactic.heals == kit.tactic.heals;
            });
            if (!same) kits.push_back(kit);
            if (kits.size() >= keep) break;
        }
        return kits;
    }

    Deal Play(const Loop& loop, const Kit& kit, int restBelow, bool potions) {
        Plan plan;
        plan.loop = loop.stops;
        plan.kit = kit;
        // The travel spells of the loop's ways.
        for (size_t n = 0; n < loop.stops.size(); ++n) {
            const Stop& from = loop.stops[(n + loop.stops.size() - 1) % loop.stops.size()];
            const Stop& to = loop.stops[n];
            if (to.mp > 0) {
                const Path* way = WayBetween(from.place, to.place);
                if (way && way->spell && !Has(plan.kit.spells, way->spell)) plan.kit.spells.push_back(way->spell);
            }
        }
        plan.restBelow = restBelow;
        plan.potionsOutside = potions;
        Playing playing;
        playing.turns = budget.turns;
        playing.seed = seed + 3;
        return {plan, PlayPlan(bench, world, plan, playing)};
    }
};

}  // namespace

StageSearch SearchStage(Bench& bench, const World& world, const RoadStage& stage, int gold,
                        const SearchBudget& budget, int seed) {
    StageSearch result;
    result.stage = stage;
    Playing playing;
    playing.turns = budget.turns;
    playing.seed = seed + 3;
    // The road's own plan, as its gear table has it, whichever rest earns most.
    for (int restBelow : {30, 50, 70}) {
        Rate road = PlayPlan(bench, world, RoadPlan(world, stage, restBelow), playing);
        if (road.expPerTurn() > result.road.expPerTurn()) {
            result.road = road;
            result.roadRest = restBelow;
        }
    }
    Search search(bench, world, stage, gold, budget, seed);
    search.Outfits();
    if (search.weapons.empty() || search.armours.empty()) return result;
    // The road's squares played as well as any plan: the best gear and
    // tactic to be had by then, whichever rest earns most.
    Search::Loop roadLoop{{Stop{"", stage.foes, stage.foes, 1, 0, false}}, false};
    for (const Kit& kit : search.KitsFor(roadLoop, budget.keepGear))
        for (int restBelow : {30, 50, 70}) {
            Deal deal = search.Play(roadLoop, kit, restBelow, false);
            deal.plan.name = "the road";
            if (deal.rate.expPerTurn() > result.roadExperience.rate.expPerTurn()) result.roadExperience = deal;
            if (deal.rate.goldPerTurn() > result.roadGold.rate.goldPerTurn()) result.roadGold = deal;
        }
    std::vector<Search::Loop> loops = search.Loops();
    // Every loop once with its best kit, resting below half its HP.
    std::vector<std::pair<size_t, Deal>> first;
    for (size_t n = 0; n < loops.size(); ++n) {
        std::vector<Kit> kits = search.KitsFor(loops[n], 1);
        if (kits.empty()) continue;
        first.push_back({n, search.Play(loops[n], kits[0], 50, false)});
        // A boss fought again with no rest at all (what a character whose
        // armour the boss cannot touch would do), and resting late.
        if (loops[n].boss)
            for (int restBelow : {0, 30}) first.push_back({n, search.Play(loops[n], kits[0], restBelow, false)});
    }
    auto better = [](auto rateOf) {
        return [rateOf](const auto& a, const auto& b) { return rateOf(a.second.rate) > rateOf(b.second.rate); };
    };
    std::set<size_t> chosen;
    for (auto rateOf : {+[](const Rate& r) { return r.expPerTurn(); }, +[](const Rate& r) { return r.goldPerTurn(); }}) {
        std::stable_sort(first.begin(), first.end(), better(rateOf));
        for (size_t n = 0; n < std::min<size_t>(budget.keepLoops, first.size()); ++n) chosen.insert(first[n].first);
    }
    std::vector<Deal> tried;
    for (const auto& [n, deal] : first) tried.push_back(deal);
    for (size_t n : chosen)
        for (const Kit& kit : search.KitsFor(loops[n], budget.keepGear))
            for (int restBelow : {30, 50, 70})
                for (bool potions : {false, true}) {
                    if (potions && kit.pack.empty()) continue;
                    tried.push_back(search.Play(loops[n], kit, restBelow, potions));
                }
    auto bossOf = [](const Deal& d) {
        for (const Stop& stop : d.plan.loop)
            if (stop.fightBoss) return stop.place;
        return std::string();
    };
    std::map<std::string, Deal> bosses;
    for (const Deal& deal : tried) {
        auto pick = [&](Deal& best, auto rateOf) {
            if (best.plan.loop.empty() || rateOf(deal.rate) > rateOf(best.rate)) best = deal;
        };
        auto exp = [](const Rate& r) { return r.expPerTurn(); };
        auto goldRate = [](const Rate& r) { return r.goldPerTurn(); };
        pick(result.bestExperience, exp);
        pick(result.bestGold, goldRate);
        std::string boss = bossOf(deal);
        if (boss.empty()) {
            pick(result.bestOrdinaryExperience, exp);
            pick(result.bestOrdinaryGold, goldRate);
        } else if (deal.rate.bossWins > 0) {
            pick(bosses[boss], exp);
        }
    }
    for (auto& [place, deal] : bosses) result.bosses.push_back(deal);
    result.tried = std::move(tried);
    return result;
}

namespace {

// The road's bosses are fought with the brews, the feather and the
// restoratives of the shops, the death shield kept up with Life, and a main
// blow of the element the boss fears.
constexpr int16_t SALVE = 2, HERB = 6, POTION = 11, GREATER_POTION = 12, PHOENIX = 23, RESTORATIVE = 31, VIAL = 47;
constexpr int16_t MANA_DRAUGHT_ITEM = 5, MANA_POTION_ITEM = 13;
constexpr int16_t FIRE_SPELL = 1, ICE_SPELL = 2, LIGHTNING_SPELL = 3, PLASMA = 4, LIFE = 8, CURE3 = 11, QUAKE = 14,
                  BERSERK = 16, SPEED = 22;
const std::vector<int16_t> LANDS_PACK = {SALVE,        HERB,           POTION,          GREATER_POTION,    PHOENIX,
                                         BERSERK_BREW, STONESKIN_BREW, OIL_OF_KEENNESS, RESTORATIVE,       MANA_DRAUGHT_ITEM,
                                         MANA_POTION_ITEM};
const std::vector<int16_t> DEEP_PACK = {SALVE,        HERB,           POTION,          GREATER_POTION, PHOENIX,
                                        BERSERK_BREW, STONESKIN_BREW, OIL_OF_KEENNESS, RESTORATIVE,    VIAL,
                                        MANA_DRAUGHT_ITEM, MANA_POTION_ITEM};
constexpr int16_t STONESKIN_FIRST = 100 + STONESKIN_BREW, OIL = 100 + OIL_OF_KEENNESS, RAGE = 100 + BERSERK_BREW;

struct Fought {
    int16_t file, entry, level, weapon, grains, armour, blow;
    std::vector<int16_t> openers;
    bool deep;  // the deep pack, Cure2 and Cure3
    int healBelow = 45;
    int16_t evasion = 5;
    bool onRoute = true;
};
RouteBoss Road(const Fought& f) {
    std::vector<int16_t> spells = {LIFE};
    if (f.deep) spells.push_back(CURE3);
    return {f.file,    f.entry,  f.level, f.weapon, f.armour, f.deep || f.level >= 14, f.grains,
            f.openers, spells, f.deep ? DEEP_PACK : LANDS_PACK, true, f.onRoute, f.blow, f.healBelow, f.evasion};
}

}  // namespace

const std::vector<RouteBoss>& RouteBosses() {
    static const std::vector<RouteBoss> bosses = {
        // The guardians of the lands at level 12: the Longsword and Chain
        // Mail, the Stoneskin Brew, the oil and the Berserk Brew, and the
        // spell each fears (the Thunder Hammer and the Moonsilver Mail
        // against the Tidewyrm's storms, the Salamander Scale against the
        // fire of Mount Cinder).
        Road({6, 2, 12, 54, 0, 74, LIGHTNING_SPELL, {STONESKIN_FIRST, OIL, RAGE}, false}),  // Tidewyrm
        Road({6, 1, 12, 56, 0, 72, FIRE_SPELL, {STONESKIN_FIRST, OIL, RAGE}, false}),       // Glade Guardian
        Road({6, 7, 12, 56, 0, 72, LIGHTNING_SPELL, {STONESKIN_FIRST, OIL, RAGE}, false}),  // Ogre Warlord
        Road({6, 3, 12, 56, 0, 72, QUAKE, {STONESKIN_FIRST, OIL, RAGE}, false}),            // Stormcrown Roc
        Road({6, 4, 12, 56, 0, 73, ICE_SPELL, {STONESKIN_FIRST, OIL, RAGE}, false}),        // Cinderlord
        // The upper halls at 14: the Earthshaker Maul and Quake against the
        // Gatewarden, then the War Axe and the Earthen Plate with Plasma
        // and Cure2 from the Shrine beyond it.
        Road({6, 10, 14, 61, 0, 76, QUAKE, {OIL, RAGE}, false, 45, 15}),         // Gatewarden
        Road({6, 9, 14, 57, 0, 76, PLASMA, {STONESKIN_FIRST, OIL, RAGE}, false}),  // Minotaur
        // The lower halls at 20: the Ember Glaive ground thirteen grains (the
        // Storm Lance ground ten against the Keeper of the Maze), the
        // Moonsilver Mail.
        Road({12, 7, 20, 59, 13, 74, PLASMA, {RAGE, BERSERK}, true, 60}),          // Mother of Spiders
        Road({12, 1, 20, 60, 10, 74, LIGHTNING_SPELL, {OIL, RAGE}, true}),         // Keeper of the Maze
        // Neglif at 24: the Knight's Blade ground fifteen grains, in a rage.
        Road({13, 2, 24, 62, 15, 75, 0, {OIL, RAGE, BERSERK}, true}),  // Drowned King
        Road({13, 3, 24, 62, 15, 76, 0, {OIL, RAGE, BERSERK}, true}),  // Dread Sentinel
        // The deep dark at 27: the Nightbane ground twenty grains, Fire,
        // healing late.
        Road({14, 4, 27, 65, 20, 75, FIRE_SPELL, {OIL, RAGE, BERSERK}, true, 30, 15}),  // Herald of Night
        // The Varkalen heals itself, rises again and strikes like a falling
        // mountain: the Stormbrand ground to its edge by the Grinding Engine,
        // swung in a rage by one whom Speed, learned on the Night Stair,
        // keeps out of the way of its blows.
        Road({11, 5, 30, 66, 70, 74, 0, {SPEED, SPEED, SPEED, SPEED, SPEED, SPEED, SPEED, SPEED, OIL, RAGE}, true, 60, 15}),
        // The bosses off the route.
        Road({6, 5, 12, 56, 0, 72, QUAKE, {STONESKIN_FIRST, OIL, RAGE}, false, 45, 5, false}),            // Bandit Chief
        Road({6, 6, 12, 56, 0, 72, FIRE_SPELL, {STONESKIN_FIRST, OIL, RAGE}, false, 45, 5, false}),       // Witch of Hollowmere
        Road({6, 8, 12, 56, 0, 73, ICE_SPELL, {STONESKIN_FIRST, OIL, RAGE}, false, 45, 5, false}),        // Slag Colossus
        Road({12, 8, 20, 59, 13, 74, PLASMA, {OIL, RAGE}, true, 45, 5, false}),                           // Bone Colossus
        Road({13, 6, 24, 62, 15, 71, FIRE_SPELL, {OIL, RAGE, BERSERK}, true, 45, 5, false}),              // Frostbound Titan
        Road({13, 10, 24, 62, 15, 75, 0, {OIL, RAGE, BERSERK}, true, 45, 5, false}),                      // Deep Leviathan
        Road({14, 9, 27, 64, 20, 75, 0, {OIL, RAGE, BERSERK}, true, 45, 15, false}),                      // Night Hag
    };
    return bosses;
}

Kit RouteKit(const RouteBoss& boss) {
    Kit kit;
    kit.level = boss.level;
    kit.weapon = boss.weapon;
    kit.armour = boss.armour;
    kit.grains = boss.grains;
    kit.tactic.heals = true;
    kit.tactic.openers = boss.openers;
    kit.tactic.renewsShield = boss.renewsShield;
    kit.tactic.blow = boss.blow;
    kit.tactic.healBelow = boss.healBelow;
    kit.evasion = boss.evasion;
    kit.pack = boss.pack;
    // The openers' spells are known, their items (100 + the item) carried.
    for (int16_t opener : boss.openers)
        if (opener > 100 && std::find(kit.pack.begin(), kit.pack.end(), opener - 100) == kit.pack.end())
            kit.pack.push_back(static_cast<int16_t>(opener - 100));
        else if (opener < 100)
            kit.spells.push_back(opener);
    if (boss.blow) kit.spells.push_back(boss.blow);
    kit.spells.insert(kit.spells.end(), boss.spells.begin(), boss.spells.end());
    kit.spells.push_back(9);
    if (boss.cure2) kit.spells.push_back(10);
    return kit;
}

int RouteVictories(Bench& bench, const World& world, const RouteBoss& boss, int fights, int seed) {
    Kit kit = RouteKit(boss);
    int won = 0;
    for (int fight = 0; fight < fights; ++fight) {
        SetUpKit(bench, world, kit);
        expNext = INT16_MAX;
        won += bench.Fight(boss.file, boss.entry, kit.tactic, seed + 101 * fight);
    }
    return won;
}

int RouteTurns(Bench& bench, const World& world, int seed) {
    int turns = ROUTE_MOVES;
    for (const RouteBoss& boss : RouteBosses()) {
        if (!boss.onRoute) continue;
        Kit kit = RouteKit(boss);
        for (int attempt = 0; attempt < 5; ++attempt) {
            SetUpKit(bench, world, kit);
            expNext = INT16_MAX;
            bool won = bench.Fight(boss.file, boss.entry, kit.tactic, seed + 977 * attempt + 31 * boss.entry + boss.file);
            if (!won) {
                turns += DAY_TURNS / 2;  // the rest of the day, on average
                continue;
            }
            // Rests until full again, Cure2 or Cure1 with the MP the rests bring.
            int missing = hpMax - hp;
            turns += REST_TURNS * ((missing + REST_HP - 1) / REST_HP);
            break;
        }
    }
    return turns;
}

std::string OpenersInWords(const World& world, const std::vector<int16_t>& openers) {
    std::string text;
    for (size_t n = 0; n < openers.size();) {
        size_t run = n;
        while (run < openers.size() && openers[run] == openers[n]) ++run;
        int16_t opener = openers[n];
        text += ", " + (opener > 100 ? world.itemName(static_cast<int16_t>(opener - 100)) : world.spellName(opener));
        if (run - n > 1) text += " x" + std::to_string(run - n);
        n = run;
    }
    return text;
}

std::string Describe(const World& world, const Plan& plan) {
    std::ostringstream text;
    for (size_t n = 0; n < plan.loop.size(); ++n) {
        const Stop& stop = plan.loop[n];
        if (n) text << " > ";
        text << (stop.place.empty() ? "the road's squares" : stop.place);
        if (stop.fightBoss) text << " (f)";
    }
    const Kit& kit = plan.kit;
    text << "; " << world.itemName(kit.weapon);
    if (kit.grains) text << " +" << kit.grains;
    text << ", " << world.itemName(kit.armour);
    if (kit.evasion != 5) text << ", evasion " << kit.evasion << "%";
    text << OpenersInWords(world, kit.tactic.openers);
    if (kit.tactic.renewsShield) text << ", keeps Life up";
    if (kit.tactic.heals) text << ", heals";
    text << "; rests below " << plan.restBelow << "%";
    return text.str();
}

}  // namespace dravenmoor::balance
