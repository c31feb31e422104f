// The headless harness: a temporary game folder, the headless console, and
// helpers to run game code until it ends or waits for keys.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"

namespace dravenmoor::harness {

// A fresh folder with an empty data/ inside; removed again at the end. It
// is made in the system's folder for temporary files, or in `under`.
class GameFolder {
public:
    GameFolder();
    explicit GameFolder(const std::string& under);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string dataPath(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    // Copies a file of the shipped data/ folder into this one.
    void copyShipped(const std::string& name) const;
    // Copies every file of the test fixture world (tests/fixtures/world:
    // a few places, enemy files, short item and spell lists) into data/.
    void copyFixtureWorld() const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names in data/, sorted.
    std::vector<std::string> files() const;
    // Each of those files (hidden ones too) with its bytes.
    std::map<std::string, std::string> contents() const;

private:
    std::string path_;
};

// The headless console on a fresh game folder, the test clock at the given
// date and time, and the program state as InitializeProgram leaves it
// (without running it: its start-up steps read files).
struct Headless {
    explicit Headless(const std::string& date = "12-14-2026", double seconds = 36000);
    // The same with the game folder made in `under`.
    Headless(const std::string& date, double seconds, const std::string& under);
    GameFolder folder;
};

// A folder held in memory for game folders whose files need not outlive
// the process (/dev/shm, where the system has it), else the system's
// folder for temporary files: thousands of fights, each saving the
// character, wait on no disk there.
std::string MemoryFolder();

// A small filesystem of its own (tmpfs, of the given size) mounted on a game
// folder's data/, for the real disk faults; only root can mount one, and
// mounted() says whether it is there.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder, const std::string& size = "64k");
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Fills the disk up to its last few bytes with a file of its own, FILLER.
    void fill() const;
    // Takes the filler away again.
    void free() const;
    bool makeReadOnly() const;

private:
    std::string data_;
    bool mounted_ = false;
};

// A data file whose bytes cannot be read, as on a faulty disk: the memory
// of this process (whose start cannot be read) mounted over a plain file of
// the name. Only root can mount; made() says whether it is there.
class UnreadableFile {
public:
    UnreadableFile(const GameFolder& folder, const std::string& name);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;
    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
};

// What the game flushed to the disk since the last call, in order: each a
// name in the folder's data/ (a scratch file is flushed under its own name,
// ".NAME.~new"), "(folder)" for data/ itself. The test binary only.
std::vector<std::string> TakeFlushes(const GameFolder& folder);
// The count-th flush from now (of a file or of a folder, as TakeFlushes
// counts them) fails with an input/output error, as on a failing disk; 0
// lifts it. The test binary only.
void FailFlush(int count);

// How a stretch of game code ended.
enum class Outcome { Returned, Ended, WaitingForKeys, WindowClosed, ErrorBoxNo };

// Runs game code, catching the end of the program.
Outcome RunGame(const std::function<void()>& code);

// A screen row as text (glyph bytes), trailing blanks cut.
std::string Row(int row);
// Columns from..to (1-based, both included) of a row, as glyph bytes.
std::string Cells(int row, int from, int to);

// The lines of a data file's bytes, split at CR LF; a last line without its
// CR LF counts as well.
std::vector<std::string> FileLines(const std::string& bytes);
// The screen rows of the runner's dump: the lines of its output, each ended
// by LF (what follows the last LF is no row).
std::vector<std::string> ScreenLines(const std::string& output);
// How many times a text stands in another (overlapping places counted).
size_t Occurrences(const std::string& text, const std::string& part);

// How many password hashes (Argon2id) the game has made in this process.
long PasswordHashCount();

// The path of the shipped data folder of the source tree.
std::string ShippedDataFolder();
// The bytes of a file by its path, as they are; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Runs a program (a path, or a name looked up on PATH) with the given
// arguments, each handed over as it is; returns what it wrote to its output,
// and to its errors as well when withErrors, and leaves its exit status in
// status (-1 when it could not be started or did not exit).
std::string RunProgram(const std::string& program, const std::vector<std::string>& arguments, int& status,
                       bool withErrors = false);
// Runs build/dravenmoor-run with the given arguments; returns its output and
// leaves its exit status in status.
std::string RunRunner(const std::vector<std::string>& arguments, int& status);

}  // namespace dravenmoor::harness
