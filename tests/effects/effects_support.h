// What the effect tests share: the headless visit of the screen tests with
// the fixture world's item and spell lists in its data folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "combat/combat.h"
#include "effects/effects.h"
#include "screen/screen_support.h"
#include "stages/stages.h"

namespace dravenmoor::effects_test {

// A new character in a visit whose data folder holds the fixture world. The
// program state is started as a visit starts it, with the generator seeded
// from the clock, so that the draws of a test are those of a visit.
struct Visit : screen_test::Visit {
    Visit() {
        InitializeProgram();
        ResetPlayerState();
        folder.copyFixtureWorld();
    }
};

// Runs one effect to its end (or its wait for keys).
inline harness::Outcome Apply(int16_t effect, int16_t argument, int16_t inBattle) {
    return harness::RunGame([=] { ApplyEffect(effect, argument, inBattle); });
}

// Nothing held: the inventory as a test wants to fill it.
inline void EmptyInventory() { inventory.fill(0); }

}  // namespace dravenmoor::effects_test
