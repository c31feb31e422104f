// Text files of the data folder, by file number. Every operation goes
// through the data folder's door (data_disk.h), which keeps the rules of the
// data files; this layer keeps the file numbers, reads lines and number
// fields, and says what failed in words an administrator can act on.
//
// - A file opened for reading is read whole at the open; a byte 26 ends it
//   for every kind of read.
// - A file opened for writing takes what is printed to it and becomes it,
//   whole, when it is closed; one abandoned (a run that stops) leaves the
//   old file. An append lands at the close, whole or not at all.
// - Whether a file may be written is asked at the open, so a file that
//   cannot be written is told before anything is printed to it.
// - Whether a change is on the disk is decided in one place
//   (changes_on_disk): a change outside a change of several files counts
//   only once it is, and fails, told with its file, when it is not; a
//   change of several files puts the folder's names on the disk once, at
//   its end, and its end says whether they are (begin_file_changes,
//   finish_file_changes).
// - The folder is flushed only where somebody asks, so that a flush that
//   fails is told to the one who asked, with the file asked about: a
//   change of several files left without its end leaves its names for the
//   next ask, which puts them on the disk with its own.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "console/console_internal.h"
#include "console/data_disk.h"

namespace dravenmoor {

namespace {

using namespace console_detail;

struct OpenFile {
    FileMode mode = FileMode::Read;
    std::string name;     // writing and appending: the name the file is changed under
    std::string data;     // reading: the bytes before any byte 26; writing: the bytes printed
    size_t position = 0;  // reading: the next byte
    int32_t fullLength = 0;  // reading: the file's length, byte 26 and all;
                             // appending: the file's length at the open
};

std::map<int, OpenFile> openFiles;
// The name a file number failed to open, until it is opened or closed: a
// read of it then says which file it is.
std::map<int, std::string> failedOpens;
int changeGroups = 0;  // begin_file_changes not yet ended
// A failure to put the changes on the disk was reported, and nothing has
// changed since: asked again, the answer stays no without a second report
// (a flush made again after one that failed may work though what the
// failed one was to keep is lost: the system forgets a failure once told).
bool unflushedTold = false;
// A file system that cannot flush was told of once: this run plays on it
// as it is.
bool cannotFlushTold = false;

std::unique_ptr<DataDisk>& current_disk() {
    static std::unique_ptr<DataDisk> disk;
    return disk;
}

// A number field holds at most this many characters; the rest of an endless
// field is skipped. No number of that length fits a 16-bit integer anyway.
constexpr size_t MAX_FIELD = 400;

const std::string LINE_END = "\r\n";

// A failure of the disk in words: "the disk failed (input/output error)".
std::string disk_failed(int error) { return "the disk failed (" + lower_case(std::strerror(error)) + ")"; }

// A name that may not become a path: shown as it is, control bytes and all
// (the box shows them as blanks).
void report_bad_name(const std::string& name, Where where) {
    report_failure(ERR_BAD_FILE_NAME, "Bad file name: \"" + name + "\" is no plain file name in the data folder",
                   where);
}

// What is missing: the file, or the whole data folder.
std::string missing_words() {
    if (data_disk().folder_problem() == ENOENT) return "there is no data folder at " + data_folder_in_full();
    return "there is no such file in " + data_folder_in_full();
}

// Reports a data file that could not be read or looked at: it is missing,
// something that is no plain file stands under its name, it is far too
// large, or the disk failed. A file that is there but could not be read is
// 57 or 75, which the game's readers never take for a missing file.
void report_read_failure(const std::string& name, int error, Where where, const std::string& doing = "read") {
    switch (error) {
        case ENOENT:
            report_file_failure(ERR_FILE_NOT_FOUND, "File not found", {name, doing, missing_words()}, where);
            return;
        case DISK_TOO_LARGE:
        case EFBIG:
            report_file_failure(ERR_ACCESS, "Path/File access error",
                                {name, doing, name + " is far too large to be a data file", true}, where);
            return;
        case DISK_NOT_A_FILE:
            report_file_failure(ERR_ACCESS, "Path/File access error", {name, doing, name + " is no plain file", true},
                                where);
            return;
        case DISK_BAD_NAME: report_bad_name(name, where); return;
        case EACCES:
        case EPERM:
            report_file_failure(ERR_DEVICE_IO, "Device I/O error",
                                {name, doing,
                                 "the system does not let the game read it (" + lower_case(std::strerror(error)) + ")",
                                 true},
                                where);
            return;
        default: report_file_failure(ERR_DEVICE_IO, "Device I/O error", {name, doing, disk_failed(error)}, where);
    }
}

// Reports a write, append, delete or rename in the data folder that failed:
// a full disk, a file or folder that cannot be written, a folder that is
// not there, a file that may not be changed, a disk that failed. doing is
// what was being done to the file ("written", "renamed data/NEWS.YST").
void report_write_failure(const std::string& name, int error, Where where, const std::string& doing = "written") {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            report_file_failure(ERR_DISK_FULL, "Disk full", {name, doing, "the disk is full"}, where);
            return;
        case DISK_FILE_PROTECTED:
            report_file_failure(ERR_PERMISSION_DENIED, "Permission denied",
                                {name, doing, "the file is write-protected", true}, where);
            return;
        case DISK_FOLDER_PROTECTED:
        case EACCES:
        case EROFS:
            report_file_failure(ERR_PERMISSION_DENIED, "Permission denied",
                                {name, doing, "the data folder cannot be written", true}, where);
            return;
        case EPERM:
            // A file made unchangeable on the disk itself, or a folder that
            // keeps other users' files from being moved.
            report_file_failure(ERR_PERMISSION_DENIED, "Permission denied",
                                {name, doing, "the system does not let the game change it (operation not permitted)", true},
                                where);
            return;
        case ENOENT:
        case ENOTDIR:
            report_file_failure(ERR_PATH_NOT_FOUND, "Path not found",
                                {name, doing, "there is no data folder at " + data_folder_in_full()}, where);
            return;
        case EEXIST:
            report_file_failure(ERR_FILE_EXISTS, "File already exists",
                                {name, doing, "file already exists"}, where);
            return;
        case DISK_NOT_A_FILE:
        case DISK_TOO_LARGE:
        case DISK_BAD_NAME: report_read_failure(name, error, where, doing); return;
        default: report_file_failure(ERR_ACCESS, "Path/File access error", {name, doing, disk_failed(error)}, where);
    }
}

OpenFile* find_open(int16_t number) {
    auto found = openFiles.find(number);
    return found == openFiles.end() ? nullptr : &found->second;
}

// Whether a file may be opened for writing or appending: there or not, it
// can be changed, and the folder can take the change. Reports why not.
// length gets the file's length (0 for a missing one).
bool may_write(const std::string& name, FileMode mode, Where where, int64_t& length) {
    const std::string doing = mode == FileMode::Append ? "appended to" : "written";
    DiskEntry found = data_disk().look(name);
    length = found.kind == DiskEntry::Kind::File ? found.size : 0;
    switch (found.kind) {
        case DiskEntry::Kind::Unknown: report_read_failure(name, found.error, where, doing); return false;
        case DiskEntry::Kind::NoFile: report_read_failure(name, DISK_NOT_A_FILE, where, doing); return false;
        case DiskEntry::Kind::File:
            if (mode == FileMode::WriteNew) {
                report_write_failure(name, EEXIST, where, doing);
                return false;
            }
            break;
        case DiskEntry::Kind::Missing: break;
    }
    if (int problem = data_disk().change_problem(name)) {
        report_write_failure(name, problem, where, doing);
        return false;
    }
    return true;
}

// The one place that decides whether every change of the data folder made
// so far that must outlast a power cut is on the disk. The door knows what
// is waiting (the folder's names after a durable change, what runs stopped
// before their flush left, a file system that cannot flush) and puts it
// there; a failure is reported here, once, as the failure of the file
// named ("" for the data folder).
bool changes_on_disk(const std::string& file, Where where) {
    if (unflushedTold) return false;
    int error = data_disk().flush_folder();
    if (error == EINVAL && cannotFlushTold) error = 0;
    if (error == 0) return true;
    const std::string cause = error == EINVAL ? "its file system cannot put anything on the disk (invalid argument)"
                                              : disk_failed(error);
    unflushedTold = true;
    cannotFlushTold = cannotFlushTold || error == EINVAL;
    report_file_failure(ERR_DEVICE_IO, "Device I/O error", {file, "put on the disk", cause}, where);
    return false;
}

// A change of a file was made: it counts once it is on the disk, which the
// end of a change of several files decides for all of them; outside one,
// false (and reported with the file) when it is not.
bool change_made(const std::string& file, Where where) {
    unflushedTold = false;
    return changeGroups > 0 || changes_on_disk(file, where);
}

OpenFile* readable(int16_t number, Where where) {
    OpenFile* file = find_open(number);
    if (!file) {
        auto failed = failedOpens.find(number);
        if (failed == failedOpens.end())
            report_failure(ERR_INPUT_PAST_END, "Input past end of file", where);
        else
            report_file_failure(ERR_INPUT_PAST_END, "Input past end of file",
                                {failed->second, "read further", "it could not be opened"}, where);
        return nullptr;
    }
    if (file->mode != FileMode::Read) {
        report_failure(ERR_BAD_FILE_MODE, "Bad file mode", where);
        return nullptr;
    }
    if (file->position >= file->data.size()) {
        report_file_failure(ERR_INPUT_PAST_END, "Input past end of file",
                            {file->name, "read further", "there is nothing more in it"}, where);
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

}  // namespace

namespace console_detail {

DataDisk& data_disk() {
    std::unique_ptr<DataDisk>& disk = current_disk();
    if (!disk) disk = real_disk();
    return *disk;
}

void files_reset() {
    abandon_open_files();
    console_detail::forget_folder();
    changeGroups = 0;
    unflushedTold = false;
    cannotFlushTold = false;
    disk_faults_reset();
    // A new disk lets go of the lock the old one held.
    current_disk() = faulty_disk(real_disk());
}

}  // namespace console_detail

int OpenFileCount() { return static_cast<int>(openFiles.size()); }

void abandon_open_files() {
    openFiles.clear();
    failedOpens.clear();
}

bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 32 || byte == 127 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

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
        report_bad_name(name, where);
        return;
    }
    OpenFile file;
    file.mode = mode;
    file.name = name;
    // Kept until the open succeeds; the error box may end the program.
    failedOpens[number] = name;
    if (mode == FileMode::Read) {
        int error = data_disk().read(name, file.data);
        if (error != 0) {
            report_read_failure(name, error, where);
            return;
        }
        file.fullLength = static_cast<int32_t>(std::min<size_t>(file.data.size(), INT32_MAX));
        size_t end = file.data.find('\x1a');
        if (end != std::string::npos) file.data.resize(end);
    } else {
        int64_t length = 0;
        if (!may_write(name, mode, where, length)) return;
        if (mode == FileMode::Append) file.fullLength = static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
    }
    failedOpens.erase(number);
    openFiles.emplace(number, std::move(file));
}

