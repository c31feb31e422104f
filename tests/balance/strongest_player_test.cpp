// The shipped world against the strongest player, fought with the game's own
// battle on a copy of the shipped files with fixed seeds. The claims of
// tests/balance/strongest_claims.txt, as the full search prints them
// (scripts/balance, some minutes a foe): each boss, gate guardian and
// sleeping champion falls at the level claimed for it to the plan that the
// search found there, at least 100 of 400 fights, and the best plan the
// search found one level below wins fewer; no claim lies within a level of
// the foe's bound (two levels below the lowest level of its stage in the
// stage table, five below a champion's own level), and docs/world.md gives
// each claim with its counts. The search itself is held by the tests of
// what it must find: it plays as well as a player (the order of its healing
// a choice of its plan, every armour with the pack its purse buys, every
// weapon, a mana item drunk to keep Life up, the most gold and MP its level
// holds, a death for every day until the road leaves the level); and the
// plans that an earlier world gave away no longer win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "balance/balance_bench.h"
#include "balance/balance_foes.h"
#include "balance/balance_search.h"
#include "balance/balance_world.h"
#include "combat/combat.h"
#include "stages/stages.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::balance;
using harness::ShippedDataFolder;

namespace {

constexpr int SEED = 1;
constexpr int FIGHTS = 16;  // one fight in four: a foe falls to 4 of them

// A row of tests/balance/strongest_claims.txt: the foe, the lowest level
// at which the full search found a plan that beats it one fight in four,
// that plan, and the best plan of the search one level below (none where
// the foe is out of reach there).
struct ClaimRow {
    std::string foe;
    int16_t level = 0;
    Kit at, below;
    bool reachedBelow = false;
};

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, '|');) {
        size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

const std::vector<ClaimRow>& ClaimRows() {
    static const std::vector<ClaimRow> rows = [] {
        std::vector<ClaimRow> read;
        std::ifstream in(std::string(DRAVENMOOR_SOURCE_DIR) + "/tests/balance/strongest_claims.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> cells = Cells(line);
            ClaimRow row;
            if (cells.size() != 4 || !KitFromCode(cells[2], row.at)) {
                ADD_FAILURE() << "a claim that cannot be read: " << line;
                continue;
            }
            row.foe = cells[0];
            row.level = static_cast<int16_t>(std::stoi(cells[1]));
            row.reachedBelow = cells[3] != "none";
            if (row.reachedBelow && !KitFromCode(cells[3], row.below)) ADD_FAILURE() << "a claim that cannot be read: " << line;
            read.push_back(row);
        }
        return read;
    }();
    return rows;
}

// The lowest level at which each foe falls, as the claims give it. Tolmund
// holds the Godbook and falls to nobody: he is claimed above every level
// searched.
const Claims& ShippedClaims() {
    static const Claims claims = [] {
        Claims c;
        for (const ClaimRow& row : ClaimRows()) c[row.foe] = row.level;
        c["Tolmund"] = 41;
        return c;
    }();
    return claims;
}

// The row of a foe in the strongest player's table of docs/world.md (the
// table whose head names "won there"), its cells; empty when there is none.
std::vector<std::string> NotesRowOf(const std::string& foe) {
    std::ifstream notes(std::string(DRAVENMOOR_SOURCE_DIR) + "/docs/world.md");
    bool inTable = false;
    for (std::string line; std::getline(notes, line);) {
        if (line.rfind("| foe |", 0) == 0) inTable = line.find("| won there |") != std::string::npos;
        if (!inTable || line.rfind("|", 0) != 0) {
            inTable = inTable && line.rfind("|", 0) == 0;
            continue;
        }
        std::vector<std::string> cells = Cells(line.substr(1));
        if (!cells.empty() && cells[0] == foe) return cells;
    }
    return {};
}

// The foes that the search beats within their margin, at their bound or
// below: the world does not hold a level of margin for them (docs/world.md
// says why: Harro, made to hold at his bound, held ten levels beyond it,
// since a character's gear is complete by then). Their rows claim the
// level above the bound, and the best plan found at the bound beats them;
// listed here, so that a change of the world that closes the gap, or opens
// it for another foe, fails and is written down.
const std::set<std::string>& WithinMargin() {
    static const std::set<std::string> foes = {"Harro"};
    return foes;
}

const ClaimRow* ClaimRowOf(const std::string& foe) {
    for (const ClaimRow& row : ClaimRows())
        if (row.foe == foe) return &row;
    return nullptr;
}

// A search cut down to what a test can afford: fewer fights a plan, fewer
// outfits and shorter climbs than the tool's.
FoeBudget TestBudget() {
    FoeBudget budget;
    budget.screenFights = 4;
    budget.weapons = 3;
    budget.keepPairs = 3;
    budget.climbSteps = 40;
    budget.keepPlans = 2;
    budget.armoursEach = 1;
    return budget;
}

// What a character of each level holds on the shipped world.
const Purses& ShippedPurses(Bench& bench, const World& world) {
    static const Purses purses = PursesOf(bench, world, SEED);
    return purses;
}

std::vector<std::string> ShippedFoeNames() {
    std::vector<std::string> names;
    for (const Foe& foe : FoesOf(World(ShippedDataFolder()))) names.push_back(foe.name);
    return names;
}

// A test name of letters and digits.
std::string TestName(const std::string& name) {
    std::string text;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) text += c;
    return text;
}

