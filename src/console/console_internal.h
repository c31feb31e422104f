// State shared by the console's source files. Not for game code.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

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
// mutex guards both.
struct Shared {
    std::mutex lock;
    std::condition_variable keyArrived;
    ScreenState screen;
    std::deque<std::string> typedKeys;  // the window's type-ahead buffer
    bool closeRequested = false;
};

Shared& shared();

// Headless runs: keys come from a script instead of the window.
bool headless();
bool take_script_key(std::string& key);  // false when the script is used up
void on_key_wait();                     // the --every hook

// Draws and removes the error box directly on the cells, leaving the cursor,
// colours and held break untouched.
bool ask_error_box(int number, const std::string& message, int line);

void screen_reset();
void files_reset();
void clock_reset_headless();
void clock_use_real();
void random_reset();
void errors_reset();
void tone();
void notify_screen_changed();
void throw_if_close_requested();

}  // namespace dravenmoor::console_detail
