// The world's own program-wide variables and their start values.
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void ResetWorldState() {
    scriptLine.clear();
    textRow = 0;
    textLine.clear();
}

}  // namespace dravenmoor
