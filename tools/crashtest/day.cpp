#include "crashtest/day.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/harness.h"

namespace dravenmoor::crashtest {

namespace {

namespace fs = std::filesystem;
using harness::FileLines;

constexpr int ITEM_COUNT = 80;
constexpr int SPELL_COUNT = 23;
constexpr int ITEM_MAP = 1;
constexpr int ITEM_GODBOOK = 3;
constexpr int ITEM_START_WEAPON = 48;
constexpr int ITEM_START_ARMOUR = 68;
// What a new character holds: the map, the knife it wields and the jerkin it wears.
const std::vector<int> START_KIT = {ITEM_MAP, ITEM_START_WEAPON, ITEM_START_ARMOUR};
// A day long past: the prepared characters get a new day's turns and HP.
const std::string LAST_PLAYED = "01-01-2000";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The world's place scripts by location code, in name order.
std::map<std::string, std::vector<std::string>> PlaceScripts(const fs::path& data) {
    std::map<std::string, std::vector<std::string>> scripts;
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".LOC")) scripts[name.substr(0, name.size() - 4)] = FileLines(ReadFile(entry.path()));
    }
    return scripts;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The boss line FFEESSS after a place's "+f": enemy level file FF, entry EE,
// the fight on square SSS of the place's region.
bool FindBoss(const fs::path& data, const std::string& place, const std::vector<std::string>& script, BossPlace& boss) {
    auto tag = std::find(script.begin(), script.end(), "+f");
    if (tag == script.end() || tag + 1 == script.end()) return false;
    const std::string& line = *(tag + 1);
    if (line.size() != 7 || !IsDigits(line)) return false;
    std::string reward = FileLines(ReadFile(data / ("ENEMIES.L" + line.substr(0, 2)))).front();
    boss = {place, place.substr(0, 2) + line.substr(4, 3), std::atoi(reward.c_str())};
    return true;
}

// Whether the place's read text ("+r" up to its "/") ends the game ("!W").
bool ReadTextEndsGame(const std::vector<std::string>& script) {
    auto line = std::find(script.begin(), script.end(), "+r");
    for (; line != script.end() && *line != "/"; ++line)
        if (*line == "!W") return true;
    return false;
}

std::string NumberItem(int value) { return (value < 0 ? "" : " ") + std::to_string(value) + " "; }

// Every number but the last followed by a blank and padded to the next 14
// columns, the last as it is: lines 8 and 9 of a record.
std::string ZonedNumbers(const std::vector<int>& numbers) {
    std::string line;
    for (size_t i = 0; i + 1 < numbers.size(); ++i) {
        line += NumberItem(numbers[i]) + " ";
        line.resize((line.size() + 13) / 14 * 14, ' ');
    }
    return line + NumberItem(numbers.back());
}

