// The shipped world judged by the best player, fought with the game's own
// battle on a copy of the shipped files with fixed seeds: at every stage
// the search for the best deal (any square, boss, free restore, shop and
// purchase a character of the stage can reach, in any gear it can have)
// finds no plan that earns half as much again as the road's own squares, no
// boss fought again that pays more than the squares, and no day of fights
// that earns a room at an inn; no armour or trick leaves a foe of a stage
// harmless; no purchase made again and again raises a figure for good; the
// newcomers of every start find a weapon to buy and live through their
// first fights. The bosses against the strongest player are held in
// strongest_player_test.cpp.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "balance/balance_bench.h"
#include "balance/balance_goals.h"
#include "balance/balance_search.h"
#include "balance/balance_world.h"
#include "effects/effects.h"
#include "support/harness.h"
#include "visit/visit.h"
#include "world/shipped_world_support.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::balance;
using harness::ShippedDataFolder;

namespace {

constexpr int SEED = 1;
constexpr int DAY = 250;

// A search cut down to what a test can afford: fewer screening fights, the
// best outfit of each loop and the best loops played in full.
SearchBudget TestBudget() {
    SearchBudget budget;
    budget.screenFights = 4;
    budget.keepGear = 1;
    budget.keepLoops = 5;
    return budget;
}

// What a character of each stage can spend: the gold the road has won by
// the stage's end.
int SavingsOfStage(Bench& bench, const World& world, int stage) {
    static std::map<int, int> savings;
    if (savings.empty()) {
        for (const RoadLeg& leg : PlayRoad(bench, world, SEED).legs)
            if (!leg.onward) savings[leg.stage.stage] = leg.savings;
        savings[6] = savings[5];
    }
    return savings.at(stage);
}

const RoadStage& StageNumber(int number) {
    for (const RoadStage& stage : RoadStages())
        if (stage.stage == number) return stage;
    throw std::out_of_range("no stage " + std::to_string(number));
}

// The least turns the best plan of each stage may take from the stage's
// first level to its last: together with the route they make the five days
// that the best plan needs at least for the first completion.
const std::map<int, int> LEAST_TURNS = {{1, 50},  {2, 56},  {3, 76},  {4, 135}, {5, 150},
                                        {7, 100}, {8, 165}, {9, 185}, {10, 220}};

// The cheapest night at an inn: the toll that leads to a bed that gives a
// day's turns.
int CheapestNight(const World& world) {
    int cheapest = 0;
    for (const auto& [code, place] : world.places())
        for (const Path& path : place.ways) {
            const Place* to = world.place(path.to);
            if (to && to->refresh && (cheapest == 0 || path.gold < cheapest)) cheapest = path.gold;
        }
    return cheapest;
}

class BestDeals : public ::testing::TestWithParam<int> {};

}  // namespace

// The search of one stage: the best plan it finds earns at most half as
// much again, in experience and in gold, as the road's own squares played
// as well as it plays any plan; a boss fought again, with rests or without,
// pays no more a turn than the best ordinary plan; a day of the richest plan
// earns less than a night at an inn; and levelling through the stage by the
// best plan takes the turns the five days need.
TEST_P(BestDeals, NoPlanBeatsTheRoadByHalfAgainAndNoBossTheSquares) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    const RoadStage& stage = StageNumber(GetParam());
    StageSearch found = SearchStage(bench, world, stage, SavingsOfStage(bench, world, stage.stage), TestBudget(), SEED);
    double roadExp = found.roadExperience.rate.expPerTurn(), roadGold = found.roadGold.rate.goldPerTurn();
    ASSERT_GT(roadExp, 0);
    ASSERT_GT(roadGold, 0);
    const Deal& exp = found.bestExperience;
    const Deal& gold = found.bestGold;
    EXPECT_LE(exp.rate.expPerTurn(), 1.5 * roadExp) << Describe(world, exp.plan) << " against the road's " << roadExp;
    EXPECT_LE(gold.rate.goldPerTurn(), 1.5 * roadGold) << Describe(world, gold.plan) << " against the road's " << roadGold;
    for (const Deal& boss : found.bosses) {
        EXPECT_LE(boss.rate.expPerTurn(), found.bestOrdinaryExperience.rate.expPerTurn()) << Describe(world, boss.plan);
        EXPECT_LE(boss.rate.goldPerTurn(), found.bestOrdinaryGold.rate.goldPerTurn()) << Describe(world, boss.plan);
    }
    EXPECT_LT(gold.rate.goldPerTurn() * DAY, CheapestNight(world)) << Describe(world, gold.plan);
    if (stage.stage != 6) {
        double turns = (ExperienceOfLevel(stage.lastLevel) - ExperienceOfLevel(stage.firstLevel)) / exp.rate.expPerTurn();
        EXPECT_GE(turns, LEAST_TURNS.at(stage.stage)) << Describe(world, exp.plan);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, BestDeals, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

// The stage floors of the searches above, with the route of the first
// completion and its bosses, make five days for the best plan; the road,
// which pays for its gear out of what it has won and so grinds on to the
// levels at which its purse holds each boss's gear, takes about two weeks.
TEST(BestDealsDays, TheFirstCompletionTakesTheBestPlanFiveDaysAndTheRoadMore) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Road road = PlayRoad(bench, world, SEED);
    int least = road.route;
    for (const auto& [stage, turns] : LEAST_TURNS) least += turns;
    EXPECT_GE(least, 5 * DAY) << "the route takes " << road.route << " turns";
    EXPECT_GE(road.turns(), 6 * DAY);
    EXPECT_LE(road.turns(), 14 * DAY);
}

