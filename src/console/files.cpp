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
// - A name that is not in the folder as written is looked up in the index of
//   the watched folder (folder_watch.cpp), and a small file read lately and
//   unchanged since comes from memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// Whether something that is no regular file stands under the name (a named
// pipe, a folder, a device): it is never opened as a data file.
bool taken_by_other_than_file(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_regular_file(status);
}

void report_not_a_file(const std::string& name, Where where) {
    report_failure(ERR_ACCESS, "Path/File access error: " + name + " is no plain file", where);
}

bool same_name(const std::string& a, const std::string& b) { return lower_case(a) == lower_case(b); }

// The first file in name order whose name matches the name without regard
// to case, the name itself left out; "" when there is none.
std::string other_case(const std::string& name) {
    std::error_code error;
    const std::string& folder = data_folder();
    std::vector<std::string> candidates;
    if (console_detail::watched_names(folder, name, candidates)) {
        for (const std::string& candidate : candidates) {
            fs::path path = fs::path(folder) / candidate;
            if (candidate != name && fs::is_regular_file(path, error)) return path.string();
        }
        return "";
    }
    std::string best;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string candidate = entry.path().filename().string();
        if (candidate == name || !same_name(candidate, name) || !entry.is_regular_file(error)) continue;
        if (best.empty() || candidate < fs::path(best).filename().string()) best = entry.path().string();
    }
    return best;
}

std::string exact_path(const std::string& name) { return data_folder() + "/" + name; }

// The existing file whose name matches, or "" when there is none. An exact
// match wins; otherwise the first match in name order.
std::string resolve(const std::string& name) {
    std::error_code error;
    std::string exact = exact_path(name);
    if (fs::is_regular_file(exact, error)) return exact;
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

// Opens a file for reading when it is a regular file.
ReadingFile open_regular(const std::string& path) {
    ReadingFile file;
    // Not blocking: a named pipe is no data file, and is left alone.
    file.in = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    bool linked = file.in < 0 && errno == ELOOP;
    if (linked) file.in = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.in < 0) return file;
    struct stat status {};
    if (fstat(file.in, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file.in);
        file.in = -1;
        return file;
    }
    file.size = status.st_size > 0 ? static_cast<size_t>(status.st_size) : 0;
    file.keepable = !linked && status.st_nlink == 1;
    return file;
}

// The bytes of an open file, as many as it holds.
void read_open_file(const ReadingFile& file, std::string& bytes) {
    bytes.resize(std::max<size_t>(file.size, 4096));
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) bytes.resize(2 * bytes.size());
        ssize_t got = read(file.in, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<size_t>(got);
        // A file that holds what its size says has been read whole.
        if (have == file.size) break;
    }
    bytes.resize(have);
}

// Reads the data file that the name resolves to whole; false when there is
// none or it cannot be opened. A file read lately and unchanged since is
// not read again.
bool read_data_file(const std::string& name, std::string& bytes) {
    if (const std::string* known = console_detail::remembered_bytes(data_folder(), name)) {
        bytes = *known;
        return true;
    }
    ReadingFile file = open_regular(exact_path(name));
    if (file.in < 0) {
        std::string other = other_case(name);
        if (other.empty()) return false;
        file = open_regular(other);
        if (file.in < 0) return false;
    }
    read_open_file(file, bytes);
    close(file.in);
    if (file.keepable) console_detail::remember_bytes(data_folder(), name, bytes);
    return true;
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
// cannot be opened; with create, a missing file is made.
std::FILE* open_for_append(const std::string& path, bool create) {
    int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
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
bool ends_with_line_end(std::FILE* stream, long length) {
    if (length <= 0) return true;
    char last = 0;
    if (pread(fileno(stream), &last, 1, length - 1) != 1) return true;
    return last == '\r' || last == '\n';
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
    bool whole = put == file.appended.size() && std::fflush(stream) == 0 && !std::ferror(stream);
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
    if (renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, file.target.c_str(), RENAME_NOREPLACE) == 0) return true;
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
            std::error_code error;
            if (!fs::exists(file.target, error) && make_appended_file(file)) return;
            // A file that appeared since the open is appended to.
            file.created = !fs::exists(file.target, error);
            file.stream = open_for_append(file.target, true);
            if (!file.stream) {
                file.makeFailed = true;
                file.makeError = errno;
                return;
            }
            if (std::fseek(file.stream, 0, SEEK_END) == 0) file.oldLength = std::ftell(file.stream);
        }
        if (!ends_with_line_end(file.stream, file.oldLength)) file.appended.insert(0, "\r\n");
        size_t put = std::fwrite(file.appended.data(), 1, file.appended.size(), file.stream);
        if (put != file.appended.size() || std::fflush(file.stream) != 0 || std::ferror(file.stream)) {
            file.writeFailed = true;
            file.writeError = errno;
        }
    }
    if (file.stream && std::fclose(file.stream) != 0 && !file.writeFailed) {
        file.writeFailed = true;
        file.writeError = errno;
    }
    file.stream = nullptr;
    if (!file.writeFailed) return;
    std::error_code error;
    fs::resize_file(file.target, static_cast<uintmax_t>(file.oldLength), error);
    if (file.created) fs::remove(file.target, error);
}

