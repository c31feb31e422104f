// dravenmoor-check-world: checks the world data of a data folder and names
// the file and line of every fault it finds.
//
//   dravenmoor-check-world DIR
//
// DIR is the data folder, or the folder that holds it as data/, as for
// every program of the game. A folder that holds no world (none of the
// files that every world has) is refused in one line, and a file that the
// world must have and lacks is told once, in one line.
//
// Every file that the game reads by its own name (the game's own list of
// them: stages/stages.h, WorldFiles) must be there, each told when missing
// with what the game needs it for, and so must the files that the world's
// files name: the title screens of the title count, the art of a
// document's demonstration, and the places, enemy files and art that the
// place scripts name, each told at the line that names it.
//
// It reads the item and spell lists with their effect records and costs,
// the enemy level files, every location script (level line, art block,
// description and entries) and the art files that exits name. The art block
// of each place is drawn by the game's own interpreter on a headless screen,
// in a scratch folder of its own, to see that it paints the play screen's
// picture window and nothing else; it and every art file of the folder must
// be legible: no glyph drawn in its own background colour, no text too close
// to its background to read. The ways between the places are followed
// from the start places: every place must be reached, none may be a dead
// end, every region must be open to every start, and the game must be won
// only behind the final boss; a bed that gives a day's turns must be
// reached by a toll alone, and no way that costs no turn may join two
// places with enemies; a place with foes above the roadsides' level that a
// new character reaches within two moves of a start, with all it can have
// for nothing, must warn on arrival and name a way out that no foe can
// bar. Nothing in the data folder is written.
//
// Each fault is one line "FILE:LINE: what is wrong" (LINE 0: the file as a
// whole). Exit status 0 when the world is sound, 1 when faults were found,
// 2 for bad arguments (a folder without a world among them) or a scratch
// folder that cannot be made.
#include <iostream>

#include "arguments/program_arguments.h"
#include "stages/stages.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

void CheckWorld() {
    for (const PlaceReference& place : placeReferences)
        if (!scriptFiles.count(place.code))
            Report(place.file, place.line, "there is no script for " + place.code + ": " + place.why);
    for (const auto& [code, stored] : scriptFiles)
        if (code.size() == 7 && !scriptFiles.count(code.substr(0, 5) + "-1"))
            Report(stored, 0, "sub-place 1 of the square is missing: resting and saving put the player there");
    std::set<int> bossLevels;
    for (const BossReference& boss : bossReferences) {
        bossLevels.insert(boss.level);
        if (!enemyLevels.count(boss.level))
            Report(boss.file, boss.line, "the enemy level file " + EnemyFileName(boss.level) + " is missing");
    }
    for (const LevelReference& level : encounterLevels) {
        if (!enemyLevels.count(level.level))
            Report(level.file, level.line, "the enemy level file " + EnemyFileName(level.level) + " is missing");
        if (bossLevels.count(level.level) || level.level == FINAL_BOSS_LEVEL)
            Report(level.file, level.line,
                   "level " + std::to_string(level.level) + " holds bosses, who must not wait as ordinary enemies");
    }
    if (scriptFiles.empty()) return;
    // Any level file may hold bosses (a boss line names it by its two
    // digits), but a file that no level line and no boss line names is
    // never met: most likely a boss line names the wrong one.
    std::set<int> namedLevels = bossLevels;
    for (const LevelReference& level : encounterLevels) namedLevels.insert(level.level);
    for (const auto& [level, complete] : enemyLevels)
        if (!namedLevels.count(level) && level != FINAL_BOSS_LEVEL)
            Report(EnemyFileName(level), 0, "no level line and no boss line names this file, so its enemies are never met");
    // The boss characters sleep on their squares and wake at their revive
    // points.
    for (int user = 1; user <= 3; ++user) {
        std::string record = "USER" + std::to_string(user);
        auto lines = ReadLines(record);
        if (!lines) continue;
        for (size_t line = 1; line <= 2 && line < lines->size(); ++line)
            if (!scriptFiles.count((*lines)[line]))
                Report(record, static_cast<int>(line) + 1, "there is no script for " + Quoted((*lines)[line]) + ", where this character stays");
    }
    if (!finalBossFound) Report("*.LOC", 0, "no place has the final boss, a +f entry with level file 11 and entry 5");
    if (!winFound) Report("*.LOC", 0, "no talk or read text completes the game with a \"!W\" line");
    for (int item = 1; item <= ITEM_COUNT; ++item)
        if (ItemUse(item).code == 20)
            for (const std::string& place : {std::string("2-132-1"), std::string("2-132-2")})
                if (!scriptFiles.count(place))
                    Report(place + ".LOC", 0, "item " + std::to_string(item) + " (the magnetic cane) needs this place");
    for (int spell = 1; spell <= SPELL_COUNT; ++spell) {
        EffectLine use = SpellUse(spell), battle = SpellBattle(spell);
        if (use.wellFormed && battle.wellFormed && use.code < 1 && battle.code < 1 && !travelSpellsCast.count(spell))
            Report("magic.eff", 2 * spell - 1, "spell " + std::to_string(spell) + " only travels, but no place has a +m entry for it");
    }
}

}  // namespace dravenmoor::world_check

using namespace dravenmoor::world_check;

namespace {

const char* const USAGE = "usage: dravenmoor-check-world DIR\n";
const char* const HELP =
    "Checks the world files of a data folder (the item and spell lists, the effect\n"
    "records, the enemy files, the place scripts and the screens) and names the\n"
    "file and line of every fault; nothing in the folder is written. Every file\n"
    "that the game reads by its own name must be there, and so must every file\n"
    "that the world's files name (title screens, art, places, enemy files): a\n"
    "missing one is told with what needs it.\n"
    "\n"
    "  DIR      the data folder, or the folder that holds it as data/ (as for every\n"
    "           program of the game); one that holds no world is refused\n"
    "  --help   print this text\n"
    "\n"
    "Exit status 0 without a fault, 1 with faults, 2 for bad arguments.\n";

int BadArguments(const std::string& problem) {
    return dravenmoor::arguments::Refuse("dravenmoor-check-world", problem, USAGE);
}

}  // namespace

int main(int argc, char** argv) {
    std::string given;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << USAGE << HELP;
            return 0;
        }
        // A folder whose name starts with "-" is given as ./-name.
        if (argument.starts_with("-"))
            return BadArguments(dravenmoor::arguments::NoOption("dravenmoor-check-world", argument));
        if (!given.empty()) return BadArguments("only one folder may be given: " + given + " and " + argument);
        given = argument;
    }
    if (given.empty()) return BadArguments("no folder given");
    const dravenmoor::arguments::DataFolder found = dravenmoor::arguments::FindWorld(given);
    if (!found.problem.empty()) return BadArguments(found.problem);
    folder = found.data;
    if (!PrepareScratch()) {
        std::cerr << "dravenmoor-check-world: cannot make a scratch folder\n";
        return 2;
    }
    ListFolder();
    CheckWorldFiles();
    CheckItems();
    CheckSpells();
    CheckEnemies();
    CheckScripts();
    CheckScreens();
    CheckWorld();
    CheckWays();
    CheckTurns();
    CheckNewcomers();
    RemoveScratch();
    const auto& faults = Faults();
    for (const Fault& fault : faults) std::cout << fault.file << ":" << fault.line << ": " << fault.text << "\n";
    std::cout << "dravenmoor-check-world: " << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in "
              << folder.string() << "\n";
    return faults.empty() ? 0 : 1;
}
