// The system calls of the data folder's door (real_disk.cpp), of the
// watched folder (folder_watch.cpp) and of the look for the source tree
// beside the data folder (source_tree.cpp), in one small table. The door reaches
// the system through this table alone, so that a test can put its own
// function in place of any one call: count it, fail it as a failing disk
// would, or hand it on to the system's own (real_system_calls()). Each entry
// takes what the system's call takes and answers as it does: -1 (or a
// negative count) with errno set on a failure.
//
// Not for game code, nor for the rest of the console.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstdint>

namespace dravenmoor::console_detail {

struct SystemCalls {
    // Files and folders by a name relative to an open folder: the locked
    // data folder's descriptor, so that a data folder renamed or replaced
    // while a run holds it is never reached through its old path (AT_FDCWD:
    // by path, before the folder is locked).
    int (*openat)(int folder, const char* path, int flags, mode_t mode);
    int (*fstatat)(int folder, const char* path, struct stat* status, int flags);
    int (*faccessat)(int folder, const char* path, int how, int flags);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*unlinkat)(int folder, const char* path, int flags);
    // An open file.
    ssize_t (*read)(int descriptor, void* bytes, size_t count);
    ssize_t (*pread)(int descriptor, void* bytes, size_t count, off_t offset);
    ssize_t (*write)(int descriptor, const void* bytes, size_t count);
    int (*fstat)(int descriptor, struct stat* status);
    int (*fstatvfs)(int descriptor, struct statvfs* disk);
    int (*fdatasync)(int descriptor);
    int (*fsync)(int descriptor);
    int (*ftruncate)(int descriptor, off_t length);
    int (*fchown)(int descriptor, uid_t owner, gid_t group);
    int (*fchmod)(int descriptor, mode_t mode);
    int (*flock)(int descriptor, int how);
    int (*close)(int descriptor);
    // A folder's names: a block of directory entries (struct dirent64) from
    // a folder open for reading; 0 at the end.
    ssize_t (*getdents64)(int descriptor, void* block, size_t size);
    // The kernel's notes of changes in a folder (read through read above).
    int (*inotify_init1)(int flags);
    int (*inotify_add_watch)(int notes, const char* path, uint32_t mask);
    int (*inotify_rm_watch)(int notes, int watch);
};

// The table in use: the system's own calls unless a test put others in.
SystemCalls& system_calls();
// The system's own calls, for a test to hand on to and to put back.
const SystemCalls& real_system_calls();

}  // namespace dravenmoor::console_detail