Foe FoeNamed(const World& world, const std::string& name) {
    for (const Foe& foe : FoesOf(world))
        if (foe.name == name) return foe;
    ADD_FAILURE() << "no foe " << name;
    return {};
}

// The victories of a kit against a foe, fights fights.
int Victories(Bench& bench, const World& world, const Foe& foe, const Kit& kit, int fights) {
    return KitVictories(bench, world, foe, kit, fights, SEED);
}

// A character of a plan: its gear, what it knows and carries, and how it
// fights (healing below 45% of its HP).
Kit PlanKit(int16_t level, int16_t weapon, int16_t grains, int16_t armour, std::vector<int16_t> spells,
            std::vector<int16_t> openers, std::vector<int16_t> pack, int16_t blow, bool renewsShield = false) {
    Kit kit;
    kit.level = level;
    kit.weapon = weapon;
    kit.grains = grains;
    kit.armour = armour;
    kit.spells = std::move(spells);
    kit.pack = std::move(pack);
    kit.tactic.openers = std::move(openers);
    kit.tactic.blow = blow;
    kit.tactic.heals = true;
    kit.tactic.renewsShield = renewsShield;
    return kit;
}

// A copy of the shipped world in which some bosses have the numbers an
// earlier world gave them: the line under the boss's name and weapon, in
// every enemy file that holds the boss.
struct EarlierWorld {
    harness::GameFolder folder;
    explicit EarlierWorld(const std::map<std::string, std::string>& numbers) {
        for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
            folder.copyShipped(entry.path().filename().string());
        for (const std::string& file : folder.files()) {
            if (file.rfind("ENEMIES.L", 0) != 0) continue;
            std::string text = folder.read(file);
            for (const auto& [name, line] : numbers) {
                size_t record = text.find("\r\n" + name + "\r\n");
                if (record == std::string::npos) continue;
                size_t from = text.find("\r\n", record + name.size() + 4) + 2;
                text.replace(from, text.find("\r\n", from) - from, line);
            }
            folder.write(file, text);
        }
    }
    std::string data() const { return folder.path() + "/data"; }
};

// The numbers of the bosses that the findings of the wider search beat.
const std::string EARLIER_KEEPER = "650,60,100,0,40,10,0,3,0,0,0,0,0,0,1,0,0,0";
const std::string EARLIER_OGRE_WARLORD = "1200,34,62,0,15,0,0,3,0,0,0,0,0,0,0,0,0,0";
const std::string TOUGHER_GLADE_GUARDIAN = "1050,28,52,0,25,5,4,1,0,0,0,1,0,0,0,0,0,1";
const std::string EARLIER_CINDERLORD = "1050,68,128,0,40,0,1,2,1,0,0,0,0,0,0,0,0,0";
const std::string EARLIER_SLAG_COLOSSUS = "900,60,120,0,45,0,1,2,1,0,0,0,0,0,0,0,0,0";

// An armoury cut down to the weapons and armours given, with everything
// else that is no weapon or armour.
Armoury OnlyGear(Armoury armoury, const std::set<int16_t>& gear) {
    std::set<int16_t> kept;
    for (int16_t item : armoury.reach.items)
        if ((item < 48 || item > 80) || gear.count(item)) kept.insert(item);
    armoury.reach.items = kept;
    return armoury;
}

constexpr int16_t LIGHTNING_SPELL = 3, LIFE = 8, CURE1 = 9, CURE2 = 10, CURE3 = 11, BERSERK = 16, SPEED = 22;
constexpr int16_t STONESKIN = 17;
constexpr int16_t PHOENIX_FEATHER = 23, STORM_LANCE = 60, FUR_CLOAK = 71, THUNDER_HAMMER = 54, CHAIN_MAIL = 72,
                  PADDED_JERKIN = 68, FROSTBITE_DAGGER = 52, SALAMANDER_SCALE = 73, EMBER_GLAIVE = 59,
                  STORMGUARD_PLATE = 75;
constexpr int16_t MANA_DRAUGHT = 5, MANA_POTION = 13, RESTORATIVE = 31, VIAL_OF_ELIXIR = 47, STONESKIN_BREW = 26,
                  OIL = 27;

// An armoury without Stoneskin, spell and brew: a test of another blind
// spot is not won by the one buff.
Armoury WithoutStoneskin(Armoury armoury) {
    armoury.reach.spells.erase(STONESKIN);
    armoury.reach.items.erase(STONESKIN_BREW);
    return armoury;
}

// A kit with the items that give MP taken out of its pack.
Kit WithoutMana(Kit kit, const World& world) {
    std::vector<int16_t> pack;
    for (int16_t item : kit.pack)
        if (world.manaOf(item) <= 0) pack.push_back(item);
    kit.pack = pack;
    return kit;
}
const std::vector<int16_t> POTIONS = {2, 6, 11, 12};

