// The tests check what the game writes, not that the disk keeps it through a
// power cut: the files they write are not flushed to the disk, which would
// make the suite wait on the disk of a busy machine. A test of the flushing
// itself turns it on.
#include "console/console.h"

namespace {

[[maybe_unused]] const bool notFlushing = [] {
    dravenmoor::FlushToDisk(false);
    return true;
}();

}  // namespace
