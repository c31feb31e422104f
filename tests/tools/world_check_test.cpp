// The checker of the world data: a small sound world passes, and each kind
// of broken file is named with its file and line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stages/stages.h"
#include "support/harness.h"

using namespace dravenmoor::harness;

namespace {

const std::string ESC = "\x1b";

// Art that paints the whole picture window (rows 2-10, columns 18-58) and
// ends on the colour reset.
std::vector<std::string> WindowArt() {
    std::vector<std::string> art;
    for (int row = 2; row <= 10; ++row)
        art.push_back((row == 2 ? ESC + "[0m" : "") + ESC + "[" + std::to_string(row) + ";18H" + ESC + "[32m" +
                      std::string(41, '#') + (row == 10 ? ESC + "[0m" : ""));
    return art;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A location script: the level line, the art block, a one-line description
// and the entries.
std::string Script(const std::vector<std::string>& entries, const std::string& levels = "0000",
                   const std::vector<std::string>& art = WindowArt()) {
    std::vector<std::string> lines = {levels};
    lines.insert(lines.end(), art.begin(), art.end());
    lines.insert(lines.end(), {"/", "A quiet place.", "/"});
    lines.insert(lines.end(), entries.begin(), entries.end());
    return Lines(lines);
}

// The same with a description of its own.
std::string DescribedScript(const std::string& levels, const std::vector<std::string>& description,
                            const std::vector<std::string>& entries) {
    std::vector<std::string> lines = {levels};
    std::vector<std::string> art = WindowArt();
    lines.insert(lines.end(), art.begin(), art.end());
    lines.push_back("/");
    lines.insert(lines.end(), description.begin(), description.end());
    lines.push_back("/");
    lines.insert(lines.end(), entries.begin(), entries.end());
    return Lines(lines);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void ReplaceLine(const GameFolder& folder, const std::string& name, size_t line, const std::string& text) {
    std::vector<std::string> lines = SplitLines(folder.read(name));
    lines.at(line - 1) = text;
    folder.write(name, Lines(lines));
}

void DropLastLine(const GameFolder& folder, const std::string& name) {
    std::vector<std::string> lines = SplitLines(folder.read(name));
    lines.pop_back();
    folder.write(name, Lines(lines));
}

const char* const LISTS[] = {"item.lst", "item.dsc", "item.eff", "magic.lst", "magic.dsc", "magic.eff", "mp.cst"};

// Every file the game reads by a name of its own (its screens, documents and
// lists), the title screens the title count names and the art of the
// history's demonstration: the shipped ones.
void CopyNamedFiles(const GameFolder& folder) {
    for (const dravenmoor::WorldFile& file : dravenmoor::WorldFiles()) folder.copyShipped(file.name);
    for (const char* named : {"DRAV-T1.ANS", "DRAV-T2.ANS", "DRAV-T3.ANS", "EXAMPLE.ANS"}) folder.copyShipped(named);
}

// The shipped lists, enemy files and the files the game reads by name, and
// the fewest places that make a sound world of them: the start places, the
// final place, the magnetic cane's two places, a +m entry for every travel
// spell, the final boss and the win behind it, every place reached and none
// a dead end.
struct World {
    GameFolder folder;
    World() {
        CopyNamedFiles(folder);
        for (const char* list : LISTS) folder.copyShipped(list);
        // The files that the places name: the roadsides, the fields and the
        // final boss's.
        for (const char* enemies : {"ENEMIES.L01", "ENEMIES.L02", "ENEMIES.L11"}) folder.copyShipped(enemies);
        folder.copyShipped("LIGHTUP.ANS");
        folder.write("1-003.LOC", Script({"+8", "2-095", "+m05", "a", "LIGHTUP.ANS", "3-070", "+f", "1105004", "+4", "5-037-1"}, "0101"));
        folder.write("1-004.LOC", Script({"+r", "The end of the road.", "!W", "+2", "1-003"}));
        folder.write("2-095.LOC", Script({"+2", "1-003", "+m06", "1-003", "+4", "2-132-1"}));
        folder.write("3-070.LOC", Script({"+m18", "1-003", "+t", "i48", "-g", "48", "120", "/", "No knife, no gold.", "/"}));
        folder.write("5-037-1.LOC", Script({"+m19", "1-003"}));
        folder.write("0-000.LOC", Script({"+m20", "1-003"}, "0102"));
        folder.write("2-132-1.LOC", Script({"+m23", "2-132-2"}));
        folder.write("2-132-2.LOC", Script({"+4", "2-095"}));
    }
};

struct Check {
    int status;
    std::string output;
};

Check RunChecker(const GameFolder& folder) {
    std::string report = folder.path() + "/report.txt";
    std::string command = std::string("'") + DRAVENMOOR_CHECK_WORLD_TOOL + "' '" + folder.path() + "/data' > '" + report + "'";
    int raw = std::system(command.c_str());
    std::ifstream in(report);
    std::stringstream output;
    output << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output.str()};
}

TEST(WorldCheck, ASoundWorldPasses) {
    World world;
    Check check = RunChecker(world.folder);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find(": 0 faults in"), std::string::npos) << check.output;
}

// A boss line may name any level file, one above 11 as well: a file that
// only a boss line names is met, and its enemies never wait as ordinary ones.
TEST(WorldCheck, ABossFileAboveElevenIsSound) {
    World world;
    world.folder.copyShipped("ENEMIES.L12");
    world.folder.write("2-132-2.LOC", Script({"+4", "2-095", "+f", "1201132"}));
    Check check = RunChecker(world.folder);
    EXPECT_EQ(check.status, 0) << check.output;
    world.folder.write("2-132-2.LOC", Script({"+4", "2-095", "+f", "1201132"}, "0112"));
    check = RunChecker(world.folder);
    EXPECT_NE(check.output.find("2-132-2.LOC:1: level 12 holds bosses"), std::string::npos) << check.output;
}

// Without places, the lists, the enemies and the screens hold no fault: the
// only faults are the places that the game itself sends players to.
TEST(WorldCheck, TheShippedListsAndEnemiesPassWithoutPlaces) {
    World world;
    for (const std::string& name : world.folder.files())
        if (name.ends_with(".LOC")) std::filesystem::remove(world.folder.dataPath(name));
    Check check = RunChecker(world.folder);
    EXPECT_EQ(check.status, 1) << check.output;
    std::vector<std::string> faults = SplitLines(check.output);
    ASSERT_FALSE(faults.empty());
    faults.pop_back();
    std::vector<std::string> places;
    for (const std::string& fault : faults) places.push_back(fault.substr(0, fault.find(':')));
    EXPECT_EQ(places, (std::vector<std::string>{"0-000.LOC", "1-003.LOC", "2-095.LOC", "3-070.LOC", "5-037-1.LOC"}))
        << check.output;
    for (const std::string& fault : faults)
        EXPECT_NE(fault.find(".LOC:0: the file is missing: the game needs it for "), std::string::npos) << fault;
}

// An art file of its own: cleared, then the given text at row 5, column 10
// in the given colours (ANSI parameters).
std::string ArtFile(const std::string& colours, const std::string& text) {
    return ESC + "[0m" + ESC + "[2J" + ESC + "[5;10H" + ESC + "[" + colours + "m" + text + ESC + "[0m" + ESC + "[25;1H";
}

// What is colour rather than text passes in any colours: blanks, solid, half
// and shaded blocks in their own background colour, frame lines that are
// dim but seen; and so does text in dark grey on black, the dimmest that the
// screens print, and text in a colour beside its own on a background.
TEST(WorldCheck, FillsFramesAndDimButLegibleTextPass) {
    World world;
    const std::pair<const char*, std::string> drawings[] = {
        {"FILLS.ANS", ArtFile("37;47", std::string("  \xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2"))},
        {"FRAME.ANS", ArtFile("34;40", "\xC9\xCD\xBB\xBA\xC8\xBC")},
        {"DIMTEXT.ANS", ArtFile("1;30;40", "Quit for now")},
        {"SHORE.ANS", ArtFile("1;33;41", "the Burning Shore")},
    };
    for (const auto& [name, bytes] : drawings) world.folder.write(name, bytes);
    Check check = RunChecker(world.folder);
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(WorldCheck, AFolderThatIsNoFolderIsRefused) {
    std::string command = std::string("'") + DRAVENMOOR_CHECK_WORLD_TOOL + "' /nonexistent/folder 2>/dev/null";
    int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
}

// A folder with no world is told in one line, and so is each list that a
// world lacks, whose lines are not told one by one as empty. The checker
// takes the folder that holds data/ as well as the data folder itself.
TEST(WorldCheck, WhatIsMissingIsToldOnceInOneLine) {
    GameFolder empty;
    for (const std::string& given : {empty.path(), empty.path() + "/data"}) {
        SCOPED_TRACE(given);
        std::string command = std::string("'") + DRAVENMOOR_CHECK_WORLD_TOOL + "' '" + given + "' 2>&1";
        int status = -1;
        std::string out = RunProgram("sh", {"-c", command}, status);
        EXPECT_EQ(status, 2) << out;
        EXPECT_EQ(Occurrences(out, "\n"), 3u) << out;
        EXPECT_TRUE(out.starts_with("dravenmoor-check-world: " + empty.path() + "/data holds no world (none of ")) << out;
    }

    World world;
    for (const char* list : {"item.dsc", "magic.eff"}) std::filesystem::remove(world.folder.dataPath(list));
    Check check = RunChecker(world.folder);
    EXPECT_EQ(check.status, 1) << check.output;
    for (const char* list : {"item.dsc", "magic.eff"}) {
        EXPECT_NE(check.output.find(std::string(list) + ":0: the file is missing: the game needs it for the "),
                  std::string::npos)
            << check.output;
        EXPECT_EQ(Occurrences("\n" + check.output, std::string("\n") + list + ":"), 1u) << check.output;
    }
    std::string whole = std::string("'") + DRAVENMOOR_CHECK_WORLD_TOOL + "' '" + world.folder.path() + "'";
    int status = -1;
    EXPECT_EQ(RunProgram("sh", {"-c", whole}, status), check.output);
}

// Every file the game reads by its own name is told when a world lacks it,
// with what the game needs it for, and so are the lines that name a missing
// file: the level lines of a missing enemy file, the title count of a
// missing title screen, the history's line of a missing demonstration art.
// A world without them starts with empty pages, blank descriptions and
// screens that are not there.
TEST(WorldCheck, EveryFileTheGameNeedsIsToldWhenMissing) {
    struct Case {
        const char* file;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"DRAV-TN.DAT", {"DRAV-TN.DAT:0: the file is missing: the game needs it for the number of title screens"}},
        {"DRAVALPH.ANS", {"DRAVALPH.ANS:0: the file is missing: the game needs it for the play screen\n"}},
        {"DRAV-MM.ANS", {"DRAV-MM.ANS:0: the file is missing: the game needs it for the title menu\n"}},
        {"DRAV.INS", {"DRAV.INS:0: the file is missing: the game needs it for the instructions"}},
        {"BATTLE.ANS", {"BATTLE.ANS:0: the file is missing: the game needs it for the battle screen\n"}},
        {"ADM.ANS", {"ADM.ANS:0: the file is missing: the game needs it for the gallery of pictures"}},
        {"QUIKHINT.ANS", {"QUIKHINT.ANS:0: the file is missing: the game needs it for the hints"}},
        {"DRAV.HIS", {"DRAV.HIS:0: the file is missing: the game needs it for the history"}},
        {"item.dsc", {"item.dsc:0: the file is missing: the game needs it for the items' descriptions\n"}},
        {"ENEMIES.L01",
         {"ENEMIES.L01:0: the file is missing: the game needs it for the enemies of level 1",
          "1-003.LOC:1: the enemy level file ENEMIES.L01 is missing"}},
        {"DRAV-T2.ANS",
         {"DRAV-TN.DAT:1: names 3 title screens, but DRAV-T2.ANS is missing: the password prompt shows one of them"}},
        {"EXAMPLE.ANS", {"DRAV.HIS:110: the page of this line shows the art EXAMPLE.ANS, which is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        World world;
        std::filesystem::remove(world.folder.dataPath(c.file));
        Check check = RunChecker(world.folder);
        EXPECT_EQ(check.status, 1) << check.output;
        for (const std::string& told : c.told) EXPECT_NE(check.output.find(told), std::string::npos) << check.output;
    }
    // Every one of the game's list at once, each told in one line.
    World world;
    for (const dravenmoor::WorldFile& file : dravenmoor::WorldFiles())
        if (!file.name.ends_with(".LOC")) std::filesystem::remove(world.folder.dataPath(file.name));
    Check check = RunChecker(world.folder);
    EXPECT_EQ(check.status, 1) << check.output;
    for (const dravenmoor::WorldFile& file : dravenmoor::WorldFiles()) {
        if (file.name.ends_with(".LOC")) continue;
        const std::string told = "\n" + file.name + ":0: the file is missing: the game needs it for " + file.use + "\n";
        EXPECT_EQ(Occurrences("\n" + check.output, told), 1u) << file.name << "\n" << check.output;
    }
}

// The game's list holds every file of the world that the game's code names
// itself: a screen added to the code and not to the list would be a file
// the checker never asks for. The names that the code makes (the data it
// writes itself, the settings that may be left out) and those that another
// file names are known here.
TEST(WorldCheck, TheGamesListHoldsEveryFileItsCodeNames) {
    const std::set<std::string> notInTheList = {
        "USERS.DAT",     // the password list, made by the first registration
        "PWSALT.DAT",    // the password salt, made at the first login
        "PASSMODE.DAT",  // the special modes' words, a setting that may be left out
        "CURLOC.ANS",    // the place's picture, made from its script
        "DRAVHIGH.ANS",  // the rankings screen, made from the score list
        "EXAMPLE.ANS",   // named by a document's demonstration line
    };
    std::set<std::string> listed;
    for (const dravenmoor::WorldFile& file : dravenmoor::WorldFiles()) listed.insert(file.name);
    const std::regex named("\"([A-Za-z0-9_-]+\\.(ANS|DAT|INS|HIS|dsc|lst|eff|cst|L[0-9][0-9]))\"");
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(DRAVENMOOR_SOURCE_DIR) / "src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator match(source.begin(), source.end(), named), end; match != end; ++match) {
            const std::string name = (*match)[1].str();
            found.insert(name);
            EXPECT_TRUE(listed.count(name) || notInTheList.count(name))
                << entry.path().filename().string() << " names " << name << ", which the game's list of its world's files lacks";
        }
    }
    // The scan finds what it looks for.
    for (const char* name : {"BATTLE.ANS", "DRAV.INS", "item.dsc", "DRAV-TN.DAT", "CURLOC.ANS"})
        EXPECT_TRUE(found.count(name)) << name;
}

struct Broken {
    const char* what;
    std::function<void(const GameFolder&)> breakIt;
    const char* expected;  // "FILE:LINE: " and the start of the fault's text
};

// A script of its own for a broken case, reached from nowhere.
std::function<void(const GameFolder&)> Place(const std::string& code, const std::string& text) {
    return [=](const GameFolder& folder) { folder.write(code + ".LOC", text); };
}
std::function<void(const GameFolder&)> Line(const std::string& name, size_t line, const std::string& text) {
    return [=](const GameFolder& folder) { ReplaceLine(folder, name, line, text); };
}

std::vector<std::string> ShiftedArt() {
    std::vector<std::string> art = WindowArt();
    art[3] += "##";
    return art;
}
std::vector<std::string> GappyArt() {
    std::vector<std::string> art = WindowArt();
    art.pop_back();
    art.back() += ESC + "[0m";
    return art;
}
std::vector<std::string> ColourlessArt() {
    std::vector<std::string> art;
    for (int row = 2; row <= 10; ++row) art.push_back(ESC + "[" + std::to_string(row) + ";18H" + std::string(41, '#'));
    art.back() += ESC + "[0m";
    return art;
}
// The window's art with a label on row 4, from column 20, in the given
// colours (ANSI parameters).
std::vector<std::string> LabelledArt(const std::string& colours, const std::string& label) {
    std::vector<std::string> art = WindowArt();
    art.back().insert(art.back().size() - 4, ESC + "[4;20H" + ESC + "[" + colours + "m" + label);
    return art;
}
std::function<void(const GameFolder&)> Art(const std::string& name, const std::string& bytes) {
    return [=](const GameFolder& folder) { folder.write(name, bytes); };
}
std::vector<std::string> BlueEndingArt() {
    std::vector<std::string> art = WindowArt();
    art.back() += ESC + "[44m";
    return art;
}

const std::vector<Broken>& BrokenCases() {
    static const std::vector<Broken> cases = {
        // The lists.
        {"a short item list", [](const GameFolder& f) { DropLastLine(f, "item.lst"); }, "item.lst:0: holds 79 lines, not 80"},
        {"a missing effect file", [](const GameFolder& f) { std::filesystem::remove(f.dataPath("magic.eff")); },
         "magic.eff:0: the file is missing"},
        {"a battle item's name too long for the battle menu", Line("item.lst", 14, "Flask of Everburning Oil"),
         "item.lst:14: the name is 24 characters long; at most 16 fit"},
        {"an empty description", Line("item.dsc", 5, ""), "item.dsc:5: the description is empty"},
        {"a spell cost above the most MP", Line("mp.cst", 3, "150"), "mp.cst:3: the cost must be a whole number of MP from 1 to 99"},
        // Effect lines.
        {"an effect code shifted into the consumption", Line("item.eff", 3, "5125"), "item.eff:3: no effect has the code 51"},
        {"an effect code that is no number", Line("item.eff", 1, "x20"), "item.eff:1: columns 1-2 must hold the effect code"},
        {"a message item that consumes itself", Line("item.eff", 27, "001Not here!"),
         "item.eff:27: an item without an effect of its own must consume nothing"},
        {"a healing without its amount", Line("item.eff", 4, "051"), "item.eff:4: effect 5 takes the HP restored from 1 to 999"},
        {"a weapon without its element", Line("item.eff", 96, "000000010"), "item.eff:96: a weapon's battle line is \"000\""},
        {"an armour blocking element 7", Line("item.eff", 136, "0000570"), "item.eff:136: the elements must be 0 to 6"},
        {"a weapon used up by U", Line("item.eff", 95, "-11"), "item.eff:95: a weapon's or armour's use line is exactly"},
        {"a battle effect above item 47",
         [](const GameFolder& f) {
             ReplaceLine(f, "item.eff", 95, "05125");
             ReplaceLine(f, "item.eff", 96, "05125");
         },
         "item.eff:96: items above 47 are never offered in battle"},
        {"a locator effect on another item", Line("item.eff", 23, "0611"), "item.eff:23: effect 6 gives back or takes item 9"},
        {"a coffer that costs gold at every use", Line("item.eff", 91, "591"), "item.eff:91: the coffer must consume nothing"},
        {"evasion 90 for a whole battle, bought again and again", Line("item.eff", 94, "321"),
         "item.eff:94: effect 32 sets evasion to 90 for the whole battle"},
        {"a map opened in battle", Line("magic.eff", 2, "020"), "magic.eff:2: effect 2 does nothing useful in a battle"},
        {"an attack cast from the spell book", Line("magic.eff", 1, "120"), "magic.eff:1: effect 12 only acts in a battle"},
        {"a spell that restores the MP it costs", Line("magic.eff", 17, "04050"), "magic.eff:17: effect 4 is for items"},
        // Enemy level files.
        {"an enemy file without its last line", [](const GameFolder& f) { DropLastLine(f, "ENEMIES.L01"); },
         "ENEMIES.L01:0: holds 30 lines, not 31"},
        {"an enemy named with \"The\"", Line("ENEMIES.L01", 2, "The Giant Rat"),
         "ENEMIES.L01:2: the news writes \"the \" before an enemy's name"},
        // Only the final boss (level 11, entry 5) has a victory line of its own.
        {"a boss beside the final one named with \"The\"", Line("ENEMIES.L11", 11, "The Herald of Night"),
         "ENEMIES.L11:11: the news writes \"the \" before an enemy's name"},
        {"the final boss's name on another record", Line("ENEMIES.L02", 14, "Varkalen"),
         "ENEMIES.L02:14: only the final boss (level file 11, entry 5) may be named \"The Varkalen\""},
        {"an enemy record short of a number", Line("ENEMIES.L01", 4, "12,1,4,0,0,5,0,0,0,0,0,0,0,0,0,0,0"),
         "ENEMIES.L01:4: the record's third line holds eighteen whole numbers"},
        {"an enemy whose every blow is ice", Line("ENEMIES.L01", 4, "12,1,4,2,0,5,0,0,0,1,0,0,0,0,0,0,0,0"),
         "ENEMIES.L01:4: every blow it strikes is ice: an armor that blocks it leaves the enemy harmless"},
        {"an enemy weapon of element 7", Line("ENEMIES.L01", 7, "10,1,4,7,0,15,0,0,0,0,0,0,0,0,0,0,0,0"),
         "ENEMIES.L01:7: number 4, the weapon's element, must be 0 to 6"},
        {"rewards in the wrong order", Line("ENEMIES.L01", 1, "10,5,2,8"), "ENEMIES.L01:1: the experience must run from 0 up"},
        {"no file for the final boss", [](const GameFolder& f) { std::filesystem::remove(f.dataPath("ENEMIES.L11")); },
         "ENEMIES.L11:0: the file of the final boss"},
        {"an enemy file that nothing names", [](const GameFolder& f) { f.copyShipped("ENEMIES.L12"); },
         "ENEMIES.L12:0: no level line and no boss line names this file"},
        {"an enemy file named with one digit",
         [](const GameFolder& f) { std::filesystem::rename(f.dataPath("ENEMIES.L02"), f.dataPath("ENEMIES.L2")); },
         "ENEMIES.L2:0: an enemy level file is named ENEMIES.L and its level"},
        // The head of a script.
        {"an enemy level past the last colour", Place("1-010", Script({}, "0130")), "1-010.LOC:1: enemy levels above 28"},
        {"an encounter level without its file", Place("1-010", Script({}, "0112")), "1-010.LOC:1: the enemy level file ENEMIES.L12 is missing"},
        {"bosses met as ordinary enemies", Place("1-010", Script({}, "1011")), "1-010.LOC:1: level 11 holds bosses"},
        {"an art block without its end", Place("1-010", Lines({"0000", "art", "more art"})), "1-010.LOC:2: the art block has no end line"},
        {"art beyond the picture window", Place("1-010", Script({}, "0000", ShiftedArt())),
         "1-010.LOC:2: the art draws 2 cells outside the picture window"},
        {"art that leaves a gap", Place("1-010", Script({}, "0000", GappyArt())), "1-010.LOC:2: the art leaves 41 cells"},
        {"art that takes the colours left before it", Place("1-010", Script({}, "0000", ColourlessArt())),
         "1-010.LOC:2: the art looks different after other art"},
        {"art that ends on blue", Place("1-010", Script({}, "0000", BlueEndingArt())), "1-010.LOC:2: the art ends on a coloured background"},
        // What the screens show.
        {"letters in their own background colour", Art("HIDDEN.ANS", ArtFile("37;47", "Windcrag")),
         "HIDDEN.ANS:0: row 5, column 10: 8 glyphs \"Windcrag\" in light grey on light grey cannot be seen"},
        {"a frame line in its own background colour", Art("FRAME.ANS", ArtFile("34;44", "\xCD\xCD")),
         "FRAME.ANS:0: row 5, column 10: 2 glyphs \"══\" in blue on blue cannot be seen"},
        {"light green on green", Art("ORCHARD.ANS", ArtFile("1;32;42", "the Orchards")),
         "ORCHARD.ANS:0: row 5, column 10: 11 glyphs \"theOrchards\" in light green on green cannot be read: contrast 2.34:1"},
        {"brackets in blue on black", Art("MENU.ANS", ArtFile("34;40", "[E]")),
         "MENU.ANS:0: row 5, column 10: 3 glyphs \"[E]\" in blue on black cannot be read: contrast 1.58:1, and text needs 2.5:1"},
        {"a label of a place in its own background colour", Place("1-010", Script({}, "0000", LabelledArt("1;37;47", "the Ore Hills"))),
         "1-010.LOC:2: row 4, column 20: 11 glyphs \"theOreHills\" in white on light grey cannot be read"},
        {"a text line in blue", Place("1-010", Script({"+t", "|01A whisper in the dark.", "/"})),
         "1-010.LOC:15: the colour code prints blue on the black text window, too dark to read"},
        {"a text line in black", Place("1-010", Script({"+r", "|16A sign.", "/"})),
         "1-010.LOC:15: the colour code prints black on the black text window"},
        {"a description without its end",
         Place("1-010", Lines({"0000", WindowArt()[0], "/", "A field.", "+8", "1-003"})),
         "1-010.LOC:5: the description runs into the entries"},
        {"a text line too wide", Place("1-010", Script({"+t", std::string(80, 'x'), "/"})),
         "1-010.LOC:15: is 80 characters long; at most 79 fit"},
        {"a colour code with a letter", Place("1-010", Script({"+r", "|1xSign", "/"})), "1-010.LOC:15: the colour code must be"},
        // Exits and travel spells.
        {"an exit to a place without a script", Place("1-010", Script({"+8", "1-099"})),
         "1-010.LOC:15: there is no script for 1-099: this line leads there"},
        {"an exit to region 9", Place("1-010", Script({"+8", "9-001"})), "1-010.LOC:15: \"9-001\" is no place"},
        {"an exit art file that is missing", Place("1-010", Script({"+8", "a", "NOPE.ANS", "1-003"})),
         "1-010.LOC:16: the art file \"NOPE.ANS\" is missing"},
        {"a key item numbered 99", Place("1-010", Script({"+8", "i99", "1-003", "You cannot."})), "1-010.LOC:15: names no item 1 to 80"},
        {"a nested key-item split", Place("1-010", Script({"+8", "i40", "i41", "1-003"})), "1-010.LOC:16: a key-item line here is shown"},
        {"two entries for one key", Place("1-010", Script({"+8", "1-003", "+8", "2-095"})),
         "1-010.LOC:16: a second +8 entry is never reached"},
        {"an entry without a body", Place("1-010", Script({"+8", "+2", "1-003"})), "1-010.LOC:14: the +8 entry is empty"},
        {"a tag as the last line", Place("1-010", Script({"+t"})), "1-010.LOC:14: the script ends inside the +t entry"},
        {"a travel tag with one digit", Place("1-010", Script({"+m5", "1-003"})), "1-010.LOC:14: a travel spell's tag is"},
        {"a spell of the spell book as a travel spell", Place("1-010", Script({"+m09", "1-003"})),
         "1-010.LOC:14: spell 09 acts in the spell book itself"},
        // Examine, get, boss and ride entries.
        {"eight things to examine",
         Place("1-010", Script({"+e", "1", "2", "3", "4", "5", "6", "7", "8", "/", "a", "/", "b", "/", "c", "/", "d", "/", "e", "/",
                                "f", "/", "g", "/", "h", "/"})),
         "1-010.LOC:23: more than seven titles"},
        {"a gift in an examine text", Place("1-010", Script({"+e", "Chest", "/", "!g", "/"})), "1-010.LOC:17: is printed as text"},
        {"an examine text teaching spell 30", Place("1-010", Script({"+e", "Scroll", "/", "+@30", "/"})),
         "1-010.LOC:17: teaches no spell 1 to 23"},
        {"an item 81 to get", Place("1-010", Script({"+g", "81"})), "1-010.LOC:15: names no item 1 to 80"},
        {"a get entry that gives nobody anything", Place("1-010", Script({"+g", "i40", "00", "00"})),
         "1-010.LOC:15: the +g entry gives nothing to anyone"},
        {"a boss line of six digits", Place("1-010", Script({"+f", "060101"})), "1-010.LOC:15: a boss line is seven digits"},
        {"a boss fought on a square without a script", Place("1-010", Script({"+f", "0601077"})),
         "1-010.LOC:15: there is no script for 1-077: the boss is fought there"},
        {"a boss entry 11", Place("1-010", Script({"+f", "0611010"})), "1-010.LOC:15: the entry must be 01 to 10"},
        {"a ride text of ten rows", Place("1-010", Script({"+x", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "/"})),
         "1-010.LOC:24: is never shown: a ride text has at most nine rows"},
        // Talk and read texts.
        {"holders' lines without their end",
         Place("1-010", Script({"+t", "i40", "You carry a rope."})), "1-010.LOC:16: the script ends inside the +t entry"},
        {"a text of ten rows",
         Place("1-010", Script({"+t", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "/"})), "1-010.LOC:24: is never shown"},
        {"a sharpener working for nothing", Place("1-010", Script({"+t", "!B", "0"})),
         "1-010.LOC:16: the price per unit must be 1 to 30000 gold"},
        {"a merchant with five goods",
         Place("1-010", Script({"+t", "!I", "2", "10", "5", "10", "6", "10", "11", "10", "13", "10", "/"})),
         "1-010.LOC:15: a merchant's shop shows at most four goods"},
        {"a trade offered to anyone", Place("1-010", Script({"+t", "-g", "48", "120"})),
         "1-010.LOC:15: the trade is offered to players without the item it takes"},
        {"a trade behind a split for another item",
         Place("1-010", Script({"+t", "i40", "-g", "48", "120", "/", "No rope, no deal.", "/"})),
         "1-010.LOC:16: the trade is offered to players without the item it takes"},
        {"a toll to nowhere", Place("1-010", Script({"+t", "-$", "10", "nowhere"})), "1-010.LOC:17: the toll's destination must be a place"},
        {"a win line with more on it", Place("1-010", Script({"+t", "!Wow", "/"})), "1-010.LOC:15: is printed as text: only a line of exactly"},
        {"a gift on the ninth row",
         Place("1-010", Script({"+t", "1", "2", "3", "4", "5", "6", "7", "8", "!g", "2"})), "1-010.LOC:23: on the ninth row"},
        {"text after a gift", Place("1-010", Script({"+t", "!g", "2", "Thank you!", "/"})), "1-010.LOC:17: is never shown"},
        {"holders' text after their gift",
         Place("1-010", Script({"+t", "i40", "!g", "2", "Enjoy it.", "/", "Come back with a rope.", "/"})),
         "1-010.LOC:18: is never shown"},
        {"a tag inside a talk text", Place("1-010", Script({"+t", "Examine this:", "+e", "/"})),
         "1-010.LOC:16: is taken for the tag line of an entry"},
        // The world as a whole.
        {"a sub-place without sub-place 1", Place("1-003-2", Script({"+4", "1-003"})),
         "1-003-2.LOC:0: sub-place 1 of the square is missing"},
        {"a script named by no place", Place("1-03", Script({})), "1-03.LOC:0: a location script is named by its place"},
        {"no final place", [](const GameFolder& f) { std::filesystem::remove(f.dataPath("0-000.LOC")); },
         "0-000.LOC:0: the file is missing: the game needs it for the place where a character stays from its fifth"},
        {"no win", Place("1-004", Script({"+2", "1-003"})), "*.LOC:0: no talk or read text completes the game"},
        {"no final boss", Place("1-003", Script({"+8", "2-095", "+m05", "3-070"})), "*.LOC:0: no place has the final boss"},
        {"a travel spell cast nowhere", Place("2-132-1", Script({"+8", "2-132-2"})),
         "magic.eff:45: spell 23 only travels, but no place has a +m entry for it"},
        {"a boss character sleeping nowhere", [](const GameFolder& f) { f.copyShipped("USER2"); },
         "USER2:2: there is no script for \"4-072\", where this character stays"},
        // The ways between the places.
        {"a place that no way leads to", Place("1-010", Script({"+2", "1-003"})), "1-010.LOC:0: no way leads here from a start place"},
        {"a dead end",
         [](const GameFolder& f) {
             ReplaceLine(f, "3-070.LOC", 15, "1-010");
             f.write("1-010.LOC", Script({"+8", "1-011"}));
             f.write("1-011.LOC", Script({"+2", "1-010"}));
         },
         "1-011.LOC:0: a player who comes here is stranded"},
        {"a start place that no way leads to",
         Place("1-003", Script({"+8", "2-095", "+m05", "a", "LIGHTUP.ANS", "3-070", "+f", "1105004"})),
         "1-003.LOC:0: a character who starts here can never reach Shagwood"},
        {"a win that needs no final boss", Line("1-003.LOC", 15, "1-004"),
         "1-004.LOC:16: the game is won here without beating the final boss"},
        {"a win at the final place", Place("0-000", Script({"+m20", "1-003", "+t", "Peace at last.", "!W"})),
         "0-000.LOC:18: the game is won here without beating the final boss"},
        {"no place for the magnetic cane", [](const GameFolder& f) { std::filesystem::remove(f.dataPath("2-132-2.LOC")); },
         "2-132-2.LOC:0: item 24 (the magnetic cane) needs this place"},
        // What the ways must not give away.
        {"a travel spell between two places with enemies, and a way back", Line("2-095.LOC", 1, "0101"),
         "2-095.LOC:17: this way costs no turn between two places with enemies"},
        {"a bed reached by an exit",
         [](const GameFolder& f) {
             f.write("1-010-1.LOC", Script({"++", "1-010-2", "+2", "1-003"}));
             f.write("1-010-2.LOC", Script({"+x", "REFRESH", "/", "+-", "1-010-1"}));
         },
         "1-010-1.LOC:15: this way leads to a bed that gives a day's turns"},
        {"a bed in sub-place 1", Place("1-010-1", Script({"+x", "REFRESH", "/"})),
         "1-010-1.LOC:15: a bed that gives a day's turns must stand in a sub-place other than 1"},
        {"a revive point beside a bed",
         Place("1-010-2", Script({"+x", "REFRESH", "/", "+r", "An altar.", "+*"})),
         "1-010-2.LOC:19: a revive point beside a bed"},
    };
    return cases;
}

// A new character counts a travel spell taught for nothing on its way as
// no move: one move from Mossbottom, a lamp-keeper teaches Light, which
// leads down to foes above the roadsides' level. That place must say so in
// red and name a "+" or "-" way (which no waiting foe can bar) to a place
// of level 1 at most; a spell that a newcomer cannot have for nothing, a
// warning in another colour, a way out that is an ordinary exit or that
// leads among foes as strong, do not count.
TEST(WorldCheck, APlaceWithStrongFoesNearAStartWarnsANewcomerAndNamesAWayOut) {
    struct Case {
        const char* what;
        std::vector<std::string> camp;  // the text that may teach Light
        std::vector<std::string> description;
        std::string outside;  // the level line of the place that the "-" way leads to
        bool fault;
    };
    const std::string WARNING = "|12Beasts bar the way back, but the ladder (-) climbs to the camp.";
    const Case cases[] = {
        {"Light taught, no warning", {"+r", "The lamp-keeper teaches you Light.", "+@05", "/"}, {"A mine."}, "0000", true},
        {"Light taught nowhere", {"+r", "The lamp-keeper is out.", "/"}, {"A mine."}, "0000", false},
        {"Light taught to holders of the rope alone",
         {"+r", "i40", "+@05", "/", "The lamp-keeper wants a rope.", "/"}, {"A mine."}, "0000", false},
        {"a red warning with a way out", {"+r", "+@05", "/"}, {"A mine.", WARNING}, "0000", false},
        {"a way out to the roadsides", {"+r", "+@05", "/"}, {"A mine.", WARNING}, "0101", false},
        {"a warning in green", {"+r", "+@05", "/"}, {"A mine.", "|10Beasts bar the way: the ladder (-) climbs out."}, "0000", true},
        {"a way out among foes as strong", {"+r", "+@05", "/"}, {"A mine.", WARNING}, "0202", true},
        {"a red warning that names an ordinary exit", {"+r", "+@05", "/"},
         {"A mine.", "|12Beasts roam here: run north (8) to the camp."}, "0000", true},
    };
    for (const Case& c : cases) {
        World world;
        world.folder.write("5-037-1.LOC", Script({"+m19", "1-003", "+8", "5-027"}));
        std::vector<std::string> camp = c.camp;
        camp.insert(camp.end(), {"+2", "5-037-1", "+m05", "5-028"});
        world.folder.write("5-027.LOC", Script(camp));
        world.folder.write("5-028.LOC", DescribedScript("0202", c.description, {"+8", "5-027", "+-", "5-029"}));
        world.folder.write("5-029.LOC", Script({"+2", "5-027"}, c.outside));
        Check check = RunChecker(world.folder);
        const std::string fault = "5-028.LOC:1: a new character reaches this place in one move from the start place "
                                  "5-037-1 (by 5-027, Light to 5-028), but its foes of level 2 are above the roadsides'";
        EXPECT_EQ(check.status, c.fault ? 1 : 0) << c.what << "\n" << check.output;
        EXPECT_EQ(check.output.find(fault) != std::string::npos, c.fault) << c.what << "\n" << check.output;
    }
}

TEST(WorldCheck, NamesTheFileAndLineOfEachFault) {
    for (const Broken& broken : BrokenCases()) {
        World world;
        broken.breakIt(world.folder);
        Check check = RunChecker(world.folder);
        EXPECT_EQ(check.status, 1) << broken.what << "\n" << check.output;
        EXPECT_NE(check.output.find(broken.expected), std::string::npos)
            << broken.what << ": expected " << broken.expected << "\n" << check.output;
    }
}

}  // namespace
