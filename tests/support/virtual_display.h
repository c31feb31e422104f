// Programs started and stopped, and a virtual X display of their own: what
// the window tests and the benchmark of the idle window share.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status ...) come after every C++ header; a file
// that includes this header includes its own C++ headers first.
#include <X11/Xlib.h>

namespace dravenmoor::harness {

// How long the helpers wait at the most, and how often they look.
constexpr auto LONG_WAIT = std::chrono::seconds(20);
constexpr auto STEP = std::chrono::milliseconds(50);

// Waits until the condition holds or the time is up.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = LONG_WAIT);

// Starts a program in the folder ("": here); the child's standard output
// goes to outputFd (or nowhere) and its standard error to the given file
// (or nowhere); keepFd stays open in the child.
pid_t start_program(const std::vector<std::string>& arguments, const std::string& folder, int outputFd,
                    const std::string& errorFile, int keepFd = -1);
// Ends a started program, if it still runs.
void stop_program(pid_t pid);
// Runs a short command and returns its standard output and exit status.
std::string run_command(const std::vector<std::string>& arguments, int& status);

// A virtual X display of its own (Xvfb, 1280x1024), ended with the object;
// DISPLAY names it meanwhile.
class VirtualDisplay {
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 1024;
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ready() const { return display_ != nullptr; }
    Display* x() const { return display_; }

private:
    pid_t server_ = -1;
    Display* display_ = nullptr;
};

// The window with the caption, once it is there (0 when it does not come).
Window find_window(const char* title);
// Types the keys (xdotool's names) into the window; false when one failed.
bool type_keys(Window window, const std::vector<std::string>& keys);
// What the close button of a window manager sends (WM_DELETE_WINDOW).
void send_close(Display* display, Window window);

}  // namespace dravenmoor::harness
