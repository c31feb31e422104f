// Stand-in for the battle until it is built.
#include "combat/combat.h"

#include "console/no_platform.h"

namespace dravenmoor {

void RunBattle(int16_t /*target*/) { battleKind = BATTLE_KIND_NORMAL; }

}  // namespace dravenmoor
