// Enemy files: the monsters of an enemy level met in every direction and a
// boss of the same file, fought with the player's keys in the fixture world.
//
// Input: the enemy level file (level 1), the keys, the boss's entry (one
// byte, 1 to 10). With no keys the player attacks until the battles end.
//
// Promises: those of PlayCommands after every battle and command; a boss
// battle returns with no battle left running and no key for the caller.
#include "combat/combat.h"
#include "fuzz/fuzz_support.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    Run run;
    StandInFixtureWorld("1-003");
    Write("ENEMIES.L01", parts[0]);
    std::string keys = parts[1].empty() ? std::string(60, 'a') : parts[1];

    // The boss first: its file and entry are in the first two encounter levels.
    PushKeys(KeyScript(keys));
    battleKind = BATTLE_KIND_BOSS;
    encounterLevel(1) = 1;
    encounterLevel(2) = static_cast<int16_t>(parts[2].empty() ? 10 : static_cast<uint8_t>(parts[2][0]) % 10 + 1);
    harness::Outcome boss = Play([] { RunBattle(BOSS_BATTLE_ARGUMENT); });
    if (boss != harness::Outcome::Returned) return 0;  // the player fell, or the keys ran out
    Expect(battleKind == BATTLE_KIND_NORMAL && keyPressed.empty(), "a boss battle ends with no battle left running");

    // Then the monsters waiting in every direction, and whatever else the
    // keys choose.
    for (int16_t direction = 1; direction <= 4; ++direction) encounterLevel(direction) = 1;
    PlayCommands(parts[1].empty() ? "8" + keys + "2" + keys + "4" + keys + "6" + keys : "", LOCATION_MODE_REDRAW);
    return 0;
}