// No armour, weapon, spell or brew to be had by a stage leaves a foe of that
// stage or of the next (its ordinary foes and its bosses) without a blow
// that lands in twenty fights.
TEST(BestDeals, NoFoeIsHarmlessToWhatAStageCanHave) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    for (const RoadStage& stage : RoadStages())
        for (const Harmless& h : HarmlessFoes(bench, world, stage, SavingsOfStage(bench, world, stage.stage), 20, SEED))
            ADD_FAILURE() << "stage " << h.stage << ": " << h.foe << " (level file " << h.file << ", entry " << h.entry
                          << ") never hurts a character in " << h.how;
}

// Every start's shop sells a first weapon that a new character's 100 gold
// buys; thirty new characters of each start who buy it and rest when their
// HP fall below half lose at most one of their number in their first fifteen
// fights on the squares around the start that do not warn of danger.
TEST(BestDeals, NewcomersBuyAWeaponAtTheirStartAndLiveThroughTheirFirstFights) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    for (const char* start : START_PLACES) {
        EXPECT_NE(FirstWeapon(world, start), 48) << start << " sells no weapon for 100 gold";
        Newcomers newcomers = NewcomerDeaths(bench, world, start, 50, 30, 15, SEED + 77 + 1000 * start[0] + start[4]);
        EXPECT_EQ(newcomers.characters, 30) << start;
        EXPECT_LE(newcomers.died, 1) << start << ": " << newcomers.died << " of 30 died";
    }
}

// Each stage's level is met on two neighbouring squares, each with a way to
// the other, so that a character can fill its turns with fights of its
// stage.
TEST(BestDeals, EveryStageHasTwoNeighbouringSquaresOfItsLevel) {
    World world(ShippedDataFolder());
    for (const RoadStage& stage : RoadStages())
        EXPECT_FALSE(NeighbouringSquares(world, stage.foes).empty()) << "level " << stage.foes;
}

// Every item a shop sells, used twenty times over (as a player who buys it
// again and again would), leaves the character's lasting figures where one
// use leaves them: evasion, the HP and MP it can hold, strength, defense,
// the weapon's bounds, the level and the spells known for good.
TEST(BestDeals, NoPurchaseMadeAgainAndAgainRaisesAFigureForGood) {
    World world(ShippedDataFolder());
    harness::Headless console;
    for (const char* name : {"item.lst", "item.eff", "magic.lst", "magic.eff", "mp.cst"}) console.folder.copyShipped(name);
    set_skip_on_error();
    std::set<int16_t> sold;
    for (const auto& [code, place] : world.places())
        for (const Good& good : place.goods) sold.insert(good.item);
    auto figures = [] {
        std::vector<int> values = {evadePct, hpMax, mpMax, strength, defense, attackMin, attackMax, level, experience};
        for (int16_t spell = 1; spell <= 23; ++spell) values.push_back(knownSpells(spell));
        return values;
    };
    for (int16_t item : sold) {
        World::Effect use = world.itemUse(item);
        if (use.code <= 0 || OpensItsOwnScreen(use.code) || use.code == EFFECT_DEBUG_MENU || use.code == EFFECT_COFFER)
            continue;
        auto usedTimes = [&](int times) {
            ResetPlayerState();
            level = 10;
            hpMax = hp = 200;
            mpMax = mp = 55;
            equipped(1) = 56;
            inventory(56) = 1;
            attackMin = 14;
            attackMax = 32;
            for (int n = 0; n < times; ++n) {
                inventory(item) = 0;  // the inventory took the consumption first
                itemInUse = item;
                harness::RunGame([&] { ApplyEffect(use.code, static_cast<int16_t>(std::atoi(use.argument.c_str())), 0); });
            }
            itemInUse = 0;
            return figures();
        };
        EXPECT_EQ(usedTimes(20), usedTimes(1)) << world.itemName(item);
    }
}

