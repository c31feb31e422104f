/*
 * Measures the world's balance goals by running the game's own battles on a Bench. Small helpers
 * build a kit and measure the HP one fight costs. WarnsOnArrival reads a place's red warning
 * lines. The functions for first fights, newcomer deaths and harmless foes gather places or foes
 * from the world and play each case through the bench. Every fight first resets the player's
 * global state through SetUpKit, so each measurement starts from its own kit.
 */
#include "balance/balance_goals.h"

#include <algorithm>
#include <set>

#include "combat/combat.h"

namespace dravenmoor::balance {

const char* const START_PLACES[4] = {"1-003", "2-095", "3-070", "5-037-1"};

namespace {

// Spell numbers that HarmlessFoes puts into the opener lists of its tricks.
constexpr int16_t STONESKIN = 17, SPEED = 22;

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
    // Raises the experience needed to the top so the fight cannot bring a level up midway, which
    // would spoil the measurement.
    expNext = INT16_MAX;
    int16_t before = hp;
    bool won = bench.Fight(file, entry, kit.tactic, seed);
    // A loss counts as all the HP held before the fight. A win counts the difference: 30 before
    // and 22 after gives 8.
    return won ? before - hp : before;
}

}  // namespace

bool WarnsOnArrival(const World& world, const Place& place) {
    for (const std::string& line : place.description) {
        // Only lines that begin with "|12" are read, since rfind at position 0 tests for a prefix.
        if (line.rfind("|12", 0) != 0) continue;
        for (const Path& path : place.ways) {
            bool neverBarred = path.what == "exit +" || path.what == "exit -";
            const Place* to = world.place(path.to);
            // Skips a way whose destination is unknown, holds foes above level 1, or needs items.
            if (!neverBarred || !to || to->high > 1 || !path.items.empty()) continue;
            // The line must name the way's last character in parentheses: "exit +" must appear as
            // "(+)".
            if (line.find(std::string("(") + path.what.back() + ")") != std::string::npos) return true;
        }
    }
    return false;
}

// Stage 0 with no gold to spend.
Reach ForNothing(const World& world) { return ReachOfStage(world, 0, 0); }

std::vector<FirstFight> FirstFightsNearStarts(Bench& bench, const World& world, int fights, int seed) {
    std::vector<FirstFight> found;
    Reach free = ForNothing(world);
    for (const char* start : START_PLACES)
        for (const auto& [code, moves] : PlacesWithin(world, start, 2, free, NEWCOMER_MP, NEWCOMER_GOLD)) {
            const Place* place = world.place(code);
            // Places without foes are skipped. A place within reach of two starts is listed once
            // for each start.
            if (!place || place->low < 1) continue;
            FirstFight f{start, code, moves, FirstFightVictories(bench, code, fights, seed), fights,
                         WarnsOnArrival(world, *place)};
            found.push_back(f);
        }
    return found;
}

int16_t FirstWeapon(const World& world, const std::string& start) {
    const Place* place = world.place(start);
    // Item 48 is the fallback whenever no weapon at the shop qualifies.
    int16_t best = 48;
    int bestMax = 0;
    if (!place) return best;
    for (const Good& good : place->goods) {
        // Only items 48 to 66 count as weapons here.
        if (good.item < 48 || good.item > 66 || good.price > NEWCOMER_GOLD) continue;
        Gear gear = WeaponOf(world.dataDir(), good.item);
        // Ranks by the sum of least and most attack: 2–6 (8) beats 3–4 (7). The strict comparison
        // keeps the first of a tie.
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
        // A square qualifies only if it is one turn away, needs no item or spell, has foes and
        // gives no warning.
        if (path.turns == 1 && path.items.empty() && path.spell == 0 && to && to->low >= 1 && !WarnsOnArrival(world, *to))
            ways.push_back(&path);
    }
    // With no qualifying square, the result reports zero characters.
    if (ways.empty()) return result;
    for (int n = 0; n < characters; ++n) {
        // Characters are spread round-robin over the squares: with two squares, character 3 walks
        // to ways[1].
        const Path& there = *ways[static_cast<size_t>(n) % ways.size()];
        const Place* square = world.place(there.to);
        const Path* back = nullptr;
        for (const Path& path : square->ways)
            if (path.to == start && path.items.empty()) back = &path;
        Plan plan;
        plan.kit = KitOf(1, result.weapon, 68);
        // The start stop has low 0, so the loop only fights on the square.
        plan.loop = {Stop{there.to, square->low, square->high, 1, 0, false},
                     Stop{start, 0, 0, back ? back->turns : 1, 0, false}};
        plan.restBelow = restBelow;
        plan.cureOutside = false;
        Playing playing;
        playing.turns = 10 * 250;
        // A separate seed for each character, 7919 apart.
        playing.seed = seed + 7919 * n;
        playing.levelUps = true;
        playing.untilFights = fights;
        Rate rate = PlayPlan(bench, world, plan, playing);
        ++result.characters;
        // A character counts once, however many times it died.
        result.died += rate.deaths > 0;
    }
    return result;
}

