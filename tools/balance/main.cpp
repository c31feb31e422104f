// The designer's measuring tool: fights the enemies of a data folder with
// the game's own battle and prints the figures of the balance notes in
// docs/world.md: the first fights around every start and the newcomers who
// die there, the road stage by stage and the days to the first completion,
// the best deal a character of each stage can find (and what the one deal
// the world cannot blunt, a second character slain asleep, is worth there),
// the foes that some armour or trick leaves harmless, every boss against the
// road's character, and the strongest player's lowest level against every
// boss, gate guardian and champion.
//
//   build/dravenmoor-balance [DIR] [SEED] [WHAT] [NAME] [LEVEL|CLAIMS|KIT]
//
// DIR is the data folder, or the folder that holds it as data/ (default:
// data).
// WHAT is "all" (the default: everything but the strongest player),
// "fight" (a kit as the claims give it, NAME and KIT, against a foe over
// 400 fights),
// "newcomers", "road", "harmless", "bosses", a stage number (its search
// alone), "foes" (the strongest player's lowest levels, found from each
// foe's bound up and proved by the checks below them, some minutes with
// three processes; "lowest" finds them from level 1 up, for a world whose
// checks fail), "bounds" (the check below each level claimed, CLAIMS
// like "Herald of Night=22,The Varkalen=26") or "at" (one foe against the
// strongest player of LEVEL). NAME picks the foes whose names hold it.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "arguments/program_arguments.h"
#include "balance/balance_bench.h"
#include "balance/balance_foes.h"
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

