// The map viewer: the map it opens on, the keys that switch maps, the keys
// it passes over without drawing, and what it hands back.
#include <memory>
#include <ostream>
#include <vector>

#include "effects/effects_support.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;

namespace {

// Small stand-ins for the five maps: each clears the screen and names itself.
const char* const MAP_FILES[] = {"MAP-EAGL.ANS", "MAP-DELI.ANS", "MAP-PHOR.ANS", "MAP-SHAG.ANS", "MAP-FULL.ANS"};

void WriteMaps(const harness::GameFolder& folder) {
    for (const char* name : MAP_FILES) folder.write(name, std::string("\x1b[2J\x1b[1;1H") + name);
}

// What the screen showed at one key wait: the map on row 1, and whether it
// was drawn since the wait before (a mark left on row 25 at every wait is
// gone when a map has been drawn over it).
struct Seen {
    std::string map;
    bool drawn;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.map << (seen.drawn ? " drawn" : " kept");
}

const std::string MARK(80, '#');

}  // namespace

TEST(MapViewer, OpensOnTheRegionShownAndSwitchesByKey) {
    struct Case {
        int16_t region;  // shownRegion when the map is opened
        std::string keys;
        std::vector<Seen> waits;  // one for each key, and one after the last
    };
    const Seen EAGLE{"MAP-EAGL.ANS", true}, DELIDIA{"MAP-DELI.ANS", true}, PHORAX{"MAP-PHOR.ANS", true},
        SHAGWOOD{"MAP-SHAG.ANS", true}, WORLD{"MAP-FULL.ANS", true};
    auto kept = [](Seen seen) { return Seen{seen.map, false}; };
    const Case cases[] = {
        {1, "q", {EAGLE}},
        {2, "q", {DELIDIA}},
        {5, "q", {SHAGWOOD}},
        // Regions without a map of their own, no region, and the forced
        // redraw value open the world map; its own key then draws nothing.
        {4, "vq", {WORLD, kept(WORLD)}},
        {6, "q", {WORLD}},
        {0, "q", {WORLD}},
        {REGION_FORCE_REDRAW, "vq", {WORLD, kept(WORLD)}},
        {-1, "q", {WORLD}},
        // The map on the screen keeps its key; other keys are passed over,
        // arrows and Enter too; upper case acts as lower case.
        {3, "pex<enter><up>Dvsq", {PHORAX, kept(PHORAX), EAGLE, kept(EAGLE), kept(EAGLE), kept(EAGLE), DELIDIA, WORLD, SHAGWOOD}},
        {3, "ES<esc>", {PHORAX, EAGLE, SHAGWOOD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.region) + " " + c.keys);
        Visit visit;
        WriteMaps(visit.folder);
        shownRegion = c.region;
        keyPressed = "i";
        messageText = "left over";
        auto seen = std::make_shared<std::vector<Seen>>();
        SetKeyWaitHook([seen] {
            seen->push_back({Row(1), ScreenRow(25) != MARK});
            screen_test::FillRow(25);
        });
        PushKeys(c.keys);
        EXPECT_EQ(Apply(EFFECT_MAP, 0, 0), Outcome::Returned);
        SetKeyWaitHook(nullptr);
        EXPECT_EQ(*seen, c.waits);
        EXPECT_EQ(keyPressed, "q");
        EXPECT_EQ(messageText, "You refold the map and pocket it.");
        // The last map stays for the caller to draw over.
        EXPECT_EQ(Row(1), c.waits.back().map);
    }
}
