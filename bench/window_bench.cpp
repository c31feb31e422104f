// The game window left alone at the password prompt on a virtual X display:
// how much of a processor it takes, how soon a typed key shows on the
// screen, and how soon the close button ends the program. And the window
// after bursts of prints, with the processors free and with every one of
// them busy: how soon the last change of a burst shows on the screen.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "bench/bench.h"
#include "console/console.h"

// Xlib's macros come after every C++ header.
#include "support/virtual_display.h"
#include "support/window_bursts.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace dravenmoor::bench {

namespace {

namespace chr = std::chrono;

constexpr auto IDLE_MEASURE = chr::seconds(10);
constexpr auto SETTLE = chr::seconds(3);
constexpr int KEY_PRESSES = 5;
// Each key comes after a rest of the window.
constexpr auto KEY_REST = chr::milliseconds(1500);
// The password field's row on the title screen, counted from 1.
constexpr int FIELD_ROW = 20;
constexpr int GLYPH_HEIGHT_PIXELS = 16;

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
    harness::VirtualDisplay display;
    if (!display.ready()) {
        state.SkipWithError("no virtual display: Xvfb (Debian package xvfb) is needed");
        return;
    }
    harness::GameFolder world;
    CopyData(SharedWorld(100), world);
    for (auto _ : state) {
        pid_t game = harness::start_program({DRAVENMOOR_GAME}, world.path(), -1, "");
        Window window = harness::find_window("Dravenmoor");
        XWindowAttributes attributes;
        if (!window || !harness::wait_until([&] {
                return XGetWindowAttributes(display.x(), window, &attributes) && attributes.map_state == IsViewable;
            })) {
            harness::stop_program(game);
            state.SkipWithError("the game window did not appear");
            return;
        }
        const int scale = attributes.width / 640;
        std::this_thread::sleep_for(SETTLE);

        auto start = chr::steady_clock::now();
        double before = ProcessorNanoseconds(game);
        std::this_thread::sleep_for(IDLE_MEASURE);
        double used = ProcessorNanoseconds(game) - before;
        double wall = chr::duration<double, std::nano>(chr::steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100 * used / wall;

        // Letters typed into the password field, each shown as a star.
        XSetInputFocus(display.x(), window, RevertToParent, CurrentTime);
        XSync(display.x(), False);
        std::vector<double> keyDelays;
        for (int press = 0; press < KEY_PRESSES; ++press) {
            std::this_thread::sleep_for(KEY_REST);
            std::string shown = RowPixels(display.x(), window, FIELD_ROW, attributes.width, scale);
            auto sent = chr::steady_clock::now();
            SendKey(display.x(), window, XK_a);
            while (RowPixels(display.x(), window, FIELD_ROW, attributes.width, scale) == shown &&
                   chr::steady_clock::now() - sent < chr::seconds(2)) {
            }
            keyDelays.push_back(chr::duration<double, std::milli>(chr::steady_clock::now() - sent).count());
        }
        state.counters["key_ms"] = Median(keyDelays);

        std::this_thread::sleep_for(KEY_REST);
        auto closed = chr::steady_clock::now();
        harness::send_close(display.x(), window);
        bool ended = false;
        while (!ended && chr::steady_clock::now() - closed < chr::seconds(5)) {
            ended = waitpid(game, nullptr, WNOHANG) == game;
            if (!ended) std::this_thread::sleep_for(chr::microseconds(200));
        }
        state.counters["close_ms"] = chr::duration<double, std::milli>(chr::steady_clock::now() - closed).count();
        if (!ended) harness::stop_program(game);
        state.SetIterationTime(wall / 1e9);
    }
}

constexpr int BURST_ROUNDS = 20;
constexpr auto BURST_LIMIT = chr::seconds(20);

// The times of the rounds of bursts (harness::PaintAfterBursts), run in a
// process of its own: SDL opens one window in a process. Empty when they
// did not run.
std::vector<double> BurstTimes(bool busy, std::string& failure) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Display* x = XOpenDisplay(nullptr);
        ConsoleFont font;
        std::string error;
        if (!x || !load_console_font(CONSOLE_FONT_PATH, font, error)) _exit(1);
        UseHeadlessConsole();
        harness::BurstRounds rounds = harness::PaintAfterBursts(x, font, BURST_ROUNDS, busy, BURST_LIMIT);
        for (const auto& milliseconds : rounds.milliseconds) {
            // A round not painted within the limit counts as the limit.
            double value = milliseconds.value_or(chr::duration<double, std::milli>(BURST_LIMIT).count());
            if (write(fds[1], &value, sizeof value) != sizeof value) _exit(1);
        }
        _exit(rounds.failure.empty() ? 0 : 1);
    }
    close(fds[1]);
    std::vector<double> times;
    double value = 0;
    while (child > 0 && read(fds[0], &value, sizeof value) == sizeof value) times.push_back(value);
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (child <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failure = "the rounds of bursts did not run";
    return times;
}

void BM_Bursts(benchmark::State& state) {
    harness::VirtualDisplay display;
    if (!display.ready()) {
        state.SkipWithError("no virtual display: Xvfb (Debian package xvfb) is needed");
        return;
    }
    for (auto _ : state) {
        auto start = chr::steady_clock::now();
        std::string failure;
        std::vector<double> free = BurstTimes(false, failure);
        std::vector<double> busy = BurstTimes(true, failure);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.counters["free_median_ms"] = Median(free);
        state.counters["free_slowest_ms"] = *std::max_element(free.begin(), free.end());
        state.counters["busy_median_ms"] = Median(busy);
        state.counters["busy_slowest_ms"] = *std::max_element(busy.begin(), busy.end());
        state.SetIterationTime(chr::duration<double>(chr::steady_clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_IdleWindow)->Name("window/idle")->UseManualTime()->Iterations(1);
BENCHMARK(BM_Bursts)->Name("window/bursts")->UseManualTime()->Iterations(1);

}  // namespace dravenmoor::bench
