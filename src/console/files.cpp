// Text files of the data folder, by file number.
//
// - Names are plain file names inside data/ and are matched without regard
//   to case; a new file gets the name as given.
// - A file opened for reading is read whole at the open; a byte 26 ends it
//   for every kind of read.
// - A file opened for writing is written to a scratch file beside it and
//   renamed over the target when it is closed, so that an interrupted run
//   never leaves a half-written file.
// - An append lands whole or not at all: the appended bytes are kept until
//   the file is closed and then written at its end in one piece; when they
//   do not all reach the disk, the file is cut back to its old length. A
//   file that an append makes is made only then, whole, from a scratch file
//   moved into place, so a run killed at any moment leaves no empty file.
// - An append to a file whose last line has no line end ends that line
//   first, so the appended line never continues someone else's.
// - Only regular files are data files: anything else under a data file's
//   name (a named pipe, a folder) is never opened, so nothing can block.
// - A failure says what happened in words an administrator can act on: the
//   disk is full, the data folder cannot be written, the folder is missing
//   (with where it was looked for), a name that is no plain file.
// - A read that fails is a failure, never an end of file, and a file that
//   exists but cannot be looked at is not missing: a reader whose result is
//   written back must never take a read error for an empty or missing file.
//   A file far larger than any data file is refused, not read into memory.
// - A file counts as written once it is on the disk: a replaced file is
//   flushed before its rename and the folder after it, an append before its
//   close counts, a delete or rename is flushed in the folder.
// - A file that the administrator write-protected (no write permission for
//   anyone) is never replaced or appended to, also by a user whom the system
//   would let.
// - One run owns the data folder at a time: it holds a lock on the folder
//   that the system drops when the process ends, however it ends.
// - A name that is not in the folder as written is looked up in the index of
//   the watched folder (folder_watch.cpp), and a small file read lately and
//   unchanged since comes from memory.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "console/console_internal.h"

namespace dravenmoor {

namespace fs = std::filesystem;

namespace {

struct OpenFile {
    FileMode mode = FileMode::Read;
    std::string data;    // reading: the bytes before any byte 26
    size_t position = 0;
    int32_t fullLength = 0;
    std::FILE* stream = nullptr;  // writing, and appending to a file that exists
    std::string target;           // writing: the file the scratch file replaces; appending: the file
    std::string scratch;
    bool writeFailed = false;     // a write did not reach the disk whole
    int writeError = 0;           // the system's error number of that write
    bool writeReported = false;   // writing: that failure was told when it happened
    bool makeFailed = false;      // appending: the file could not be made at the close
    int makeError = 0;            // the system's error number of that
    std::string appended;         // appending: the bytes that go on at close
    long oldLength = 0;           // appending: the file's length before them
    bool created = false;         // appending: the close made the file
};

std::map<int, OpenFile> openFiles;
std::string refusedName;  // test hook: a file that cannot be written
DiskFault diskFault = DiskFault::None;  // test hook: the disk's fault
std::string gameFolder = ".";
std::string dataFolder = "./data";  // gameFolder's data/
int fileChanges = 0;      // changes that took effect on data files
int endBeforeChange = 0;  // test hook: the run ends before this change (0: never)
int dataReads = 0;        // reads of data files: looks at a name, and files read
int failingRead = 0;      // test hook: this read fails (0: none)
int failingReadError = 0; // the system's error number it fails with
int failingChange = 0;    // test hook: this change fails (0: none)
bool flushing = true;     // written files are flushed to the disk (off in tests)
int failingChangeError = 0;
int folderLock = -1;      // the data folder held by this run (-1: none)
std::string lockedFolder; // which folder that is

// No data file comes near this size (the largest, the score list of ten
// thousand characters, is below 2 MB): a file beyond it is damaged, and is
// refused rather than read into memory.
constexpr int64_t LARGEST_DATA_FILE = 64 * 1024 * 1024;

// A number field holds at most this many characters; the rest of an endless
// field is skipped. No number of that length fits a 16-bit integer anyway.
constexpr size_t MAX_FIELD = 400;

const std::string& data_folder() { return dataFolder; }

// Where the data folder was looked for, in full.
std::string data_folder_in_full() {
    std::error_code error;
    fs::path full = fs::absolute(data_folder(), error);
    return (error ? fs::path(data_folder()) : full.lexically_normal()).string();
}

// Reports a write, delete or rename in the data folder that the system
// refused, by the system's error number: a full disk, a folder that cannot
// be written, a folder that is not there.
void report_write_failure(int error, Where where) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            report_failure(ERR_DISK_FULL, "Disk full", where);
            return;
        case EACCES:
        case EPERM:
            // A folder that can be written holds a file that cannot.
            if (access(data_folder().c_str(), W_OK) == 0) {
                report_failure(ERR_PERMISSION_DENIED, "Permission denied: the file is write-protected", where);
                return;
            }
            [[fallthrough]];
        case EROFS:
            report_failure(ERR_PERMISSION_DENIED, "Permission denied: the data folder cannot be written", where);
            return;
        case ENOENT:
            report_failure(ERR_PATH_NOT_FOUND, "Path not found: no data folder at " + data_folder_in_full(), where);
            return;
        default:
            report_failure(ERR_ACCESS, "Path/File access error", where);
    }
}

