// The counting layer over the door's table of system calls (door_calls.h).
#include "support/door_calls.h"

#include <cerrno>

#include "console/system_calls.h"

namespace dravenmoor::harness {

namespace {

using console_detail::SystemCalls;

struct Counting {
    SystemCalls below;                // what the calls are handed on to
    SystemCalls before;               // the table as it was, put back at the end
    std::vector<std::string> made;    // names of the calls made, in order
    int failing = 0;                  // calls still to come before the one that fails (0: none fails)
    int error = 0;
    std::set<std::string> among;      // the calls counted towards the failing one; empty: all
    std::string failed;
};

Counting counting;

// Notes a call; the error it fails with, or 0 to hand it on.
int Take(const char* name) {
    counting.made.emplace_back(name);
    if (counting.failing == 0 || (!counting.among.empty() && !counting.among.contains(name))) return 0;
    if (--counting.failing != 0) return 0;
    counting.failed = name;
    return counting.error;
}

// Each entry of the table: noted, failed when its turn has come, otherwise
// handed on. A failed call answers as the system does: -1 and errno.
#define COUNTED(entry)                                                     \
    calls.entry = [](auto... arguments) {                                  \
        using Result = decltype(counting.below.entry(arguments...));       \
        if (int error = Take(#entry)) {                                    \
            errno = error;                                                 \
            return Result(-1);                                             \
        }                                                                  \
        return counting.below.entry(arguments...);                         \
    }

}  // namespace

// An entry added to the table is counted here too.
static_assert(sizeof(SystemCalls) == 23 * sizeof(void (*)()), "every entry of the table is counted below");

DoorCalls::DoorCalls(bool flushesReachTheDisk) {
    SystemCalls& calls = console_detail::system_calls();
    counting = Counting{};
    counting.before = calls;
    counting.below = calls;
    if (!flushesReachTheDisk) {
        counting.below.fsync = [](int) { return 0; };
        counting.below.fdatasync = [](int) { return 0; };
    }
    COUNTED(openat);
    COUNTED(fstatat);
    COUNTED(faccessat);
    COUNTED(renameat);
    COUNTED(renameat2);
    COUNTED(linkat);
    COUNTED(unlinkat);
    COUNTED(read);
    COUNTED(pread);
    COUNTED(write);
    COUNTED(fstat);
    COUNTED(fstatvfs);
    COUNTED(fdatasync);
    COUNTED(fsync);
    COUNTED(ftruncate);
    COUNTED(fchown);
    COUNTED(fchmod);
    COUNTED(flock);
    COUNTED(close);
    COUNTED(getdents64);
    COUNTED(inotify_init1);
    COUNTED(inotify_add_watch);
    COUNTED(inotify_rm_watch);
}

#undef COUNTED

DoorCalls::~DoorCalls() { console_detail::system_calls() = counting.before; }

void DoorCalls::fail(int count, int error, const std::set<std::string>& among) {
    counting.failing = count > 0 ? count : 0;
    counting.error = error;
    counting.among = among;
    counting.failed.clear();
}

std::string DoorCalls::failed() const { return counting.failed; }

std::vector<std::string> DoorCalls::take() {
    std::vector<std::string> made = std::move(counting.made);
    counting.made.clear();
    return made;
}

}  // namespace dravenmoor::harness
