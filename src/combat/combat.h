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

// --- The opponent of the running battle ----------------------------------------
// enemyDefensePct, enemyResist and enemyWeak live in visit/program_state.h.
inline std::string enemyName;        // the opponent's name
inline std::string enemyWeaponName;  // the name of its weapon, shown in its attack line
inline int16_t enemyHp = 0;          // current hit points; 0 or less: fallen
inline int16_t enemyHpMax = 0;       // hit points at the start of the battle
inline int16_t enemyAttackMin = 0;   // its weapon damage roll, lower bound
inline int16_t enemyAttackMax = 0;   // its weapon damage roll, upper bound
inline int16_t enemyElement = 0;     // element of its weapon; 6: random per blow
inline int16_t enemyEvadePct = 0;    // its evasion percentage
inline Indexed<int16_t, 1, 10> enemySpells;  // above 0: the opponent may take that action
inline int16_t enemyHasGodbook = 0;  // 1: the opponent holds the Godbook
inline int16_t enemyLifeShield = 0;  // 1 while its Life spell is active
inline int16_t enemyLifeCasts = 0;   // Life spells cast in this battle
inline int16_t enemyCataclysmCast = 0;  // 1 once it has summoned its Cataclysm
inline int16_t expRewardMin = 0;     // bounds of the experience won
inline int16_t expRewardMax = 0;
inline int16_t goldRewardMin = 0;    // bounds of the gold won
inline int16_t goldRewardMax = 0;

// --- Further battle-wide values ----------------------------------------------------
// retreatFlag, deathShield and bossId live in visit/program_state.h.
inline int16_t maxDamageFlag = 0;    // 1: weapon blows deal their maximum for the rest of the battle
inline Indexed<int16_t, 1, 47> battleMenu;  // the entries of a battle menu
inline std::string victimNumberText;           // a sleeper fight: the victim's user number as text,
inline std::string attackerObjectPronoun;      // the attacker's pronouns,
inline std::string attackerSubjectPronoun;
inline std::string attackerPossessivePronoun;
inline std::string victimLocation;             // and the victim's square

// --- The player's battle stats as the battle began -----------------------------------
inline int16_t savedPlayerResist = 0;
inline int16_t savedPlayerWeak = 0;
inline int16_t savedWeaponElement = 0;
inline int16_t savedEvadePct = 0;
inline int16_t savedStrength = 0;
inline int16_t savedDefense = 0;
inline int16_t savedAttackMin = 0;
inline int16_t savedAttackMax = 0;

// Gives the battle's own program-wide variables their start values; called
// by InitializeProgram.
void ResetCombatState();

// One whole fight against the opponent that target and battleKind choose.
// Returns after a victory or a retreat with battleKind 0, the player saved,
// keyPressed empty and the place drawn again; a lost battle never returns.
void RunBattle(int16_t target);

}  // namespace dravenmoor
