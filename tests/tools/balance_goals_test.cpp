// The shipped world held to its balance goals, fought with the game's own
// battle on a copy of the shipped files with fixed seeds: every start is
// ringed by fights a new character wins, no armour keeps every element off,
// a beaten boss fought again pays no more than its stage's ordinary fights,
// a new day of turns costs more than a day of fights earns, each stage's
// shop weapon is an upgrade over the last stage's, and sharpening the old
// weapon with the new one's price is the worse buy.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "balance/balance_bench.h"
#include "balance/balance_goals.h"
#include "combat/combat.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::balance;
using harness::ShippedDataFolder;

namespace {

std::vector<std::string> ShippedLines(const std::string& name) {
    std::ifstream in(ShippedDataFolder() + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return harness::FileLines(content.str());
}

// The four numbers of an enemy file's reward line.
std::vector<int> Rewards(int16_t file) {
    std::vector<int> numbers;
    std::stringstream line(ShippedLines(EnemyLevelFileName(file)).at(0));
    for (std::string field; std::getline(line, field, ',');) numbers.push_back(std::stoi(field));
    return numbers;
}

// The number that follows an action line ("!B", "-$") in a place's script.
int NumberAfter(const std::string& place, const std::string& action, int skip = 0) {
    std::vector<std::string> lines = ShippedLines(place + ".LOC");
    for (size_t at = 0; at + 1 + skip < lines.size(); ++at)
        if (lines[at] == action) return std::stoi(lines[at + 1 + skip]);
    return -1;
}

}  // namespace

// Every square within two moves of a start place, with everything a new
// character can have for nothing (the magnetic cane, which the tinker gives
// away, the token it brings down, and the travel spells taught for nothing,
// such as Light at the Miners' Camp), and on the way every step that costs
// no turn (between sub-places, a travel spell, a ride, a toll, the cane): a
// new character (the knife, the jerkin, 20 HP) wins nine fights in ten
// there, or the place says on arrival, in red, that it is dangerous and
// names a way out that no foe can bar. Every start has squares of the first
// kind one move away.
TEST(BalanceGoals, ANewCharacterWinsNearEveryStartOrIsWarnedOnArrival) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    std::map<std::string, int> safeNeighbours;
    for (const FirstFight& f : FirstFightsNearStarts(bench, world, 60, 7000)) {
        bool beaten = f.won * 10 >= f.fights * 9;
        EXPECT_TRUE(beaten || f.warned) << f.place << ", " << f.moves << " moves from " << f.start << ": " << f.won
                                        << " of " << f.fights << " won, and no red line names a way out";
        safeNeighbours[f.start] += beaten && f.moves == 1;
    }
    for (const char* start : START_PLACES) EXPECT_GE(safeNeighbours[start], 2) << start;
}

// A block of every element ("5") would make every fire, ice, lightning and
// earth blow do nothing; and an armour's description tells what its
// numbers do in battle.
TEST(BalanceGoals, NoArmourKeepsEveryElementOffAndEachSaysWhatItDoes) {
    const std::map<int16_t, std::string> elements = {{1, "fire"}, {2, "ice"}, {3, "lightning"}, {4, "earth"}};
    std::vector<std::string> descriptions = ShippedLines("item.dsc");
    for (int16_t item = 68; item <= 80; ++item) {
        Gear armour = ArmourOf(ShippedDataFolder(), item);
        const std::string& text = descriptions.at(item - 1);
        EXPECT_NE(armour.resist, ALL) << armour.name << " keeps every element off";
        EXPECT_NE(text.find(std::to_string(armour.defense) + "% off"), std::string::npos) << armour.name << ": " << text;
        // A random element is drawn anew each round, and the draw may come
        // out as none or as all of them.
        if (armour.resist == 6 || armour.weak == 6) {
            EXPECT_NE(text.find("each round"), std::string::npos) << armour.name << ": " << text;
            EXPECT_NE(text.find("one element, none or all"), std::string::npos) << armour.name << ": " << text;
            continue;
        }
        if (armour.resist > 0) {
            EXPECT_NE(text.find(elements.at(armour.resist) + " does nothing"), std::string::npos) << armour.name << ": " << text;
        }
        if (armour.weak > 0) {
            EXPECT_NE(text.find(elements.at(armour.weak) + " double"), std::string::npos) << armour.name << ": " << text;
        }
        if (armour.resist == 0 && armour.weak == 0) {
            EXPECT_NE(text.find("every blow"), std::string::npos) << armour.name << ": " << text;
        }
    }
}

