// The platform the game stands on: an 80x25 text console in 16 colours, a
// keyboard with a small type-ahead buffer, text files in the data folder, a
// clock and one random generator. Game code reaches time, keys, files and
// chance only through this header.
//
// Failing operations never throw. A failing operation has no effect, gives
// the neutral result ("" or 0) and is reported: before set_skip_on_error()
// the "Unhandled Error #" box is shown (No ends the program), afterwards the
// failure is only recorded.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace dravenmoor {

using Where = std::source_location;

// ---------------------------------------------------------------------------
// Ending the program

// Thrown to end the logic thread: QuitGame, a No in the error box, the
// window being closed, or (headless) a key wait with the key script used up.
struct ProgramEnd {
    enum class Reason { Quit, ErrorBoxNo, WindowClosed, OutOfKeys };
    Reason reason;
};

// Ends the program from game code (QuitGame). Open files are closed first.
[[noreturn]] void end_program();

// ---------------------------------------------------------------------------
// Failures and the two error regimes

// Error numbers the console reports.
constexpr int ERR_ILLEGAL_FUNCTION_CALL = 5;
constexpr int ERR_OVERFLOW = 6;
constexpr int ERR_SUBSCRIPT = 9;
constexpr int ERR_BAD_FILE_NUMBER = 52;
constexpr int ERR_FILE_NOT_FOUND = 53;
constexpr int ERR_BAD_FILE_MODE = 54;
constexpr int ERR_FILE_ALREADY_OPEN = 55;
constexpr int ERR_FILE_EXISTS = 58;
constexpr int ERR_DISK_FULL = 61;
constexpr int ERR_DEVICE_IO = 57;
constexpr int ERR_INPUT_PAST_END = 62;
constexpr int ERR_BAD_FILE_NAME = 64;
constexpr int ERR_PERMISSION_DENIED = 70;
constexpr int ERR_ACCESS = 75;
constexpr int ERR_PATH_NOT_FOUND = 76;

// Switches from the start-up regime (error box) to the play regime (failures
// are skipped silently). Nothing switches it back.
void set_skip_on_error();
bool skip_on_error_armed();

// Reports a failing operation. Every console operation calls it; game code
// calls it for its own failing operations (subscripts, overflow).
void report_failure(int number, const std::string& message, Where where = Where::current());

// Counts every failure since the console started. Where a failure inside a
// condition makes the condition true, the game compares two readings taken
// around the condition's operations.
uint64_t failure_count();
// The last failure's number and message (0 and "" when none).
int last_failure_number();
const std::string& last_failure_message();

// A failing operation on a file of the data folder, in parts: the file (""
// for the data folder itself), what was being done to it ("read",
// "written", "appended to", "deleted", "renamed data/NEWS.YST", "put on the
// disk") and why, in words for whoever looks after the game ("the disk
// failed (input/output error)", "the file is write-protected", "USER5 is no
// plain file", "there is no such file in /home/ann/dravenmoor/data").
struct FileFailure {
    std::string file;
    std::string doing;
    std::string cause;
    // The failure stays until whoever looks after the game mends it
    // (something that is no plain file, a file far too large, a file or
    // folder that may not be changed); a full or failing disk may not.
    bool lasts = false;
};
// Reports a failing operation on a data file as report_failure does, with a
// message that names the file, what failed and why, after the title of its
// number: "Disk full: data/NEWS.TDY could not be written: the disk is full".
void report_file_failure(int number, const std::string& title, const FileFailure& failure,
                         Where where = Where::current());
// The parts of the last failure when it was a data file's (all "" after any
// other failure): for words of the caller's own that name the file.
const FileFailure& last_file_failure();
// "data/NAME" for a data file, "the data folder" for "".
std::string data_file_words(const std::string& name);

// ---------------------------------------------------------------------------
// Numbers

// Stores a 32-bit result into a 16-bit variable; a value outside the 16-bit
// range is an overflow: the target keeps its value and false is returned.
bool store_int16(int16_t& target, int32_t value, Where where = Where::current());

// A computed real stored into an integer: reduced to single precision, then
// rounded to the nearest integer, ties to even. Out of range: overflow, 0.
int16_t real_to_int16(double value, Where where = Where::current());
// A real used as a subscript or integer argument: rounded the same way, but
// without the reduction to single precision.
int16_t round_argument(double value, Where where = Where::current());

