// The checker of the world data: what its source files share. Every fault
// goes through Report with its file and line; the data folder is read
// through ReadLines, which splits lines as the game does.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dravenmoor::world_check {

namespace fs = std::filesystem;

constexpr int ITEM_COUNT = 80;
constexpr int SPELL_COUNT = 23;
constexpr int ITEM_BATTLE_LAST = 47;
constexpr int ENEMY_ENTRIES = 10;
constexpr int ENEMY_FILE_LINES = 1 + 3 * ENEMY_ENTRIES;
constexpr int ENEMY_NUMBERS = 18;
constexpr int FINAL_BOSS_LEVEL = 11;
constexpr int FINAL_BOSS_ENTRY = 5;
constexpr int HIGHEST_ENCOUNTER_LEVEL = 28;  // its letter's colour, 31, is the console's last
constexpr int TEXT_WIDTH = 79;               // a printed line of the text window
constexpr int FIRST_TEXT_ROW = 14;
constexpr int LAST_TEXT_ROW = 22;
constexpr int TEXT_ROWS = LAST_TEXT_ROW - FIRST_TEXT_ROW + 1;
constexpr int MOST_EXAMINE_TITLES = 7;  // the cancel line of eight stands on row 23

// Name widths that the screens leave.
constexpr size_t ITEM_NAME_WIDTH = 24;         // the inventory's name column
constexpr size_t SPELL_NAME_WIDTH = 19;        // the spell book, up to the cost column
constexpr size_t BATTLE_MENU_NAME_WIDTH = 16;  // " 1) " and the name in the menu pane
constexpr size_t ENEMY_NAME_WIDTH = 20;        // its attack line fits the message pane
constexpr size_t ENEMY_WEAPON_WIDTH = 18;

// The play screen's picture window, which a place's art paints.
constexpr int WINDOW_TOP = 2, WINDOW_BOTTOM = 10, WINDOW_LEFT = 18, WINDOW_RIGHT = 58;

// --- Faults -------------------------------------------------------------------

struct Fault {
    std::string file;
    int line;  // 0: the file as a whole
    std::string text;
    bool operator<(const Fault& other) const;
};
// Every fault found, ordered by file and line; a fault found twice counts once.
const std::set<Fault>& Faults();
void Report(const std::string& file, int line, const std::string& text);
// A file that the world must have and does not: told once as a whole, with
// what the game needs it for when that is given, and no fault of its lines
// (which read as empty) is told after it.
void ReportMissing(const std::string& file, const std::string& need = "");
std::string Quoted(const std::string& text);

// --- The data folder ------------------------------------------------------------

inline fs::path folder;                           // the data folder checked
inline std::map<std::string, std::string> storedNames;  // upper-case name -> name on disk
void ListFolder();
bool HasFile(const std::string& name);  // without regard to case
// The lines of a data file, split as the game reads them; nothing for a
// missing file.
std::optional<std::vector<std::string>> ReadLines(const std::string& name);

// --- Numbers and texts ----------------------------------------------------------

bool IsDigits(const std::string& text);
// A whole number written plainly: an optional minus sign and digits.
std::optional<long> WholeNumber(const std::string& text);
bool HasControlBytes(const std::string& text);
// A line of a text window: an optional colour code "|00" to "|31", then at
// most width characters (a trailing ";" is not printed).
void CheckTextLine(const std::string& file, int line, const std::string& text, size_t width = TEXT_WIDTH);
// A name or description of the lists: not empty, no control bytes, no blanks
// at either end, at most width characters.
void CheckListText(const std::string& file, int line, const std::string& text, size_t width, const std::string& what);

// --- The files the game reads by their own names ---------------------------------

// Every file of the world that the game reads by a name of its own (the
// game's own list of them), told when missing with what the game needs it
// for; and what those files name in turn: the title screens that the title
// count names, and the art that a document's demonstration page shows.
void CheckWorldFiles();

// --- Item and spell lists ---------------------------------------------------------

struct EffectLine {
    bool wellFormed = false;
    int code = 0;
    int consumption = 0;
    std::string argument;
};
// The use line and the battle line of an item or a spell, as the lists hold
// them (not well formed when the line breaks the layout).
EffectLine ItemUse(int item);
EffectLine SpellUse(int spell);
EffectLine SpellBattle(int spell);
// Loads and checks item.lst, item.dsc and item.eff.
void CheckItems();
// Loads and checks magic.lst, magic.dsc, mp.cst and magic.eff.
void CheckSpells();
// A spell's name and its cost in MP (0 when the cost is not a number).
std::string SpellName(int spell);
int SpellCost(int spell);

// --- Enemy level files --------------------------------------------------------------

inline std::map<int, bool> enemyLevels;  // level -> whether its file holds all its lines
// "ENEMIES.L" and the level, in at least two digits.
std::string EnemyFileName(int level);
void CheckEnemies();

