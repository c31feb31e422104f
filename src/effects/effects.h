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

// The after-effect signal left in effectCode by effects that have none.
constexpr int16_t AFTER_EFFECT_NONE = 0;

// Carries out one effect; argument is the effect's amount or variant, inBattle
// 1 in a battle and 0 outside. A code without an effect does nothing but
// clear effectCode.
void ApplyEffect(int16_t effect, int16_t argument, int16_t inBattle);

}  // namespace dravenmoor
