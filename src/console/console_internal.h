// State shared by the console's source files. Not for game code.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "console/console.h"

namespace dravenmoor::console_detail {

struct ScreenState {
    ConsoleCell cells[SCREEN_ROWS][SCREEN_COLUMNS];
    int row = 1;
    int column = 1;
    // A byte was drawn into column 80: the next printed byte starts the next row.
    bool breakHeld = false;
    int foreground = 7;  // 0-31
    int background = 0;  // 0-7
    bool changed = true;
};

// The screen and the key buffer are all that the two threads share; one
// mutex guards both. The close request is set under the mutex too (the key
// wait's condition reads it), but it is read without it: every print looks
// at it.
struct Shared {
    std::mutex lock;
    std::condition_variable keyArrived;
    ScreenState screen;
    std::deque<std::string> typedKeys;  // the window's type-ahead buffer
    std::atomic<bool> closeRequested = false;
};

// Made at its first use; inline, as every printed byte reaches it.
inline Shared& shared() {
    static Shared state;
    return state;
}

// Headless runs: keys come from a script instead of the window.
bool headless();
bool take_script_key(std::string& key);  // false when the script is used up
void on_key_wait();                     // the --every hook

// Draws and removes the error box directly on the cells, leaving the cursor,
// colours and held break untouched.
bool ask_error_box(int number, const std::string& message, int line);

// Every name in a folder but "." and "..", each handed to each as it is
// read: the one way the console lists a folder (folder_watch.cpp). The
// folder is named relative to an open folder (AT_FDCWD: by path). 0, or the
// system's error when the folder cannot be read (the names handed on before
// it are all there were up to then).
int list_folder(int at, const std::string& folder, const std::function<void(const char*)>& each);

// The watched data folder (folder_watch.cpp), named by a path that reaches
// it (for the locked folder, one through its descriptor). The names in the
// folder that match the name without regard to case, in name order (where
// two lower-case forms share a hash, one that is not there may be among
// them: the caller looks at each); false when the folder cannot be watched:
// the caller looks at the folder itself.
bool watched_names(const std::string& folder, const std::string& name, std::vector<std::string>& found);
// What a plain file is on the disk: a file changed since by any of its
// names, also through a name in another folder that the watch never hears
// of, differs in one of these.
struct FileIdentity {
    uint64_t device = 0, inode = 0, links = 0;
    int64_t size = 0, changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The bytes of a file read lately under a name, with the name the file has
// in the folder and what it was when they were read.
struct RememberedFile {
    std::string name;
    FileIdentity identity;
    std::string bytes;
};
// What was kept of the file read lately under the name, unless a note of
// the folder named it since; nullptr when nothing is kept. Its identity is
// the caller's to check before the bytes are trusted.
const RememberedFile* remembered_file(const std::string& folder, const std::string& name);
// Keeps the bytes of a file just read under the name, while the folder is
// watched and the file is small.
void remember_file(const std::string& folder, const std::string& name, RememberedFile file);
// The names in the folder that begin with a dot; false when the folder
// cannot be watched.
bool watched_hidden_names(const std::string& folder, std::vector<std::string>& found);
// Stops watching and forgets what was kept.
void forget_folder();
// What the watch's index has done since the program started (for the tests).
struct FolderIndexCounts {
    size_t listings = 0;        // of the whole folder, each to make the index
    size_t otherCaseNames = 0;  // lookups of a name that is there only in other letters
};
FolderIndexCounts folder_index_counts();

void screen_reset();
void files_reset();
void clock_reset_headless();
void clock_use_real();
void random_reset();
void errors_reset();
void tone();
void notify_screen_changed();
// Ends the logic thread (ProgramEnd) once the window was closed.
inline void throw_if_close_requested() {
    if (shared().closeRequested) throw ProgramEnd{ProgramEnd::Reason::WindowClosed};
}

}  // namespace dravenmoor::console_detail
