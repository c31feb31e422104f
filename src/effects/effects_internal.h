// The effect handlers, shared by the source files of the effects folder. Not
// for other folders.
#pragma once

namespace dravenmoor::effects_detail {

// Effect 1: pages through today's news, and yesterday's, until Q.
void ShowNewsLog();

}  // namespace dravenmoor::effects_detail
