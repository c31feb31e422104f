// The one door to the data folder. Every operation on a file of the data
// folder passes this small interface: a look at a name, a whole read, a
// replacement, an append, a delete, a rename, the folder's names put on the
// disk, whether the folder can be changed, and the lock of one run. Each
// rule of the data files is kept once, behind the door (real_disk.cpp):
//
// - only a plain file is a data file: nothing is followed through a link,
//   and a named pipe, a folder or a device under a data file's name is
//   never opened;
// - a file or folder write-protected by whoever looks after the game (no
//   write permission for anyone, or none for this user) is never changed,
//   whoever runs the game; a file or folder that cannot be looked at is
//   never taken for one that may be changed;
// - a read that fails is a failure, never an end of file, and a file that
//   cannot be looked at is not missing;
// - no data file grows beyond a size no real one comes near;
// - while a run holds the folder's lock, every name is taken relative to
//   the folder it locked, never by its path;
// - a change counts once it is on the disk (flush_folder says whether the
//   changes so far are; the console asks it in one place).
//
// The faults the tests simulate (a full disk, a folder that cannot be
// written, a read or a change that fails, a run killed before a change) come
// from a layer wrapped around the door (disk_faults.cpp), never from inside
// it. The door itself reaches the system only through the small table of
// system_calls.h, in which a test can fail any one call of an operation.
// Not for game code: it uses the file operations of console.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"

namespace dravenmoor::console_detail {

// Failures of the door beyond the system's error numbers (which are all
// positive).
constexpr int DISK_NOT_A_FILE = -1;        // something that is no plain file stands under the name
constexpr int DISK_FILE_PROTECTED = -2;    // the file is write-protected
constexpr int DISK_FOLDER_PROTECTED = -3;  // the data folder is write-protected
constexpr int DISK_BAD_NAME = -4;          // a name that is no plain file name
constexpr int DISK_TOO_LARGE = -5;         // far larger than any data file (read, or grown to it)

// The lock's own file in the folder: made once and never removed, so that
// every run locks the same file whatever the file system's locks on a
// folder can do.
inline constexpr char LOCK_FILE[] = ".dravenmoor-lock";

// What a look at a name of the data folder found.
struct DiskEntry {
    enum class Kind {
        Missing,  // nothing under the name, in any case
        File,     // a plain file
        NoFile,   // something that is no plain file: a link, a named pipe, a folder
        Unknown,  // the name or the folder could not be looked at (error)
    };
    Kind kind = Kind::Missing;
    std::string name;             // File: the name in the folder (its case may differ from the one asked for)
    int64_t size = 0;             // File: its length in bytes
    bool writeProtected = false;  // File: no write permission for anyone, or none for this user, or made immutable
    int error = 0;                // Unknown: the system's error number
};

// How long a written file must last. A Durable file (a record, a list, the
// score list, the news, a mailbox, the journal) is on the disk before the
// change counts: flushed before it takes its name, and the folder's names
// flushed after. A Remade file (the place's picture, the rankings screen) is
// made again from the data whenever it is needed, and is not flushed.
enum class Keep { Durable, Remade };

class DataDisk {
public:
    virtual ~DataDisk() = default;

    // What stands under the name; an exact match wins, otherwise the first
    // name in name order that matches without regard to case.
    virtual DiskEntry look(const std::string& name) = 0;
    // The bytes of the plain file under the name, all of them. 0, ENOENT
    // when there is none, or why it could not be read (DISK_NOT_A_FILE,
    // DISK_TOO_LARGE, the system's error).
    virtual int read(const std::string& name, std::string& bytes) = 0;
    // The file under the name becomes the bytes, whole or not at all (a
    // scratch file beside it takes its name). With mustBeNew only while no
    // file of the name is there (EEXIST otherwise). Bytes the file holds
    // already are not written again.
    virtual int replace(const std::string& name, const std::string& bytes, Keep keep, bool mustBeNew) = 0;
    // The bytes at the end of the file, whole or not at all: a missing file
    // is made whole from a scratch file, a last line without its line end
    // is ended first, and a file that did not take every byte is cut back
    // to its old length.
    virtual int append(const std::string& name, const std::string& bytes, Keep keep) = 0;
    virtual int remove(const std::string& name) = 0;
    // A file takes another name, never one that another file has.
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // Puts what the folder says of its names on the disk, when a durable
    // change was made since the last time. EINVAL, once the names are put
    // there as far as it can, on a file system that cannot flush.
    virtual int flush_folder() = 0;
    // Puts a file on the disk that a run which ended before it flushed may
    // have left in the system's memory alone: its bytes now, and its name
    // (or its removal, for a missing file) at the next flush_folder.
    virtual int settle(const std::string& name) = 0;
    // 0 when files can be made, changed and removed in the data folder;
    // otherwise why not (ENOENT: there is no folder).
    virtual int folder_problem() = 0;
    // 0 when the file under the name, there or not, may be written,
    // replaced or appended to now; otherwise why not (the folder's problem,
    // something that is no plain file, a write-protected file, a file that
    // cannot be looked at).
    virtual int change_problem(const std::string& name) = 0;
    // One run owns the folder: a lock that the system drops when the
    // process ends. reason: the system's error when it is not Claimed.
    virtual FolderClaim lock(int& reason) = 0;
    virtual void unlock() = 0;
    // Removes what runs that ended in the middle of a write left behind
    // (scratch files). Only while this run holds the lock.
    virtual void clear_leftovers() = 0;
};

// The disk under the data folder of the game folder (SetGameFolder).
std::unique_ptr<DataDisk> real_disk();
// The data folder's path as the game folder gives it ("./data").
const std::string& data_folder();

// The door every file operation of the console goes through: the real disk,
// or in a headless run the test layer wrapped around it.
DataDisk& data_disk();
// The data folder's full path, for messages.
std::string data_folder_in_full();

// The test layer: wraps the real disk at every UseHeadlessConsole, and
// counts and fails what the test hooks ask for.
std::unique_ptr<DataDisk> faulty_disk(std::unique_ptr<DataDisk> inner);
void disk_faults_reset();

}  // namespace dravenmoor::console_detail
