// The character's statistics: every field of the nine rows.
#include "screen/screen_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

// Reads columns 1 to 79 of rows 14 to 22 with trailing blanks cut, so index 0 is the heading, 2
// the experience row, 5 the strength row and 7 the armor row; column 80 is checked on its own.
std::vector<std::string> Rows14To22() {
    std::vector<std::string> rows;
    for (int row = 14; row <= 22; ++row) {
        std::string text = Cells(row, 1, 79);
        // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row
        // comes back as "".
        rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return rows;
}

// Sets keyPressed as the key that chose the view; ViewStats must return at once rather than wait
// for another key.
void View() {
    keyPressed = "v";
    ASSERT_EQ(RunGame(ViewStats), Outcome::Returned);
}

}  // namespace

// A new character, as creation leaves it.
TEST(ViewStats, ANewCharacter) {
    World world;
    // Fills rows 13 to 23 so the checks below can tell which rows and columns the view wrote and
    // which it left as '#'.
    for (int row = 13; row <= 23; ++row) FillRow(row);
    View();
    EXPECT_EQ(Rows14To22(), std::vector<std::string>({
                                "Stats for Bob (level 1)",
                                "",
                                "Experience   : 0, need 40 for level-up",
                                "Health       : 20 / 20",
                                "Magic        : 10 / 10",
                                "Strength     : base 0, damage range 0 to 10, no elemental power",
                                "Defense      : 5% blocking, 5% evasion",
                                "Armor stats  : no strength, no weakness",
                                "Gold on hand : 100",
                            }));
    // The heading's first cell is in colour E, and each row from 16 to 22 starts in colour A.
    EXPECT_EQ(Foregrounds(14, 1, 1), "E");
    for (int row = 16; row <= 22; ++row) EXPECT_EQ(Foregrounds(row, 1, 1), "A") << row;
    // Nine whole lines: column 80 and the rows around them are left alone,
    // and no key is awaited.
    for (int row = 14; row <= 22; ++row) EXPECT_EQ(Cells(row, 80, 80), "#") << row;
    EXPECT_EQ(Row(13), std::string(80, '#'));
    EXPECT_EQ(Row(23), std::string(80, '#'));
    // keyPressed still "v" and no keys pending: the view consumed no key.
    EXPECT_EQ(keyPressed, "v");
    EXPECT_EQ(PendingKeys(), 0);
}

TEST(ViewStats, EveryField) {
    World world;
    playerName = "Quillmere";
    level = 27;
    experience = 7800;
    expNext = 8100;
    hp = 3;
    hpMax = 540;
    mp = 0;
    mpMax = 99;
    strength = 13;
    attackMin = 74;
    attackMax = 150;
    defense = 35;
    evadePct = 58;
    // A negative gold is printed with no blank after the colon, unlike the positive values above.
    gold = -5;
    View();
    EXPECT_EQ(Rows14To22(), std::vector<std::string>({
                                "Stats for Quillmere (level 27)",
                                "",
                                "Experience   : 7800, need 8100 for level-up",
                                "Health       : 3 / 540",
                                "Magic        : 0 / 99",
                                "Strength     : base 13, damage range 74 to 150, no elemental power",
                                "Defense      : 35% blocking, 58% evasion",
                                "Armor stats  : no strength, no weakness",
                                "Gold on hand :-5",
                            }));
}

// Only experience changes per case, so "need 40" is the new character's expNext; 25480 and above
// show MASTERED! instead, and -3 prints with no blank after the colon.
TEST(ViewStats, Experience) {
    const std::pair<int16_t, std::string> cases[] = {
        {25479, "Experience   : 25479, need 40 for level-up"},
        {25480, "Experience   : MASTERED!"},
        {30000, "Experience   : MASTERED!"},
        {-3, "Experience   :-3, need 40 for level-up"},
    };
    for (const auto& [value, row] : cases) {
        World world;
        experience = value;
        View();
        EXPECT_EQ(Rows14To22()[2], row) << value;
    }
}

TEST(ViewStats, Elements) {
    struct Case {
        int16_t code;
        std::string weapon;
        std::string block;
        std::string weakness;
    };
    // Codes 1 to 5 each have their own text; 6, 7 and -1 all fall to the "unknown" wording in all
    // three fields.
    const Case cases[] = {
        {0, "no elemental power", "no strength", "no weakness"},
        {1, "imbued with fire", "blocks fire", "weakness to fire"},
        {2, "imbued with ice", "blocks ice", "weakness to ice"},
        {3, "imbued with lightning", "blocks lightning", "weakness to lightning"},
        {4, "imbued with earth", "blocks earth", "weakness to earth"},
        {5, "multi-elemental", "blocks all elements", "weakness to all elements"},
        {6, "element unknown", "strength unknown", "weakness unknown"},
        {7, "element unknown", "strength unknown", "weakness unknown"},
        {-1, "element unknown", "strength unknown", "weakness unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        World world;
        // One code in all three fields checks the weapon, block and weakness texts together; the
        // rest of the strength row keeps the new character's values.
        weaponElement = playerResist = playerWeak = c.code;
        View();
        EXPECT_EQ(Rows14To22()[5], "Strength     : base 0, damage range 0 to 10, " + c.weapon);
        EXPECT_EQ(Rows14To22()[7], "Armor stats  : " + c.block + ", " + c.weakness);
    }
    // The block text comes first.
    World world;
    // Different codes for the two fields show that the block text follows playerResist and the
    // weakness text follows playerWeak.
    playerResist = 5;
    playerWeak = 0;
    View();
    EXPECT_EQ(Rows14To22()[7], "Armor stats  : blocks all elements, no weakness");
}
