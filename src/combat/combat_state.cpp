// The battle's own program-wide variables and their start values.
#include "combat/combat.h"

#include "console/no_platform.h"

namespace dravenmoor {

void ResetCombatState() {}

}  // namespace dravenmoor
