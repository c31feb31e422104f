// Items, spells and effects: the effect engine that carries out the effect
// codes of items and spells, the small screens some effects open, the
// inventory and equipment screen and the spell book.
//
// Program-wide variables used here (defined in state/program_state.h and
// combat/combat.h): effectCode (the after-effect signal, 0 after most
// effects), effectResult (damage for the opponent, or a screen's answer),
// effectConsumption, messageText (the message an effect leaves for its
// caller), keyPressed, the player state, the opponent's armour and elements,
// and the own cursor and colours of the screen routines.
#pragma once

#include <cstdint>
#include <string>

#include "state/program_state.h"

namespace dravenmoor {

// --- Effect codes --------------------------------------------------------------
constexpr int16_t EFFECT_NONE = 0;
constexpr int16_t EFFECT_NEWS_LOG = 1;                 // pages through today's and yesterday's news
constexpr int16_t EFFECT_MAP = 2;                      // the region maps and the world map
constexpr int16_t EFFECT_SHARPEN_FULL = 3;             // the equipped weapon sharpened to its maximum
constexpr int16_t EFFECT_RESTORE_MP = 4;               // mp + argument, at most mpMax
constexpr int16_t EFFECT_RESTORE_HP = 5;               // hp + argument, at most hpMax
constexpr int16_t EFFECT_LOCATE_PLAYER = 6;            // where another player is; argument 1 shows the place
constexpr int16_t EFFECT_RELOCATE_TO_PLAYER = 7;       // the menu for another player
constexpr int16_t EFFECT_IMPRINT_ATTACK_SPELLS = 8;    // evasion +5, spells 1-4 known for good
constexpr int16_t EFFECT_IMPRINT_HEALING_SPELLS = 9;   // evasion +5, spells 8-11 known for good
constexpr int16_t EFFECT_EVADE_PLUS_10 = 10;           // evasion +10, at most 90
constexpr int16_t EFFECT_ATTACK_ALL_ELEMENTS = 11;     // weapon damage on any weakness or block
constexpr int16_t EFFECT_ATTACK_FIRE = 12;
constexpr int16_t EFFECT_ATTACK_LIGHTNING = 13;
constexpr int16_t EFFECT_ATTACK_ICE = 14;
constexpr int16_t EFFECT_WOOZY = 15;                   // the opponent left at 1 HP where it works
constexpr int16_t EFFECT_RETURN_TO_REVIVE_POINT = 16;  // to the revive point; a retreat in battle
constexpr int16_t EFFECT_CLEAR_ENEMIES = 17;           // no encounters in any direction
constexpr int16_t EFFECT_IMPRINT_ALL_SPELLS = 18;      // every learned spell known for good
constexpr int16_t EFFECT_DEATH_SHIELD = 19;            // the next lethal blow heals instead, once
constexpr int16_t EFFECT_MAGNETIC_CANE = 20;           // the box out of the tree at 2-132-1
constexpr int16_t EFFECT_STRENGTH_FOR_DEFENSE = 21;
constexpr int16_t EFFECT_DEFENSE_FOR_STRENGTH = 22;
constexpr int16_t EFFECT_CATACLYSM = 23;               // random damage through armour, fourfold
constexpr int16_t EFFECT_ATTACK_EARTH_RECOIL = 25;     // earth damage that hurts the player too
constexpr int16_t EFFECT_SET_REVIVE_POINT = 26;
constexpr int16_t EFFECT_UNFINISHED_ITEM = 27;
constexpr int16_t EFFECT_EVADE_FOR_BATTLE = 28;        // after-effect: evasion + argument
constexpr int16_t EFFECT_EVADE_PERMANENT = 29;         // evasion + argument, no cap
constexpr int16_t EFFECT_OPTIMIZE_WEAPON = 30;         // after-effect: maximum weapon damage
constexpr int16_t EFFECT_FULL_RESTORE_SCRIPT = 31;     // the full restore of a place's text
constexpr int16_t EFFECT_FULL_RESTORE_EVADE = 32;      // HP and MP full; evasion 90 in battle
constexpr int16_t EFFECT_IMMORTALITY = 33;             // unlimited turns; in battle the opponent is slain
constexpr int16_t EFFECT_DEBUG_MENU = 57;
constexpr int16_t EFFECT_FULL_RESTORE = 58;
constexpr int16_t EFFECT_COFFER = 59;                  // the Enchanted Coffer's bank

// The after-effect signal an effect leaves in effectCode.
constexpr int16_t AFTER_EFFECT_NONE = 0;
constexpr int16_t AFTER_EFFECT_MAX_DAMAGE = -99;  // weapon blows at their maximum for the battle
// effectResult of an attack that leaves the opponent at 1 HP.
constexpr int16_t EFFECT_DAMAGE_WOOZY = 1999;

// Use-line codes of equipment.
constexpr int16_t EQUIP_WEAPON = -1;
constexpr int16_t EQUIP_ARMOUR = -2;

// The items that effects name by number are game constants of
// state/program_state.h.

// Answers of the spell book in effectResult.
constexpr int16_t MAGIC_RESULT_NO_SPELLS = -2;  // nothing known, the book was not drawn
constexpr int16_t MAGIC_RESULT_CAST = -1;       // a spell with an effect cast or refused
constexpr int16_t MAGIC_RESULT_NONE = 0;        // closed without a spell chosen
// 1 to 23: that spell chosen, one without an effect of its own (a travel spell).

// --- The effects' own program-wide variables ------------------------------------
inline Indexed<std::string, 0, 6> elementNames;  // element texts of the comparison screens, by element
inline int16_t redrawInventory = 0;  // 1 once a comparison screen has covered the inventory screen
inline int16_t itemInUse = 0;  // the item whose use line the inventory screen is carrying out; 0 otherwise

// Carries out one effect; argument is the effect's amount or variant, inBattle
// 1 in a battle and 0 outside. A code without an effect does nothing but
// clear effectCode. Never consumes items, pays MP or touches the opponent's
// HP: damage is left in effectResult for the battle to apply.
void ApplyEffect(int16_t effect, int16_t argument, int16_t inBattle);

// Whether an effect opens a screen of its own (the news log, the maps, the
// locators and the coffer) or, through the relocator, another player's menu,
// from which a battle can start.
bool OpensItsOwnScreen(int16_t effect);

// Gives the effects' own program-wide variables their start values; called
// by InitializeProgram.
void ResetEffectsState();

// The inventory and equipment screen over the play screen. Sets effectResult
// to 0 first (a used item's effect may leave another value); on return
// messageText holds the text to show and keyPressed is empty. It does not
// redraw the play screen.
void RunInventoryScreen();
// The comparison screen of the weapon or armour item and, on "y", equipping
// it; a message on row 18 for an item that is no equipment or is worn
// already. Sets redrawInventory when it showed a comparison screen.
void EquipItem(int16_t item);
// The spell book outside battle; effectResult: -2 no spell known, -1 a spell
// with an effect cast or refused, 0 closed, 1-23 a spell to try as a travel
// spell of the place. keyPressed is empty afterwards when the book was drawn.
void RunMagicScreen();

}  // namespace dravenmoor