// An array with the index range LO..HI (both included). An index outside the
// range is a failing operation: a read gives 0 or empty, a write is dropped.
template <typename T, int LO, int HI>
class Indexed {
public:
    static constexpr int low = LO;
    static constexpr int high = HI;

    T& operator()(int index, Where where = Where::current()) {
        if (index < LO || index > HI) {
            report_failure(ERR_SUBSCRIPT, "Subscript out of range", where);
            outside_ = T{};
            return outside_;
        }
        return items_[index - LO];
    }
    const T& operator()(int index, Where where = Where::current()) const {
        return const_cast<Indexed*>(this)->operator()(index, where);
    }
    void fill(const T& value) {
        for (auto& item : items_) item = value;
    }

private:
    T items_[HI - LO + 1]{};
    T outside_{};
};

// ---------------------------------------------------------------------------
// Texts (byte strings; letters are ASCII only)

// Decimal, a leading blank for 0 and above, "-" below.
std::string int16_to_text(int16_t value);
// The number at the start of a text: blanks are skipped, reading stops at the
// first character that cannot continue a number; no digits give 0.
double text_to_number(const std::string& text);
// The byte of the first character; an empty text fails and gives 0.
int16_t char_code(const std::string& text, Where where = Where::current());
// A one-byte text; a code outside 0-255 fails and gives "".
std::string char_string(int16_t code, Where where = Where::current());
std::string upper_case(const std::string& text);
std::string lower_case(const std::string& text);
std::string trim_left(const std::string& text);   // blanks only
std::string trim_right(const std::string& text);  // blanks only

// ---------------------------------------------------------------------------
// Screen: 80 columns by 25 rows, rows and columns counted from 1.

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

// Foreground 0-31 (16-31 blink), background 0-15 taken modulo 8.
void set_colours(int16_t foreground, int16_t background, Where where = Where::current());
// Rows 1-25, columns 1-80; moving cancels a held line break.
void set_cursor_position(int16_t row, int16_t column, Where where = Where::current());
int16_t cursor_row();
int16_t cursor_column();
// Blanks every cell in the colours of the last print and homes the cursor.
void clear_screen();
// The line-fit check made before every printed item.
void print_wrap_check(const std::string& item);
// Prints the item at the cursor; with lineBreak the cursor then goes to
// column 1 of the next row.
void print_text(const std::string& item, bool lineBreak = false);
// Prints every byte as an item of its own in the given colours, exactly as
// set_colours followed by print_wrap_check and print_text of each byte, one
// after the other: the screen is taken once and the window's close request
// is looked at once for the whole run. Colours outside the ranges of
// set_colours fail as there, and the bytes print in the colours in force.
void print_each_byte(std::string_view bytes, int16_t foreground, int16_t background, Where where = Where::current());
void set_window_title(const std::string& title);
std::string window_title();

// ---------------------------------------------------------------------------
// Keyboard

constexpr int KEY_BUFFER_SIZE = 15;

// The oldest waiting key: "" when none waits, one character, or byte 0
// followed by the PC scan code. Never blocks.
std::string read_key();
// Lets the processor rest between two polls of read_key: until a key
// arrives or the window is closed (either ends the rest at once), at most a
// few seconds. Checks whether the window was closed. Not for timing: a wait
// on the clock rests with delay_seconds.
void idle_wait();

// ---------------------------------------------------------------------------
// Files in the data folder, by file number (1-255)

// Write replaces the file when it is closed; WriteNew does so only while no
// file of that name exists (the close fails with 58 otherwise). Remake is
// Write for a file the game makes again from the data whenever it needs it
// (the place's picture, the rankings screen): it does not wait for the disk
// to keep it. Every other written or appended file counts only once it is
// on the disk.
enum class FileMode { Read, Write, Append, WriteNew, Remake };

