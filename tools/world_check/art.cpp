// The art block of a place, drawn by the game's own interpreter on the
// headless screen in a scratch game folder: it must paint the picture
// window of the play screen, nothing else, the same whatever was drawn
// before it, and leave the background black for the description.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "console/console.h"
#include "screen/screen.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

namespace {

fs::path scratch;  // a game folder of the checker's own, where art is drawn

struct Cell {
    char glyph;
    int foreground, background;
    bool operator==(const Cell&) const = default;
};
using Screen = std::vector<std::vector<Cell>>;

bool InWindow(int row, int column) {
    return row >= WINDOW_TOP && row <= WINDOW_BOTTOM && column >= WINDOW_LEFT && column <= WINDOW_RIGHT;
}

// One drawing of an art block: the screen filled with a marker cell, the
// interpreter's state and the cursor set as something else may have left
// them, then the art drawn as the location screen draws it.
struct ArtRun {
    Cell marker;
    int16_t fg, bold, bg, blink, savedRow, savedColumn;
    int16_t startRow, startColumn;
};

Screen DrawArt(const std::vector<std::string>& art, const ArtRun& run, int16_t& backgroundAfter) {
    for (int16_t row = 1; row <= SCREEN_ROWS; ++row) {
        set_cursor_position(row, 1);
        set_colours(static_cast<int16_t>(run.marker.foreground), static_cast<int16_t>(run.marker.background));
        print_wrap_check(std::string(SCREEN_COLUMNS, run.marker.glyph));
        print_text(std::string(SCREEN_COLUMNS, run.marker.glyph));
    }
    ansiFg = run.fg;
    ansiBold = run.bold;
    ansiBg = run.bg;
    ansiBlink = run.blink;
    ansiSavedRow = run.savedRow;
    ansiSavedCol = run.savedColumn;
    set_cursor_position(run.startRow, run.startColumn);
    {
        std::ofstream out(scratch / "data" / "CURLOC.ANS", std::ios::binary | std::ios::trunc);
        for (const std::string& line : art) out << line << "\r\n";
    }
    ShowArt("CURLOC.ANS");
    backgroundAfter = ansiBg;
    Screen screen(SCREEN_ROWS + 1, std::vector<Cell>(SCREEN_COLUMNS + 1));
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        std::string glyphs = ScreenRow(row);
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            screen[row][column] = {glyphs[column - 1], ScreenForeground(row, column), ScreenBackground(row, column)};
    }
    return screen;
}

}  // namespace

// The art must paint every cell of the picture window and nothing else,
// whatever was drawn before it and wherever the cursor stood, and leave the
// background black for the description.
void CheckArt(const std::string& file, const std::vector<std::string>& art) {
    const ArtRun runs[2] = {
        {{'\xB0', 13, 5}, 1, 8, 4, 16, 5, 5, 13, 1},   // after an encounter line that ended its row
        {{'?', 2, 3}, 6, 0, 2, 0, 20, 70, 12, 80},     // after a blank at the end of row 12
    };
    Screen screens[2];
    int16_t background[2];
    for (int i = 0; i < 2; ++i) screens[i] = DrawArt(art, runs[i], background[i]);
    int outside = 0, unpainted = 0, differing = 0;
    std::string firstOutside;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            bool marked[2] = {screens[0][row][column] == runs[0].marker, screens[1][row][column] == runs[1].marker};
            if (!InWindow(row, column)) {
                if ((!marked[0] || !marked[1]) && outside++ == 0)
                    firstOutside = "row " + std::to_string(row) + ", column " + std::to_string(column);
            } else if (marked[0] && marked[1]) {
                ++unpainted;
            } else if (screens[0][row][column] != screens[1][row][column]) {
                ++differing;
            }
        }
    if (outside > 0)
        Report(file, 2, "the art draws " + std::to_string(outside) + " cells outside the picture window (rows 2-10, columns 18-58), first at " +
                            firstOutside);
    if (unpainted > 0)
        Report(file, 2, "the art leaves " + std::to_string(unpainted) + " cells of the picture window unpainted");
    if (differing > 0)
        Report(file, 2, "the art looks different after other art (" + std::to_string(differing) +
                            " cells): begin it with a colour reset and a cursor position");
    if (background[0] != 0 || background[1] != 0)
        Report(file, 2, "the art ends on a coloured background, on which the description would print: end it with ESC [0m");
    std::string drawn;
    for (const std::string& line : art) drawn += line + "\r\n";
    CheckLegibility(file, 2, drawn);
}

// --- Legibility -----------------------------------------------------------------

