// The program-wide variables of the game: created once at start-up, alive
// until the program ends, read and written directly by every routine.
// INTEGER is int16_t, STRING is a byte string.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace dravenmoor {

// Item numbers a new character holds.
constexpr int16_t ITEM_STARTER = 1;
constexpr int16_t ITEM_START_WEAPON = 48;
constexpr int16_t ITEM_START_ARMOUR = 68;
// The changeling equipment: what a character of the hard mode starts with
// instead, and the rewards of the third and fourth completions.
constexpr int16_t ITEM_CHANGELING_WEAPON = 67;
constexpr int16_t ITEM_CHANGELING_ARMOUR = 80;

// Items that effects, battles and the boss characters name by number,
// whatever item or spell carried them.
constexpr int16_t ITEM_SHARPENER = 4;
constexpr int16_t ITEM_PLAYER_LOCATOR = 8;
constexpr int16_t ITEM_VIDEO_LOCATOR = 9;
constexpr int16_t ITEM_RELOCATOR = 10;
constexpr int16_t ITEM_DEBUG_KIT = 43;
constexpr int16_t ITEM_ENCHANTED_COFFER = 46;
constexpr int16_t ITEM_VIAL_OF_ELIXIR = 47;
constexpr int16_t ITEM_BATTLE_LAST = 47;  // items above this are never used in battle

// Elements of weapons, armour, opponents and their blows.
constexpr int16_t ELEMENT_NONE = 0;
constexpr int16_t ELEMENT_FIRE = 1;
constexpr int16_t ELEMENT_ICE = 2;
constexpr int16_t ELEMENT_LIGHTNING = 3;
constexpr int16_t ELEMENT_EARTH = 4;
constexpr int16_t ELEMENT_ALL = 5;
constexpr int16_t ELEMENT_RANDOM = 6;  // a new element for every blow

// The boss characters a sleeping opponent can be (bossId).
constexpr int16_t BOSS_ID_NONE = 0;
constexpr int16_t BOSS_ID_TOLMUND = 1;
constexpr int16_t BOSS_ID_HARRO = 2;
constexpr int16_t BOSS_ID_QUILLMERE = 3;

// Turns a day: what a new day or a completed game gives, the allowances of
// the long-play and hard modes, and the count that means unlimited turns.
constexpr int16_t TURN_ALLOWANCE_DAILY = 250;
constexpr int16_t TURN_ALLOWANCE_LONG_PLAY = 999;
constexpr int16_t TURN_ALLOWANCE_HARD = 25;
constexpr int16_t TURN_COUNT_UNLIMITED = 1000;

// Limits of the player's values.
constexpr int16_t EXPERIENCE_MAX = 25480;
constexpr int16_t GOLD_MAX = 30000;
constexpr int16_t HP_MAX_LIMIT = 999;
constexpr int16_t MP_MAX_LIMIT = 99;

// --- Screen and keyboard ---------------------------------------------------
inline int16_t textColour = 0;      // foreground of the game's own printing, 0-31
inline int16_t textBackground = 0;  // background of the game's own printing, 0-7
inline int16_t cursorRow = 0;       // row of the game's own text cursor
inline int16_t cursorCol = 0;       // column of the game's own text cursor
inline int16_t shownRegion = 0;     // region digit whose name was printed last; 99 forces it
inline Indexed<std::string, 0, 6> regionName;  // region names, 9 characters each
inline int16_t slowDraw = 0;        // 1 or more: art is drawn slowly
inline int16_t slowDrawCount = 0;   // how many following art files are drawn slowly
inline std::string keyPressed;      // the last key, or the text typed into a field

// --- Login and identity ------------------------------------------------------
inline int16_t userNumber = 0;      // user number of the character being handled
inline int16_t registered = 0;      // 1 once the character is in the user lists
inline std::string passwordCode;    // the password in its stored form

