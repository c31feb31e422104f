// The designer's measuring tool: fights the enemies of a data folder with
// the game's own battle and prints the figures of the balance notes in
// docs/world.md: the first fights around every start and the newcomers who
// die there, the road stage by stage and the days to the first completion,
// the best deal a character of each stage can find (and what the one deal
// the world cannot blunt, a second character slain asleep, is worth there),
// the foes that some armour or trick leaves harmless, and the final boss
// tried two stages early.
//
//   build/dravenmoor-balance [DATA_DIR] [SEED] [WHAT]
//
// WHAT is "all" (the default), "newcomers", "road", "harmless", "final" or
// a stage number (its search alone).
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "balance/balance_bench.h"
#include "balance/balance_goals.h"
#include "balance/balance_search.h"
#include "balance/balance_world.h"
#include "combat/combat.h"

using namespace dravenmoor;
using namespace dravenmoor::balance;

namespace {

void ShowNewcomers(Bench& bench, const World& world, int seed) {
    std::string free;
    Reach forNothing = ForNothing(world);
    for (int16_t item : forNothing.items)
        if (item != 1 && item != 48 && item != 68) free += (free.empty() ? "" : ", ") + world.itemName(item);
    std::set<int16_t> travel;  // the spells that open a way somewhere
    for (const auto& [code, place] : world.places())
        for (const Path& path : place.ways)
            if (path.spell > 0 && forNothing.spells.count(path.spell)) travel.insert(path.spell);
    for (int16_t spell : travel) free += ", " + world.spellName(spell);
    std::printf("Squares within two moves of a start for a new character who holds and knows what it can have for\n"
                "nothing (%s), on the way every step that costs no turn; its fights there (200 each, the knife):\n",
                free.c_str());
    for (const FirstFight& f : FirstFightsNearStarts(bench, world, 200, seed + 5000)) {
        const Place* place = world.place(f.place);
        std::printf("  %-8s %d move%s %-8s levels %02d%02d: %5.1f%% won%s\n", f.start.c_str(), f.moves,
                    f.moves == 1 ? " " : "s", f.place.c_str(), place->low, place->high, 100.0 * f.won / f.fights,
                    f.warned ? ", warns on arrival" : "");
    }
    std::printf("\nNew characters who die in their first 15 fights, of 30 a start (first weapon bought):\n");
    for (const char* start : START_PLACES) {
        std::printf("  %-8s %-18s", start, world.itemName(FirstWeapon(world, start)).c_str());
        for (int rest : {30, 50, 70}) {
            Newcomers n = NewcomerDeaths(bench, world, start, rest, 30, 15, seed + 77 + 1000 * start[0] + start[4]);
            std::printf("  resting below %d%%: %2d", rest, n.died);
        }
        std::printf("\n");
    }
    std::printf("\nSquares where a champion sleeps, without foes while the champion lies there:");
    for (const auto& [square, champion] : world.sleepers()) std::printf(" %s (%s)", square.c_str(), champion.c_str());
    std::printf("\nNeighbouring squares of each stage's own level:\n");
    for (int16_t level : {1, 2, 3, 4, 5, 7, 8, 9, 10}) {
        std::printf("  level %2d:", level);
        for (const auto& [a, b] : NeighbouringSquares(world, level)) std::printf(" %s-%s", a.c_str(), b.c_str());
        std::printf("\n");
    }
}

std::vector<int> Road(Bench& bench, const World& world, int seed, int& roadTurns, int& route) {
    std::vector<RoadLeg> road = PlayRoad(bench, world, seed);
    std::printf("\nThe road (the road's squares and gear, resting below 70%%, cures between fights):\n");
    std::printf("  %-19s %-5s %6s %6s %6s %7s %6s %8s\n", "stage", "lvls", "fights", "turns", "exp", "gold", "deaths",
                "savings");
    std::vector<int> budget(12, 100);
    roadTurns = 0;
    for (const RoadLeg& leg : road) {
        std::printf("  %2d %-16s %2d-%-2d %6d %6d %6d %7d %6d %8d\n", leg.stage.stage, leg.stage.name, leg.from, leg.to,
                    leg.rate.fights, leg.rate.turns, leg.rate.experience, leg.rate.gold, leg.rate.deaths, leg.savings);
        budget[static_cast<size_t>(leg.stage.stage)] = leg.savings;
        roadTurns += leg.rate.turns;
    }
    budget[6] = budget[5];
    route = RouteTurns(bench, world, seed);
    std::printf("  the road: %d turns of grinding, %d of the route and its bosses: %.1f days\n", roadTurns, route,
                (roadTurns + route) / 250.0);
    return budget;
}

void Show(const World& world, const char* what, const Deal& deal, double roadExp, double roadGold) {
    if (deal.plan.loop.empty()) return;
    std::printf("  %-13s %6.2f exp (x%.2f) %7.2f gold (x%.2f) a turn, %3d fights, %d deaths: %s\n", what,
                deal.rate.expPerTurn(), deal.rate.expPerTurn() / roadExp, deal.rate.goldPerTurn(),
                deal.rate.goldPerTurn() / roadGold, deal.rate.fights, deal.rate.deaths, Describe(world, deal.plan).c_str());
}

double Stage(Bench& bench, const World& world, const RoadStage& stage, int gold, int seed) {
    StageSearch found = SearchStage(bench, world, stage, gold, SearchBudget{}, seed);
    double roadExp = found.roadExperience.rate.expPerTurn(), roadGold = found.roadGold.rate.goldPerTurn();
    std::printf("\nStage %d, %s: a level %d character with %d gold to spend (the road's own gear: %.2f exp, %.2f gold a turn)\n",
                stage.stage, stage.name, stage.level, gold, found.road.expPerTurn(), found.road.goldPerTurn());
    Show(world, "road exp", found.roadExperience, roadExp, roadGold);
    Show(world, "road gold", found.roadGold, roadExp, roadGold);
    Show(world, "best exp", found.bestExperience, roadExp, roadGold);
    Show(world, "best gold", found.bestGold, roadExp, roadGold);
    Show(world, "ordinary exp", found.bestOrdinaryExperience, roadExp, roadGold);
    Show(world, "ordinary gold", found.bestOrdinaryGold, roadExp, roadGold);
    for (const Deal& boss : found.bosses) Show(world, "boss", boss, roadExp, roadGold);
    SleeperKill kill = SecondCharacterKill(1);
    std::printf("  second character, level 1, slain asleep: %.0f exp and %.0f gold for no turn, the road's %.1f and %.1f"
                " turns\n",
                kill.experience, kill.gold, kill.experience / roadExp, kill.gold / roadGold);
    double turns = 0;
    if (stage.stage != 6 && found.bestExperience.rate.expPerTurn() > 0)
        turns = (ExperienceOfLevel(stage.lastLevel) - ExperienceOfLevel(stage.firstLevel)) /
                found.bestExperience.rate.expPerTurn();
    if (turns > 0) std::printf("  levels %d to %d by the best plan: %.0f turns\n", stage.firstLevel, stage.lastLevel, turns);
    std::fflush(stdout);
    return turns;
}

void HarmlessAndFinal(Bench& bench, const World& world, const std::vector<int>& budget, int seed, bool harmless,
                      bool final) {
    if (harmless) {
        std::printf("\nFoes that some armour or trick of the stage leaves harmless (no damage in 20 fights):\n");
        int found = 0;
        for (const RoadStage& stage : RoadStages())
            for (const Harmless& h : HarmlessFoes(bench, world, stage, budget[static_cast<size_t>(stage.stage)], 20, seed)) {
                std::printf("  stage %d: %s (%02d entry %d) against %s\n", h.stage, h.foe.c_str(), h.file, h.entry,
                            h.how.c_str());
                ++found;
            }
        if (found == 0) std::printf("  none\n");
    }
    if (final) {
        // The drowned shores, two stages before the deep thrones: its
        // characters up to the level before the deep dark's first.
        // The tool looks further than the test can afford: more fights a
        // tactic, more weapons, armours and pairs, longer climbs.
        FinalBossBudget deep;
        deep.screenFights = 10;
        deep.weapons = deep.armours = 6;
        deep.keepPairs = 6;
        deep.keepTactics = 4;
        deep.climbSteps = 100;
        const RoadStage& early = RoadStages()[8];
        std::printf("\nThe Varkalen against characters of stage %d, in the best they can have:\n", early.stage);
        for (int16_t level = early.firstLevel; level < early.lastLevel; ++level) {
            FinalBossTry tried = FinalBossVictories(bench, world, early, level, budget[9], 20, seed, deep);
            std::printf("  level %d: %d of %d won at best, of %d tactics (%s)\n", level, tried.won, tried.fights,
                        tried.tactics, tried.how.c_str());
            std::fflush(stdout);
        }
        const RoadStage& last = RoadStages()[9];
        std::printf("and of stage %d:\n", last.stage);
        for (int16_t level : {24, 27, 30}) {
            FinalBossTry tried = FinalBossVictories(bench, world, last, level, budget[10], 20, seed, deep);
            std::printf("  level %d: %d of %d won at best, of %d tactics (%s)\n", level, tried.won, tried.fights,
                        tried.tactics, tried.how.c_str());
            std::fflush(stdout);
        }
        // The road's character as the route fights it.
        const RouteBoss& varkalen = RouteBosses().back();
        Kit kit = RouteKit(varkalen);
        int won = 0;
        for (int fight = 0; fight < 100; ++fight) {
            SetUpKit(bench, world, kit);
            expNext = INT16_MAX;
            won += bench.Fight(varkalen.file, varkalen.entry, kit.tactic, seed + 101 * fight);
        }
        Plan shown;
        shown.kit = kit;
        shown.loop = {Stop{"6-060", 0, 0, 0, 0, true}};
        std::printf("and as the route fights it: %d of 100 won by the road's character of level %d (%s)\n", won,
                    varkalen.level, Describe(world, shown).c_str());
    }
}

}  // namespace

