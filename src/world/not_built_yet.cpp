// Stand-ins for the command keys whose commands are not built yet. Each goes
// when its routine is built.
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void ExamineHere() {}
void TalkOrRead() {}

}  // namespace dravenmoor
