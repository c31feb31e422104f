// Stand-ins for the steps of a battle that are not built yet. Each goes when
// its step is built. Until then the spell, item and retreat keys take no
// turn, so the opponent does not act after them.
#include "combat/combat.h"

#include "console/no_platform.h"

namespace dravenmoor {

void CastBattleSpell() { keyPressed = KEY_NO_TURN; }
void UseBattleItem() { keyPressed = KEY_NO_TURN; }
void TryRetreat() { keyPressed = KEY_NO_TURN; }

}  // namespace dravenmoor
