// The game window left alone at the password prompt on a virtual X display:
// how much of a processor it takes, how soon a typed key shows on the
// screen, and how soon the close button ends the program.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "bench/bench.h"

// Xlib's macros come after every C++ header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace dravenmoor::bench {

namespace {

namespace chr = std::chrono;

constexpr auto IDLE_MEASURE = chr::seconds(10);
constexpr auto SETTLE = chr::seconds(3);
constexpr int KEY_PRESSES = 5;
// The password field's row on the title screen, counted from 1.
constexpr int FIELD_ROW = 20;
constexpr int GLYPH_HEIGHT_PIXELS = 16;

pid_t Start(const std::vector<std::string>& arguments, const std::string& folder, int keepFd = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(nothing, 2);
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) == pid) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// A virtual display of its own for the measurement.
struct VirtualDisplay {
    VirtualDisplay() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        server = Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                        "-noreset"},
                       "", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd waiting{fds[0], POLLIN, 0};
        char c;
        while (number.find('\n') == std::string::npos && poll(&waiting, 1, 20000) > 0 && read(fds[0], &c, 1) == 1) number += c;
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return;
        std::string name = ":" + number.substr(0, number.find('\n'));
        setenv("DISPLAY", name.c_str(), 1);
        XSetErrorHandler(IgnoreXErrors);
        x = XOpenDisplay(name.c_str());
    }
    ~VirtualDisplay() {
        if (x) XCloseDisplay(x);
        Stop(server);
    }
    pid_t server = -1;
    Display* x = nullptr;
};

Window FindWindow(Display* x, const char* title, chr::seconds limit) {
    auto end = chr::steady_clock::now() + limit;
    while (chr::steady_clock::now() < end) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(x, children[i], &name) && name) {
                    if (std::strcmp(name, title) == 0) found = children[i];
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        XWindowAttributes attributes;
        if (found && XGetWindowAttributes(x, found, &attributes) && attributes.map_state == IsViewable) return found;
        std::this_thread::sleep_for(chr::milliseconds(20));
    }
    return 0;
}

// The processor time of every thread of a process so far, in nanoseconds.
double ProcessorNanoseconds(pid_t pid) {
    double total = 0;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double onProcessor = 0;
        if (in >> onProcessor) total += onProcessor;
    }
    closedir(folder);
    return total;
}

// The pixels of one screen row of the window.
std::string RowPixels(Display* x, Window window, int row, int width, int scale) {
    XImage* image = XGetImage(x, window, 0, (row - 1) * GLYPH_HEIGHT_PIXELS * scale, static_cast<unsigned>(width),
                              static_cast<unsigned>(GLYPH_HEIGHT_PIXELS * scale), AllPlanes, ZPixmap);
    if (!image) return "";
    std::string pixels(image->data, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height));
    XDestroyImage(image);
    return pixels;
}

void SendKey(Display* x, Window window, KeySym symbol) {
    XKeyEvent key{};
    key.display = x;
    key.window = window;
    key.root = DefaultRootWindow(x);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(x, symbol);
    key.type = KeyPress;
    XSendEvent(x, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    XSendEvent(x, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XFlush(x);
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_IdleWindow(benchmark::State& state) {
    VirtualDisplay display;
    if (!display.x) {
        state.SkipWithError("no virtual display: Xvfb (Debian package xvfb) is needed");
        return;
    }
    harness::GameFolder world;
    CopyData(SharedWorld(100), world);
    for (auto _ : state) {
        pid_t game = Start({DRAVENMOOR_GAME}, world.path());
        Window window = FindWindow(display.x, "Dravenmoor", chr::seconds(20));
        if (!window) {
            Stop(game);
            state.SkipWithError("the game window did not appear");
            return;
        }
        XWindowAttributes attributes;
        XGetWindowAttributes(display.x, window, &attributes);
        const int scale = attributes.width / 640;
        std::this_thread::sleep_for(SETTLE);

        auto start = chr::steady_clock::now();
        double before = ProcessorNanoseconds(game);
        std::this_thread::sleep_for(IDLE_MEASURE);
        double used = ProcessorNanoseconds(game) - before;
        double wall = chr::duration<double, std::nano>(chr::steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100 * used / wall;

        // Letters typed into the password field, each shown as a star.
        XSetInputFocus(display.x, window, RevertToParent, CurrentTime);
        XSync(display.x, False);
        std::vector<double> keyDelays;
        for (int press = 0; press < KEY_PRESSES; ++press) {
            std::this_thread::sleep_for(chr::milliseconds(300));
            std::string shown = RowPixels(display.x, window, FIELD_ROW, attributes.width, scale);
            auto sent = chr::steady_clock::now();
            SendKey(display.x, window, XK_a);
            while (RowPixels(display.x, window, FIELD_ROW, attributes.width, scale) == shown &&
                   chr::steady_clock::now() - sent < chr::seconds(2)) {
            }
            keyDelays.push_back(chr::duration<double, std::milli>(chr::steady_clock::now() - sent).count());
        }
        state.counters["key_ms"] = Median(keyDelays);

        std::this_thread::sleep_for(chr::milliseconds(500));
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display.x, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display.x, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        auto closed = chr::steady_clock::now();
        XSendEvent(display.x, window, False, NoEventMask, &close);
        XFlush(display.x);
        bool ended = false;
        while (!ended && chr::steady_clock::now() - closed < chr::seconds(5)) {
            ended = waitpid(game, nullptr, WNOHANG) == game;
            if (!ended) std::this_thread::sleep_for(chr::microseconds(200));
        }
        state.counters["close_ms"] = chr::duration<double, std::milli>(chr::steady_clock::now() - closed).count();
        if (!ended) Stop(game);
        state.SetIterationTime(wall / 1e9);
    }
}

}  // namespace

BENCHMARK(BM_IdleWindow)->Name("window/idle")->UseManualTime()->Iterations(1);

}  // namespace dravenmoor::bench