// The record as the game writes it: twelve lines, every holding and spell
// as its value + 1 in one byte.
std::string RecordText(const Prepared& character) {
    std::string items(ITEM_COUNT, '\x01');
    for (int item : character.items) items[static_cast<size_t>(item - 1)] = '\x02';
    std::string spells(SPELL_COUNT, '\x01');
    const int mp = 10;
    const int evasion = 0;
    const int strength = 0;
    std::vector<std::string> lines = {
        character.handle,
        character.location,
        character.revivePoint,
        LAST_PLAYED,
        NumberItem(character.turns),
        items,
        spells,
        ZonedNumbers({character.experience, character.level, character.hp, mp, character.hp, mp, character.gold,
                      evasion, character.experience + 500, ITEM_START_WEAPON}),
        ZonedNumbers({ITEM_START_ARMOUR, character.attack, character.attack, character.defense, 0, 0, 0, strength,
                      character.completions}),
        character.sex,
        NumberItem(1),
        NumberItem(0),
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void AppendLine(const fs::path& file, const std::string& line) {
    std::ofstream(file, std::ios::binary | std::ios::app) << line << "\r\n";
}

}  // namespace

DayPlan& Day() {
    static DayPlan day;
    return day;
}

std::string SquareOf(const std::string& location) { return location.substr(0, 5); }

const std::string& FileOf(const Files& files, const std::string& name) {
    static const std::string none;
    auto file = files.find(name);
    return file == files.end() ? none : file->second;
}

std::string PlanDay(const std::string& folder) {
    fs::path data = fs::path(folder) / "data";
    auto scripts = PlaceScripts(data);
    DayPlan& day = Day();
    std::string ending;
    for (const auto& [place, script] : scripts) {
        BossPlace boss;
        if (FindBoss(data, place, script, boss)) day.bosses.push_back(boss);
        if (ending.empty() && ReadTextEndsGame(script)) ending = place;
    }
    if (ending.empty()) return "no place's read text ends the game";
    // The final boss is fought on the ending's square, an ordinary boss
    // anywhere else.
    auto finalBoss = std::find_if(day.bosses.begin(), day.bosses.end(),
                                  [&](const BossPlace& boss) { return boss.fightSquare == SquareOf(ending); });
    auto boss = std::find_if(day.bosses.begin(), day.bosses.end(),
                             [&](const BossPlace& boss) { return boss.fightSquare != SquareOf(ending); });
    if (finalBoss == day.bosses.end()) return "no boss is fought on the square of the ending, " + ending;
    if (boss == day.bosses.end()) return "no place has a boss besides the final one";
    // Squares away from Eagle, where the first three visits walk, that
    // nobody else sleeps on: the two attacks and the Godbook, each on its
    // own.
    std::vector<std::string> quiet;
    for (const auto& [place, script] : scripts) {
        bool taken = place[0] <= '1' || SquareOf(place) == SquareOf(ending) ||
                     std::any_of(day.bosses.begin(), day.bosses.end(), [&](const BossPlace& boss) {
                         return SquareOf(boss.place) == SquareOf(place) || boss.fightSquare == SquareOf(place);
                     });
        if (place.size() == 5 && !taken) quiet.push_back(place);
    }
    if (quiet.size() < 4) return "too few places without a boss";
    std::string godbook = FileLines(ReadFile(data / "item.lst")).at(ITEM_GODBOOK - 1);

    auto strong = [](std::string password, std::string handle, std::string sex, std::string place) {
        // Blows no opponent of the world survives, armour no blow gets through.
        return Prepared{password, handle, sex, place, place, 250, 2000, 10, 999, 500, 9999, 100, 0, START_KIT};
    };
    auto plain = [](std::string password, std::string handle, std::string sex, std::string place, int completions) {
        return Prepared{password, handle, sex, place, place, 250, 5000, 20, 200, 1000, 40, 20, completions, START_KIT};
    };
    Prepared victim{"WENDEL", "Wendel", "M", quiet[0], quiet[2], 250, 500, 3, 20, 300, 1, 0, 0, START_KIT};
    Prepared godbookHolder = plain("GODRIC", "Godric", "M", quiet[1], 0);
    godbookHolder.items.push_back(ITEM_GODBOOK);
    // Blows that do no harm to a sleeper that takes none: it falls at the
    // sleeper's first blow.
    Prepared rash{"TAMSIN", "Tamsin", "F", quiet[3], quiet[2], 250, 800, 5, 60, 200, 1, 0, 0, START_KIT};
    // One blow kills him: Fenwick dies at the boss's hands.
    Prepared feeble{"FENWICK", "Fenwick", "M", boss->place, boss->place, 250, 100, 1, 1, 10, 1, 0, 0, START_KIT};
    day.prepared = {
        strong("BRANNOC", "Brannoc", "M", quiet[0]),
        victim,
        strong("OSTRID", "Ostrid", "F", boss->place),
        strong("VARGA", "Varga", "F", finalBoss->place),
        plain("MAELIS", "Maelis", "F", ending, 0),
        plain("PEREGRINE", "Peregrine", "M", ending, 4),
        godbookHolder,
        rash,
        strong("HALVARD", "Halvard", "M", quiet[3]),
        feeble,
    };

    using enum Step;
    auto square = [](const std::string& place) { return place.substr(2, 3); };
    day.visits = {
        {{"YORICK", "Yorick", "m", {Shop, Battle, GoHome, Quit}}, 36000, ""},
        {{"ZARINA", "Zarina", "f", {StapleNote, Seduce, AttackSleeper, Quit}}, 40000, ""},
        {{"YORICK", "Yorick", "m", {Battle, GoHome, Quit}}, 44000, ""},
        {{"BRANNOC", "Brannoc", "m", {AttackSleeper, Quit}}, 48000, "|12Brannoc attacked and killed Wendel!"},
        {{"OSTRID", "Ostrid", "f", {FightBoss, Quit}, square(boss->place)}, 52000, "|14Ostrid encountered the "},
        {{"VARGA", "Varga", "f", {FightBoss, Quit}, square(finalBoss->place)}, 56000, "|11Varga has slain "},
        {{"MAELIS", "Maelis", "f", {ReadEnding, Quit}, square(ending)}, 60000, "|08Maelis woke up"},
        {{"PEREGRINE", "Peregrine", "m", {ReadEnding, Quit}, square(ending)}, 64000, "|15Thanks to Peregrine,"},
        {{"GODRIC", "Godric", "m", {UseItem, Quit}, "", godbook}, 68000, "|31Godric has attained immortality!"},
        {{"TAMSIN", "Tamsin", "f", {AttackSleeper, Quit}}, 72000,
         "|12Tamsin attacked Halvard, and was brutally slaughtered!"},
        {{"FENWICK", "Fenwick", "m", {FightBoss, Quit}, square(boss->place)}, 76000, "|12Fenwick was killed in battle by "},
    };
    day.attacks = {{1, "Zarina", "Yorick", false}, {3, "Brannoc", "Wendel", true}, {9, "Tamsin", "Halvard", false, true}};
    std::printf("crashtest: the attacks on %s and %s, the bosses of %s and %s, the ending at %s, the %s on %s\n",
                quiet[0].c_str(), quiet[3].c_str(), boss->place.c_str(), finalBoss->place.c_str(), ending.c_str(),
                godbook.c_str(), quiet[1].c_str());
    return "";
}

void WritePrepared(const std::string& folder, const std::map<std::string, std::string>& storedForms) {
    fs::path data = fs::path(folder) / "data";
    size_t users = FileLines(ReadFile(data / "USERS.DAT")).size();
    for (const Prepared& character : Day().prepared) {
        ++users;
        std::ofstream(data / ("USER" + std::to_string(users)), std::ios::binary) << RecordText(character);
        AppendLine(data / "USERS.HND", character.handle);
        AppendLine(data / "USERS.DAT", storedForms.at(character.password));
        AppendLine(data / (SquareOf(character.location) + ".SLP"), character.handle);
    }
    // The count of users, as the game writes it.
    std::ofstream(data / "users.num", std::ios::binary) << " " << users << " \r\n";
}

}  // namespace dravenmoor::crashtest
