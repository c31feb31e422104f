// Stand-ins for the steps of a battle that are not built yet. Each goes when
// its step is built. Until then the spell, item and retreat keys take no
// turn, the opponent never acts, and a fallen opponent stays fallen.
#include "combat/combat.h"

#include "console/no_platform.h"

namespace dravenmoor {

void CastBattleSpell() { keyPressed = KEY_NO_TURN; }
void UseBattleItem() { keyPressed = KEY_NO_TURN; }
void TryRetreat() { keyPressed = KEY_NO_TURN; }

void ChooseEnemyAction() {}
void DamagePlayer() {}
void ReviveOrSlayEnemy() {}

void LoadSleeperOpponent(int16_t /*target*/) {}
void ReportAttackerSlain() {}
void ReportAttackerEscaped() {}
void SettleSleeperKill(int16_t /*target*/) {}

}  // namespace dravenmoor
