// The road on its own purse, played with the game's own battle on a copy of
// the shipped files with fixed seeds: it buys what its table names out of
// what it has won, stage by stage; each stage's gear is there to be paid for
// when it arrives; what it wears comes from a shop or from a boss it has
// fought; each boss falls at least three fights in four to the gear that
// purse bought, at the level at which the road meets it; the last boss is
// met when its kit wins, not levels later for a price, and the first ending
// leaves levels to grow; and the notes give the days the road takes to the
// first ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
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
// meets it and in the gear its purse bought, at least three fights in four
// over 400 fights (the seeds of the notes' table); every boss line of the
// world has such a kit.
class RoadBoss : public ::testing::TestWithParam<size_t> {};

TEST_P(RoadBoss, FallsThreeTimesInFourToTheGearThePurseBought) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    const RouteBoss& boss = RouteBosses().at(GetParam());
    int won = RouteVictories(bench, world, boss, PROOF_FIGHTS, SEED + 7);
    EXPECT_GE(4 * won, 3 * PROOF_FIGHTS) << enemyName << ": " << won << " of " << PROOF_FIGHTS << " to "
                                         << KitInWords(world, RouteKit(boss));
}

INSTANTIATE_TEST_SUITE_P(Route, RoadBoss, ::testing::Range(size_t{0}, RouteBosses().size()));

TEST(RoadPurse, EveryBossHasAKitOfTheRoad) {
    World world(ShippedDataFolder());
    std::set<std::pair<int16_t, int16_t>> kits;
    for (const RouteBoss& boss : RouteBosses()) kits.insert({boss.file, boss.entry});
    for (const Foe& foe : FoesOf(world)) {
        if (foe.champion()) continue;
        EXPECT_TRUE(kits.count({foe.file, foe.entry})) << foe.name << " has no kit of the road";
    }
}

// What the road wears and carries comes from a shop or from a boss it has
// fought: each stage's gear from the places open once the route's bosses
// before the stage fell, each boss's gear from those open once the route's
// bosses before it fell (an off-road boss's, once those met at its level or
// below fell). The road fought the Herald of Night with the Nightbane of the
// Night Hag's hut, and the Hag is off its route; it wore the Aegis of Ages,
// the Frostbound Titan's, in the deep dark before it met the Titan.
TEST(RoadPurse, TheRoadWearsOnlyWhatItBoughtOrWon) {
    World world(ShippedDataFolder());
    auto reachAfter = [&](const std::function<bool(const RouteBoss&)>& fought) {
        return ReachOf(
            world,
            [&](const Place& place) {
                return std::any_of(RouteBosses().begin(), RouteBosses().end(), [&](const RouteBoss& b) {
                    return b.onRoute && b.file == place.bossFile && b.entry == place.bossEntry && fought(b);
                });
            },
            PURSE_CAP, 99);
    };
    auto held = [&](const Reach& reach, const std::vector<int16_t>& items, const std::string& what) {
        for (int16_t item : items)
            EXPECT_TRUE(reach.items.count(item)) << what << ": " << world.itemName(item) << " is neither sold nor won by then";
    };
    for (const RoadStage& stage : RoadStages()) {
        Reach reach = reachAfter([&](const RouteBoss& b) { return b.opens <= stage.stage; });
        held(reach, {stage.weapon, stage.armour}, std::string("stage ") + stage.name);
    }
    size_t order = 0;
    for (const RouteBoss& boss : RouteBosses()) {
        size_t at = order++;
        Reach reach = reachAfter([&](const RouteBoss& b) {
            if (&b == &boss) return false;
            if (boss.onRoute) return static_cast<size_t>(&b - &RouteBosses()[0]) < at;
            return b.level <= boss.level;
        });
        Kit kit = RouteKit(boss);
        std::vector<int16_t> items = kit.pack;
        items.push_back(kit.weapon);
        items.push_back(kit.armour);
        held(reach, items, KitInWords(world, kit));
    }
}

// The road meets its last boss when its kit wins: within two levels of the
// lowest level at which that kit beats The Varkalen three fights in four
// (over 400 fights), with the kit's price in its purse there. It played on
// to level 46 for the 24,000-gold Grinding Engine, eight levels past the
// level at which its kit won, and ended its first completion at 85% of all
// the experience a character can hold. It now takes no more days than
// that road's 13.3 and ends with nine levels or more to grow (at 41, two
// thirds of all the experience).
TEST(RoadPurse, TheLastBossIsMetWhenItsKitWins) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    const Road& road = ShippedRoad(bench, world);
    const RouteBoss& last = *std::max_element(RouteBosses().begin(), RouteBosses().end(),
                                              [](const RouteBoss& a, const RouteBoss& b) { return a.opens < b.opens; });
    Foe varkalen;
    for (const Foe& foe : FoesOf(world))
        if (!foe.champion() && foe.file == last.file && foe.entry == last.entry) varkalen = foe;
    ASSERT_EQ(varkalen.name, "The Varkalen");
    // The kit wins more often as the level rises: it wins three fights in
    // four at the level the road meets it, and not three levels below.
    auto threeInFour = [&](int16_t level) {
        RouteBoss at = last;
        at.level = level;
        int won = KitVictories(bench, world, varkalen, RouteKit(at), PROOF_FIGHTS, SEED + 7);
        return std::pair(4 * won >= 3 * PROOF_FIGHTS, won);
    };
    EXPECT_TRUE(threeInFour(last.level).first) << threeInFour(last.level).second << " of 400 at " << last.level;
    EXPECT_FALSE(threeInFour(static_cast<int16_t>(last.level - 3)).first)
        << threeInFour(static_cast<int16_t>(last.level - 3)).second << " of 400 at " << last.level - 3;
    auto fight = std::find_if(road.bosses.begin(), road.bosses.end(),
                              [&](const RoadBossFight& f) { return f.boss.file == last.file && f.boss.entry == last.entry; });
    ASSERT_NE(fight, road.bosses.end());
    EXPECT_LE(fight->cost, fight->purse);
    EXPECT_EQ(fight->shortTurns, 0);
    EXPECT_LE(road.days(), 13.3);
    EXPECT_LE(ExperienceOfLevel(road.levelTurn.rbegin()->first), ExperienceOfLevel(41)) << "levels left to grow";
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
