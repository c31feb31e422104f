// Stand-ins for the world routines that are not built yet: other subsystems
// call some, the command keys the others. Each goes when its routine is
// built.
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void ConfrontPlayer(const std::string& /*handle*/) {}
void ExamineHere() {}
void ChoosePlayerHere() {}
void ViewStats() {}
void CastMagic() {}
void RideHere() {}
void TalkOrRead() {}

}  // namespace dravenmoor