// Every read of a data file passes here first (a look at a name, a file
// read); the test hook makes the chosen one fail as a faulty disk would.
// Returns the error number it fails with, 0 when it goes ahead.
int before_data_read() {
    ++dataReads;
    if (failingRead == 0 || dataReads != failingRead) return 0;
    failingRead = 0;
    return failingReadError;
}

// Reports a data file that is there but could not be read or looked at.
void report_read_failure(const std::string& name, int error, Where where) {
    if (error == EFBIG) {
        report_failure(ERR_ACCESS, "Path/File access error: " + name + " is far too large to be a data file", where);
        return;
    }
    report_failure(ERR_DEVICE_IO, "Device I/O error: " + name + " could not be read (" + std::strerror(error) + ")",
                   where);
}

// Whether something that is no regular file stands under the name (a named
// pipe, a folder, a device): it is never opened as a data file.
bool taken_by_other_than_file(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_regular_file(status);
}

// Whether the administrator write-protected an existing file: no write
// permission for anyone, or none for this user. The bits are looked at
// themselves, since the system lets some users write anything.
bool write_protected(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

void report_not_a_file(const std::string& name, Where where) {
    report_failure(ERR_ACCESS, "Path/File access error: " + name + " is no plain file", where);
}

bool same_name(const std::string& a, const std::string& b) { return lower_case(a) == lower_case(b); }

// What a look for a data file found: the file's path, nothing, or no answer
// (the folder or the file could not be looked at), with the system's error.
enum class Presence { Present, Missing, Unknown };
struct Lookup {
    Presence presence = Presence::Missing;
    std::string path;
    int error = 0;
};

// Whether a stat error only says that there is nothing under the name.
bool means_missing(int error) { return error == ENOENT || error == ENOTDIR; }

// Whether a regular file stands at the path; Unknown when it cannot be told.
Presence regular_file_at(const std::string& path, int& error) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode) ? Presence::Present : Presence::Missing;
    error = errno;
    return means_missing(error) ? Presence::Missing : Presence::Unknown;
}

// The first file in name order whose name matches the name without regard
// to case, the name itself left out.
Lookup other_case(const std::string& name) {
    const std::string& folder = data_folder();
    Lookup found;
    std::vector<std::string> candidates;
    if (console_detail::watched_names(folder, name, candidates)) {
        for (const std::string& candidate : candidates) {
            if (candidate == name) continue;
            std::string path = (fs::path(folder) / candidate).string();
            Presence presence = regular_file_at(path, found.error);
            if (presence == Presence::Missing) continue;
            found.presence = presence;
            if (presence == Presence::Present) found.path = path;
            return found;
        }
        return found;
    }
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        // A folder that is not there holds nothing; one that cannot be
        // listed may hold the file.
        if (!means_missing(error.value())) found = {Presence::Unknown, "", error.value()};
        return found;
    }
    std::string best;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        std::string candidate = entries->path().filename().string();
        if (candidate == name || !same_name(candidate, name)) continue;
        int statError = 0;
        Presence presence = regular_file_at(entries->path().string(), statError);
        if (presence == Presence::Unknown) return {Presence::Unknown, "", statError};
        if (presence == Presence::Missing) continue;
        if (best.empty() || candidate < fs::path(best).filename().string()) best = entries->path().string();
    }
    if (error) return {Presence::Unknown, "", error.value()};
    if (!best.empty()) found = {Presence::Present, best, 0};
    return found;
}

std::string exact_path(const std::string& name) { return data_folder() + "/" + name; }

// The existing file whose name matches: an exact match wins, otherwise the
// first match in name order. Each look counts as a read of the disk.
Lookup look_up(const std::string& name) {
    if (int error = before_data_read()) return {Presence::Unknown, "", error};
    Lookup found;
    std::string exact = exact_path(name);
    found.presence = regular_file_at(exact, found.error);
    if (found.presence == Presence::Present) found.path = exact;
    if (found.presence != Presence::Missing) return found;
    return other_case(name);
}

