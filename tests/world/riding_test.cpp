// Riding: a ride to another place, the ride texts and their refresh rows in
// each password mode.
#include "records/passwords.h"
#include "screen/screen_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

// The fixture's Phorax gate has a cart to the stone circle; the hot spring
// has a ride text with a refresh row.
const std::string GATE = "3-070";
const std::string CIRCLE = "3-071";
const std::string SPRING = "3-072";
const std::string PLACE = "2-040";

const std::string NOTHING = "Nothing to ride!";
const std::string REFRESHED = "You feel completely refreshed and fully energized!";

struct Riding : World {
    Riding() {
        folder.copyShipped("PASSMODE.DAT");
        for (int row = 1; row <= 22; ++row) FillRow(row, '.');
    }
};

void Ride() { ASSERT_EQ(RunGame(RideHere), Outcome::Returned); }

std::vector<std::string> TextWindow() {
    std::vector<std::string> rows;
    for (int row = 14; row <= 22; ++row) rows.push_back(LineOf(row));
    return rows;
}

}  // namespace

// The cart takes no turn, goes also without turns and past the enemies of
// the square, and the new place is drawn as on any arrival.
TEST(RideHere, ToAnotherPlace) {
    for (int16_t turns : {250, 1, 0}) {
        SCOPED_TRACE(turns);
        Riding world;
        locationCode = GATE;
        turnsLeft = turns;
        encounterLevel.fill(4);
        Ride();
        EXPECT_EQ(locationCode, CIRCLE);
        EXPECT_EQ(turnsLeft, turns);
        EXPECT_EQ(LineOf(14), "A ring of old stones hums with power.");
        EXPECT_EQ(Cells(4, 30, 41), "STONE CIRCLE");
        EXPECT_EQ(encounterLevel(1), 0) << "the stone circle has no enemies";
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

TEST(RideHere, NothingToRide) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
    };
    const Case cases[] = {
        {"no ride entry", {"0000", "art", "/", "Nothing here.", "/", "+6", "2-041"}},
        {"+x on the last line", {"0000", "art", "/", "/", "+x"}},
        {"+X in capitals", {"0000", "art", "/", "/", "+X", "2-041"}},
        // A line that only looks like a place is no place to ride to.
        {"no location code", {"0000", "art", "/", "/", "+x", "2-04"}},
        {"no location code either", {"0000", "art", "/", "/", "+x", "2-041-x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Riding world;
        world.script(PLACE, c.script);
        locationCode = PLACE;
        Ride();
        EXPECT_EQ(locationCode, PLACE);
        EXPECT_EQ(LineOf(14), NOTHING);
        for (int row = 15; row <= 22; ++row) EXPECT_EQ(LineOf(row), "") << row;
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
    Riding world;
    locationCode = "3-099";  // no script at all
    Ride();
    EXPECT_EQ(LineOf(14), NOTHING);
}

TEST(RideHere, Texts) {
    struct Case {
        const char* name;
        std::vector<std::string> body;  // the lines after "+x"
        std::vector<std::string> rows;  // rows 14 to 22 afterwards
    };
    auto lines = [](int count) {
        std::vector<std::string> body;
        for (int i = 1; i <= count; ++i) body.push_back("line " + std::to_string(i));
        return body;
    };
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> blank(9, "");
    const Case cases[] = {
        {"three rows", plus(lines(3), {"/", "+6", "2-041"}), plus(lines(3), std::vector<std::string>(6, ""))},
        {"nine rows", plus(lines(9), {"/"}), lines(9)},
        // Nine rows are shown and the rest of the body is left alone.
        {"twelve rows without an end", lines(12), lines(9)},
        // Past the end of the script every row is blank.
        {"text cut short by the script's end", lines(2), plus(lines(2), std::vector<std::string>(7, ""))},
        // The end mark is looked for from the second line on.
        {"first line a slash", {"/", "after", "/"}, plus({"/", "after"}, std::vector<std::string>(7, ""))},
        {"colour codes", {"|14yellow", "green", "/"}, plus({"yellow", "green"}, std::vector<std::string>(7, ""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Riding world;
        world.script(PLACE, plus({"0000", "art", "/", "/", "+x"}, c.body));
        locationCode = PLACE;
        Ride();
        EXPECT_EQ(TextWindow(), c.rows);
        EXPECT_EQ(locationCode, PLACE);
        // Each row is a whole printed line: column 80 is left alone.
        for (int row = 14; row <= 22; ++row) EXPECT_EQ(Cells(row, 80, 80), ".") << row;
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
        EXPECT_EQ(PendingKeys(), 0);
    }
    Riding world;
    world.script(PLACE, {"0000", "art", "/", "/", "+x", "|14yellow", "green", "/"});
    locationCode = PLACE;
    Ride();
    EXPECT_EQ(Foregrounds(14, 1, 1) + Foregrounds(15, 1, 1), "EA");
}

// The refresh row sets the turns to the day's allowance of the player's
// mode, which is found from the stored password alone.
TEST(RideHere, RefreshInEachMode) {
    struct Case {
        const char* name;
        std::string password;  // typed at creation; "" keeps an old-style code
        int16_t turnsBefore;
        int16_t turnsAfter;
        std::string field;  // the turns field, row 12 from column 12
    };
    const Case cases[] = {
        {"normal", "NEWPASS", 100, 250, " 250  "},
        {"normal, more left", "NEWPASS", 400, 250, " 250  "},
        {"normal, none left", "NEWPASS", 0, 250, " 250  "},
        {"long play", "MAPLO", 100, 999, " 999  "},
        {"hard", "PLINTOK", 100, 25, " 25  "},
        {"hard, more left", "PLINTOK", 240, 25, " 25  "},
        {"unlimited", "MAPLO", 1000, 1000, " INF"},
        {"above unlimited", "NEWPASS", 1200, 1200, " 1200  "},
        {"the shared character", "COMMONS", 100, 250, " 250  "},
        {"god mode", "KWO", 100, 250, " 250  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Riding world;
        passwordCode = StoredPasswordForm(c.password);
        ASSERT_FALSE(passwordCode.empty());
        locationCode = SPRING;
        turnsLeft = c.turnsBefore;
        hp = 5;
        hpMax = 60;
        mp = 2;
        mpMax = 30;
        Ride();
        EXPECT_EQ(turnsLeft, c.turnsAfter);
        EXPECT_EQ(hp, 60);
        EXPECT_EQ(mp, 30);
        EXPECT_EQ(Cells(12, 12, 11 + static_cast<int>(c.field.size())), c.field);
        EXPECT_EQ(Cells(1, 61, 67), "060/060");
        EXPECT_EQ(Cells(1, 74, 78), "30/30");
        EXPECT_EQ(TextWindow(), std::vector<std::string>({"You ride the old spring horse into the steam...", REFRESHED,
                                                          "and climb out at the far side.", "", "", "", "", "", ""}));
        EXPECT_EQ(Foregrounds(15, 1, 1), "F");
        EXPECT_EQ(locationCode, SPRING);
    }
}

// The modes are the setting file's words: a changed word is recognised, and
// a password kept in the old reversible code is no mode at all.
TEST(RideHere, RefreshKnowsTheModesOnlyByTheirStoredForms) {
    struct Case {
        const char* name;
        std::string passwordCode;  // with the word LANTERN for the long play, PLINTOK for the hard mode
        int16_t turns;
    };
    Riding salted;
    salted.lines("PASSMODE.DAT", {"LONGPLAY=LANTERN", "HARD=PLINTOK"});
    const Case cases[] = {
        {"the setting's long-play word", StoredPasswordForm("LANTERN"), 999},
        {"a word the setting no longer has", StoredPasswordForm("MAPLO"), 250},
        {"the hard word in the reversible code", EncodePassword("PLINTOK"), 250},
        {"the hard word's stored form", StoredPasswordForm("PLINTOK"), 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        passwordCode = c.passwordCode;
        locationCode = SPRING;
        turnsLeft = 10;
        Ride();
        EXPECT_EQ(turnsLeft, c.turns);
    }
}

TEST(RideHere, TwoRefreshRows) {
    Riding world;
    passwordCode = StoredPasswordForm("PLINTOK");
    world.script(PLACE, {"0000", "art", "/", "/", "+x", "REFRESH", "between", "REFRESH", "/"});
    locationCode = PLACE;
    turnsLeft = 3;
    hp = 1;
    hpMax = 9;
    Ride();
    EXPECT_EQ(TextWindow(), std::vector<std::string>({REFRESHED, "between", REFRESHED, "", "", "", "", "", ""}));
    EXPECT_EQ(turnsLeft, 25);
    EXPECT_EQ(hp, 9);
}
