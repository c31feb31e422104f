// Monsters and bosses: the opponent read from an enemy level file.
//
// data/ENEMIES.L<nn> holds the ten monsters of one enemy level:
//
//   line 1       experience min, max, gold min, max: the reward of each of them
//   lines 2-31   ten records of three lines: the name, the weapon's name, and
//                eighteen numbers: HP, damage min, max, weapon element,
//                armour %, evasion %, element blocked, element weak to, and
//                the flags of the actions Fire, Ice, Lightning, earth, Plasma,
//                Cataclysm, Life, Cure1, Cure2, Speed
#include <array>

#include "combat/combat.h"
#include "records/random_integers.h"
#include "records/saving.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t ENEMY_FILE = 35;

// The eighteen numbers of a record's third line, in their order.
std::array<int16_t*, 18> RecordNumbers() {
    return {&enemyHp,       &enemyAttackMin,  &enemyAttackMax, &enemyElement,   &enemyDefensePct, &enemyEvadePct,
            &enemyResist,   &enemyWeak,       &enemySpells(1), &enemySpells(2), &enemySpells(3),  &enemySpells(4),
            &enemySpells(5), &enemySpells(6), &enemySpells(7), &enemySpells(8), &enemySpells(9),  &enemySpells(10)};
}

// The opponent of a file or entry that holds none: no name, no numbers, no
// reward. It falls in the first round.
void ClearMonster() {
    enemyName.clear();
    enemyWeaponName.clear();
    for (int16_t* number : RecordNumbers()) *number = 0;
    expRewardMin = expRewardMax = goldRewardMin = goldRewardMax = 0;
}

// Reads the reward line and the record after `skipped` others from the open
// file. Returns whether the record was there whole.
bool ReadMonster(int16_t skipped) {
    uint64_t before = failure_count();
    expRewardMin = read_number_field(ENEMY_FILE);
    expRewardMax = read_number_field(ENEMY_FILE);
    goldRewardMin = read_number_field(ENEMY_FILE);
    goldRewardMax = read_number_field(ENEMY_FILE);
    for (int line = 1; line <= ENEMY_RECORD_LINES * skipped; ++line) read_line_from_file(ENEMY_FILE);
    enemyName = read_line_from_file(ENEMY_FILE);
    enemyWeaponName = read_line_from_file(ENEMY_FILE);
    for (int16_t* number : RecordNumbers()) *number = read_number_field(ENEMY_FILE);
    return failure_count() == before;
}

}  // namespace

std::string EnemyLevelFileName(int16_t level) {
    std::string digits = trim_left(int16_to_text(level));
    if (digits.size() < 2) digits = "0" + digits;
    return "ENEMIES.L" + digits;
}

bool MonsterIsThere(int16_t level, int16_t entry) {
    if (level < 1 || entry < 1 || entry > ENEMIES_PER_LEVEL) return false;
    uint64_t before = failure_count();
    open_file(ENEMY_FILE, EnemyLevelFileName(level), FileMode::Read);
    if (failure_count() != before) return false;
    // Read as the battle reads it; the opponent is left empty again, as no
    // battle is under way.
    bool whole = ReadMonster(static_cast<int16_t>(entry - 1));
    close_file(ENEMY_FILE);
    bool named = !enemyName.empty();
    ClearMonster();
    return whole && named;
}

bool LoadMonster(int16_t target) {
    enemyHasGodbook = 0;  // no monster and no boss holds it
    int16_t level = 0;
    int16_t entry = 0;
    if (target <= LAST_DIRECTION_TARGET) {
        level = encounterLevel(target);
        int16_t skipped = RollRandom(0, ENEMIES_PER_LEVEL - 1);
        entry = static_cast<int16_t>(skipped + 1);
    } else {
        level = encounterLevel(1);
        entry = encounterLevel(2);
        encounterLevel(1) = 0;
        encounterLevel(2) = 0;
    }

    // Sounder than reading whatever lines the numbers lead to: a level below
    // 1 or an entry outside 1 to 10 names no monster, and a record that the
    // file does not hold whole (a missing or short file) gives no reward, so
    // nobody is paid for a monster that is not there.
    ClearMonster();
    if (level >= 1 && entry >= 1 && entry <= ENEMIES_PER_LEVEL) {
        uint64_t before = failure_count();
        open_file(ENEMY_FILE, EnemyLevelFileName(level), FileMode::Read);
        if (failure_count() == before) {
            if (!ReadMonster(static_cast<int16_t>(entry - 1)))
                expRewardMin = expRewardMax = goldRewardMin = goldRewardMax = 0;
            close_file(ENEMY_FILE);
        } else if (IsReadError(last_failure_number())) {
            // A file that is there but cannot be read is never taken for a
            // missing one: there is no opponent to fight.
            return false;
        }
    }
    enemyHpMax = enemyHp;
    return true;
}

}  // namespace dravenmoor