class StrongestPlayer : public ::testing::TestWithParam<std::string> {};

}  // namespace

// One foe's claim, counted over 400 fights of the proof's seeds: the plan
// found at the level claimed beats the foe one fight in four there, and the
// best plan that the search found one level below, with every foe claimed
// at that level or below beaten, does not. That search is the proof that
// no foe falls below its claim (see CheckBelowClaim): scripts/balance runs
// it in full, and any change of the world that these plans feel fails
// here. The claim keeps a level of margin above the foe's bound.
TEST_P(StrongestPlayer, EachClaimHoldsOverFourHundredFights) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Foe foe = FoeNamed(world, GetParam());
    ASSERT_TRUE(ShippedClaims().count(foe.name)) << foe.name << " has no claim";
    const ClaimRow* row = ClaimRowOf(foe.name);
    if (RecordOf(world, foe).godbook) {
        EXPECT_EQ(row, nullptr) << foe.name << " revives for ever against a player of ordinary turns";
        return;
    }
    ASSERT_NE(row, nullptr) << foe.name << " has no plan in tests/balance/strongest_claims.txt";
    EXPECT_GE(row->level, foe.bound + 1) << foe.name << ": a level of margin above its bound";
    const bool withinMargin = WithinMargin().count(foe.name) > 0;
    EXPECT_EQ(row->at.level, row->level) << foe.name;
    int won = KitVictories(bench, world, foe, row->at, PROOF_FIGHTS, SEED + 7);
    EXPECT_TRUE(OneInFour(won, PROOF_FIGHTS)) << foe.name << " at " << row->level << ": " << won << " of " << PROOF_FIGHTS
                                              << " to " << KitInWords(world, row->at);
    // docs/world.md gives the claim with both counts, as the tool prints it.
    std::vector<std::string> notes = NotesRowOf(foe.name);
    ASSERT_GE(notes.size(), 6u) << foe.name << " has no row in the strongest player's table of docs/world.md";
    EXPECT_EQ(notes[3].substr(0, notes[3].find(' ')), std::to_string(withinMargin ? row->level - 1 : row->level)) << foe.name;
    EXPECT_EQ(notes[4], std::to_string(won) + " of " + std::to_string(PROOF_FIGHTS)) << foe.name;
    if (!row->reachedBelow) {
        EXPECT_EQ(notes[5], "out of reach") << foe.name;
        return;
    }
    EXPECT_EQ(row->below.level, row->level - 1) << foe.name;
    int below = KitVictories(bench, world, foe, row->below, PROOF_FIGHTS, SEED + 7);
    EXPECT_EQ(OneInFour(below, PROOF_FIGHTS), withinMargin)
        << foe.name << " at " << row->level - 1 << ": " << below << " of " << PROOF_FIGHTS << " to "
        << KitInWords(world, row->below) << (withinMargin ? " (listed as beaten within its margin)" : "");
    EXPECT_EQ(notes[5], std::to_string(below) + " of " + std::to_string(PROOF_FIGHTS) + " at " + std::to_string(row->level - 1))
        << foe.name;
    if (withinMargin) {
        EXPECT_NE(notes[3].find("WITHIN ITS MARGIN"), std::string::npos) << foe.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Foes, StrongestPlayer, ::testing::ValuesIn(ShippedFoeNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });

// Every boss line's boss and every champion has a claim, each a level
// above its bound at least (a level of margin for a plan the search does
// not know); the bounds follow the stage table of docs/world.md.
TEST(StrongestPlayerClaims, EveryFoeIsClaimedALevelAboveItsBound) {
    World world(ShippedDataFolder());
    std::vector<Foe> foes = FoesOf(world);
    EXPECT_EQ(foes.size(), ShippedClaims().size()) << "a claim names a foe the world no longer has";
    for (const Foe& foe : foes) {
        ASSERT_TRUE(ShippedClaims().count(foe.name)) << foe.name << " has no claim";
        if (WithinMargin().count(foe.name)) {
            EXPECT_EQ(ShippedClaims().at(foe.name), foe.bound + 1) << foe.name << " falls at its bound or below";
        } else {
            EXPECT_GE(ShippedClaims().at(foe.name), foe.bound + 1) << foe.name;
        }
        if (foe.champion()) {
            EXPECT_EQ(foe.bound, foe.level - CHAMPION_MARGIN) << foe.name;
        } else {
            auto row = std::find_if(StageTable().begin(), StageTable().end(), [&](const StageRow& r) { return r.stage == foe.stage; });
            ASSERT_NE(row, StageTable().end()) << foe.name;
            EXPECT_EQ(foe.bound, row->lowestLevel - BOSS_MARGIN) << foe.name;
        }
    }
    // The stage table of the notes: "| stage | enemy level | where |
    // character level | ..." with the lowest level first in its fourth
    // column.
    std::ifstream notes(std::string(DRAVENMOOR_SOURCE_DIR) + "/docs/world.md");
    std::map<int, int> lowest;
    for (std::string line; std::getline(notes, line);) {
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        if (cells.size() < 5 || cells[0].find_first_not_of(" 0123456789") != std::string::npos) continue;
        if (cells[1].find_first_not_of(" 0123456789") != std::string::npos) continue;
        lowest[std::stoi(cells[0])] = std::stoi(cells[3]);
        if (lowest.size() == StageTable().size()) break;
    }
    ASSERT_EQ(lowest.size(), StageTable().size()) << "the stage table of docs/world.md";
    for (const StageRow& row : StageTable()) EXPECT_EQ(lowest[row.stage], row.lowestLevel) << "stage " << row.stage;
}