void close_file(int16_t number, Where where) {
    failedOpens.erase(number);
    auto found = openFiles.find(number);
    if (found == openFiles.end()) return;
    OpenFile file = std::move(found->second);
    openFiles.erase(found);
    int error = 0;
    switch (file.mode) {
        case FileMode::Read: return;
        case FileMode::Append: error = data_disk().append(file.name, file.data, Keep::Durable); break;
        case FileMode::Write: error = data_disk().replace(file.name, file.data, Keep::Durable, false); break;
        case FileMode::WriteNew: error = data_disk().replace(file.name, file.data, Keep::Durable, true); break;
        case FileMode::Remake: error = data_disk().replace(file.name, file.data, Keep::Remade, false); break;
    }
    // The failure is reported last, as the error box may end the program.
    if (error != 0)
        report_write_failure(file.name, error, where, file.mode == FileMode::Append ? "appended to" : "written");
    // A file made again from the data never waits for the disk, and an
    // append of nothing (a look at whether a file holds anything) changes
    // nothing.
    else if (file.mode != FileMode::Remake && !(file.mode == FileMode::Append && file.data.empty()))
        change_made(file.name, where);
}

void close_all_files(Where where) {
    while (!openFiles.empty()) close_file(static_cast<int16_t>(openFiles.begin()->first), where);
}

