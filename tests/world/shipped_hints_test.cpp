// The hints of the shipped world name what the world does. A text that tells
// a player where a foe is weak, what it shrugs off, which armor wards off
// which element, which way an item or a spell opens, or what the
// instructions promise is held here to the data it speaks of, and the ways
// are taken through the game itself on a copy of the shipped data/.
//
// Each case quotes the words of its hint: a hint reworded or dropped shows as
// a case to update, and a world changed under a hint as a case that fails.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/lists.h"
#include "stages/stages.h"
#include "world/shipped_world_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

constexpr int FIRE = 1, ICE = 2, LIGHTNING = 3, EARTH = 4;
constexpr int16_t LIGHT = 5;  // a travel spell, for the deep mine of Mount Cinder

const char* ElementName(int element) {
    switch (element) {
        case FIRE: return "fire";
        case ICE: return "ice";
        case LIGHTNING: return "lightning";
        case EARTH: return "earth";
        default: return "no element";
    }
}

std::vector<std::string> ShippedLines(const std::string& name) {
    std::ifstream in(ShippedDataFolder() + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return FileLines(bytes.str());
}

// Whether the words stand on one line of a shipped file.
bool Says(const std::string& file, const std::string& words) {
    for (const std::string& line : ShippedLines(file))
        if (line.find(words) != std::string::npos) return true;
    return false;
}

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    std::stringstream in(text);
    for (std::string field; std::getline(in, field, ',');) numbers.push_back(std::stoi(field));
    return numbers;
}

// An entry of an enemy level file: its name and the elements it blocks and
// is weak to (the seventh and eighth numbers of its record).
struct Foe {
    std::string name;
    int blocks = 0, weakTo = 0;
};

Foe ShippedFoe(int level, int entry) {
    std::vector<std::string> lines = ShippedLines(std::string("ENEMIES.L") + (level < 10 ? "0" : "") + std::to_string(level));
    size_t nameIndex = static_cast<size_t>(3 * entry - 2);
    if (lines.size() < nameIndex + 3) return {};
    std::vector<int> numbers = Numbers(lines[nameIndex + 2]);
    if (numbers.size() < 8) return {lines[nameIndex]};
    return {lines[nameIndex], numbers[6], numbers[7]};
}

// The element an armor blocks, from its battle line in item.eff: the
// effect code and consumption, two digits of defense, the element blocked
// and the element it is weak to.
int ArmorBlocks(int item) {
    std::vector<std::string> lines = ShippedLines("item.eff");
    std::string battle = lines.at(static_cast<size_t>(2 * item - 1));
    return battle.size() == 7 ? battle[5] - '0' : -1;
}

enum class Claim { Blocks, WeakTo };

TEST(ShippedHints, AFoeNamedByAHintBlocksOrFearsWhatTheHintSays) {
    struct Case {
        const char* file;
        const char* words;
        int level, entry;
        const char* foe;
        Claim what;
        int element;
    };
    const Case cases[] = {
        {"1-031.LOC", "lightning barely tickles it", 6, 3, "Stormcrown Roc", Claim::Blocks, LIGHTNING},
        {"1-031.LOC", "it fears the earth", 6, 3, "Stormcrown Roc", Claim::WeakTo, EARTH},
        {"1-020.LOC", "They fear nothing but earth", 4, 2, "Storm Hawk", Claim::WeakTo, EARTH},
        {"2-085.LOC", "wasps of the Orchards are as long as your thumb and fear nothing but", 2, 1, "Orchard Wasp",
         Claim::WeakTo, FIRE},
        {"2-072-2.LOC", "the things of the marsh and the sea, which hate it", 6, 2, "Tidewyrm", Claim::WeakTo, LIGHTNING},
        {"3-050.LOC", "Fire does not bother it at all", 6, 8, "Slag Colossus", Claim::Blocks, FIRE},
        {"3-050.LOC", "The miners swear it hates the", 6, 8, "Slag Colossus", Claim::WeakTo, ICE},
        {"6-040.LOC", "The earth is its armor", 11, 3, "Dread Sentinel", Claim::Blocks, EARTH},
        {"4-012.LOC", "The Keeper down below hates it", 11, 1, "Keeper of the Maze", Claim::WeakTo, LIGHTNING},
        {"6-060.LOC", "NOTHING OF YOURS STINGS", 11, 5, "The Varkalen", Claim::WeakTo, 0},
        {"6-060.LOC", "ICE ONLY TICKLES", 11, 5, "The Varkalen", Claim::Blocks, ICE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": \"" + c.words + "\"");
        EXPECT_TRUE(Says(c.file, c.words)) << "the hint is no longer there";
        Foe foe = ShippedFoe(c.level, c.entry);
        EXPECT_EQ(foe.name, c.foe) << "level " << c.level << ", entry " << c.entry;
        int element = c.what == Claim::Blocks ? foe.blocks : foe.weakTo;
        EXPECT_EQ(element, c.element) << c.foe << (c.what == Claim::Blocks ? " blocks " : " is weak to ") << ElementName(element)
                                      << ", not " << ElementName(c.element);
    }
}