// A boss's lair and what lies beyond it open only once the boss falls: the
// Minotaur's Run lies behind the Gatewarden, the throne behind the Herald of
// Night; what a character can have by a level, its gold, grows with it.
TEST(StrongestPlayerClaims, AWayBehindABossOpensOnlyWithItsFall) {
    World world(ShippedDataFolder());
    std::vector<Foe> foes = FoesOf(world);
    Purses purses;
    auto armoury = [&](int16_t level, const std::string& beaten) {
        return ArmouryOf(world, purses, level, foes, [&](const Foe& foe) { return foe.name != beaten && foe.bound <= level; });
    };
    EXPECT_FALSE(armoury(12, "Gatewarden").reach.places.count("4-013"));
    EXPECT_TRUE(armoury(12, "").reach.places.count("4-013"));
    EXPECT_FALSE(armoury(28, "Herald of Night").reach.places.count("6-060"));
    EXPECT_FALSE(armoury(28, "Herald of Night").reach.spells.count(SPEED));
    EXPECT_TRUE(armoury(28, "").reach.spells.count(SPEED));
    for (int16_t level = 2; level <= 40; ++level) EXPECT_GT(GoldByLevel(world, level), GoldByLevel(world, level - 1));
}

// The search looks for what the rules allow: in a world where Speed is
// taught on the Hawk Crags and The Varkalen strikes as it once did (128-224,
// without Life, Quake or Cure2), a character of level 22 finds a plan that
// beats it, and it casts a buff more than once.
TEST(StrongestPlayerClaims, TheSearchCastsABuffAsOftenAsTheBattleAllows) {
    harness::GameFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    std::string crags = folder.read("1-020.LOC");
    ASSERT_EQ(crags.find("\r\n+r\r\n"), std::string::npos) << "the Hawk Crags have a read text already";
    folder.write("1-020.LOC", crags + "+r\r\n|07The falconer's trick, scratched on a rock.\r\n+@22\r\n/\r\n");
    std::string enemies = folder.read("ENEMIES.L11");
    size_t record = enemies.find("The Varkalen\r\n");
    ASSERT_NE(record, std::string::npos);
    size_t numbers = enemies.find("\r\n", record + 14) + 2;
    enemies.replace(numbers, enemies.find("\r\n", numbers) - numbers, "3600,128,224,0,40,10,2,3,0,1,0,0,1,1,0,0,1,0");
    folder.write("ENEMIES.L11", enemies);

    Bench bench(folder.path() + "/data");
    World world(folder.path() + "/data");
    std::vector<Foe> foes = FoesOf(world);
    Foe varkalen = FoeNamed(world, "The Varkalen");
    Armoury armoury =
        ArmouryOf(world, Purses{}, 22, foes, [](const Foe& foe) { return foe.name != "The Varkalen" && !foe.champion(); });
    ASSERT_TRUE(armoury.reach.spells.count(SPEED));
    FoeTry tried = StrongestPlay(bench, world, varkalen, armoury, 8, SEED, TestBudget(), true);
    EXPECT_TRUE(tried.falls()) << tried.how;
    std::map<int16_t, int> casts;
    for (int16_t opener : tried.kit.tactic.openers) ++casts[opener];
    EXPECT_TRUE(std::any_of(casts.begin(), casts.end(), [](const auto& c) { return c.first < 100 && c.second > 1; }))
        << tried.how;
}

// A player who drinks before casting a cure keeps its MP for the spell it
// strikes with: against a Glade Guardian of 1050 HP and the blows it once
// had, a level-8 character with a Thunder Hammer, the jerkin and the pack
// its purse buys, Fire every round, wins far more often when it drinks
// first than when it casts Cure1 at every wound. The order is a choice of
// the plan: the search, held to that gear, finds a plan that beats the
// Glade Guardian one fight in four, and it drinks first.
TEST(StrongestPlayerSearch, TheOrderOfHealingIsAChoiceOfThePlan) {
    EarlierWorld earlier({{"Glade Guardian", TOUGHER_GLADE_GUARDIAN}});
    Bench bench(earlier.data());
    World world(earlier.data());
    std::vector<Foe> foes = FoesOf(world);
    Foe glade = FoeNamed(world, "Glade Guardian");
    Armoury eight = OnlyGear(ArmouryOf(world, Purses{}, 8, foes, [](const Foe&) { return false; }), {THUNDER_HAMMER, PADDED_JERKIN});
    FoeTry tried = StrongestPlay(bench, world, glade, eight, FIGHTS, SEED, TestBudget(), true);
    ASSERT_TRUE(tried.falls()) << tried.won << " of " << tried.fights << ": " << tried.how;
    EXPECT_TRUE(tried.kit.tactic.itemsFirst) << tried.how;
    Kit castsFirst = tried.kit;
    castsFirst.tactic.itemsFirst = false;
    EXPECT_LT(2 * Victories(bench, world, glade, castsFirst, 40), Victories(bench, world, glade, tried.kit, 40)) << tried.how;
}

