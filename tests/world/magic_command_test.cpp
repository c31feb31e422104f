// The magic command: what the spell book's answer leads to, and the travel
// spells of a place with their MP, key items, art and destinations.
#include "screen/screen_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

// The stone circle of the fixture world: spell 5 there leads holders of
// item 9 past the art FXSPELL.ANS to the hot spring, the others to the
// sleeping hollow.
const std::string CIRCLE = "3-071";
const std::string SPRING = "3-072";
const std::string HOLLOW = "3-080";
constexpr int16_t WARP = 5;
constexpr int16_t BOLT = 4;
constexpr int16_t KEY_ITEM = 9;

const std::string NO_REASON = "There's no reason to cast that spell here.";
const std::string NOT_ENOUGH_MP = "You don't have enough MP to cast that spell!";
const std::string SPELL_ART = "THE STONES FLARE";

// A world with a short spell list: spell 4 "Bolt" costs 5 MP, spell 5
// "Warp" 6.
struct Magic : World {
    Magic() {
        lines("magic.lst", {"Heal", "Fire", "Ice", "Bolt", "Warp", "Gate"});
        lines("mp.cst", {"3", "5", "5", "5", "6", "8"});
        locationCode = CIRCLE;
        mp = mpMax = 10;
    }
};

// The spell book answered with a spell number.
void Cast(int16_t spell) {
    effectResult = spell;
    ASSERT_EQ(RunGame(CastChosenSpell), Outcome::Returned);
}

bool ScreenShows(const std::string& text) { return ScreenText().find(text) != std::string::npos; }

}  // namespace