// --- The art of a place ----------------------------------------------------------

// Makes the scratch game folder in which art is drawn, on the headless
// console; false when it cannot be made.
bool PrepareScratch();
void RemoveScratch();
// The art block of a place (the script's lines 2 on) must paint the picture
// window, nothing else, whatever was drawn before, and end on black; and it
// must be legible (CheckLegibility).
void CheckArt(const std::string& file, const std::vector<std::string>& art);

// --- What the screens show --------------------------------------------------------

// The contrast of two of the console's sixteen colours: the ratio of their
// relative luminances (each plus 0.05), from 1 (the same colour) to 21
// (white on black), as the web's accessibility guidelines (WCAG) measure it.
double ContrastRatio(int colour, int other);
// Text is legible on its background from this contrast up. Dark grey on
// black (2.8:1), the dimmest colour the screens print text in, is kept;
// light green on green (2.3:1) is not.
constexpr double LEAST_TEXT_CONTRAST = 2.5;
// The name of a console colour 0-15 ("light grey").
const char* ColourName(int colour);
// The bytes of an art file (or of a place's art block), drawn on a clear
// screen: no glyph but a blank or a fill may have its background's colour,
// and no text may be too close to its background to read
// (LEAST_TEXT_CONTRAST). CheckArt checks a place's art block so.
void CheckLegibility(const std::string& file, int line, const std::string& art);
// Every art file (*.ANS) of the data folder, drawn alone on a clear screen.
void CheckScreens();

// --- Location scripts and what they name -----------------------------------------

// How a reference takes the player from one place to another.
enum class Way {
    Move,       // an exit, a travel spell, a ride or a toll
    Boss,       // a boss line: the fight takes the player to its square
    FinalBoss,  // the boss line of the final boss
};
// What the line that leads there is.
enum class Step { Exit, TravelSpell, Ride, Toll, Boss };
struct PlaceReference {
    std::string file;
    int line;
    std::string code;
    std::string why;   // "this line leads there", ...
    std::string from;  // the place whose script holds the line
    Way way = Way::Move;
    Step step = Step::Exit;
    std::vector<int> keyItems;  // the items that this way asks the player to hold
    char key = 0;               // an exit's key: '8', '2', '4', '6', '+' or '-'
    int spell = 0;              // a travel spell's number
    long toll = 0;              // a toll's gold
};
// A spell taught or an item given or found on a place, and the key items
// that the text or entry asks the player to hold for it.
struct Gift {
    int number;
    std::vector<int> keyItems;
};
struct DescriptionLine {
    int line;
    std::string text;
};
// Whether a step costs no turn: a travel spell, a ride, a toll, a boss
// fight, and an exit between two sub-places of one square.
bool CostsNoTurn(const PlaceReference& reference);
struct WinLine {
    std::string file;
    int line;
};
struct LevelReference {
    std::string file;
    int line;
    int level;
};
struct BossReference {
    std::string file;
    int line;
    int level, entry;
};
inline std::vector<PlaceReference> placeReferences;  // every place a script leads to
inline std::vector<LevelReference> encounterLevels;  // every level a level line can draw
inline std::vector<BossReference> bossReferences;
inline std::set<int> travelSpellsCast;                // spells of the first "+m" entry of a script
inline std::map<std::string, std::string> scriptFiles;  // location code -> stored file name
inline std::map<std::string, WinLine> winPlaces;     // location code -> its first line of "!W"
inline bool winFound = false, finalBossFound = false;
inline std::map<std::string, int> highestLevels;        // location code -> the highest enemy level met there
inline std::map<std::string, WinLine> refreshBeds;      // location code -> its ride text's "REFRESH" line
inline std::map<std::string, WinLine> revivePointTexts;  // location code -> a "+*" line of its texts
inline std::map<std::string, std::vector<DescriptionLine>> descriptions;  // location code -> its description
inline std::map<std::string, std::vector<Gift>> spellsTaught;  // location code -> the spells its texts teach
inline std::map<std::string, std::vector<Gift>> itemsGiven;    // location code -> the items given or found there

// Checks every location script of the folder.
void CheckScripts();
// What the places need of each other and of the lists.
void CheckWorld();
// The ways between the places: every place reached from a start place, no
// place a dead end, every region open to every start, the win behind the
// final boss.
void CheckWays();
// What the ways give away: a bed that gives a day's turns is reached by a
// toll alone, and no way that costs no turn joins two places with enemies.
void CheckTurns();
// The first steps of a new character: every place with foes above the
// roadsides' level that it reaches within two moves of a start, with what
// it can have for nothing, warns on arrival and names a way out.
void CheckNewcomers();

}  // namespace dravenmoor::world_check
