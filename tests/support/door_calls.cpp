// The counting layer over the door's table of system calls (door_calls.h).
#include "support/door_calls.h"

#include <cerrno>
#include <map>
#include <tuple>
#include <type_traits>

#include "console/system_calls.h"

namespace dravenmoor::harness {

namespace {

using console_detail::SystemCalls;

struct Counting {
    SystemCalls below;                // what the calls are handed on to
    SystemCalls before;               // the table as it was, put back at the end
    std::vector<std::string> made;    // names of the calls made, in order
    int failing = 0;                  // calls still to come before the one that fails (0: none fails)
    bool lasting = false;             // once the failing call has come, every later one fails too
    int error = 0;
    std::set<std::string> among;      // the calls counted towards the failing one; empty: all
    std::string failed, failedPath;
    int failures = 0;
    std::map<int, std::string> opened;  // the path each descriptor opened since the layer stood was opened with
};

Counting counting;

// Notes a call; the error it fails with, or 0 to hand it on.
int Take(const char* name) {
    counting.made.emplace_back(name);
    if (counting.lasting && counting.failing == 0) return counting.error;
    if (counting.failing == 0 || (!counting.among.empty() && !counting.among.contains(name))) return 0;
    if (--counting.failing != 0) return 0;
    return counting.error;
}

// The path a call acts on: its first argument when that is a path, the
// path of its descriptor when that is one (the name, for a call given a
// folder's descriptor and a name in it).
template <typename First, typename... Rest>
std::string PathOf(First first, Rest... rest) {
    if constexpr (std::is_convertible_v<First, const char*>) {
        return first ? first : "";
    } else if constexpr (std::is_integral_v<First>) {
        if constexpr (sizeof...(Rest) > 0) {
            if constexpr (std::is_convertible_v<std::tuple_element_t<0, std::tuple<Rest...>>, const char*>)
                return PathOf(rest...);
        }
        auto found = counting.opened.find(static_cast<int>(first));
        return found == counting.opened.end() ? "" : found->second;
    } else {
        return "";
    }
}

inline std::string PathOf() { return ""; }

// What a call that succeeded leaves the layer to remember: the path of a
// descriptor opened, none for one closed.
template <typename Result, typename First, typename... Rest>
void Remember(const std::string& call, Result result, First first, Rest... rest) {
    if (call == "openat" && result >= 0) counting.opened[static_cast<int>(result)] = PathOf(first, rest...);
    if (call == "inotify_init1" && result >= 0) counting.opened[static_cast<int>(result)] = "";
    if constexpr (std::is_integral_v<First>)
        if (call == "close") counting.opened.erase(static_cast<int>(first));
}

// Each entry of the table: noted, failed when its turn has come, otherwise
// handed on. A failed call answers as the system does: -1 and errno.
#define COUNTED(entry)                                                     \
    calls.entry = [](auto... arguments) {                                  \
        using Result = decltype(counting.below.entry(arguments...));       \
        if (int error = Take(#entry)) {                                    \
            if (counting.failures++ == 0) {                                \
                counting.failed = #entry;                                  \
                counting.failedPath = PathOf(arguments...);                \
            }                                                              \
            errno = error;                                                 \
            return Result(-1);                                             \
        }                                                                  \
        Result result = counting.below.entry(arguments...);                \
        int kept = errno;                                                  \
        Remember(#entry, result, arguments...);                            \
        errno = kept;                                                      \
        return result;                                                     \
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
    counting.lasting = false;
    counting.error = error;
    counting.among = among;
    counting.failed.clear();
    counting.failedPath.clear();
    counting.failures = 0;
}

void DoorCalls::failFrom(int count, int error) {
    fail(count, error);
    counting.lasting = count > 0;
}

std::string DoorCalls::failed() const { return counting.failed; }

std::string DoorCalls::failedPath() const { return counting.failedPath; }

int DoorCalls::failures() const { return counting.failures; }

std::vector<std::string> DoorCalls::take() {
    std::vector<std::string> made = std::move(counting.made);
    counting.made.clear();
    return made;
}

}  // namespace dravenmoor::harness