// A file opened for reading: its descriptor (-1: none), its size, and
// whether its bytes may be kept while the folder is watched (a plain file
// of the folder: no link to a file elsewhere, whose changes the folder's
// notes would not tell).
struct ReadingFile {
    int in = -1;
    size_t size = 0;
    bool keepable = false;
};

// Opens a file for reading when it is a regular file. Its error: ENOENT
// when nothing is there or it is no regular file (the name may still match
// another file without regard to case), or the system's error.
ReadingFile open_regular(const std::string& path, int& error) {
    ReadingFile file;
    // Not blocking: a named pipe is no data file, and is left alone.
    file.in = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    bool linked = file.in < 0 && errno == ELOOP;
    if (linked) file.in = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.in < 0) {
        error = means_missing(errno) || errno == ENXIO ? ENOENT : errno;
        return file;
    }
    struct stat status {};
    if (fstat(file.in, &status) != 0) {
        // There, but it cannot be looked at: no missing file.
        error = errno;
        close(file.in);
        file.in = -1;
        return file;
    }
    if (!S_ISREG(status.st_mode)) {
        error = ENOENT;
        close(file.in);
        file.in = -1;
        return file;
    }
    file.size = status.st_size > 0 ? static_cast<size_t>(status.st_size) : 0;
    file.keepable = !linked && status.st_nlink == 1;
    return file;
}

// The bytes of an open file, as many as it holds; the system's error when a
// read fails (never taken for the end of the file), EFBIG when the file is
// far larger than a data file.
int read_open_file(const ReadingFile& file, std::string& bytes) {
    if (file.size > static_cast<size_t>(LARGEST_DATA_FILE)) return EFBIG;
    bytes.resize(std::max<size_t>(file.size, 4096));
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() >= static_cast<size_t>(LARGEST_DATA_FILE)) return EFBIG;
            bytes.resize(2 * bytes.size());
        }
        ssize_t got = read(file.in, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        have += static_cast<size_t>(got);
        // A file that holds what its size says has been read whole.
        if (have == file.size) break;
    }
    bytes.resize(have);
    return 0;
}

// Reads the data file that the name resolves to whole. Returns 0 once it is
// read, ENOENT when there is none, or the error that kept it from being
// read. A file read lately and unchanged since is not read again.
int read_data_file(const std::string& name, std::string& bytes) {
    if (const std::string* known = console_detail::remembered_bytes(data_folder(), name)) {
        bytes = *known;
        return 0;
    }
    if (int error = before_data_read()) return error;
    int error = 0;
    ReadingFile file = open_regular(exact_path(name), error);
    if (file.in < 0 && error == ENOENT) {
        Lookup other = other_case(name);
        if (other.presence == Presence::Unknown) return other.error;
        if (other.presence == Presence::Missing) return ENOENT;
        file = open_regular(other.path, error);
        // Gone since it was looked for: it is missing now.
    }
    if (file.in < 0) return error;
    error = read_open_file(file, bytes);
    close(file.in);
    if (error != 0) {
        bytes.clear();
        return error;
    }
    if (file.keepable) console_detail::remember_bytes(data_folder(), name, bytes);
    return 0;
}

std::string scratch_name(const std::string& target) {
    fs::path path(target);
    return (path.parent_path() / ("." + path.filename().string() + ".~new")).string();
}

OpenFile* find_open(int16_t number) {
    auto found = openFiles.find(number);
    return found == openFiles.end() ? nullptr : &found->second;
}

// Opens a data file for appending (and for a look at its last byte) without
// ever blocking: anything that is no regular file, such as a named pipe with
// nobody at its other end, is refused. nullptr, with errno set, when it
// cannot be opened; with create, a missing file is made, and one that
// stands there already is refused (EEXIST).
std::FILE* open_for_append(const std::string& path, bool create) {
    int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT | O_EXCL : 0);
    int descriptor = open(path.c_str(), flags, 0666);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* stream = fdopen(descriptor, "ab");
    if (!stream) close(descriptor);
    return stream;
}

// Whether a file of the given length ends with a line end (an empty one
// does): an appended line must not continue a last line left without one.
// -1, with errno set, when its last byte cannot be read.
int ends_with_line_end(std::FILE* stream, long length) {
    if (length <= 0) return 1;
    char last = 0;
    ssize_t got = pread(fileno(stream), &last, 1, length - 1);
    if (got < 0) return -1;
    return got != 1 || last == '\r' || last == '\n' ? 1 : 0;
}

// Moves a file to a name that must be free; fails (EEXIST) when a file
// stands there. Where the file system does not know the flag for it, a
// link to the new name, which fails on a name that is taken just the same,
// and the old name removed do it.
int rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

