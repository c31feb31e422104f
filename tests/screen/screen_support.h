// What the screen tests share: the headless console with the program state
// as a visit has it once the player state is reset, and readers of cell runs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "support/harness.h"

namespace dravenmoor::screen_test {

// The headless console, failures skipped, and the program state of a visit
// that has reset its player state (own cursor 1,1 in 7 on 0).
struct Visit : harness::Headless {
    explicit Visit(double seconds = 36000) : harness::Headless("12-14-2026", seconds) {
        set_skip_on_error();
        ResetProgramState();
        ResetPlayerState();
    }
};

// Foregrounds of the cells from..to of a row, one digit 0-9 or letter A-V a cell.
inline std::string Foregrounds(int row, int from, int to) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::string out;
    for (int column = from; column <= to; ++column) out += digits[ScreenForeground(row, column)];
    return out;
}

inline std::string Backgrounds(int row, int from, int to) {
    std::string out;
    for (int column = from; column <= to; ++column) out += static_cast<char>('0' + ScreenBackground(row, column));
    return out;
}

// Fills a row with a pattern straight through the console, so that what a
// printer overwrites and what it leaves can be seen.
inline void FillRow(int row, char glyph = '#') {
    set_cursor_position(static_cast<int16_t>(row), 1);
    print_wrap_check(std::string(80, glyph));
    print_text(std::string(80, glyph));
}

}  // namespace dravenmoor::screen_test
