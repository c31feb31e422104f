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
    Gear gear = Outfit(world, kit.weapon, kit.armour);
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
    bench.SetUp(Character{kit.level, Outfit(world, kit.weapon, kit.armour), Way::AttackOnly, 0, kit.startMp});
    Equip(world, kit);
}

Gear WeaponOf(const World& world, int16_t item) { return WeaponOfLine(world.itemName(item), world.itemBattle(item).argument); }
Gear ArmourOf(const World& world, int16_t item) { return ArmourOfLine(world.itemName(item), world.itemBattle(item).argument); }
Gear Outfit(const World& world, int16_t weapon, int16_t armour) {
    return Outfit(WeaponOf(world, weapon), ArmourOf(world, armour));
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
    int32_t bank = playing.purse;  // the gold on hand and won, kept apart from the purse's limit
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
        int16_t before = level;
        bool won = bench.Fight(file, entry, plan.kit.tactic, ++draw * 7);
        bank += gold;
        gold = 0;
        if (levelUps)
            for (int16_t reached = static_cast<int16_t>(before + 1); reached <= level; ++reached) rate.levelTurn[reached] = used;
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
           (playing.untilFights == 0 || rate.fights < playing.untilFights) &&
           (playing.untilGold == 0 || bank < playing.untilGold)) {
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
    rate.gold = bank - playing.purse;
    return rate;
}

