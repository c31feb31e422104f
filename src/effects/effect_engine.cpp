// The effect engine: one effect code carried out per call.
#include "effects/effects.h"
#include "effects/effects_internal.h"

#include "console/no_platform.h"

namespace dravenmoor {

using namespace effects_detail;

// Neither argument nor inBattle changes the effects there are so far.
void ApplyEffect(int16_t effect, int16_t /*argument*/, int16_t /*inBattle*/) {
    effectCode = AFTER_EFFECT_NONE;
    switch (effect) {
        case EFFECT_NEWS_LOG: ShowNewsLog(); break;
        default: break;  // a code without an effect does nothing more
    }
}

}  // namespace dravenmoor
