/*
 * Sets up the temporary game folders and test helpers that the tests use, apart from counting and
 * flushing. A GameFolder makes a unique folder with data/ inside and deletes the whole tree when
 * it is destroyed; the other helpers act on files under that data/. SmallDisk and UnreadableFile
 * mount something over data/ or over one file and unmount it on destruction, but only when their
 * mount succeeded. RunGame maps the ProgramEnd a stretch of game code throws to an Outcome, and
 * RunProgram runs a program through the shell and captures its output.
 */
#include "support/harness.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/data_disk.h"

namespace dravenmoor::harness {

namespace fs = std::filesystem;

GameFolder::GameFolder() : GameFolder(fs::temp_directory_path().string()) {}

GameFolder::GameFolder(const std::string& under) {
    std::string pattern = (fs::path(under) / "dravenmoor-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the buffer of pattern becomes the new folder's
    // path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    fs::create_directory(fs::path(path_) / "data");
}

GameFolder::~GameFolder() {
    // The error_code overload keeps the destructor from throwing; if removal fails, the folder
    // stays behind.
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string GameFolder::dataPath(const std::string& name) const { return (fs::path(path_) / "data" / name).string(); }

SmallDisk::SmallDisk(const std::string& folder, const std::string& size) : data_(folder + "/data") {
    // "64k" gives the option "size=64k"; on failure mounted_ stays false and the destructor
    // unmounts nothing.
    mounted_ = mount("tmpfs", data_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH detaches the mount even while files on it are still open.
    if (mounted_) umount2(data_.c_str(), MNT_DETACH);
}

void SmallDisk::fill() const {
    std::ofstream filler(data_ + "/FILLER", std::ios::binary);
    std::string block(1024, 'x');
    // Writes 1 KiB blocks and flushes each one; the loop ends at the first write or flush that
    // fails, such as on a full disk, and the partly written FILLER stays.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

void SmallDisk::free() const {
    std::error_code error;
    // No error is raised when FILLER is already gone.
    fs::remove(data_ + "/FILLER", error);
}

bool SmallDisk::makeReadOnly() const {
    // Returns whether the remount to read-only succeeded.
    return mount(nullptr, data_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

UnreadableFile::UnreadableFile(const GameFolder& folder, const std::string& name) : path_(folder.dataPath(name)) {
    // A bind mount needs an existing file to mount onto, so an empty one is written first.
    folder.write(name, "");
    made_ = mount("/proc/self/mem", path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

UnreadableFile::~UnreadableFile() {
    if (made_) umount2(path_.c_str(), MNT_DETACH);
}

void GameFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dataPath(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

void GameFolder::copyShipped(const std::string& name) const {
    fs::copy_file(fs::path(ShippedDataFolder()) / name, dataPath(name), fs::copy_options::overwrite_existing);
}

void GameFolder::copyFixtureWorld() const {
    fs::path fixture = fs::path(DRAVENMOOR_SOURCE_DIR) / "tests" / "fixtures" / "world";
    // The directory_iterator throws if the fixture folder is missing; README.md and anything that
    // is not a regular file are skipped.
    for (const auto& entry : fs::directory_iterator(fixture))
        if (entry.is_regular_file() && entry.path().filename() != "README.md")
            fs::copy_file(entry.path(), dataPath(entry.path().filename().string()), fs::copy_options::overwrite_existing);
}

std::string GameFolder::read(const std::string& name) const { return ReadFile(dataPath(name)); }

bool GameFolder::exists(const std::string& name) const { return fs::exists(dataPath(name)); }

std::vector<std::string> GameFolder::files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path_) / "data")) {
        std::string name = entry.path().filename().string();
        // The file a run locks is the game's own, made once and kept.
        if (name != console_detail::LOCK_FILE) names.push_back(name);
    }
    // directory_iterator gives no fixed order, so names are sorted to keep comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> GameFolder::contents() const {
    std::map<std::string, std::string> contents;
    for (const std::string& name : files()) contents[name] = read(name);
    return contents;
}

Headless::Headless(const std::string& date, double seconds) {
    UseHeadlessConsole();
    // The member folder is built before the constructor body runs, so its path already exists
    // here.
    SetGameFolder(folder.path());
    SetTestClock(date, seconds);
}

Headless::Headless(const std::string& date, double seconds, const std::string& under) : folder(under) {
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetTestClock(date, seconds);
}

std::string MemoryFolder() {
    // A static local is initialised once, so /dev/shm is checked only once per process.
    static const std::string folder = [] {
        const char* memory = "/dev/shm";
        std::error_code error;
        return fs::is_directory(memory, error) && access(memory, W_OK | X_OK) == 0 ? std::string(memory)
                                                                                     : fs::temp_directory_path().string();
    }();
    return folder;
}

Outcome RunGame(const std::function<void()>& code) {
    try {
        code();
        return Outcome::Returned;
    } catch (const ProgramEnd& end) {
        // abandon_open_files runs for every ProgramEnd caught, whatever its reason.
        abandon_open_files();
        switch (end.reason) {
            case ProgramEnd::Reason::OutOfKeys: return Outcome::WaitingForKeys;
            case ProgramEnd::Reason::WindowClosed: return Outcome::WindowClosed;
            case ProgramEnd::Reason::ErrorBoxNo: return Outcome::ErrorBoxNo;
            case ProgramEnd::Reason::Quit: return Outcome::Ended;
        }
    }
    // Reached only when end.reason is none of the four cases of the switch.
    return Outcome::Ended;
}

std::string Row(int row) {
    std::string text = ScreenRow(row);
    size_t end = text.find_last_not_of(' ');
    // A row of only blanks gives "".
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The positions are 1-based: from 3 to 5 gives substr(2, 3). A from beyond the row's end makes
// substr throw.
std::string Cells(int row, int from, int to) { return ScreenRow(row).substr(from - 1, to - from + 1); }

std::vector<std::string> FileLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        // For "a\r\nb", "a" is followed by "b"; for "a\r\n", start reaches the end, so no empty
        // last line is added.
        start = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

std::vector<std::string> ScreenLines(const std::string& output) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by LF counts: "x\ny" gives just "x".
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search resumes one byte after each match, so "aa" occurs twice in "aaa". An empty part
    // matches at every position, giving size + 1.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string ShippedDataFolder() { return std::string(DRAVENMOOR_SOURCE_DIR) + "/data"; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

namespace {

// An argument for the shell, as it is.
std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    // A quote closes the quoting, adds an escaped quote and opens the quoting again, so it's
    // becomes 'it'\''s'.
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string RunProgram(const std::string& program, const std::vector<std::string>& arguments, int& status,
                       bool withErrors) {
    std::string command = Quoted(program);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    // The redirection comes after every argument, so both streams go into the one pipe.
    if (withErrors) command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    int raw = pclose(pipe);
    // A program ended by a signal gives -1, as one that could not start does.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

std::string RunRunner(const std::vector<std::string>& arguments, int& status) {
    std::vector<std::string> all;
    // The runner flushes as this process does: not in the tests.
    if (!FlushingToDisk()) all.push_back("--no-flush");
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(DRAVENMOOR_RUNNER, all, status);
}

}  // namespace dravenmoor::harness
