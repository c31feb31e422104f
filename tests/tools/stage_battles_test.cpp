// The shipped enemies against characters of the stages where they are met,
// fought with the game's own battle: ordinary foes are beaten nearly always
// by a character of their stage in the shop equipment of its stage, and the
// bosses hardly ever by one who only heals and swings its weapon: they ask
// for the road's whole tactic. Each enemy is fought ten times with fixed
// seeds, so the outcome is the same on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

constexpr int FIGHTS = 10;

enum Element : int16_t { NONE = 0, FIRE = 1, ICE = 2, LIGHTNING = 3, EARTH = 4 };

struct Gear {
    const char* name;
    int16_t attackMin, attackMax, element;  // the weapon
    int16_t defense, resist, weak;          // the armour
};

// Weapons and armour of the shops (and the finds) of each stage.
const Gear SHORTSWORD_LEATHER = {"Shortsword, Leather Armour", 3, 14, NONE, 10, NONE, NONE};
const Gear FLAME_BRAND_STUDDED = {"Flame Brand, Studded Leather", 8, 24, FIRE, 15, NONE, NONE};
const Gear STONEBREAKER_CHAIN = {"Stonebreaker, Chain Mail", 10, 28, EARTH, 22, NONE, NONE};
const Gear LONGSWORD_CHAIN = {"Longsword, Chain Mail", 14, 32, NONE, 22, NONE, NONE};
const Gear WAR_AXE_EARTHEN = {"War Axe, Earthen Plate", 15, 36, NONE, 32, EARTH, LIGHTNING};
const Gear EMBER_GLAIVE_EARTHEN = {"Ember Glaive, Earthen Plate", 18, 44, FIRE, 32, EARTH, LIGHTNING};
const Gear STORM_LANCE_EARTHEN = {"Storm Lance, Earthen Plate", 20, 48, LIGHTNING, 32, EARTH, LIGHTNING};
const Gear STORM_LANCE_MOONSILVER = {"Storm Lance, Moonsilver Mail", 20, 48, LIGHTNING, 35, ICE, FIRE};
const Gear KNIGHTS_BLADE_AEGIS = {"Knight's Blade, Aegis of Ages", 25, 58, NONE, 60, NONE, NONE};
const Gear STORMBRAND_AEGIS = {"Stormbrand, Aegis of Ages", 40, 110, LIGHTNING, 60, NONE, NONE};

// How the character fights: attacking only, or healing when below 45% of
// its HP with Cure1 (or Cure2) while its MP last and then with one salve,
// herb, healing potion and greater potion.
enum class Way { AttackOnly, Heals, HealsWithCure2 };

struct Character {
    int16_t level;
    Gear gear;
    Way way;
};

// A character of the level as the level-ups make it: 20 HP and 5 MP a
// level above the first, a point of strength every second level.
void SetUpCharacter(const Character& c) {
    level = c.level;
    hpMax = static_cast<int16_t>(std::min(20 + 20 * (c.level - 1), 999));
    hp = hpMax;
    mpMax = static_cast<int16_t>(std::min(10 + 5 * (c.level - 1), 99));
    mp = mpMax;
    strength = static_cast<int16_t>(c.level / 2);
    attackMin = c.gear.attackMin;
    attackMax = c.gear.attackMax;
    weaponElement = c.gear.element;
    defense = c.gear.defense;
    playerResist = c.gear.resist;
    playerWeak = c.gear.weak;
    if (c.way == Way::AttackOnly) return;
    for (int16_t item : {2, 6, 11, 12}) inventory(item) = 1;
    knownSpells(9) = 1;
    if (c.way == Way::HealsWithCure2) knownSpells(10) = 1;
}

// The key the character presses at each wait of the battle: the spell and
// item menus list Cure1 before Cure2 and the salve first.
std::string NextKey(const Character& c, std::string& last) {
    std::string key = "a";
    if (last == "m")
        key = knownSpells(10) > 0 && mp >= 22 ? "2" : "1";
    else if (last == "i")
        key = "1";
    else if (c.way != Way::AttackOnly && hp * 100 < hpMax * 45) {
        if (mp >= 5)
            key = "m";
        else if (inventory(2) || inventory(6) || inventory(11) || inventory(12))
            key = "i";
    }
    last = key;
    return key;
}