// Every armour is tried with the pack that what is left of the purse buys:
// the search kept only the three armours that let the fewest of the foe's
// blows through, dear ones, so a cheap armour with a full pack was never
// tried. The Keeper of the Maze as it was falls to a character of level 12
// with everything it can have.
TEST(StrongestPlayerSearch, EveryArmourIsTriedWithThePackItsPurseBuys) {
    EarlierWorld earlier({{"Keeper of the Maze", EARLIER_KEEPER}});
    Bench bench(earlier.data());
    World world(earlier.data());
    std::vector<Foe> foes = FoesOf(world);
    Foe keeper = FoeNamed(world, "Keeper of the Maze");
    Armoury twelve = ArmouryOf(world, PursesOf(bench, world, SEED), 12, foes,
                               [&](const Foe& foe) { return foe.bound <= 12 && !foe.champion(); });
    FoeTry tried = StrongestPlay(bench, world, keeper, twelve, FIGHTS, SEED, TestBudget(), true);
    EXPECT_TRUE(tried.falls()) << tried.won << " of " << tried.fights << ": " << tried.how;
}

// A character of a level holds the most that level can hold: the
// experience up to the next level's threshold less one (about 600 gold
// more at level 8 than the threshold's), and the MP of the best start (15
// in Shagwood and Delidia, so 99 MP and Daze from level 18). With them the
// Ogre Warlord as it was (1200 HP, 34-62) fell to a level-8 character with
// a Thunder Hammer, Chain Mail and the pack its purse buys.
TEST(StrongestPlayerSearch, ACharacterHoldsTheMostGoldAndMPOfItsLevel) {
    World shipped(ShippedDataFolder());
    EXPECT_EQ(GoldByLevel(shipped, 8), static_cast<int32_t>(100 + GoldPerExperience(shipped, 8) * (ExperienceOfLevel(9) - 1)));
    EXPECT_GE(GoldByLevel(shipped, 8), 3100);
    EXPECT_EQ(MpOfLevel(1), 15);
    EXPECT_EQ(MpOfLevel(18), 99);
    EXPECT_LT(MpOfLevel(17), shipped.spellCost(12)) << "Daze";

    EarlierWorld earlier({{"Ogre Warlord", EARLIER_OGRE_WARLORD}});
    Bench bench(earlier.data());
    World world(earlier.data());
    std::vector<Foe> foes = FoesOf(world);
    Foe ogre = FoeNamed(world, "Ogre Warlord");
    Armoury eight = OnlyGear(ArmouryOf(world, Purses{}, 8, foes, [](const Foe&) { return false; }), {THUNDER_HAMMER, CHAIN_MAIL});
    FoeTry tried = StrongestPlay(bench, world, ogre, eight, FIGHTS, SEED, TestBudget(), true);
    EXPECT_TRUE(tried.falls()) << tried.won << " of " << tried.fights << ": " << tried.how;
    SetUpKit(bench, world, tried.kit);
    EXPECT_EQ(mpMax, MpOfLevel(8));
}

// A player drinks a mana item to cast Life again: with Life kept up, no
// feather, no spell to open with or strike with, the bench drinks its Mana
// Potion once its MP fall short of Life (it drank a mana item only for an
// opener or its main blow), and a plan may drink one below a mark of MP it
// chooses. The issue's level-8 plan against the Cinderlord as the world
// has it now (the Frostbite Dagger and the Salamander Scale, the potions,
// the feather, the oil, a Restorative, Life kept up, a mana item below 30
// MP) falls short one fight in four at 8.
TEST(StrongestPlayerSearch, ABenchDrinksAManaItemToKeepLifeUp) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Foe cinderlord = FoeNamed(world, "Cinderlord");
    Kit life = PlanKit(8, FROSTBITE_DAGGER, 0, SALAMANDER_SCALE, {LIFE}, {}, {MANA_POTION}, 0, true);
    life.tactic.heals = false;
    int drank = 0;
    for (int fight = 0; fight < 20; ++fight) {
        SetUpKit(bench, world, life);
        expNext = INT16_MAX;
        bench.Fight(cinderlord.file, cinderlord.entry, life.tactic, SEED + 101 * fight);
        drank += inventory(MANA_POTION) == 0;
    }
    EXPECT_GT(drank, 0) << "of 20 fights";
    Kit early = life;
    early.tactic.manaBelow = 30;
    SetUpKit(bench, world, early);
    mp = 10;
    expNext = INT16_MAX;
    bench.Fight(cinderlord.file, cinderlord.entry, early.tactic, SEED);
    EXPECT_EQ(inventory(MANA_POTION), 0) << "below 30 MP from the first round";

    for (int16_t level : {8}) {
        Kit issue = PlanKit(level, FROSTBITE_DAGGER, 0, SALAMANDER_SCALE, {LIFE, CURE1, CURE2},
                            {100 + OIL}, {2, 6, 11, 12, MANA_POTION, PHOENIX_FEATHER, OIL, RESTORATIVE}, 0, true);
        issue.tactic.healBelow = 30;
        for (int mana : {0, 30}) {
            issue.tactic.manaBelow = mana;
            EXPECT_FALSE(OneInFour(KitVictories(bench, world, cinderlord, issue, PROOF_FIGHTS, SEED + 7), PROOF_FIGHTS))
                << "level " << level << ": " << KitInWords(world, issue);
        }
    }
}

