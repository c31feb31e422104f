// The location script reader: the tag scan, the key-item lines of its three
// readers, the exit branches, the end of a script and the kinds of line.
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::world_test;

namespace {

const std::string PLACE = "2-040";

}  // namespace

// FindScriptEntry matches a tag only against a whole line, unless prefixOnly is set, in which case
// only the first two characters are compared. It reports present only when another line follows
// the tag, and it stops at the first match.
TEST(FindScriptEntry, FindsTheFirstWholeLineThatMatches) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
        std::string tag;
        bool prefixOnly;
        bool present;
        std::string body;  // the next line read when present
    };
    // The art between the "/" lines is scanned like any other line. So "+f" is found on its first
    // line, and the "/" after it is read as the body.
    const Case cases[] = {
        {"entry among others", {"0000", "art", "/", "text", "/", "+6", "2-041", "+8", "2-030"}, "+8", false, true, "2-030"},
        {"tag on the last line", {"0000", "art", "/", "/", "+6", "2-041", "+8"}, "+8", false, false, ""},
        // A blank line after it makes the last tag an entry with an empty body.
        {"blank line after the last tag", {"0000", "+8", ""}, "+8", false, true, ""},
        {"second entry never reached", {"0000", "/", "+e", "first", "+e", "second"}, "+e", false, true, "first"},
        {"tag inside the art", {"0000", "+f", "/", "+f", "0102003"}, "+f", false, true, "/"},
        {"trailing blank is another line", {"0000", "+e ", "look", "+e"}, "+e", false, false, ""},
        {"capitals are another line", {"0000", "+E", "look"}, "+e", false, false, ""},
        {"a longer line is no whole match", {"0000", "+m03", "2-041"}, "+m", false, false, ""},
        {"first two characters", {"0000", "+m03", "2-041", "+m05", "2-050"}, "+m", true, true, "2-041"},
        {"no such tag", {"0000", "art", "/", "text", "/"}, "+t", false, false, ""},
        {"empty script", {}, "+8", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.script(PLACE, c.script);
        locationCode = PLACE;
        // present is false both when the tag is absent and when the tag is the last line. An empty
        // script gives false as well.
        EXPECT_EQ(FindScriptEntry(c.tag, c.prefixOnly), c.present);
        // ReadScriptLine continues from where the scan stopped. When there was no entry, it
        // returns "" rather than a line from elsewhere.
        EXPECT_EQ(ReadScriptLine(), c.body);
        // Each case gets a fresh World, so closing here stops an open script from carrying into
        // the next case.
        CloseLocationScript();
    }
}

// The tag line stays in scriptLine: the travel spell's number is in it.
TEST(FindScriptEntry, KeepsTheTagLine) {
    World world;
    world.script(PLACE, {"0000", "/", "/", "+m03", "2-041", "+m05", "2-050"});
    locationCode = PLACE;
    // With prefixOnly, "+m03" matches before "+m05". The number after the tag is left for the
    // caller to read from scriptLine.
    ASSERT_TRUE(FindScriptEntry(LOC_TAG_TRAVEL, true));
    EXPECT_EQ(scriptLine, "+m03");
    // LastTwoNumber reads the characters "03" of "+m03", which gives 3.
    EXPECT_EQ(LastTwoNumber(scriptLine), 3);
    CloseLocationScript();
}

