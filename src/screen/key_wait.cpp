// The key wait and the seconds wait. Neither spins: between two polls the
// program thread rests until a key arrives or a short time has passed, and
// closing the window ends either wait.
#include <algorithm>

#include "screen/screen.h"
#include "screen/screen_internal.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace screen_detail {

std::string ReadKeyWaiting() {
    for (;;) {
        std::string key = read_key();
        if (!key.empty()) return key;
        idle_wait();
    }
}

}  // namespace screen_detail

namespace {

constexpr char SCAN_UP = 72;
constexpr char SCAN_DOWN = 80;
constexpr char SCAN_LEFT = 75;
constexpr char SCAN_RIGHT = 77;

// The longest rest of the seconds wait between two readings of the clock,
// so that it ends close to its time and never early.
constexpr double LONGEST_REST = 0.05;

std::string TranslateKey(const std::string& key) {
    if (key == "\x1b") return "q";
    if (key == "\r") return "";
    if (key.size() == 2 && key[0] == '\0') {
        switch (key[1]) {
            case SCAN_UP: return "8";
            case SCAN_DOWN: return "2";
            case SCAN_LEFT: return "4";
            case SCAN_RIGHT: return "6";
            default: break;
        }
    }
    return lower_case(key);
}

}  // namespace

void WaitKey() {
    MoveCursor(1, 1);
    keyPressed = TranslateKey(screen_detail::ReadKeyWaiting());
}

// The wait rests with delay_seconds rather than with the key wait's rest,
// which wakes at once while keys are typed ahead and would then spin.
void WaitSeconds(float seconds) {
    float start = seconds_since_midnight();
    for (;;) {
        float now = seconds_since_midnight();
        // The clock passed midnight since the wait began: only the part of
        // the wait after midnight counts.
        if (now < start) start = 0;
        float end = start + seconds;
        if (!(now < end)) return;
        delay_seconds(std::min<double>(end - now, LONGEST_REST));
    }
}

}  // namespace dravenmoor