TEST(TravelSpell, AtTheStoneCircle) {
    struct Case {
        const char* name;
        int16_t spell;
        int16_t mpBefore;
        int16_t keyItem;  // holding of item 9
        int16_t turns;
        std::string place;  // where the player stands afterwards
        int16_t mpAfter;
        std::string row14;
        bool art;  // the spell's art drawn on the way
    };
    const Case cases[] = {
        {"holder of the key item", WARP, 10, 1, 250, SPRING, 4, "A hot spring steams among the rocks.", true},
        {"no key item", WARP, 10, 0, 250, HOLLOW, 4, "Travellers sleep here under the pines.", false},
        {"sharpened, not held", WARP, 10, 2, 250, HOLLOW, 4, "Travellers sleep here under the pines.", false},
        {"MP just enough", WARP, 6, 1, 250, SPRING, 0, "A hot spring steams among the rocks.", true},
        // The spell carries a player without turns, without its art.
        {"no turns left", WARP, 10, 1, 0, SPRING, 4, "A hot spring steams among the rocks.", false},
        {"unlimited turns", WARP, 10, 1, 1000, SPRING, 4, "A hot spring steams among the rocks.", true},
        {"one MP short", WARP, 5, 1, 250, CIRCLE, 5, NOT_ENOUGH_MP, false},
        {"another spell", BOLT, 10, 1, 250, CIRCLE, 10, NO_REASON, false},
        // Too few MP are reported first, whether the place answers or not.
        {"another spell, too few MP", BOLT, 2, 1, 250, CIRCLE, 2, NOT_ENOUGH_MP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magic world;
        mp = c.mpBefore;
        inventory(KEY_ITEM) = c.keyItem;
        turnsLeft = c.turns;
        // Enemies on the square do not hold the caster back.
        encounterLevel(1) = 3;
        Cast(c.spell);
        EXPECT_EQ(locationCode, c.place);
        EXPECT_EQ(mp, c.mpAfter);
        EXPECT_EQ(turnsLeft, c.turns);
        EXPECT_EQ(Row(14), c.row14);
        EXPECT_EQ(ScreenShows(SPELL_ART), c.art);
        EXPECT_EQ(effectResult, 0);
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
        // The play screen was drawn again before anything else.
        EXPECT_TRUE(Row(1).starts_with("MAIN SCREEN")) << Row(1);
        EXPECT_EQ(Cells(1, 74, 78), (c.mpAfter < 10 ? "0" : "") + std::to_string(c.mpAfter) + "/10");
        if (c.row14 == NOT_ENOUGH_MP) {
            EXPECT_EQ(Foregrounds(14, 1, 1), "C");
        }
        EXPECT_EQ(PendingKeys(), 0);
    }
}

// The arrival is drawn with the new place's encounters rolled; a refusal
// text stands on the message line.
TEST(TravelSpell, ArrivalRollsNewEncounters) {
    {
        Magic world;
        world.script(CIRCLE, {"0000", "art", "/", "/", "+m05", "a", "FXSPELL.ANS", "2-040"});
        world.script("2-040", {"0909", "art", "/", "Far away.", "/"});
        encounterLevel.fill(99);
        Cast(WARP);
        EXPECT_EQ(locationCode, "2-040");
        for (int direction = 1; direction <= 4; ++direction)
            EXPECT_TRUE(encounterLevel(direction) == 0 || encounterLevel(direction) == 9) << encounterLevel(direction);
        EXPECT_EQ(Row(14), "Far away.");
    }
    {
        Magic world;
        world.script(CIRCLE, {"0000", "art", "/", "/", "+m05", "|14The stones stay dark."});
        Cast(WARP);
        EXPECT_EQ(Row(14), "The stones stay dark.");
        EXPECT_EQ(Foregrounds(14, 1, 1), "E");
    }
}

TEST(TravelSpell, ScriptShapes) {
    struct Case {
        const char* name;
        std::vector<std::string> script;  // the stone circle's script
        int16_t spell;
        std::string place;
        int16_t mpAfter;
        std::string row14;
    };
    const std::vector<std::string> head = {"0000", "art", "/", "/"};
    auto with = [&](std::vector<std::string> entries) {
        std::vector<std::string> script = head;
        script.insert(script.end(), entries.begin(), entries.end());
        return script;
    };
    const Case cases[] = {
        // A refusal at the end of the branch has cost the MP all the same.
        {"refusal text", with({"+m05", "|12The stones stay dark."}), WARP, CIRCLE, 4, "The stones stay dark."},
        {"one digit without its zero", with({"+m5", "2-040"}), WARP, CIRCLE, 10, NO_REASON},
        {"only the first +m line counts", with({"+m04", "2-040", "+m05", "2-041"}), WARP, CIRCLE, 10, NO_REASON},
        {"first +m line for this spell", with({"+m05", "2-040", "+m04", "2-041"}), WARP, "2-040", 4, ""},
        {"+m on the last line", with({"+m05"}), WARP, CIRCLE, 10, NO_REASON},
        {"a branch cut short", with({"+m05", "a"}), WARP, CIRCLE, 4, ""},
        // A destination that only looks like a place is no place to stand.
        {"no location code", with({"+m05", "2-04x"}), WARP, CIRCLE, 4, NO_REASON},
        {"holders' alternative skipped whole",
         with({"+m05", "i09", "a", "FXSPELL.ANS", "2-041", "2-040"}), WARP, "2-040", 4, ""},
        {"holders' alternative not nested", with({"+m05", "i08", "i09", "2-040"}), WARP, CIRCLE, 4, "i09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magic world;
        world.script(CIRCLE, c.script);
        inventory(KEY_ITEM) = 0;
        inventory(8) = 1;
        Cast(c.spell);
        EXPECT_EQ(locationCode, c.place);
        EXPECT_EQ(mp, c.mpAfter);
        if (c.place == CIRCLE) {
            EXPECT_EQ(Row(14), c.row14);
        }
        EXPECT_FALSE(FileIsOpen(SCRIPT_FILE_NUMBER));
    }
}

// A place without a script answers like a place without the entry.
TEST(TravelSpell, MissingScript) {
    for (int16_t mpBefore : {10, 2}) {
        Magic world;
        locationCode = "3-099";
        mp = mpBefore;
        Cast(WARP);
        EXPECT_EQ(locationCode, "3-099");
        EXPECT_EQ(mp, mpBefore);
        EXPECT_EQ(Row(14), mpBefore >= 6 ? NO_REASON : NOT_ENOUGH_MP);
    }
}

TEST(SpellBookAnswer, EndsInAMessage) {
    struct Case {
        const char* name;
        int16_t answer;
        std::string message;  // messageText as the book left it
        bool redrawn;
        std::string row14;
        char colour;
    };
    const Case cases[] = {
        // The book drew nothing: the play screen stays as it was.
        {"no spell known", -2, "You don't know any magic yet!", false, "You don't know any magic yet!", 'A'},
        {"a spell cast", -1, "|13All health and magic points have been restored.", true,
         "All health and magic points have been restored.", 'D'},
        {"too few MP for it", -1, "|12You don't have enough MP to cast that spell!", true, NOT_ENOUGH_MP, 'C'},
        {"book closed", 0, "", true, "You decide not to cast any spells right now.", 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magic world;
        FillRow(1);
        effectResult = c.answer;
        messageText = c.message;
        ASSERT_EQ(RunGame(CastChosenSpell), Outcome::Returned);
        EXPECT_EQ(Row(1).starts_with("MAIN SCREEN"), c.redrawn) << Row(1);
        EXPECT_EQ(Row(14), c.row14);
        EXPECT_EQ(Foregrounds(14, 1, 1), std::string(1, c.colour));
        EXPECT_EQ(effectResult, 0);
        EXPECT_EQ(messageText, "");
        EXPECT_EQ(mp, 10);
        EXPECT_EQ(locationCode, CIRCLE);
    }
}
