// Moving: the exits of the fixture world and of small scripts, the turns
// paid, the exit art, and the battle against an enemy waiting on the way.
#include "screen/screen_support.h"
#include "world/battle_spy.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

// The texts the cases compare row 14 against: LOCKED and RIVER are the refusals of 1-003 going
// north and south, BRIDGE_OUT that of 1-004 going east, each from the fixture world's scripts.
const std::string NO_EXIT = "Can't go that way!";
const std::string TOO_TIRED = "You're too tired to continue today. Come back tomorrow!";
const std::string LOCKED = "The north gate is locked. A key might open it.";
const std::string RIVER = "A deep river blocks the way south.";
const std::string BRIDGE_OUT = "The bridge is out. Only a bridge pass gets you across.";

}  // namespace

// Each case presses one key at `from`. A move to another square costs one turn, "+" and "-" within
// the square cost none, and 1000 turns are never counted down. With 0 turns only moves within the
// square go through; the others give TOO_TIRED. "the last turn" shows the count going from 1 to 0.
TEST(Moving, ExitsOfTheFixtureWorld) {
    struct Case {
        const char* name;
        std::string from;
        std::string key;
        // Only a holding of exactly 1 opens these exits: 0 and 2 both get the refusal.
        int16_t item, holding;  // a key item's holding
        int16_t turns;
        std::string to;
        int16_t turnsAfter;
        std::string row14;
        // Empty means the 15 cells must be blank; 15 is the length of both "DOWN THE LADDER" and
        // "OVER THE BRIDGE".
        std::string art;  // row 10 from column 20 afterwards: the exit art
    };
    const Case cases[] = {
        {"east", "1-003", "6", 0, 0, 250, "1-004", 249, "The road runs east out of the village.", ""},
        {"west", "1-004", "4", 0, 0, 250, "1-003", 249, "The village green of Eagle lies quiet in the morning sun.", ""},
        {"north to another region", "1-004", "8", 0, 0, 250, "5-037-1", 249, "A glade deep in the Shagwood.", ""},
        {"south back", "5-037-1", "2", 0, 0, 250, "1-004", 249, "The road runs east out of the village.", ""},
        {"down, with art, no turn", "1-003", "-", 0, 0, 250, "1-003-2", 250, "A damp cellar under the well.",
         "DOWN THE LADDER"},
        {"up, no turn", "1-003-2", "+", 0, 0, 250, "1-003", 250,
         "The village green of Eagle lies quiet in the morning sun.", ""},
        {"no exit", "1-003", "4", 0, 0, 250, "1-003", 250, NO_EXIT, ""},
        {"no up exit", "1-003", "+", 0, 0, 250, "1-003", 250, NO_EXIT, ""},
        {"a refusal", "1-003", "2", 0, 0, 250, "1-003", 250, RIVER, ""},
        {"key item held", "1-003", "8", 5, 1, 250, "1-013", 249, "The fields beyond the gate.", ""},
        {"key item not held", "1-003", "8", 5, 0, 250, "1-003", 250, LOCKED, ""},
        {"key item sharpened", "1-003", "8", 5, 2, 250, "1-003", 250, LOCKED, ""},
        {"holders' art step", "1-004", "6", 7, 1, 250, "1-005", 249, "Wolves howl somewhere near.",
         "OVER THE BRIDGE"},
        {"holders' art step passed over", "1-004", "6", 7, 0, 250, "1-004", 250, BRIDGE_OUT, ""},
        {"the last turn", "1-003", "6", 0, 0, 1, "1-004", 0, "The road runs east out of the village.", ""},
        {"no turns left", "1-003", "6", 0, 0, 0, "1-003", 0, TOO_TIRED, ""},
        {"no turns left, within the square", "1-003", "-", 0, 0, 0, "1-003-2", 0, "A damp cellar under the well.",
         ""},
        {"no turns left, art step to another square", "1-004", "6", 7, 1, 0, "1-004", 0, TOO_TIRED, ""},
        {"unlimited turns", "1-003", "6", 0, 0, 1000, "1-004", 1000, "The road runs east out of the village.", ""},
        {"unlimited turns, art drawn", "1-003", "-", 0, 0, 1000, "1-003-2", 1000, "A damp cellar under the well.",
         "DOWN THE LADDER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        locationCode = c.from;
        // Item 0 marks a case that needs no key item, so the inventory stays as World set it.
        if (c.item > 0) inventory(c.item) = c.holding;
        turnsLeft = c.turns;
        // The shown region starts as the digit before the first dash of `from` ("5-037-1" gives
        // 5), so it changes only on a move into another region.
        shownRegion = static_cast<int16_t>(c.from[0] - '0');
        EXPECT_EQ(Press(c.key), Outcome::Returned);
        EXPECT_EQ(locationCode, c.to);
        EXPECT_EQ(turnsLeft, c.turnsAfter);
        EXPECT_EQ(Row(14), c.row14);
        EXPECT_EQ(Cells(10, 20, 34), c.art.empty() ? std::string(15, ' ') : c.art);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
        // The command leaves the pressed key in keyPressed, whether the move succeeded or not.
        EXPECT_EQ(keyPressed, c.key);
        if (c.to != c.from) {
            // The new place is drawn: its square, the turns, its region.
            EXPECT_EQ(Cells(8, 5, 7), c.to.substr(2, 3));
            std::string turns = TurnsField(c.turnsAfter);
            // The turns field is checked over exactly its own width, starting at row 12, column
            // 12.
            EXPECT_EQ(Cells(12, 12, 11 + static_cast<int>(turns.size())), turns);
            EXPECT_EQ(shownRegion, c.to[0] - '0');
        }
    }
    // A region change prints the new region's name.
    World world;
    // Going north from region 1 into the Shagwood prints the region name at row 6. The ninth cell
    // reads blank, so nothing stands after the name.
    locationCode = "1-004";
    shownRegion = 1;
    EXPECT_EQ(Press("8"), Outcome::Returned);
    EXPECT_EQ(Cells(6, 5, 13), "Shagwood ");
}

// Branches of small scripts: destinations that are no place, art steps that
// end in a refusal, a move onto the place itself, a branch cut short.
TEST(Moving, ExitBranches) {
    struct Case {
        const char* name;
        std::vector<std::string> branch;
        std::string to;
        int16_t turnsAfter;
        std::string row14;
        bool artDrawn;
    };
    const Case cases[] = {
        {"no location code", {"2-0x1"}, "2-040", 250, NO_EXIT, false},
        {"a trailing blank", {"2-041 "}, "2-040", 250, NO_EXIT, false},
        {"a sub-place of two digits", {"2-040-12"}, "2-040", 250, NO_EXIT, false},
        {"a path", {"2-../../x"}, "2-040", 250, NO_EXIT, false},
        {"art to no location code", {"a", "ART.ANS", "2-04"}, "2-040", 250, NO_EXIT, true},
        {"art to a refusal", {"a", "ART.ANS", "|12No way."}, "2-040", 250, "No way.", true},
        {"the place itself", {"2-040"}, "2-040", 250, "Here again.", false},
        {"another sub-place of the square", {"2-040-3"}, "2-040-3", 250, "", false},
        {"cut short", {"i05"}, "2-040", 250, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // The art file moves the cursor to row 24, column 1 and writes "ART", so row 24 tells
        // whether the art was drawn.
        world.folder.write("ART.ANS", "\x1b[24;1HART");
        // The branch under test follows the "+8" entry, so pressing "8" reads it. "Here again." is
        // the place's own text, shown when the move lands on 2-040 itself.
        std::vector<std::string> script = {"0000", "art", "/", "Here again.", "/", "+8"};
        script.insert(script.end(), c.branch.begin(), c.branch.end());
        world.script("2-040", script);
        locationCode = "2-040";
        // Rows 14 and 22 are filled first, so the checks below show that the command blanks them
        // itself.
        FillRow(14);
        FillRow(22);
        EXPECT_EQ(Press("8"), Outcome::Returned);
        EXPECT_EQ(locationCode, c.to);
        // No case here pays a turn: the failures stay put, and the successes stay on square 040.
        EXPECT_EQ(turnsLeft, c.turnsAfter);
        EXPECT_EQ(LineOf(14), c.row14);
        EXPECT_EQ(LineOf(22), "");
        EXPECT_EQ(Row(24), c.artDrawn ? "ART" : "");
        // The art drawn on the way to a refusal leaves the next art file
        // slow as well.
        EXPECT_EQ(slowDrawCount, c.artDrawn && c.to == "2-040" ? 1 : 0);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

// A move onto the place itself, or within its square, is an arrival: the
// encounters are rolled anew.
TEST(Moving, AnArrivalRollsTheEncounters) {
    World world;
    // Header "0505" gives the place an encounter level of 5, so each direction rolls either 0 or
    // 5.
    world.script("2-040", {"0505", "art", "/", "/", "+8", "2-040"});
    locationCode = "2-040";
    uint32_t state = random_state();
    EXPECT_EQ(Press("8"), Outcome::Returned);
    // A changed random state shows that the roll really ran, even though the player arrived where
    // they stood.
    EXPECT_NE(random_state(), state);
    for (int direction = 1; direction <= 4; ++direction) {
        EXPECT_TRUE(encounterLevel(direction) == 0 || encounterLevel(direction) == 5) << direction;
    }
}

TEST(Moving, AnEnemyOnTheWayIsFought) {
    // Keys 8, 2, 6 and 4 stand for directions 1 to 4 in that order.
    const std::pair<std::string, int16_t> keys[] = {{"8", 1}, {"2", 2}, {"6", 3}, {"4", 4}};
    for (const auto& [key, direction] : keys) {
        SCOPED_TRACE(key);
        World world;
        BattleSpy spy;
        // Each direction gets its own level, d + 2; for key "6" that is direction 3 with level 5.
        // The battle can therefore be checked against the direction of the key.
        for (int16_t d = 1; d <= 4; ++d) encounterLevel(d) = static_cast<int16_t>(d + 2);
        // The random state must be unchanged afterwards: starting a fight rolls nothing.
        uint32_t state = random_state();
        EXPECT_EQ(Press(key), Outcome::Returned);
        ASSERT_EQ(spy.calls().size(), 1u);
        const BattleCall& call = spy.calls()[0];
        EXPECT_EQ(call.target, direction);
        EXPECT_EQ(call.battleKind, 0);
        // The recorded levels are indexed from 0, hence direction - 1.
        EXPECT_EQ(call.encounterLevel[direction - 1], direction + 2);
        EXPECT_EQ(call.locationCode, "1-003");
        // The battle starts with no script file open and the player still at 1-003.
        EXPECT_FALSE(call.scriptOpen);
        // The player stays and pays no turn.
        EXPECT_EQ(locationCode, "1-003");
        EXPECT_EQ(turnsLeft, 250);
        EXPECT_EQ(random_state(), state);
    }
}

// After the battle the same key follows the exit; "+" and "-" never fight,
// and a key whose direction is clear follows its exit at once.
TEST(Moving, ExitsAfterAndBesideABattle) {
    World world;
    BattleSpy spy;
    // Item 5 opens the north gate, and the only enemy waits to the north.
    inventory(5) = 1;
    encounterLevel(1) = 3;
    // South has no enemy, so "2" meets the river's refusal without a battle.
    EXPECT_EQ(Press("2"), Outcome::Returned);
    EXPECT_EQ(Row(14), RIVER);
    EXPECT_TRUE(spy.calls().empty());
    // The first "8" fights and stays.
    EXPECT_EQ(Press("8"), Outcome::Returned);
    EXPECT_EQ(spy.calls().size(), 1u);
    EXPECT_EQ(locationCode, "1-003");
    // The second "8" starts no further battle and goes through the gate to 1-013.
    EXPECT_EQ(Press("8"), Outcome::Returned);
    EXPECT_EQ(spy.calls().size(), 1u);
    EXPECT_EQ(locationCode, "1-013");

    World around;
    BattleSpy noBattle;
    // Enemies in every direction, yet "-" and "+" move within the square and call no battle.
    for (int16_t d = 1; d <= 4; ++d) encounterLevel(d) = 3;
    EXPECT_EQ(Press("-"), Outcome::Returned);
    EXPECT_EQ(locationCode, "1-003-2");
    EXPECT_EQ(Press("+"), Outcome::Returned);
    EXPECT_EQ(locationCode, "1-003");
    EXPECT_TRUE(noBattle.calls().empty());
}
