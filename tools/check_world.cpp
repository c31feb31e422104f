// dravenmoor-check-world: checks the world data of a data folder and names
// the file and line of every fault it finds.
//
//   dravenmoor-check-world DATA-FOLDER
//
// It reads the item and spell lists with their effect records and costs,
// the enemy level files, every location script (level line, art block,
// description and entries) and the art files that exits name. The art block
// of each place is drawn by the game's own interpreter on a headless screen,
// in a scratch folder of its own, to see that it paints the play screen's
// picture window and nothing else. Nothing in the data folder is written.
//
// Each fault is one line "FILE:LINE: what is wrong" (LINE 0: the file as a
// whole). Exit status 0 when the world is sound, 1 when faults were found,
// 2 for bad arguments or a scratch folder that cannot be made.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "records/records.h"
#include "screen/screen.h"
#include "visit/visit.h"

namespace {

using namespace dravenmoor;
namespace fs = std::filesystem;

// Each list holds one line per item or spell, and the effect files hold two lines each, so
// item.eff must have 160 lines and magic.eff 46.
constexpr int ITEM_COUNT = 80;
constexpr int SPELL_COUNT = 23;
// Items numbered above this are treated as never offered in battle. IsBattleItem returns false for
// them, and CheckEffect reports any battle effect they carry.
constexpr int ITEM_BATTLE_LAST = 47;
constexpr int ENEMY_ENTRIES = 10;
// One rewards line plus three lines per enemy record gives 1 + 3 * 10 = 31 lines, the count named
// in CheckEnemyFile's message.
constexpr int ENEMY_FILE_LINES = 1 + 3 * ENEMY_ENTRIES;
// On a record's third line, numbers 1 to 8 are the stats that CheckEnemyRecord range-checks one by
// one. Numbers 9 to 18 are the ten action flags, each 0 or 1.
constexpr int ENEMY_NUMBERS = 18;
// A script's +f line with level 11 and entry 5 sets finalBossFound. CheckEnemies requires
// ENEMIES.L11 to exist, and CheckWorld reports any place whose ordinary encounters include level
// 11.
constexpr int FINAL_BOSS_LEVEL = 11;
constexpr int FINAL_BOSS_ENTRY = 5;
constexpr int HIGHEST_ENCOUNTER_LEVEL = 28;  // its letter's colour, 31, is the console's last
constexpr int TEXT_WIDTH = 79;               // a printed line of the text window
// Rows 14 to 22 give TEXT_ROWS = 9. That count limits the description, each examine text, a ride
// text and every path of a talk text.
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

// Effect codes that have a handler.
bool HasHandler(int code) {
    // Codes 24 and 34 to 56 fall outside these ranges, as do codes above 59. CheckEffect reports
    // such codes as unknown and checks nothing further on that line.
    return (code >= 1 && code <= 23) || (code >= 25 && code <= 33) || (code >= 57 && code <= 59);
}
// Codes that only act on the running battle or its opponent.
bool OnlyInBattle(int code) {
    // Only consulted for use lines, which act outside a battle, where these codes are reported.
    return (code >= 11 && code <= 15) || code == 23 || code == 25 || code == 28 || code == 30;
}
// Codes that open screens, move the player or do nothing when used in a battle.
bool UselessInBattle(int code) {
    // Only consulted for battle lines.
    return code == 1 || code == 2 || code == 6 || code == 7 || code == 20 || code == 26 || code == 31 || code == 57;
}
// The item that a code gives back or takes, whatever carries it.
int TiedItem(int code, const std::string& argument) {
    // CheckEffect reports a code with a tied item whenever a spell carries it or an item other
    // than the tied one does. For example, code 6 with argument "1" ties to item 9 and with any
    // other argument to item 8, and code 3 is accepted only on item 4.
    switch (code) {
        case 3: return 4;                        // the sharpener comes back when already sharp
        case 6: return argument == "1" ? 9 : 8;  // the locators come back when nobody is found
        case 7: return 10;                       // the relocator likewise
        case 57: return 43;                      // the debug menu takes the kit
        case 59: return 46;                      // the coffer works on item 46
        default: return 0;
    }
}

// --- Faults -------------------------------------------------------------------

struct Fault {
    // The name under which the fault is printed: a stored file name, a list name, or a pattern
    // such as "*.LOC" for faults of the world as a whole.
    std::string file;
    // 1-based line in that file; 0 means the whole file.
    int line;
    std::string text;
    // Comparing file, then line, then text orders the set so the output groups faults by file in
    // line order. Two reports with the same triple collapse into one.
    bool operator<(const Fault& other) const {
        return std::tie(file, line, text) < std::tie(other.file, other.line, other.text);
    }
};
// Filled by Report from every check and printed only at the end by main.
std::set<Fault> faults;  // ordered by file and line; a fault found twice counts once

// Inserting into the set drops exact repeats, for example a place reached along two talk paths
// that reports the same line twice.
void Report(const std::string& file, int line, const std::string& text) { faults.insert({file, line, text}); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// --- The data folder ----------------------------------------------------------

fs::path folder;
// Lookups go through the upper-case key, so data names match regardless of case. If two files on
// disk differ only in case, just one of them stays in the map.
std::map<std::string, std::string> storedNames;  // upper-case name -> name on disk

// Lists only the top level of the data folder and only regular files, so subfolders and their
// contents are never checked or found.
void ListFolder() {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) storedNames[upper_case(entry.path().filename().string())] = entry.path().filename().string();
}

// Case-insensitive test used for art file names named by exits.
bool HasFile(const std::string& name) { return storedNames.count(upper_case(name)) > 0; }

// The lines of a data file, split as the game reads them: CR, LF, CR LF and
// LF CR end a line, byte 26 ends the file.
std::optional<std::vector<std::string>> ReadLines(const std::string& name) {
    // Returns nullopt only when no file of that name exists in any case. An empty file gives an
    // empty list.
    auto stored = storedNames.find(upper_case(name));
    if (stored == storedNames.end()) return std::nullopt;
    std::ifstream in(folder / stored->second, std::ios::binary);
    // The file is read as raw bytes in binary mode, so CR bytes reach the splitter unchanged.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string line;
    // Byte 26 stops the scan, and every byte after it is ignored, even further lines.
    for (size_t i = 0; i < bytes.size() && bytes[i] != 26; ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
        // A CR directly followed by LF, or an LF directly followed by CR, counts as one break. So
        // "a\r\n\r\nb" and "a\n\nb" both give "a", "", "b".
        char partner = c == '\r' ? '\n' : '\r';
        if (i + 1 < bytes.size() && bytes[i + 1] == partner) ++i;
    }
    // A last line without a break is kept, but a break at the very end adds no empty line: "a\r\n"
    // gives just "a".
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// --- Numbers and texts --------------------------------------------------------

bool IsDigits(const std::string& text) {
    // An empty text is not digits, so callers never accept a missing field as a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number written plainly: an optional minus sign and digits.
std::optional<long> WholeNumber(const std::string& text) {
    // The nine-digit limit keeps every value below 1,000,000,000, which fits a long on any
    // platform. "-" alone, "+5" and "1 " are all rejected, while leading zeros pass: "007" gives
    // 7.
    std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (!IsDigits(digits) || digits.size() > 9) return std::nullopt;
    long value = std::stol(digits);
    // text is non-empty here, since digits passed IsDigits.
    return text[0] == '-' ? -value : value;
}

bool HasControlBytes(const std::string& text) {
    // Counts bytes 0 to 31, tab included. Bytes 128 and up are not control bytes, thanks to the
    // unsigned cast.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// A line of a text window: an optional colour code "|nn" (0-31), then at
// most width characters (a trailing ";" is not printed).
void CheckTextLine(const std::string& file, int line, const std::string& text, size_t width = TEXT_WIDTH) {
    // The colour code is stripped before measuring, so "|05" plus 79 characters still fits.
    std::string shown = text;
    if (!shown.empty() && shown[0] == '|') {
        // The size test comes first so that substr always has two characters. "|9" and "|32" are
        // both rejected here.
        if (shown.size() < 3 || !IsDigits(shown.substr(1, 2)) || std::stoi(shown.substr(1, 2)) > 31) {
            Report(file, line, "the colour code must be \"|\" and two digits from 00 to 31");
            // When the colour code is malformed, the rest of the line is not checked.
            return;
        }
        shown = shown.substr(3);
    }
    // Only one trailing ";" is ignored, so an 80-character line ending in ";" passes at width 79.
    if (!shown.empty() && shown.back() == ';') shown.pop_back();
    if (HasControlBytes(shown)) Report(file, line, "holds a control byte");
    if (shown.size() > width)
        Report(file, line, "is " + std::to_string(shown.size()) + " characters long; at most " + std::to_string(width) + " fit");
}

// A name or description of the lists: not empty, no control bytes, no blanks
// at either end, at most width characters.
void CheckListText(const std::string& file, int line, const std::string& text, size_t width, const std::string& what) {
    // Returning on empty keeps front() and back() below from touching an empty string.
    if (text.empty()) {
        Report(file, line, "the " + what + " is empty");
        return;
    }
    if (HasControlBytes(text)) Report(file, line, "the " + what + " holds a control byte");
    if (text.front() == ' ' || text.back() == ' ') Report(file, line, "the " + what + " begins or ends with a blank");
    if (text.size() > width)
        Report(file, line, "the " + what + " is " + std::to_string(text.size()) + " characters long; at most " +
                               std::to_string(width) + " fit");
}

// --- Item and spell lists -------------------------------------------------------

std::vector<std::string> itemNames, itemDescriptions, itemEffects, spellNames, spellDescriptions, spellCosts,
    spellEffects;

// Reads a list that must hold exactly count lines; a missing or short list
// is one fault, and its lines read as empty.
std::vector<std::string> LoadList(const std::string& name, int count) {
    // The result always has exactly count entries, so callers can index by item or spell number
    // without bounds checks.
    auto lines = ReadLines(name);
    if (!lines) {
        Report(name, 0, "the file is missing");
        // A missing file is one fault. Its entries read as empty strings, which the per-entry
        // checks then report again on each line.
        return std::vector<std::string>(count);
    }
    if (static_cast<int>(lines->size()) != count)
        Report(name, 0, "holds " + std::to_string(lines->size()) + " lines, not " + std::to_string(count));
    // Extra lines are cut off and missing ones become empty strings. Both cases were already
    // reported once as a wrong line count.
    lines->resize(count);
    return *lines;
}

// The defaults describe "no usable line": code 0 and not well formed, so the callers that test
// wellFormed skip it.
struct EffectLine {
    bool wellFormed = false;
    int code = 0;
    int consumption = 0;
    std::string argument;
};

// Columns 1-2: the code as two digits, or -1 / -2; column 3: the
// consumption digit; column 4 on: the argument. A line that does not follow
// the layout leaves its problem in the result.
struct ParsedEffect {
    EffectLine effect;
    std::string problem;
};
// For example, "053150" gives code 5, consumption 3 and argument "150", and "-10" gives code -1
// with consumption 0 and no argument.
ParsedEffect ParseEffect(const std::string& text) {
    ParsedEffect parsed;
    if (text.size() < 3) {
        parsed.problem = "an effect line needs the code (columns 1-2) and the consumption (column 3)";
        return parsed;
    }
    // "-1" and "-2" are the only accepted non-digit codes, so "1-" or "+1" in columns 1 and 2 fail
    // here.
    std::string code = text.substr(0, 2);
    if (!IsDigits(code) && code != "-1" && code != "-2") {
        parsed.problem = "columns 1-2 must hold the effect code as two digits, or -1 or -2; not " + Quoted(code);
        return parsed;
    }
    if (!IsDigits(text.substr(2, 1))) {
        parsed.problem = "column 3 must hold the consumption digit; not " + Quoted(text.substr(2, 1));
        return parsed;
    }
    parsed.effect.wellFormed = true;
    // std::stoi reads "-2" as -2 and "07" as 7.
    parsed.effect.code = std::stoi(code);
    parsed.effect.consumption = text[2] - '0';
    parsed.effect.argument = text.substr(3);
    return parsed;
}

// Reports the layout problem, if any, at the given line. It returns the parsed effect either way,
// and a bad line is left not well formed.
EffectLine ParseEffectLine(const std::string& file, int line, const std::string& text) {
    ParsedEffect parsed = ParseEffect(text);
    if (!parsed.problem.empty()) Report(file, line, parsed.problem);
    return parsed.effect;
}

// The argument of an effect code: a number in range for the codes that read
// one, nothing for the others.
void CheckArgument(const std::string& file, int line, const EffectLine& effect) {
    // An empty argument gives nullopt, so codes 4, 5, 6, 28 and 29 without an argument are
    // reported by inRange.
    auto number = WholeNumber(effect.argument);
    auto inRange = [&](long low, long high, const std::string& what) {
        if (!number || *number < low || *number > high)
            Report(file, line,
                   "effect " + std::to_string(effect.code) + " takes " + what + " from " + std::to_string(low) + " to " +
                       std::to_string(high) + " as its argument; not " + Quoted(effect.argument));
    };
    // The five listed codes read a number. Every other code must have nothing after column 3.
    switch (effect.code) {
        case 4: inRange(1, 99, "the MP restored"); break;
        case 5: inRange(1, 999, "the HP restored"); break;
        case 6: inRange(0, 1, "0 (the locator) or 1 (the video locator)"); break;
        case 28:
        case 29: inRange(1, 90, "the evasion gained"); break;
        default:
            if (!effect.argument.empty())
                Report(file, line, "effect " + std::to_string(effect.code) + " takes no argument; " + Quoted(effect.argument) +
                                       " is never used");
    }
}

// The marks are only trusted on well-formed lines, so a malformed "-1x" line is neither weapon nor
// armour.
bool IsWeapon(const EffectLine& use) { return use.wellFormed && use.code == -1; }
bool IsArmour(const EffectLine& use) { return use.wellFormed && use.code == -2; }

// The battle line of a weapon: "000" and the WeaponStats minimum (3 digits),
// maximum (3 digits) and element (1 digit, 0-6).
void CheckWeaponStats(const std::string& file, int line, const EffectLine& stats) {
    // For example, the battle line "0000100205" has argument "0100205": minimum 10, maximum 20,
    // element 5.
    const std::string& a = stats.argument;
    if (stats.code != 0 || stats.consumption != 0 || a.size() != 7 || !IsDigits(a)) {
        Report(file, line, "a weapon's battle line is \"000\" and its minimum (3 digits), maximum (3 digits) and element");
        return;
    }
    // Equal minimum and maximum are allowed.
    if (std::stoi(a.substr(0, 3)) > std::stoi(a.substr(3, 3))) Report(file, line, "the minimum damage is above the maximum");
    // a[6] is a digit here, since IsDigits passed, so this catches 7, 8 and 9.
    if (a[6] > '6') Report(file, line, "the element must be 0 to 6");
}

// The battle line of an armour: "000" and the ArmourStats block (2 digits),
// element blocked and element of its weakness (1 digit each, 0-6).
void CheckArmourStats(const std::string& file, int line, const EffectLine& stats) {
    // For example, "0001534" has block 15, blocked element 3 and weakness 4.
    const std::string& a = stats.argument;
    if (stats.code != 0 || stats.consumption != 0 || a.size() != 4 || !IsDigits(a)) {
        Report(file, line, "an armour's battle line is \"000\" and its block (2 digits), element blocked and weakness");
        return;
    }
    if (a[2] > '6' || a[3] > '6') Report(file, line, "the elements must be 0 to 6");
}

// What an effect line does where it is used; which says "the use line" or
// "the battle line".
void CheckEffect(const std::string& file, int line, const EffectLine& effect, bool battle, int owner, bool spell) {
    // Code 0 means the line has no effect. A battle line with code 0 must carry no argument, and
    // an item's use line with code 0 must consume nothing.
    if (effect.code == 0) {
        if (battle && !effect.argument.empty()) Report(file, line, "a battle line without an effect holds nothing after column 3");
        if (!battle && !spell && effect.consumption != 0)
            Report(file, line, "an item without an effect of its own must consume nothing: using it would only throw it away");
        return;
    }
    // CheckItems sends item use lines marked -1 or -2 to the weapon and armour checks instead, so
    // the negative codes that reach this point come from battle lines or spells.
    if (effect.code < 0) {
        Report(file, line, spell || battle ? "only an item's use line can mark a weapon (-1) or an armour (-2)"
                                           : "only -1 (a weapon) and -2 (an armour) are codes below 0");
        return;
    }
    // Unknown codes stop here, so the later checks only see codes that have a handler.
    if (!HasHandler(effect.code)) {
        Report(file, line, "no effect has the code " + std::to_string(effect.code));
        return;
    }
    CheckArgument(file, line, effect);
    if (spell && effect.consumption != 0) Report(file, line, "a spell consumes nothing: column 3 must be 0");
    if (!battle && OnlyInBattle(effect.code))
        Report(file, line, "effect " + std::to_string(effect.code) + " only acts in a battle; outside one it must not be used");
    if (battle && UselessInBattle(effect.code))
        Report(file, line, "effect " + std::to_string(effect.code) + " does nothing useful in a battle");
    // Uses the same limit as IsBattleItem. A battle effect on item 48 or above is reported even
    // when its code is valid.
    if (battle && !spell && owner > ITEM_BATTLE_LAST)
        Report(file, line, "items above 47 are never offered in battle; this line's effect is never used");
    // For example, code 3 on item 4 passes, but code 3 on item 5 or on any spell is reported.
    int tied = TiedItem(effect.code, effect.argument);
    if (tied != 0 && (spell || owner != tied))
        Report(file, line, "effect " + std::to_string(effect.code) + " gives back or takes item " + std::to_string(tied) +
                               ", so only that item may carry it");
    if (effect.code == 59 && effect.consumption != 0)
        Report(file, line, "the coffer must consume nothing: each unit would cost 100 of its gold");
    if (spell && (effect.code == 4 || effect.code == 32 || effect.code == 33 || effect.code == 58))
        Report(file, line, "effect " + std::to_string(effect.code) + " is for items: a spell would pay for itself or make its caster a god");
}

// Whether an item is offered in the battle menu.
bool IsBattleItem(int item) {
    if (item > ITEM_BATTLE_LAST) return false;
    EffectLine battle = ParseEffect(itemEffects[2 * item - 1]).effect;
    return battle.wellFormed && battle.code >= 1;
}

EffectLine ItemUse(int item) { return ParseEffect(itemEffects[2 * item - 2]).effect; }
EffectLine SpellUse(int spell) { return ParseEffect(spellEffects[2 * spell - 2]).effect; }
EffectLine SpellBattle(int spell) { return ParseEffect(spellEffects[2 * spell - 1]).effect; }

// The two effect lines of item or spell n: the use line 2n - 1 and the
// battle line 2n, each checked for its layout.
struct EffectRecord {
    int useLine, battleLine;
    EffectLine use, battle;
};
EffectRecord ReadEffectRecord(const std::string& file, const std::vector<std::string>& lines, int n) {
    EffectRecord record{2 * n - 1, 2 * n, {}, {}};
    record.use = ParseEffectLine(file, record.useLine, lines[record.useLine - 1]);
    record.battle = ParseEffectLine(file, record.battleLine, lines[record.battleLine - 1]);
    return record;
}

// Fills the global item lists that IsBattleItem and ItemUse read. Those helpers are valid only
// after this has run, and CheckWorld depends on them.
void CheckItems() {
    itemNames = LoadList("item.lst", ITEM_COUNT);
    itemDescriptions = LoadList("item.dsc", ITEM_COUNT);
    itemEffects = LoadList("item.eff", 2 * ITEM_COUNT);
    for (int item = 1; item <= ITEM_COUNT; ++item) {
        auto [useLine, battleLine, use, battle] = ReadEffectRecord("item.eff", itemEffects, item);
        if (IsWeapon(use) || IsArmour(use)) {
            // A weapon or armour use line must be exactly the code with consumption 0 and nothing
            // more. The battle line then holds its stats instead of an effect.
            if (use.consumption != 0 || !use.argument.empty())
                Report("item.eff", useLine, "a weapon's or armour's use line is exactly \"-10\" or \"-20\": using it must consume nothing");
            // Chooses the stats checker that matches the use line's mark and calls it on the
            // battle line.
            if (battle.wellFormed) (IsWeapon(use) ? CheckWeaponStats : CheckArmourStats)("item.eff", battleLine, battle);
        } else {
            if (use.wellFormed) CheckEffect("item.eff", useLine, use, false, item, false);
            if (battle.wellFormed) CheckEffect("item.eff", battleLine, battle, true, item, false);
        }
        // An item in the battle menu must fit the narrower menu pane, 16 characters instead of 24.
        size_t width = IsBattleItem(item) ? BATTLE_MENU_NAME_WIDTH : ITEM_NAME_WIDTH;
        CheckListText("item.lst", item, itemNames[item - 1], width, "name");
        CheckListText("item.dsc", item, itemDescriptions[item - 1], TEXT_WIDTH, "description");
    }
}

// Must run before CheckScripts, because CheckTravelSpell reads spellEffects through SpellUse.
void CheckSpells() {
    spellNames = LoadList("magic.lst", SPELL_COUNT);
    spellDescriptions = LoadList("magic.dsc", SPELL_COUNT);
    spellCosts = LoadList("mp.cst", SPELL_COUNT);
    spellEffects = LoadList("magic.eff", 2 * SPELL_COUNT);
    for (int spell = 1; spell <= SPELL_COUNT; ++spell) {
        auto [useLine, battleLine, use, battle] = ReadEffectRecord("magic.eff", spellEffects, spell);
        if (use.wellFormed) CheckEffect("magic.eff", useLine, use, false, spell, true);
        if (battle.wellFormed) CheckEffect("magic.eff", battleLine, battle, true, spell, true);
        // A spell with a battle effect appears in the battle menu and so gets the narrower name
        // width.
        bool battleSpell = battle.wellFormed && battle.code >= 1;
        CheckListText("magic.lst", spell, spellNames[spell - 1], battleSpell ? BATTLE_MENU_NAME_WIDTH : SPELL_NAME_WIDTH,
                      "name");
        CheckListText("magic.dsc", spell, spellDescriptions[spell - 1], TEXT_WIDTH, "description");
        // The size test rejects padded costs: "099" reads as 99 but is three characters and is
        // reported.
        auto cost = WholeNumber(spellCosts[spell - 1]);
        if (!cost || *cost < 1 || *cost > 99 || spellCosts[spell - 1].size() > 2)
            Report("mp.cst", spell, "the cost must be a whole number of MP from 1 to 99; not " + Quoted(spellCosts[spell - 1]));
    }
}

// --- Enemy level files ------------------------------------------------------------

std::map<int, bool> enemyLevels;  // level -> whether its file is complete

// Level 5 gives "ENEMIES.L05" and level 123 gives "ENEMIES.L123". Levels below 10 always get a
// leading zero.
std::string EnemyFileName(int level) {
    std::string digits = std::to_string(level);
    if (digits.size() < 2) digits = "0" + digits;
    return "ENEMIES.L" + digits;
}

// Numbers separated by commas or blanks, as the game reads them.
std::optional<std::vector<long>> NumberFields(const std::string& text) {
    // Commas and blanks both separate fields, and repeated separators add nothing, so "1, 2,,3"
    // gives 1, 2, 3. A tab or any other character stays in the field, makes WholeNumber fail, and
    // so rejects the whole line.
    std::vector<long> numbers;
    std::string field;
    auto flush = [&]() {
        if (field.empty()) return true;
        auto value = WholeNumber(field);
        field.clear();
        if (!value) return false;
        numbers.push_back(*value);
        return true;
    };
    for (char c : text) {
        if (c == ',' || c == ' ') {
            if (!flush()) return std::nullopt;
        } else {
            field += c;
        }
    }
    if (!flush()) return std::nullopt;
    return numbers;
}

void CheckEnemyRecord(const std::string& file, int first, const std::vector<std::string>& lines) {
    const std::string& name = lines[first - 1];
    const std::string& weapon = lines[first];
    CheckListText(file, first, name, ENEMY_NAME_WIDTH, "enemy's name");
    // "The Wolf" and "the" are reported, but "Thessaly" passes, because only the first four
    // characters are compared with "THE ".
    if (upper_case(name.substr(0, 4)) == "THE " || upper_case(name) == "THE")
        Report(file, first, "the news writes \"the \" before an enemy's name, so it must not begin with \"The\"");
    CheckListText(file, first + 1, weapon, ENEMY_WEAPON_WIDTH, "weapon's name");
    auto numbers = NumberFields(lines[first + 1]);
    if (!numbers || numbers->size() != ENEMY_NUMBERS) {
        Report(file, first + 2, "the record's third line holds eighteen whole numbers separated by commas");
        return;
    }
    const std::vector<long>& n = *numbers;
    auto range = [&](size_t index, long low, long high, const std::string& what) {
        if (n[index] < low || n[index] > high)
            Report(file, first + 2, "number " + std::to_string(index + 1) + ", " + what + ", must be " + std::to_string(low) +
                                        " to " + std::to_string(high) + "; not " + std::to_string(n[index]));
    };
    range(0, 1, 9999, "the hit points");
    range(1, 0, 9999, "the lowest damage");
    range(2, 0, 9999, "the highest damage");
    if (n[1] > n[2]) Report(file, first + 2, "the lowest damage is above the highest");
    range(3, 0, 6, "the weapon's element");
    range(4, 0, 99, "the armour");
    range(5, 0, 90, "the evasion");
    range(6, 0, 5, "the element blocked");
    range(7, 0, 5, "the element of its weakness");
    // Numbers 9 to 18, indices 8 to 17, are the action flags.
    for (size_t flag = 8; flag < ENEMY_NUMBERS; ++flag) range(flag, 0, 1, "an action flag");
}

// Only called with names taken from storedNames, so ReadLines always finds the file here.
void CheckEnemyFile(const std::string& storedName, int level) {
    std::string file = storedName;
    auto lines = ReadLines(file);
    bool complete = static_cast<int>(lines->size()) == ENEMY_FILE_LINES;
    if (!complete) Report(file, 0, "holds " + std::to_string(lines->size()) + " lines, not 31 (the rewards and ten records)");
    // Short files are padded with empty lines so that all ten records can be indexed. Each empty
    // field then raises its own fault.
    lines->resize(std::max<size_t>(lines->size(), ENEMY_FILE_LINES));
    auto rewards = NumberFields((*lines)[0]);
    if (!rewards || rewards->size() != 4) {
        Report(file, 1, "the first line holds four whole numbers: least and most experience, least and most gold");
    } else {
        const std::vector<long>& r = *rewards;
        // The tests require 0 ≤ least ≤ most ≤ 25480 for experience; gold below follows the same
        // pattern with 30000.
        if (r[0] < 0 || r[0] > r[1] || r[1] > 25480) Report(file, 1, "the experience must run from 0 up, the least first, at most 25480");
        if (r[2] < 0 || r[2] > r[3] || r[3] > 30000) Report(file, 1, "the gold must run from 0 up, the least first, at most 30000");
    }
    for (int entry = 1; entry <= ENEMY_ENTRIES; ++entry) CheckEnemyRecord(file, 3 * entry - 1, *lines);
    // A level counts as present even when its file is incomplete. Later checks only ask whether a
    // level file exists.
    enemyLevels[level] = complete;
}

void CheckEnemies() {
    for (const auto& [upper, stored] : storedNames) {
        // rfind with position 0 tests for the prefix, so names that merely contain "ENEMIES.L" are
        // skipped.
        if (upper.rfind("ENEMIES.L", 0) != 0) continue;
        std::string digits = upper.substr(9);
        // The round trip through EnemyFileName accepts only the exact form. "ENEMIES.L5" and
        // "ENEMIES.L007" are reported, while "ENEMIES.L07" and "ENEMIES.L100" pass. The size limit
        // keeps stoi in range.
        if (!IsDigits(digits) || digits.size() > 3 || EnemyFileName(std::stoi(digits)) != upper) {
            Report(stored, 0, "an enemy level file is named ENEMIES.L and its level in two or three digits");
            continue;
        }
        CheckEnemyFile(stored, std::stoi(digits));
    }
    if (!enemyLevels.count(FINAL_BOSS_LEVEL))
        Report(EnemyFileName(FINAL_BOSS_LEVEL), 0, "the file of the final boss (level file 11, entry 5) is missing");
}

// --- The art of a place -------------------------------------------------------

fs::path scratch;  // a game folder of the checker's own, where art is drawn

// A screen cell as read back from the headless screen. The defaulted == compares glyph and both
// colours.
struct Cell {
    char glyph;
    int foreground, background;
    bool operator==(const Cell&) const = default;
};
using Screen = std::vector<std::vector<Cell>>;

// The window spans rows 2 to 10 and columns 18 to 58, both ends included.
bool InWindow(int row, int column) {
    return row >= WINDOW_TOP && row <= WINDOW_BOTTOM && column >= WINDOW_LEFT && column <= WINDOW_RIGHT;
}

// One drawing of an art block: the screen filled with a marker cell, the
// interpreter's state and the cursor set as something else may have left
// them, then the art drawn as the location screen draws it.
struct ArtRun {
    Cell marker;
    int16_t fg, bold, bg, blink, savedRow, savedColumn;
    int16_t startRow, startColumn;
};

// Indexes are 1-based: row 0 and column 0 of the result are left default and never compared.
// backgroundAfter receives the interpreter's background once drawing is done.
Screen DrawArt(const std::vector<std::string>& art, const ArtRun& run, int16_t& backgroundAfter) {
    for (int16_t row = 1; row <= SCREEN_ROWS; ++row) {
        set_cursor_position(row, 1);
        set_colours(static_cast<int16_t>(run.marker.foreground), static_cast<int16_t>(run.marker.background));
        print_wrap_check(std::string(SCREEN_COLUMNS, run.marker.glyph));
        print_text(std::string(SCREEN_COLUMNS, run.marker.glyph));
    }
    // Loads the interpreter state after the fill, so the art starts with colours and a saved
    // cursor it did not set itself.
    ansiFg = run.fg;
    ansiBold = run.bold;
    ansiBg = run.bg;
    ansiBlink = run.blink;
    ansiSavedRow = run.savedRow;
    ansiSavedCol = run.savedColumn;
    set_cursor_position(run.startRow, run.startColumn);
    {
        // The inner scope closes the stream, so the file is complete on disk before ShowArt opens
        // it.
        std::ofstream out(scratch / "data" / "CURLOC.ANS", std::ios::binary | std::ios::trunc);
        for (const std::string& line : art) out << line << "\r\n";
    }
    ShowArt("CURLOC.ANS");
    backgroundAfter = ansiBg;
    Screen screen(SCREEN_ROWS + 1, std::vector<Cell>(SCREEN_COLUMNS + 1));
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        std::string glyphs = ScreenRow(row);
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            screen[row][column] = {glyphs[column - 1], ScreenForeground(row, column), ScreenBackground(row, column)};
    }
    return screen;
}

// The art must paint every cell of the picture window and nothing else,
// whatever was drawn before it and wherever the cursor stood, and leave the
// background black for the description.
void CheckArt(const std::string& file, const std::vector<std::string>& art) {
    // The two runs differ in marker, colour state, saved cursor and start position. A window cell
    // still holding its marker in both runs was never painted. A painted window cell that differs
    // between the runs depends on what came before.
    const ArtRun runs[2] = {
        {{'\xB0', 13, 5}, 1, 8, 4, 16, 5, 5, 13, 1},   // after an encounter line that ended its row
        {{'?', 2, 3}, 6, 0, 2, 0, 20, 70, 12, 80},     // after a blank at the end of row 12
    };
    Screen screens[2];
    int16_t background[2];
    for (int i = 0; i < 2; ++i) screens[i] = DrawArt(art, runs[i], background[i]);
    int outside = 0, unpainted = 0, differing = 0;
    std::string firstOutside;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            // marked[i] tells whether the cell still holds run i's marker.
            bool marked[2] = {screens[0][row][column] == runs[0].marker, screens[1][row][column] == runs[1].marker};
            if (!InWindow(row, column)) {
                // An outside cell counts when either run changed it. outside++ == 0 records only
                // the first such cell, in row-major order.
                if ((!marked[0] || !marked[1]) && outside++ == 0)
                    firstOutside = "row " + std::to_string(row) + ", column " + std::to_string(column);
            } else if (marked[0] && marked[1]) {
                ++unpainted;
            } else if (screens[0][row][column] != screens[1][row][column]) {
                ++differing;
            }
        }
    if (outside > 0)
        Report(file, 2, "the art draws " + std::to_string(outside) + " cells outside the picture window (rows 2-10, columns 18-58), first at " +
                            firstOutside);
    if (unpainted > 0)
        Report(file, 2, "the art leaves " + std::to_string(unpainted) + " cells of the picture window unpainted");
    if (differing > 0)
        Report(file, 2, "the art looks different after other art (" + std::to_string(differing) +
                            " cells): begin it with a colour reset and a cursor position");
    // Both runs must end on background 0, whatever background they started with.
    if (background[0] != 0 || background[1] != 0)
        Report(file, 2, "the art ends on a coloured background, on which the description would print: end it with ESC [0m");
}

// --- Location scripts -------------------------------------------------------------

struct PlaceReference {
    // Collected while scripts are read and resolved in CheckWorld once every script is known, so a
    // script may lead to a place whose file sorts later.
    std::string file;
    int line;
    std::string code;
    std::string why;
};
std::vector<PlaceReference> placeReferences;  // every place a script leads to
struct LevelReference {
    std::string file;
    int line;
    int level;
};
// One entry per level from a script's level line, from 1 up to at most 28.
std::vector<LevelReference> encounterLevels;
struct BossReference {
    std::string file;
    int line;
    int level, entry;
};
std::vector<BossReference> bossReferences;
// Filled only from the first +m entry of each script.
std::set<int> travelSpellsCast;
// Keyed by the upper-case code, which is the same key place references use.
std::map<std::string, std::string> scriptFiles;  // location code -> stored file name
// Set by any script, and tested by CheckWorld after all scripts are checked.
bool winFound = false, finalBossFound = false;

// The line must equal a tag exactly, so "+e " with a trailing blank is not a tag.
bool IsWholeTag(const std::string& line) {
    static const std::set<std::string> tags = {"+8", "+2", "+4", "+6", "++", "+-", "+e", "+g", "+f", "+x", "+t", "+r"};
    return tags.count(line) > 0;
}
// Any line starting with "+m" counts as a travel tag, whatever follows.
bool IsTravelTag(const std::string& line) { return line.rfind("+m", 0) == 0; }
bool IsTag(const std::string& line) { return IsWholeTag(line) || IsTravelTag(line); }
// For example, "i07". The digits are checked later by CheckKeyItem, not here.
bool IsKeyItemLine(const std::string& line) { return line.size() == 3 && line[0] == 'i'; }
// Any line with '-' as its second character counts, for example "2-132" or "2-132-1". CheckPlace
// then tests the full form.
bool IsPlace(const std::string& line) { return line.size() >= 2 && line[1] == '-'; }

class ScriptChecker {
public:
    // tagLines_ gets one flag per line. CheckEntry sets the flag on each line it takes as the
    // start of an entry.
    ScriptChecker(const std::string& file, const std::string& code, std::vector<std::string> lines)
        : file_(file), code_(code), lines_(std::move(lines)), tagLines_(lines_.size(), false) {}

    // The order matters: the level line first, then the art and description, then entries one
    // after another. CheckTagsAreFoundFirst runs last because it needs tagLines_ from all entries.
    void Check() {
        if (lines_.empty()) {
            Report(file_, 0, "the script is empty");
            return;
        }
        CheckLevelLine();
        size_t next = CheckHead();
        // If the art block has no "/", or the script ends before it, no entry is checked.
        if (next == NOWHERE) return;
        while (next < lines_.size()) {
            // Every stray line between entries is reported on its own until the next tag.
            if (!IsTag(lines_[next])) {
                Report(file_, Line(next), "is not the tag line of an entry");
                ++next;
                continue;
            }
            next = CheckEntry(next);
        }
        CheckTagsAreFoundFirst();
    }

private:
    // Marks a head that could not be read to its end.
    static constexpr size_t NOWHERE = static_cast<size_t>(-1);

    int Line(size_t index) const { return static_cast<int>(index) + 1; }
    void Fault(size_t index, const std::string& text) { Report(file_, Line(index), text); }
    // Reports at the script's last line and returns true when index is past the end. Callers then
    // stop reading their entry.
    bool Ended(size_t index, const std::string& what) {
        if (index < lines_.size()) return false;
        Report(file_, static_cast<int>(lines_.size()), "the script ends inside " + what);
        return true;
    }

    // A line that the text window prints. A line that is also a tag is
    // taken for an entry by the commands.
    void TextLine(size_t index, size_t width = TEXT_WIDTH) {
        // A text line that equals a tag is reported instead of measured.
        if (IsTag(lines_[index])) Fault(index, "is taken for the tag line of an entry, since the game looks for tags from the top");
        else CheckTextLine(file_, Line(index), lines_[index], width);
    }

    // For example, "0512" gives levels 5 to 12 for the encounter checks. In "0000" the loop starts
    // at 1 above a high of 0, so no level is recorded.
    void CheckLevelLine() {
        const std::string& line = lines_[0];
        if (line.size() != 4 || !IsDigits(line)) {
            Fault(0, "the level line is four digits: the lowest and the highest enemy level met here");
            return;
        }
        int low = std::stoi(line.substr(0, 2)), high = std::stoi(line.substr(2, 2));
        if (low > high) Fault(0, "the lowest enemy level is above the highest");
        if (high > HIGHEST_ENCOUNTER_LEVEL) Fault(0, "enemy levels above 28 cannot be shown on the play screen");
        for (int level = std::max(low, 1); level <= std::min(high, HIGHEST_ENCOUNTER_LEVEL); ++level)
            encounterLevels.push_back({file_, 1, level});
    }

    // The art block and the description; the index of the first entry line.
    size_t CheckHead() {
        if (lines_.size() < 2) {
            Report(file_, 1, "the script ends before its art block");
            return NOWHERE;
        }
        size_t end = 2;
        while (end < lines_.size() && lines_[end] != "/") ++end;
        if (end >= lines_.size()) {
            Fault(1, "the art block has no end line \"/\"");
            return NOWHERE;
        }
        CheckArt(file_, std::vector<std::string>(lines_.begin() + 1, lines_.begin() + static_cast<long>(end)));
        size_t index = end + 1;
        int rows = 0;
        // The description may take up to nine lines. It ends at "/", which is skipped, or at a
        // "+g" tag, which is returned as the first entry without any "/". Any other tag is
        // reported and also returned as the next entry.
        for (; rows < TEXT_ROWS; ++rows, ++index) {
            if (index >= lines_.size()) {
                Report(file_, static_cast<int>(lines_.size()), "the description has no end line \"/\"");
                return lines_.size();
            }
            if (lines_[index] == "/") return index + 1;
            if (lines_[index] == "+g") return index;
            if (IsTag(lines_[index])) {
                Fault(index, "the description runs into the entries: it needs its end line \"/\" before this tag");
                return index;
            }
            TextLine(index);
        }
        // After nine rows, only a "/" or the next entry can follow. A "+g" at this point is
        // reported but still returned, so its entry is checked.
        if (index < lines_.size() && lines_[index] == "/") return index + 1;
        if (index < lines_.size() && lines_[index] == "+g")
            Fault(index, "the item here is never offered on the screen: the description already fills nine rows");
        return index;
    }

    // Marks the tag as a reached entry start and returns the index just past the entry, where
    // Check expects the next tag.
    size_t CheckEntry(size_t tag) {
        tagLines_[tag] = true;
        const std::string& line = lines_[tag];
        // Travel tags are all named "+m" in messages, whatever spell they carry.
        std::string what = "the " + (IsTravelTag(line) ? std::string("+m") : line) + " entry";
        if (Ended(tag + 1, what)) return tag + 1;
        if (IsTag(lines_[tag + 1])) {
            Fault(tag, what + " is empty: the next line is already a tag");
            return tag + 1;
        }
        if (IsTravelTag(line)) return CheckTravelSpell(tag);
        // The exit tags "+8", "+2", "+4", "+6", "++" and "+-" fall to the default branch.
        switch (line[1]) {
            case 'e': return CheckExamine(tag + 1);
            case 'g': return CheckGet(tag + 1);
            case 'f': return CheckBoss(tag + 1);
            case 'x': return CheckRide(tag + 1);
            case 't':
            case 'r': return CheckTalk(tag + 1, what);
            default: return CheckExitBranch(tag + 1, what);
        }
    }

    // IsLocationCode decides the form, and the region digit must also be at most 6. Valid places
    // are only queued here and tested against scriptFiles later.
    void CheckPlace(size_t index, const std::string& why) {
        const std::string& code = lines_[index];
        if (!IsLocationCode(code) || code[0] > '6') {
            Fault(index, Quoted(code) + " is no place: a place is R-SSS or R-SSS-K with a region digit 0-6");
            return;
        }
        placeReferences.push_back({file_, Line(index), code, why});
    }

    // A destination: a place, or a refusal text shown on the message line.
    void CheckDestination(size_t index) {
        // An empty line is neither a place nor printed text, so it gets its own fault.
        if (IsPlace(lines_[index])) {
            CheckPlace(index, "this line leads there");
        } else if (lines_[index].empty()) {
            Fault(index, "an empty refusal text shows an empty message line");
        } else {
            TextLine(index);
        }
    }

    // With nothingAllowed, "00" means no item. Otherwise 1 to 80 is required, and "0" or "81" is
    // reported.
    void CheckItemNumber(size_t index, const std::string& text, bool nothingAllowed) {
        if (nothingAllowed && text == "00") return;
        auto number = WholeNumber(text);
        if (!number || *number < 1 || *number > ITEM_COUNT) Fault(index, "names no item 1 to 80: " + Quoted(text));
    }

    // "i07" checks "07", that is, item 7.
    void CheckKeyItem(size_t index) { CheckItemNumber(index, lines_[index].substr(1), false); }

    // "a", the art file's name and a destination.
    size_t CheckArtStep(size_t index, const std::string& what) {
        if (Ended(index + 2, what)) return lines_.size();
        if (!HasFile(lines_[index + 1])) Fault(index + 1, "the art file " + Quoted(lines_[index + 1]) + " is missing");
        CheckDestination(index + 2);
        return index + 3;
    }

    // holders is true only for the first alternative after a key-item line. A second key-item line
    // there would not split again.
    size_t CheckAlternative(size_t index, bool holders, const std::string& what) {
        if (Ended(index, what)) return lines_.size();
        if (lines_[index] == "a") return CheckArtStep(index, what);
        if (holders && IsKeyItemLine(lines_[index]))
            Fault(index, "a key-item line here is shown as a refusal text: key-item splits do not nest");
        CheckDestination(index);
        return index + 1;
    }

    // An exit is a place, a key-item split, an art step, or a refusal text.
    size_t CheckExitBranch(size_t index, const std::string& what) {
        const std::string& line = lines_[index];
        if (IsPlace(line)) {
            CheckPlace(index, "this line leads there");
            return index + 1;
        }
        if (IsKeyItemLine(line)) {
            CheckKeyItem(index);
            // For example, "i07", "1-010", "No way." sends holders of item 7 to 1-010 and shows
            // everyone else the text. The two alternatives take the two lines after the key-item
            // line.
            size_t others = CheckAlternative(index + 1, true, what);
            return CheckAlternative(others, false, what);
        }
        if (line == "a") return CheckArtStep(index, what);
        CheckDestination(index);
        return index + 1;
    }

    // For example, "+m05" names spell 5. The exit branch follows the tag like any other exit.
    size_t CheckTravelSpell(size_t tag) {
        const std::string& line = lines_[tag];
        std::string number = line.substr(2);
        if (number.size() != 2 || !IsDigits(number) || std::stoi(number) < 1 || std::stoi(number) > SPELL_COUNT) {
            Fault(tag, "a travel spell's tag is \"+m\" and the spell number 01 to 23");
        } else {
            int spell = std::stoi(number);
            // Only the first "+m" line of a script is ever looked at.
            if (!travelEntrySeen_) travelSpellsCast.insert(spell);
            EffectLine use = SpellUse(spell);
            // A spell with a use effect of its own acts when chosen in the spell book, so no +m
            // entry is ever used for it.
            if (use.wellFormed && use.code >= 1)
                Fault(tag, "spell " + number + " acts in the spell book itself and is never cast here");
        }
        // Set even after a malformed tag, so a later well-formed "+m" in the same script is not
        // counted.
        travelEntrySeen_ = true;
        return CheckExitBranch(tag + 1, "the +m entry");
    }

    // The titles run up to a "/". Then one text per title follows, each ended by its own "/". For
    // example: "Door", "Window", "/", text for Door, "/", text for Window, "/".
    size_t CheckExamine(size_t index) {
        size_t titles = 0;
        for (; index < lines_.size() && lines_[index] != "/"; ++index, ++titles) {
            // The menu prints " k) " and the title in its own colour.
            if (!lines_[index].empty() && lines_[index][0] == '|') Fault(index, "a title's colour code would be shown as text");
            else TextLine(index, TEXT_WIDTH - 4);
        }
        if (Ended(index, "the titles of the +e entry")) return lines_.size();
        // index points at the "/" that ends the empty title list.
        if (titles == 0) Fault(index, "the +e entry has no title to examine");
        if (titles > MOST_EXAMINE_TITLES)
            Fault(index, "more than seven titles: the menu's cancel line falls below the text window, and a tenth cannot be chosen");
        ++index;
        for (size_t text = 1; text <= titles; ++text) {
            size_t first = index;
            for (; index < lines_.size() && lines_[index] != "/"; ++index) CheckExamineLine(index);
            if (Ended(index, "text " + std::to_string(text) + " of the +e entry")) return lines_.size();
            // More than nine lines between a text's start and its "/" are reported once, at the
            // text's first line.
            if (index - first > static_cast<size_t>(TEXT_ROWS)) Fault(first, "the text runs below the text window: at most nine lines");
            ++index;
        }
        return index;
    }

    // Inside examine texts only "+@" and "+&" act. Talk commands there would be printed as they
    // stand.
    void CheckExamineLine(size_t index) {
        const std::string& line = lines_[index];
        std::string head = line.substr(0, 2);
        if (head == "+@") {
            CheckSpellToLearn(index);
        } else if (head == "+&") {
        } else if (head == "+*" || head == "!I" || head == "!B" || head == "!g" || head == "-g" || head == "-$" ||
                   head == "!W" || IsKeyItemLine(line)) {
            Fault(index, "is printed as text: an examine text only acts on \"+@\" and \"+&\" lines");
        } else {
            TextLine(index);
        }
    }

    void CheckSpellToLearn(size_t index) {
        // Blanks on both sides are trimmed, so "+@ 12 " teaches spell 12.
        std::string number = trim_left(trim_right(lines_[index].substr(2)));
        auto spell = WholeNumber(number);
        if (!spell || *spell < 1 || *spell > SPELL_COUNT) Fault(index, "teaches no spell 1 to 23: " + Quoted(number));
    }

    // A line starting with 'i' begins the three-line form: a key-item line, then two item numbers
    // that may each be "00". Anything else is a single item number.
    size_t CheckGet(size_t index) {
        const std::string& line = lines_[index];
        if (!line.empty() && line[0] == 'i') {
            if (!IsKeyItemLine(line)) Fault(index, "a key-item line is \"i\" and the item number in two digits");
            else CheckKeyItem(index);
            if (Ended(index + 2, "the +g entry")) return lines_.size();
            CheckItemNumber(index + 1, lines_[index + 1], true);
            CheckItemNumber(index + 2, lines_[index + 2], true);
            // When both numbers are "00", the three-line form hands out no item.
            if (lines_[index + 1] == "00" && lines_[index + 2] == "00") Fault(index, "the +g entry gives nothing to anyone");
            return index + 3;
        }
        CheckItemNumber(index, line, false);
        return index + 1;
    }

    // For example, "1105123" is level file 11, entry 05, square 123. If the script is 2-132-1, the
    // fight's place becomes 2-123-1, which must have a script of its own.
    size_t CheckBoss(size_t index) {
        const std::string& line = lines_[index];
        if (line.size() != 7 || !IsDigits(line)) {
            Fault(index, "a boss line is seven digits: the level file, the entry and the square of the fight");
            return index + 1;
        }
        int level = std::stoi(line.substr(0, 2)), entry = std::stoi(line.substr(2, 2));
        if (entry < 1 || entry > ENEMY_ENTRIES) Fault(index, "the entry must be 01 to 10");
        bossReferences.push_back({file_, Line(index), level, entry});
        // This is the one combination CheckWorld requires some place to hold.
        if (level == FINAL_BOSS_LEVEL && entry == FINAL_BOSS_ENTRY) finalBossFound = true;
        std::string square = code_;
        square.replace(2, 3, line.substr(4, 3));
        placeReferences.push_back({file_, Line(index), square, "the boss is fought there"});
        return index + 1;
    }

    // A ride is either a place, or up to nine text rows closed by "/". "REFRESH" lines still take
    // a row but are not checked as text.
    size_t CheckRide(size_t index) {
        if (IsPlace(lines_[index])) {
            CheckPlace(index, "the ride leads there");
            return index + 1;
        }
        for (int row = 1;; ++row) {
            if (lines_[index] != "REFRESH") TextLine(index);
            ++index;
            if (Ended(index, "the +x entry")) return lines_.size();
            if (lines_[index] == "/") return index + 1;
            // If nine rows are shown and the next line is not "/", that line is reported. The
            // entry is taken to end there.
            if (row == TEXT_ROWS) {
                Fault(index, "is never shown: a ride text has at most nine rows before its \"/\"");
                return index;
            }
        }
    }

    // --- Talk and read texts: every way through the text, one for each
    // choice of the key items it asks about.

    size_t CheckTalk(size_t start, const std::string& what) {
        size_t end = start;
        while (end < lines_.size() && !IsTag(lines_[end])) ++end;
        // The read flags are reset for each talk entry and span the whole script, so the walk may
        // mark lines past the entry without going out of range.
        readLines_.assign(lines_.size(), false);
        WalkTalk(start, FIRST_TEXT_ROW, false, what, 0);
        for (size_t index = start; index < end; ++index)
            if (!readLines_[index]) Fault(index, "is never shown: no way through the text reads it");
        return end;
    }

    void Read(size_t index) { readLines_[index] = true; }

    // afterSplit: the line at index follows a key-item split and is not
    // tested for a key-item line again.
    void WalkTalk(size_t index, int row, bool afterSplit, const std::string& what, int depth) {
        while (row <= LAST_TEXT_ROW) {
            if (Ended(index, what)) return;
            // index always points at the line after the one being handled. TalkAction advances it
            // further for lines that take operands.
            size_t at = index++;
            Read(at);
            const std::string& line = lines_[at];
            if (!afterSplit && IsKeyItemLine(line)) {
                CheckKeyItem(at);
                if (depth > 10) {
                    Fault(at, "too many key-item lines in one text");
                    return;
                }
                WalkTalk(index, row, true, what, depth + 1);  // a holder reads on
                // The others pass over the holders' lines, which count as
                // shown only where a holder reaches them.
                size_t skip = index;
                while (skip < lines_.size() && lines_[skip] != "/") ++skip;
                if (Ended(skip, what + " (no \"/\" ends the holders' lines of the key item on line " + std::to_string(Line(at)) + ")"))
                    return;
                Read(skip);
                WalkTalk(skip + 1, row, true, what, depth + 1);  // the others read on after the "/"
                return;
            }
            if (afterSplit && IsKeyItemLine(line)) Fault(at, "a key-item line right after another key-item split is printed as text");
            afterSplit = false;
            // "/" ends this path of the text.
            if (line == "/") return;
            // Commands such as a shop, a gift or a toll end the text after they act.
            if (!TalkAction(at, index, row, what)) return;
            ++row;
        }
        // Nine rows are full; the runner reads no further line.
        if (index < lines_.size() && lines_[index] == "/") Read(index);
    }

    // Carries out one line of a talk text on the given row; false when the
    // line ends the text.
    bool TalkAction(size_t at, size_t& index, int row, const std::string& what) {
        const std::string& line = lines_[at];
        std::string head = line.substr(0, 2);
        auto asks = [&]() {
            // A command that asks or messages needs a row below its line, so none may stand on row
            // 22.
            if (row == LAST_TEXT_ROW) Fault(at, "on the ninth row its question or message falls below the text window");
        };
        // Returns the operand line's index and marks it read. It returns nullopt, after a fault,
        // when the script ends first.
        auto next = [&](const std::string& purpose) -> std::optional<size_t> {
            if (Ended(index, what + " (" + purpose + ")")) return std::nullopt;
            Read(index);
            return index++;
        };
        // "+*" ends the text with no operands.
        if (head == "+*") return false;
        if (head == "!I") {
            asks();
            // CheckStock works on a copy of index. That is enough because "!I" ends the text
            // anyway.
            CheckStock(at, index, what);
            return false;
        }
        if (head == "!B") {
            asks();
            if (auto price = next("the sharpener's price")) {
                auto value = WholeNumber(lines_[*price]);
                if (!value || *value < 1 || *value > 30000) Fault(*price, "the price per unit must be 1 to 30000 gold");
            }
            return false;
        }
        if (head == "!g") {
            asks();
            if (auto item = next("the gift")) CheckItemNumber(*item, lines_[*item], false);
            return false;
        }
        if (head == "-g") {
            asks();
            if (auto given = next("the item given up")) CheckItemNumber(*given, lines_[*given], false);
            if (auto received = next("what is received")) {
                // Only the range 1 to 32767 is tested. Per the message, 1 to 80 names an item and
                // 81 up names gold.
                auto value = WholeNumber(lines_[*received]);
                if (!value || *value < 1 || *value > 32767)
                    Fault(*received, "what is received is an item 1 to 80 or an amount of gold 81 to 32767");
            }
            return false;
        }
        if (head == "-$") {
            asks();
            if (auto price = next("the toll")) {
                auto value = WholeNumber(lines_[*price]);
                if (!value || *value < 0 || *value > 30000) Fault(*price, "the toll must be 0 to 30000 gold");
            }
            // Unlike an exit, a toll's destination cannot be a refusal text.
            if (auto place = next("the toll's destination")) {
                if (IsPlace(lines_[*place])) CheckPlace(*place, "the toll leads there");
                else Fault(*place, "the toll's destination must be a place");
            }
            return false;
        }
        // "+@" teaches a spell, and the text goes on on the next row.
        if (head == "+@") {
            CheckSpellToLearn(at);
            return true;
        }
        if (head == "+&") return true;
        // Only the exact line "!W" completes the game. "!Wx" is reported below and then checked as
        // text.
        if (line == "!W") {
            asks();
            winFound = true;
            return false;
        }
        if (head == "!W") Fault(at, "is printed as text: only a line of exactly \"!W\" completes the game");
        TextLine(at);
        return true;
    }

    // Goods come in pairs, an item number followed by its price, until a "/". For example, "12",
    // "150", "30", "40", "/" gives two goods.
    void CheckStock(size_t at, size_t index, const std::string& what) {
        int goods = 0;
        for (;;) {
            if (Ended(index, what + " (the merchant's goods)")) return;
            Read(index);
            if (lines_[index] == "/") break;
            CheckItemNumber(index, lines_[index], false);
            ++goods;
            ++index;
            if (Ended(index, what + " (the merchant's goods)")) return;
            Read(index);
            if (lines_[index] == "/") {
                Fault(index, "a good without a price: its price line is the list's end");
                break;
            }
            auto price = WholeNumber(lines_[index]);
            if (!price || *price < 0 || *price > 30000) Fault(index, "a price must be 0 to 30000 gold");
            ++index;
        }
        if (goods == 0) Fault(at, "the merchant has nothing to sell");
        // Five or more goods are reported once, at the "!I" line.
        if (goods > 4) Fault(at, "a merchant's shop shows at most four goods");
    }

    // The game finds an entry by reading from the top: the first line that
    // matches a tag is taken, wherever it stands.
    void CheckTagsAreFoundFirst() {
        std::set<std::string> seen;
        bool travelSeen = false;
        for (size_t index = 0; index < lines_.size(); ++index) {
            const std::string& line = lines_[index];
            if (!IsTag(line)) continue;
            if (!tagLines_[index]) {
                Fault(index, "is taken for the tag line of an entry, since the game looks for tags from the top");
                continue;
            }
            bool repeated = IsTravelTag(line) ? travelSeen : seen.count(line) > 0;
            if (repeated)
                Fault(index, "a second " + (IsTravelTag(line) ? std::string("+m") : line) + " entry is never reached: the first one counts");
            if (IsTravelTag(line)) travelSeen = true;
            seen.insert(line);
        }
    }

    // file_ is the stored name used in reports. code_ is the upper-case place code that CheckBoss
    // builds squares from.
    std::string file_, code_;
    std::vector<std::string> lines_;
    std::vector<bool> tagLines_, readLines_;
    // Stays true after the first "+m" entry of this script.
    bool travelEntrySeen_ = false;
};

// Only names ending in ".LOC", in any case, are scripts. The code is taken from the upper-case
// name, and faults use the name as stored.
void CheckScripts() {
    for (const auto& [upper, stored] : storedNames) {
        if (upper.size() < 4 || upper.substr(upper.size() - 4) != ".LOC") continue;
        std::string code = upper.substr(0, upper.size() - 4);
        if (!IsLocationCode(code) || code[0] > '6') {
            Report(stored, 0, "a location script is named by its place, R-SSS or R-SSS-K, and \".LOC\"");
            continue;
        }
        scriptFiles[code] = stored;
    }
    // Scripts are checked in code order. Each name came from storedNames, so ReadLines finds it.
    for (const auto& [code, stored] : scriptFiles) ScriptChecker(stored, code, *ReadLines(stored)).Check();
}

// --- What the places need of each other -------------------------------------------------

void CheckWorld() {
    // Must run last: it resolves what the script, enemy, item and spell checks collected.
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
        // A level is reported here when some +f entry uses it or when it is level 11, even if no
        // boss names it.
        if (bossLevels.count(level.level) || level.level == FINAL_BOSS_LEVEL)
            Report(level.file, level.line,
                   "level " + std::to_string(level.level) + " holds bosses, who must not wait as ordinary enemies");
    }
    // With no scripts, the checks that only hold for a world of places are skipped. Only the
    // reference and level faults above remain.
    if (scriptFiles.empty()) return;
    // The places the game itself sends the player to.
    for (const std::string& place : {START_EAGLE, START_SHAGWOOD, START_PHORAX, START_DELIDIA, std::string("0-000")})
        if (!scriptFiles.count(place)) Report(place + ".LOC", 0, "the game sends players to " + place + ", but its script is missing");
    if (!finalBossFound) Report("*.LOC", 0, "no place has the final boss, a +f entry with level file 11 and entry 5");
    if (!winFound) Report("*.LOC", 0, "no talk or read text completes the game with a \"!W\" line");
    // Items whose use line has code 20 need both places. A malformed use line reads as code 0 and
    // is not counted.
    for (int item = 1; item <= ITEM_COUNT; ++item)
        if (ItemUse(item).code == 20)
            for (const std::string& place : {std::string("2-132-1"), std::string("2-132-2")})
                if (!scriptFiles.count(place))
                    Report(place + ".LOC", 0, "item " + std::to_string(item) + " (the magnetic cane) needs this place");
    for (int spell = 1; spell <= SPELL_COUNT; ++spell) {
        EffectLine use = SpellUse(spell), battle = SpellBattle(spell);
        // A well-formed spell whose use and battle lines both lack an effect can only travel. It
        // must be named by the first "+m" entry of at least one script.
        if (use.wellFormed && battle.wellFormed && use.code < 1 && battle.code < 1 && !travelSpellsCast.count(spell))
            Report("magic.eff", 2 * spell - 1, "spell " + std::to_string(spell) + " only travels, but no place has a +m entry for it");
    }
}

bool PrepareScratch() {
    // mkdtemp replaces the six X's and creates the folder, failing if it cannot.
    std::string pattern = (fs::temp_directory_path() / "dravenmoor-check-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    scratch = pattern;
    std::error_code error;
    // DrawArt writes CURLOC.ANS into this data subfolder before each drawing.
    fs::create_directory(scratch / "data", error);
    if (error) return false;
    // These calls come after the scratch folder exists. SetGameFolder receives that folder, so the
    // data folder being checked is not the one the game's code is pointed at.
    UseHeadlessConsole();
    set_skip_on_error();
    SetGameFolder(scratch.string());
    return true;
}

}  // namespace

// The checks run in a fixed order. Item and spell lists come before scripts, because travel
// entries read spell effects. Enemies and scripts come before CheckWorld, which joins their
// results.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dravenmoor-check-world DATA-FOLDER\n";
        return 2;
    }
    folder = argv[1];
    std::error_code error;
    // The error_code overload makes a missing or unreadable path a usage fault with exit status 2,
    // where the throwing overload would raise an exception.
    if (!fs::is_directory(folder, error)) {
        std::cerr << "dravenmoor-check-world: " << folder.string() << " is no folder\n";
        return 2;
    }
    if (!PrepareScratch()) {
        std::cerr << "dravenmoor-check-world: cannot make a scratch folder\n";
        return 2;
    }
    ListFolder();
    CheckItems();
    CheckSpells();
    CheckEnemies();
    CheckScripts();
    CheckWorld();
    // The scratch folder is removed before printing. Any failure to remove it is ignored through
    // the error code.
    fs::remove_all(scratch, error);
    for (const Fault& fault : faults) std::cout << fault.file << ":" << fault.line << ": " << fault.text << "\n";
    std::cout << "dravenmoor-check-world: " << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in "
              << folder.string() << "\n";
    // Status 0 only when no fault at all was recorded.
    return faults.empty() ? 0 : 1;
}