void begin_file_changes() { ++changeGroups; }

bool flush_file_changes(Where where) { return changes_on_disk("", where); }

bool settle_data_file(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_bad_name(name, where);
        return false;
    }
    int error = data_disk().settle(name);
    unflushedTold = false;
    if (error == 0) return true;
    if (error == DISK_NOT_A_FILE || error == DISK_TOO_LARGE)
        report_read_failure(name, error, where, "put on the disk");
    else
        report_file_failure(ERR_DEVICE_IO, "Device I/O error", {name, "put on the disk", disk_failed(error)}, where);
    return false;
}

void end_file_changes() {
    // Nothing is flushed here, so nothing can fail untold (a scope left by
    // an error box or a closed window may end here, and so may a change
    // whose end needs no flush of its own): the names wait in the door, and
    // the next ask puts them on the disk with its own and tells a failure;
    // a run that ends first leaves them to the next start, which puts what
    // it finds on the disk before anything is built on it.
    if (changeGroups > 0) --changeGroups;
}

bool finish_file_changes(Where where) {
    if (changeGroups > 0) --changeGroups;
    return changeGroups > 0 || changes_on_disk("", where);
}

std::string_view next_line(std::string_view bytes, size_t& position) {
    size_t start = std::min(position, bytes.size());
    // The line end is looked for a stretch at a time, with the system's
    // fast search for each of the two bytes: a search of the whole rest for
    // one byte could read to the end of a file that has only the other.
    constexpr size_t STRETCH = 128;
    size_t end = start;
    while (end < bytes.size()) {
        const char* from = bytes.data() + end;
        size_t length = std::min(bytes.size() - end, STRETCH);
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', length));
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', cr ? static_cast<size_t>(cr - from) : length));
        if (lf || cr) {
            end += static_cast<size_t>((lf ? lf : cr) - from);
            break;
        }
        end += length;
    }
    position = end;
    if (end < bytes.size()) {
        // CR LF and LF CR are one line end; CR CR and LF LF are two.
        char other = bytes[position++] == '\r' ? '\n' : '\r';
        if (position < bytes.size() && bytes[position] == other) ++position;
    }
    return bytes.substr(start, end - start);
}