bool Won(int16_t file, int16_t entry, const Character& c, int seed) {
    Headless console;
    set_skip_on_error();
    for (const std::string& name : {EnemyLevelFileName(file), std::string("BATTLE.ANS")}) console.folder.copyShipped(name);
    for (const char* name : {"item.lst", "item.eff", "magic.lst", "magic.eff", "mp.cst"}) console.folder.copyShipped(name);
    ResetPlayerState();
    SetUpCharacter(c);
    seed_random(seed);
    battleKind = BATTLE_KIND_BOSS;  // the entry is chosen, not drawn
    encounterLevel(1) = file;
    encounterLevel(2) = entry;
    std::string last;
    int keys = 0;
    SetScriptEndHook([&]() -> std::string { return ++keys > 400 ? "" : NextKey(c, last); });
    Outcome outcome = RunGame([] { RunBattle(BOSS_BATTLE_ARGUMENT); });
    SetScriptEndHook(nullptr);
    return outcome == Outcome::Returned && hp >= 1;
}

int Victories(int16_t file, int16_t entry, const Character& c) {
    int won = 0;
    for (int fight = 0; fight < FIGHTS; ++fight) won += Won(file, entry, c, 4000 + 97 * fight + 11 * entry + file);
    return won;
}

struct Expectation {
    int16_t file;
    std::vector<int16_t> entries;
    Character character;
    int atLeast, atMost;  // victories of ten, for each entry
};

void ExpectVictories(const std::vector<Expectation>& table) {
    for (const Expectation& e : table)
        for (int16_t entry : e.entries) {
            int won = Victories(e.file, entry, e.character);
            std::string who = EnemyLevelFileName(e.file) + " entry " + std::to_string(entry) + " against a level " +
                              std::to_string(e.character.level) + " character with " + e.character.gear.name;
            EXPECT_GE(won, e.atLeast) << who;
            EXPECT_LE(won, e.atMost) << who;
        }
}

const std::vector<int16_t> ALL = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

TEST(StageBattles, TheLandsFoesFallToACharacterOfTheirStageWhoOnlyAttacks) {
    ExpectVictories({
        {2, ALL, {3, SHORTSWORD_LEATHER, Way::AttackOnly}, 8, FIGHTS},
        {3, ALL, {6, FLAME_BRAND_STUDDED, Way::AttackOnly}, 8, FIGHTS},
        {4, ALL, {8, STONEBREAKER_CHAIN, Way::AttackOnly}, 8, FIGHTS},
        {5, ALL, {10, LONGSWORD_CHAIN, Way::AttackOnly}, 8, FIGHTS},
    });
}

// The bosses ask for more than a healer's blows: a character of the level
// at which the road meets each, in the shop gear of its stage, who only
// heals (Cure1, Cure2 from the upper halls on, and one of each potion) and
// swings its weapon, wins one fight of ten at most, and one who only
// attacks none. The road's character beats them with the brews, the
// feather, Life and the spell each boss fears
// (tests/balance/strongest_player_test.cpp).
TEST(StageBattles, TheBossesAskForMoreThanAHealersBlows) {
    const std::vector<int16_t> guardians = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ExpectVictories({
        {6, guardians, {12, LONGSWORD_CHAIN, Way::Heals}, 0, 1},
        {6, guardians, {12, LONGSWORD_CHAIN, Way::AttackOnly}, 0, 0},
        {6, {10}, {16, WAR_AXE_EARTHEN, Way::Heals}, 0, 1},
        {11, {1}, {20, STORM_LANCE_EARTHEN, Way::HealsWithCure2}, 0, 1},
        {11, {7, 8}, {20, EMBER_GLAIVE_EARTHEN, Way::HealsWithCure2}, 0, 1},
        {11, {2, 3, 6, 10}, {24, STORM_LANCE_MOONSILVER, Way::HealsWithCure2}, 0, 1},
        {11, {4, 9}, {27, KNIGHTS_BLADE_AEGIS, Way::HealsWithCure2}, 0, 1},
    });
}

TEST(StageBattles, TheDeepFoesFallToACharacterOfTheirStageWhoHeals) {
    ExpectVictories({
        {7, ALL, {14, WAR_AXE_EARTHEN, Way::Heals}, 8, FIGHTS},
        {8, ALL, {18, EMBER_GLAIVE_EARTHEN, Way::HealsWithCure2}, 8, FIGHTS},
        {9, ALL, {21, STORM_LANCE_MOONSILVER, Way::HealsWithCure2}, 8, FIGHTS},
        {10, ALL, {25, KNIGHTS_BLADE_AEGIS, Way::HealsWithCure2}, 8, FIGHTS},
    });
}

// The Varkalen, which cures itself and comes back to Life, beats at least
// eight times in ten a character of the deep dark who only heals with Cure2
// or only attacks, even with the Stormbrand; it falls to the road's
// character with Speed (tests/balance/best_deals_test.cpp).
TEST(StageBattles, TheVarkalenBeatsAHealerAndAnAttacker) {
    ExpectVictories({
        {11, {5}, {30, STORMBRAND_AEGIS, Way::HealsWithCure2}, 0, 2},
        {11, {5}, {25, STORM_LANCE_MOONSILVER, Way::AttackOnly}, 0, 2},
    });
}
