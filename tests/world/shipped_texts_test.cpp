// The shipped texts as the screen prints them: a text that ends in ";" is
// printed without it (the game keeps the cursor on the row instead), so a
// line of a place, or an item's or a spell's description, that ends in a
// semicolon loses it on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
