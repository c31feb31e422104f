// Item and spell lists: the names, descriptions and spell costs that the
// shop, the inventory screen, the spell book, the statistics and a battle's
// spell and item menus show, in the fixture world's Delidia market.
//
// Input: item.lst, item.dsc, magic.lst, magic.dsc, mp.cst (the fixture
// world's when a part is empty), the keys, the holdings (see HoldItems;
// every item once when empty). With no keys the player shops, looks
// through the inventory and the spell book, views the statistics and
// fights a battle with a spell and an item.
//
// Promises: those of PlayCommands after every command.
#include "fuzz/fuzz_support.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const char* const LISTS[] = {"item.lst", "item.dsc", "magic.lst", "magic.dsc", "mp.cst"};
const std::string EVERY_SCREEN = "ry1y2yqif1\rf2\rf21\re2\rmqqmf1\rf8\rc8\rqqv8m1i1aaaaaaaaaaaaaaaaaaaa";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 7);
    Run run;
    StandInFixtureWorld("2-095");
    for (size_t i = 0; i < std::size(LISTS); ++i)
        if (!parts[i].empty()) Write(LISTS[i], parts[i]);
    HoldItems(parts[6].empty() ? std::string(80, '\x01') : parts[6]);
    encounterLevel(1) = 1;
    PlayCommands(parts[5].empty() ? EVERY_SCREEN : parts[5], LOCATION_MODE_REDRAW);
    return 0;
}