// The name is a plain file name inside data/, matched without regard to case.
void open_file(int16_t number, const std::string& name, FileMode mode, Where where = Where::current());
// A failing close (a write or append that did not land) is reported at the
// caller's line.
void close_file(int16_t number, Where where = Where::current());
void close_all_files(Where where = Where::current());
// Whether a change is on the disk: a file written, appended to, deleted or
// renamed counts only once a power cut cannot undo it (a file made again
// from the data, FileMode::Remake, never waits for the disk). Outside a
// change of several files each change asks at once, and one that the disk
// did not take fails, reported (57, "data/NAME could not be put on the
// disk: ...") at the caller's line, though the file holds it until a power
// cut. A change of several files: the files changed between the two are
// each on the disk when they count, and what the folder says of their names
// is put on the disk once, at the end, instead of once a file; the end says
// whether it is (finish_file_changes, FileChangeGroup::end). Pairs may nest:
// the outermost end decides for all.
void begin_file_changes();
// Ends a change of several files without asking (a scope left early):
// what the disk did not take waits for the next ask, which tells it.
void end_file_changes();
// Ends a change of several files: at the outermost end, flush_file_changes;
// within a larger change, true (the larger one's end decides).
bool finish_file_changes(Where where = Where::current());
// Whether every change made so far is on the disk, put there now, inside a
// change of several files too (for a change that later ones must not
// overtake: a journal before the steps it names, the steps before the
// journal goes). False, and reported (57, "the data folder could not be put
// on the disk: ..."), when the disk does not take it; asked again with
// nothing changed since, false without a second report.
bool flush_file_changes(Where where = Where::current());
// Puts a data file that a run which ended before it flushed may have left
// in the system's memory alone on the disk: its bytes now, its name (or
// its removal) at the next flush_file_changes. False, and reported (57),
// when the disk failed to take it.
bool settle_data_file(const std::string& name, Where where = Where::current());
// A change of several files around a scope: end() says whether it is on the
// disk; a scope left without it ends the change without asking.
struct FileChangeGroup {
    FileChangeGroup() { begin_file_changes(); }
    ~FileChangeGroup() {
        if (!ended_) end_file_changes();
    }
    [[nodiscard]] bool end(Where where = Where::current()) {
        if (ended_) return true;
        ended_ = true;
        return finish_file_changes(where);
    }
    FileChangeGroup(const FileChangeGroup&) = delete;
    FileChangeGroup& operator=(const FileChangeGroup&) = delete;

private:
    bool ended_ = false;
};
std::string read_line_from_file(int16_t number, Where where = Where::current());
// The line of a file's bytes that starts at position, as read_line_from_file
// reads it: up to the next CR or LF; position moves past its line end (CR,
// LF, CR LF or LF CR). For a reader that splits a whole file's bytes itself.
std::string_view next_line(std::string_view bytes, size_t& position);
int16_t read_number_field(int16_t number, Where where = Where::current());
// Every byte left in a file open for reading (up to a byte 26), taken at
// once: the file is at its end afterwards. "" for a file that is not open
// for reading or is at its end; nothing is reported.
std::string take_rest_of_file(int16_t number);
std::string read_bytes(int16_t number, int16_t count, Where where = Where::current());
bool end_of_file(int16_t number);
int32_t file_length(int16_t number, Where where = Where::current());
void print_to_file(int16_t number, const std::string& text, bool lineEnd = true, Where where = Where::current());
// The same; the text is taken over, not copied, when it is the first
// printed to the file (a whole file made at once).
void print_to_file(int16_t number, std::string&& text, bool lineEnd = true, Where where = Where::current());
void delete_file(const std::string& name, Where where = Where::current());
// Renames a data file to another plain name in the data folder. Fails when
// the file is missing or the new name is taken.
void rename_file(const std::string& from, const std::string& to, Where where = Where::current());
// Whether a data file exists. No failure is reported for a missing file; a
// file that cannot be looked at (a faulty disk), and something that is no
// plain file under the name (a link, a named pipe, a folder), are reported
// as a failing read and count as there: they are not missing.
bool data_file_exists(const std::string& name, Where where = Where::current());
// A data file's size in bytes without reading it; -1 when it is missing, or
// (reported) cannot be looked at or is no plain file.
int64_t data_file_size(const std::string& name, Where where = Where::current());
// No data file comes near this size (the largest, the score list of ten
// thousand characters, is below 2 MB): a file beyond it is damaged, is not
// read into memory, and no write makes one.
constexpr int64_t LARGEST_DATA_FILE = 64 * 1024 * 1024;

