// The road on its own purse, played with the game's own battle on a copy of
// the shipped files with fixed seeds: it buys what its table names out of
// what it has won, stage by stage; each stage's gear is there to be paid for
// when it arrives; each boss falls at least three fights in four to the
// gear that purse bought, at the level at which the road meets it; and the
// notes give the days the road takes to the first ending.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "balance/balance_bench.h"
#include "balance/balance_foes.h"
#include "balance/balance_search.h"
#include "balance/balance_world.h"
#include "combat/combat.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::balance;
using harness::ShippedDataFolder;

namespace {

constexpr int SEED = 1;

const Road& ShippedRoad(Bench& bench, const World& world) {
    static const Road road = PlayRoad(bench, world, SEED);
    return road;
}

}  // namespace

// On arrival at each stage the purse pays for the stage's gear and pack,
// and before each boss of the route for the gear the route names; the road
// never has to play on for gold it lacks. The bosses off the route are
// within what the road holds when it reaches their level.
TEST(RoadPurse, TheRoadPaysForWhatItsTableNames) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    const Road& road = ShippedRoad(bench, world);
    ASSERT_FALSE(road.legs.empty());
    for (const RoadLeg& leg : road.legs) {
        EXPECT_EQ(leg.shortTurns, 0) << "stage " << leg.stage.stage << ": " << leg.gear << " gold of gear, "
                                     << leg.arrival << " in the purse";
        EXPECT_LE(leg.gear, leg.arrival) << "stage " << leg.stage.stage;
    }
    std::set<std::pair<int16_t, int16_t>> met;
    for (const RoadBossFight& fight : road.bosses) {
        met.insert({fight.boss.file, fight.boss.entry});
        EXPECT_EQ(fight.shortTurns, 0) << fight.name << ": " << fight.cost << " gold of gear, " << fight.purse
                                       << " in the purse";
        EXPECT_LE(fight.boss.onRoute ? 0 : fight.cost, fight.purse) << fight.name;
    }
    EXPECT_EQ(met.size(), RouteBosses().size()) << "every boss of the table is met";
}

// Each boss falls to the road's character, at the level at which the road
// meets it and in the gear its purse bought, at least three fights in
// four; every boss line of the world has such a kit.
TEST(RoadPurse, EachBossFallsThreeTimesInFourToTheGearThePurseBought) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    std::set<std::pair<int16_t, int16_t>> kits;
    for (const RouteBoss& boss : RouteBosses()) {
        kits.insert({boss.file, boss.entry});
        EXPECT_GE(RouteVictories(bench, world, boss, 20, SEED), 15) << enemyName << ": " << KitInWords(world, RouteKit(boss));
    }
    for (const Foe& foe : FoesOf(world)) {
        if (foe.champion()) continue;
        EXPECT_TRUE(kits.count({foe.file, foe.entry})) << foe.name << " has no kit of the road";
    }
}

// The notes give the days the road takes to the first ending: its turns on
// the squares, the route's moves, the rests after its bosses and the days a
// lost fight costs (the row "| the road | ..." of the table of days, whose
// last cell is the days).
TEST(RoadPurse, TheNotesGiveTheDaysOfTheRoad) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    const Road& road = ShippedRoad(bench, world);
    std::ifstream notes(std::string(DRAVENMOOR_SOURCE_DIR) + "/docs/world.md");
    double days = 0;
    for (std::string line; std::getline(notes, line);)
        if (line.rfind("| the road |", 0) == 0) days = std::stod(line.substr(line.rfind('|', line.size() - 2) + 1));
    EXPECT_NEAR(days, road.days(), 0.05) << road.grinding << " turns on the squares, " << road.route << " of the route";
}
