// Combat: one battle between the player and a monster, a boss or a sleeping
// character, from the opening screen to the saved result.
//
// Program-wide variables used here (defined in state/program_state.h):
// battleKind, encounterLevel, retreatFlag, deathShield, bossId,
// enemyDefensePct, enemyResist, enemyWeak and the player state.
#pragma once

#include <cstdint>
#include <string>

#include "state/program_state.h"

namespace dravenmoor {

// Kinds of battle (battleKind) and the target of a boss battle.
constexpr int16_t BATTLE_KIND_NORMAL = 0;       // the enemy waiting in a direction
constexpr int16_t BATTLE_KIND_BOSS = 1;         // the boss of a location script
constexpr int16_t BATTLE_KIND_PVP_OFFSET = 100; // + the user number of a sleeping character
constexpr int16_t BOSS_BATTLE_ARGUMENT = 50;
// A target above this is a boss: its level file and entry are in encounterLevel(1) and (2).
constexpr int16_t LAST_DIRECTION_TARGET = 49;

// keyPressed after a round's command that took no turn: the opponent does not act.
inline const std::string KEY_NO_TURN = "*";

// Where every command's messages start: row 18 of the message pane.
constexpr int16_t COMMAND_MESSAGE_ROW = 18;
constexpr int16_t MESSAGE_PANE_COLUMN = 24;
// The menu pane of the battle screen (PrintBattleLine's pane; MESSAGE_PANE
// is the message pane).
constexpr int16_t MENU_PANE = 0;
// Positions of the battle menu, and its rows per page (keys "1" to "6").
constexpr int16_t BATTLE_MENU_SIZE = 47;
constexpr int16_t BATTLE_MENU_PAGE = 6;
// A retreat succeeds on a roll from 1 to this of 100; never from a boss.
constexpr int16_t RETREAT_ROLL_LIMIT = 50;

// The status readout of row 1 (HP and MP), drawn in every round and after the battle.
constexpr int16_t STATUS_ROW = 1;
constexpr int16_t STATUS_HP_COLUMN = 61;
constexpr int16_t STATUS_MP_COLUMN = 74;

// Elements, the boss characters' ids, the items they drop and the limits of
// rewards and level-ups are game constants of state/program_state.h.

// The opponent's actions (enemyAction); 1 to 10 are also the places of its
// flags in enemySpells.
constexpr int16_t ENEMY_ACTION_NONE = -1;  // while none is chosen
constexpr int16_t ENEMY_ACTION_ATTACK = 0;
constexpr int16_t ENEMY_ACTION_FIRE = 1;
constexpr int16_t ENEMY_ACTION_ICE = 2;
constexpr int16_t ENEMY_ACTION_LIGHTNING = 3;
constexpr int16_t ENEMY_ACTION_EARTH = 4;
constexpr int16_t ENEMY_ACTION_PLASMA = 5;
constexpr int16_t ENEMY_ACTION_CATACLYSM = 6;
constexpr int16_t ENEMY_ACTION_LIFE = 7;
constexpr int16_t ENEMY_ACTION_CURE1 = 8;
constexpr int16_t ENEMY_ACTION_CURE2 = 9;
constexpr int16_t ENEMY_ACTION_SPEED = 10;
// The opponent casts Life at most this many times in a battle.
constexpr int16_t ENEMY_LIFE_CASTS_MAX = 3;
// The player's hp after the Godbook holder's blow.
constexpr int16_t INSTANT_KILL_HP = -9999;

// Monsters in one enemy level file, and the lines of one of them.
constexpr int16_t ENEMIES_PER_LEVEL = 10;
constexpr int16_t ENEMY_RECORD_LINES = 3;

// --- The opponent of the running battle ----------------------------------------
// enemyDefensePct, enemyResist and enemyWeak live in state/program_state.h.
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
// retreatFlag, deathShield and bossId live in state/program_state.h.
inline int16_t maxDamageFlag = 0;    // 1: weapon blows deal their maximum for the rest of the battle
inline Indexed<int16_t, 1, BATTLE_MENU_SIZE> battleMenu;  // spells or items of a battle menu by position; 0: none
inline std::string victimNumberText;           // a sleeper fight: the victim's user number as text,
inline std::string attackerObjectPronoun;      // the attacker's pronouns,
inline std::string attackerSubjectPronoun;
inline std::string attackerPossessivePronoun;
inline std::string victimLocation;             // and the victim's square
inline std::string attackerSex;                // a sleeper fight: the attacker's sex code
inline std::string victimSpellsText;           // the victim's spell line, a byte per spell
inline std::string victimSex;                  // the victim's sex code (read, not used)
inline int16_t victimWeapon = 0;               // the victim's weapon item
inline int16_t victimStrength = 0;             // the victim's strength, added to its damage

// --- One round -------------------------------------------------------------------------
inline float armourFactor = 0;       // damage multiplier of the armour of the side hit, single precision
inline int16_t blowDamage = 0;       // damage of the blow being resolved
inline std::string enemyHpText;      // the opponent's HP readout, at least three digits
inline std::string enemyHpMaxText;   // and its maximum

// --- The spell and item menus ------------------------------------------------------------
inline int16_t menuPosition = 0;      // building: the next free position; shown: the next entry to show
inline int16_t pageOffset = 0;        // the position of the page's first entry, minus 1
inline int16_t chosenSpell = 0;       // the spell picked in the spell menu
inline int16_t spellCost = 0;         // its MP cost
inline int16_t spellEffect = 0;       // the effect code of its battle line
inline int16_t chosenItem = 0;        // the item picked in the item menu
inline int16_t itemEffect = 0;        // the effect code of its battle line
inline int16_t stashedAttackMax = 0;  // attackMax when the sharpener was used: both bounds for the rest of the battle

// --- The opponent's turn ----------------------------------------------------------------
inline int16_t enemyAction = 0;         // the opponent's action this round, 0-10; -1 while none is chosen
inline int16_t enemyActionRoll = 0;     // the draw being tried, 0-10
inline int16_t enemyActionElement = 0;  // element of this round's blow, 0-5

// --- The victory ---------------------------------------------------------------------------
inline int16_t expGained = 0;        // experience won by the last victory
inline int16_t goldGained = 0;       // gold won by the last victory
inline int16_t levelUpHp = 0;        // maximum HP gained by the level-ups of this victory (20 a level)
inline int16_t levelUpMp = 0;        // maximum MP gained (5 a level)
inline int16_t levelUpStrength = 0;  // strength gained (1 a level of even number)
inline std::string levelUpText;      // the gains line being built
inline int16_t blankFromRow = 0;     // the own cursor row after the victory texts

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
// Returns after a victory or a retreat with battleKind 0, the player saved
// (a save that failed told), keyPressed empty and the place drawn again; a
// lost battle never returns. True for a victory that the records hold: what
// tells of it may be written now.
bool RunBattle(int16_t target);

// --- Steps of the battle ----------------------------------------------------------
// The monster or boss of an enemy level file as the opponent. False, and
// nothing loaded, when the file is there but cannot be read (a failing
// disk, something that is no plain file; reported); a missing file gives a
// nameless foe.
bool LoadMonster(int16_t target);
// "ENEMIES.L" and the level with at least two digits.
std::string EnemyLevelFileName(int16_t level);
// Whether entry 1-10 of an enemy level file holds a whole record with a
// name: a boss line that names no such monster is no boss. Reads only.
bool MonsterIsThere(int16_t level, int16_t entry);
// One round's start: the readouts, one key, and the player's command it chooses.
// keyPressed is "*" afterwards when the command took no turn.
void StartRound();
// The player's weapon blow on the opponent.
void AttackEnemy();
// The player's other commands of a round: a spell from the battle menu, an
// item from it, or the retreat. keyPressed is "*" afterwards when the
// command took no turn (nothing to choose, cancelled, too little MP).
void CastBattleSpell();
void UseBattleItem();
void TryRetreat();
// Fills battleMenu, in number order, with the numbers 1 to last whose
// holding is above 0 and whose battle line in effectsFile ("item.eff" or
// "magic.eff") has an effect.
void ListBattleMenu(int16_t last, const std::string& effectsFile, int16_t (*holding)(int16_t));
// The battle menu's entry at a position; 0 for an empty one and for every
// position outside 1 to 47.
int16_t BattleMenuEntry(int16_t position);
// The pager of both battle menus over battleMenu, under the title, each
// entry named by entryName. Returns the row chosen, 1 to 6, with pageOffset
// set to the page's first position minus 1; or 0 when cancelled, with
// keyPressed "*".
int16_t ChooseFromBattleMenu(const std::string& title, std::string (*entryName)(int16_t));
// A command refused without a turn (nothing to offer, too little MP): the
// text on the message pane, three blanked rows, and keyPressed "*".
void RefuseCommand(const std::string& text);
// Blanks the menu pane after a menu command; the cursor goes to row 20 of
// the message pane, where the opponent's turn goes on.
void CloseBattleMenu();
// What a spell's or item's effect left for the battle: its damage taken from
// the opponent (1999: the opponent left at 1 HP), the command's head line
// and the effect's message on the message pane, then the after-effect.
void ApplyBattleEffect(const std::string& headLine);
// The outcomes: the player fallen (never returns), escaped, or victorious.
[[noreturn]] void LoseBattle();
void EscapeBattle();
// Returns the lines that tell of a fight with a sleeper that could not be
// settled (none when there is nothing to tell): the battle's end tells them
// in one notice with its own save.
std::vector<std::string> WinBattle();
// The levels the experience reaches, with their gains.
void ApplyLevelUps();
// The item a slain boss character drops, once.
void DropBossItem();
// The opponent's turn: its choice of action, then what the action does.
void ChooseEnemyAction();
void DamagePlayer();
// A fallen opponent rises again through its Life spell or its Godbook, or is slain.
void ReviveOrSlayEnemy();
// Whether the player may not fight the sleeping character of user target:
// the player's own, one whose record cannot be read whole or has no name,
// one that died today, or one not asleep on the list of its record's square.
// Says why on the message line and returns true then.
bool RefuseSleeperAttack(int16_t target);
// A sleeping player's character as the opponent (target: its user number).
void LoadSleeperOpponent(int16_t target);
struct SaveResult;   // records/saving.h
struct PlayerState;  // records/user_record.h
// The player slain by the sleeper it attacked: its death taken, and saved
// with the report in the sleeper's mailbox and the news line as one change.
// A death kept in its journal and not made (the next start finishes it) is
// told, and the visit ends there; otherwise returns whether the records
// hold the death, and why not.
SaveResult TakeDeathAtSleepersHands();
// What the victim's mailbox and the news get when the attacker escapes.
void ReportAttackerEscaped();
// The victim slain: the player's reward and the victim's penalty, its mail,
// the news and its square's sleepers list, all landing together. When none
// of it can land, the player goes back to beforeRewards and is told; when
// it lands only in part, the rest waits for the next start and the visit
// ends. Returns the lines that tell of a fight that could not be settled
// at all (none when it landed), for the battle's end to tell.
std::vector<std::string> SettleSleeperKill(int16_t target, const PlayerState& beforeRewards);

}  // namespace dravenmoor