// Whether a data file could be written or appended to now: not when it or
// the folder is write-protected, something other than a plain file stands
// under its name, or it cannot be looked at (the reason is reported). A
// full disk shows only when the bytes are written.
bool data_file_writable(const std::string& name, Where where = Where::current());

// One run of the game owns a data folder at a time: locks that the system
// drops when the process ends, however it ends. Claiming a folder this run
// holds already claims it again. Once claimed, what runs that were stopped
// in the middle of a write left behind (their scratch files) is removed.
// Unavailable: the folder is there but no lock can be had (reason: the
// system's error number). WriteProtected: the folder is write-protected or
// on a disk that takes no writes (reason: why, in the terms of
// system_error_words); it is refused before any lock, so that nothing is
// made in it, the lock's own file included.
enum class FolderClaim { Claimed, InUse, NoFolder, Unavailable, WriteProtected };
FolderClaim claim_data_folder(int& reason, Where where = Where::current());
// Whether the data folder holds a file under any of the names (whatever
// stands there: something that is no plain file counts too), only looked
// at: nothing is made and nothing is reported. NoFolder: there is no data
// folder. Unknown: a name could not be looked at and none of the others is
// there (reason: the system's error).
enum class FolderHolds { Some, None, NoFolder, Unknown };
FolderHolds data_folder_holds_any(const std::vector<std::string>& names, int& reason);
void release_data_folder();
// Why files cannot be made, changed or removed in the data folder, in words
// for an administrator ("the data folder cannot be written"); "" when they
// can. The folder is only looked at, never written. Nothing is reported:
// the caller tells it.
std::string data_folder_write_problem();
// The data folder's full path, for messages.
std::string data_folder_path();
// A system error number in words for an administrator ("the disk is full",
// "the data folder cannot be written", "input/output error").
std::string system_error_words(int error);
// Whether the name may become a path: a plain file name.
bool is_plain_file_name(const std::string& name);
// Whether the folder is the game's source tree (CMakeLists.txt and src/
// beside where its data/ really is), whose data/ is the shipped world: no
// place to play. Unknown, with the system's error in reason and the path
// whose look failed in failed, when a look failed: the folder may be the
// source tree, and is no place to play either.
enum class SourceTree { No, Yes, Unknown };
SourceTree look_for_source_tree(const std::string& folder, int& reason, std::string& failed);

// ---------------------------------------------------------------------------
// Clock (local time)

std::string date_string();        // "MM-DD-YYYY"
float seconds_since_midnight();   // in steps of 1/18.2 second
void delay_seconds(double seconds);

// ---------------------------------------------------------------------------
// Random numbers: one generator of 24-bit state.

constexpr uint32_t RANDOM_START_STATE = 327680;
void seed_random(double seed);
float random_number();  // the next value, state / 16777216, in [0, 1)
uint32_t random_state();
// Fills bytes with chance from the system's source of secrets, never from the
// game's generator (whose draws stay the game's own): for a password salt.
// False when the source cannot be had.
bool secret_random_bytes(unsigned char* bytes, size_t count);

// ---------------------------------------------------------------------------
// The window's side (used by main.cpp and the window code)

struct ConsoleCell {
    uint8_t glyph = ' ';
    uint8_t foreground = 7;  // 0-15
    uint8_t background = 0;  // 0-7
    bool blink = false;
};

// Hands a key that the player typed to the type-ahead buffer (dropped when
// the buffer holds 15 keys already). Thread-safe.
void push_typed_key(const std::string& key);
// Asks the logic thread to stop at its next step. Thread-safe.
void request_close();
bool close_requested();
// Copies the screen if it changed since the last call; thread-safe.
bool take_screen_snapshot(ConsoleCell (&cells)[SCREEN_ROWS][SCREEN_COLUMNS]);
// Called on the logic thread for byte 7; the window plays the tone.
void set_tone_handler(std::function<void()> handler);
// Called (without the console lock) whenever the screen changed.
void set_screen_changed_handler(std::function<void()> handler);
// Closes every open file without finishing a file that was being written
// (its old version stays). Used when the program ends in the middle of a step.
void abandon_open_files();
// Selects the windowed console: keys come only from push_typed_key, the
// clock is the real clock.
void use_window_console();