// Hands a stream's bytes to the system and waits until they are on the
// disk; false, with errno set, when they are not.
bool flushed_to_disk(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream)) return false;
    return !flushing || fsync(fileno(stream)) == 0 || errno == EINVAL || errno == EROFS;
}

// Puts the data folder's list of names on the disk, after a file was moved
// into place, deleted or renamed, so that a power cut does not bring the old
// name back. Only what the folder says of its names is waited for: the
// change itself has been made and is kept whatever this says.
void sync_folder() {
    if (!flushing) return;
    int folder = open(data_folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

// Makes a missing file with the appended bytes: they are written to a
// scratch file that is then moved into place, so the file appears whole or
// not at all, never empty. Returns false, with nothing made, when the file
// appeared in the meantime or cannot be moved into place; the bytes are then
// appended as to any file.
bool make_appended_file(OpenFile& file) {
    std::string scratch = scratch_name(file.target);
    std::FILE* stream = std::fopen(scratch.c_str(), "wb");
    if (!stream) return false;
    size_t put = std::fwrite(file.appended.data(), 1, file.appended.size(), stream);
    bool whole = put == file.appended.size() && flushed_to_disk(stream);
    if (!whole) file.writeError = errno;
    if (std::fclose(stream) != 0 && whole) {
        whole = false;
        file.writeError = errno;
    }
    std::error_code error;
    if (!whole) {
        fs::remove(scratch, error);
        file.writeFailed = true;
        return true;
    }
    if (rename_no_replace(scratch, file.target) == 0) {
        sync_folder();
        return true;
    }
    fs::remove(scratch, error);
    return false;
}

// Writes the appended bytes at the end of the file in one piece, making the
// file first when it is missing, and ending its last line first when that
// has no line end. When they do not all reach the disk, the file is cut back
// to its old length (a file made here goes again), so no torn line is left
// for the next append to be glued onto. Abandoned bytes are never written,
// and an append that writes nothing makes no file.
void finish_append(OpenFile& file, bool commit) {
    if (commit && !file.appended.empty() && diskFault == DiskFault::Full) {
        file.writeFailed = true;
        file.writeError = ENOSPC;
    } else if (commit && !file.appended.empty()) {
        if (!file.stream) {
            if (make_appended_file(file)) return;
            // A file that appeared since the open is appended to; one that
            // is still missing is made here, and only then counts as made
            // by this append (never one that stood there already).
            file.stream = open_for_append(file.target, false);
            if (!file.stream && errno == ENOENT) {
                file.stream = open_for_append(file.target, true);
                file.created = file.stream != nullptr;
                if (!file.stream && errno == EEXIST) file.stream = open_for_append(file.target, false);
            }
            if (!file.stream) {
                file.makeFailed = true;
                file.makeError = errno;
                return;
            }
            if (std::fseek(file.stream, 0, SEEK_END) == 0) file.oldLength = std::ftell(file.stream);
            if (file.created) sync_folder();
        }
        int lineEnded = ends_with_line_end(file.stream, file.oldLength);
        if (lineEnded < 0) {
            file.writeFailed = true;
            file.writeError = errno;
        } else {
            if (lineEnded == 0) file.appended.insert(0, "\r\n");
            size_t put = std::fwrite(file.appended.data(), 1, file.appended.size(), file.stream);
            if (put != file.appended.size() || !flushed_to_disk(file.stream)) {
                file.writeFailed = true;
                file.writeError = errno;
            }
        }
    }
    if (file.stream && std::fclose(file.stream) != 0 && !file.writeFailed) {
        file.writeFailed = true;
        file.writeError = errno;
    }
    file.stream = nullptr;
    if (!file.writeFailed) return;
    // Cut back to its old length, and that put on the disk too: no torn
    // line is left for the next append (or a power cut) to keep.
    if (file.created) {
        std::error_code error;
        fs::remove(file.target, error);
        sync_folder();
        return;
    }
    int descriptor = open(file.target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return;
    if (ftruncate(descriptor, static_cast<off_t>(file.oldLength)) == 0 && flushing) fsync(descriptor);
    close(descriptor);
}

// Closes a file. A written file replaces its target only when every byte
// reached the disk; otherwise the old version stays and the close fails. A
// file written as new never replaces one that appeared meanwhile. The
// failure is reported last, as the error box may end the program.
void finish(OpenFile& file, bool commit) {
    if (file.mode == FileMode::Append) {
        finish_append(file, commit);
    } else if (file.stream) {
        if (commit && !file.writeFailed && !flushed_to_disk(file.stream)) {
            file.writeFailed = true;
            file.writeError = errno;
        }
        if (std::fclose(file.stream) != 0 && !file.writeFailed) {
            file.writeFailed = true;
            file.writeError = errno;
        }
        file.stream = nullptr;
        if (commit && diskFault == DiskFault::Full) {
            file.writeFailed = true;
            file.writeError = ENOSPC;
        }
    }
    int renameError = 0;
    if (file.mode != FileMode::Append && !file.scratch.empty()) {
        std::error_code error;
        if (commit && !file.writeFailed) {
            if (file.mode == FileMode::WriteNew)
                renameError = rename_no_replace(file.scratch, file.target);
            else if (std::rename(file.scratch.c_str(), file.target.c_str()) != 0)
                renameError = errno;
            if (renameError == 0) sync_folder();
        }
        if (!commit || file.writeFailed || renameError != 0) fs::remove(file.scratch, error);
    }
    if (!commit) return;
    if (file.writeFailed) {
        if (!file.writeReported) report_write_failure(file.writeError != 0 ? file.writeError : ENOSPC, Where::current());
    } else if (renameError == EEXIST) {
        report_failure(ERR_FILE_EXISTS, "File already exists", Where::current());
    } else if (renameError != 0) {
        report_write_failure(renameError, Where::current());
    } else if (file.makeFailed) {
        report_write_failure(file.makeError, Where::current());
    }
}

// Whether the data file that a look found may be written or appended to;
// reports why not: a file that may be there but cannot be looked at
// (nothing is written beside it), something that is no file under its name,
// a file that stands there where a new one must be made, a folder that
// cannot be written, a write-protected file.
bool may_write(const std::string& name, const Lookup& found, bool mustBeNew, Where where) {
    if (found.presence == Presence::Unknown) {
        report_read_failure(name, found.error, where);
        return false;
    }
    if (found.path.empty() && taken_by_other_than_file(exact_path(name))) {
        report_not_a_file(name, where);
        return false;
    }
    if (mustBeNew && !found.path.empty()) {
        report_failure(ERR_FILE_EXISTS, "File already exists", where);
        return false;
    }
    if (diskFault == DiskFault::ReadOnly) {
        report_write_failure(EROFS, where);
        return false;
    }
    if ((!refusedName.empty() && same_name(name, refusedName)) || (!found.path.empty() && write_protected(found.path))) {
        report_failure(ERR_PERMISSION_DENIED, "Permission denied: the file is write-protected", where);
        return false;
    }
    return true;
}

OpenFile* readable(int16_t number, Where where) {
    OpenFile* file = find_open(number);
    if (!file) {
        report_failure(ERR_INPUT_PAST_END, "Input past end of file", where);
        return nullptr;
    }
    if (file->mode != FileMode::Read) {
        report_failure(ERR_BAD_FILE_MODE, "Bad file mode", where);
        return nullptr;
    }
    if (file->position >= file->data.size()) {
        report_failure(ERR_INPUT_PAST_END, "Input past end of file", where);
        return nullptr;
    }
    return file;
}

bool at(const OpenFile& file, char c) { return file.position < file.data.size() && file.data[file.position] == c; }

// A line end is CR, LF, CR LF or LF CR.
bool take_line_end(OpenFile& file) {
    if (at(file, '\r')) {
        ++file.position;
        if (at(file, '\n')) ++file.position;
        return true;
    }
    if (at(file, '\n')) {
        ++file.position;
        if (at(file, '\r')) ++file.position;
        return true;
    }
    return false;
}

// Every change that takes effect on a data file (a written or appended file
// closed, a delete, a rename) passes here first; the test hook ends the run
// before the chosen one, as a program killed at that moment would end.
// Returns the error number the test hook fails this change with (0: none).
int before_file_change() {
    if (endBeforeChange != 0 && fileChanges + 1 >= endBeforeChange) {
        endBeforeChange = 0;
        throw ProgramEnd{ProgramEnd::Reason::WindowClosed};
    }
    ++fileChanges;
    if (failingChange == 0 || fileChanges != failingChange) return 0;
    failingChange = 0;
    return failingChangeError;
}

}  // namespace

namespace console_detail {

void files_reset() {
    abandon_open_files();
    console_detail::forget_folder();
    refusedName.clear();
    diskFault = DiskFault::None;
    fileChanges = 0;
    endBeforeChange = 0;
    dataReads = 0;
    failingRead = 0;
    failingChange = 0;
    release_data_folder();
}

}  // namespace console_detail

void RefuseWritesTo(const std::string& name) { refusedName = name; }

void SimulateDiskFault(DiskFault fault) { diskFault = fault; }

void EndRunBeforeFileChange(int count) { endBeforeChange = count > 0 ? fileChanges + count : 0; }

int FileChangeCount() { return fileChanges; }

void FlushToDisk(bool on) { flushing = on; }

bool FlushingToDisk() { return flushing; }

void FailFileChange(int count, int error) {
    failingChange = count > 0 ? fileChanges + count : 0;
    failingChangeError = error;
}

void FailDataRead(int count, int error) {
    failingRead = count > 0 ? dataReads + count : 0;
    failingReadError = error;
}

int DataReadCount() { return dataReads; }

int OpenFileCount() { return static_cast<int>(openFiles.size()); }

void abandon_open_files() {
    for (auto& [number, file] : openFiles) finish(file, false);
    openFiles.clear();
}

bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 32 || byte == 127 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

void SetGameFolder(const std::string& dir) {
    gameFolder = dir.empty() ? "." : dir;
    dataFolder = (fs::path(gameFolder) / "data").string();
}
const std::string& GameFolder() { return gameFolder; }

void open_file(int16_t number, const std::string& name, FileMode mode, Where where) {
    if (number < 1 || number > 255) {
        report_failure(ERR_BAD_FILE_NUMBER, "Bad file name or number", where);
        return;
    }
    if (find_open(number)) {
        report_failure(ERR_FILE_ALREADY_OPEN, "File already open", where);
        return;
    }
    if (!is_plain_file_name(name)) {
        report_failure(ERR_BAD_FILE_NAME, "Bad file name", where);
        return;
    }
    OpenFile file;
    file.mode = mode;
    if (mode == FileMode::Read) {
        int error = read_data_file(name, file.data);
        if (error != 0 && error != ENOENT) {
            report_read_failure(name, error, where);
            return;
        }
        if (error == ENOENT) {
            std::error_code folderError;
            if (taken_by_other_than_file(exact_path(name)))
                report_not_a_file(name, where);
            else if (!fs::is_directory(data_folder(), folderError))
                report_failure(ERR_FILE_NOT_FOUND, "File not found: no data folder at " + data_folder_in_full(), where);
            else
                report_failure(ERR_FILE_NOT_FOUND, "File not found", where);
            return;
        }
        file.fullLength = static_cast<int32_t>(std::min<size_t>(file.data.size(), INT32_MAX));
        size_t end = file.data.find('\x1a');
        if (end != std::string::npos) file.data.resize(end);
    } else {
        Lookup found = look_up(name);
        if (!may_write(name, found, mode == FileMode::WriteNew, where)) return;
        const std::string& existing = found.path;
        std::string path = existing.empty() ? exact_path(name) : existing;
        int error = 0;
        file.target = path;
        if (mode != FileMode::Append) {
            file.scratch = scratch_name(path);
            file.stream = std::fopen(file.scratch.c_str(), "wb");
            if (!file.stream) error = errno;
        } else if (!existing.empty()) {
            file.stream = open_for_append(path, false);
            if (!file.stream) error = errno;
            if (file.stream && std::fseek(file.stream, 0, SEEK_END) == 0) file.oldLength = std::ftell(file.stream);
        } else if (access(data_folder().c_str(), W_OK) != 0) {
            // A file that the append will make at its close needs a data
            // folder it can be made in.
            error = errno;
        }
        if (error != 0) {
            file.scratch.clear();
            report_write_failure(error, where);
            return;
        }
    }
    openFiles.emplace(number, std::move(file));
}

void close_file(int16_t number) {
    auto found = openFiles.find(number);
    if (found == openFiles.end()) return;
    const OpenFile& open = found->second;
    int failed = 0;
    if (open.mode != FileMode::Read && (open.mode != FileMode::Append || !open.appended.empty()))
        failed = before_file_change();
    OpenFile file = std::move(found->second);
    openFiles.erase(found);
    if (failed == 0) {
        finish(file, true);
        return;
    }
    finish(file, false);
    report_write_failure(failed, Where::current());
}

void close_all_files() {
    while (!openFiles.empty()) close_file(static_cast<int16_t>(openFiles.begin()->first));
}

std::string read_line_from_file(int16_t number, Where where) {
    OpenFile* file = readable(number, where);
    if (!file) return "";
    size_t start = file->position;
    // A plain scan: a set search would look each byte up in the set.
    const std::string& data = file->data;
    size_t end = start;
    while (end < data.size() && data[end] != '\r' && data[end] != '\n') ++end;
    file->position = end;
    take_line_end(*file);
    return file->data.substr(start, end - start);
}

// A number field: blanks before it are skipped, the field runs to the next
// blank, comma or line end, and the blanks after it, then one comma or one
// line end, are taken with it. A field that holds no number reads as 0, a
// value outside the 16-bit range is an overflow and reads as 0.
int16_t read_number_field(int16_t number, Where where) {
    OpenFile* file = readable(number, where);
    if (!file) return 0;
    while (at(*file, ' ')) ++file->position;
    std::string field;
    while (file->position < file->data.size()) {
        char c = file->data[file->position];
        if (c == ' ' || c == ',' || c == '\r' || c == '\n') break;
        if (field.size() < MAX_FIELD) field += c;
        ++file->position;
    }
    while (at(*file, ' ')) ++file->position;
    if (at(*file, ','))
        ++file->position;
    else
        take_line_end(*file);
    return round_argument(text_to_number(field), where);
}

std::string take_rest_of_file(int16_t number) {
    OpenFile* file = find_open(number);
    if (!file || file->mode != FileMode::Read || file->position >= file->data.size()) return "";
    std::string rest = file->position == 0 ? std::move(file->data) : file->data.substr(file->position);
    file->data.clear();
    file->position = 0;
    return rest;
}

std::string read_bytes(int16_t number, int16_t count, Where where) {
    if (count < 1) {
        report_failure(ERR_ILLEGAL_FUNCTION_CALL, "Illegal function call", where);
        return "";
    }
    OpenFile* file = readable(number, where);
    if (!file) return "";
    std::string bytes = file->data.substr(file->position, static_cast<size_t>(count));
    file->position += bytes.size();
    if (bytes.size() < static_cast<size_t>(count)) report_failure(ERR_INPUT_PAST_END, "Input past end of file", where);
    return bytes;
}

bool end_of_file(int16_t number) {
    OpenFile* file = find_open(number);
    if (!file) return true;
    if (file->mode != FileMode::Read) return true;
    return file->position >= file->data.size();
}

int32_t file_length(int16_t number, Where where) {
    OpenFile* file = find_open(number);
    if (!file) {
        report_failure(ERR_BAD_FILE_NUMBER, "Bad file name or number", where);
        return 0;
    }
    if (file->mode == FileMode::Read) return file->fullLength;
    long size = 0;
    if (file->stream) {
        std::fflush(file->stream);
        size = std::ftell(file->stream);
    }
    if (size < 0) {
        report_failure(ERR_ACCESS, "Path/File access error", where);
        return 0;
    }
    size += static_cast<long>(file->appended.size());
    return static_cast<int32_t>(std::min<long>(size, INT32_MAX));
}

void print_to_file(int16_t number, const std::string& text, bool lineEnd, Where where) {
    OpenFile* file = find_open(number);
    if (!file) {
        report_failure(ERR_BAD_FILE_NUMBER, "Bad file name or number", where);
        return;
    }
    if (file->mode == FileMode::Read) {
        report_failure(ERR_BAD_FILE_MODE, "Bad file mode", where);
        return;
    }
    static const std::string LINE_END = "\r\n";
    if (file->mode == FileMode::Append) {
        file->appended += text;
        if (lineEnd) file->appended += LINE_END;
        return;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file->stream) == text.size();
    if (written && lineEnd) written = std::fwrite(LINE_END.data(), 1, LINE_END.size(), file->stream) == LINE_END.size();
    if (!written && !file->writeFailed) {
        // Told once: the close that follows leaves the old version and says
        // nothing more.
        file->writeFailed = true;
        file->writeReported = true;
        report_write_failure(errno, where);
    }
}

// Whether a delete or rename may go ahead on the disk as it is: not on a
// folder that cannot be written, nor when the test hook fails the change
// (reported either way).
bool change_may_begin(Where where) {
    if (diskFault == DiskFault::ReadOnly) {
        report_write_failure(EROFS, where);
        return false;
    }
    if (int failed = before_file_change()) {
        report_write_failure(failed, where);
        return false;
    }
    return true;
}

// The file a delete or rename acts on: "" (reported) when there is none or
// it cannot be looked at.
std::string existing_file(const std::string& name, Where where) {
    Lookup found = look_up(name);
    if (found.presence == Presence::Unknown)
        report_read_failure(name, found.error, where);
    else if (found.presence == Presence::Missing)
        report_failure(ERR_FILE_NOT_FOUND, "File not found", where);
    return found.path;
}

void delete_file(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_failure(ERR_BAD_FILE_NAME, "Bad file name", where);
        return;
    }
    std::string existing = existing_file(name, where);
    if (existing.empty()) return;
    if (!change_may_begin(where)) return;
    std::error_code error;
    bool removed = fs::remove(existing, error);
    if (error)
        report_write_failure(error.value(), where);
    else if (!removed)
        report_failure(ERR_FILE_NOT_FOUND, "File not found", where);
    else
        sync_folder();
}

void rename_file(const std::string& from, const std::string& to, Where where) {
    if (!is_plain_file_name(from) || !is_plain_file_name(to)) {
        report_failure(ERR_BAD_FILE_NAME, "Bad file name", where);
        return;
    }
    std::string source = existing_file(from, where);
    if (source.empty()) return;
    Lookup taken = look_up(to);
    if (taken.presence == Presence::Unknown) {
        report_read_failure(to, taken.error, where);
        return;
    }
    if (!taken.path.empty() && taken.path != source) {
        report_failure(ERR_FILE_EXISTS, "File already exists", where);
        return;
    }
    if (taken.path.empty() && taken_by_other_than_file(exact_path(to))) {
        report_not_a_file(to, where);
        return;
    }
    if (!change_may_begin(where)) return;
    // Never over a file that appeared since the look.
    int renamed = taken.path.empty() ? rename_no_replace(source, exact_path(to))
                                     : (std::rename(source.c_str(), exact_path(to).c_str()) == 0 ? 0 : errno);
    if (renamed == EEXIST)
        report_failure(ERR_FILE_EXISTS, "File already exists", where);
    else if (renamed != 0)
        report_write_failure(renamed, where);
    else
        sync_folder();
}

bool data_file_exists(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) return false;
    Lookup found = look_up(name);
    if (found.presence != Presence::Unknown) return found.presence == Presence::Present;
    // A file that cannot be looked at is not missing: the caller goes on to
    // read it or write it, which fails in turn.
    report_read_failure(name, found.error, where);
    return true;
}