// A beaten boss can be fought again at every passing, a move from its lair,
// and a character far above its stage fights it for nothing: its file pays
// no more than one fight of the roadsides, so the fight adds next to nothing
// to the foes of the boss's square, whatever the stage of the one fighting.
TEST(BalanceGoals, ABossPaysNoMoreThanAFightOfTheRoadsides) {
    const std::set<int16_t> bossFiles = {6, 11, 12, 13, 14};
    std::map<int16_t, int> bosses;
    std::vector<int> roadsides = Rewards(1);
    for (const BossLine& boss : BossLines(ShippedDataFolder())) {
        ASSERT_TRUE(bossFiles.count(boss.file)) << boss.place << ": boss file " << boss.file << " is no boss file";
        ++bosses[boss.file];
        std::vector<int> paid = Rewards(boss.file);
        EXPECT_LE(paid[1], roadsides[1]) << boss.place << ": the most experience of " << EnemyLevelFileName(boss.file);
        EXPECT_LE(paid[3], roadsides[3]) << boss.place << ": the most gold of " << EnemyLevelFileName(boss.file);
    }
    EXPECT_EQ(bosses.size(), bossFiles.size());
}

// The same, fought: two guardians of the lands (the Witch of Hollowmere and
// the Ogre Warlord) fought twenty times over by a character of level 32 in
// the Knight's Blade, who beats them every time, pay less experience a turn
// than a day of the upper halls' ordinary fights by the same character.
TEST(BalanceGoals, ABeatenBossFoughtAgainIsNoFarm) {
    Bench bench(ShippedDataFolder());
    Character c{32, Outfit(ShippedDataFolder(), 62, 76), Way::HealsWithCure2};
    StageRun run{{7, 7}, Way::HealsWithCure2, 70, 100};
    bench.SetUp(c);
    expNext = INT16_MAX;  // no level-up heals on the way
    Stretch day = PlayDays(bench, run, 99, 1, 905);
    for (int16_t entry : {6, 7}) {
        bench.SetUp(c);
        expNext = INT16_MAX;
        Stretch again = BossAgainAndAgain(bench, run, 6, entry, 20, 300);
        EXPECT_EQ(again.victories, 20) << "entry " << entry;
        EXPECT_LE(double(again.experience) / again.turns, double(day.experience) / day.turns * 1.1)
            << enemyName << ": " << again.experience << " experience in " << again.turns << " turns; the stage's day "
            << day.experience << " in " << day.turns;
    }
}

// The inns' rooms lead to a "REFRESH" bed: each costs more gold than a day
// of fights of any stage earns, played as the stage's character plays it.
TEST(BalanceGoals, ANewDayCostsMoreThanADayOfFightsEarns) {
    struct Stage {
        int16_t level, weapon, armour;
        Way way;
        int16_t foes;
    };
    const Stage stages[] = {{3, 50, 69, Way::Heals, 2},           {7, 55, 72, Way::Heals, 4},
                            {10, 56, 72, Way::Heals, 5},          {16, 59, 76, Way::HealsWithCure2, 8},
                            {20, 60, 74, Way::HealsWithCure2, 9}, {24, 62, 79, Way::HealsWithCure2, 10}};
    Bench bench(ShippedDataFolder());
    int richestDay = 0;
    for (const Stage& s : stages) {
        bench.SetUp({s.level, Outfit(ShippedDataFolder(), s.weapon, s.armour), s.way});
        expNext = INT16_MAX;
        Stretch day = PlayDays(bench, {{s.foes, s.foes}, s.way, 70, 100}, 99, 1, 77 + s.level);
        richestDay = std::max(richestDay, day.gold + day.spent);
    }
    EXPECT_GT(richestDay, 5000);  // the deep dark
    for (const char* inn : {"2-072-3", "6-010-2"}) EXPECT_GT(NumberAfter(inn, "-$"), richestDay) << inn;
}

