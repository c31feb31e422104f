// The game window: the screen font, the keyboard translation and the window
// that shows the console on the main thread. Only main.cpp and the tests use
// this header; game code sees the console alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dravenmoor {

// ---------------------------------------------------------------------------
// The screen font: 256 glyphs of 8x16 pixels in code page 437 order.

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;
constexpr const char* CONSOLE_FONT_PATH = "/usr/share/consolefonts/default8x16.psf.gz";
constexpr const char* CONSOLE_FONT_PACKAGE = "console-data";

struct ConsoleFont {
    // One byte a pixel row, the leftmost pixel in the high bit.
    std::array<std::array<uint8_t, GLYPH_HEIGHT>, 256> glyphs{};

    bool pixel(uint8_t glyph, int row, int column) const {
        return (glyphs[glyph][row] >> (GLYPH_WIDTH - 1 - column)) & 1;
    }
};

// Reads a PC screen font file (PSF version 1 or 2, plain or gzip-compressed)
// whose glyphs are 8x16. On failure the font is left as it was and error
// says what is wrong; a file that cannot be read names the Debian package
// that ships the game's font.
bool load_console_font(const std::string& path, ConsoleFont& font, std::string& error);
// The same for the bytes of an uncompressed font file.
bool parse_console_font(const std::string& bytes, ConsoleFont& font, std::string& error);

// ---------------------------------------------------------------------------
// Keys

// The console key for a key press of the window (an SDL 1.2 key symbol, its
// modifier flags and the character the keyboard layout gives, 0 if none):
// a character 1-127 as a PC gives it, or byte 0 and the PC scan code for the
// keys without a character. "" for a key that gives the game nothing.
std::string translate_key(int symbol, int modifiers, int character);

// ---------------------------------------------------------------------------
// The window (main thread only)

// The largest whole scale of the 640x400 screen that fits a desktop of the
// given size, leaving room for a title bar and a panel (1 at least).
int window_scale(int desktopWidth, int desktopHeight);
// Opens the window at the largest whole scale of 640x400 that fits the
// desktop and prepares the tone. No sound device is no error.
bool open_window(const ConsoleFont& font, std::string& error);
// Shows the console until the logic thread says it has ended: redraws when
// the screen changed (at most about 30 times a second), blinks blinking
// cells, hands typed keys to the console, plays tones and turns a click on
// the window's close button into request_close(). In between it rests
// without polling.
void run_window();
// Thread-safe: the logic thread has ended; run_window returns promptly.
void logic_thread_ended();
void close_window();

}  // namespace dravenmoor
