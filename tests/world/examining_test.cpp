// Examining: the menu of titles, the keys that choose and cancel, the texts
// with their actions, and scripts that run past the screen or end early.
#include "world/texts_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;
using namespace dravenmoor::texts_test;

namespace {

const std::string CANCELLED = "You decide not to examine anything.";

// n titles "Thing k", then n texts "Text k".
std::vector<std::string> Things(int n) {
    std::vector<std::string> body;
    for (int k = 1; k <= n; ++k) body.push_back("Thing " + std::to_string(k));
    body.push_back("/");
    for (int k = 1; k <= n; ++k) {
        body.push_back("Text " + std::to_string(k));
        body.push_back("/");
    }
    return body;
}

// The number always has its leading blank.
std::string MenuEntry(int k) { return " " + std::to_string(k) + ") Thing " + std::to_string(k); }

}  // namespace

TEST(ExamineHere, TheMenu) {
    TextWorld world;
    locationCode = "2-096";
    FillRows();
    ASSERT_EQ(Examine(""), Outcome::WaitingForKeys);
    EXPECT_EQ(Window(), Shown({"Examine what?", " 1) The altar", " 2) The mural", " 3) The font", " Q) Cancel"}));
    EXPECT_EQ(Foregrounds(14, 1, 1), "D");
    EXPECT_EQ(Foregrounds(15, 1, 12) + Foregrounds(17, 1, 1), "EEEEEEEEEEEEE");
    EXPECT_EQ(Foregrounds(18, 1, 10), "BBBBBBBBBB");
}

