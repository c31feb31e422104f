// The small commands of the dispatcher: the instructions, the rankings,
// looking again, the inventory and resting.
#include "screen/screen_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

const std::string GREEN = "The village green of Eagle lies quiet in the morning sun.";

}  // namespace

// "?", "l" and "a" rebuild the whole play screen with the description; the
// encounters stay as they were.
TEST(Commands, RedrawThePlaceWithItsDescription) {
    struct Case {
        std::string key;
        std::string keys;  // what the command's own screen waits for
        std::string keyAfter;
    };
    const Case cases[] = {{"?", "q", ""}, {"l", "x", ""}, {"a", "", "a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        World world;
        world.folder.write("DRAV.INS", "HOW TO PLAY\r\n");
        world.folder.write("RANKTEMP.ANS", "RANKINGS");
        encounterLevel(3) = 7;
        shownRegion = 1;
        for (int row = 1; row <= 25; ++row) FillRow(row);
        uint32_t state = random_state();
        PushKeys(c.keys);
        EXPECT_EQ(Press(c.key), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(Row(1).substr(0, 11), "MAIN SCREEN");
        EXPECT_EQ(Cells(1, 61, 67), "020/020");
        EXPECT_EQ(Cells(6, 5, 13), "Eagle    ");
        EXPECT_EQ(Cells(8, 5, 7), "003");
        EXPECT_EQ(Cells(12, 12, 15), " 250");
        EXPECT_EQ(Cells(12, 76, 76), "E");
        EXPECT_EQ(Cells(7, 63, 71), "4       6");
        EXPECT_EQ(Cells(3, 30, 38), ".-~~~~~-.");
        EXPECT_EQ(Row(14), GREEN);
        EXPECT_EQ(Row(11), "***  You can (G)et the following item here: Item 12  ***");
        EXPECT_EQ(encounterLevel(3), 7);
        EXPECT_EQ(random_state(), state);
        EXPECT_EQ(keyPressed, c.keyAfter);
    }
}

// The instructions are paged until the player leaves them.
TEST(Commands, InstructionsWaitForThePlayer) {
    World world;
    world.folder.write("DRAV.INS", "HOW TO PLAY\r\n");
    PushKeys("x");
    EXPECT_EQ(Press("?"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), "HOW TO PLAY");
}

// Left without using anything, the inventory rebuilds the play screen (the
// encounters as they were) under its farewell message.
TEST(Commands, InventoryLeftWithoutUsingAnything) {
    World world;
    encounterLevel(3) = 7;
    for (int row = 1; row <= 25; ++row) FillRow(row);
    PushKeys("q");
    EXPECT_EQ(Press("i"), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 0);
    EXPECT_EQ(Row(1).substr(0, 11), "MAIN SCREEN");
    EXPECT_EQ(Cells(8, 5, 7), "003");
    EXPECT_EQ(Row(14), "You decide not to use any items right now.");
    EXPECT_EQ(Row(15), "");
    EXPECT_EQ(encounterLevel(3), 7);
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(effectResult, 0);
    EXPECT_EQ(messageText, "");
}

TEST(Commands, Resting) {
    struct Case {
        const char* name;
        std::string location;
        int16_t turns, hp, hpMax, mp, mpMax;
        std::string locationAfter;
        int16_t turnsAfter, hpAfter, mpAfter;
        std::string description;
    };
    const Case cases[] = {
        {"a plain day", "1-003", 250, 10, 20, 3, 10, "1-003", 245, 20, 10, GREEN},
        {"three turns left", "1-003", 3, 10, 999, 3, 99, "1-003", 0, 210, 23, GREEN},
        {"no turns left", "1-003", 0, 950, 999, 5, 99, "1-003", 0, 999, 25, GREEN},
        {"unlimited turns", "1-003", 1000, 1, 1, 0, 0, "1-003", 1000, 1, 0, GREEN},
        {"a sub-place wakes in sub-place 1", "5-037-2", 100, 5, 30, 5, 30, "5-037-1", 95, 30, 25,
         "A glade deep in the Shagwood."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.folder.write("SLEEP.ANS", "\x1b[24;1HZZZ");
        locationCode = c.location;
        turnsLeft = c.turns;
        hp = c.hp;
        hpMax = c.hpMax;
        mp = c.mp;
        mpMax = c.mpMax;
        encounterLevel(2) = 4;
        uint32_t state = random_state();
        float clock = seconds_since_midnight();
        EXPECT_EQ(Press("s"), Outcome::Returned);
        EXPECT_EQ(locationCode, c.locationAfter);
        EXPECT_EQ(turnsLeft, c.turnsAfter);
        EXPECT_EQ(hp, c.hpAfter);
        EXPECT_EQ(mp, c.mpAfter);
        // The resting art, then the place with its description and the
        // turns left; the encounters are not rolled again.
        EXPECT_EQ(Row(24), "ZZZ");
        EXPECT_EQ(Row(14), c.description);
        EXPECT_EQ(Cells(8, 5, 7), c.locationAfter.substr(2, 3));
        EXPECT_EQ(Cells(12, 74, 74), "S");
        EXPECT_EQ(encounterLevel(2), 4);
        EXPECT_EQ(random_state(), state);
        EXPECT_GE(seconds_since_midnight(), clock + 1);
        // Both art files were drawn slowly.
        EXPECT_EQ(slowDrawCount, 0);
        EXPECT_EQ(keyPressed, "s");
    }
}

// The HP/MP readout is drawn again after resting.
TEST(Commands, RestingRedrawsTheReadout) {
    World world;
    hp = 1;
    ShowVitals(1, 61, 74);
    EXPECT_EQ(Foregrounds(1, 61, 61), "2");
    EXPECT_EQ(Press("s"), Outcome::Returned);
    EXPECT_EQ(Cells(1, 61, 67), "020/020");
    EXPECT_EQ(Foregrounds(1, 61, 61), "A");
}

// The turns are shown as resting leaves them.
TEST(Commands, RestingShowsTheTurnsLeft) {
    World world;
    turnsLeft = 4;
    EXPECT_EQ(Press("s"), Outcome::Returned);
    EXPECT_EQ(Cells(12, 12, 15), " 0  ");
}

// Every key of the command table reaches its own command: at a place without
// entries each command gives its own answer on the message line, and the
// commands with screens of their own take the key that leaves them.
TEST(Commands, EachKeyReachesItsCommand) {
    const std::string here = "Nothing but heather here.";
    const std::string noExit = "Can't go that way!";
    struct Case {
        std::string key;
        std::string keys;  // for the command's own questions and screens
        std::string row14;
        int16_t turnsAfter;
    };
    const Case cases[] = {
        {"?", "q", here, 250},
        {"l", "x", here, 250},
        {"q", "n", "Didn't think so. (:", 250},
        {"e", "", "There's nothing important enough to examine here.", 250},
        {"8", "", noExit, 250},
        {"4", "", noExit, 250},
        {"6", "", noExit, 250},
        {"2", "", noExit, 250},
        {"+", "", noExit, 250},
        {"-", "", noExit, 250},
        {"g", "", "Nothing to get!", 250},
        {"f", "", "No major foes nearby. To fight a normal enemy, simply walk in its direction.", 250},
        {"p", "", "There are no other players in this area.", 250},
        {"v", "", "Stats for Bob (level 1)", 250},
        {"i", "q", "You decide not to use any items right now.", 250},
        {"m", "", "You don't know any magic yet!", 250},
        {"a", "", here, 250},
        {"s", "", here, 245},
        {"x", "", "Nothing to ride!", 250},
        {"t", "", "Nobody to talk to!", 250},
        {"r", "", "Nothing to read!", 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        World world;
        world.folder.write("DRAV.INS", "HOW TO PLAY\r\n");
        world.folder.write("RANKTEMP.ANS", "RANKINGS");
        world.script("2-040", {"0000", "art", "/", here, "/"});
        locationCode = "2-040";
        FillRow(14);
        PushKeys(c.keys);
        EXPECT_EQ(Press(c.key), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(LineOf(14), c.row14);
        EXPECT_EQ(turnsLeft, c.turnsAfter);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}
