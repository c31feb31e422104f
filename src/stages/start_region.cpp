// Where a character starts: the start place chosen by its key, and the hard
// mode's changeling equipment. A new character and a restart after a
// completed game both start here.
#include "screen/screen.h"
#include "stages/stages.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

struct StartPlace {
    const char* key;
    const std::string& location;
    const char* art;
    int16_t magic;  // mp and mpMax of a new character starting there
};
const StartPlace START_PLACES[] = {
    {"1", START_EAGLE, "EAGLE.ANS", 10},
    {"2", START_SHAGWOOD, "SHAGWOOD.ANS", 15},
    {"3", START_PHORAX, "PHORAX.ANS", 10},
    {"4", START_DELIDIA, "DELIDIA.ANS", 15},
};

}  // namespace

void EquipChangeling() {
    inventory(ITEM_START_WEAPON) = 0;
    inventory(ITEM_START_ARMOUR) = 0;
    inventory(ITEM_CHANGELING_WEAPON) = 1;
    inventory(ITEM_CHANGELING_ARMOUR) = 1;
    equipped(1) = ITEM_CHANGELING_WEAPON;
    equipped(2) = ITEM_CHANGELING_ARMOUR;
    playerWeak = ELEMENT_RANDOM;
    playerResist = ELEMENT_RANDOM;
    weaponElement = ELEMENT_RANDOM;
    attackMin = 0;
    attackMax = 100;
    defense = 90;
}

void ChooseStartRegion() {
    ShowArt("INTRO3.ANS");
    const StartPlace& place = WaitForKeyOf(START_PLACES);
    locationCode = place.location;
    ShowArt(place.art);
    revivePoint = locationCode;
}

int16_t StartPlaceMagic() {
    for (const StartPlace& place : START_PLACES)
        if (keyPressed == place.key) return place.magic;
    return 0;
}

}  // namespace dravenmoor
