// The 80x25 cell screen and the print rules of the text console.
//
// Rules a PC text console follows and that the game relies on:
// - Every item is line-fit checked first: when the cursor is not in column 1
//   and the item does not fit in the rest of the row, a new row is started.
// - A byte drawn into column 80 holds the line break back: the cursor stays
//   in column 80 (cursor_column reports 80) until the next drawn byte, which
//   starts the next row. A cursor move, home or clear cancels a held break.
// - A line end right after a held break takes that break: the cursor goes
//   down one row, not two. A line feed byte (10) inside an item is drawn
//   like any byte first, so after a held break it starts two rows.
// - A new row below row 25 scrolls the screen up one row; the new bottom row
//   is blank in the current colours.
// - Control bytes: 7 sounds the tone and moves nothing; 9 prints blanks up to
//   the next tab stop (columns 9, 17, ... 73, then the end of the row);
//   10 goes to column 1 of the next row; 11 homes the cursor; 12 clears the
//   screen; 28 right, 29 left (both run on across row ends, as the BIOS
//   cursor does, stopping at the screen's corners), 30 up and 31 down (they
//   stop at the top and bottom rows). Every other byte is drawn as its
//   code page 437 glyph, 13 and 0 included.
#include <mutex>

#include "console/console_internal.h"

namespace dravenmoor {

using console_detail::shared;

namespace {

std::string windowTitle;

console_detail::ScreenState& scr() { return shared().screen; }

void blank_row(int row) {
    auto& s = scr();
    for (auto& cell : s.cells[row - 1])
        cell = ConsoleCell{' ', static_cast<uint8_t>(s.foreground & 15), static_cast<uint8_t>(s.background), s.foreground >= 16};
}

void scroll_up() {
    auto& s = scr();
    for (int r = 1; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c) s.cells[r - 1][c] = s.cells[r][c];
    blank_row(SCREEN_ROWS);
}

// Column 1 of the next row, scrolling on the last row.
void new_row() {
    auto& s = scr();
    s.breakHeld = false;
    s.column = 1;
    if (s.row >= SCREEN_ROWS) {
        s.row = SCREEN_ROWS;
        scroll_up();
    } else {
        ++s.row;
    }
}

void take_held_break() {
    if (scr().breakHeld) new_row();
}

void draw_byte(uint8_t glyph) {
    auto& s = scr();
    take_held_break();
    ConsoleCell& cell = s.cells[s.row - 1][s.column - 1];
    cell.glyph = glyph;
    cell.foreground = static_cast<uint8_t>(s.foreground & 15);
    cell.background = static_cast<uint8_t>(s.background);
    cell.blink = s.foreground >= 16;
    if (s.column == SCREEN_COLUMNS)
        s.breakHeld = true;
    else
        ++s.column;
}

void clear_cells() {
    auto& s = scr();
    for (int r = 1; r <= SCREEN_ROWS; ++r) blank_row(r);
    s.row = 1;
    s.column = 1;
    s.breakHeld = false;
}

// Whether a byte is drawn as its glyph, not acted on.
bool draws_as_glyph(uint8_t byte) {
    static constexpr uint32_t ACTED_ON = 1u << 7 | 1u << 9 | 1u << 10 | 1u << 11 | 1u << 12 | 1u << 28 | 1u << 29 |
                                         1u << 30 | 1u << 31;
    return byte >= 32 || !(ACTED_ON >> byte & 1);
}

// Handles one byte of a printed item; returns whether a tone is due.
bool put_byte(uint8_t byte) {
    auto& s = scr();
    switch (byte) {
        case 7:
            return true;
        case 9:
            do {
                draw_byte(' ');
            } while (!s.breakHeld && (s.column - 1) % 8 != 0);
            return false;
        case 10:
            take_held_break();
            new_row();
            return false;
        case 11:
            s.breakHeld = false;
            s.row = 1;
            s.column = 1;
            return false;
        case 12:
            clear_cells();
            return false;
        case 28:
            s.breakHeld = false;
            if (s.column < SCREEN_COLUMNS) {
                ++s.column;
            } else if (s.row < SCREEN_ROWS) {
                ++s.row;
                s.column = 1;
            }
            return false;
        case 29:
            s.breakHeld = false;
            if (s.column > 1) {
                --s.column;
            } else if (s.row > 1) {
                --s.row;
                s.column = SCREEN_COLUMNS;
            }
            return false;
        case 30:
            s.breakHeld = false;
            if (s.row > 1) --s.row;
            return false;
        case 31:
            s.breakHeld = false;
            if (s.row < SCREEN_ROWS) ++s.row;
            return false;
        default:
            draw_byte(byte);
            return false;
    }
}

}  // namespace

namespace console_detail {

void screen_reset() {
    std::lock_guard guard(shared().lock);
    auto& s = scr();
    s.foreground = 7;
    s.background = 0;
    clear_cells();
    s.changed = true;
    windowTitle.clear();
}

}  // namespace console_detail

namespace {

bool colours_allowed(int16_t foreground, int16_t background) {
    return foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15;
}

}  // namespace

void set_colours(int16_t foreground, int16_t background, Where where) {
    if (!colours_allowed(foreground, background)) {
        report_failure(ERR_ILLEGAL_FUNCTION_CALL, "Illegal function call", where);
        return;
    }
    std::lock_guard guard(shared().lock);
    scr().foreground = foreground;
    scr().background = background % 8;
}

void set_cursor_position(int16_t row, int16_t column, Where where) {
    if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) {
        report_failure(ERR_ILLEGAL_FUNCTION_CALL, "Illegal function call", where);
        return;
    }
    std::lock_guard guard(shared().lock);
    scr().row = row;
    scr().column = column;
    scr().breakHeld = false;
}

