// The shipped world's lists agree with what the game sets by hand: the
// equipment of a new character, of the hard mode and of the boss characters
// gives, read back from the effect records as the inventory screen reads it,
// exactly the stats that the game gave them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "records/lists.h"
#include "records/user_record.h"
#include "stages/stages.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

int16_t Number(const std::string& text) { return static_cast<int16_t>(std::lround(text_to_number(text))); }

struct Stats {
    int16_t attackMin, attackMax, weaponElement, defense, resist, weak;
};

// What equipping the items of equipped(1) and equipped(2) would set: the
// WeaponStats and ArmourStats of their battle lines, the weapon's minimum
// raised by its sharpening.
Stats StatsOfEquippedItems() {
    Stats stats{};
    int16_t weapon = equipped(1), armour = equipped(2);
    ReadEffect(weapon, 0, "item.eff");
    EXPECT_EQ(effectCode, -1) << "item " << weapon << " is no weapon";
    ReadEffect(weapon, 1, "item.eff");
    std::string weaponStats = messageText;
    stats.attackMin = static_cast<int16_t>(Number(weaponStats.substr(0, 3)) + inventory(weapon) - 1);
    stats.attackMax = Number(weaponStats.substr(3, 3));
    stats.weaponElement = Number(weaponStats.substr(weaponStats.size() - 1));
    ReadEffect(armour, 0, "item.eff");
    EXPECT_EQ(effectCode, -2) << "item " << armour << " is no armour";
    ReadEffect(armour, 1, "item.eff");
    std::string armourStats = messageText;
    stats.defense = Number(armourStats.substr(0, 2));
    stats.resist = Number(armourStats.substr(2, 1));
    stats.weak = Number(armourStats.substr(armourStats.size() - 1));
    return stats;
}

Stats StatsTheGameSet() { return {attackMin, attackMax, weaponElement, defense, playerResist, playerWeak}; }

void ExpectSameStats(const Stats& lists, const Stats& game, const std::string& who) {
    EXPECT_EQ(lists.attackMin, game.attackMin) << who;
    EXPECT_EQ(lists.attackMax, game.attackMax) << who;
    EXPECT_EQ(lists.weaponElement, game.weaponElement) << who;
    EXPECT_EQ(lists.defense, game.defense) << who;
    EXPECT_EQ(lists.resist, game.resist) << who;
    EXPECT_EQ(lists.weak, game.weak) << who;
}

TEST(ShippedWorld, EquipmentReadBackFromTheListsGivesTheStatsTheGameSets) {
    struct Case {
        const char* who;
        std::function<void()> setUp;
    };
    auto boss = [](int16_t number) {
        return [number] {
            userNumber = number;
            LoadPlayer();
        };
    };
    const Case cases[] = {
        {"a new character", [] {}},
        {"a new character of the hard mode", [] { EquipChangeling(); }},
        {"Tolmund", boss(1)},
        {"Harro", boss(2)},
        {"Quillmere", boss(3)},
    };
    for (const Case& c : cases) {
        Headless console;
        set_skip_on_error();
        for (const char* name : {"item.eff", "USER1", "USER2", "USER3"}) console.folder.copyShipped(name);
        ResetPlayerState();
        c.setUp();
        ExpectSameStats(StatsOfEquippedItems(), StatsTheGameSet(), c.who);
    }
}

TEST(ShippedWorld, ANewCharacterHoldsItsStartEquipmentAndTheStarterItem) {
    Headless console;
    set_skip_on_error();
    for (const char* name : {"item.lst", "item.eff"}) console.folder.copyShipped(name);
    ResetPlayerState();
    EXPECT_EQ(ReadItemName(ITEM_START_WEAPON), "Traveller's Knife");
    EXPECT_EQ(ReadItemName(ITEM_START_ARMOUR), "Padded Jerkin");
    // The starter item is never taken away, so it must not be used up.
    ReadEffect(ITEM_STARTER, 0, "item.eff");
    EXPECT_GE(effectCode, 1);
    EXPECT_EQ(effectConsumption, 0);
}

// The names that the art, the documents and the game's own messages give
// these items.
TEST(ShippedWorld, ItemNamesAgreeWithTheArtAndTheMessages) {
    Headless console;
    set_skip_on_error();
    console.folder.copyShipped("item.lst");
    const std::pair<int16_t, const char*> names[] = {
        {3, "Orlavia Godbook"},       {36, "Shard of The Varkalen"}, {37, "Dreamstone"}, {43, "Debug Kit"},
        {46, "Enchanted Coffer"},     {47, "Vial of Elixir"},        {67, "Changeling Blade"},
        {80, "Changeling Harness"},
    };
    for (const auto& [item, name] : names) EXPECT_EQ(ReadItemName(item), name) << "item " << item;
}

// The enemy actions that a sleeping character's spells stand for are
// announced by these names.
TEST(ShippedWorld, TheSpellsOfTheEnemyActionsCarryTheirNames) {
    Headless console;
    set_skip_on_error();
    console.folder.copyShipped("magic.lst");
    const std::pair<int16_t, const char*> names[] = {
        {1, "Fire"}, {2, "Ice"}, {3, "Lightning"}, {4, "Plasma"}, {7, "Cataclysm"},
        {8, "Life"}, {9, "Cure1"}, {10, "Cure2"}, {22, "Speed"},
    };
    for (const auto& [spell, name] : names) EXPECT_EQ(ReadSpellName(spell), name) << "spell " << spell;
}

}  // namespace
