// What the world tests share: the headless console on a folder holding the
// fixture world, the program state of a visit in its play regime with a new
// character standing on the fixture's start place, and writers of small
// scripts and lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "stages/stages.h"
#include "support/harness.h"
#include "world/world.h"

namespace dravenmoor::world_test {

// A frame that says where it was drawn: it clears the screen first.
inline const std::string FRAME_ART = "\x1b[2J\x1b[1;1HMAIN SCREEN";

struct World : harness::Headless {
    World() : harness::Headless("12-14-2026", 36000) {
        folder.copyFixtureWorld();
        folder.write("DRAVALPH.ANS", FRAME_ART);
        std::string items;
        for (int item = 1; item <= 80; ++item) items += "Item " + std::to_string(item) + "\r\n";
        folder.write("item.lst", items);
        set_skip_on_error();
        InitializeProgram();
        ResetPlayerState();
        playerName = "Bob";
        locationCode = revivePoint = "1-003";
    }

    // Writes a data file of CR LF lines.
    void lines(const std::string& name, const std::vector<std::string>& text) const {
        std::string bytes;
        for (const std::string& line : text) bytes += line + "\r\n";
        folder.write(name, bytes);
    }
    // Writes the script of a place.
    void script(const std::string& location, const std::vector<std::string>& text) const {
        lines(location + ".LOC", text);
    }
};

// Runs the command of a key as the command loop does.
inline harness::Outcome Press(const std::string& key) {
    keyPressed = key;
    return harness::RunGame(ProcessCommand);
}

// The name ReadItemName gives in the World folder.
inline std::string ItemName(int item) { return "Item " + std::to_string(item); }

// Columns 1 to 79 of a row, the width a printed line fills, trailing blanks
// cut.
inline std::string LineOf(int row) {
    std::string text = harness::Cells(row, 1, 79);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The turns field as the location screen shows a count.
inline std::string TurnsField(int16_t turns) {
    if (turns <= 0) return " 0  ";
    if (turns == 1000) return " INF";
    return " " + std::to_string(turns) + "  ";
}

// Whether a file number is open: a length can be asked only of an open file.
inline bool FileIsOpen(int16_t number) {
    uint64_t before = failure_count();
    file_length(number);
    return failure_count() == before;
}

}  // namespace dravenmoor::world_test
