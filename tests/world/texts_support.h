// What the tests of the talk, read and examine texts and their actions
// share: the fixture world with a spell list, the text window read back as
// text, and the commands run the way the dispatcher runs them.
//
// The fixture world's places for the texts (region 2, no enemies):
//   2-095  Delidia market, the Delidia start place: "+t" gives item 20 (the
//          line after the gift is never shown); "+r" a shop of items 21 for
//          40 gold and 22 for 150.
//   2-096  the temple: "+t" restores in full, then for holders of item 20 a
//          line and "+*", for the others two lines; "+r" teaches spell 5
//          between two lines; "+e" three titles (the third text restores and
//          teaches spell 6).
//   2-150  the smithy: "+t" sharpens at 5 gold a unit; "+r" trades item 20
//          for item 23.
//   2-151  the ferry: "+t" a toll of 30 gold to 2-095; "+r" trades item 20
//          for 250 gold.
//   2-152  the throne room: "+t" two lines, then the win.
#pragma once

#include "screen/screen_support.h"
#include "world/world_support.h"

namespace dravenmoor::texts_test {

using harness::Outcome;

// A shop screen that says where it was drawn: it clears the screen first.
inline const std::string SHOP_ART = "\x1b[2J\x1b[1;1HSHOP";

struct TextWorld : world_test::World {
    TextWorld() {
        std::string spells;
        for (int spell = 1; spell <= 23; ++spell) spells += "Spell " + std::to_string(spell) + "\r\n";
        folder.write("magic.lst", spells);
        std::string descriptions;
        for (int item = 1; item <= 80; ++item) descriptions += "About item " + std::to_string(item) + "\r\n";
        folder.write("item.dsc", descriptions);
        folder.write("MERCHANT.ANS", SHOP_ART);
    }
};

// The place the tests write their own scripts for.
inline const std::string PLACE = "2-040";

// Puts the player on PLACE, whose script holds an entry with the given tag
// and body after a short head.
inline void EntryAtPlace(const TextWorld& world, const std::string& tag, const std::vector<std::string>& body) {
    std::vector<std::string> script = {"0000", "art", "/", "text", "/", tag};
    script.insert(script.end(), body.begin(), body.end());
    world.script(PLACE, script);
    locationCode = PLACE;
}

// Rows from..to as "line|line|...|".
inline std::string Window(int from = 14, int to = 22) {
    std::string rows;
    for (int row = from; row <= to; ++row) rows += world_test::LineOf(row) + "|";
    return rows;
}

// What Window() gives for these lines from row 14 on and blank rows after
// them up to row 22.
inline std::string Shown(const std::vector<std::string>& lines) {
    std::string rows;
    for (const std::string& line : lines) rows += line + "|";
    for (int row = 14 + static_cast<int>(lines.size()); row <= 22; ++row) rows += "|";
    return rows;
}

// Fills rows from..to, so that what a text leaves alone shows.
inline void FillRows(int from = 14, int to = 22) {
    for (int row = from; row <= to; ++row) screen_test::FillRow(row);
}

// A command's routine run as the dispatcher runs it for the key, with the
// keys given for its questions.
inline Outcome Command(const std::string& key, void (*routine)(), const std::string& keys) {
    PushKeys(keys);
    return harness::RunGame([key, routine] {
        keyPressed = key;
        routine();
    });
}

// "t" or "r" at the player's place.
inline Outcome Text(const std::string& key, const std::string& keys = "") { return Command(key, TalkOrRead, keys); }

inline Outcome Examine(const std::string& keys) { return Command("e", ExamineHere, keys); }

}  // namespace dravenmoor::texts_test
