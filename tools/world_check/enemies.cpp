// The enemy level files: the rewards line and ten records of three lines,
// each field within what the battle can carry and show.
#include <algorithm>
#include <set>

#include "console/console.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

std::string EnemyFileName(int level) {
    std::string digits = std::to_string(level);
    if (digits.size() < 2) digits = "0" + digits;
    return "ENEMIES.L" + digits;
}

namespace {

// Numbers separated by commas or blanks, as the game reads them.
std::optional<std::vector<long>> NumberFields(const std::string& text) {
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

struct EnemyName {
    std::string file;
    int line;
    std::string name;
};
std::vector<EnemyName> enemyNames;  // every record's, but the final boss's
std::string finalBossName;

// A name as the news reads it: without a leading "The ", in capitals.
std::string NewsName(const std::string& name) {
    std::string upper = upper_case(name);
    return upper.rfind("THE ", 0) == 0 ? upper.substr(4) : upper;
}

// The news of a boss's defeat writes "the " before its name; only the final
// boss's defeat has a line of its own, which names it "The Varkalen".
void CheckEnemyRecord(const std::string& file, int first, const std::vector<std::string>& lines, bool finalBoss) {
    const std::string& name = lines[first - 1];
    if (finalBoss)
        finalBossName = name;
    else
        enemyNames.push_back({file, first, name});
    const std::string& weapon = lines[first];
    CheckListText(file, first, name, ENEMY_NAME_WIDTH, "enemy's name");
    if (!finalBoss && (upper_case(name.substr(0, 4)) == "THE " || upper_case(name) == "THE"))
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
    for (size_t flag = 8; flag < ENEMY_NUMBERS; ++flag) range(flag, 0, 1, "an action flag");
    // The elements of every blow it can strike: its weapon's, and those of
    // Fire, Ice, Lightning and Quake; Plasma and the Cataclysm get through
    // any block, a random element through all but one.
    static const char* const ELEMENTS[] = {"", "fire", "ice", "lightning", "earth"};
    std::set<long> blows = {n[3]};
    for (long element = 1; element <= 4; ++element)
        if (n[7 + static_cast<size_t>(element)] == 1) blows.insert(element);
    bool unblocked = n[12] == 1 || n[13] == 1;  // Plasma, Cataclysm
    if (blows.size() == 1 && *blows.begin() >= 1 && *blows.begin() <= 4 && !unblocked)
        Report(file, first + 2, std::string("every blow it strikes is ") + ELEMENTS[*blows.begin()] +
                                    ": an armor that blocks it leaves the enemy harmless");
}

void CheckEnemyFile(const std::string& storedName, int level) {
    std::string file = storedName;
    auto lines = ReadLines(file);
    bool complete = static_cast<int>(lines->size()) == ENEMY_FILE_LINES;
    if (!complete) Report(file, 0, "holds " + std::to_string(lines->size()) + " lines, not 31 (the rewards and ten records)");
    lines->resize(std::max<size_t>(lines->size(), ENEMY_FILE_LINES));
    auto rewards = NumberFields((*lines)[0]);
    if (!rewards || rewards->size() != 4) {
        Report(file, 1, "the first line holds four whole numbers: least and most experience, least and most gold");
    } else {
        const std::vector<long>& r = *rewards;
        if (r[0] < 0 || r[0] > r[1] || r[1] > 25480) Report(file, 1, "the experience must run from 0 up, the least first, at most 25480");
        if (r[2] < 0 || r[2] > r[3] || r[3] > 30000) Report(file, 1, "the gold must run from 0 up, the least first, at most 30000");
    }
    for (int entry = 1; entry <= ENEMY_ENTRIES; ++entry)
        CheckEnemyRecord(file, 3 * entry - 1, *lines, level == FINAL_BOSS_LEVEL && entry == FINAL_BOSS_ENTRY);
    enemyLevels[level] = complete;
}

}  // namespace

void CheckEnemies() {
    for (const auto& [upper, stored] : storedNames) {
        if (upper.rfind("ENEMIES.L", 0) != 0) continue;
        std::string digits = upper.substr(9);
        if (!IsDigits(digits) || digits.size() > 3 || EnemyFileName(std::stoi(digits)) != upper) {
            Report(stored, 0, "an enemy level file is named ENEMIES.L and its level in two or three digits");
            continue;
        }
        CheckEnemyFile(stored, std::stoi(digits));
    }
    if (!enemyLevels.count(FINAL_BOSS_LEVEL))
        Report(EnemyFileName(FINAL_BOSS_LEVEL), 0, "the file of the final boss (level file 11, entry 5) is missing");
    // The final boss is met once, on its throne: no other record, used or
    // not, may pass for it.
    if (!finalBossName.empty())
        for (const EnemyName& other : enemyNames)
            if (NewsName(other.name) == NewsName(finalBossName))
                Report(other.file, other.line, "only the final boss (level file 11, entry 5) may be named " + Quoted(finalBossName));
}

}  // namespace dravenmoor::world_check
