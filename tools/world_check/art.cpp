// The art block of a place, drawn by the game's own interpreter on the
// headless screen in a scratch game folder: it must paint the picture
// window of the play screen, nothing else, the same whatever was drawn
// before it, and leave the background black for the description.
#include <stdlib.h>

#include <fstream>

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
