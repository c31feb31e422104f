#include "balance/balance_goals.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "combat/combat.h"

namespace dravenmoor::balance {

const char* const START_PLACES[4] = {"1-003", "2-095", "3-070", "5-037-1"};

namespace {

constexpr int16_t FINAL_BOSS_FILE = 11, FINAL_BOSS_ENTRY = 5;
constexpr int16_t LIFE = 8, BERSERK = 16, STONESKIN = 17, KEEN_EDGE = 21, SPEED = 22;
constexpr int16_t MANA_DRAUGHT = 5, MANA_POTION = 13, PHOENIX_FEATHER = 23;
constexpr int16_t STRENGTH_CAP = 300;

// A kit of its level with the armour and weapon given, its cures and pack.
Kit KitOf(int16_t level, int16_t weapon, int16_t armour) {
    Kit kit;
    kit.level = level;
    kit.weapon = weapon;
    kit.armour = armour;
    return kit;
}

// The HP a fight took from a character who fights without healing.
int HpTaken(Bench& bench, const World& world, const Kit& kit, int16_t file, int16_t entry, int seed) {
    SetUpKit(bench, world, kit);
    expNext = INT16_MAX;
    int16_t before = hp;
    bool won = bench.Fight(file, entry, kit.tactic, seed);
    return won ? before - hp : before;
}

}  // namespace

bool WarnsOnArrival(const World& world, const Place& place) {
    for (const std::string& line : place.description) {
        if (line.rfind("|12", 0) != 0) continue;
        for (const Path& path : place.ways) {
            bool neverBarred = path.what == "exit +" || path.what == "exit -";
            const Place* to = world.place(path.to);
            if (!neverBarred || !to || to->high > 1 || !path.items.empty()) continue;
            if (line.find(std::string("(") + path.what.back() + ")") != std::string::npos) return true;
        }
    }
    return false;
}

Reach ForNothing(const World& world) { return ReachOfStage(world, 0, 0); }

std::vector<FirstFight> FirstFightsNearStarts(Bench& bench, const World& world, int fights, int seed) {
    std::vector<FirstFight> found;
    Reach free = ForNothing(world);
    for (const char* start : START_PLACES)
        for (const auto& [code, moves] : PlacesWithin(world, start, 2, free, NEWCOMER_MP, NEWCOMER_GOLD)) {
            const Place* place = world.place(code);
            if (!place || place->low < 1) continue;
            FirstFight f{start, code, moves, FirstFightVictories(bench, code, fights, seed), fights,
                         WarnsOnArrival(world, *place)};
            found.push_back(f);
        }
    return found;
}

int16_t FirstWeapon(const World& world, const std::string& start) {
    const Place* place = world.place(start);
    int16_t best = 48;
    int bestMax = 0;
    if (!place) return best;
    for (const Good& good : place->goods) {
        if (good.item < 48 || good.item > 66 || good.price > NEWCOMER_GOLD) continue;
        Gear gear = WeaponOf(world.dataDir(), good.item);
        if (gear.attackMin + gear.attackMax > bestMax) {
            bestMax = gear.attackMin + gear.attackMax;
            best = good.item;
        }
    }
    return best;
}

Newcomers NewcomerDeaths(Bench& bench, const World& world, const std::string& start, int restBelow, int characters,
                         int fights, int seed) {
    Newcomers result;
    result.start = start;
    result.weapon = FirstWeapon(world, start);
    const Place* home = world.place(start);
    std::vector<const Path*> ways;
    for (const Path& path : home->ways) {
        const Place* to = world.place(path.to);
        if (path.turns == 1 && path.items.empty() && path.spell == 0 && to && to->low >= 1 && !WarnsOnArrival(world, *to))
            ways.push_back(&path);
    }
    if (ways.empty()) return result;
    for (int n = 0; n < characters; ++n) {
        const Path& there = *ways[static_cast<size_t>(n) % ways.size()];
        const Place* square = world.place(there.to);
        const Path* back = nullptr;
        for (const Path& path : square->ways)
            if (path.to == start && path.items.empty()) back = &path;
        Plan plan;
        plan.kit = KitOf(1, result.weapon, 68);
        plan.loop = {Stop{there.to, square->low, square->high, 1, 0, false},
                     Stop{start, 0, 0, back ? back->turns : 1, 0, false}};
        plan.restBelow = restBelow;
        plan.cureOutside = false;
        Playing playing;
        playing.turns = 10 * 250;
        playing.seed = seed + 7919 * n;
        playing.levelUps = true;
        playing.untilFights = fights;
        Rate rate = PlayPlan(bench, world, plan, playing);
        ++result.characters;
        result.died += rate.deaths > 0;
    }
    return result;
}

std::vector<Harmless> HarmlessFoes(Bench& bench, const World& world, const RoadStage& stage, int gold, int fights,
                                   int seed) {
    std::vector<Harmless> found;
    Reach reach = ReachOfStage(world, stage.stage, gold);
    int16_t mpMax = static_cast<int16_t>(std::min(10 + 5 * (stage.level - 1), 99));
    // The foes of the stage and of the next: the ordinary ones of their
    // levels, and the bosses of their boss files.
    std::vector<std::pair<int16_t, int16_t>> foes;
    std::set<int16_t> levels;
    for (const RoadStage& s : RoadStages())
        if (s.stage == stage.stage || s.stage == stage.stage + 1) levels.insert(s.foes);
    for (int16_t level : levels)
        for (int16_t entry = 1; entry <= 10; ++entry) foes.push_back({level, entry});
    std::set<std::pair<int16_t, int16_t>> bosses;
    for (const auto& [code, place] : world.places()) {
        int bossStage = place.bossFile > 0 ? StageOfBossFile(place.bossFile) : 0;
        if (bossStage == stage.stage || bossStage == stage.stage + 1) bosses.insert({place.bossFile, place.bossEntry});
    }
    foes.insert(foes.end(), bosses.begin(), bosses.end());
    // The tricks that keep blows off: the spells and brews of defense and
    // evasion that the stage can have, once and again (Stoneskin twice,
    // Speed twice and until the evasion reaches its cap), and both; on the
    // lasting evasion of the stage's purchases.
    int16_t evasion = LastingEvasion(world, reach, gold);
    int speedCap = SpeedCastsToCap(evasion);
    std::vector<std::vector<int16_t>> tricks = {{}};
    auto castable = [&](const std::vector<int16_t>& trick) {
        int cost = 0;
        for (int16_t spell : trick) {
            if (!reach.spells.count(spell)) return false;
            cost += world.spellCost(spell);
        }
        return cost <= mpMax;
    };
    std::vector<int16_t> fastest(static_cast<size_t>(speedCap), SPEED);
    for (const std::vector<int16_t>& trick : {std::vector<int16_t>{STONESKIN}, {STONESKIN, STONESKIN}, {SPEED}, {SPEED, SPEED},
                                              fastest})
        if (castable(trick) && std::find(tricks.begin(), tricks.end(), trick) == tricks.end()) tricks.push_back(trick);
    std::vector<int16_t> both = fastest;
    both.insert(both.end(), {STONESKIN, STONESKIN});
    if (castable(both)) tricks.push_back(both);
    for (int16_t item : {STONESKIN_BREW, int16_t{47}})
        if (reach.items.count(item)) tricks.push_back({static_cast<int16_t>(100 + item)});
    for (const auto& [file, entry] : foes)
        for (int16_t armour : reach.items) {
            if (armour < 68 || armour > 79) continue;
            for (const auto& trick : tricks) {
                Kit kit = KitOf(stage.level, stage.weapon, armour);
                kit.evasion = evasion;
                kit.tactic.openers = trick;
                for (int16_t opener : trick)
                    if (opener > 100) kit.pack.push_back(static_cast<int16_t>(opener - 100));
                    else if (std::find(kit.spells.begin(), kit.spells.end(), opener) == kit.spells.end())
                        kit.spells.push_back(opener);
                int taken = 0;
                for (int fight = 0; fight < fights && taken == 0; ++fight)
                    taken += HpTaken(bench, world, kit, file, entry, seed + 97 * fight + 13 * entry + file);
                if (taken > 0) continue;
                std::string how = world.itemName(armour) + OpenersInWords(world, trick);
                found.push_back({stage.stage, file, entry, enemyName, how});
            }
        }
    return found;
}

namespace {

// The buffs of one battle: how often each is cast (its brew, or the
// feather, used first), in which order, and whether the death shield is
// kept up once the buffs are cast.
struct BuffPlan {
    int speed = 0, berserk = 0, stoneskin = 0, keen = 0, life = 0;
    bool renewsShield = false;
    int order = 0;
    auto key() const { return std::tuple(speed, berserk, stoneskin, keen, life, renewsShield, order); }
    bool operator<(const BuffPlan& other) const { return key() < other.key(); }
};

// The orders the buffs are cast in: Life (L), Speed (V), Stoneskin (S),
// Keen Edge (K), Berserk (B). Stoneskin halves the strength that Berserk
// doubles, so Berserk comes after it but in the order that strikes first.
const char* const BUFF_ORDERS[] = {"LVSKB", "VSKBL", "KBVSL", "SVLKB"};
constexpr int ORDER_COUNT = 4;

struct Fighter {
    Kit kit;
    int16_t mpMax = 0;
    std::set<int16_t> held;  // the spells known and the items carried
    int most[5] = {};        // the most casts worth trying: Life, Speed, Stoneskin, Keen Edge, Berserk
};

// The openers of a plan for a fighter: each buff as often as the plan
// says while the MP last, the mana items drunk when they run short.
std::vector<int16_t> OpenersOf(const World& world, const Fighter& f, const BuffPlan& plan) {
    std::vector<int16_t> openers;
    std::set<int16_t> used;
    int mp = f.mpMax;
    auto has = [&](int16_t thing) { return f.held.count(thing) > 0; };
    auto cast = [&](int16_t spell) {
        int cost = world.spellCost(spell);
        for (int16_t mana : {MANA_POTION, MANA_DRAUGHT}) {
            if (mp >= cost) break;
            if (has(static_cast<int16_t>(100 + mana)) && used.insert(mana).second) {
                openers.push_back(static_cast<int16_t>(100 + mana));
                mp = std::min<int>(f.mpMax, mp + world.manaOf(mana));
            }
        }
        if (!has(spell) || mp < cost) return;
        mp -= cost;
        openers.push_back(spell);
    };
    auto buff = [&](int16_t spell, int16_t item, int times) {
        for (int n = 0; n < times; ++n) {
            if (item > 0 && has(static_cast<int16_t>(100 + item)) && used.insert(item).second)
                openers.push_back(static_cast<int16_t>(100 + item));
            else
                cast(spell);
        }
    };
    for (const char* group = BUFF_ORDERS[plan.order]; *group; ++group) switch (*group) {
            case 'L': buff(LIFE, PHOENIX_FEATHER, plan.life); break;
            case 'V': buff(SPEED, 0, plan.speed); break;
            case 'S': buff(STONESKIN, STONESKIN_BREW, plan.stoneskin); break;
            case 'K': buff(KEEN_EDGE, OIL_OF_KEENNESS, plan.keen); break;
            case 'B': buff(BERSERK, BERSERK_BREW, plan.berserk); break;
        }
    return openers;
}

Kit KitOfPlan(const World& world, const Fighter& f, const BuffPlan& plan) {
    Kit kit = f.kit;
    kit.tactic.heals = true;
    kit.tactic.openers = OpenersOf(world, f, plan);
    kit.tactic.renewsShield = plan.renewsShield;
    return kit;
}

// A plan's neighbours: one cast more or less of a buff, the shield kept
// up or not, another order.
std::vector<BuffPlan> Neighbours(const Fighter& f, const BuffPlan& plan) {
    std::vector<BuffPlan> next;
    int BuffPlan::*counts[] = {&BuffPlan::life, &BuffPlan::speed, &BuffPlan::stoneskin, &BuffPlan::keen, &BuffPlan::berserk};
    for (int n = 0; n < 5; ++n)
        for (int step : {1, -1}) {
            BuffPlan other = plan;
            other.*counts[n] += step;
            if (other.*counts[n] >= 0 && other.*counts[n] <= f.most[n]) next.push_back(other);
        }
    if (f.most[0] > 0) {
        BuffPlan other = plan;
        other.renewsShield = !other.renewsShield;
        next.push_back(other);
    }
    for (int order = 0; order < ORDER_COUNT; ++order)
        if (order != plan.order) {
            BuffPlan other = plan;
            other.order = order;
            next.push_back(other);
        }
    return next;
}

struct Climber {
    Climber(Bench& b, const World& w, int s, int f) : bench(b), world(w), seed(s), fights(f) {}
    Bench& bench;
    const World& world;
    int seed;
    int fights;
    int tried = 0;
    std::map<std::pair<int, BuffPlan>, double> known;  // (fighter, plan) -> score

