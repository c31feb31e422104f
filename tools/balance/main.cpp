// The designer's measuring tool: fights the enemies of a data folder with
// the game's own battle and prints the figures of the balance notes in
// docs/world.md: the first fights of every start, the road's days, fights,
// experience and gold stage by stage, and the days to the first completion.
//
//   build/dravenmoor-balance [DATA_DIR] [SEED]
#include <cstdio>
#include <string>
#include <vector>

#include "records/records.h"
#include "support/balance_bench.h"
#include "combat/combat.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::balance;

namespace {

const char* const START_PLACES[] = {"1-003", "2-095", "3-070", "5-037-1"};

void FirstFights(Bench& bench) {
    std::printf("First fights of a new character (200 each, attack only):\n");
    for (const char* start : START_PLACES)
        for (const std::string& place : NeighboursForNewcomer(bench.dataDir(), start)) {
            Levels levels = LevelsOf(bench.dataDir(), place);
            if (levels.low < 1) continue;
            int won = FirstFightVictories(bench, place, 200, 5000);
            std::printf("  %-8s -> %-8s levels %02d%02d: %5.1f%% won\n", start, place.c_str(), levels.low, levels.high,
                        won / 2.0);
        }
}

// One stage of the road: where it is fought, in what gear, until which level.
struct Stage {
    const char* name;
    Levels levels;
    int16_t weapon, armour;
    Way way;
    int16_t untilLevel;
};

void Road(Bench& bench, int seed) {
    const std::string& d = bench.dataDir();
    const std::vector<Stage> road = {
        {"1 roadsides", {1, 1}, 48, 68, Way::AttackOnly, 3},
        {"2 Delidia", {2, 2}, 50, 69, Way::Heals, 5},
        {"3 Shagwood", {3, 3}, 53, 70, Way::Heals, 7},
        {"4 Eagle", {4, 4}, 55, 72, Way::Heals, 10},
        {"5 Phorax", {5, 5}, 56, 72, Way::Heals, 13},
        {"7 upper halls", {7, 7}, 57, 76, Way::HealsWithCure2, 16},
        {"8 lower halls", {8, 8}, 59, 76, Way::HealsWithCure2, 20},
        {"9 drowned shores", {9, 9}, 60, 74, Way::HealsWithCure2, 24},
        {"10 deep dark", {10, 10}, 62, 79, Way::HealsWithCure2, 30},
    };
    bench.SetUp(Character{});
    int totalDays = 0, totalFights = 0, totalTurns = 0;
    std::printf("\nThe road (a character that fights every foe on arrival and rests below 70%% HP up to full):\n");
    std::printf("  %-18s %-36s %6s %6s %7s %6s %7s %7s %6s %7s\n", "stage", "gear", "levels", "fights", "turns",
                "days", "f/day", "exp", "gold", "gold/day");
    int turnsToday = 0;
    for (const Stage& stage : road) {
        Gear gear = Outfit(d, stage.weapon, stage.armour);
        attackMin = gear.attackMin;
        attackMax = gear.attackMax;
        weaponElement = gear.element;
        defense = gear.defense;
        playerResist = gear.resist;
        playerWeak = gear.weak;
        knownSpells(9) = stage.way != Way::AttackOnly;
        knownSpells(10) = stage.way == Way::HealsWithCure2;
        int16_t from = level;
        Stretch s = PlayDays(bench, {stage.levels, stage.way, 70, 100}, stage.untilLevel, 60, seed += 100000, turnsToday);
        turnsToday = (turnsToday + s.turns) % 250;
        totalFights += s.fights;
        totalTurns += s.turns;
        double days = s.turns / 250.0;
        std::printf("  %-18s %-36s %2d-%-3d %6d %7d %6.2f %7.1f %7d %6d %7.0f  deaths %d, potions %d\n", stage.name, gear.name.c_str(),
                    from, level, s.fights, s.turns, days, s.fights / std::max(days, 0.01), s.experience, s.gold,
                    (s.gold + s.spent) / std::max(days, 0.01), s.deaths, s.spent);
    }
    totalDays = (totalTurns + 249) / 250;
    std::printf("  all stages: %d fights, %d turns, %.2f days of grinding (whole days begun: %d)\n", totalFights,
                totalTurns, totalTurns / 250.0, totalDays);
}

// The character each boss file is fought by, and the ordinary level of its stage.
struct BossStage {
    int16_t file, level, weapon, armour;
    Way way;
    int16_t ordinary;
};
const BossStage BOSS_STAGES[] = {
    {6, 12, 56, 72, Way::Heals, 5},
    {12, 20, 59, 76, Way::HealsWithCure2, 8},
    {13, 24, 60, 74, Way::HealsWithCure2, 9},
    {14, 27, 62, 79, Way::HealsWithCure2, 10},
    {11, 30, 66, 79, Way::HealsWithCure2, 10},
};

void BossesAgain(Bench& bench) {
    const std::string& d = bench.dataDir();
    std::printf("\nBosses fought again and again (20 rounds: a move back, the fight, the rests) against a day of\n"
                "ordinary fights of the stage, by the same character; experience and gold a turn:\n");
    for (const BossStage& b : BOSS_STAGES) {
        Character c{b.level, Outfit(d, b.weapon, b.armour), b.way};
        bench.SetUp(c);
        expNext = INT16_MAX;  // no level-up heals on the way
        Stretch day = PlayDays(bench, {{b.ordinary, b.ordinary}, b.way, 70, 100}, 99, 1, 900 + b.file);
        std::printf("  file %02d, level %d, %s: ordinary level %02d: %.2f exp, %.2f gold a turn\n", b.file, b.level,
                    c.gear.name.c_str(), b.ordinary, double(day.experience) / day.turns,
                    double(day.gold + day.spent) / day.turns);
        for (const BossLine& boss : BossLines(d)) {
            if (boss.file != b.file) continue;
            bench.SetUp(c);
            expNext = INT16_MAX;
            Stretch s = BossAgainAndAgain(bench, {{b.ordinary, b.ordinary}, b.way, 70, 100}, b.file, boss.entry, 20, 300);
            std::printf("    %s %02d%02d %-20s won %2d/20, %5.1f turns a fight: %.2f exp, %.2f gold a turn\n",
                        boss.place.c_str(), boss.file, boss.entry, enemyName.c_str(), s.victories,
                        double(s.turns) / 20, double(s.experience) / s.turns, double(s.gold + s.spent) / s.turns);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = argc > 1 ? argv[1] : "data";
    int seed = argc > 2 ? std::atoi(argv[2]) : 1;
    Bench bench(dataDir);
    FirstFights(bench);
    Road(bench, seed);
    BossesAgain(bench);
    return 0;
}