const std::vector<RoadStage>& RoadStages() {
    static const std::vector<RoadStage> stages = {
        {1, "roadsides", 2, 1, 3, 1, 49, 68, false},
        {2, "Delidia", 4, 3, 5, 2, 50, 68, false},
        {3, "Shagwood", 6, 5, 7, 3, 53, 68, false},
        {4, "Eagle", 8, 7, 10, 4, 53, 70, false},
        {5, "Phorax", 11, 10, 13, 5, 52, 72, false},
        {6, "guardians", 12, 11, 14, 5, 52, 72, false},
        {7, "upper halls", 14, 13, 16, 7, 53, 72, true},
        {8, "lower halls", 18, 16, 20, 8, 59, 72, true},
        {9, "drowned shores", 22, 20, 24, 9, 60, 71, true},
        {10, "deep dark", 27, 24, 30, 10, 60, 75, true},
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
    // A salve, what every start sells; then a herb, a healing potion from
    // the crags and a greater potion from the Labyrinth on.
    plan.kit.pack = stage.stage == 1 ? std::vector<int16_t>{2}
                    : stage.stage <= 3 ? std::vector<int16_t>{2, 6}
                    : stage.stage <= 6 ? std::vector<int16_t>{2, 6, 11}
                                       : std::vector<int16_t>{2, 6, 11, 12};
    if (stage.stage > 1) plan.kit.spells = {9};
    if (stage.cure2) plan.kit.spells.push_back(10);
    plan.restBelow = restBelow;
    plan.buysAtRest = true;
    return plan;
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
        mpMax = static_cast<int16_t>(MpOfLevel(stage.level, ROAD_START_MP));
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
                Gear gear = WeaponOf(world, item);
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

// The road's bosses are fought with what the road can pay for: the weapon
// and armour the route names (most of them the road's own by then), the
// Berserk Brew and the oil or the Keen Edge, Life kept up (a Phoenix
// Feather when the MP fall short, a mana item or a Restorative for them),
// a main blow of the element the boss fears, and the potions where the plan
// heals. Against a boss that strikes hard the road does not heal: a blow
// that would kill it takes the Life spell instead and leaves it whole, and
// every MP goes to Life again (the Berserk spell would take them all).
constexpr int16_t SALVE = 2, HERB = 6, POTION = 11, GREATER_POTION = 12, PHOENIX = 23, RESTORATIVE = 31, VIAL = 47;
constexpr int16_t MANA_DRAUGHT_ITEM = 5, MANA_POTION_ITEM = 13;
constexpr int16_t FIRE_SPELL = 1, ICE_SPELL = 2, LIGHTNING_SPELL = 3, PLASMA = 4, LIFE = 8, CURE3 = 11, QUAKE = 14,
                  BERSERK = 16, STONESKIN = 17, KEEN_EDGE = 21, SPEED = 22;
constexpr int16_t STONESKIN_FIRST = 100 + STONESKIN_BREW, OIL = 100 + OIL_OF_KEENNESS, RAGE = 100 + BERSERK_BREW,
                  PHOENIX_FIRST = 100 + PHOENIX;
// The lands' pack: the feather, the brews, a herb and a salve, a draught.
const std::vector<int16_t> LEAN_PACK = {PHOENIX, BERSERK_BREW, STONESKIN_BREW, HERB, SALVE, MANA_DRAUGHT_ITEM};
// What a plan that never heals carries: the feather, the brew and what
// gives MP; and with it the potions of one that heals.
// The lands' pack with a Restorative: MP and HP back at once, for a boss
// that strikes hard enough to take Life again and again.
const std::vector<int16_t> RESTORING_PACK = {PHOENIX, BERSERK_BREW, STONESKIN_BREW, RESTORATIVE, HERB, SALVE, MANA_DRAUGHT_ITEM};
const std::vector<int16_t> SHIELD_PACK = {PHOENIX, BERSERK_BREW, RESTORATIVE, MANA_POTION_ITEM, MANA_DRAUGHT_ITEM};
const std::vector<int16_t> HEALING_PACK = {PHOENIX, BERSERK_BREW, RESTORATIVE, GREATER_POTION, POTION, HERB, SALVE,
                                           MANA_POTION_ITEM, MANA_DRAUGHT_ITEM};
// What a plan that neither heals nor keeps its feather carries in the deep:
// the brew and what gives MP, the Vial of Elixir among it.
const std::vector<int16_t> ELIXIR_PACK = {BERSERK_BREW, RESTORATIVE, VIAL, MANA_POTION_ITEM, MANA_DRAUGHT_ITEM};
const std::vector<int16_t> DEEP_PACK = {PHOENIX, BERSERK_BREW, RESTORATIVE, VIAL, GREATER_POTION, POTION, HERB, SALVE,
                                        MANA_POTION_ITEM, MANA_DRAUGHT_ITEM};

struct Fought {
    int16_t file, entry, level;
    int opens;  // the stage it opens; 0 for a boss the road does not fight
    int16_t weapon, grains, armour, blow;
    std::vector<int16_t> openers;
    std::vector<int16_t> pack;
    int healBelow = 0;  // 0: it never heals, Life kept up instead
    int16_t evasion = 5;
    bool itemsFirst = false;
};
// Cure2 is taught beyond the Gatewarden, Cure3 in Lowmere.
RouteBoss Meet(const Fought& f) {
    bool neglif = f.file == 11 || f.file == 13 || f.file == 14;
    std::vector<int16_t> spells = {LIFE};
    if (neglif) spells.push_back(CURE3);
    bool cure2 = neglif || f.file == 12 || (f.file == 6 && f.entry == 9);
    return {f.file,  f.entry, f.level,    f.weapon, f.armour,    cure2,     f.grains,       f.openers, spells,
            f.pack,  true,    f.opens > 0, f.blow,  f.healBelow, f.evasion, f.itemsFirst, f.opens};
}

constexpr int16_t FROSTBITE_DAGGER = 52, FLAME_BRAND = 53, STONEBREAKER = 55, THUNDER_HAMMER = 54, EMBER_GLAIVE = 59, STORM_LANCE = 60, KNIGHTS_BLADE = 62,
                  STORMBRAND = 66;
constexpr int16_t STUDDED_LEATHER = 70, FUR_CLOAK = 71, CHAIN_MAIL = 72, SALAMANDER_SCALE = 73, MOONSILVER_MAIL = 74,
                  STORMGUARD_PLATE = 75, EARTHEN_PLATE = 76, AEGIS_OF_AGES = 79;

}  // namespace

const std::vector<RouteBoss>& RouteBosses() {
    static const std::vector<RouteBoss> bosses = {
        // The guardians of the lands, the Witch of Hollowmere (whose book
        // teaches Levitate, up to the Ember Glaive in the High Boughs) and
        // the Gatewarden, at levels 16 to 18, the road played on in Phorax
        // to them. The Cinderlord and the Slag Colossus fear ice: the
        // Frostbite Dagger, with the oil or the Keen Edge. The Gatewarden
        // strikes hard and rises three times: a Restorative gives back the
        // MP of Life.
        Meet({6, 6, 16, 7, FLAME_BRAND, 0, CHAIN_MAIL, 0, {RAGE}, LEAN_PACK}),                                // Witch of Hollowmere
        Meet({6, 2, 16, 7, THUNDER_HAMMER, 0, FUR_CLOAK, 0, {RAGE}, LEAN_PACK}),                              // Tidewyrm
        Meet({6, 1, 16, 7, EMBER_GLAIVE, 0, CHAIN_MAIL, 0, {PHOENIX_FIRST, RAGE}, LEAN_PACK}),                // Glade Guardian
        Meet({6, 7, 16, 7, THUNDER_HAMMER, 0, STUDDED_LEATHER, 0, {KEEN_EDGE, RAGE}, LEAN_PACK}),             // Ogre Warlord
        Meet({6, 3, 17, 7, STONEBREAKER, 0, CHAIN_MAIL, 0, {KEEN_EDGE, RAGE}, LEAN_PACK}),                    // Stormcrown Roc
        Meet({6, 4, 17, 7, FROSTBITE_DAGGER, 0, SALAMANDER_SCALE, 0, {OIL, RAGE}, LEAN_PACK}),  // Cinderlord
        Meet({6, 10, 18, 7, EMBER_GLAIVE, 0, CHAIN_MAIL, 0, {PHOENIX_FIRST, OIL, RAGE}, RESTORING_PACK}),  // Gatewarden
        // The upper halls at 18, Plasma and Cure2 from the Shrine beyond the
        // Gatewarden.
        Meet({6, 9, 18, 8, EMBER_GLAIVE, 0, CHAIN_MAIL, 0, {KEEN_EDGE, RAGE}, LEAN_PACK}),  // Minotaur
        // The lower halls at 21: the Ember Glaive, and the Storm Lance
        // against the Keeper of the Maze.
        Meet({12, 7, 22, 9, EMBER_GLAIVE, 1, EARTHEN_PLATE, FIRE_SPELL, {RAGE, BERSERK}, HEALING_PACK, 30, 5, true}),  // Mother of Spiders
        // The Bone Colossus, whose lair sells the Vial of Elixir that the
        // drowned shores' kits carry, at 23 when the purse holds the
        // Restorative that keeps Life up against its femur.
        Meet({12, 8, 23, 9, EMBER_GLAIVE, 0, CHAIN_MAIL, 0, {KEEN_EDGE, RAGE}, RESTORING_PACK}),  // Bone Colossus
        Meet({12, 1, 25, 9, STORM_LANCE, 0, CHAIN_MAIL, 0, {KEEN_EDGE, RAGE}, SHIELD_PACK}),   // Keeper of the Maze
        // Neglif at 25: the Knight's Blade, the drowned shores' bosses met
        // at 30 and 31 as the purse holds it.
        Meet({13, 2, 30, 10, KNIGHTS_BLADE, 0, STORMGUARD_PLATE, 0, {KEEN_EDGE, RAGE}, DEEP_PACK}),  // Drowned King
        Meet({13, 3, 31, 10, KNIGHTS_BLADE, 0, EARTHEN_PLATE, 0, {KEEN_EDGE, RAGE}, DEEP_PACK}),     // Dread Sentinel
        // The deep dark at 30: the Knight's Blade ground to its edge, the
        // Stormguard Plate of the drowned shores, Fire (the Nightbane lies in
        // the Night Hag's hut, off the road).
        Meet({14, 4, 37, 11, KNIGHTS_BLADE, 33, STORMGUARD_PLATE, FIRE_SPELL, {RAGE, BERSERK}, DEEP_PACK}),  // Herald of Night
        // The Varkalen heals itself, rises again and strikes like a falling
        // mountain: the Stormbrand ground to its edge by the Grinding Engine,
        // swung in a rage by one whom Speed, learned on the Night Stair,
        // keeps out of the way of its blows, both tomes read for their
        // evasion, a Phoenix Feather first, Life kept up on the mana of the
        // Vial, a Restorative and the mana items; met at 41, when the purse
        // holds the tomes beside the ground Stormbrand.
        Meet({11, 5, 41, 12, STORMBRAND, 70, MOONSILVER_MAIL, 0,
              {PHOENIX_FIRST, SPEED, SPEED, SPEED, SPEED, SPEED, SPEED, SPEED, SPEED, RAGE}, ELIXIR_PACK, 0, 15}),
        // The bosses off the road.
        Meet({6, 5, 16, 0, EMBER_GLAIVE, 0, CHAIN_MAIL, 0, {KEEN_EDGE, RAGE}, LEAN_PACK}),                   // Bandit Chief
        Meet({6, 8, 17, 0, FROSTBITE_DAGGER, 0, SALAMANDER_SCALE, 0, {KEEN_EDGE, RAGE}, LEAN_PACK}),  // Slag Colossus
        Meet({13, 6, 37, 0, EMBER_GLAIVE, 1, FUR_CLOAK, 0, {KEEN_EDGE, RAGE}, DEEP_PACK}),        // Frostbound Titan
        Meet({13, 10, 37, 0, KNIGHTS_BLADE, 0, STORMGUARD_PLATE, 0, {KEEN_EDGE, RAGE}, DEEP_PACK}),     // Deep Leviathan
        Meet({14, 9, 37, 0, KNIGHTS_BLADE, 33, STORMGUARD_PLATE, FIRE_SPELL, {RAGE, BERSERK}, DEEP_PACK}),   // Night Hag
    };
    return bosses;
}

Kit RouteKit(const RouteBoss& boss) {
    Kit kit;
    kit.level = boss.level;
    kit.weapon = boss.weapon;
    kit.armour = boss.armour;
    kit.grains = boss.grains;
    kit.tactic.heals = boss.healBelow > 0;
    kit.tactic.openers = boss.openers;
    kit.tactic.renewsShield = boss.renewsShield;
    kit.tactic.blow = boss.blow;
    kit.tactic.healBelow = boss.healBelow;
    kit.tactic.itemsFirst = boss.itemsFirst;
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

int32_t PriceOf(const World& world, int16_t item) {
    int32_t cheapest = 0;
    for (const auto& [code, place] : world.places())
        if (int price = PriceAt(place, item); price > 0 && (cheapest == 0 || price < cheapest)) cheapest = price;
    return cheapest;
}

namespace {

int32_t CheapestGrain(const World& world) {
    int32_t cheapest = 0;
    for (const auto& [code, place] : world.places())
        if (place.sharpenPrice > 0 && (cheapest == 0 || place.sharpenPrice < cheapest)) cheapest = place.sharpenPrice;
    return cheapest;
}

// The items sold whose use is one of the effects given, cheapest first.
std::vector<int16_t> SoldWithUse(const World& world, std::initializer_list<int16_t> effects) {
    std::vector<std::pair<int32_t, int16_t>> found;
    for (int16_t item = 1; item <= 47; ++item) {
        int32_t price = PriceOf(world, item);
        if (price > 0 && std::find(effects.begin(), effects.end(), world.itemUse(item).code) != effects.end())
            found.push_back({price, item});
    }
    std::sort(found.begin(), found.end());
    std::vector<int16_t> items;
    for (const auto& [price, item] : found) items.push_back(item);
    return items;
}

// The name of entry `entry` of an enemy level file.
std::string BossName(const World& world, int16_t file, int16_t entry) {
    std::vector<std::string> lines = DataLines(world.dataDir() + "/" + EnemyLevelFileName(file));
    size_t at = 1 + 3 * static_cast<size_t>(entry - 1);
    return at < lines.size() ? lines[at] : "";
}

// The tomes that give a kit its evasion: 5% each, the first time.
std::vector<int16_t> TomesOf(const World& world, const Kit& kit) {
    std::vector<int16_t> tomes = SoldWithUse(world, {EFFECT_IMPRINT_ATTACK_SPELLS, EFFECT_IMPRINT_HEALING_SPELLS});
    size_t needed = kit.evasion > 5 ? static_cast<size_t>((kit.evasion - 1) / 5) : 0;
    tomes.resize(std::min(tomes.size(), needed));
    return tomes;
}

}  // namespace

int32_t Holding::CostOf(const World& world, const Kit& kit) const {
    int32_t cost = 0;
    for (int16_t item : {kit.weapon, kit.armour})
        if (!items.count(item)) cost += PriceOf(world, item);
    auto held = grains.find(kit.weapon);
    int16_t has = held == grains.end() ? 0 : held->second;
    if (kit.grains > has) {
        Gear gear = WeaponOf(world, kit.weapon);
        int32_t byGrain = (kit.grains - has) * CheapestGrain(world);
        std::vector<int16_t> engines = SoldWithUse(world, {EFFECT_SHARPEN_FULL});
        if (kit.grains >= gear.attackMax - gear.attackMin && !engines.empty())
            byGrain = std::min(byGrain, PriceOf(world, engines.front()));
        cost += byGrain;
    }
    for (int16_t tome : TomesOf(world, kit))
        if (!items.count(tome)) cost += PriceOf(world, tome);
    for (int16_t item : kit.pack)
        if (!items.count(item)) cost += PriceOf(world, item);
    return cost;
}

void Holding::Buy(const World& world, const Kit& kit) {
    items.insert(kit.weapon);
    items.insert(kit.armour);
    grains[kit.weapon] = std::max(grains[kit.weapon], kit.grains);
    for (int16_t tome : TomesOf(world, kit)) items.insert(tome);
    items.insert(kit.pack.begin(), kit.pack.end());
}

double Road::DaysAt(int16_t level) const {
    auto at = levelTurn.find(level);
    if (at == levelTurn.end()) return 0;
    auto next = levelTurn.find(static_cast<int16_t>(level + 1));
    int until = next == levelTurn.end() ? turns() : next->second;
    return std::max(0, until - at->second) / double(DAY_TURNS);
}

double Road::DaysUntilPast(int16_t level) const {
    if (!levelTurn.count(level)) return 0;
    auto next = levelTurn.find(static_cast<int16_t>(level + 1));
    return (next == levelTurn.end() ? turns() : next->second) / double(DAY_TURNS);
}

Road PlayRoad(Bench& bench, const World& world, int seed) {
    constexpr int32_t PURSE_LIMIT = 30000;
    Road road;
    Holding holding;
    int32_t purse = 100, savings = 100;
    int16_t roadLevel = 1;
    int16_t roadExperience = 0;
    int turn = 0;
    road.levelTurn[1] = 0;
    std::vector<const RouteBoss*> route, offRoute;
    for (const RouteBoss& boss : RouteBosses()) (boss.onRoute ? route : offRoute).push_back(&boss);
    size_t nextBoss = 0;
    std::set<const RouteBoss*> measured;
    int32_t restocked = 0;  // what the squares' potions bought again have cost so far

    // Plays a stage's squares from where the road stands until it reaches a
    // level or holds some gold (the potions it lacks bought first).
    auto play = [&](const RoadStage& stage, int16_t untilLevel, int32_t untilGold) {
        Plan plan = RoadPlan(world, stage);
        std::vector<int16_t> pack;
        for (int16_t item : plan.kit.pack) {
            if (!holding.items.count(item) && PriceOf(world, item) <= purse) {
                purse -= PriceOf(world, item);
                restocked += PriceOf(world, item);
                holding.items.insert(item);
            }
            if (holding.items.count(item)) pack.push_back(item);
        }
        plan.kit.pack = pack;
        plan.kit.level = roadLevel;
        SetUpKit(bench, world, plan.kit);
        experience = roadExperience;
        expNext = static_cast<int16_t>(ExperienceOfLevel(roadLevel + 1));
        Playing playing;
        playing.turns = 40 * DAY_TURNS;
        playing.seed = seed += 100000;
        playing.levelUps = true;
        playing.carryOn = true;
        playing.untilLevel = untilLevel;
        playing.untilGold = untilGold;
        playing.turnsUsedToday = turn % DAY_TURNS;
        playing.purse = purse;
        Rate rate = PlayPlan(bench, world, plan, playing);
        for (const auto& [reached, at] : rate.levelTurn) road.levelTurn[reached] = turn + at;
        turn += rate.turns;
        road.grinding += rate.turns;
        purse = std::min(purse + rate.gold, PURSE_LIMIT);
        savings += rate.gold;
        roadLevel = level;
        roadExperience = experience;
        for (int16_t item : plan.kit.pack)
            if (inventory(item) < 1) holding.items.erase(item);
        return rate;
    };
    // Buys what a kit lacks, after playing the squares for the gold where
    // the purse falls short; what it cost.
    auto pay = [&](const Kit& kit, const RoadStage& squares, int& shortTurns) {
        int32_t cost = holding.CostOf(world, kit);
        if (cost > purse) shortTurns += play(squares, 0, cost).turns;
        purse -= cost;
        holding.Buy(world, kit);
        return cost;
    };
    // The bosses off the route that the road's level has reached, measured
    // against what the road holds as it comes to their level (a detour it
    // may take before it buys the route's next gear); then the route's
    // bosses that open the stage the road goes to next, in its order, each
    // at its level (the squares played on to it), fought until it falls (a
    // lost fight halves the purse and ends the day; what it used is bought
    // again).
    auto fightBosses = [&](const RoadStage& squares, int nextStage, Rate& leg) {
        for (const RouteBoss* boss : offRoute) {
            if (boss->level > roadLevel || !measured.insert(boss).second) continue;
            RoadBossFight fight;
            fight.boss = *boss;
            fight.purse = purse;
            fight.turn = turn;
            fight.cost = holding.CostOf(world, RouteKit(*boss));
            fight.name = BossName(world, boss->file, boss->entry);
            road.bosses.push_back(fight);
        }
        while (nextBoss < route.size() && route[nextBoss]->opens <= nextStage) {
            const RouteBoss& boss = *route[nextBoss++];
            if (roadLevel < boss.level) {
                Rate more = play(squares, boss.level, 0);
                leg.turns += more.turns;
                leg.fights += more.fights;
                leg.victories += more.victories;
                leg.deaths += more.deaths;
                leg.experience += more.experience;
                leg.gold += more.gold;
                leg.spent += more.spent;
            }
            RoadBossFight fight;
            fight.boss = boss;
            fight.purse = purse;
            fight.turn = turn;
            Kit kit = RouteKit(boss);
            fight.cost = pay(kit, squares, fight.shortTurns);
            for (int attempt = 0; attempt < 20; ++attempt) {
                SetUpKit(bench, world, kit);
                expNext = INT16_MAX;
                bool won = bench.Fight(boss.file, boss.entry, kit.tactic, seed + 977 * attempt + 31 * boss.entry + boss.file);
                fight.name = enemyName;
                ++fight.fights;
                for (int16_t item : kit.pack)
                    if (inventory(item) < 1) holding.items.erase(item);
                if (won) {
                    int rests = REST_TURNS * ((hpMax - hp + REST_HP - 1) / REST_HP);
                    turn += rests;
                    road.route += rests;
                    break;
                }
                purse -= purse / 2;
                int lost = DAY_TURNS - turn % DAY_TURNS;
                turn += lost;
                road.route += lost;
                fight.cost += pay(kit, squares, fight.shortTurns);
            }
            road.bosses.push_back(fight);
        }
    };

    const std::vector<RoadStage>& stages = RoadStages();
    const RoadStage* last = nullptr;
    for (size_t n = 0; n < stages.size(); ++n) {
        const RoadStage& stage = stages[n];
        if (stage.stage == 6) continue;  // the guardians are fought on the way, not ground
        int nextStage = n + 1 < stages.size() ? stages[n + 1].stage : stage.stage + 1;
        if (nextStage == 6) nextStage = 7;
        RoadLeg leg;
        leg.stage = stage;
        leg.arrival = purse;
        leg.from = roadLevel;
        leg.gear = pay(RoadPlan(world, stage).kit, last ? *last : stage, leg.shortTurns);
        int32_t restockedBefore = restocked;
        if (roadLevel < stage.lastLevel) {
            leg.rate = play(stage, stage.lastLevel, 0);
            leg.rate.levelTurn.clear();
        }
        fightBosses(stage, nextStage, leg.rate);
        leg.restock = restocked - restockedBefore;
        leg.to = roadLevel;
        leg.purse = purse;
        leg.savings = std::min(savings, PURSE_LIMIT);
        road.legs.push_back(leg);
        last = &stage;
    }
    // The route's bosses beyond the last stage: its squares played on to
    // their level.
    while (last && nextBoss < route.size()) {
        RoadLeg leg;
        leg.stage = *last;
        leg.onward = true;
        leg.arrival = purse;
        leg.from = roadLevel;
        int32_t restockedBefore = restocked;
        fightBosses(*last, 99, leg.rate);
        leg.restock = restocked - restockedBefore;
        leg.to = roadLevel;
        leg.purse = purse;
        leg.savings = std::min(savings, PURSE_LIMIT);
        road.legs.push_back(leg);
    }
    road.route += ROUTE_MOVES;
    return road;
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