    // Victories, and a part of one for the share of the boss's HP taken,
    // so that a climb finds its way where no fight is won yet.
    double Score(const Fighter& f, int fighter, const BuffPlan& plan, int n, int* won = nullptr) {
        auto key = std::pair(fighter, plan);
        if (!won && n == fights && known.count(key)) return known[key];
        ++tried;
        Kit kit = KitOfPlan(world, f, plan);
        int wins = 0;
        double taken = 0;
        for (int fight = 0; fight < n; ++fight) {
            SetUpKit(bench, world, kit);
            expNext = INT16_MAX;
            wins += bench.Fight(FINAL_BOSS_FILE, FINAL_BOSS_ENTRY, kit.tactic, seed + 101 * fight);
            if (enemyHpMax > 0) taken += double(enemyHpMax - std::max<int16_t>(enemyHp, 0)) / enemyHpMax;
        }
        if (won) *won = wins;
        double score = wins + 0.99 * taken / n;
        if (n == fights) known[key] = score;
        return score;
    }

    // From a plan to better ones, one neighbour at a time, while one of
    // them scores better.
    BuffPlan Climb(const Fighter& f, int fighter, BuffPlan plan, int steps) {
        double score = Score(f, fighter, plan, fights);
        for (bool better = true; better && steps > 0;) {
            better = false;
            for (const BuffPlan& next : Neighbours(f, plan)) {
                if (--steps < 0) break;
                double s = Score(f, fighter, next, fights);
                if (s > score + 1e-9) {
                    plan = next;
                    score = s;
                    better = true;
                    break;
                }
            }
        }
        return plan;
    }
};

// How hard a weapon strikes the final boss: its maximum (as ground), the
// element against what the boss blocks and fears.
double StrikeOn(const Gear& weapon, int16_t grains, int16_t resist, int16_t weak) {
    double blow = std::min<int>(weapon.attackMax, weapon.attackMin + grains) + weapon.attackMax;
    if (weapon.element == ALL) return (resist > 0 ? blow / 5 : blow) * (weak > 0 ? 2.5 : 1);
    if (weapon.element == weak && weak > 0) blow *= 2;
    if (weapon.element == resist && resist > 0) blow /= 5;
    return blow;
}


}  // namespace

FinalBossTry FinalBossVictories(Bench& bench, const World& world, const RoadStage& stage, int16_t level, int gold,
                                int fights, int seed, const FinalBossBudget& budget) {
    FinalBossTry best;
    best.fights = fights;
    Reach reach = ReachOfStage(world, stage.stage, gold);
    int16_t mpMax = static_cast<int16_t>(MpOfLevel(level));
    int16_t evasion = LastingEvasion(world, reach, gold);
    bool engine = reach.items.count(4) > 0;
    // What the boss blocks and fears, as the battle reads its record.
    Kit probe = KitOf(level, 48, 68);
    SetUpKit(bench, world, probe);
    bench.Fight(FINAL_BOSS_FILE, FINAL_BOSS_ENTRY, probe.tactic, seed);
    int16_t resist = enemyResist, weak = enemyWeak;

    std::vector<std::pair<double, int16_t>> weapons;
    std::vector<std::pair<int, int16_t>> armours;
    for (int16_t item : reach.items) {
        if (item >= 48 && item <= 66) {
            Gear gear = WeaponOf(world.dataDir(), item);
            int16_t grains = static_cast<int16_t>(engine ? gear.attackMax - gear.attackMin : 0);
            weapons.push_back({-StrikeOn(gear, grains, resist, weak), item});
        }
        if (item >= 68 && item <= 79) armours.push_back({-ArmourOf(world.dataDir(), item).defense, item});
    }
    std::sort(weapons.begin(), weapons.end());
    std::sort(armours.begin(), armours.end());
    weapons.resize(std::min(weapons.size(), budget.weapons));
    armours.resize(std::min(armours.size(), budget.armours));

    // What every fighter carries and knows besides its weapon and armour.
    std::set<int16_t> held;
    std::vector<int16_t> spells, pack;
    for (int16_t spell : std::initializer_list<int16_t>{9, 10, 11, LIFE, BERSERK, STONESKIN, KEEN_EDGE, SPEED})
        if (reach.spells.count(spell) && world.spellCost(spell) <= mpMax) {
            spells.push_back(spell);
            held.insert(spell);
        }
    // The healing and mana items, the feather and the brews.
    const std::initializer_list<int16_t> carried = {2, 6, 11, 12, 31, 47, MANA_DRAUGHT, MANA_POTION, PHOENIX_FEATHER,
                                                    BERSERK_BREW, STONESKIN_BREW, OIL_OF_KEENNESS};
    for (int16_t item : carried)
        if (reach.items.count(item)) {
            pack.push_back(item);
            held.insert(static_cast<int16_t>(100 + item));
        }
    auto castable = [&](int16_t spell, int16_t item) {
        return held.count(spell) > 0 || (item > 0 && held.count(static_cast<int16_t>(100 + item)) > 0);
    };
    std::vector<Fighter> fighters;
    for (const auto& [strike, weapon] : weapons)
        for (const auto& [defense, armour] : armours) {
            Fighter f;
            f.kit = KitOf(level, weapon, armour);
            Gear gear = WeaponOf(world.dataDir(), weapon);
            f.kit.grains = static_cast<int16_t>(engine ? gear.attackMax - gear.attackMin : 0);
            f.kit.evasion = evasion;
            f.kit.spells = spells;
            f.kit.pack = pack;
            f.mpMax = mpMax;
            f.held = held;
            // Life once and renewed, Speed to the cap, Stoneskin twice,
            // Keen Edge once, Berserk until the strength would pass its cap.
            f.most[0] = castable(LIFE, PHOENIX_FEATHER) ? 1 : 0;
            f.most[1] = castable(SPEED, 0) ? SpeedCastsToCap(evasion) : 0;
            f.most[2] = castable(STONESKIN, STONESKIN_BREW) ? 2 : 0;
            f.most[3] = castable(KEEN_EDGE, OIL_OF_KEENNESS) ? 1 : 0;
            int rages = 0;
            for (int strength = level / 2, least = gear.attackMin + f.kit.grains; castable(BERSERK, BERSERK_BREW) &&
                                                                             strength < STRENGTH_CAP;
                 ++rages)
                strength = 2 * strength + least;
            f.most[4] = rages;
            fighters.push_back(f);
        }
    if (fighters.empty()) return best;

    Climber climber(bench, world, seed, budget.screenFights);
    // The plans every climb may start from: no buff; every buff as often as
    // it is worth; the evasion alone; the rage alone.
    auto starts = [&](const Fighter& f) {
        BuffPlan none, all, quick, rage;
        all.life = f.most[0];
        all.speed = f.most[1];
        all.keen = f.most[3];
        all.berserk = f.most[4];
        all.order = 1;
        all.renewsShield = f.most[0] > 0;
        quick.speed = f.most[1];
        quick.order = 1;
        rage.keen = f.most[3];
        rage.berserk = f.most[4];
        rage.order = 2;
        return std::vector<BuffPlan>{none, all, quick, rage};
    };
    // The pairs of weapon and armour, screened with the starting plans.
    std::vector<std::pair<double, size_t>> pairs;
    for (size_t n = 0; n < fighters.size(); ++n) {
        double top = 0;
        for (const BuffPlan& plan : starts(fighters[n]))
            top = std::max(top, climber.Score(fighters[n], static_cast<int>(n), plan, budget.screenFights));
        pairs.push_back({-top, n});
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.resize(std::min(pairs.size(), budget.keepPairs));
    for (const auto& [screened, n] : pairs) {
        const Fighter& f = fighters[n];
        std::vector<std::pair<double, BuffPlan>> found;
        for (const BuffPlan& start : starts(f)) {
            BuffPlan top = climber.Climb(f, static_cast<int>(n), start, budget.climbSteps);
            found.push_back({-climber.Score(f, static_cast<int>(n), top, budget.screenFights), top});
        }
        std::sort(found.begin(), found.end());
        std::set<BuffPlan> fought;
        for (const auto& [score, plan] : found) {
            if (fought.size() >= budget.keepTactics || !fought.insert(plan).second) continue;
            int won = 0;
            Climber full(bench, world, seed + 7, fights);
            full.Score(f, static_cast<int>(n), plan, fights, &won);
            if (won > best.won || best.how.empty()) {
                best.won = won;
                Kit kit = KitOfPlan(world, f, plan);
                best.openers = kit.tactic.openers;
                best.how = world.itemName(kit.weapon) + (kit.grains ? " +" + std::to_string(kit.grains) : "") + ", " +
                           world.itemName(kit.armour) + ", evasion " + std::to_string(kit.evasion) + "%" +
                           OpenersInWords(world, kit.tactic.openers) + (kit.tactic.renewsShield ? ", keeps Life up" : "") +
                           ", heals";
            }
        }
    }
    best.tactics = climber.tried;
    return best;
}

SleeperKill SecondCharacterKill(int16_t victimLevel) {
    constexpr double EXPERIENCE_LEAST = 40, EXPERIENCE_MOST = 80, GOLD = 40;  // a level of the victim
    return {victimLevel * (EXPERIENCE_LEAST + EXPERIENCE_MOST) / 2, victimLevel * GOLD};
}

std::vector<std::pair<std::string, std::string>> NeighbouringSquares(const World& world, int16_t level) {
    std::vector<std::pair<std::string, std::string>> pairs;
    auto holds = [&](const Place* place) { return place && place->low <= level && level <= place->high && place->low > 0; };
    for (const auto& [code, place] : world.places()) {
        if (!holds(&place)) continue;
        for (const Path& there : place.ways) {
            const Place* other = world.place(there.to);
            if (!holds(other) || there.to <= code) continue;
            bool back = std::any_of(other->ways.begin(), other->ways.end(), [&](const Path& p) { return p.to == code; });
            if (back) pairs.push_back({code, there.to});
        }
    }
    return pairs;
}

}  // namespace dravenmoor::balance
