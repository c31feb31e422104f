// Combat: one battle between the player and a monster, a boss or a sleeping
// character, from the opening screen to the saved result.
//
// Program-wide variables used here (defined in visit/program_state.h):
// battleKind, encounterLevel, retreatFlag, deathShield, bossId,
// enemyDefensePct, enemyResist, enemyWeak and the player state.
#pragma once

#include <cstdint>
#include <string>

#include "visit/program_state.h"

namespace dravenmoor {

// Kinds of battle (battleKind) and the target of a boss battle.
constexpr int16_t BATTLE_KIND_NORMAL = 0;       // the enemy waiting in a direction
constexpr int16_t BATTLE_KIND_BOSS = 1;         // the boss of a location script
constexpr int16_t BATTLE_KIND_PVP_OFFSET = 100; // + the user number of a sleeping character
constexpr int16_t BOSS_BATTLE_ARGUMENT = 50;

// Gives the battle's own program-wide variables their start values; called
// by InitializeProgram.
void ResetCombatState();

// One whole fight against the opponent that target and battleKind choose.
// Returns after a victory or a retreat with battleKind 0, the player saved,
// keyPressed empty and the place drawn again; a lost battle never returns.
void RunBattle(int16_t target);

}  // namespace dravenmoor