namespace {

// What the tool takes, told for --help and with every argument it does not.
constexpr const char* USAGE =
    "usage: dravenmoor-balance [DATA_DIR] [SEED] [WHAT]\n"
    "  DATA_DIR  a world's data folder (default: data)\n"
    "  SEED      the first seed of the fights, a whole number (default: 1)\n"
    "  WHAT      all, newcomers, road, harmless, final, or a stage's number\n";

int BadArguments(const std::string& problem) {
    std::fprintf(stderr, "dravenmoor-balance: %s\n%s", problem.c_str(), USAGE);
    return 2;
}

bool WholeNumber(const std::string& text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-') return BadArguments(std::string(argv[i]) + " is no option of this tool");
    if (argc > 4) return BadArguments("it takes at most three arguments");
    std::string dataDir = argc > 1 ? argv[1] : "data";
    int seed = 1;
    if (argc > 2 && !WholeNumber(argv[2], seed)) return BadArguments(std::string(argv[2]) + " is no seed");
    std::string what = argc > 3 ? argv[3] : "all";
    bool known = what == "all" || what == "newcomers" || what == "road" || what == "harmless" || what == "final";
    for (const RoadStage& stage : RoadStages()) known = known || what == std::to_string(stage.stage);
    if (!known) return BadArguments(what + " is nothing it can fight");
    std::error_code error;
    if (!std::filesystem::is_directory(dataDir, error)) return BadArguments(dataDir + " is no folder.");
    Bench bench(dataDir);
    World world(dataDir);
    if (what == "all" || what == "newcomers") ShowNewcomers(bench, world, seed);
    if (what == "newcomers") return 0;
    int roadTurns = 0, route = 0;
    std::vector<int> budget = Road(bench, world, seed, roadTurns, route);
    if (what == "road") return 0;
    double bestTurns = 0;
    for (const RoadStage& stage : RoadStages())
        if (what == "all" || what == std::to_string(stage.stage))
            bestTurns += Stage(bench, world, stage, budget[static_cast<size_t>(stage.stage)], seed);
    if (what == "all")
        std::printf("\nThe first completion: the road %.1f days, the best plans %.1f days (%0.f turns of grinding, %d of the route)\n",
                    (roadTurns + route) / 250.0, (bestTurns + route) / 250.0, bestTurns, route);
    HarmlessAndFinal(bench, world, budget, seed, what == "all" || what == "harmless", what == "all" || what == "final");
    return 0;
}
