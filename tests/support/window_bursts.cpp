/*
 * Measures how late the game window paints after a burst of prints. This thread opens the window
 * and blocks in run_window. A logic thread finds the window titled "Burst" through xdotool and
 * waits until it is viewable. In each round it prints a burst, then changes one corner cell, and
 * polls that pixel on the display until it shows the expected colour. When busy, spinning threads
 * load every processor. After the logic thread is joined the spinners are stopped and the window
 * is closed.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "console/console.h"
#include "support/virtual_display.h"
#include "support/window_bursts.h"

#include <X11/Xutil.h>

namespace dravenmoor::harness {

namespace {

namespace chr = std::chrono;

// The burst cycles over columns 1 to 70 of row 10, away from the watched corner cell.
constexpr int PRINTS = 5000;
// How often the display is looked at while a change is awaited.
constexpr auto LOOK = chr::milliseconds(1);

// The red and green backgrounds of the last change, as the display shows
// them, taken in turn.
constexpr int16_t BACKGROUNDS[2] = {4, 2};
// Rounds alternate red and green, so a matching pixel cannot be left over from the previous round.
constexpr uint32_t SHOWN[2] = {0xAA0000, 0x00AA00};

}  // namespace

BurstRounds PaintAfterBursts(Display* display, const ConsoleFont& font, int rounds, bool busy, chr::milliseconds limit) {
    BurstRounds result;
    if (!open_window(font, result.failure)) return result;
    set_window_title("Burst");
    std::atomic<bool> working = true;
    std::vector<std::thread> others;
    // Twice the processor count of spinners, and at least two when hardware_concurrency reports 0.
    for (unsigned i = 0; busy && i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
        others.emplace_back([&] {
            while (working) {
            }
        });
    std::thread logic([&] {
        Window window = find_window("Burst");
        XWindowAttributes attributes;
        if (window == 0 || !wait_until([&] {
                return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
            }))
            result.failure = "no window titled Burst on the screen";
        // The colour the window shows in the top left cell.
        auto corner = [&] {
            // A failed capture returns ~0u, which matches neither SHOWN colour, so the wait goes
            // on.
            XImage* image = XGetImage(display, window, 1, 1, 1, 1, AllPlanes, ZPixmap);
            if (!image) return ~0u;
            uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
            XDestroyImage(image);
            return pixel;
        };
        // A failure set before the first round leaves milliseconds empty.
        for (int round = 0; round < rounds && result.failure.empty(); ++round) {
            std::this_thread::sleep_for(chr::milliseconds(100));  // the window rests
            set_colours(7, 0);
            for (int i = 0; i < PRINTS; ++i) {
                set_cursor_position(10, static_cast<int16_t>(1 + i % 70));
                print_text("x");
            }
            set_colours(7, BACKGROUNDS[round % 2]);
            set_cursor_position(1, 1);
            print_text(" ");
            auto printed = chr::steady_clock::now();
            bool shown = false;
            // The time runs from print_text's return to the first matching pixel, checked every
            // LOOK, up to limit.
            while (!(shown = corner() == SHOWN[round % 2]) && chr::steady_clock::now() - printed < limit)
                std::this_thread::sleep_for(LOOK);
            if (!shown) {
                result.milliseconds.push_back(std::nullopt);
                break;
            }
            result.milliseconds.push_back(chr::duration<double, std::milli>(chr::steady_clock::now() - printed).count());
        }
        logic_thread_ended();
    });
    run_window();
    logic.join();
    working = false;
    for (std::thread& other : others) other.join();
    close_window();
    return result;
}

}  // namespace dravenmoor::harness