// The search finds that plan: against the Cinderlord as it was (1050 HP,
// 68-128), held to the Frostbite Dagger and the Salamander Scale without
// Stoneskin, a level-8 character beats it one fight in four over 400
// fights, keeping Life up on what its mana items give; the same plan
// without them does not.
TEST(StrongestPlayerSearch, TheSearchKeepsLifeUpOnAManaItem) {
    EarlierWorld earlier({{"Cinderlord", EARLIER_CINDERLORD}});
    Bench bench(earlier.data());
    World world(earlier.data());
    std::vector<Foe> foes = FoesOf(world);
    Foe cinderlord = FoeNamed(world, "Cinderlord");
    Armoury eight = WithoutStoneskin(OnlyGear(ArmouryOf(world, ShippedPurses(bench, world), 8, foes, [](const Foe&) { return false; }),
                                              {FROSTBITE_DAGGER, SALAMANDER_SCALE}));
    FoeTry tried = StrongestPlay(bench, world, cinderlord, eight, PROOF_FIGHTS, SEED, TestBudget(), true);
    ASSERT_TRUE(tried.falls()) << tried.won << " of " << tried.fights << ": " << tried.how;
    EXPECT_TRUE(tried.kit.tactic.renewsShield) << tried.how;
    EXPECT_FALSE(OneInFour(KitVictories(bench, world, cinderlord, WithoutMana(tried.kit, world), PROOF_FIGHTS, SEED + 7),
                           PROOF_FIGHTS))
        << tried.how;
}

// Every weapon the purse buys is tried, each with the armours that suit it
// best: the search kept four weapons by each measure of their blows, and
// never built the Frostbite Dagger and Salamander Scale that beat the Slag
// Colossus as it was (900 HP, 60-120) at level 8. It does now, and the
// search held to that gear beats it.
TEST(StrongestPlayerSearch, EveryWeaponThePurseBuysIsTried) {
    EarlierWorld earlier({{"Slag Colossus", EARLIER_SLAG_COLOSSUS}});
    Bench bench(earlier.data());
    World world(earlier.data());
    std::vector<Foe> foes = FoesOf(world);
    Foe slag = FoeNamed(world, "Slag Colossus");
    for (int16_t level : {8, 26}) {
        Armoury armoury = ArmouryOf(world, ShippedPurses(bench, world), level, foes,
                                    [&](const Foe& foe) { return foe.bound < level && !foe.champion(); });
        std::set<int16_t> weapons;
        std::set<std::pair<int16_t, int16_t>> pairs;
        for (const auto& pair : OutfitsTried(bench, world, slag, armoury)) {
            weapons.insert(pair.first);
            pairs.insert(pair);
        }
        int affordable = 0;
        for (int16_t item : armoury.reach.items) {
            if (world.itemUse(item).code != -1) continue;
            auto price = armoury.reach.price.find(item);
            int32_t cost = price == armoury.reach.price.end() ? 0 : price->second;
            if (cost > armoury.gold - 100) continue;  // with the cheapest armour beside it
            ++affordable;
            EXPECT_TRUE(weapons.count(item)) << world.itemName(item) << " at level " << level;
        }
        if (level == 26) {
            EXPECT_GT(affordable, 12) << "more than four weapons by each of the three measures";
        }
        if (level == 8) {
            EXPECT_TRUE(pairs.count({FROSTBITE_DAGGER, SALAMANDER_SCALE}));
            Armoury held = WithoutStoneskin(OnlyGear(armoury, {FROSTBITE_DAGGER, SALAMANDER_SCALE}));
            FoeTry tried = StrongestPlay(bench, world, slag, held, PROOF_FIGHTS, SEED, TestBudget(), true);
            EXPECT_TRUE(tried.falls()) << tried.won << " of " << tried.fights << ": " << tried.how;
        }
    }
}

// Stoneskin doubled the armour for 8 MP: the Bone Colossus, which strikes
// with a femur alone, fell 199 of 200 at level 14 to a character in
// Stormguard Plate who opened with it (0 of 200 without). It costs every MP
// a character ever has now, as Berserk does, and that plan falls short one
// fight in four at 14 and 15.
TEST(StrongestPlayerSearch, StoneskinNoLongerMakesAMeleeBossTrivial) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Foe bone = FoeNamed(world, "Bone Colossus");
    EXPECT_EQ(world.spellCost(STONESKIN), MpOfLevel(40));
    for (int16_t level : {14, 15}) {
        Kit stoneskin = PlanKit(level, EMBER_GLAIVE, 5, STORMGUARD_PLATE, {LIFE, CURE1, CURE2, STONESKIN}, {STONESKIN},
                                {MANA_DRAUGHT, 11, 12, MANA_POTION, PHOENIX_FEATHER, RESTORATIVE}, 0, true);
        stoneskin.tactic.healBelow = 30;
        stoneskin.tactic.manaBelow = 40;
        EXPECT_FALSE(OneInFour(KitVictories(bench, world, bone, stoneskin, PROOF_FIGHTS, SEED + 7), PROOF_FIGHTS))
            << KitInWords(world, stoneskin);
    }
}