// The temple's three things: keys outside 1-3 are passed over; the chosen
// text stands from row 14 on, its actions carried out on their rows.
TEST(ExamineHere, ChoosesAText) {
    struct Case {
        const char* keys;
        std::string window;  // rows 14 to 22, the restore's row 15 left out for text 3
        int16_t spell6;
    };
    const Case cases[] = {
        {"1", Shown({"A plain stone altar."}), 0},
        {"2", Shown({"A mural of the first kings.", "Its painted eyes seem to follow you."}), 0},
        {"40<enter><f1><right>x3", "The water of the font is cool.|** Learned Spell 6 magic! **|You feel wiser.||||||", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TextWorld world;
        locationCode = "2-096";
        FillRows();
        ASSERT_EQ(Examine(c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        std::string window = Window();
        if (c.spell6 == 1) window = LineOf(14) + "|" + Window(16);
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(knownSpells(6), c.spell6);
        EXPECT_EQ(keyPressed, "");
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
    // Examined again, the spell is known.
    TextWorld world;
    locationCode = "2-096";
    knownSpells(6) = 1;
    ASSERT_EQ(Examine("3"), Outcome::Returned);
    EXPECT_EQ(LineOf(16), "But, you already know the Spell 6 spell.");
}

TEST(ExamineHere, Cancels) {
    for (const char* keys : {"q", "Q", "<esc>", "<enter><up>q"}) {
        SCOPED_TRACE(keys);
        TextWorld world;
        locationCode = "2-096";
        ASSERT_EQ(Examine(keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(Window(), Shown({CANCELLED}));
        EXPECT_EQ(keyPressed, "");
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

// The count is compared as text: with ten titles or more only the keys up to
// its first digit choose.
TEST(ExamineHere, KeysThatChoose) {
    struct Case {
        int titles;
        const char* keys;
        std::string firstRow;  // row 14 afterwards
    };
    const Case cases[] = {
        {0, "1q", CANCELLED},
        {3, "4093", "Text 3"},
        {10, "2345678901", "Text 1"},
        {12, "3456789<up>1", "Text 1"},
        {20, "34567892", "Text 2"},
        {8, "9<up>", "Text 8"},
        {9, "<up>", "Text 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.titles) + " " + c.keys);
        TextWorld world;
        EntryAtPlace(world, "+e", Things(c.titles));
        ASSERT_EQ(Examine(c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(LineOf(14), c.firstRow);
    }
}

// Rows 23 to 25 lie below the text window: a long menu goes on there and
// stops at the screen's last row; a cancel line on row 23 stays after the
// text, which blanks rows up to 22 only.
TEST(ExamineHere, LongMenus) {
    struct Case {
        int titles;
        std::string rows23to25;
    };
    const Case cases[] = {
        {0, "|||"},
        {7, "|||"},
        {8, " Q) Cancel|||"},
        {10, MenuEntry(9) + "|" + MenuEntry(10) + "| Q) Cancel|"},
        {11, MenuEntry(9) + "|" + MenuEntry(10) + "|" + MenuEntry(11) + "|"},
        {14, MenuEntry(9) + "|" + MenuEntry(10) + "|" + MenuEntry(11) + "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles);
        TextWorld world;
        EntryAtPlace(world, "+e", Things(c.titles));
        uint64_t failures = failure_count();
        ASSERT_EQ(Examine(""), Outcome::WaitingForKeys);
        EXPECT_EQ(failure_count(), failures);
        EXPECT_EQ(Window(23, 25), c.rows23to25);
        EXPECT_EQ(LineOf(15), c.titles >= 1 ? MenuEntry(1) : " Q) Cancel");
    }
    TextWorld world;
    EntryAtPlace(world, "+e", Things(8));
    ASSERT_EQ(Examine("2"), Outcome::Returned);
    EXPECT_EQ(Window(14, 25), "Text 2||||||||| Q) Cancel|||");
}

// A text longer than the screen: lines that would stand below row 25 are
// neither shown nor carried out.
TEST(ExamineHere, LongTexts) {
    std::vector<std::string> body = {"Tower", "/"};
    for (int line = 1; line <= 12; ++line) body.push_back("Line " + std::to_string(line));
    body.insert(body.end(), {"+@07", "!g", "/"});
    TextWorld world;
    EntryAtPlace(world, "+e", body);
    FillRows(23, 25);
    uint64_t failures = failure_count();
    ASSERT_EQ(Examine("1"), Outcome::Returned);
    EXPECT_EQ(failure_count(), failures);
    EXPECT_EQ(LineOf(14), "Line 1");
    EXPECT_EQ(Window(22, 25), "Line 9|Line 10|Line 11|Line 12|");
    EXPECT_EQ(knownSpells(7), 0);
}

TEST(ExamineHere, TextsAndTitlesAsWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> body;
        const char* keys;
        std::string window;
    };
    const Case cases[] = {
        // Only the code the menu puts before the number is a colour.
        {"a title with a colour code", {"|12Red door", "/", "x", "/"}, "", Shown({"Examine what?", " 1) |12Red door", " Q) Cancel"})},
        // Other action lines and key-item lines are plain text here.
        {"other actions are text", {"Chest", "/", "!g", "20", "!W", "+*", "i05", "-$", "/"}, "1",
         Shown({"!g", "20", "!W", "+*", "i05", "-$"})},
        {"a colour code in a text", {"Sign", "/", "|12Keep out!", "/"}, "1", Shown({"Keep out!"})},
        // Scripts that end early: the command ends with what there is.
        {"titles without their end line", {"Thing 1", "Thing 2"}, "q", Shown({CANCELLED})},
        {"a text without its end line", {"Thing 1", "/", "Text 1", "more"}, "1", Shown({"Text 1", "more"})},
        {"fewer texts than titles", {"Thing 1", "Thing 2", "Thing 3", "/", "Text 1", "/"}, "3", Shown({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        EntryAtPlace(world, "+e", c.body);
        FillRows();
        inventory(5) = 1;
        Outcome outcome = Examine(c.keys);
        EXPECT_EQ(outcome, *c.keys ? Outcome::Returned : Outcome::WaitingForKeys);
        EXPECT_EQ(Window(), c.window);
        EXPECT_EQ(inventory(20), 0);
        EXPECT_EQ(revivePoint, "1-003");
        EXPECT_EQ(gamesCompleted, 0);
        if (outcome == Outcome::Returned) {
            EXPECT_EQ(keyPressed, "");
            EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
        }
    }
    TextWorld world;
    EntryAtPlace(world, "+e", {"|12Red door", "/", "x", "/"});
    ASSERT_EQ(Examine(""), Outcome::WaitingForKeys);
    EXPECT_EQ(Foregrounds(15, 1, 15), "EEEEEEEEEEEEEEE");
}

TEST(ExamineHere, RestoresInAText) {
    TextWorld world;
    locationCode = "2-096";
    hp = 1;
    hpMax = 50;
    mp = 2;
    mpMax = 9;
    ASSERT_EQ(Examine("3"), Outcome::Returned);
    EXPECT_EQ(LineOf(15), "All health and magic points have been restored.");
    EXPECT_EQ(hp, 50);
    EXPECT_EQ(mp, 9);
    hp = 3;
    ASSERT_EQ(Examine("3"), Outcome::Returned);
    EXPECT_EQ(hp, 50);
}
