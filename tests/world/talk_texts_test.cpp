// The talk and read texts: the rows they print, the key-item parts, and the
// actions that set the revive point, give a gift, teach a spell, restore and
// win the game.
#include "world/texts_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;
using namespace dravenmoor::texts_test;

// "t", "r" and "e" at a place without their entry.
TEST(TalkOrRead, AnEntryThatIsNotThere) {
    const std::string nothingToExamine = "There's nothing important enough to examine here.";
    struct Case {
        const char* name;
        std::vector<std::string> script;  // empty: no script at all
        std::string key;
        std::string message;
    };
    const Case cases[] = {
        {"talk tag on the last line", {"0000", "/", "/", "+t"}, "t", "Nobody to talk to!"},
        {"read where there is only talk", {"0000", "/", "/", "+t", "Hello.", "/"}, "r", "Nothing to read!"},
        {"talk tag in capitals", {"0000", "/", "/", "+T", "Hello.", "/"}, "t", "Nobody to talk to!"},
        {"no script to read", {}, "r", "Nothing to read!"},
        {"nothing to examine", {"0000", "/", "/", "+t", "Hello.", "/"}, "e", nothingToExamine},
        {"examine tag on the last line", {"0000", "/", "/", "+e"}, "e", nothingToExamine},
        {"no script to examine", {}, "e", nothingToExamine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        if (!c.script.empty()) world.script(PLACE, c.script);
        locationCode = PLACE;
        FillRows();
        ASSERT_EQ(Command(c.key, c.key == "e" ? ExamineHere : TalkOrRead, ""), Outcome::Returned);
        EXPECT_EQ(Window(), Shown({c.message}));
        EXPECT_EQ(keyPressed, c.key);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

TEST(TalkOrRead, OneLineARowUpToNineRows) {
    struct Case {
        const char* name;
        std::vector<std::string> body;
        std::string window;
    };
    const Case cases[] = {
        {"lines up to the end line", {"one", "|12two", "three", "/", "after"}, Shown({"one", "two", "three"})},
        {"an empty line is an empty row", {"one", "", "three", "/"}, Shown({"one", "", "three"})},
        {"a line ending in ;", {"semi;", "next", "/"}, Shown({"semi", "next"})},
        {"nine lines, the end line never read", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "/"},
         Shown({"1", "2", "3", "4", "5", "6", "7", "8", "9"})},
        // The tenth line, a gift, is never reached: nothing is given.
        {"ten lines", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "!g", "20"},
         Shown({"1", "2", "3", "4", "5", "6", "7", "8", "9"})},
        {"the script ends without the end line", {"one", "two"}, Shown({"one", "two"})},
        {"a win line with more on it is text", {"!W now", "/"}, Shown({"!W now"})},
        {"a gift line in capitals is text", {"!G", "20", "/"}, Shown({"!G", "20"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        EntryAtPlace(world, "+t", c.body);
        FillRows();
        ASSERT_EQ(Text("t"), Outcome::Returned);
        EXPECT_EQ(Window(), c.window);
        EXPECT_EQ(Cells(14, 80, 80), "#");  // a line fills 79 columns
        EXPECT_EQ(inventory(20), 0);
        EXPECT_EQ(keyPressed, "t");
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

TEST(TalkOrRead, ColourCodes) {
    TextWorld world;
    EntryAtPlace(world, "+t", {"plain", "|12red", "|15white", "/"});
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(Foregrounds(14, 1, 2) + Foregrounds(15, 1, 2) + Foregrounds(16, 1, 2), "AACCFF");
}

TEST(TalkOrRead, KeyItemParts) {
    struct Case {
        const char* name;
        std::vector<std::string> body;
        int16_t holding;  // of item 5
        std::string window;
    };
    const std::vector<std::string> split = {"before", "i05", "held", "/", "others", "more", "/"};
    const Case cases[] = {
        {"not held", split, 0, Shown({"before", "others", "more"})},
        {"held", split, 1, Shown({"before", "held"})},
        {"held sharpened", split, 3, Shown({"before", "held"})},
        {"holders get nothing more", {"i05", "/", "text", "/"}, 1, Shown({})},
        {"the others get the line after the end line", {"i05", "/", "text", "/"}, 0, Shown({"text"})},
        {"no item 00", {"i00", "held", "/", "others", "/"}, 1, Shown({"others"})},
        {"no item ab", {"iab", "held", "/", "others", "/"}, 1, Shown({"others"})},
        // The line chosen is never taken for a key-item line again.
        {"a key-item line after a held one", {"i05", "i06", "x", "/", "y", "/"}, 1, Shown({"i06", "x"})},
        {"a key-item line after the skip", {"i05", "held", "/", "i06", "/"}, 0, Shown({"i06"})},
        {"two characters are text", {"i5", "/"}, 0, Shown({"i5"})},
        {"four characters are text", {"i050", "/"}, 0, Shown({"i050"})},
        {"holders' part cut off by the end", {"before", "i05", "held"}, 0, Shown({"before"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        EntryAtPlace(world, "+t", c.body);
        inventory(5) = c.holding;
        FillRows();
        ASSERT_EQ(Text("t"), Outcome::Returned);
        EXPECT_EQ(Window(), c.window);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

// The questions of the actions at the fixture world's places: the action's
// row blank, the question below it in colour 10, the rows below blank.
TEST(TalkOrRead, TheQuestionsOfTheActions) {
    struct Case {
        const char* place;
        const char* key;
        std::string line;  // the text's line before the action
        std::string question;
    };
    const Case cases[] = {
        {"2-095", "r", "The sign over the stall reads: FINE WARES.", "Care to check out the merchandise?  (Y)es  (N)o"},
        {"2-150", "t", "The smith looks up from the anvil.", "Interested in sharpening your Item 48?  (Y)es  (N)o"},
        {"2-150", "r", "A notice on the door: \"Old lanterns taken in trade.\"", "Give up the Item 20?  (Y)es  (N)o"},
        {"2-151", "t", "The ferryman holds out a hand.", "Pay the 30 gold?  (Y)es  (N)o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.key);
        TextWorld world;
        locationCode = c.place;
        FillRows();
        ASSERT_EQ(Text(c.key), Outcome::WaitingForKeys);
        EXPECT_EQ(Window(), Shown({c.line, "", c.question}));
        EXPECT_EQ(Foregrounds(16, 1, 1), "A");
    }
}

// The temple: only holders of the lantern (item 20) have the revive point
// set, sub-place included; the final ending's revive point stays.
TEST(RevivePoint, SetByTheTempleText) {
    struct Case {
        int16_t lantern;
        std::string location;
        std::string revivePoint;
        std::string after;
    };
    const Case cases[] = {
        {1, "2-096", "1-003", "2-096"},
        {0, "2-096", "1-003", "1-003"},
        {1, "2-096", "0-000", "0-000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lantern);
        TextWorld world;
        locationCode = c.location;
        revivePoint = c.revivePoint;
        inventory(20) = c.lantern;
        FillRows();
        ASSERT_EQ(Text("t"), Outcome::Returned);
        EXPECT_EQ(revivePoint, c.after);
        EXPECT_EQ(LineOf(14), "The priestess bows to you.");
        if (c.lantern == 1) {
            EXPECT_EQ(LineOf(16), "\"Your lantern will light the catacombs below.\"");
            EXPECT_EQ(Window(17), "||||||");  // the "+*" row and every row below it blank
        } else {
            EXPECT_EQ(Window(16), "\"The catacombs are dark without a lantern.\"|\"Come back when you have found one.\"||||||");
        }
    }
}

TEST(RevivePoint, SubPlacesAndNoPlace) {
    struct Case {
        std::string location;
        std::string after;
    };
    for (const Case& c : {Case{"2-040-3", "2-040-3"}, Case{"2-040", "2-040"}, Case{"2-40", "1-003"},
                          Case{"../x", "1-003"}, Case{"", "1-003"}}) {
        SCOPED_TRACE(c.location);
        TextWorld world;
        locationCode = c.location;
        revivePoint = "1-003";
        FillRows();
        textRow = 17;
        ASSERT_EQ(RunGame(SetRevivePoint), Outcome::Returned);
        EXPECT_EQ(revivePoint, c.after);
        EXPECT_EQ(textRow, 22);
        EXPECT_EQ(LineOf(16), std::string(79, '#'));
        EXPECT_EQ(Window(17), "||||||");
    }
    // Through a text, at a sub-place.
    TextWorld world;
    world.script("2-040-3", {"0000", "/", "/", "+r", "A shrine.", "+*", "never", "/"});
    locationCode = "2-040-3";
    FillRows();
    ASSERT_EQ(Text("r"), Outcome::Returned);
    EXPECT_EQ(revivePoint, "2-040-3");
    EXPECT_EQ(Window(), Shown({"A shrine."}));
}

TEST(GiveGift, GivesAnItemNotHeld) {
    struct Case {
        const char* name;
        std::string itemLine;
        int16_t holding;  // of item 20 before
        std::string message;
        int16_t after;  // item 20 after
    };
    const Case cases[] = {
        {"not held", "20", 0, "Received Item 20!", 1},
        {"held", "20", 1, "But, you already have the Item 20!", 1},
        {"held sharpened", "20", 3, "But, you already have the Item 20!", 3},
        {"rounded", " 19.6", 0, "Received Item 20!", 1},
        {"no item 0", "0", 0, "But, you already have the Item 1!", 0},
        {"no item 81", "81", 0, "But, you already have the !", 0},
        {"no number", "lantern", 0, "But, you already have the Item 1!", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        EntryAtPlace(world, "+t", {"Here.", "!g", c.itemLine, "never", "/"});
        inventory(20) = c.holding;
        int32_t heldBefore = 0;
        for (int16_t item = 1; item <= 80; ++item) heldBefore += inventory(item);
        FillRows();
        ASSERT_EQ(Text("t"), Outcome::Returned);
        EXPECT_EQ(Window(), Shown({"Here.", "", c.message}));
        EXPECT_EQ(Foregrounds(16, 1, 1), "A");
        EXPECT_EQ(inventory(20), c.after);
        int32_t heldAfter = 0;
        for (int16_t item = 1; item <= 80; ++item) heldAfter += inventory(item);
        EXPECT_EQ(heldAfter - heldBefore, c.after - c.holding);
        EXPECT_EQ(keyPressed, "t");
    }
}

// On row 22 the message goes on row 23, and no row is blanked after it.
TEST(GiveGift, OnTheLastRow) {
    TextWorld world;
    EntryAtPlace(world, "+t", {"1", "2", "3", "4", "5", "6", "7", "8", "!g", "20"});
    FillRows(14, 24);
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(LineOf(22), "");
    EXPECT_EQ(LineOf(23), "Received Item 20!");
    EXPECT_EQ(LineOf(24), std::string(79, '#'));
}

// The market's keeper gives the lantern once; the line after the gift is
// never shown.
TEST(GiveGift, OnceAtTheMarket) {
    TextWorld world;
    locationCode = "2-095";
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(Window(), Shown({"\"Welcome to Delidia, traveller!\" says the fountain keeper.",
                               "\"Take this lantern. The roads are dark at night.\"", "", "Received Item 20!"}));
    EXPECT_EQ(inventory(20), 1);
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(LineOf(17), "But, you already have the Item 20!");
    EXPECT_EQ(inventory(20), 1);
    // Used up, it is given again.
    inventory(20) = 0;
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(LineOf(17), "Received Item 20!");
}

TEST(LearnSpell, LearnsASpellOnce) {
    struct Case {
        const char* name;
        std::string line;
        int16_t spell;   // whose knowledge is set before and looked at after
        int16_t before;
        std::string message;
        std::string colour;
        int16_t after;
    };
    const Case cases[] = {
        {"new", "+@05", 5, 0, "** Learned Spell 5 magic! **", "F", 1},
        {"known", "+@05", 5, 1, "But, you already know the Spell 5 spell.", "A", 1},
        {"known for good", "+@05", 5, 2, "But, you already know the Spell 5 spell.", "A", 2},
        {"a blank before the number", "+@ 5", 5, 0, "** Learned Spell 5 magic! **", "F", 1},
        {"the whole part", "+@5.9", 5, 0, "** Learned Spell 5 magic! **", "F", 1},
        {"the last spell", "+@23 and more", 23, 0, "** Learned Spell 23 magic! **", "F", 1},
        // A number that names no spell stores nothing; the line is said all the same.
        {"spell 0", "+@0", 0, 0, "** Learned Spell 1 magic! **", "F", 0},
        {"spell 24", "+@24", 24, 0, "** Learned  magic! **", "F", 0},
        {"no number", "+@", 0, 0, "** Learned Spell 1 magic! **", "F", 0},
        {"far too high", "+@99999", 24, 0, "** Learned  magic! **", "F", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world;
        EntryAtPlace(world, "+t", {"before", c.line, "after", "/"});
        knownSpells(c.spell) = c.before;
        int32_t knownBefore = 0;
        for (int16_t spell = 0; spell <= 24; ++spell) knownBefore += knownSpells(spell);
        ASSERT_EQ(Text("t"), Outcome::Returned);
        EXPECT_EQ(Window(), Shown({"before", c.message, "after"}));
        EXPECT_EQ(Foregrounds(15, 1, 1), c.colour);
        EXPECT_EQ(knownSpells(c.spell), c.after);
        int32_t knownAfter = 0;
        for (int16_t spell = 0; spell <= 24; ++spell) knownAfter += knownSpells(spell);
        EXPECT_EQ(knownAfter - knownBefore, c.after - c.before);
    }
}

// The temple's scroll: the spell is learned the first time only, and the
// text goes on below it both times.
TEST(LearnSpell, AtTheTempleAltar) {
    TextWorld world;
    locationCode = "2-096";
    const std::string scroll = "The scroll on the altar glows.";
    const std::string fade = "The words fade from the scroll.";
    ASSERT_EQ(Text("r"), Outcome::Returned);
    EXPECT_EQ(Window(), Shown({scroll, "** Learned Spell 5 magic! **", fade}));
    EXPECT_EQ(knownSpells(5), 1);
    ASSERT_EQ(Text("r"), Outcome::Returned);
    EXPECT_EQ(Window(), Shown({scroll, "But, you already know the Spell 5 spell.", fade}));
}

// The restore takes one row and the text goes on below it; two action lines
// in a row take a row each.
TEST(RestoreFully, TakesItsRow) {
    TextWorld world;
    EntryAtPlace(world, "+t", {"one", "+&", "+@03", "+& again", "five", "/"});
    FillRows();
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), "one");
    EXPECT_EQ(LineOf(16), "** Learned Spell 3 magic! **");
    EXPECT_EQ(LineOf(18), "five");
    EXPECT_EQ(Window(19), "||||");
    // The action line itself is never shown.
    for (int row : {15, 17}) EXPECT_EQ(LineOf(row).find("+&"), std::string::npos);
}

TEST(RestoreFully, HealthAndMagicToTheirMaxima) {
    TextWorld world;
    EntryAtPlace(world, "+t", {"one", "+&", "three", "/"});
    hp = 5;
    hpMax = 120;
    mp = 0;
    mpMax = 30;
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(hp, 120);
    EXPECT_EQ(mp, 30);
    EXPECT_EQ(Window(), Shown({"one", "All health and magic points have been restored.", "three"}));
    EXPECT_EQ(Foregrounds(15, 1, 1), "D");
    EXPECT_EQ(Cells(1, 61, 67), "120/120");
    // Again at full health: the message again.
    ASSERT_EQ(Text("t"), Outcome::Returned);
    EXPECT_EQ(LineOf(15), "All health and magic points have been restored.");
}

// The throne room: the prompt below the win line, a key, and the game is
// completed (a sixth completion: the ending waits for one key).
TEST(WinGame, CompletesTheGame) {
    {
        TextWorld world;
        locationCode = "2-152";
        FillRows();
        ASSERT_EQ(Text("t"), Outcome::WaitingForKeys);
        EXPECT_EQ(Window(), Shown({"The queen rises from her throne.", "\"The land is saved. Your journey ends here.\"", "",
                                   "<press any key to continue>"}));
        EXPECT_EQ(Foregrounds(17, 1, 1), "A");
    }
    TextWorld world;
    locationCode = revivePoint = "2-152";
    userNumber = 1;
    registered = 1;
    gamesCompleted = 5;
    // Escape at the prompt does not end the visit.
    ASSERT_EQ(Text("t", "<esc>a"), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 0);
    EXPECT_EQ(gamesCompleted, 6);
    EXPECT_EQ(locationCode, "0-000");
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(Row(1).substr(0, 11), "MAIN SCREEN");
    EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row).find("Never shown."), std::string::npos);
}