int64_t data_file_size(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_failure(ERR_BAD_FILE_NAME, "Bad file name", where);
        return -1;
    }
    Lookup found = look_up(name);
    if (found.presence == Presence::Missing) return -1;
    struct stat status {};
    if (found.presence == Presence::Present && stat(found.path.c_str(), &status) != 0) {
        found.presence = means_missing(errno) ? Presence::Missing : Presence::Unknown;
        found.error = errno;
        if (found.presence == Presence::Missing) return -1;
    }
    if (found.presence == Presence::Unknown) {
        report_read_failure(name, found.error, where);
        return -1;
    }
    return static_cast<int64_t>(status.st_size);
}

bool data_file_writable(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_failure(ERR_BAD_FILE_NAME, "Bad file name", where);
        return false;
    }
    if (!may_write(name, look_up(name), false, where)) return false;
    if (access(data_folder().c_str(), W_OK) != 0) {
        report_write_failure(errno, where);
        return false;
    }
    return true;
}

// --- One run a data folder ------------------------------------------------

// The lock of a run on the data folder. It is taken on the folder itself;
// where the file system keeps no such lock on a folder (a network folder
// emulates it with locks that need a file open for writing), on a file of
// its own in the folder, made once and never removed. Either way it is an
// OS lock that goes with the process.
const char* const LOCK_FILE = ".dravenmoor-lock";