// Every scan reads afresh from line 1, and a missing script, or a location
// that is no location code, has no entries and reports no failure.
TEST(FindScriptEntry, StartsAfreshAndTakesNoBadName) {
    World world;
    world.script(PLACE, {"0000", "+8", "2-030", "+2", "2-050"});
    // A script stored under "..", a name that is not a location code. The loop below expects it
    // never to be opened, even though the file exists.
    world.script("..", {"+8", "2-030", "+2", "2-050"});
    locationCode = PLACE;
    // "+2" comes after "+8". After closing, finding "+8" again shows that the next scan restarted
    // rather than resuming past "+2".
    ASSERT_TRUE(FindScriptEntry("+2", false));
    CloseLocationScript();
    EXPECT_TRUE(FindScriptEntry("+8", false));
    EXPECT_EQ(ReadScriptLine(), "2-030");
    CloseLocationScript();

    // "2-041" is well formed but has no script. The rest miss the location-code form through a
    // stray slash, a short number, a dangling dash, a letter in the suffix, or an empty string.
    for (const char* location : {"2-041", "..", "2-040/", "2-40", "2-040-", "2-040-1x", ""}) {
        SCOPED_TRACE(location);
        locationCode = location;
        uint64_t failures = failure_count();
        EXPECT_FALSE(FindScriptEntry("+8", false));
        EXPECT_EQ(ReadScriptLine(), "");
        EXPECT_TRUE(ScriptAtEnd());
        CloseLocationScript();
        // A missing or ill-formed script counts as no entry, not as a failure.
        EXPECT_EQ(failure_count(), failures);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

TEST(ScriptReader, ReadsNothingPastTheEnd) {
    World world;
    world.script(PLACE, {"0000", "art", "text"});
    locationCode = PLACE;
    ASSERT_TRUE(OpenLocationScript());
    // The script has no end line, so skipping for one runs to the end of the file and reports
    // false.
    EXPECT_FALSE(SkipScriptPast(LOC_END));
    EXPECT_TRUE(ScriptAtEnd());
    uint64_t failures = failure_count();
    // Reading past the end gives "" and adds no failure.
    EXPECT_EQ(ReadScriptLine(), "");
    EXPECT_EQ(failure_count(), failures);
    CloseLocationScript();

    // Reopening starts again at the top. SkipScriptPast consumes the matching "art" line, so the
    // next read is "text".
    ASSERT_TRUE(OpenLocationScript());
    EXPECT_TRUE(SkipScriptPast("art"));
    EXPECT_EQ(ReadScriptLine(), "text");
    CloseLocationScript();
}

// ExitBranch and TalkText accept only three-character lines that start with a lowercase "i".
// GetEntry accepts any length and takes its item from the last two characters. ExitBranch and
// GetEntry count an item as held only when its holding is exactly 1, while TalkText accepts any
// nonzero holding. An item number outside 1-80 counts as held for the first two readers and not
// held for TalkText.
TEST(KeyItemLines, EachReaderRecognisesAndTestsItsOwnWay) {
    using enum KeyItemReader;
    struct Case {
        std::string line;
        int16_t item;     // the item whose holding is set, 0 for none
        int16_t holding;
        KeyItemReader reader;
        bool isKeyItem;
        bool held;
    };
    const Case cases[] = {
        {"i05", 5, 1, ExitBranch, true, true},
        {"i05", 5, 1, GetEntry, true, true},
        {"i05", 5, 1, TalkText, true, true},
        {"i05", 5, 0, ExitBranch, true, false},
        {"i05", 5, 0, TalkText, true, false},
        // A weapon sharpened twice: held for a text, not for an exit or a get entry.
        {"i05", 5, 3, ExitBranch, true, false},
        {"i05", 5, 3, GetEntry, true, false},
        {"i05", 5, 3, TalkText, true, true},
        {"i80", 80, 1, ExitBranch, true, true},
        // Numbers outside 1-80: held for exits and get entries, not for texts.
        {"i00", 0, 0, ExitBranch, true, true},
        {"i00", 0, 0, GetEntry, true, true},
        {"i00", 0, 0, TalkText, true, false},
        {"i81", 0, 0, ExitBranch, true, true},
        {"i81", 0, 0, TalkText, true, false},
        {"iab", 0, 0, ExitBranch, true, true},
        {"iab", 0, 0, TalkText, true, false},
        // Only the get entry takes lines of other lengths.
        {"i05 ", 0, 0, ExitBranch, false, false},
        {"i05 ", 0, 0, TalkText, false, false},
        {"i05 ", 5, 1, GetEntry, true, true},  // its last two characters, "5 ", name item 5
        {"i5", 0, 0, GetEntry, true, true},
        {"i5", 0, 0, ExitBranch, false, false},
        {"item 12", 12, 1, GetEntry, true, true},
        {"I05", 5, 1, ExitBranch, false, false},
        {"I05", 5, 1, GetEntry, false, false},
        {"", 0, 0, GetEntry, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\" reader " + std::to_string(static_cast<int>(c.reader)) + " holding " +
                     std::to_string(c.holding));
        World world;
        // Only a case that names an item sets its holding. The cases with item 0 leave every
        // holding at zero.
        if (c.item > 0) inventory(c.item) = c.holding;
        uint64_t failures = failure_count();
        EXPECT_EQ(IsKeyItemLine(c.line, c.reader), c.isKeyItem);
        // HoldsKeyItem is checked only for lines that the reader accepts.
        if (c.isKeyItem) {
            EXPECT_EQ(HoldsKeyItem(c.line, c.reader), c.held);
        }
        // No line here, however malformed, is counted as a failure.
        EXPECT_EQ(failure_count(), failures);
    }
}

// In these cases, a line whose second character is "-" is judged as a place. It is NoPlace unless
// it has the form digit, dash, three digits, with an optional dash and one digit. Every other
// line, including "", "a" and "-", is a refusal text.
TEST(ScriptLines, Destinations) {
    struct Case {
        std::string line;
        Destination kind;
    };
    const Case cases[] = {
        {"1-003", Destination::Place},         {"5-037-2", Destination::Place},
        {"0-000", Destination::Place},         {"1-0x3", Destination::NoPlace},
        {"1-003 ", Destination::NoPlace},      {"1-003-", Destination::NoPlace},
        {"1-003-12", Destination::NoPlace},    {"x-003", Destination::NoPlace},
        {"1-../../x", Destination::NoPlace},   {"|12The gate is shut.", Destination::Refusal},
        {"a", Destination::Refusal},           {"", Destination::Refusal},
        {"-", Destination::Refusal},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyDestination(c.line), c.kind) << c.line;
}

// "+*", "!I" and "!W" compare letter case exactly. "+*" and "!I" match as prefixes, so text after
// them is allowed, but "!W" must be the whole line.
TEST(ScriptLines, ActionLines) {
    struct Case {
        std::string line;
        ScriptAction action;
    };
    const Case cases[] = {
        {"+*", ScriptAction::RevivePoint},  {"+* here", ScriptAction::RevivePoint},
        {"!I", ScriptAction::Merchant},     {"!Ishop", ScriptAction::Merchant},
        {"!B", ScriptAction::Sharpener},    {"!g", ScriptAction::Gift},
        {"-g", ScriptAction::Trade},        {"-$", ScriptAction::Toll},
        {"+@07", ScriptAction::LearnSpell}, {"+&", ScriptAction::FullRestore},
        {"!W", ScriptAction::Win},          {"!Wx", ScriptAction::None},
        {"!w", ScriptAction::None},         {"!G", ScriptAction::None},
        {"+", ScriptAction::None},          {"", ScriptAction::None},
        {"Hello there.", ScriptAction::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyActionLine(c.line), c.action) << c.line;
}

// ScriptNumber reads the whole text and allows leading blanks. Text that is not a number gives 0.
// LastTwoNumber reads only the last two characters, so "0305" gives 5, "99999" gives 99, and "i05"
// gives 5.
TEST(ScriptLines, Numbers) {
    World world;  // a number too large for 16 bits is a skipped failure
    struct Case {
        std::string text;
        int16_t value, lastTwo;
    };
    const Case cases[] = {
        {"0305", 305, 5}, {"12", 12, 12}, {" 7", 7, 7}, {"5", 5, 5}, {"", 0, 0},
        {"abc", 0, 0},    {"i05", 0, 5},  {"99999", 0, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptNumber(c.text), c.value) << c.text;
        EXPECT_EQ(LastTwoNumber(c.text), c.lastTwo) << c.text;
    }
}

// The branch after an exit's tag, by the holding of key item 5 and the turns
// left. The art file writes its name on row 3 where it is drawn.
TEST(FollowExitBranch, FollowsKeyItemsAndArtSteps) {
    struct Case {
        const char* name;
        std::vector<std::string> branch;
        int16_t holding;  // of item 5
        int16_t turns;
        std::string destination;
        bool artDrawn;
    };
    // When item 5 is not held, the whole held side is skipped, including its art step, the "a"
    // line and its file name. So the others' destination "2-041" is returned and nothing is drawn.
    const std::vector<std::string> heldArt = {"i05", "a", "HELD.ANS", "2-050", "2-041"};
    const Case cases[] = {
        {"a place", {"2-041"}, 0, 5, "2-041", false},
        {"a refusal", {"|12The gate is shut."}, 0, 5, "|12The gate is shut.", false},
        {"an art step", {"a", "OTHERS.ANS", "2-041"}, 0, 5, "2-041", true},
        {"an art step without turns", {"a", "OTHERS.ANS", "2-041"}, 0, 0, "2-041", false},
        {"an art step to a refusal", {"a", "OTHERS.ANS", "|12No."}, 0, 5, "|12No.", true},
        {"held", {"i05", "2-050", "|12Locked."}, 1, 5, "2-050", false},
        {"not held", {"i05", "2-050", "|12Locked."}, 0, 5, "|12Locked.", false},
        {"sharpened is not held", {"i05", "2-050", "|12Locked."}, 2, 5, "|12Locked.", false},
        {"held, the holders' art", heldArt, 1, 5, "2-050", true},
        {"not held, the holders' art passed over", heldArt, 0, 5, "2-041", false},
        {"not held, the others' art", {"i05", "2-050", "a", "OTHERS.ANS", "2-041"}, 0, 5, "2-041", true},
        {"no nested split", {"i05", "i06", "2-050", "2-041"}, 1, 5, "i06", false},
        {"number out of range counts as held", {"i00", "2-050", "2-041"}, 0, 5, "2-050", false},
        {"cut short", {"i05", "2-050"}, 0, 5, "", false},
        {"cut short art step", {"a", "OTHERS.ANS"}, 0, 5, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Each art file moves the cursor to row 3, column 1 and writes its own name. That lets the
        // case tell which file was drawn.
        world.folder.write("HELD.ANS", "\x1b[3;1HHELD");
        world.folder.write("OTHERS.ANS", "\x1b[3;1HOTHERS");
        // The branch follows the "+8" tag, after two "/" lines.
        std::vector<std::string> script = {"0000", "/", "/", "+8"};
        script.insert(script.end(), c.branch.begin(), c.branch.end());
        world.script(PLACE, script);
        locationCode = PLACE;
        inventory(5) = c.holding;
        // An art step is drawn only while turns are left, but either way the branch still goes on
        // to its destination.
        turnsLeft = c.turns;
        ASSERT_TRUE(FindScriptEntry("+8", false));
        // A branch cut short before its destination gives "". The line after a held key item is
        // returned as it stands, so "i06" is not split again.
        EXPECT_EQ(FollowExitBranch(), c.destination);
        // Following the branch always closes the script, including when the branch is cut short.
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
        // The art is drawn slowly, and so is the next art file.
        EXPECT_EQ(Row(3) != "", c.artDrawn);
        EXPECT_EQ(slowDrawCount, c.artDrawn ? 1 : 0);
        if (c.artDrawn) {
            EXPECT_EQ(Row(3), c.holding == 1 ? "HELD" : "OTHERS");
        }
    }
}