// A land's foes as a whole: more than half of the entries of each level
// named are weak to the element, or block it.
TEST(ShippedHints, MostFoesOfALandFearOrShrugOffWhatItsPeopleSay) {
    struct Case {
        const char* file;
        const char* words;
        std::vector<int> levels;
        Claim what;
        int element;
    };
    const Case cases[] = {
        {"5-038.LOC", "Most beasts in Shagwood", {3}, Claim::WeakTo, FIRE},
        {"2-072-1.LOC", "FLAME BRANDS for the Shagwood", {3}, Claim::WeakTo, FIRE},
        {"3-071-1.LOC", "so nothing in Phorax likes", {5}, Claim::WeakTo, ICE},
        {"3-070.LOC", "THOUGH MOST THINGS HERE LIKE", {5}, Claim::Blocks, FIRE},
        {"4-012.LOC", "and so does Neglif", {9, 10}, Claim::WeakTo, LIGHTNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": \"" + c.words + "\"");
        EXPECT_TRUE(Says(c.file, c.words)) << "the hint is no longer there";
        for (int level : c.levels) {
            int matching = 0;
            for (int entry = 1; entry <= 10; ++entry) {
                Foe foe = ShippedFoe(level, entry);
                if ((c.what == Claim::Blocks ? foe.blocks : foe.weakTo) == c.element) ++matching;
            }
            EXPECT_GT(matching, 5) << "level " << level << ": only " << matching << " of ten "
                                   << (c.what == Claim::Blocks ? "block " : "are weak to ") << ElementName(c.element);
        }
    }
}

TEST(ShippedHints, AnArmorSoldWithAPromiseBlocksWhatItPromises) {
    struct Case {
        const char* file;
        const char* words;
        int item;
        int element;
    };
    const Case cases[] = {
        {"4-012.LOC", "the lightning can't touch", 75, LIGHTNING},
        {"3-071-1.LOC", "plate of our own stone-iron, proof", 76, EARTH},  // "... against the earth itself"
        {"2-096-1.LOC", "Salamander hide, proof against fire", 73, FIRE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": \"" + c.words + "\"");
        EXPECT_TRUE(Says(c.file, c.words)) << "the hint is no longer there";
        EXPECT_EQ(ArmorBlocks(c.item), c.element) << "item " << c.item;
    }
}

using world_test::ShippedWorld;

// A way that a hint promises to the holder of an item or the caster of a
// spell: the holder, or the caster, goes there; anyone else stays.
TEST(ShippedHints, AWayThatAHintPromisesOpens) {
    struct Case {
        const char* file;
        const char* words;
        std::string from;
        int16_t item;   // held by the one the way opens to, or
        int16_t spell;  // cast there
        std::string to;
    };
    const Case cases[] = {
        // The keepsake of the first completion; its use says so.
        {"item.eff", "Some doors, they say, know its touch.", "2-093", 36, 0, "4-001"},
        {"magic.dsc", "Lifts you gently up a cliff", "1-030", 0, 23, "1-031"},
        {"5-060.LOC", "float up the Eyrie", "1-030", 0, 23, "1-031"},
        {"magic.dsc", "or a tree where no stair leads", "5-014", 0, 23, "5-004"},
        {"5-060.LOC", "Float up the Deepwood", "5-014", 0, 23, "5-004"},
        {"5-014.LOC", "Some say the boughs can be reached by those who can rise.", "5-014", 0, 23, "5-004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": \"" + c.words + "\"");
        EXPECT_TRUE(Says(c.file, c.words)) << "the hint is no longer there";
        for (bool holder : {true, false}) {
            SCOPED_TRACE(holder ? "the holder" : "anyone else");
            ShippedWorld world;
            locationCode = c.from;
            if (c.item && holder) inventory(c.item) = 1;
            if (c.spell) {
                // Anyone else casts another travel spell, which the place
                // does not answer.
                int16_t spell = holder ? c.spell : LIGHT;
                knownSpells(spell) = 1;
                effectResult = spell;
                EXPECT_EQ(RunGame(CastChosenSpell), Outcome::Returned);
            } else {
                // Talk, and pay whatever is asked.
                PushKeys("y");
                keyPressed = "t";
                RunGame(ProcessCommand);
            }
            EXPECT_EQ(locationCode, holder ? c.to : c.from);
        }
    }
}

