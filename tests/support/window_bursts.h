// Bursts of prints painted by the game window of this process: what the
// window test and the benchmark of the window share.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/window.h"

// Xlib's macros come after every C++ header; a file that includes this
// header includes its own C++ headers first.
#include <X11/Xlib.h>

namespace dravenmoor::harness {

struct BurstRounds {
    // What kept the rounds from running, or "".
    std::string failure;
    // Each round's time from the last change of its burst until the window
    // showed it; nothing for a round whose last change was not on the
    // screen within the limit (the rounds end there).
    std::vector<std::optional<double>> milliseconds;
};

// Opens the game window (once in a process: SDL opens one) on the display
// and runs rounds on a thread of their own while the window runs on this
// one: the window rests, then a burst of prints comes, then one last change
// in the top left cell, which the display (the caller's connection to it)
// is watched for. With busy, other threads keep every processor busy
// meanwhile, so that the window runs late. The console must be set up
// (UseHeadlessConsole and what the caller wants of it) beforehand.
BurstRounds PaintAfterBursts(Display* display, const ConsoleFont& font, int rounds, bool busy,
                             std::chrono::milliseconds limit);

}  // namespace dravenmoor::harness
