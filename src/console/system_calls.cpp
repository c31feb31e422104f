// The system's own calls behind the door's table (system_calls.h).
#include "console/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dravenmoor::console_detail {

namespace {

// Each entry is a captureless lambda that turns into a plain function pointer and calls the
// system's global function with its arguments unchanged, so the result and errno are the system's
// own; being constexpr, this table is never changed.
constexpr SystemCalls SYSTEM = {
    .openat = [](int folder, const char* path, int flags, mode_t mode) { return ::openat(folder, path, flags, mode); },
    .fstatat = [](int folder, const char* path, struct stat* status, int flags) {
        return ::fstatat(folder, path, status, flags);
    },
    .faccessat = [](int folder, const char* path, int how, int flags) { return ::faccessat(folder, path, how, flags); },
    .renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
        return ::renameat(fromFolder, from, toFolder, to);
    },
    .renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
        // Flags pass through as given; with flags 0 renameat2 renames as renameat does.
        return ::renameat2(fromFolder, from, toFolder, to, flags);
    },
    .linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
        return ::linkat(fromFolder, from, toFolder, to, flags);
    },
    .unlinkat = [](int folder, const char* path, int flags) { return ::unlinkat(folder, path, flags); },
    .read = [](int descriptor, void* bytes, size_t count) { return ::read(descriptor, bytes, count); },
    .pread = [](int descriptor, void* bytes, size_t count, off_t offset) {
        // Unlike read, pread leaves the file's offset where it was.
        return ::pread(descriptor, bytes, count, offset);
    },
    .write = [](int descriptor, const void* bytes, size_t count) { return ::write(descriptor, bytes, count); },
    .fstat = [](int descriptor, struct stat* status) { return ::fstat(descriptor, status); },
    .fstatvfs = [](int descriptor, struct statvfs* disk) { return ::fstatvfs(descriptor, disk); },
    .fdatasync = [](int descriptor) { return ::fdatasync(descriptor); },
    .fsync = [](int descriptor) { return ::fsync(descriptor); },
    .ftruncate = [](int descriptor, off_t length) { return ::ftruncate(descriptor, length); },
    .fchown = [](int descriptor, uid_t owner, gid_t group) { return ::fchown(descriptor, owner, group); },
    .fchmod = [](int descriptor, mode_t mode) { return ::fchmod(descriptor, mode); },
    .flock = [](int descriptor, int how) { return ::flock(descriptor, how); },
    .close = [](int descriptor) { return ::close(descriptor); },
    .getdents64 = [](int descriptor, void* block, size_t size) {
        // getdents64 is reached through syscall(), which answers a long; the cast fits it to the
        // table's ssize_t, keeping -1 and errno on a failure.
        return static_cast<ssize_t>(::syscall(SYS_getdents64, descriptor, block, size));
    },
    .inotify_init1 = [](int flags) { return ::inotify_init1(flags); },
    .inotify_add_watch = [](int notes, const char* path, uint32_t mask) {
        return ::inotify_add_watch(notes, path, mask);
    },
    .inotify_rm_watch = [](int notes, int watch) { return ::inotify_rm_watch(notes, watch); },
};

// The table in use starts as a copy of the system's own; a test replaces entries here through
// system_calls().
SystemCalls inUse = SYSTEM;

}  // namespace

// A reference to the shared copy, so an entry a test puts in is seen by every later call through
// the table.
SystemCalls& system_calls() { return inUse; }

// SYSTEM stays untouched when inUse changes, so a test's function can hand on to the real call
// here without reaching itself.
const SystemCalls& real_system_calls() { return SYSTEM; }

}  // namespace dravenmoor::console_detail