namespace {

// The console's sixteen colours as the window paints them.
constexpr int PALETTE[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
const char* const COLOUR_NAMES[16] = {"black",     "blue",       "green",       "cyan",      "red",       "magenta",
                                      "brown",     "light grey", "dark grey",   "light blue", "light green", "light cyan",
                                      "light red", "light magenta", "yellow",  "white"};

double Luminance(int colour) {
    double linear[3];
    for (int i = 0; i < 3; ++i) {
        double value = PALETTE[colour][i] / 255.0;
        linear[i] = value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

// How a glyph shows. A blank shows only its background, and a solid, half
// or shaded block is colour laid down (in its background's colour it is a
// plain fill): neither is read. The lines of a frame are drawn, not read: a
// dim frame is a choice, but one in its background's colour is not seen at
// all. Everything else (letters, digits, signs, symbols) is read.
enum class Shows { Fill, Line, Text };

Shows HowItShows(unsigned char glyph) {
    if (glyph == 0 || glyph == ' ' || glyph == 255) return Shows::Fill;
    if ((glyph >= 176 && glyph <= 178) || (glyph >= 219 && glyph <= 223)) return Shows::Fill;
    if (glyph >= 179 && glyph <= 218) return Shows::Line;
    return Shows::Text;
}

std::string Ratio(double ratio, int decimals) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*f:1", decimals, ratio);
    return text;
}

// The cells of one row that break a rule, reported as one fault: where the
// first stands, its colours, and every glyph of them.
struct Offence {
    int column = 0, foreground = 0, background = 0, count = 0;
    std::string glyphs;
    void Add(int at, unsigned char glyph, int fg, int bg) {
        if (count++ == 0) column = at, foreground = fg, background = bg;
        glyphs += Cp437ToUtf8(glyph);
    }
};

std::string Where(int row, const Offence& offence) {
    return "row " + std::to_string(row) + ", column " + std::to_string(offence.column) + ": " +
           std::to_string(offence.count) + (offence.count == 1 ? " glyph " : " glyphs ") + Quoted(offence.glyphs);
}

}  // namespace

double ContrastRatio(int colour, int other) {
    double a = Luminance(colour & 15), b = Luminance(other & 15);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

const char* ColourName(int colour) { return COLOUR_NAMES[colour & 15]; }

void CheckLegibility(const std::string& file, int line, const std::string& art) {
    set_colours(7, 0);
    clear_screen();
    set_cursor_position(1, 1);
    ansiFg = 7;
    ansiBold = 0;
    ansiBg = 0;
    ansiBlink = 0;
    std::ofstream(scratch / "data" / "LEGIBLE.ANS", std::ios::binary | std::ios::trunc) << art;
    ShowArt("LEGIBLE.ANS");
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        std::string glyphs = ScreenRow(row);
        Offence unseen, dim;
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            auto glyph = static_cast<unsigned char>(glyphs[column - 1]);
            int fg = ScreenForeground(row, column) & 15, bg = ScreenBackground(row, column);
            Shows shows = HowItShows(glyph);
            if (shows == Shows::Fill) continue;
            if (fg == bg)
                unseen.Add(column, glyph, fg, bg);
            else if (shows == Shows::Text && ContrastRatio(fg, bg) < LEAST_TEXT_CONTRAST)
                dim.Add(column, glyph, fg, bg);
        }
        if (unseen.count > 0)
            Report(file, line, Where(row, unseen) + " in " + ColourName(unseen.foreground) + " on " + ColourName(unseen.background) +
                                   " cannot be seen: a glyph drawn in its own background colour");
        if (dim.count > 0)
            Report(file, line, Where(row, dim) + " in " + ColourName(dim.foreground) + " on " + ColourName(dim.background) +
                                   " cannot be read: contrast " + Ratio(ContrastRatio(dim.foreground, dim.background), 2) +
                                   ", and text needs " + Ratio(LEAST_TEXT_CONTRAST, 1) + " or more");
    }
}

void CheckScreens() {
    for (const auto& [upper, stored] : storedNames) {
        if (!upper.ends_with(".ANS")) continue;
        std::ifstream in(folder / stored, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CheckLegibility(stored, 0, bytes);
    }
}

bool PrepareScratch() {
    std::string pattern = (fs::temp_directory_path() / "dravenmoor-check-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    scratch = pattern;
    std::error_code error;
    fs::create_directory(scratch / "data", error);
    if (error) return false;
    UseHeadlessConsole();
    set_skip_on_error();
    SetGameFolder(scratch.string());
    return true;
}

void RemoveScratch() {
    std::error_code error;
    fs::remove_all(scratch, error);
}

}  // namespace dravenmoor::world_check