// A weapon or armor bought waits in the pack until it is equipped there:
// the shop's screen, the quick hints and Mistress Poll say so, and a
// Shortsword bought at Hearthwick leaves the knife in hand until the pack's
// E equips it.
TEST(ShippedHints, ABoughtWeaponWaitsInThePackUntilEIsPressedThere) {
    const std::pair<const char*, const char*> hints[] = {
        {"MERCHANT.ANS", "A weapon or armor you buy waits in your pack:"},
        {"QUIKHINT.ANS", "you buy waits in the pack, and E there equips a weapon or armor."},
        {"2-095.LOC", "Then take it out of"},
    };
    for (const auto& [file, words] : hints) EXPECT_TRUE(Says(file, words)) << file << ": \"" << words << "\"";
    constexpr int16_t KNIFE = 48, SHORTSWORD = 49, JERKIN = 68;
    ShippedWorld world;
    locationCode = "2-095";
    gold = 100;
    for (int16_t item : {int16_t{1}, KNIFE, JERKIN}) inventory(item) = 1;
    equipped(1) = KNIFE;
    equipped(2) = JERKIN;
    attackMin = 0;
    attackMax = 10;
    PushKeys("y2yq");  // the shop, the Shortsword, yes, out
    keyPressed = "t";
    RunGame(ProcessCommand);
    ASSERT_EQ(inventory(SHORTSWORD), 1);
    EXPECT_EQ(equipped(1), KNIFE);
    EXPECT_EQ(attackMax, 10);
    int place = 0;  // the Shortsword's number in the pack's list
    for (int16_t item = 1; item <= SHORTSWORD; ++item) place += inventory(item) > 0;
    PushKeys("e" + std::to_string(place) + "<enter>yq");
    keyPressed = "i";
    RunGame(ProcessCommand);
    EXPECT_EQ(equipped(1), SHORTSWORD);
    EXPECT_EQ(attackMax, 14);
}

// The enemy letters blink for levels 13 and up (their colours run past 15);
// the instructions speak of blinking letters exactly when a place draws
// enemies of such a level.
TEST(ShippedHints, TheInstructionsSpeakOfBlinkingLettersOnlyWhenSomeEnemyLevelBlinks) {
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder())) {
        if (entry.path().extension() != ".LOC") continue;
        std::string levels = ShippedLines(entry.path().filename().string()).at(0);
        highest = std::max(highest, std::stoi(levels.substr(2, 2)));
    }
    EXPECT_EQ(Says("DRAV.INS", "blinking"), highest >= 13) << "the highest enemy level met is " << highest;
}

// The instructions' page on completing the game names the reward of the
// fifth completion and the place where it leaves the player.
TEST(ShippedHints, TheInstructionsNameWhatTheFifthCompletionGives) {
    ShippedWorld world;
    userNumber = 1;
    registered = 1;
    gamesCompleted = 4;
    for (int16_t mark = 32; mark <= 35; ++mark) inventory(mark) = 1;
    std::vector<int16_t> before;
    for (int16_t item = 1; item <= 80; ++item) before.push_back(inventory(item));
    PushKeys("xx");
    ASSERT_EQ(RunGame(CompleteGame), Outcome::Returned);
    int given = 0;
    for (int16_t item = 1; item <= 80; ++item)
        if (inventory(item) > before[static_cast<size_t>(item - 1)]) {
            ++given;
            EXPECT_TRUE(Says("DRAV.INS", ReadItemName(item))) << "the instructions do not name " << ReadItemName(item);
        }
    EXPECT_EQ(given, 1);
    EXPECT_TRUE(Says("DRAV.INS", "but the four marks"));
    for (int16_t mark = 32; mark <= 35; ++mark) EXPECT_EQ(inventory(mark), 0);
    // The place's title, on the first row of the text window: "The Quiet Hill."
    std::string title = Row(14);
    ASSERT_TRUE(title.starts_with("The ") && title.ends_with(".")) << title;
    EXPECT_TRUE(Says("DRAV.INS", title.substr(4, title.size() - 5))) << "the instructions do not name " << title;
}

}  // namespace