// The road on its own purse: each leg's fights and gold, what its gear cost
// on arrival, and every boss's gear, its price, the fights it took and how
// often that gear wins (100 fights); the tables of the notes, row for row.
std::vector<int> ShowRoad(Bench& bench, const World& world, int seed, int& route) {
    Road road = PlayRoad(bench, world, seed);
    std::printf("\nThe road on its own purse (the road's squares and gear, resting below 70%%, cures between fights):\n\n");
    std::printf("| stage | levels | fights | turns | experience | gold won | the purse on arrival | its gear | bought again | the purse at the end |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<int> budget(12, 100);
    for (const RoadLeg& leg : road.legs) {
        std::string name = std::to_string(leg.stage.stage) + " " + (leg.onward ? std::string("on, for the throne") : leg.stage.name);
        std::string gear = std::to_string(leg.gear);
        if (leg.shortTurns) gear += " (SHORT: " + std::to_string(leg.shortTurns) + " turns more)";
        std::printf("| %s | %d-%d | %d | %d | %d | %d | %d | %s | %d | %d |\n", name.c_str(), leg.from, leg.to, leg.rate.fights,
                    leg.rate.turns, leg.rate.experience, leg.rate.gold, leg.arrival, gear.c_str(), leg.restock, leg.purse);
        if (!leg.onward) budget[static_cast<size_t>(leg.stage.stage)] = leg.savings;
    }
    budget[6] = budget[5];
    std::printf("\nThe bosses as the road meets them: its level, the purse before their gear, what the gear cost, the\n"
                "fights it took, and how often that gear wins (400 fights):\n\n");
    std::printf("| boss | level | the purse | its gear | fights | won of 400 | the gear and tactic |\n|---|---|---|---|---|---|---|\n");
    for (const RoadBossFight& fight : road.bosses) {
        Kit kit = RouteKit(fight.boss);
        std::string cost = std::to_string(fight.cost);
        if (fight.shortTurns) cost += " (SHORT: " + std::to_string(fight.shortTurns) + " turns more)";
        else if (fight.cost > fight.purse) cost += " (SHORT)";
        std::string fights = fight.boss.onRoute ? std::to_string(fight.fights) : "off the road";
        int won = RouteVictories(bench, world, fight.boss, PROOF_FIGHTS, seed + 7);
        std::printf("| %s | %d | %d | %s | %s | %d | %s |\n", fight.name.c_str(), fight.boss.level, fight.purse, cost.c_str(),
                    fights.c_str(), won, KitInWords(world, kit).c_str());
        std::fflush(stdout);
    }
    route = road.route;
    std::printf("\nThe road: %d turns on the squares, %d of the route, its bosses' rests and the days lost: %.1f days to the\n"
                "first ending\n",
                road.grinding, road.route, road.days());
    std::printf("\nDays at each level and the gold a death a day there keeps (the one deal left: each further day adds as much):\n ");
    int shown = 0;
    for (const auto& [level, turn] : road.levelTurn) {
        std::printf(" %d: %.2f, %d;", level, road.DaysAt(level), DeathDayGold(world, level));
        if (++shown % 8 == 0) std::printf("\n ");
    }
    std::printf("\n");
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

void ShowHarmless(Bench& bench, const World& world, const std::vector<int>& budget, int seed) {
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

// Claims of lowest levels in words: "Herald of Night=24,The Varkalen=28".
Claims ClaimsFrom(const std::string& text) {
    Claims claims;
    for (size_t at = 0; at < text.size();) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        std::string item = text.substr(at, comma - at);
        size_t equals = item.find('=');
        if (equals != std::string::npos) claims[item.substr(0, equals)] = static_cast<int16_t>(std::atoi(item.c_str() + equals + 1));
        at = comma + 1;
    }
    return claims;
}

// Every boss, gate guardian and champion against the strongest player.
// "foes": the lowest level at which some plan wins one fight in four, found
// level by level from each foe's bound, or from level 1 (fromFirst) (the
// gates a beaten boss opens are open to the tries of the same level), and
// the plan; then each foe checked
// one level below the level found, with the foes found at that level or
// below beaten, which proves that nothing falls below the levels found (see
// CheckBelowClaim), by a search wider than the one that found them, with
// climbs from plans drawn at random. "bounds": the checks alone, at the
// levels claimed (each foe's bound unless claimed otherwise). `only` names
// one foe (or a part of its name).
void ShowFoes(const World& world, int seed, const std::string& only, bool scan, bool fromFirst, Claims claims, int jobs) {
    constexpr int16_t HIGHEST = 40;
    constexpr int FIGHTS = PROOF_FIGHTS;
    std::vector<Foe> foes = FoesOf(world);
    auto wanted = [&](const Foe& foe) { return only.empty() || foe.name.find(only) != std::string::npos; };
    Bench bench(world.dataDir());
    Purses purses = PursesOf(bench, world, seed);
    std::printf("The most gold of a level: earned, and a death for each day until the road leaves the level (each keeping a\n"
                "day's gold; one purchase at most %d):\n ",
                PURSE_CAP);
    for (int16_t level = 2; level <= HIGHEST; ++level) {
        std::printf(" %d: %d", level, GoldByLevel(world, level));
        if (purses.DeathsAt(level)) std::printf("+%dx%d", purses.DeathsAt(level), DeathDayGold(world, level));
        std::printf(level % 8 == 1 ? "\n " : ";");
    }
    std::printf("\n");
    std::vector<FoeLevel> levels;
    if (scan) {
        std::printf("\nThe lowest level at which some plan wins one fight in four (of %d):\n", FIGHTS);
        auto show = [&](const FoeLevel& l) {
            std::string stage = l.foe.champion() ? "champion " + std::to_string(l.foe.level) : "stage " + std::to_string(l.foe.stage);
            std::printf("  %-20s %-12s %-8s bound %2d, lowest %2d: %d of %d (%d plans) %s\n", l.foe.name.c_str(),
                        stage.c_str(), l.foe.place.c_str(), l.foe.bound, l.lowest, l.plan.won, l.plan.fights,
                        l.plan.plans, l.plan.how.c_str());
            std::fflush(stdout);
        };
        levels =
            LowestLevels(bench, world, HIGHEST, FIGHTS, seed, FoeBudget{},
                         [&](const Foe& foe) { return fromFirst ? int16_t{1} : static_cast<int16_t>(foe.bound + 1); }, show,
                         jobs);
        claims.clear();
        for (const FoeLevel& l : levels) {
            claims[l.foe.name] = l.lowest > 0 ? l.lowest : static_cast<int16_t>(HIGHEST + 1);
            if (l.lowest == 0) std::printf("  %-20s not beaten up to level %d\n", l.foe.name.c_str(), HIGHEST);
        }
    }
    std::printf("\nEach foe one level below the level %s, with the foes %s at that level or below beaten (%d fights):\n",
                scan ? "found" : "claimed", scan ? "found" : "claimed", FIGHTS);
    std::vector<std::pair<Foe, Armoury>> tries;
    std::vector<BoundCheck> checks;
    for (const Foe& foe : foes) {
        if (!wanted(foe)) continue;
        BoundCheck check;
        check.foe = foe;
        check.level = static_cast<int16_t>(std::max(1, ClaimOf(claims, foe) - 1));
        Armoury armoury = ArmouryOf(world, purses, check.level, foes, [&](const Foe& other) {
            return ClaimOf(claims, other) <= check.level && !(other.place == foe.place && other.user == foe.user);
        });
        check.reached = armoury.reach.places.count(foe.place) > 0 && !RecordOf(world, foe).godbook;
        if (check.reached) tries.push_back({foe, armoury});
        checks.push_back(check);
    }
    std::vector<FoeTry> results = StrongestPlays(world, tries, FIGHTS, seed, CheckBudget(), false, jobs);
    size_t next = 0;
    for (BoundCheck& check : checks) {
        if (check.reached) check.best = results[next++];
        std::string outcome = !check.reached ? (RecordOf(world, check.foe).godbook ? "holds the Godbook" : "out of reach")
                                             : std::to_string(check.best.won) + " of " + std::to_string(check.best.fights) +
                                                   (check.best.falls() ? " FALLS" : "") + " (" +
                                                   std::to_string(check.best.plans) + " plans) " + check.best.how;
        std::printf("  %-20s bound %2d, claimed %2d, level %2d: %s\n", check.foe.name.c_str(), check.foe.bound,
                    ClaimOf(claims, check.foe), check.level, outcome.c_str());
    }
    if (!scan) return;
    // The table of the notes, row for row: a foe that the check beats one
    // level below the level found falls below it, and the row says so.
    std::printf("\n| foe | stage | bound | lowest level found | won there | the best a level below | the plan that did it, at that level |\n"
                "|---|---|---|---|---|---|---|\n");
    std::vector<std::string> codes;
    for (const FoeLevel& l : levels) {
        std::string stage = l.foe.champion() ? "champion of level " + std::to_string(l.foe.level) : std::to_string(l.foe.stage);
        std::string lowest = l.lowest > 0 ? std::to_string(l.lowest) : "never";
        std::string won = l.lowest > 0 ? std::to_string(l.plan.won) + " of " + std::to_string(l.plan.fights) : "";
        std::string below = "out of reach";
        std::string plan = l.lowest > 0 ? l.plan.how : "not beaten up to level " + std::to_string(HIGHEST);
        if (l.lowest > 0 && l.lowest <= l.foe.bound) lowest += ", WITHIN ITS MARGIN";
        std::string code = l.lowest > 0 ? l.foe.name + " | " + std::to_string(l.lowest) + " | " + KitCode(l.plan.kit) : "";
        for (const BoundCheck& check : checks) {
            if (check.foe.name != l.foe.name || l.lowest == 0) continue;
            if (!check.reached) {
                code += " | none";
                continue;
            }
            below = std::to_string(check.best.won) + " of " + std::to_string(check.best.fights) + " at " + std::to_string(check.level);
            code += " | " + KitCode(check.best.kit);
            if (check.best.falls()) {
                lowest = std::to_string(check.level) + " or below" + (check.level <= l.foe.bound ? ", WITHIN ITS MARGIN" : "");
                plan = below + ": " + check.best.how;
            }
        }
        std::printf("| %s | %s | %d | %s | %s | %s | %s |\n", l.foe.name.c_str(), stage.c_str(), l.foe.bound, lowest.c_str(),
                    won.c_str(), below.c_str(), plan.c_str());
        if (!code.empty()) codes.push_back(code);
    }
    // The claims as tests/balance/strongest_claims.txt holds them: the foe,
    // the level found, the plan that beat it there and the best plan of the
    // check a level below ("none" where the foe is out of reach there).
    std::printf("\nThe claims, for tests/balance/strongest_claims.txt:\n");
    for (const std::string& code : codes) std::printf("%s\n", code.c_str());
}

// Every boss against the road's character in the gear the road names for
// it, at the level the road meets it.
void ShowRoadBosses(Bench& bench, const World& world, int seed, const std::string& only) {
    std::printf("\nEvery boss against the road's character (400 fights):\n");
    for (const RouteBoss& boss : RouteBosses()) {
        int won = RouteVictories(bench, world, boss, PROOF_FIGHTS, seed + 7);
        Kit kit = RouteKit(boss);
        if (!only.empty() && enemyName.find(only) == std::string::npos) continue;
        std::printf("  %-20s %3d of 400: %s\n", enemyName.c_str(), won, KitInWords(world, kit).c_str());
        std::fflush(stdout);
    }
}

}  // namespace

namespace {

// What the tool takes, told for --help and with every argument it does not.
constexpr const char* USAGE = "usage: dravenmoor-balance [DIR] [SEED] [WHAT] [NAME] [LEVEL|CLAIMS|KIT]\n";
constexpr const char* HELP =
    "Fights a world's enemies with the game's own battle and prints the figures of\n"
    "the balance notes of docs/world.md: the first fights around every start, the\n"
    "road stage by stage, the best deal a character of each stage can find, the\n"
    "foes that some armour leaves harmless, every boss against the road's\n"
    "character, and the strongest player's lowest level against every boss, gate\n"
    "guardian and sleeping champion. It writes nothing into the world's folder.\n"
    "\n"
    "  DIR     the data folder, or the folder that holds it as data/, as for every\n"
    "          program of the game (default: data)\n"
    "  SEED    the first seed of the fights, a whole number (default: 1)\n"
    "  WHAT    what is measured (default: all, which is everything but the\n"
    "          strongest player): newcomers, road, harmless, bosses [NAME], a\n"
    "          stage's number (its search alone), foes [NAME] (the strongest\n"
    "          player's lowest levels, found from each foe's bound up and proved by\n"
    "          the checks below them: some minutes), lowest [NAME] (the same from\n"
    "          level 1 up), bounds [NAME [CLAIMS]] (the check below each level\n"
    "          claimed), at NAME LEVEL [CLAIMS] (one foe against the strongest\n"
    "          player of LEVEL) or fight NAME KIT (one kit against the foe)\n"
    "  NAME    only the foes whose names hold it\n"
    "  LEVEL   a level from 1 up, for at\n"
    "  CLAIMS  lowest levels claimed, as \"Herald of Night=22,The Varkalen=26\"\n"
    "  KIT     a kit as the claims print it, as \"level 9 weapon 59 grains 0 armour 73\n"
    "          ... mana 30\"; fought 400 times with the seeds of the claims' proof\n"
    "  --help  print this text\n";

int BadArguments(const std::string& problem) { return arguments::Refuse("dravenmoor-balance", problem, USAGE); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        std::fputs(HELP, stdout);
        return 0;
    }
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-') return BadArguments(arguments::NoOption("dravenmoor-balance", argv[i]));
    if (argc > 7) return BadArguments(std::string("it takes at most six arguments, not also ") + argv[7]);
    std::string given = argc > 1 ? argv[1] : "data";
    int seed = 1;
    if (argc > 2 && !arguments::WholeNumber(argv[2], seed))
        return BadArguments(arguments::NotTaken("SEED", "a whole number", argv[2]));
    std::string what = argc > 3 ? argv[3] : "all";
    bool known = what == "all" || what == "newcomers" || what == "road" || what == "harmless" || what == "bosses" ||
                 what == "foes" || what == "lowest" || what == "bounds" || what == "at" || what == "fight";
    for (const RoadStage& stage : RoadStages()) known = known || what == std::to_string(stage.stage);
    if (!known)
        return BadArguments(arguments::NotTaken(
            "WHAT", "all, newcomers, road, harmless, bosses, a stage's number, foes, lowest, bounds, at or fight", what));
    int atLevel = 0;
    if (what == "at" && argc < 6) return BadArguments(arguments::NeedsValue("at", "a foe's name and a level"));
    if (what == "at" && (!arguments::WholeNumber(argv[5], atLevel) || atLevel < 1))
        return BadArguments(arguments::NotTaken("LEVEL", "a level from 1 up", argv[5]));
    Kit fightKit;
    if (what == "fight" && argc < 6) return BadArguments(arguments::NeedsValue("fight", "a foe's name and a kit"));
    if (what == "fight" && !KitFromCode(argv[5], fightKit))
        return BadArguments(arguments::NotTaken("KIT", "a kit as the claims print it", argv[5]));
    const arguments::DataFolder found = arguments::FindWorld(given);
    if (!found.problem.empty()) return BadArguments(found.problem);
    const std::string dataDir = found.data;
    World world(dataDir);
    if (what == "foes" || what == "lowest" || what == "bounds") {
        ShowFoes(world, seed, argc > 4 ? argv[4] : "", what != "bounds", what == "lowest", ClaimsFrom(argc > 5 ? argv[5] : ""),
                 4);
        return 0;
    }
    Bench bench(dataDir);
    if (what == "at" && argc > 5) {
        // The foes claimed at the level or below are beaten: for a boss,
        // those of its stage or below, the champions left aside; for a
        // champion, every one.
        std::vector<Foe> foes = FoesOf(world);
        Purses purses = PursesOf(bench, world, seed);
        int16_t level = static_cast<int16_t>(atLevel);
        Claims claims = ClaimsFrom(argc > 6 ? argv[6] : "");
        for (const Foe& foe : foes) {
            if (foe.name.find(argv[4]) == std::string::npos) continue;
            Armoury armoury = ArmouryOf(world, purses, level, foes, [&](const Foe& other) {
                return ClaimOf(claims, other) <= level && !other.champion() &&
                       (foe.champion() || other.stage <= std::max(foe.stage, 6)) &&
                       !(other.place == foe.place && other.user == foe.user);
            });
            FoeTry t = StrongestPlay(bench, world, foe, armoury, PROOF_FIGHTS, seed, CheckBudget());
            std::printf("  %-20s at %d: %d of %d (%d plans) %s\n    %s\n", foe.name.c_str(), level, t.won, t.fights, t.plans,
                        t.how.c_str(), KitCode(t.kit).c_str());
        }
        return 0;
    }
    if (what == "fight") {
        for (const Foe& foe : FoesOf(world))
            if (foe.name.find(argv[4]) != std::string::npos)
                std::printf("  %-20s %d of %d: %s\n", foe.name.c_str(),
                            KitVictories(bench, world, foe, fightKit, PROOF_FIGHTS, seed + 7), PROOF_FIGHTS,
                            KitInWords(world, fightKit).c_str());
        return 0;
    }
    if (what == "bosses") {
        ShowRoadBosses(bench, world, seed, argc > 4 ? argv[4] : "");
        return 0;
    }
    if (what == "all" || what == "newcomers") ShowNewcomers(bench, world, seed);
    if (what == "newcomers") return 0;
    int route = 0;
    Road road = PlayRoad(bench, world, seed);
    std::vector<int> budget = ShowRoad(bench, world, seed, route);
    if (what == "road") return 0;
    double bestTurns = 0;
    for (const RoadStage& stage : RoadStages())
        if (what == "all" || what == std::to_string(stage.stage))
            bestTurns += Stage(bench, world, stage, budget[static_cast<size_t>(stage.stage)], seed);
    if (what == "all")
        std::printf("\nThe first completion: the road %.1f days, the best plans %.1f days (%0.f turns of grinding, %d of the route)\n",
                    road.days(), (bestTurns + route) / 250.0, bestTurns, route);
    if (what == "all" || what == "harmless") ShowHarmless(bench, world, budget, seed);
    return 0;
}