std::string read_line_from_file(int16_t number, Where where) {
    OpenFile* file = readable(number, where);
    if (!file) return "";
    return std::string(next_line(file->data, file->position));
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
    // Appending: the file's own length, and what the close will add to it.
    int64_t length = static_cast<int64_t>(file->data.size());
    if (file->mode == FileMode::Append) length += file->fullLength;
    return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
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
    file->data += text;
    if (lineEnd) file->data += LINE_END;
}

void print_to_file(int16_t number, std::string&& text, bool lineEnd, Where where) {
    OpenFile* file = find_open(number);
    if (file && file->mode != FileMode::Read && file->data.empty()) {
        file->data = std::move(text);
        if (lineEnd) file->data += LINE_END;
        return;
    }
    print_to_file(number, static_cast<const std::string&>(text), lineEnd, where);
}

// Whether the file a delete or rename acts on is there; reports why not
// (none there, or it cannot be looked at).
bool found_to_change(const std::string& name, const std::string& doing, Where where) {
    DiskEntry found = data_disk().look(name);
    if (found.kind == DiskEntry::Kind::Unknown) {
        report_read_failure(name, found.error, where, doing);
        return false;
    }
    if (found.kind == DiskEntry::Kind::Missing) {
        report_read_failure(name, ENOENT, where, doing);
        return false;
    }
    return true;
}

void delete_file(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_bad_name(name, where);
        return;
    }
    if (!found_to_change(name, "deleted", where)) return;
    int error = data_disk().remove(name);
    if (error == ENOENT)
        report_read_failure(name, ENOENT, where, "deleted");
    else if (error != 0)
        report_write_failure(name, error, where, "deleted");
    else
        change_made(name, where);
}