std::vector<Harmless> HarmlessFoes(Bench& bench, const World& world, const RoadStage& stage, int gold, int fights,
                                   int seed) {
    std::vector<Harmless> found;
    Reach reach = ReachOfStage(world, stage.stage, gold);
    // 10 MP plus 5 for each level above 1, capped at 99: level 3 gives 20.
    int16_t mpMax = static_cast<int16_t>(std::min(10 + 5 * (stage.level - 1), 99));
    // The foes of the stage and of the next: the ordinary ones of their
    // levels, and the bosses of their boss files.
    std::vector<std::pair<int16_t, int16_t>> foes;
    std::set<int16_t> levels;
    for (const RoadStage& s : RoadStages())
        if (s.stage == stage.stage || s.stage == stage.stage + 1) levels.insert(s.foes);
    for (int16_t level : levels)
        for (int16_t entry = 1; entry <= 10; ++entry) foes.push_back({level, entry});
    // The set keeps each boss once even when several places share it.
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
    // Every spell must be reachable, and the summed cost, one per cast, must fit within mpMax.
    auto castable = [&](const std::vector<int16_t>& trick) {
        int cost = 0;
        for (int16_t spell : trick) {
            if (!reach.spells.count(spell)) return false;
            cost += world.spellCost(spell);
        }
        return cost <= mpMax;
    };
    // With a cap of 0 this list is empty and then matches the empty trick already in the list.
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
            // Only items 68 to 79 are tried as armour.
            if (armour < 68 || armour > 79) continue;
            for (const auto& trick : tricks) {
                Kit kit = KitOf(stage.level, stage.weapon, armour);
                kit.evasion = evasion;
                kit.tactic.openers = trick;
                // Openers above 100 go into the pack as items. Spells are added once each.
                for (int16_t opener : trick)
                    if (opener > 100) kit.pack.push_back(static_cast<int16_t>(opener - 100));
                    else if (std::find(kit.spells.begin(), kit.spells.end(), opener) == kit.spells.end())
                        kit.spells.push_back(opener);
                int taken = 0;
                // Stops at the first fight that costs any HP. The seeds differ by fight, entry and
                // file.
                for (int fight = 0; fight < fights && taken == 0; ++fight)
                    taken += HpTaken(bench, world, kit, file, entry, seed + 97 * fight + 13 * entry + file);
                if (taken > 0) continue;
                std::string how = world.itemName(armour) + OpenersInWords(world, trick);
                // enemyName holds the foe's name from the last fight played.
                found.push_back({stage.stage, file, entry, enemyName, how});
            }
        }
    return found;
}

SleeperKill SecondCharacterKill(int16_t victimLevel) {
    constexpr double EXPERIENCE_LEAST = 40, EXPERIENCE_MOST = 80, GOLD = 40;  // a level of the victim
    // The average of 40 and 80 is 60 for each victim level: level 10 pays 600 experience and 400
    // gold.
    return {victimLevel * (EXPERIENCE_LEAST + EXPERIENCE_MOST) / 2, victimLevel * GOLD};
}

std::vector<std::pair<std::string, std::string>> NeighbouringSquares(const World& world, int16_t level) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // A place qualifies only if it has foes and its range includes the level.
    auto holds = [&](const Place* place) { return place && place->low <= level && level <= place->high && place->low > 0; };
    for (const auto& [code, place] : world.places()) {
        if (!holds(&place)) continue;
        for (const Path& there : place.ways) {
            const Place* other = world.place(there.to);
            // Requiring to > code records each pair once, in lexicographic order.
            if (!holds(other) || there.to <= code) continue;
            // Only pairs with a way back are kept.
            bool back = std::any_of(other->ways.begin(), other->ways.end(), [&](const Path& p) { return p.to == code; });
            if (back) pairs.push_back({code, there.to});
        }
    }
    return pairs;
}

}  // namespace dravenmoor::balance
