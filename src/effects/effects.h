// Items, spells and effects: the effect engine that carries out the effect
// codes of items and spells, and the small screens some effects open.
//
// Program-wide variables used here (defined in visit/program_state.h):
// effectCode (the after-effect signal, 0 after most effects), messageText
// (the message an effect leaves for its caller), keyPressed, and the own
// cursor and colours of the screen routines.
#pragma once

#include <cstdint>

#include "visit/program_state.h"

namespace dravenmoor {

// Effect codes.
constexpr int16_t EFFECT_NONE = 0;
constexpr int16_t EFFECT_NEWS_LOG = 1;  // pages through today's and yesterday's news
constexpr int16_t EFFECT_LOCATE_PLAYER = 6;
constexpr int16_t EFFECT_RELOCATE_TO_PLAYER = 7;
constexpr int16_t EFFECT_RETURN_TO_REVIVE_POINT = 16;
constexpr int16_t EFFECT_FULL_RESTORE_SCRIPT = 31;  // the full restore of a place's text

// The after-effect signal left in effectCode by effects that have none.
constexpr int16_t AFTER_EFFECT_NONE = 0;

// Carries out one effect; argument is the effect's amount or variant, inBattle
// 1 in a battle and 0 outside. A code without an effect does nothing but
// clear effectCode.
void ApplyEffect(int16_t effect, int16_t argument, int16_t inBattle);

// Gives the effects' own program-wide variables their start values; called
// by InitializeProgram.
void ResetEffectsState();

// The inventory and equipment screen over the play screen; effectResult and
// messageText tell the command loop what to do and show afterwards.
void RunInventoryScreen();
// The spell book outside battle; effectResult: -2 no spell known, -1 a spell
// with an effect cast or refused, 0 closed, 1-23 a spell to try as a travel
// spell of the place.
void RunMagicScreen();

}  // namespace dravenmoor