// Each stage's shop weapon beats the stage's foes at a smaller cost in HP
// than the last stage's, and the last stage's weapon sharpened for the new
// one's price (at the Grinding Hall's price a grain) still costs more.
TEST(BalanceGoals, EachStagesWeaponIsTheBetterBuy) {
    struct Step {
        int16_t foes, level, armour, before, after, price;
    };
    const Step ladder[] = {
        {2, 3, 68, 48, 49, 60},    // the knife, the Shortsword (Highfold), for Delidia
        {2, 3, 69, 50, 51, 250},   // the Hand Axe, the Ashwood Spear (Cair Delidia)
        {3, 5, 70, 51, 53, 500},   // the Spear, the Flame Brand (Cair Delidia, for the Shagwood)
        {4, 7, 72, 53, 55, 800},   // the Flame Brand, the Stonebreaker (Windcrag)
        {5, 10, 72, 55, 56, 1100}, // the Stonebreaker, the Longsword (the Forges)
        {7, 13, 76, 57, 60, 3000}, // the War Axe, the Storm Lance (the Builders' Shrine)
        {8, 16, 76, 60, 64, 6000}, // the Storm Lance, the Prism Edge (the Bone Market)
        {10, 26, 74, 60, 62, 4500},// the Storm Lance, the Knight's Blade (Lowmere)
    };
    const int grain = NumberAfter("3-071-2", "!B");
    ASSERT_GT(grain, 0);
    Bench bench(ShippedDataFolder());
    constexpr int FIGHTS = 60;
    // What the fights cost: the HP each took, all of them for a lost one.
    auto cost = [&](int16_t foes, int16_t lvl, const Gear& gear, int seed) {
        int lost = 0;
        for (int fight = 0; fight < FIGHTS; ++fight) {
            bench.SetUp({lvl, gear, Way::AttackOnly});
            bool won = bench.Fight(foes, 0, Way::AttackOnly, seed + 31 * fight);
            lost += won ? hpMax - hp : hpMax;
        }
        return lost;
    };
    for (const Step& s : ladder) {
        Gear before = Outfit(ShippedDataFolder(), s.before, s.armour);
        Gear after = Outfit(ShippedDataFolder(), s.after, s.armour);
        Gear sharpened = before;
        sharpened.attackMin = static_cast<int16_t>(std::min<int>(before.attackMax, before.attackMin + s.price / grain));
        // A level below the stage's first makes every point of damage count.
        int16_t lvl = static_cast<int16_t>(std::max(1, s.level - 2));
        int costBefore = cost(s.foes, lvl, before, 100 * s.foes);
        int costAfter = cost(s.foes, lvl, after, 100 * s.foes);
        int costSharpened = cost(s.foes, lvl, sharpened, 100 * s.foes);
        std::string what = "level " + std::to_string(s.foes) + " foes, HP lost in " + std::to_string(FIGHTS) +
                           " fights: " + before.name + " " + std::to_string(costBefore) + ", sharpened " +
                           std::to_string(costSharpened) + ", " + after.name + " " + std::to_string(costAfter);
        EXPECT_LT(costAfter, costBefore) << what;
        EXPECT_LE(costAfter, costSharpened) << what;
    }
}