// --- Player state, mirrored in the user record --------------------------------
inline std::string playerName;      // the character's handle
inline std::string locationCode;    // where the character is, "R-SSS" or "R-SSS-K"
inline std::string revivePoint;     // where it comes back after death; empty: nothing is saved
inline int16_t turnsLeft = 0;       // turns left today; 1000 means unlimited
inline Indexed<int16_t, 1, 80> inventory;    // holdings by item number
inline Indexed<int16_t, 0, 24> knownSpells;  // 0 not learned, 1 learned, 2 for good
inline int16_t experience = 0;
inline int16_t level = 0;
inline int16_t hp = 0;              // below 1 the character is dead
inline int16_t mp = 0;
inline int16_t hpMax = 0;
inline int16_t mpMax = 0;
inline int16_t gold = 0;
inline int16_t evadePct = 0;        // evasion percentage
inline int16_t expNext = 0;         // experience needed for the next level
inline Indexed<int16_t, 1, 2> equipped;  // item number of the weapon (1) and armour (2)
inline int16_t attackMin = 0;       // weapon damage roll, lower bound
inline int16_t attackMax = 0;       // weapon damage roll, upper bound
inline int16_t defense = 0;         // percentage of damage the armour blocks
inline int16_t weaponElement = 0;   // element of the weapon
inline int16_t playerResist = 0;    // element the armour blocks
inline int16_t playerWeak = 0;      // element the armour is weak to
inline int16_t strength = 0;        // added to every weapon damage roll
inline int16_t gamesCompleted = 0;
inline std::string playerSex;       // sex code, one upper-case letter
inline int16_t playerPreference = 0;  // preference code 1-5
inline int16_t trystToday = 0;      // 1 once a seduce proposal was made today

// --- Effect exchange -------------------------------------------------------------
inline int16_t effectCode = 0;         // code of the effect line just read; an effect's signal
inline int16_t effectConsumption = 0;  // items one use consumes
inline std::string messageText;        // text handed between routines
inline int16_t effectResult = 0;       // number handed back by an effect or screen

// --- Battle --------------------------------------------------------------------------
inline int16_t battleKind = 0;        // 0 encounter, 1 boss, 100 + user number: a sleeper
inline Indexed<int16_t, 1, 4> encounterLevel;  // enemy level waiting north, south, east, west
inline int16_t retreatFlag = 0;       // 1 once the player has left the battle
inline int16_t deathShield = 0;       // 1 while shielded from death
inline int16_t bossId = 0;            // boss character the sleeping opponent is, 0-3
inline int16_t enemyDefensePct = 0;   // the opponent's armour percentage
inline int16_t enemyResist = 0;       // element the opponent blocks
inline int16_t enemyWeak = 0;         // element the opponent is weak to

// --- ANSI interpreter ----------------------------------------------------------------
inline std::string ansiParam1;   // digits of the first parameter being read
inline std::string ansiParam2;
inline std::string ansiParam3;
inline std::string ansiCommand;  // final byte of the sequence; empty between sequences
inline int16_t ansiFg = 0;       // foreground 0-7
inline int16_t ansiBold = 0;     // 0 or 8
inline int16_t ansiBg = 0;       // background 0-7
inline int16_t ansiBlink = 0;    // 0 or 16
inline int16_t ansiSavedCol = 0; // column saved by "s"
inline int16_t ansiSavedRow = 0; // row saved by "s"

// --- Mail delivery and the boss characters' daily turn ----------------------------
inline int16_t bossNumber = 0;      // the boss being played, 1-3
inline int16_t replyIndex = 0;      // 0 until the boss answered a stapled note today; then the next reply, 1-10
inline int16_t mailWaiting = 0;     // 1 when the boss's mailbox is present and not empty
inline std::string mailLine;        // the mailbox line just read; after a note's headline, its sender
inline std::string proposalKind;    // fields of a seduce proposal: the kind of night,
inline std::string proposerName;    // the proposer's handle,
inline std::string proposerNumber;  // its user number as written,
inline std::string proposerPronoun; // "he", "she" or "it";
inline std::string proposerTurns;   // and in a boss's mailbox its turns left,
inline std::string proposerSex;     // sex code,
inline std::string proposerLevel;   // level
inline std::string proposerArmour;  // and armour's item number
inline int16_t lineCounter = 0;     // lines counted by the boss's turn
inline std::string replyText;       // the reply a boss staples to a note's sender

// --- Values one step of the visit leaves for a later one ---------------------------
inline std::string titleCountText;     // the number of title screens as read
inline int16_t titleScreenNumber = 0;  // n of the title screen shown at every password prompt
inline int16_t passwordLineCount = 0;  // lines of the password list the login read
inline int16_t passwordFound = 0;      // 1: an existing character; 0: creation runs

// --- Resetting the program state ----------------------------------------------------
// Every program-wide variable above at its value after the program's start,
// as far as it needs no file and no chance: 0 or empty, the ANSI
// interpreter's colours and saved position, the region names. The start-up
// of the visit (InitializeProgram) begins with it; a test starts from it.
void ResetProgramState();
// Gives the player variables the values of a new character. A restart after
// a refused login confirmation passes false to keep keyPressed.
void ResetPlayerState(bool fromFirstStep = true);
// The starting weapon and armour worn, with the figures they give: what a
// new character has and what a completed game gives back.
void WearStartingGear();

}  // namespace dravenmoor