// Closes a file. A written file replaces its target only when every byte
// reached the disk; otherwise the old version stays and the close fails. The
// failure is reported last, as the error box may end the program.
void finish(OpenFile& file, bool commit) {
    if (file.mode == FileMode::Append) {
        finish_append(file, commit);
    } else if (file.stream) {
        if (std::fflush(file.stream) != 0 || std::ferror(file.stream)) {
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
    if (file.mode == FileMode::Write && !file.scratch.empty()) {
        std::error_code error;
        if (commit && !file.writeFailed) {
            fs::rename(file.scratch, file.target, error);
            renameError = error ? error.value() : 0;
        }
        if (!commit || file.writeFailed || renameError != 0) fs::remove(file.scratch, error);
    }
    if (!commit) return;
    if (file.writeFailed) {
        if (!file.writeReported) report_write_failure(file.writeError != 0 ? file.writeError : ENOSPC, Where::current());
    }
    else if (renameError != 0)
        report_write_failure(renameError, Where::current());
    else if (file.makeFailed)
        report_write_failure(file.makeError, Where::current());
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
void before_file_change() {
    if (endBeforeChange != 0 && fileChanges + 1 >= endBeforeChange) {
        endBeforeChange = 0;
        throw ProgramEnd{ProgramEnd::Reason::WindowClosed};
    }
    ++fileChanges;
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
}

}  // namespace console_detail

void RefuseWritesTo(const std::string& name) { refusedName = name; }

void SimulateDiskFault(DiskFault fault) { diskFault = fault; }

void EndRunBeforeFileChange(int count) { endBeforeChange = count > 0 ? fileChanges + count : 0; }

int FileChangeCount() { return fileChanges; }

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
        if (!read_data_file(name, file.data)) {
            std::error_code error;
            if (taken_by_other_than_file(exact_path(name)))
                report_not_a_file(name, where);
            else if (!fs::is_directory(data_folder(), error))
                report_failure(ERR_FILE_NOT_FOUND, "File not found: no data folder at " + data_folder_in_full(), where);
            else
                report_failure(ERR_FILE_NOT_FOUND, "File not found", where);
            return;
        }
        file.fullLength = static_cast<int32_t>(std::min<size_t>(file.data.size(), INT32_MAX));
        size_t end = file.data.find('\x1a');
        if (end != std::string::npos) file.data.resize(end);
    } else {
        std::string existing = resolve(name);
        std::string path = existing.empty() ? exact_path(name) : existing;
        if (existing.empty() && taken_by_other_than_file(path)) {
            report_not_a_file(name, where);
            return;
        }
        if (diskFault == DiskFault::ReadOnly) {
            report_write_failure(EROFS, where);
            return;
        }
        if (!refusedName.empty() && same_name(name, refusedName)) {
            report_failure(ERR_PERMISSION_DENIED, "Permission denied: the file is write-protected", where);
            return;
        }
        int error = 0;
        if (mode == FileMode::Write) {
            file.target = path;
            file.scratch = scratch_name(path);
            file.stream = std::fopen(file.scratch.c_str(), "wb");
            if (!file.stream) error = errno;
        } else {
            file.target = path;
            if (!existing.empty()) {
                file.stream = open_for_append(path, false);
                if (!file.stream) error = errno;
                if (file.stream && std::fseek(file.stream, 0, SEEK_END) == 0) file.oldLength = std::ftell(file.stream);
            } else if (access(data_folder().c_str(), W_OK) != 0) {
                // A file that the append will make at its close needs a
                // data folder it can be made in.
                error = errno;
            }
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
    if (open.mode == FileMode::Write || (open.mode == FileMode::Append && !open.appended.empty())) before_file_change();
    OpenFile file = std::move(found->second);
    openFiles.erase(found);
    finish(file, true);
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

void delete_file(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_failure(ERR_BAD_FILE_NAME, "Bad file name", where);
        return;
    }
    std::string existing = resolve(name);
    if (existing.empty()) {
        report_failure(ERR_FILE_NOT_FOUND, "File not found", where);
        return;
    }
    if (diskFault == DiskFault::ReadOnly) {
        report_write_failure(EROFS, where);
        return;
    }
    before_file_change();
    std::error_code error;
    bool removed = fs::remove(existing, error);
    if (error)
        report_write_failure(error.value(), where);
    else if (!removed)
        report_failure(ERR_FILE_NOT_FOUND, "File not found", where);
}

void rename_file(const std::string& from, const std::string& to, Where where) {
    if (!is_plain_file_name(from) || !is_plain_file_name(to)) {
        report_failure(ERR_BAD_FILE_NAME, "Bad file name", where);
        return;
    }
    std::string source = resolve(from);
    if (source.empty()) {
        report_failure(ERR_FILE_NOT_FOUND, "File not found", where);
        return;
    }
    std::string taken = resolve(to);
    if (!taken.empty() && taken != source) {
        report_failure(ERR_FILE_EXISTS, "File already exists", where);
        return;
    }
    if (taken.empty() && taken_by_other_than_file(exact_path(to))) {
        report_not_a_file(to, where);
        return;
    }
    if (diskFault == DiskFault::ReadOnly) {
        report_write_failure(EROFS, where);
        return;
    }
    before_file_change();
    std::error_code error;
    fs::rename(source, exact_path(to), error);
    if (error) report_write_failure(error.value(), where);
}

bool data_file_exists(const std::string& name) { return is_plain_file_name(name) && !resolve(name).empty(); }

}  // namespace dravenmoor