void rename_file(const std::string& from, const std::string& to, Where where) {
    if (!is_plain_file_name(from) || !is_plain_file_name(to)) {
        report_bad_name(is_plain_file_name(from) ? to : from, where);
        return;
    }
    const std::string doing = "renamed " + data_file_words(to);
    if (!found_to_change(from, doing, where)) return;
    DiskEntry taken = data_disk().look(to);
    if (taken.kind == DiskEntry::Kind::Unknown) {
        // The new name cannot be looked at: it is that name's failure.
        report_read_failure(to, taken.error, where);
        return;
    }
    int error = data_disk().rename(from, to);
    if (error == ENOENT)
        report_read_failure(from, ENOENT, where, doing);
    else if (error == DISK_NOT_A_FILE && taken.kind == DiskEntry::Kind::NoFile)
        report_file_failure(ERR_ACCESS, "Path/File access error", {from, doing, to + " is no plain file", true}, where);
    else if (error != 0)
        report_write_failure(from, error, where, doing);
    else
        change_made(from, where);
}

bool data_file_exists(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) return false;
    DiskEntry found = data_disk().look(name);
    switch (found.kind) {
        case DiskEntry::Kind::File: return true;
        case DiskEntry::Kind::Missing: return false;
        // A file that cannot be looked at, and something that is no plain
        // file under the name, are not missing: the caller goes on to read
        // it or write it, which fails in turn.
        case DiskEntry::Kind::NoFile: report_read_failure(name, DISK_NOT_A_FILE, where); return true;
        case DiskEntry::Kind::Unknown: report_read_failure(name, found.error, where); return true;
    }
    return true;
}

int64_t data_file_size(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_bad_name(name, where);
        return -1;
    }
    DiskEntry found = data_disk().look(name);
    if (found.kind == DiskEntry::Kind::Unknown) report_read_failure(name, found.error, where);
    if (found.kind == DiskEntry::Kind::NoFile) report_read_failure(name, DISK_NOT_A_FILE, where);
    return found.kind == DiskEntry::Kind::File ? found.size : -1;
}

bool data_file_writable(const std::string& name, Where where) {
    if (!is_plain_file_name(name)) {
        report_bad_name(name, where);
        return false;
    }
    int64_t length = 0;
    return may_write(name, FileMode::Write, where, length);
}

FolderClaim claim_data_folder(int& reason, Where where) {
    // A folder that cannot be written is only looked at: whoever protected
    // it finds nothing made in it, not even the lock's own file (which the
    // system would let root make).
    int problem = data_disk().folder_problem();
    if (problem == DISK_FOLDER_PROTECTED || problem == EROFS) {
        reason = problem;
        return FolderClaim::WriteProtected;
    }
    FolderClaim claim = data_disk().lock(reason);
    if (claim != FolderClaim::Claimed) return claim;
    // With the folder this run's own, nothing another run was writing is
    // still being written: what runs that were stopped left behind goes.
    data_disk().clear_leftovers();
    // A run killed before its flush of the folder left names that the
    // system alone holds (a file made, renamed or removed): on the disk
    // before this run builds on them, so that a power cut never undoes what
    // this run then finds already done and says is kept. A disk that cannot
    // take them, or a file system that cannot flush at all, is told here,
    // once.
    if (settle_data_file(LOCK_FILE, where)) changes_on_disk("", where);
    return claim;
}

void release_data_folder() { data_disk().unlock(); }

FolderHolds data_folder_holds_any(const std::vector<std::string>& names, int& reason) {
    reason = 0;
    int problem = data_disk().folder_problem();
    if (problem == ENOENT || problem == ENOTDIR) return FolderHolds::NoFolder;
    for (const std::string& name : names) {
        DiskEntry found = data_disk().look(name);
        if (found.kind == DiskEntry::Kind::File || found.kind == DiskEntry::Kind::NoFile) return FolderHolds::Some;
        // A name that cannot be looked at may be there: the others may still
        // tell.
        if (found.kind == DiskEntry::Kind::Unknown && reason == 0) reason = found.error;
    }
    return reason != 0 ? FolderHolds::Unknown : FolderHolds::None;
}

std::string data_folder_write_problem() {
    int problem = data_disk().folder_problem();
    return problem == 0 ? "" : system_error_words(problem);
}

std::string system_error_words(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS:
        case EACCES:
        case EPERM:
        case DISK_FOLDER_PROTECTED: return "the data folder cannot be written";
        case ENOENT: return "there is no data folder";
        case ENOTDIR: return "the data folder is no folder";
        default: return error > 0 ? lower_case(std::strerror(error)) : "the data folder cannot be used";
    }
}

}  // namespace dravenmoor
