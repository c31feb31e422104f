// What the battle tests share: the fixture world in a game folder, the play
// regime, a player ready to fight, and helpers to set up an opponent and to
// replay the random generator.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "support/harness.h"

namespace dravenmoor::combat_test {

// Item 48, the weapon every test player holds, and its line of item.lst.
constexpr int16_t TEST_WEAPON = 48;
inline const std::string TEST_WEAPON_NAME = "Notched Sword";

// The fixture world copied in, item.lst with the test weapon, failures
// skipped, and a player of level 1 with plenty of HP, a fixed blow of 10
// and no armour, element or evasion.
struct Battle : harness::Headless {
    explicit Battle(double seconds = 36000) : harness::Headless("12-14-2026", seconds) {
        folder.copyFixtureWorld();
        std::string items;
        for (int item = 1; item <= 80; ++item)
            items += (item == TEST_WEAPON ? TEST_WEAPON_NAME : "Item " + std::to_string(item)) + "\r\n";
        folder.write("item.lst", items);
        set_skip_on_error();
        InitializeProgram();
        ResetPlayerState();
        playerName = "Brannoc";
        hp = hpMax = 200;
        mp = mpMax = 20;
        attackMin = attackMax = 10;
        defense = 0;
        evadePct = 0;
        equipped(1) = TEST_WEAPON;
    }
};

// An opponent with the given HP and nothing else: no armour, evasion,
// elements or actions.
inline void PlainOpponent(int16_t hpValue, const std::string& name = "Test Dummy") {
    enemyName = name;
    enemyWeaponName = "Stick";
    enemyHp = enemyHpMax = hpValue;
    enemyAttackMin = enemyAttackMax = 1;
    enemyElement = enemyDefensePct = enemyEvadePct = enemyResist = enemyWeak = 0;
    enemySpells.fill(0);
    enemyHasGodbook = enemyLifeShield = enemyLifeCasts = enemyCataclysmCast = 0;
}

// The game's generator worked by hand from a state (random_state()): each
// draw advances the 24-bit state by state * 16598013 + 12820163 and takes
// the integer part of state / 2^24 times the count of values. A test takes
// the state before the code under test runs and so knows every value that
// code will draw, in order.
struct Replay {
    uint32_t state;
    int16_t Roll(int16_t low, int16_t high) {
        state = (state * 16598013u + 12820163u) & 0xFFFFFFu;
        float fraction = static_cast<float>(state) / 16777216.0f;
        int32_t value = static_cast<int32_t>(static_cast<double>(fraction) * (high - low + 1)) + low;
        return static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(value, low), high));
    }
};

// The message pane's text on a row (columns 24 to 76), trailing blanks cut.
inline std::string PaneText(int row) {
    std::string text = harness::Cells(row, 24, 76);
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The menu pane's text on a row (columns 2 to 21), trailing blanks cut.
inline std::string MenuText(int row) {
    std::string text = harness::Cells(row, 2, 21);
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The lines of a data file's bytes, split at CR LF.
inline std::vector<std::string> Lines(const std::string& bytes) { return harness::FileLines(bytes); }

}  // namespace dravenmoor::combat_test
