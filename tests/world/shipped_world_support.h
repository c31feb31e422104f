// The shipped world in a game folder of its own, a new character standing
// in it: for the tests that play the shipped places through the game.
#pragma once

#include <filesystem>

#include "stages/stages.h"
#include "support/harness.h"

namespace dravenmoor::world_test {

struct ShippedWorld : harness::Headless {
    ShippedWorld() {
        for (const auto& entry : std::filesystem::directory_iterator(harness::ShippedDataFolder()))
            folder.copyShipped(entry.path().filename().string());
        set_skip_on_error();
        InitializeProgram();
        ResetPlayerState();
        playerName = "Bob";
        gold = 1000;
        mp = mpMax = 50;
    }
};

}  // namespace dravenmoor::world_test