// ---------------------------------------------------------------------------
// Test hooks (headless runs)

// No window, a blank screen in 7 on 0, an empty key script, the test clock at
// the real date and time, the first-start console: start-up regime, no open
// files, the generator in its start state.
void UseHeadlessConsole();
bool IsHeadless();
// The folder whose data/ the game uses (default: the working directory).
void SetGameFolder(const std::string& dir);
const std::string& GameFolder();
// The longest rest of a key wait and of the resting window: each looks again
// after it at the latest, even when nothing woke it (5 seconds; set again by
// UseHeadlessConsole). A test makes it long, so that a wake-up that never
// comes shows as a key or a change never taken, not one taken late.
void SetLongestRest(std::chrono::milliseconds rest);
std::chrono::milliseconds LongestRest();
// The test clock: "MM-DD-YYYY" and seconds since midnight.
// Returns false (and changes nothing) for a date that is not MM-DD-YYYY or
// seconds outside 0 to 86399.
bool SetTestClock(const std::string& date, double seconds);
// Whether the clock runs on test time (headless runs).
bool UsingTestClock();
// Appends keys in the runner's syntax ("<enter>", "<up>", "<<" ...).
// Returns false (and appends nothing) for a script it cannot read.
bool PushKeys(const std::string& script);
// Keys of the script not yet read.
int PendingKeys();
// Called at every key wait of a headless run before a key is taken.
void SetKeyWaitHook(std::function<void()> hook);
// Called when a headless run waits for a key with the script used up: the
// keys it gives (runner syntax) go on the script. Giving "" lets the run
// stop for keys as before.
void SetScriptEndHook(std::function<std::string()> hook);
// The 80 glyph bytes of a row (1-25).
std::string ScreenRow(int row);
int ScreenForeground(int row, int column);  // 0-31, 16-31 blinking
int ScreenBackground(int row, int column);  // 0-7
// The screen as 25 lines of UTF-8 (code page 437), trailing blanks cut.
std::string ScreenText();
// 25 rows of foregrounds (one of 0-9A-V a cell) and 25 rows of backgrounds.
std::string ScreenColours();
// A byte of code page 437 as UTF-8.
const char* Cp437ToUtf8(uint8_t byte);
// From now on, opening the named data file for writing or appending fails as
// if the file were write-protected ("" lifts it).
void RefuseWritesTo(const std::string& name);
// A fault of the disk under the data folder, for the tests: a full disk
// (nothing written reaches it, whether a whole file or an append, while
// deleting and renaming still work) or a folder that cannot be written
// (every write, append, delete and rename is refused when it is opened or
// made). None lifts it; UseHeadlessConsole starts without one.
enum class DiskFault { None, Full, ReadOnly };
void SimulateDiskFault(DiskFault fault);
// The run ends (ProgramEnd, as a closed window ends it) just before the
// count-th change to a data file from now on, as if the program were killed
// there: a written or appended file taking effect at its close, a delete or
// a rename. Files open at that moment are abandoned. 0 lifts it.
void EndRunBeforeFileChange(int count);
// Changes to data files that took effect since UseHeadlessConsole.
int FileChangeCount();
// Whether written files are flushed to the disk before they count: on in the
// game and the runner. The tests that do not test flushing turn it off (as
// does the bench to show what it costs); UseHeadlessConsole leaves it as it
// is, so a process chooses it once.
void FlushToDisk(bool on);
bool FlushingToDisk();
// The count-th change to a data file from now (as EndRunBeforeFileChange
// counts them) fails with the system's error number and does not take
// effect, as on a disk that fails for a moment. 0 lifts it.
void FailFileChange(int count, int error);
// The count-th read of a data file from now (a look at a name or a file's
// bytes read from the disk) fails with the system's error number, as on a
// faulty disk. 0 lifts it.
void FailDataRead(int count, int error);
// Reads of data files since UseHeadlessConsole.
int DataReadCount();
// How many file numbers are open.
int OpenFileCount();
// How many tones byte 7 has sounded since UseHeadlessConsole.
int ToneCount();

}  // namespace dravenmoor