// A death keeps the level: it takes a tenth of the experience and half the
// purse, and what was bought stays bought. A character that ends a day
// with a death therefore holds its level and keeps the gold of the fights
// whose experience the death took back; one that stays at a level can do
// so every day (one death a day: the dead lie until tomorrow). The
// strongest player of a level has a death's day of gold for every day, part
// days counted whole, from the road's start until the road leaves that
// level (it counted the road's days at the level alone); the purse's cap
// binds one purchase.
TEST(StrongestPlayerSearch, ADeathEveryDayUntilTheRoadLeavesALevelIsCounted) {
    {
        harness::Headless console;
        console.folder.copyShipped("USERS.DAT");
        set_skip_on_error();
        FlushToDisk(false);
        level = 8;
        experience = static_cast<int16_t>(MostExperienceOfLevel(8));
        gold = 3000;
        harness::RunGame([] { TakeDeath(); });
        EXPECT_EQ(level, 8);
        EXPECT_EQ(experience, MostExperienceOfLevel(8) - MostExperienceOfLevel(8) / 10);
        EXPECT_GE(experience, ExperienceOfLevel(8));
    }
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    const Purses& purses = ShippedPurses(bench, world);
    Road road = PlayRoad(bench, world, SEED);
    std::vector<Foe> foes = FoesOf(world);
    for (int16_t level = 2; level <= 30; ++level) {
        EXPECT_EQ(purses.DeathsAt(level), static_cast<int>(std::ceil(road.DaysUntilPast(level) - 1e-9))) << "level " << level;
        if (level >= 8) {
            EXPECT_GT(purses.DeathsAt(level), static_cast<int>(std::ceil(road.DaysAt(level) - 1e-9)) + (level >= 20 ? 3 : 0))
                << "level " << level;
        }
        EXPECT_EQ(DeathDayGold(world, level),
                  static_cast<int32_t>(GoldPerExperience(world, level) * (MostExperienceOfLevel(level) / 10)));
        Armoury armoury = ArmouryOf(world, purses, level, foes, [](const Foe&) { return false; });
        EXPECT_EQ(armoury.gold, GoldByLevel(world, level) + purses.DeathsAt(level) * DeathDayGold(world, level))
            << "level " << level;
    }
    EXPECT_NEAR(DeathDayGold(world, 8), 300, 30);
    Armoury forty = ArmouryOf(world, purses, 40, foes, [](const Foe&) { return true; });
    EXPECT_GT(forty.gold, PURSE_CAP);
    EXPECT_EQ(forty.reach.budget, PURSE_CAP);
}

// The findings of the last search that the world has since closed, each
// plan as the player who found it fought it.

// The gate to Speed: a level-15 character with the drowned shores' gear (the
// Earthshaker Maul ground to its edge, Leather Armor, a Phoenix Feather to
// open, Lightning as the main blow) beat the Herald of Night 100 of 100; and
// with the Speed and the Stormbrand found behind it, the Aegis and Speed
// cast ten times, The Varkalen fell 15 to 99 of 100 at levels 14 to 22.
TEST(StrongestPlayerFindings, TheGateToSpeedHolds) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Kit maul = PlanKit(15, 61, 30, 69, {LIGHTNING_SPELL, CURE1}, {100 + PHOENIX_FEATHER}, {2, 6, 11, 12, PHOENIX_FEATHER}, LIGHTNING_SPELL);
    EXPECT_LT(4 * Victories(bench, world, FoeNamed(world, "Herald of Night"), maul, 20), 20);
    std::vector<int16_t> speed(10, SPEED);
    for (int16_t level : {14, 18, 22}) {
        Kit stormbrand = PlanKit(level, 66, 70, 79, {SPEED, LIFE, CURE1, CURE2, CURE3}, speed, {2, 6, 11, 12, 31, 13}, 0, true);
        EXPECT_LT(4 * Victories(bench, world, FoeNamed(world, "The Varkalen"), stormbrand, 20), 20) << "level " << level;
    }
}

