// The shipped texts as the screen prints them: a text that ends in ";" is
// printed without it (the game keeps the cursor on the row instead), so a
// line of a place, or an item's or a spell's description, that ends in a
// semicolon loses it on the screen; and the words that the world's texts
// share with the game's own lines are written as the game writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

using namespace dravenmoor::harness;

TEST(ShippedTexts, NoShownLineEndsInTheSemicolonThatThePrintDrops) {
    const std::string ESC = "\x1b";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder())) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".LOC" && name != "item.dsc" && name != "magic.dsc") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.ends_with('\r')) line.pop_back();
            // Art lines are escape sequences, drawn and never printed.
            if (line.find(ESC) != std::string::npos) continue;
            EXPECT_FALSE(line.ends_with(';')) << name << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(files, 2);
}

// The game's own lines write "armor" and "defense" ("You can only equip
// weapons or armor!", "Defense doubled, strength halved!") and "The
// Varkalen" with its capital ("has slain The Varkalen and saved Orlavia!"),
// and the world's texts share their screens: the item names and
// descriptions in the shop, the pack and the battle, the enemies' names in
// the battle's messages. Everything the world shows follows that usage: the
// places, the lists, the enemy files, the two documents and the art.
TEST(ShippedTexts, FollowTheUsageOfTheGamesOwnLines) {
    const std::string ESC = "\x1b";
    const std::regex otherSpelling("armour|defence", std::regex::icase);
    const std::regex escapeSequence("\x1b\\[[0-9;]*[A-Za-z]");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder())) {
        std::string name = entry.path().filename().string();
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        bool art = upper.ends_with(".ANS");
        if (!art && !upper.ends_with(".LOC") && !upper.starts_with("ITEM.") && !upper.starts_with("MAGIC.") &&
            !upper.starts_with("ENEMIES.") && !upper.starts_with("DRAV."))
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::vector<std::string> lines = FileLines(bytes.str());
        for (size_t number = 1; number <= lines.size(); ++number) {
            std::string shown = lines[number - 1];
            // What a screen shows of the line: its escape sequences are
            // drawn, not printed.
            if (shown.find(ESC) != std::string::npos) {
                if (!art) continue;  // the art block of a place: pixels only
                shown = std::regex_replace(shown, escapeSequence, "");
            }
            // An art file's line is a whole screen of glyphs: its file is enough.
            SCOPED_TRACE(name + ":" + std::to_string(number) + (art ? std::string() : ": " + shown));
            EXPECT_FALSE(std::regex_search(shown, otherSpelling)) << "the game's own lines write \"armor\" and \"defense\"";
            EXPECT_EQ(shown.find("the Varkalen"), std::string::npos) << "the game's own lines write \"The Varkalen\"";
        }
    }
    EXPECT_GT(files, 100);
    // The final boss is named in battle as the game's news names it.
    std::ifstream in(ShippedDataFolder() + "/ENEMIES.L11", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(FileLines(bytes.str()).at(13), "The Varkalen");
}
