// Stand-ins for the world routines that other subsystems call and that are
// not built yet. Each goes when its routine is built.
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void ConfrontPlayer(const std::string& /*handle*/) {}

}  // namespace dravenmoor
