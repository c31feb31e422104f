// Boss fights: the boss line, the battle it starts, the square of the fight
// and the news of a victory.
#include "combat/combat.h"
#include "world/battle_spy.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::world_test;

namespace {

const std::string NO_BOSS = "No major foes nearby. To fight a normal enemy, simply walk in its direction.";
const std::string NEWS = "12-14-2026\r\n|03Sunny\r\n";

// The fixture world's boss lines name level files 05 and 11: they get the
// monsters of its level 12.
void GiveTheBossesTheirFiles(const World& world) {
    for (const char* file : {"ENEMIES.L05", "ENEMIES.L11"}) world.folder.write(file, world.folder.read("ENEMIES.L12"));
}

}  // namespace

TEST(BossFight, TheBossOfTheCellar) {
    World world;
    GiveTheBossesTheirFiles(world);
    world.folder.write("NEWS.TDY", NEWS);
    BattleSpy spy([] { messageText = "Cave Troll"; });
    locationCode = "1-003-2";
    for (int16_t d = 1; d <= 4; ++d) encounterLevel(d) = 2;
    EXPECT_EQ(Press("f"), Outcome::Returned);
    ASSERT_EQ(spy.calls().size(), 1u);
    const BattleCall& call = spy.calls()[0];
    EXPECT_EQ(call.target, BOSS_BATTLE_ARGUMENT);
    EXPECT_EQ(call.battleKind, BATTLE_KIND_BOSS);
    EXPECT_EQ(call.encounterLevel[0], 5);
    EXPECT_EQ(call.encounterLevel[1], 3);
    // The fight is on square 027 of the same region and sub-place, for no turn.
    EXPECT_EQ(call.locationCode, "1-027-2");
    EXPECT_EQ(call.turnsLeft, 250);
    EXPECT_FALSE(call.scriptOpen);
    EXPECT_EQ(locationCode, "1-027-2");
    EXPECT_EQ(turnsLeft, 250);
    // East and west keep their enemies.
    EXPECT_EQ(encounterLevel(1) + encounterLevel(2), 0);
    EXPECT_EQ(encounterLevel(3), 2);
    EXPECT_EQ(encounterLevel(4), 2);
    EXPECT_EQ(world.folder.read("NEWS.TDY"), NEWS + "|14Bob encountered the Cave Troll and emerged victorious!\r\n");
    EXPECT_EQ(messageText, "");
    EXPECT_EQ(battleKind, 0);
}

TEST(BossFight, TheFinalBoss) {
    World world;
    GiveTheBossesTheirFiles(world);
    BattleSpy spy([] { messageText = "Varkalen"; });
    locationCode = "5-037-2";
    EXPECT_EQ(Press("f"), Outcome::Returned);
    ASSERT_EQ(spy.calls().size(), 1u);
    EXPECT_EQ(spy.calls()[0].encounterLevel[0], 11);
    EXPECT_EQ(spy.calls()[0].encounterLevel[1], 5);
    EXPECT_EQ(locationCode, "5-040-2");
    // A missing news file is made by the news line.
    EXPECT_EQ(world.folder.read("NEWS.TDY"), "|11Bob has slain The Varkalen and saved Orlavia!\r\n");
    EXPECT_EQ(messageText, "");
}

// A boss fight left through an item's effect is no news.
TEST(BossFight, LeftWithoutAVictory) {
    World world;
    GiveTheBossesTheirFiles(world);
    world.folder.write("NEWS.TDY", NEWS);
    BattleSpy spy([] {
        messageText = "Cave Troll";
        retreatFlag = 1;
        locationCode = revivePoint;
    });
    locationCode = "1-003-2";
    EXPECT_EQ(Press("f"), Outcome::Returned);
    EXPECT_EQ(spy.calls().size(), 1u);
    EXPECT_EQ(world.folder.read("NEWS.TDY"), NEWS);
    EXPECT_EQ(messageText, "");
    EXPECT_EQ(locationCode, "1-003");
}

TEST(BossFight, NoBoss) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;  // after the description
    };
    const Case cases[] = {
        {"no entry", {"+8", "2-041"}},
        {"the tag on the last line", {"+8", "2-041", "+f"}},
        {"a trailing blank", {"+f ", "0503027"}},
        {"a capital", {"+F", "0503027"}},
        {"six digits", {"+f", "050302"}},
        {"eight digits", {"+f", "05030271"}},
        {"not all digits", {"+f", "05a3027"}},
        {"a blank in it", {"+f", "05 3027"}},
        {"an empty line", {"+f", ""}},
        {"a refusal text", {"+f", "|12Not here."}},
        // Lines of seven digits that name no monster of a level file.
        {"entry 00", {"+f", "1200027"}},
        {"entry 11", {"+f", "1211027"}},
        {"a missing level file", {"+f", "0903027"}},
        {"one past the file's records", {"+f", "1303027"}},
        {"a record without a name", {"+f", "1302027"}},
        {"a record cut short", {"+f", "1401027"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Level 13 holds two records, the second without a name; level 14
        // one record without its numbers.
        const std::string record = "Rat\r\nTeeth\r\n10 1 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n";
        world.folder.write("ENEMIES.L13", "5 10 2 8\r\n" + record + "\r\nTeeth\r\n10 1 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n");
        world.folder.write("ENEMIES.L14", "5 10 2 8\r\nRat\r\nTeeth\r\n");
        BattleSpy spy;
        std::vector<std::string> script = {"0000", "art", "/", "text", "/"};
        script.insert(script.end(), c.entries.begin(), c.entries.end());
        world.script("2-040", script);
        locationCode = "2-040";
        encounterLevel(1) = 4;
        EXPECT_EQ(Press("f"), Outcome::Returned);
        EXPECT_TRUE(spy.calls().empty());
        EXPECT_EQ(Row(14), NO_BOSS);
        EXPECT_EQ(locationCode, "2-040");
        EXPECT_EQ(encounterLevel(1), 4);
        EXPECT_EQ(battleKind, 0);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
        EXPECT_FALSE(world.folder.exists("NEWS.TDY"));
    }
    // Nor has a place without a script.
    World world;
    BattleSpy spy;
    locationCode = "2-099";
    EXPECT_EQ(Press("f"), Outcome::Returned);
    EXPECT_TRUE(spy.calls().empty());
    EXPECT_EQ(Row(14), NO_BOSS);
}
