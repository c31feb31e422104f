// Location scripts: the place the player stands at, drawn by the location
// screen and read by every command that consults a script (moves and their
// key items and art, the boss, the item to get, examining, talking and
// reading with their shops, sharpeners, gifts, trades, tolls, spells and
// restores, riding, the travel spells, resting and looking again), in the
// fixture world, whose other places the moves may lead to.
//
// Input: the script of 1-003, the keys, the holdings (see HoldItems). With
// no keys the player tries every command once.
//
// Promises: those of PlayCommands after every command.
#include "fuzz/fuzz_support.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

// Every command, with answers for the screens they open.
const std::string EVERY_COMMAND = "a8a2a4a6a+a-agafe1e2qtynrynxmc5\rmc6\rmc21\rmc12\rvisp1qq?q";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    Run run;
    StandInFixtureWorld("1-003");
    Write("1-003.LOC", parts[0]);
    HoldItems(parts[2]);
    PlayCommands(parts[1].empty() ? EVERY_COMMAND : parts[1], LOCATION_MODE_ARRIVE);
    return 0;
}