FolderClaim claim_data_folder(int& reason) {
    reason = 0;
    std::string folder = data_folder();
    if (folderLock >= 0 && lockedFolder == folder) return FolderClaim::Claimed;
    release_data_folder();
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = errno;
        return means_missing(reason) ? FolderClaim::NoFolder : FolderClaim::Unavailable;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        reason = errno;
        close(descriptor);
        if (reason == EWOULDBLOCK) return FolderClaim::InUse;
        descriptor = open(exact_path(LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (descriptor < 0) {
            reason = errno;
            return FolderClaim::Unavailable;
        }
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            reason = errno;
            close(descriptor);
            return reason == EWOULDBLOCK ? FolderClaim::InUse : FolderClaim::Unavailable;
        }
    }
    reason = 0;
    folderLock = descriptor;
    lockedFolder = folder;
    return FolderClaim::Claimed;
}

void release_data_folder() {
    if (folderLock >= 0) close(folderLock);
    folderLock = -1;
    lockedFolder.clear();
}

std::string data_folder_write_problem() {
    int error = 0;
    if (diskFault == DiskFault::ReadOnly) {
        error = EROFS;
    } else {
        // A look is not enough (the system may say yes to some users on a
        // folder mounted read-only): a scratch file of this run's own is made
        // and removed.
        std::string probe = exact_path(".~write-probe-" + std::to_string(getpid()));
        int descriptor =
            open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            unlink(probe.c_str());
            return "";
        }
        error = errno;
    }
    return system_error_words(error);
}

std::string system_error_words(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS:
        case EACCES:
        case EPERM: return "the data folder cannot be written";
        case ENOENT: return "there is no data folder";
        default: return lower_case(std::strerror(error));
    }
}

std::string data_folder_path() { return data_folder_in_full(); }

}  // namespace dravenmoor
