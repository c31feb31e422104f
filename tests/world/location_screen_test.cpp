// The location screen: each field in each mode, the encounters rolled on
// arrival, the sleepers notice, the description, the item offer and the copy
// of the art.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "screen/screen_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

const std::string PLACE = "2-040";
const std::string ENEMIES = "There are enemies here in the following directions: ";
const std::string NOTICE = ">> There are other (P)layers in this area! <<";

std::string OfferRow(int item) { return "***  You can (G)et the following item here: " + ItemName(item) + "  ***"; }

// The game's generator and its whole numbers, as the rules of the game give
// them, to tell which draws an arrival must take.
struct Generator {
    uint32_t state = random_state();
    int16_t Roll(int16_t low, int16_t high) {
        state = (state * 16598013u + 12820163u) & 0xFFFFFFu;
        double fraction = static_cast<float>(state) / 16777216.0f;
        int32_t value = static_cast<int32_t>(std::floor(fraction * (high - low + 1))) + low;
        return static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(value, low), high));
    }
};

void SetEncounters(int16_t north, int16_t south, int16_t east, int16_t west) {
    encounterLevel(1) = north;
    encounterLevel(2) = south;
    encounterLevel(3) = east;
    encounterLevel(4) = west;
}

std::vector<int16_t> Encounters() {
    return {encounterLevel(1), encounterLevel(2), encounterLevel(3), encounterLevel(4)};
}

std::string Description() {
    std::string rows;
    for (int row = 14; row <= 22; ++row) rows += LineOf(row) + "|";
    return rows;
}

}  // namespace

