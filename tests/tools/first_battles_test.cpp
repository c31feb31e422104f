// The shipped enemy levels against a new character who only attacks: the
// enemies of level 1 can be beaten, the deep thrones of level 11 cannot.
// Each enemy is fought as a fight of its own, chosen by its entry, with a
// fixed set of seeds, so the outcome is the same on every run.
#include <gtest/gtest.h>

#include <string>

#include "combat/combat.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

constexpr int FIGHTS_PER_ENEMY = 10;

enum class Result { Won, Lost, NoBattle };

// A new character, standing nowhere that is saved, fights entry `entry` of
// the level file, pressing "a" (attack) at every key wait.
Result FightAsNewCharacter(int16_t level, int16_t entry, int seed) {
    Headless console;
    set_skip_on_error();
    std::string file = std::string("ENEMIES.L") + (level < 10 ? "0" : "") + std::to_string(level);
    for (const std::string& name : {file, std::string("item.lst"), std::string("item.eff"), std::string("BATTLE.ANS")})
        console.folder.copyShipped(name);
    ResetPlayerState();
    seed_random(seed);
    enemyName.clear();
    battleKind = BATTLE_KIND_BOSS;  // the entry is chosen, not drawn
    encounterLevel(1) = level;
    encounterLevel(2) = entry;
    PushKeys(std::string(400, 'a'));
    Outcome outcome = RunGame([] { RunBattle(BOSS_BATTLE_ARGUMENT); });
    if (enemyName.empty()) return Result::NoBattle;
    return outcome == Outcome::Returned && hp >= 1 ? Result::Won : Result::Lost;
}

int Victories(int16_t level, int16_t entry) {
    int won = 0;
    for (int fight = 0; fight < FIGHTS_PER_ENEMY; ++fight) {
        Result result = FightAsNewCharacter(level, entry, 1000 + 37 * fight + entry);
        EXPECT_NE(result, Result::NoBattle) << "level " << level << ", entry " << entry << " names no enemy";
        won += result == Result::Won;
    }
    return won;
}

TEST(FirstBattles, ANewCharacterBeatsLevelOneAndNeverLevelEleven) {
    int wonAtLevelOne = 0;
    for (int16_t entry = 1; entry <= 10; ++entry) {
        int won = Victories(1, entry);
        wonAtLevelOne += won;
        EXPECT_GE(won, FIGHTS_PER_ENEMY * 7 / 10) << "level 1, entry " << entry;
    }
    EXPECT_GE(wonAtLevelOne, 10 * FIGHTS_PER_ENEMY * 9 / 10);
    for (int16_t entry = 1; entry <= 10; ++entry) EXPECT_EQ(Victories(11, entry), 0) << "level 11, entry " << entry;
}

}  // namespace