namespace {

// The shipped world, and a command's key pressed in it.
struct ShippedWorldVisit : world_test::ShippedWorld {
    // A command's key, and the answers to what it asks.
    void Press(const std::string& key, const std::string& answers = "") {
        PushKeys(answers);
        keyPressed = key;
        harness::RunGame(ProcessCommand);
    }
};

}  // namespace

// The day's first start lays the champions asleep on their squares, and no
// enemy waits where someone sleeps: the world the search reads has no foes
// on exactly the squares where the game's own boss turn leaves a sleeper,
// and an arrival there draws none, though it does before the champions lie
// down.
TEST(BestDeals, TheSearchMeetsNoFoesWhereAChampionSleeps) {
    ShippedWorldVisit visit;
    World world(ShippedDataFolder());
    std::set<std::string> quiet;
    for (const auto& [square, champion] : world.sleepers()) quiet.insert(square);
    ASSERT_EQ(quiet.size(), 3u);
    auto foesOnArrival = [&](const std::string& code) {
        int waiting = 0;
        for (int seed = 1; seed <= 20; ++seed) {
            locationCode = code;
            seed_random(seed);
            harness::RunGame([] { ShowLocation(LOCATION_MODE_ARRIVE); });
            for (int16_t direction = 1; direction <= 4; ++direction) waiting += encounterLevel(direction) > 0;
        }
        return waiting;
    };
    for (const std::string& square : quiet) EXPECT_GT(foesOnArrival(square), 0) << square << " before the boss turn";
    ASSERT_EQ(harness::RunGame(PlayBossTurns), harness::Outcome::Returned);
    std::set<std::string> lists;
    for (const std::string& name : visit.folder.files())
        if (name.size() == 9 && name.substr(5) == ".SLP") lists.insert(name.substr(0, 5));
    EXPECT_EQ(quiet, lists);
    for (const auto& [code, place] : world.places()) {
        if (!quiet.count(code.substr(0, 5))) continue;
        EXPECT_EQ(place.high, 0) << code;
        EXPECT_EQ(foesOnArrival(code), 0) << code;
    }
    for (int16_t level : {3, 8, 10})
        for (const auto& [a, b] : NeighbouringSquares(world, level))
            EXPECT_FALSE(quiet.count(a) || quiet.count(b)) << a << " and " << b;
}

// A night at the Gilded Goose gives one day's turns: the Guru's Bell rung in
// the room marks the inn's square, so Recall brings the player back to the
// Market Square, where no bed waits, and not to the bed.
TEST(BestDeals, ARoomGivesADaysTurnsOnlyAsOftenAsItIsPaidFor) {
    ShippedWorldVisit visit;
    World world(ShippedDataFolder());
    locationCode = "2-072-3";
    gold = 20000;
    inventory(38) = 1;     // the Guru's Bell
    knownSpells(13) = 1;   // Recall
    turnsLeft = 10;
    visit.Press("t", "y");  // the innkeeper's toll
    ASSERT_EQ(locationCode, "2-072-4");
    EXPECT_EQ(gold, 0);
    World::Effect bell = world.itemUse(38);
    harness::RunGame([&] { ApplyEffect(bell.code, 0, 0); });
    visit.Press("x");  // the bed
    EXPECT_EQ(turnsLeft, 250);
    visit.Press("-");  // down to the taproom
    visit.Press("4");  // the Market Square
    visit.Press("2");  // the Orchards: a turn
    ASSERT_EQ(locationCode, "2-085");
    EXPECT_EQ(turnsLeft, 249);
    World::Effect recall = world.spellUse(13);
    harness::RunGame([&] { ApplyEffect(recall.code, 0, 0); });
    EXPECT_EQ(locationCode, "2-072-1");
    visit.Press("x");
    EXPECT_EQ(turnsLeft, 249);
}