int16_t cursor_row() {
    std::lock_guard guard(shared().lock);
    return static_cast<int16_t>(scr().row);
}

int16_t cursor_column() {
    std::lock_guard guard(shared().lock);
    return static_cast<int16_t>(scr().column);
}

void clear_screen() {
    console_detail::throw_if_close_requested();
    {
        std::lock_guard guard(shared().lock);
        clear_cells();
        scr().changed = true;
    }
    console_detail::notify_screen_changed();
}

void print_wrap_check(const std::string& item) {
    if (item.empty()) return;
    {
        std::lock_guard guard(shared().lock);
        auto& s = scr();
        bool fits = s.column + static_cast<long>(item.size()) - 1 <= SCREEN_COLUMNS;
        if (!s.breakHeld && (s.column == 1 || fits)) return;
        new_row();
        s.changed = true;
    }
    console_detail::notify_screen_changed();
}

void print_text(const std::string& item, bool lineBreak) {
    console_detail::throw_if_close_requested();
    int tones = 0;
    {
        std::lock_guard guard(shared().lock);
        for (char c : item)
            if (put_byte(static_cast<uint8_t>(c))) ++tones;
        // A held break and the line end make one new row together.
        if (lineBreak) new_row();
        scr().changed = true;
    }
    for (int i = 0; i < tones; ++i) console_detail::tone();
    console_detail::notify_screen_changed();
}

void print_each_byte(std::string_view bytes, int16_t foreground, int16_t background, Where where) {
    bool coloursAllowed = colours_allowed(foreground, background);
    if (!coloursAllowed) report_failure(ERR_ILLEGAL_FUNCTION_CALL, "Illegal function call", where);
    console_detail::throw_if_close_requested();
    int tones = 0;
    {
        std::lock_guard guard(shared().lock);
        auto& s = scr();
        if (coloursAllowed) {
            s.foreground = foreground;
            s.background = background % 8;
        }
        const ConsoleCell look{' ', static_cast<uint8_t>(s.foreground & 15), static_cast<uint8_t>(s.background),
                               s.foreground >= 16};
        for (size_t i = 0; i < bytes.size();) {
            // A stretch of glyphs on the row goes straight into the cells.
            if (!s.breakHeld && draws_as_glyph(static_cast<uint8_t>(bytes[i]))) {
                ConsoleCell* cell = &s.cells[s.row - 1][s.column - 1];
                while (i < bytes.size() && draws_as_glyph(static_cast<uint8_t>(bytes[i]))) {
                    *cell = look;
                    cell->glyph = static_cast<uint8_t>(bytes[i++]);
                    if (s.column == SCREEN_COLUMNS) {
                        s.breakHeld = true;
                        break;
                    }
                    ++s.column;
                    ++cell;
                }
                continue;
            }
            // The line-fit check of a one-byte item takes a held break and
            // nothing else.
            take_held_break();
            if (put_byte(static_cast<uint8_t>(bytes[i++]))) ++tones;
        }
        s.changed = true;
    }
    for (int i = 0; i < tones; ++i) console_detail::tone();
    console_detail::notify_screen_changed();
}

void set_window_title(const std::string& title) {
    {
        std::lock_guard guard(shared().lock);
        windowTitle = title;
        scr().changed = true;
    }
    console_detail::notify_screen_changed();
}

std::string window_title() {
    std::lock_guard guard(shared().lock);
    return windowTitle;
}

bool take_screen_snapshot(ConsoleCell (&cells)[SCREEN_ROWS][SCREEN_COLUMNS]) {
    std::lock_guard guard(shared().lock);
    if (!scr().changed) return false;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c) cells[r][c] = scr().cells[r][c];
    scr().changed = false;
    return true;
}

std::string ScreenRow(int row) {
    std::lock_guard guard(shared().lock);
    std::string out;
    if (row < 1 || row > SCREEN_ROWS) return out;
    for (const auto& cell : scr().cells[row - 1]) out += static_cast<char>(cell.glyph);
    return out;
}

int ScreenForeground(int row, int column) {
    std::lock_guard guard(shared().lock);
    if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) return 0;
    const auto& cell = scr().cells[row - 1][column - 1];
    return cell.foreground + (cell.blink ? 16 : 0);
}

int ScreenBackground(int row, int column) {
    std::lock_guard guard(shared().lock);
    if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) return 0;
    return scr().cells[row - 1][column - 1].background;
}

std::string ScreenText() {
    std::string out;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        std::string row = ScreenRow(r);
        size_t end = row.find_last_not_of(' ');
        std::string line;
        if (end != std::string::npos)
            for (size_t c = 0; c <= end; ++c) line += Cp437ToUtf8(static_cast<uint8_t>(row[c]));
        out += line + "\n";
    }
    return out;
}

std::string ScreenColours() {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::string out;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) out += digits[ScreenForeground(r, c)];
        out += "\n";
    }
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) out += digits[ScreenBackground(r, c)];
        out += "\n";
    }
    return out;
}

}  // namespace dravenmoor
