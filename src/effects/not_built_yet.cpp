// Stand-ins for the screens of items and spells until they are built.
#include "effects/effects.h"

#include "console/no_platform.h"

namespace dravenmoor {

void RunInventoryScreen() {
    effectResult = 0;
    messageText.clear();
    keyPressed.clear();
}

void RunMagicScreen() {
    effectResult = 0;
    keyPressed.clear();
}

}  // namespace dravenmoor
