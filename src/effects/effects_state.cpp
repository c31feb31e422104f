// The effects' own program-wide variables and their start values.
#include "effects/effects.h"

#include "console/no_platform.h"

namespace dravenmoor {

void ResetEffectsState() {
    elementNames.fill("");
    redrawInventory = 0;
    itemInUse = 0;
}

}  // namespace dravenmoor