// The sleeping champions: a level-7 character with a Flame Brand, a Fur
// Cloak, Berserk and Lightning beat Quillmere 39 of 40; Harro fell 40 of 40
// to a level-13 character in a Salamander Scale. Now no plan the search
// finds for a character of level 13 wins one fight in ten against Harro.
TEST(StrongestPlayerFindings, TheChampionsNoLongerFallToTheLowLevels) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Foe quillmere = FoeNamed(world, "Quillmere"), harro = FoeNamed(world, "Harro");
    Kit brand = PlanKit(7, 53, 0, 71, {BERSERK, LIGHTNING_SPELL, CURE1}, {BERSERK, BERSERK, BERSERK}, POTIONS, LIGHTNING_SPELL);
    EXPECT_LT(4 * Victories(bench, world, quillmere, brand, 20), 20);
    std::vector<Foe> foes = FoesOf(world);
    Armoury thirteen = ArmouryOf(world, ShippedPurses(bench, world), 13, foes,
                                 [](const Foe& foe) { return foe.bound <= 13 && !foe.champion(); });
    // A narrower search than the claims' proof (which holds Harro far
    // above 13): a champion's fights, asleep, are the dearest to run.
    FoeBudget narrow = TestBudget();
    narrow.weapons = 2;
    narrow.keepPairs = 2;
    FoeTry tried = StrongestPlay(bench, world, harro, thirteen, 20, SEED, narrow);
    EXPECT_GT(tried.plans, 40);
    EXPECT_LT(10 * tried.won, tried.fights) << tried.how;
}

// The Drowned King struck with ice and cast Ice, Plasma and Cure1, so that a
// 300-gold Fur Cloak left only the Plasma: an ordinary character of level 10
// (the Longsword, Cure1 and a potion of each kind) won 91 of 100.
TEST(StrongestPlayerFindings, AFurCloakNoLongerNeutersTheDrownedKing) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Foe king = FoeNamed(world, "Drowned King");
    Kit cloak = PlanKit(10, 56, 0, 71, {CURE1}, {}, POTIONS, 0);
    EXPECT_LT(4 * Victories(bench, world, king, cloak, 20), 20);
    // Its blows are of more than one element: no armour blocks them all.
    FoeRecord record = RecordOf(world, king);
    EXPECT_EQ(record.element, NONE);
    EXPECT_GT(record.actions[3], 0) << "Lightning";
}

// Two free spells cleared bosses far below their stage: Berserk cast again
// and again (strength to its cap in three or four casts) and Lightning as
// the main blow, with unground weapons, won 39 or 40 of 40 against the
// Glade Guardian, the Cinderlord, the Ogre Warlord, the Minotaur and the
// Gatewarden at level 8, the Drowned King and the Dread Sentinel at 16, and
// the Herald of Night at 15. Now each wins fewer than one fight in ten.
TEST(StrongestPlayerFindings, BerserkAndLightningNoLongerClearTheBosses) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    struct Case {
        const char* foe;
        int16_t level, weapon, armour;
    };
    const Case cases[] = {
        {"Glade Guardian", 8, 56, 72}, {"Cinderlord", 8, 56, 72},   {"Ogre Warlord", 8, 56, 72},
        {"Minotaur", 8, 56, 72},       {"Gatewarden", 8, 56, 72},  {"Drowned King", 16, 60, 76},
        {"Dread Sentinel", 16, 60, 76}, {"Herald of Night", 15, 60, 76},
    };
    std::vector<int16_t> rage(4, BERSERK);
    for (const Case& c : cases) {
        Kit kit = PlanKit(c.level, c.weapon, 0, c.armour, {BERSERK, LIGHTNING_SPELL, CURE1}, rage, POTIONS, LIGHTNING_SPELL);
        EXPECT_LT(10 * Victories(bench, world, FoeNamed(world, c.foe), kit, 20), 20) << c.foe << " at level " << c.level;
    }
    // Berserk asks for every MP a character ever has; Lightning costs twice
    // what it did.
    EXPECT_EQ(world.spellCost(BERSERK), MpOfLevel(40));
    EXPECT_GE(world.spellCost(LIGHTNING_SPELL), 10);
}

// The road's table named the Ember Glaive and the Earthen Plate for the
// lower halls, and the Keeper of the Maze beat that character 40 of 40 at
// levels 18 and 20. The road now names the Storm Lance for the Keeper, which
// fears lightning, as Nim's hint says; the Ember Glaive is for the foes of
// the halls that fear fire.
TEST(StrongestPlayerFindings, TheRoadNamesTheGearThatBeatsTheKeeper) {
    Bench bench(ShippedDataFolder());
    World world(ShippedDataFolder());
    Foe keeper = FoeNamed(world, "Keeper of the Maze");
    auto kit = std::find_if(RouteBosses().begin(), RouteBosses().end(),
                            [&](const RouteBoss& b) { return b.file == keeper.file && b.entry == keeper.entry; });
    ASSERT_NE(kit, RouteBosses().end());
    EXPECT_EQ(WeaponOf(world.dataDir(), kit->weapon).element, RecordOf(world, keeper).weak);
    EXPECT_GE(Victories(bench, world, keeper, RouteKit(*kit), 20), 16);
    for (const char* fearsFire : {"Mother of Spiders", "Bone Colossus"}) {
        Foe foe = FoeNamed(world, fearsFire);
        auto other = std::find_if(RouteBosses().begin(), RouteBosses().end(),
                                  [&](const RouteBoss& b) { return b.file == foe.file && b.entry == foe.entry; });
        ASSERT_NE(other, RouteBosses().end());
        EXPECT_EQ(WeaponOf(world.dataDir(), other->weapon).element, FIRE) << fearsFire;
    }
}
