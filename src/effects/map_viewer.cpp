// The map viewer: full-screen maps of four regions and of the whole world,
// opened on the region whose name the play screen shows and switched by
// key until Q.
#include <string>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

// A map by the region digit it shows; each art file paints the whole screen.
struct RegionMap {
    int16_t number;
    const char* fileName;
    const char* key;
};

constexpr int16_t WORLD_MAP = 0;

// The Labyrinth (4) and Neglif (6) have no map of their own.
const RegionMap MAPS[] = {
    {1, "MAP-EAGL.ANS", "e"},
    {2, "MAP-DELI.ANS", "d"},
    {3, "MAP-PHOR.ANS", "p"},
    {5, "MAP-SHAG.ANS", "s"},
    {WORLD_MAP, "MAP-FULL.ANS", "v"},
};

// The map of a number; any number without a map of its own gets the world
// map.
const RegionMap& MapNumbered(int16_t number) {
    for (const RegionMap& map : MAPS)
        if (map.number == number) return map;
    return MapNumbered(WORLD_MAP);
}

// The map of a key, or nullptr for a key that chooses none.
const RegionMap* MapOfKey(const std::string& key) {
    for (const RegionMap& map : MAPS)
        if (key == map.key) return &map;
    return nullptr;
}

}  // namespace

// The last map drawn stays on the screen, and keyPressed stays "q", for the
// caller to draw over.
void ShowMaps() {
    int16_t mapShown = shownRegion;
    int16_t mapKeyDone = 0;
    keyPressed = "";
    do {
        const RegionMap& map = MapNumbered(mapShown);
        mapShown = map.number;
        ShowArt(map.fileName);
        mapKeyDone = 0;
        // The key of the map already on the screen, like every key that
        // chooses no map, changes nothing and draws nothing.
        while (mapKeyDone == 0) {
            WaitKey();
            const RegionMap* chosen = MapOfKey(keyPressed);
            if (keyPressed == "q") {
                mapKeyDone = 1;
            } else if (chosen != nullptr && chosen->number != mapShown) {
                mapShown = chosen->number;
                mapKeyDone = 1;
            }
        }
    } while (keyPressed != "q");
    messageText = "You refold the map and pocket it.";
}

}  // namespace dravenmoor::effects_detail
