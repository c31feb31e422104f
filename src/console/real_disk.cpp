// The data folder on the real disk: the one place where the rules of the
// data files are kept (data_disk.h).
//
// - A name is a plain file name inside the folder, matched without regard
//   to case: an exact match wins, otherwise the first match in name order
//   (from the index of the watched folder, folder_watch.cpp). A new file
//   gets the name as given.
// - Only a plain file is a data file: a link is never followed, and a named
//   pipe, a folder or a device is never opened, so nothing can block.
// - Whoever looks after the game can write-protect a file or the whole
//   folder (no write permission for anyone, or none for this user); such a
//   file or folder is never changed, also by a user whom the system would
//   let (the bits are looked at themselves). A file or folder that cannot
//   be looked at is never changed either.
// - A read that fails is a failure, never an end of file; a file far larger
//   than any data file is refused, not read into memory, and no write makes
//   one.
// - A replaced file is written whole to a scratch file beside it, which then
//   takes its name; a run stopped at any moment leaves the old file or the
//   new one. Bytes the file holds already are not written again: they are
//   on the disk (what a stopped run left with the system alone, the start
//   of the next run puts there).
// - An append lands whole or not at all: a missing file is made whole from a
//   scratch file, a last line without its line end is ended first, and a
//   file that did not take every byte is cut back to its old length.
// - A durable file counts once it is on the disk: its bytes flushed before
//   it takes its name (an append's before it counts), and the folder's names
//   flushed after a change of names, once for a change of several files.
// - A file system that cannot flush (EINVAL) is no flush that worked: every
//   flush of the folder after it was found says so; the writes go on.
// - A file this run makes is its owner's alone, or in a folder shared by a
//   group (group-writable and setgid, so that new files take its group) its
//   group's as well: never readable by other users, whatever the umask. The
//   records, the password list and its salt, the mode words and the
//   mailboxes hold secrets and private mail.
// - One run owns the folder at a time: it holds OS locks that the system
//   drops when the process ends, however it ends. The one that decides is
//   taken on a file that only a user who may change the folder can open.
//   While it holds them, every name is taken relative to the folder it
//   locked, never by its path.
// - Bytes kept from an earlier read are trusted only while the file is
//   unchanged (folder_watch.cpp keeps them; its identity is checked here).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "console/console_internal.h"
#include "console/data_disk.h"
#include "console/system_calls.h"