TEST(ShowLocation, ArrivalDrawsEveryField) {
    World world;
    ASSERT_EQ(RunGame([] { ShowLocation(LOCATION_MODE_ARRIVE); }), Outcome::Returned);
    EXPECT_EQ(Cells(6, 5, 13), "Eagle    ");
    EXPECT_EQ(Foregrounds(6, 5, 13), "FFFFFFFFF");
    EXPECT_EQ(shownRegion, 1);
    EXPECT_EQ(Cells(12, 12, 17), " 250  ");
    EXPECT_EQ(Foregrounds(12, 12, 17), "777777");
    EXPECT_EQ(Cells(5, 67, 67), "8");
    EXPECT_EQ(Cells(7, 63, 71), "4       6");
    EXPECT_EQ(Cells(9, 67, 67), "2");
    EXPECT_EQ(Foregrounds(5, 67, 67) + Foregrounds(7, 63, 63) + Foregrounds(7, 71, 71) + Foregrounds(9, 67, 67), "8888");
    EXPECT_EQ(Cells(8, 5, 7), "003");
    EXPECT_EQ(Foregrounds(8, 5, 7), "777");
    // No enemies wait on this square: row 12 is blank from column 20.
    EXPECT_EQ(Encounters(), std::vector<int16_t>({0, 0, 0, 0}));
    EXPECT_EQ(Cells(12, 18, 80), std::string(63, ' '));
    // The art where its own sequences put it, in its own colours.
    EXPECT_EQ(Cells(3, 30, 38), ".-~~~~~-.");
    EXPECT_EQ(Foregrounds(3, 30, 30), "E");
    EXPECT_EQ(Cells(8, 26, 44), "Eagle village green");
    EXPECT_EQ(Foregrounds(8, 26, 26), "2");
    EXPECT_EQ(Row(14), "The village green of Eagle lies quiet in the morning sun.");
    EXPECT_EQ(Foregrounds(14, 1, 1), "B");
    EXPECT_EQ(Row(15), "An old well stands in the middle of the green.");
    EXPECT_EQ(Foregrounds(15, 1, 1), "A");
    for (int row = 16; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_EQ(Row(11), OfferRow(12));
    EXPECT_EQ(Foregrounds(11, 1, 1), "F");
    EXPECT_EQ(world.folder.read("CURLOC.ANS"),
              "\x1b[1;33m\x1b[3;30H.-~~~~~-.\r\n\x1b[4;30H(  WELL )\r\n\x1b[5;30H'-.....-'\r\n"
              "\x1b[0m\x1b[32m\x1b[8;26HEagle village green\x1b[0m\r\n");
    EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    EXPECT_FALSE(FileIsOpen(11));
    EXPECT_EQ(PendingKeys(), 0);
}

TEST(ShowLocation, Turns) {
    const std::pair<int16_t, std::string> cases[] = {
        {-3, " 0  "}, {0, " 0  "}, {1, " 1  "}, {5, " 5  "}, {250, " 250  "}, {999, " 999  "},
        {1000, " INF"}, {1001, " 1001  "},
    };
    for (const auto& [turns, shown] : cases) {
        World world;
        FillRow(12);
        turnsLeft = turns;
        ShowLocation(LOCATION_MODE_REDRAW);
        // The field, and the cell after it left alone.
        EXPECT_EQ(Cells(12, 12, 12 + static_cast<int>(shown.size())), shown + "#") << turns;
        EXPECT_EQ(Foregrounds(12, 12, 12), "7");
    }
}

TEST(ShowLocation, RegionNameOnlyWhenItChanged) {
    struct Case {
        std::string location;
        int16_t shownBefore;
        std::string row6;  // columns 5 to 13 afterwards
        int16_t shownAfter;
    };
    const Case cases[] = {
        {"1-003", 99, "Eagle    ", 1},
        {"1-003", 0, "Eagle    ", 1},
        {"1-003", 1, "#########", 1},      // unchanged region: not printed again
        {"5-037-1", 1, "Shagwood ", 5},
        {"7-001", 99, "#########", 7},     // a region without a name
        {"x-003", 99, "?        ", 0},     // no digit: region 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location + " " + std::to_string(c.shownBefore));
        World world;
        FillRow(6);
        locationCode = c.location;
        shownRegion = c.shownBefore;
        ShowLocation(LOCATION_MODE_REDRAW);
        EXPECT_EQ(Cells(6, 5, 13), c.row6);
        EXPECT_EQ(shownRegion, c.shownAfter);
    }
}

// The encounter line as the waiting enemies make it (the redraw keeps them).
TEST(ShowLocation, EncounterLine) {
    struct Case {
        std::vector<int16_t> levels;
        std::string cells;        // row 12, columns 72 to 80
        std::string foregrounds;  // of columns 72 to 78
    };
    const Case cases[] = {
        // "W" ends the row; two blanks in its place keep it going to column 79.
        {{0, 4, 0, 7}, "  S   W##", "2244 4A"},
        {{1, 2, 3, 5}, "N S E W##", "1122335"},
        {{6, 12, 13, 28}, "N S E W##", "99FFGGV"},
        // Colours past 31 keep the colour of the text before them.
        {{29, 0, 0, 0}, "N       #", "2222222"},
        {{3, 40, 0, 0}, "N S     #", "3333333"},
        // A level below 0 (only a malformed level line gives one) keeps its
        // two blanks, so the other letters stay in their columns.
        {{-1, 3, 0, 0}, "  S     #", "2233333"},
    };
    for (const Case& c : cases) {
        World world;
        FillRow(12);
        SetEncounters(c.levels[0], c.levels[1], c.levels[2], c.levels[3]);
        ShowLocation(LOCATION_MODE_REDRAW);
        EXPECT_EQ(Cells(12, 20, 71), ENEMIES);
        EXPECT_EQ(Foregrounds(12, 20, 71), std::string(52, '2'));
        EXPECT_EQ(Cells(12, 72, 80), c.cells);
        std::string foregrounds = Foregrounds(12, 72, 78);
        // Blank cells are told apart by their glyph only.
        for (size_t i = 0; i < foregrounds.size(); ++i)
            if (c.cells[i] == ' ') foregrounds[i] = c.foregrounds[i] == ' ' ? ' ' : foregrounds[i];
        EXPECT_EQ(foregrounds, c.foregrounds) << c.cells;
        EXPECT_EQ(Encounters(), c.levels);
    }
}

// Four draws of 0 to 100 in the order north, south, east, west; above 75 a
// further draw of the level, at once. A square with sleepers has level 0 to
// 0, and its draws are taken all the same.
TEST(ShowLocation, EncountersRolledOnArrival) {
    struct Case {
        std::string levelLine;
        bool sleepers;
        int16_t low, high;
    };
    const Case cases[] = {{"0305", false, 3, 5}, {"0005", false, 0, 5}, {"0000", false, 0, 0},
                          {"0305", true, 0, 0},  {"  5", false, 0, 5},  {"", false, 0, 0}};
    int waiting = 0, empty = 0;
    for (const Case& c : cases) {
        for (double seed = 0; seed < 40000; seed += 1999) {
            SCOPED_TRACE(c.levelLine + " " + std::to_string(seed));
            World world;
            world.script(PLACE, {c.levelLine, "art", "/", "/"});
            if (c.sleepers) world.folder.write("2-040.SLP", "Cy\r\n");
            locationCode = PLACE;
            SetEncounters(9, 9, 9, 9);
            seed_random(seed);
            Generator expected;
            std::vector<int16_t> levels;
            for (int direction = 1; direction <= 4; ++direction) {
                int16_t chance = expected.Roll(0, 100);
                levels.push_back(chance > 75 ? expected.Roll(c.low, c.high) : 0);
                (levels.back() > 0 ? waiting : empty)++;
            }
            ShowLocation(LOCATION_MODE_ARRIVE);
            EXPECT_EQ(Encounters(), levels);
            EXPECT_EQ(random_state(), expected.state);
        }
    }
    // The seeds met both waiting enemies and empty directions.
    EXPECT_GT(waiting, 10);
    EXPECT_GT(empty, 10);
}

TEST(ShowLocation, SleepersNotice) {
    struct Case {
        const char* name;
        const char* list;  // the square's list, nullptr for none
        int16_t mode;
        std::vector<int16_t> waiting;  // encounters before the call
        bool notice;
    };
    const Case cases[] = {
        {"arrival with a sleeper", "Cy\r\n", LOCATION_MODE_ARRIVE, {0, 0, 0, 0}, true},
        {"redraw with a sleeper", "Cy\r\n", LOCATION_MODE_REDRAW, {0, 0, 0, 0}, true},
        {"an enemy still waits", "Cy\r\n", LOCATION_MODE_DESCRIBE, {0, 3, 0, 0}, false},
        {"an empty list", "", LOCATION_MODE_ARRIVE, {0, 0, 0, 0}, false},
        {"no list", nullptr, LOCATION_MODE_REDRAW, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.script("1-005-2", {"2828", "art", "/", "/"});
        if (c.list) world.folder.write("1-005.SLP", c.list);
        world.folder.write("CURLOC.ANS", "");
        auto files = world.folder.files();
        locationCode = "1-005-2";
        SetEncounters(c.waiting[0], c.waiting[1], c.waiting[2], c.waiting[3]);
        FillRow(12);
        ShowLocation(c.mode);
        // Nobody waits where somebody sleeps.
        if (c.mode == LOCATION_MODE_ARRIVE && c.notice) {
            EXPECT_EQ(Encounters(), std::vector<int16_t>({0, 0, 0, 0}));
        }
        if (c.notice) {
            EXPECT_EQ(Cells(12, 20, 80), "     " + NOTICE + std::string(9, ' ') + "##");
            EXPECT_EQ(Foregrounds(12, 25, 25), "B");
        } else {
            EXPECT_EQ(Row(12).find(NOTICE), std::string::npos);
        }
        // The list is only looked at: none is made, none removed.
        EXPECT_EQ(world.folder.files(), files);
        if (c.list) {
            EXPECT_EQ(world.folder.read("1-005.SLP"), c.list);
        }
    }
}

TEST(ShowLocation, DescriptionAndOffer) {
    const std::vector<std::string> eight = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
    std::vector<std::string> nine = eight;
    nine.push_back("nine");
    struct Case {
        const char* name;
        std::vector<std::string> description;  // the lines after the art's "/"
        int16_t key, keyHolding;                // key item 5's holding
        int16_t item, itemHolding;              // a holding set before the call
        std::string description_rows;
        std::string offer;
    };
    auto rows = [](std::vector<std::string> lines) {
        std::string text;
        lines.resize(9);
        for (const std::string& line : lines) text += line + "|";
        return text;
    };
    std::vector<std::string> eightAndGet = eight;
    eightAndGet.insert(eightAndGet.end(), {"+g", "12"});
    std::vector<std::string> nineAndGet = nine;
    nineAndGet.insert(nineAndGet.end(), {"+g", "12"});
    const std::vector<std::string> keyItemGet = {"|14Gold text", "+g", "i05", "20", "00"};
    const Case cases[] = {
        {"eight lines and an offer", eightAndGet, 5, 0, 12, 0, rows(eight), OfferRow(12)},
        {"nine lines: the offer is not looked at", nineAndGet, 5, 0, 12, 0, rows(nine), ""},
        {"ten lines: the tenth is not shown", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 5, 0, 0, 0,
         rows({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), ""},
        {"ended by /", {"one", "/", "+g", "12"}, 5, 0, 12, 0, rows({"one"}), ""},
        {"item held", {"one", "+g", "12"}, 5, 0, 12, 1, rows({"one"}), ""},
        {"item held sharpened is offered", {"one", "+g", "12"}, 5, 0, 12, 2, rows({"one"}), OfferRow(12)},
        {"nothing to get", {"one", "+g", "00"}, 5, 0, 0, 0, rows({"one"}), ""},
        {"no item number", {"one", "+g", "81"}, 5, 0, 0, 0, rows({"one"}), ""},
        {"script ends after the tag", {"one", "+g"}, 5, 0, 0, 0, rows({"one"}), ""},
        {"key item held", keyItemGet, 5, 1, 0, 0, rows({"Gold text"}), OfferRow(20)},
        {"key item held, item held", keyItemGet, 5, 1, 20, 1, rows({"Gold text"}), ""},
        {"key item not held", keyItemGet, 5, 0, 0, 0, rows({"Gold text"}), ""},
        {"key item sharpened is not held", keyItemGet, 5, 2, 0, 0, rows({"Gold text"}), ""},
        {"key item out of range counts as held", {"one", "+g", "i00", "20", "21"}, 5, 0, 0, 0, rows({"one"}),
         OfferRow(20)},
        {"others' item", {"one", "+g", "i05", "20", "21"}, 5, 0, 0, 0, rows({"one"}), OfferRow(21)},
        {"script ends in the description", {"one", "two"}, 5, 0, 0, 0, rows({"one", "two"}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<std::string> script = {"0000", "art", "/"};
        script.insert(script.end(), c.description.begin(), c.description.end());
        world.script(PLACE, script);
        locationCode = PLACE;
        inventory(c.key) = c.keyHolding;
        if (c.item > 0) inventory(c.item) = c.itemHolding;
        FillRow(11);
        for (int row = 14; row <= 22; ++row) FillRow(row);
        ShowLocation(LOCATION_MODE_DESCRIBE);
        EXPECT_EQ(Description(), c.description_rows);
        EXPECT_EQ(LineOf(11), c.offer);
    }
    World world;
    world.script(PLACE, {"0000", "art", "/", "|14Gold text", "/"});
    locationCode = PLACE;
    ShowLocation(LOCATION_MODE_DESCRIBE);
    EXPECT_EQ(Foregrounds(14, 1, 9), "EEEEEEEEE");
    EXPECT_EQ(Foregrounds(15, 1, 1), "A");
}

// Redraw leaves the text window and the encounters; describe prints the text
// and leaves the encounters; arrival rolls them.
TEST(ShowLocation, Modes) {
    for (int16_t mode : {LOCATION_MODE_REDRAW, LOCATION_MODE_DESCRIBE, LOCATION_MODE_ARRIVE}) {
        SCOPED_TRACE(mode);
        World world;
        locationCode = "1-005";
        SetEncounters(0, 30, 0, 0);
        for (int row = 14; row <= 22; ++row) FillRow(row);
        FillRow(11);
        uint32_t state = random_state();
        ShowLocation(mode);
        EXPECT_EQ(LineOf(11), "");
        if (mode == LOCATION_MODE_REDRAW) {
            EXPECT_EQ(Row(14), std::string(80, '#'));
            EXPECT_EQ(Row(22), std::string(80, '#'));
        } else {
            EXPECT_EQ(LineOf(14), "Wolves howl somewhere near.");
            EXPECT_EQ(LineOf(15), "");
            EXPECT_EQ(LineOf(22), "");
        }
        if (mode == LOCATION_MODE_ARRIVE) {
            EXPECT_NE(random_state(), state);
            for (int16_t level : Encounters()) EXPECT_TRUE(level == 0 || (level >= 3 && level <= 5)) << level;
        } else {
            EXPECT_EQ(random_state(), state);
            EXPECT_EQ(Encounters(), std::vector<int16_t>({0, 30, 0, 0}));
        }
    }
}

// The art block is copied line by line up to its "/", never further than
// the script's own lines.
TEST(ShowLocation, ArtCopy) {
    struct Case {
        const char* name;
        std::string script;  // the bytes of the script; nullptr-like "" with missing = no file
        bool missing;
        std::string art;
        std::string row14;
    };
    const Case cases[] = {
        {"art of two lines", "0000\r\nA1\r\nA2\r\n/\r\ntext\r\n/\r\n", false, "A1\r\nA2\r\n", "text"},
        {"first line /", "0000\r\n/\r\nA2\r\n/\r\ntext\r\n", false, "/\r\nA2\r\n", "text"},
        {"other line ends", "0000\nA1\rA2\n\r/\r\ntext", false, "A1\r\nA2\r\n", "text"},
        {"no / at all", "0000\r\nA1\r\nA2\r\ntext\r\n", false, "A1\r\nA2\r\ntext\r\n", ""},
        {"end-of-file byte in the art", "0000\r\nA1\x1a\r\n/\r\ntext\r\n", false, "A1\r\n", ""},
        {"level line only", "0305\r\n", false, "", ""},
        {"missing script", "", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.folder.write("CURLOC.ANS", "the art of the place before");
        if (!c.missing) world.folder.write(PLACE + ".LOC", c.script);
        locationCode = PLACE;
        SetEncounters(1, 1, 1, 1);
        ASSERT_EQ(RunGame([] { ShowLocation(LOCATION_MODE_ARRIVE); }), Outcome::Returned);
        EXPECT_EQ(world.folder.read("CURLOC.ANS"), c.art);
        EXPECT_EQ(Row(14), c.row14);
        EXPECT_EQ(Row(11), "");
        if (c.missing) {
            EXPECT_EQ(Encounters(), std::vector<int16_t>({0, 0, 0, 0}));
        }
    }
}

// On a full disk the copy of the art cannot be written: the place's own
// picture is drawn all the same, never the last place's.
TEST(ShowLocation, APictureIsDrawnWhenItsCopyCannotBeWritten) {
    World world;
    world.folder.write("CURLOC.ANS", "\x1b[6;5HTHE LAST PLACE");
    world.folder.write(PLACE + ".LOC", "0000\r\n\x1b[6;5HHERE AND NOW\r\n/\r\ntext\r\n/\r\n");
    locationCode = PLACE;
    SetEncounters(1, 1, 1, 1);
    SimulateDiskFault(DiskFault::Full);
    ASSERT_EQ(RunGame([] { ShowLocation(LOCATION_MODE_ARRIVE); }), Outcome::Returned);
    SimulateDiskFault(DiskFault::None);
    EXPECT_EQ(Cells(6, 5, 16), "HERE AND NOW");
    EXPECT_EQ(Row(14), "text");
    EXPECT_EQ(world.folder.read("CURLOC.ANS"), "\x1b[6;5HTHE LAST PLACE");
}

// A location that is no location code draws as a place without a script.
TEST(ShowLocation, NoLocationCodeIsNoScript) {
    World world;
    world.folder.write("1-003-.LOC", "0505\r\nART\r\n/\r\ntext\r\n");
    for (const char* location : {"1-003-", "1-003 ", "../1-003"}) {
        SCOPED_TRACE(location);
        locationCode = location;
        uint64_t failures = failure_count();
        ShowLocation(LOCATION_MODE_ARRIVE);
        EXPECT_EQ(Row(14), "");
        EXPECT_EQ(world.folder.read("CURLOC.ANS"), "");
        EXPECT_EQ(Encounters(), std::vector<int16_t>({0, 0, 0, 0}));
        EXPECT_EQ(failure_count(), failures);
    }
}

// The description is printed on the background that the art leaves.
TEST(ShowLocation, DescriptionOnTheArtsBackground) {
    World world;
    world.script(PLACE, {"0000", "\x1b[44m\x1b[3;30HBLUE", "/", "text", "/"});
    locationCode = PLACE;
    ShowLocation(LOCATION_MODE_DESCRIBE);
    EXPECT_EQ(Backgrounds(14, 1, 4), "1111");
    EXPECT_EQ(Backgrounds(3, 30, 30), "1");
}

TEST(RedrawMainScreen, RebuildsTheWholePlayScreen) {
    for (int16_t mode : {LOCATION_MODE_REDRAW, LOCATION_MODE_DESCRIBE}) {
        World world;
        shownRegion = 1;
        hp = 7;
        SetEncounters(0, 0, 4, 0);
        for (int row = 1; row <= 25; ++row) FillRow(row);
        uint32_t state = random_state();
        RedrawMainScreen(mode);
        EXPECT_EQ(Row(1).substr(0, 11), "MAIN SCREEN");
        EXPECT_EQ(Cells(1, 61, 67), "007/020");
        EXPECT_EQ(Cells(1, 74, 78), "10/10");
        EXPECT_EQ(Cells(6, 5, 13), "Eagle    ");
        EXPECT_EQ(Cells(8, 5, 7), "003");
        EXPECT_EQ(Cells(12, 76, 76), "E");
        EXPECT_EQ(Cells(3, 30, 38), ".-~~~~~-.");
        EXPECT_EQ(Row(14), mode == LOCATION_MODE_DESCRIBE ? "The village green of Eagle lies quiet in the morning sun." : "");
        EXPECT_EQ(random_state(), state);
        EXPECT_EQ(shownRegion, 1);
    }
}

// A place's script that is there but cannot be read (its look or its bytes
// failing on the disk) is no empty place: the description's rows say which
// file and why. A missing script stays an empty place without a word.
TEST(ShowLocation, AScriptThatCannotBeReadIsTold) {
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        World world;
        FailDataRead(failing, EIO);
        ASSERT_EQ(RunGame([] { ShowLocation(LOCATION_MODE_ARRIVE); }), Outcome::Returned);
        FailDataRead(0, 0);
        EXPECT_EQ(LineOf(14), "data/1-003.LOC could not be read: the disk failed (input/output error).");
        EXPECT_EQ(LineOf(15), "Please tell whoever looks after this game.");
        EXPECT_EQ(LocationScriptProblem(), "data/1-003.LOC could not be read: the disk failed (input/output error).");
    }
    World world;
    locationCode = "1-999";
    ASSERT_EQ(RunGame([] { ShowLocation(LOCATION_MODE_ARRIVE); }), Outcome::Returned);
    EXPECT_EQ(LineOf(14), "");
    EXPECT_EQ(LocationScriptProblem(), "");
}

// A square's sleepers list that is there but cannot be looked at or read
// (a failing disk, or protection that keeps the game from reading it) is no
// list without sleepers: the notice's place names the list, the text window
// says why, and no enemy is rolled on the guess that nobody sleeps here (the
// draws are taken as where somebody sleeps). Every read of an arrival fails
// in turn; where the list itself was read, the notice stands.
TEST(ShowLocation, ASleepersListThatCannotBeReadIsToldAndRollsNoEnemy) {
    const std::pair<int, std::string> failures[] = {
        {EIO, "data/1-005.SLP could not be read: the disk failed (input/output error)."},
        {EACCES, "data/1-005.SLP could not be read: the system does not let the game read it"},
    };
    // A seed whose arrival on an empty square of levels 28 meets an enemy.
    double seed = 0;
    for (;; seed += 7) {
        seed_random(seed);
        Generator draws;
        bool enemy = false;
        for (int direction = 1; direction <= 4 && !enemy; ++direction) enemy = draws.Roll(0, 100) > 75;
        if (enemy) break;
    }
    int reads = 0;
    {
        World world;
        world.script("1-005-2", {"2828", "art", "/", "/"});
        world.folder.write("1-005.SLP", "Cy\r\nDee\r\n");
        locationCode = "1-005-2";
        int before = DataReadCount();
        ShowLocation(LOCATION_MODE_ARRIVE);
        reads = DataReadCount() - before;
        ASSERT_NE(Row(12).find(NOTICE), std::string::npos);
    }
    int told = 0;
    for (const auto& [error, problem] : failures) {
        for (int failing = 1; failing <= reads; ++failing) {
            for (int16_t mode : {LOCATION_MODE_ARRIVE, LOCATION_MODE_REDRAW}) {
                SCOPED_TRACE(std::string(std::strerror(error)) + ", read " + std::to_string(failing) + " of " +
                             std::to_string(reads) + ", mode " + std::to_string(mode));
                World world;
                world.script("1-005-2", {"2828", "art", "/", "/"});
                world.folder.write("1-005.SLP", "Cy\r\nDee\r\n");
                locationCode = "1-005-2";
                SetEncounters(0, 0, 0, 0);
                seed_random(seed);
                Generator expected;
                for (int draw = 1; draw <= 4; ++draw)
                    if (expected.Roll(0, 100) > 75) expected.Roll(0, 0);
                FailDataRead(failing, error);
                ASSERT_EQ(RunGame([mode] { ShowLocation(mode); }), Outcome::Returned);
                FailDataRead(0, 0);
                if (Row(12).find(NOTICE) != std::string::npos) continue;
                if (!LocationScriptProblem().empty()) continue;  // the place itself is unknown (told by its test)
                ++told;
                EXPECT_EQ(Cells(12, 25, 62), ">> data/1-005.SLP could not be read <<");
                EXPECT_EQ(LineOf(14).substr(0, problem.size()), problem);
                EXPECT_EQ(LineOf(15), "Please tell whoever looks after this game.");
                EXPECT_EQ(Encounters(), std::vector<int16_t>({0, 0, 0, 0}));
                if (mode == LOCATION_MODE_ARRIVE) {
                    EXPECT_EQ(random_state(), expected.state);
                }
                // Only looked at: the list stays as it was.
                EXPECT_EQ(world.folder.read("1-005.SLP"), "Cy\r\nDee\r\n");
            }
        }
    }
    // The look at the list and its read each failed, in both modes, with both errors.
    EXPECT_GE(told, 8);
}
