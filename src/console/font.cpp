// The screen font: a PC screen font file (PSF1 or PSF2, usually gzip
// compressed) read at start-up. Its first 256 glyphs are the code page 437
// characters the console shows; a Unicode table, if present, is not needed.
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "console/window.h"

namespace dravenmoor {

namespace {

// No screen font comes near this; a larger file is not a font.
constexpr size_t MAX_FONT_BYTES = 1 << 20;
constexpr int GLYPHS_USED = 256;

uint32_t little_endian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

bool starts_with(const std::string& bytes, const char* magic, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

bool wrong_size(int width, int height, std::string& error) {
    error = "the font's glyphs are " + std::to_string(width) + "x" + std::to_string(height) + " pixels, not " +
            std::to_string(GLYPH_WIDTH) + "x" + std::to_string(GLYPH_HEIGHT);
    return false;
}

bool truncated(std::string& error) {
    error = "the font file is cut short";
    return false;
}

void copy_glyphs(const std::string& bytes, size_t first, ConsoleFont& font) {
    for (int glyph = 0; glyph < GLYPHS_USED; ++glyph)
        for (int row = 0; row < GLYPH_HEIGHT; ++row)
            font.glyphs[glyph][row] = static_cast<uint8_t>(bytes[first + glyph * GLYPH_HEIGHT + row]);
}

// Version 1: magic 36 04, a mode byte, the bytes per glyph (= its height,
// 8 pixels wide), then 256 or 512 glyphs.
bool parse_psf1(const std::string& bytes, ConsoleFont& font, std::string& error) {
    const size_t header = 4;
    if (bytes.size() < header) return truncated(error);
    int height = static_cast<uint8_t>(bytes[3]);
    if (height != GLYPH_HEIGHT) return wrong_size(8, height, error);
    if (bytes.size() < header + GLYPHS_USED * GLYPH_HEIGHT) return truncated(error);
    copy_glyphs(bytes, header, font);
    return true;
}

// Version 2: magic 72 B5 4A 86, then little-endian words: version, header
// size, flags, glyph count, bytes per glyph, height, width.
bool parse_psf2(const std::string& bytes, ConsoleFont& font, std::string& error) {
    if (bytes.size() < 32) return truncated(error);
    uint32_t headerSize = little_endian32(bytes, 8);
    uint32_t count = little_endian32(bytes, 16);
    uint32_t glyphBytes = little_endian32(bytes, 20);
    uint32_t height = little_endian32(bytes, 24);
    uint32_t width = little_endian32(bytes, 28);
    if (width != GLYPH_WIDTH || height != GLYPH_HEIGHT)
        return wrong_size(static_cast<int>(std::min<uint32_t>(width, 9999)), static_cast<int>(std::min<uint32_t>(height, 9999)), error);
    if (glyphBytes != GLYPH_HEIGHT) {
        error = "the font's glyph size does not match its height";
        return false;
    }
    if (count < GLYPHS_USED) {
        error = "the font has fewer than 256 glyphs";
        return false;
    }
    if (headerSize < 32 || headerSize > bytes.size() || bytes.size() - headerSize < size_t{GLYPHS_USED} * GLYPH_HEIGHT)
        return truncated(error);
    copy_glyphs(bytes, headerSize, font);
    return true;
}

}  // namespace

bool parse_console_font(const std::string& bytes, ConsoleFont& font, std::string& error) {
    ConsoleFont read;
    bool ok;
    if (starts_with(bytes, "\x36\x04", 2))
        ok = parse_psf1(bytes, read, error);
    else if (starts_with(bytes, "\x72\xb5\x4a\x86", 4))
        ok = parse_psf2(bytes, read, error);
    else {
        error = "the file is not a PC screen font";
        ok = false;
    }
    if (ok) font = read;
    return ok;
}

bool load_console_font(const std::string& path, ConsoleFont& font, std::string& error) {
    const std::string hint = std::string(" (the game's screen font comes with the Debian package ") + CONSOLE_FONT_PACKAGE +
                             ": install it with \"apt-get install " + CONSOLE_FONT_PACKAGE + "\")";
    // gzopen reads a plain file as it stands and a compressed one unpacked.
    errno = 0;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open the screen font " + path + ": " + (errno ? std::strerror(errno) : "out of memory") + hint;
        return false;
    }
    std::string bytes;
    char buffer[8192];
    int got;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0 && bytes.size() <= MAX_FONT_BYTES) bytes.append(buffer, got);
    bool readFailed = got < 0;
    gzclose(file);
    if (readFailed) {
        error = "cannot read the screen font " + path + ": the file is damaged" + hint;
        return false;
    }
    if (bytes.size() > MAX_FONT_BYTES) {
        error = "the screen font " + path + " is too large to be a font" + hint;
        return false;
    }
    std::string problem;
    if (!parse_console_font(bytes, font, problem)) {
        error = "cannot use the screen font " + path + ": " + problem + hint;
        return false;
    }
    return true;
}

}  // namespace dravenmoor