namespace dravenmoor {

namespace {

namespace fs = std::filesystem;
using namespace console_detail;

// Every system call of the door goes through the table (system_calls.h).
SystemCalls& os() { return system_calls(); }

std::string gameFolder = ".";
std::string dataFolder = "./data";
bool flushing = true;

// What an interrupted write leaves: ".NAME.~new" beside NAME. The check of
// an earlier version of the game at the start left ".~write-probe-<pid>".
const std::string SCRATCH_ENDING = ".~new";
const std::string OLD_PROBE_START = ".~write-probe-";
constexpr int SCRATCH_NAMES = 8;

bool means_missing(int error) { return error == ENOENT || error == ENOTDIR; }

bool same_name(const std::string& a, const std::string& b) { return lower_case(a) == lower_case(b); }

FileIdentity identity_of(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.inode = static_cast<uint64_t>(status.st_ino);
    identity.links = static_cast<uint64_t>(status.st_nlink);
    identity.size = static_cast<int64_t>(status.st_size);
    identity.changedSeconds = static_cast<int64_t>(status.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<int64_t>(status.st_ctim.tv_nsec);
    return identity;
}

// Writes every byte to a descriptor; the system's error when one fails.
int write_all(int descriptor, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = os().write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        done += static_cast<size_t>(put);
    }
    return 0;
}

// Cuts a file back to a length; an interrupted cut is made again.
int cut_to(int descriptor, off_t length) {
    for (;;) {
        if (os().ftruncate(descriptor, length) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

class RealDisk : public DataDisk {
public:
    ~RealDisk() override { unlock(); }

    DiskEntry look(const std::string& name) override {
        if (!is_plain_file_name(name)) return unknown(DISK_BAD_NAME);
        struct stat status {};
        if (os().fstatat(at(), path_of(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return entry_of(name, status);
        if (!means_missing(errno)) return unknown(errno);
        return other_case(name);
    }

    int read(const std::string& name, std::string& bytes) override {
        // Bytes kept from an earlier read are trusted only while the file is
        // the one they were read from, unchanged: a file with a second name
        // made from outside the folder changes unheard by the folder's notes.
        if (const RememberedFile* known = remembered_file(watched(), name)) {
            struct stat status {};
            if (os().fstatat(at(), path_of(known->name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(status.st_mode) && identity_of(status) == known->identity) {
                bytes = known->bytes;
                return 0;
            }
        }
        DiskEntry found = look(name);
        if (int problem = not_a_readable_file(found)) return problem;
        int in = -1;
        struct stat status {};
        if (int error = open_plain_file(found.name, O_RDONLY, in, status)) return error;
        int error = read_whole(in, status, bytes);
        os().close(in);
        if (error != 0) {
            bytes.clear();
            return error;
        }
        // A file with other names elsewhere may change unseen by the
        // folder's notes: only a file of this folder alone is kept.
        if (status.st_nlink == 1) remember_file(watched(), name, {found.name, identity_of(status), bytes});
        return 0;
    }

    int replace(const std::string& name, const std::string& bytes, Keep keep, bool mustBeNew) override {
        if (static_cast<int64_t>(bytes.size()) > LARGEST_DATA_FILE) return DISK_TOO_LARGE;
        if (int problem = folder_problem()) return problem;
        DiskEntry found = look(name);
        if (int problem = not_a_changeable_file(found)) return problem;
        bool there = found.kind == DiskEntry::Kind::File;
        if (there && mustBeNew) return EEXIST;
        // Not written again, nor flushed: the bytes under a name are on the
        // disk already. This run flushed what it wrote before it counted (and
        // told what the disk did not take), and a run that stopped before its
        // flush of the folder left its names to this run's start, which put
        // them on the disk before anything was built on them (a replaced
        // file's bytes were flushed before it took its name).
        std::string held;
        if (there && found.size == static_cast<int64_t>(bytes.size()) && read(found.name, held) == 0 && held == bytes)
            return 0;
        return put_in_place(there ? found.name : name, bytes, keep, mustBeNew);
    }

    int append(const std::string& name, const std::string& bytes, Keep keep) override {
        if (bytes.empty()) return 0;
        if (int problem = folder_problem()) return problem;
        DiskEntry found = look(name);
        if (int problem = not_a_changeable_file(found)) return problem;
        if (found.kind == DiskEntry::Kind::Missing) {
            if (static_cast<int64_t>(bytes.size()) > LARGEST_DATA_FILE) return DISK_TOO_LARGE;
            int error = put_in_place(name, bytes, keep, true);
            if (error != EEXIST) return error;
            // Made meanwhile: the bytes go at its end.
            found = look(name);
            if (int problem = not_a_changeable_file(found)) return problem;
            if (found.kind != DiskEntry::Kind::File) return error;
        }
        return append_to(found, bytes, keep);
    }

    int remove(const std::string& name) override {
        if (int problem = folder_problem()) return problem;
        DiskEntry found = look(name);
        if (found.kind == DiskEntry::Kind::Missing) return ENOENT;
        if (int problem = not_a_changeable_file(found)) return problem;
        if (os().unlinkat(at(), path_of(found.name).c_str(), 0) != 0) return errno;
        namesChanged_ = true;
        return 0;
    }

    int rename(const std::string& from, const std::string& to) override {
        if (!is_plain_file_name(to)) return DISK_BAD_NAME;
        if (int problem = folder_problem()) return problem;
        DiskEntry source = look(from);
        if (source.kind == DiskEntry::Kind::Missing) return ENOENT;
        if (int problem = not_a_changeable_file(source)) return problem;
        DiskEntry taken = look(to);
        if (taken.kind == DiskEntry::Kind::Unknown) return taken.error;
        if (taken.kind == DiskEntry::Kind::NoFile) return DISK_NOT_A_FILE;
        int error = 0;
        if (taken.kind == DiskEntry::Kind::File && taken.name != source.name) {
            return EEXIST;
        } else if (taken.kind == DiskEntry::Kind::File) {
            // The file itself under another case of its name.
            if (os().renameat(at(), path_of(source.name).c_str(), at(), path_of(to).c_str()) != 0) error = errno;
        } else {
            // Never over a file that appeared since the look.
            error = rename_no_replace(path_of(source.name), path_of(to));
        }
        if (error == 0) namesChanged_ = true;
        return error;
    }

    int flush_folder() override {
        int error = 0;
        if (namesChanged_ && flushing) {
            bool opened = false;
            int folder = folder_descriptor(O_RDONLY, opened);
            if (folder < 0) return errno;
            error = flush(folder, true);
            if (opened) os().close(folder);
        }
        // Names that may not be on the disk yet are flushed again next time.
        if (error != 0) return error;
        namesChanged_ = false;
        // A file system that cannot flush puts nothing on the disk for sure:
        // every answer says so (the console tells it once).
        return cannotFlush_ ? EINVAL : 0;
    }

    int settle(const std::string& name) override {
        namesChanged_ = true;
        if (!flushing) return 0;
        DiskEntry found = look(name);
        if (found.kind == DiskEntry::Kind::Missing) return 0;
        if (int problem = not_a_readable_file(found)) return problem;
        int error = put_on_disk(found.name);
        return error == ENOENT ? 0 : error;
    }

    int folder_problem() override {
        bool opened = false;
        int folder = folder_descriptor(O_PATH, opened);
        if (folder < 0) return errno;
        struct stat status {};
        int problem = 0;
        struct statvfs disk {};
        if (os().fstat(folder, &status) != 0)
            problem = errno;
        else if (!S_ISDIR(status.st_mode))
            problem = ENOTDIR;
        // The bits themselves first: the system lets some users write in any
        // folder; then whether this user may, and whether the file system
        // takes writes at all (a folder mounted read-only).
        else if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            problem = DISK_FOLDER_PROTECTED;
        else if (os().faccessat(folder, ".", W_OK | X_OK, 0) != 0)
            problem = errno == EACCES ? DISK_FOLDER_PROTECTED : errno;
        else if (os().fstatvfs(folder, &disk) == 0 && (disk.f_flag & ST_RDONLY))
            problem = EROFS;
        if (opened) os().close(folder);
        return problem;
    }

    int change_problem(const std::string& name) override {
        if (int problem = folder_problem()) return problem;
        return not_a_changeable_file(look(name));
    }

    FolderClaim lock(int& reason) override {
        reason = 0;
        if (lockedFolder_ == dataFolder && folder_ >= 0) return FolderClaim::Claimed;
        unlock();
        // Two locks. The one that decides is on a file of the folder's own,
        // which every file system that shares the folder keeps, and which
        // only a user who may change files in the folder can open (it is
        // made as every file of this run is: see take_lock_file). The
        // folder's own lock is taken too where it can be had, so that a run
        // on a file system that keeps no lock on a file still finds this
        // one; but any user who may read the folder can hold that lock, so
        // it keeps this run out only where the file's lock cannot be had at
        // all.
        int folder = os().openat(AT_FDCWD, dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (folder < 0) {
            reason = errno;
            return means_missing(reason) ? FolderClaim::NoFolder : FolderClaim::Unavailable;
        }
        int file = -1;
        int fileError = take_lock_file(folder, file);
        if (fileError == EWOULDBLOCK) {
            os().close(folder);
            return FolderClaim::InUse;
        }
        int folderError = os().flock(folder, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (fileError != 0 && folderError != 0) {
            os().close(folder);
            if (folderError == EWOULDBLOCK) return FolderClaim::InUse;
            // Neither lock can be had here.
            reason = fileError;
            return FolderClaim::Unavailable;
        }
        // The folder stays open for the whole run, also where only the
        // folder's lock could be had: every path of the door is taken from
        // it, so that a data folder renamed or replaced meanwhile (a backup
        // put back) is never written by this run, which holds the old one.
        folder_ = folder;
        fileLock_ = file;
        lockedFolder_ = dataFolder;
        return FolderClaim::Claimed;
    }

    void unlock() override {
        if (folder_ >= 0) {
            // What the watch kept was the locked folder's.
            forget_folder();
            os().close(folder_);
        }
        if (fileLock_ >= 0) os().close(fileLock_);
        if (formerLock_ >= 0) os().close(formerLock_);
        folder_ = fileLock_ = formerLock_ = -1;
        lockedFolder_.clear();
    }

    void clear_leftovers() override {
        if (!locked()) return;
        // The folder's index knows its hidden names, so that a folder of many
        // characters is not read once more.
        std::vector<std::string> hidden;
        if (!watched_hidden_names(watched(), hidden)) {
            // A folder whose listing fails on the way leaves the rest for
            // the next start.
            list_folder(folder_, ".", [&](const char* name) {
                if (name[0] == '.') hidden.emplace_back(name);
            });
        }
        for (const std::string& name : hidden) {
            bool scratch = name.size() > 1 + SCRATCH_ENDING.size() && name.ends_with(SCRATCH_ENDING);
            if (!scratch && !name.starts_with(OLD_PROBE_START)) continue;
            struct stat status {};
            if (os().fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
                os().unlinkat(folder_, name.c_str(), 0);
        }
    }

private:
    // While this run holds the folder, every name is taken relative to the
    // descriptor it locked; before, by the folder's path.
    bool locked() const { return folder_ >= 0 && lockedFolder_ == dataFolder; }
    int at() const { return locked() ? folder_ : AT_FDCWD; }
    std::string path_of(const std::string& name) const { return locked() ? name : dataFolder + "/" + name; }
    // The folder as the watch names it: through the locked descriptor, so
    // that the watch follows the folder this run holds wherever it is moved.
    std::string watched() const { return locked() ? "/proc/self/fd/" + std::to_string(folder_) : dataFolder; }

    // A descriptor of the folder itself: the locked one, or one opened now
    // (opened: the caller closes it). -1 with errno when it cannot be had.
    int folder_descriptor(int flags, bool& opened) {
        opened = false;
        if (locked()) return folder_;
        int folder = os().openat(AT_FDCWD, dataFolder.c_str(), flags | O_DIRECTORY | O_CLOEXEC, 0);
        opened = folder >= 0;
        return folder;
    }

    // The mode of a file this run makes: read and write for its owner, and
    // for the folder's group where the folder is shared (group-writable, and
    // setgid, so that a new file takes the folder's group, which the next
    // player of the group must be able to change); never anything for other
    // users. The folder is looked at through the descriptor given (-1: the
    // data folder). 0 with the mode, or the system's error.
    int new_file_mode(int folder, mode_t& mode) {
        bool opened = false;
        if (folder < 0) folder = folder_descriptor(O_PATH, opened);
        if (folder < 0) return errno;
        struct stat status {};
        int error = os().fstat(folder, &status) == 0 ? 0 : errno;
        if (opened) os().close(folder);
        if (error != 0) return error;
        const bool shared = (status.st_mode & S_ISGID) != 0 && (status.st_mode & S_IWGRP) != 0;
        mode = shared ? S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP : S_IRUSR | S_IWUSR;
        return 0;
    }

    // A file just made (open, empty, for its owner alone) given the mode of
    // a new file, whatever the umask left of it. 0, or the system's error:
    // a file that the next player of a shared folder's group could not
    // change is no file made. Where the folder is one player's, a file
    // system that keeps no permissions (it refuses the change) leaves the
    // file as it was made, which no other user can read either.
    int give_new_file_mode(int descriptor, int folder = -1) {
        mode_t mode = 0;
        if (int error = new_file_mode(folder, mode)) return error;
        if (os().fchmod(descriptor, mode) == 0) return 0;
        return (mode & S_IWGRP) != 0 ? errno : 0;
    }

    // The lock's own file, opened in the folder and locked: 0; EWOULDBLOCK
    // when another run holds it; otherwise why it cannot be had. A file made
    // here gets the mode of every new file, so that a user who may not
    // change the folder cannot even open it (and hold its lock). One that
    // does not have it (left by an earlier version of the game, readable by
    // others) is locked first, which tells that no run holds it, and then
    // replaced under the lock by one made anew: whoever opened the old one
    // holds nothing. This run holds nothing through a file it may only read.
    int take_lock_file(int folder, int& file) {
        const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        file = os().openat(folder, LOCK_FILE, O_RDWR | O_CREAT | O_EXCL | flags, S_IRUSR | S_IWUSR);
        if (file >= 0) {
            int error = give_new_file_mode(file, folder);
            if (error == 0 && os().flock(file, LOCK_EX | LOCK_NB) != 0) error = errno;
            if (error != 0) {
                os().close(file);
                file = -1;
            }
            return error;
        }
        if (errno != EEXIST) return errno;
        bool readOnly = false;
        file = os().openat(folder, LOCK_FILE, O_RDWR | flags, 0);
        if (file < 0 && errno == EACCES) {
            readOnly = true;
            file = os().openat(folder, LOCK_FILE, O_RDONLY | flags, 0);
        }
        if (file < 0) return errno;
        struct stat status {};
        mode_t mode = 0;
        int error = os().fstat(file, &status) != 0 ? errno : !S_ISREG(status.st_mode) ? DISK_NOT_A_FILE : 0;
        if (error == 0) error = new_file_mode(folder, mode);
        if (error == 0 && os().flock(file, LOCK_EX | LOCK_NB) != 0) error = errno;
        if (error == 0 && (readOnly || (status.st_mode & 07777) != mode)) {
            int replaced = replace_lock_file(folder, file);
            // A lock's file this run may write stays its lock when it cannot
            // be replaced; one it may only read holds nothing.
            if (readOnly) error = replaced;
        }
        if (error != 0) {
            os().close(file);
            file = -1;
        }
        return error;
    }

    // Puts a lock's file made anew, locked, in place of the one open (and
    // locked) in file. The old one stays open and locked in formerLock_ for
    // the run: a start that opened it just before it went finds it held, not
    // free. 0, or the system's error (the old one stays in place then).
    int replace_lock_file(int folder, int& file) {
        const std::string scratch = "." + std::string(LOCK_FILE) + SCRATCH_ENDING;
        os().unlinkat(folder, scratch.c_str(), 0);
        int fresh = os().openat(folder, scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                                S_IRUSR | S_IWUSR);
        if (fresh < 0) return errno;
        int error = give_new_file_mode(fresh, folder);
        if (error == 0 && os().flock(fresh, LOCK_EX | LOCK_NB) != 0) error = errno;
        if (error == 0 && os().renameat(folder, scratch.c_str(), folder, LOCK_FILE) != 0) error = errno;
        if (error != 0) {
            os().close(fresh);
            os().unlinkat(folder, scratch.c_str(), 0);
            return error;
        }
        formerLock_ = file;
        file = fresh;
        return 0;
    }

    // The scratch file of a name: ".NAME.~new"; where something that cannot
    // be removed stands there (a folder: the game never makes one, so it is
    // somebody's and stays), ".NAME.2.~new" and on.
    std::string scratch_of(const std::string& name, int turn = 1) const {
        return path_of("." + name + (turn > 1 ? "." + std::to_string(turn) : "") + SCRATCH_ENDING);
    }

    // Puts what was written to a file (or a folder's names) on the disk; a
    // flush interrupted by a signal is made again, and a folder on a disk
    // mounted read-only keeps nothing back to flush. A file system that
    // cannot flush at all (EINVAL) keeps nothing safe from a power cut: the
    // write goes on, and every flush of the folder from then on says so.
    int flush(int descriptor, bool folder) {
        for (;;) {
            if ((folder ? os().fsync(descriptor) : os().fdatasync(descriptor)) == 0) return 0;
            if (errno == EINTR) continue;
            if (folder && errno == EROFS) return 0;
            if (errno != EINVAL) return errno;
            cannotFlush_ = true;
            return 0;
        }
    }

    // A file as it stands put on the disk: its bytes now, its name with the
    // folder's next flush. ENOENT when it is gone.
    int put_on_disk(const std::string& name) {
        namesChanged_ = true;
        if (!flushing) return 0;
        int in = -1;
        struct stat status {};
        if (int error = open_plain_file(name, O_RDONLY, in, status)) return error;
        int error = flush(in, false);
        os().close(in);
        return error;
    }

    // Opens the plain file under a name of the folder, never through a link
    // and never waiting on a pipe, and looks at it: 0 with the descriptor
    // and what the look found, otherwise ENOENT (gone since the name was
    // looked at), DISK_NOT_A_FILE (something else put there since) or the
    // system's error.
    int open_plain_file(const std::string& name, int flags, int& descriptor, struct stat& status) {
        descriptor = os().openat(at(), path_of(name).c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
        if (descriptor < 0) {
            if (errno == ELOOP || errno == ENXIO) return DISK_NOT_A_FILE;
            return means_missing(errno) ? ENOENT : errno;
        }
        int error = os().fstat(descriptor, &status) != 0 ? errno : !S_ISREG(status.st_mode) ? DISK_NOT_A_FILE : 0;
        if (error != 0) {
            os().close(descriptor);
            descriptor = -1;
        }
        return error;
    }

    // Moves a file to a name that must be free; EEXIST when a file stands
    // there. Where the file system does not know the flag for it (a network
    // folder), a link to the new name (which fails on a name that is taken
    // just the same) and the old name removed do it. The answer is what
    // stands on the disk: 0 once the file stands under its new name.
    int rename_no_replace(const std::string& from, const std::string& to) {
        if (os().renameat2(at(), from.c_str(), at(), to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
        if (os().linkat(at(), from.c_str(), at(), to.c_str(), 0) != 0) return errno;
        if (os().unlinkat(at(), from.c_str(), 0) == 0) return 0;
        // The old name could not go: the new one goes again, so that the
        // file keeps one name, as before, and the failure is told (a rename
        // that left both names would say it was done while the old file
        // stays).
        int error = errno;
        if (os().unlinkat(at(), to.c_str(), 0) == 0) return error;
        // Neither name could go: the file stands whole under its new name,
        // and is told as moved, never as not moved (a journal told "not
        // begun" would still be carried out by the next start). Its old name
        // stays as a second name of the same file; a scratch name is cleared
        // by the next start.
        return 0;
    }

    static DiskEntry unknown(int error) {
        DiskEntry entry;
        entry.kind = DiskEntry::Kind::Unknown;
        entry.error = error;
        return entry;
    }

    // A name whose look succeeded: a plain file, with its size and whether
    // it is write-protected, or something that is no plain file.
    DiskEntry entry_of(const std::string& name, const struct stat& status) {
        DiskEntry entry;
        entry.name = name;
        if (!S_ISREG(status.st_mode)) {
            entry.kind = DiskEntry::Kind::NoFile;
            return entry;
        }
        entry.kind = DiskEntry::Kind::File;
        entry.size = status.st_size;
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            entry.writeProtected = true;
        } else if (os().faccessat(at(), path_of(name).c_str(), W_OK, 0) != 0) {
            // No write for this user, or none for anyone (a file made
            // immutable: EPERM); a file on a folder mounted read-only is the
            // folder's matter; any other failure of the look leaves nothing
            // sure.
            if (errno == EACCES || errno == EPERM)
                entry.writeProtected = true;
            else if (errno != EROFS)
                return unknown(errno);
        }
        return entry;
    }

    // The first plain file in name order whose name matches without regard
    // to case, the name itself left out.
    DiskEntry other_case(const std::string& name) {
        std::vector<std::string> candidates;
        if (!watched_names(watched(), name, candidates)) {
            int error = list_folder(at(), locked() ? "." : dataFolder, [&](const char* candidate) {
                if (same_name(candidate, name)) candidates.emplace_back(candidate);
            });
            // A folder that is not there holds nothing; one that cannot be
            // listed may hold the file.
            if (error != 0) return means_missing(error) ? DiskEntry{} : unknown(error);
            std::sort(candidates.begin(), candidates.end());
        }
        for (const std::string& candidate : candidates) {
            if (candidate == name) continue;
            struct stat status {};
            if (os().fstatat(at(), path_of(candidate).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                if (means_missing(errno)) continue;
                return unknown(errno);
            }
            // Something else under another case of the name is passed by.
            if (!S_ISREG(status.st_mode)) continue;
            return entry_of(candidate, status);
        }
        return {};
    }

    static int not_a_readable_file(const DiskEntry& found) {
        switch (found.kind) {
            case DiskEntry::Kind::Missing: return ENOENT;
            case DiskEntry::Kind::NoFile: return DISK_NOT_A_FILE;
            case DiskEntry::Kind::Unknown: return found.error;
            case DiskEntry::Kind::File: return found.size > LARGEST_DATA_FILE ? DISK_TOO_LARGE : 0;
        }
        return 0;
    }

    // Why a file that the look found may not be written, replaced, removed
    // or renamed; 0 also for a missing one.
    static int not_a_changeable_file(const DiskEntry& found) {
        switch (found.kind) {
            case DiskEntry::Kind::Missing: return 0;
            case DiskEntry::Kind::NoFile: return DISK_NOT_A_FILE;
            case DiskEntry::Kind::Unknown: return found.error;
            case DiskEntry::Kind::File: return found.writeProtected ? DISK_FILE_PROTECTED : 0;
        }
        return 0;
    }

    // The bytes of a plain file open for reading; a read that fails is never
    // taken for the end of the file.
    static int read_whole(int in, const struct stat& status, std::string& bytes) {
        if (status.st_size > LARGEST_DATA_FILE) return DISK_TOO_LARGE;
        size_t expected = status.st_size > 0 ? static_cast<size_t>(status.st_size) : 0;
        bytes.resize(std::max<size_t>(expected, 4096));
        size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (bytes.size() >= static_cast<size_t>(LARGEST_DATA_FILE)) return DISK_TOO_LARGE;
                bytes.resize(2 * bytes.size());
            }
            ssize_t got = os().read(in, bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return errno;
            if (got == 0) break;
            have += static_cast<size_t>(got);
            // A file that holds what its size says has been read whole.
            if (have == expected) break;
        }
        bytes.resize(have);
        return 0;
    }

    // The bytes under a name, whole: written to a scratch file beside it,
    // which then takes the name (only a free one, with mustBeNew).
    int put_in_place(const std::string& name, const std::string& bytes, Keep keep, bool mustBeNew) {
        std::string scratch;
        if (int error = write_scratch(name, bytes, keep, scratch)) return error;
        int error = 0;
        if (mustBeNew)
            error = rename_no_replace(scratch, path_of(name));
        else if (os().renameat(at(), scratch.c_str(), at(), path_of(name).c_str()) != 0)
            error = errno;
        if (error != 0) {
            os().unlinkat(at(), scratch.c_str(), 0);
            return error;
        }
        if (keep == Keep::Durable) namesChanged_ = true;
        return 0;
    }

    // The copy that replaces a file (open, as made, for its owner alone)
    // given the old file's owner, group and mode. 0, or why not: a copy
    // that would be more open than the old file, or less open for the old
    // file's group, is no replacement. A user may give a file its group but
    // not another's owner: the two asked for together are had together or
    // not at all, and where only the group can be given (a folder shared
    // by a group, the old file another player's), the copy is this user's
    // with the old file's group and mode: the old owner and the group keep
    // what they had through the group, and other users get nothing new.
    // What decides is what the copy holds once asked, not what the calls
    // answered: a file system that keeps no owners or permissions of its
    // own refuses a change that was not needed.
    int take_owner_and_mode(int out, const struct stat& old) {
        int error = 0;
        if (os().fchown(out, old.st_uid, old.st_gid) != 0) {
            error = errno;
            if (os().fchown(out, static_cast<uid_t>(-1), old.st_gid) != 0) error = errno;
        }
        if (os().fchmod(out, old.st_mode & 07777) != 0) error = errno;
        struct stat copy {};
        if (os().fstat(out, &copy) != 0) return errno;
        const mode_t mode = old.st_mode & 07777;
        // The same permissions, and no special bit the old file had not.
        bool kept = (copy.st_mode & 0777) == (mode & 0777) && (copy.st_mode & 07000 & ~mode) == 0;
        // Another owner only where this user's own: the one who may write
        // the old file already.
        if (copy.st_uid != old.st_uid && copy.st_uid != geteuid()) kept = false;
        // Another group only where the group's bits give no one more than
        // the old file gave every other user.
        if (copy.st_gid != old.st_gid && ((mode >> 3) & 07 & ~mode) != 0) kept = false;
        if (kept) return 0;
        return error != 0 ? error : EPERM;
    }

    // The bytes in a scratch file of the name (its path in scratch), made
    // anew: never through a name left there, which may be another file's.
    // Flushed for a durable file. A file that is there passes on its owner,
    // group and mode to the file that replaces it, or is not replaced
    // (take_owner_and_mode); a new file gets the mode of a new file
    // (new_file_mode). The scratch file is made for its owner
    // alone, so that no other user can open it before its bytes are in.
    int write_scratch(const std::string& name, const std::string& bytes, Keep keep, std::string& scratch) {
        int out = -1;
        for (int turn = 1; out < 0; ++turn) {
            scratch = scratch_of(name, turn);
            os().unlinkat(at(), scratch.c_str(), 0);
            out = os().openat(at(), scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                              S_IRUSR | S_IWUSR);
            if (out < 0 && (errno != EEXIST || turn == SCRATCH_NAMES)) return errno;
        }
        struct stat old {};
        if (os().fstatat(at(), path_of(name).c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
            if (int error = take_owner_and_mode(out, old)) {
                os().close(out);
                os().unlinkat(at(), scratch.c_str(), 0);
                return error;
            }
        } else if (int error = give_new_file_mode(out)) {
            os().close(out);
            os().unlinkat(at(), scratch.c_str(), 0);
            return error;
        }
        int error = write_all(out, bytes);
        if (error == 0 && keep == Keep::Durable && flushing) error = flush(out, false);
        if (os().close(out) != 0 && error == 0) error = errno;
        if (error != 0) os().unlinkat(at(), scratch.c_str(), 0);
        return error;
    }

    // The bytes at the end of an existing plain file, its last line ended
    // first; cut back to its old length when they do not all land, and
    // never below it. A file with a second name (a link from elsewhere) is
    // not written through it: it is replaced whole, which leaves the other
    // name with the file as it was.
    int append_to(const DiskEntry& found, const std::string& bytes, Keep keep) {
        int out = -1;
        struct stat status {};
        if (int error = open_plain_file(found.name, O_RDWR | O_APPEND, out, status)) return error;
        if (status.st_nlink > 1) {
            std::string whole;
            int error = read_whole(out, status, whole);
            os().close(out);
            if (error != 0) return error;
            if (!whole.empty() && whole.back() != '\r' && whole.back() != '\n') whole += "\r\n";
            whole += bytes;
            if (static_cast<int64_t>(whole.size()) > LARGEST_DATA_FILE) return DISK_TOO_LARGE;
            return put_in_place(found.name, whole, keep, false);
        }
        const off_t oldLength = status.st_size;
        std::string ending;
        int error = 0;
        if (oldLength > 0) {
            char last = 0;
            ssize_t got = 0;
            do got = os().pread(out, &last, 1, oldLength - 1);
            while (got < 0 && errno == EINTR);
            if (got < 0) error = errno;
            if (got == 1 && last != '\r' && last != '\n') ending = "\r\n";
        }
        if (error == 0 && oldLength + static_cast<int64_t>(ending.size() + bytes.size()) > LARGEST_DATA_FILE)
            error = DISK_TOO_LARGE;
        if (error != 0) {
            os().close(out);
            return error;
        }
        error = write_all(out, ending + bytes);
        bool flushed = keep == Keep::Durable && flushing;
        if (error == 0 && flushed) error = flush(out, false);
        if (error != 0) {
            // No torn line is left for the next append, or a power cut, to keep.
            if (cut_to(out, oldLength) == 0 && flushing) flush(out, false);
            os().close(out);
            return error;
        }
        // Bytes on the disk already: a close has nothing more to tell of them.
        if (os().close(out) != 0 && !flushed) return errno;
        return 0;
    }

    bool namesChanged_ = false;     // a durable change of the folder's names not yet flushed
    bool cannotFlush_ = false;      // a flush found that the file system cannot flush
    int folder_ = -1;               // the locked folder, open while this run holds it
    int fileLock_ = -1;
    int formerLock_ = -1;           // a lock's file replaced at the claim, held to the end
    std::string lockedFolder_;
};

}  // namespace

namespace console_detail {

std::unique_ptr<DataDisk> real_disk() { return std::make_unique<RealDisk>(); }

const std::string& data_folder() { return dataFolder; }

std::string data_folder_in_full() {
    std::error_code error;
    fs::path full = fs::absolute(dataFolder, error);
    return (error ? fs::path(dataFolder) : full.lexically_normal()).string();
}

}  // namespace console_detail

void SetGameFolder(const std::string& dir) {
    gameFolder = dir.empty() ? "." : dir;
    dataFolder = (fs::path(gameFolder) / "data").string();
}

const std::string& GameFolder() { return gameFolder; }

void FlushToDisk(bool on) { flushing = on; }

bool FlushingToDisk() { return flushing; }

std::string data_folder_path() { return data_folder_in_full(); }

}  // namespace dravenmoor
