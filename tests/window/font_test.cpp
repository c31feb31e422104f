// The screen font: the game's own font file and the font formats it may come in.
#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/window.h"
#include "support/harness.h"

namespace dravenmoor {
namespace {

int ink(const ConsoleFont& font, int glyph) {
    int count = 0;
    for (uint8_t row : font.glyphs[glyph]) count += std::popcount(row);
    return count;
}

// One row's pixel count; each row is a single byte, so the result lies between 0 and 8.
int ink_in_row(const ConsoleFont& font, int glyph, int row) { return std::popcount(font.glyphs[glyph][row]); }

// Whether the glyph is the same when mirrored about the given column (a
// half-column for an even width).
bool mirrored(const ConsoleFont& font, int glyph, int width) {
    // Compares each pixel with the one at width - 1 - column and stops at the first difference;
    // for width 7 the pairs are columns 0/6, 1/5 and 2/4, and column 3 is the axis.
    for (int row = 0; row < GLYPH_HEIGHT; ++row)
        for (int column = 0; column < width; ++column)
            if (font.pixel(glyph, row, column) != font.pixel(glyph, row, width - 1 - column)) return false;
    return true;
}

// Loads the game's own font from CONSOLE_FONT_PATH before each test; the ASSERT in SetUp keeps the
// test body from running on a font that failed to load, and reports the loader's error text.
class GameFont : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(load_console_font(CONSOLE_FONT_PATH, font, error)) << error;
    }
    ConsoleFont font;
};

TEST_F(GameFont, BlocksAndShadesHaveTheirDensities) {
    EXPECT_EQ(ink(font, 219), GLYPH_WIDTH * GLYPH_HEIGHT) << "the full block";
    EXPECT_EQ(ink(font, 32), 0) << "the blank";
    // The three shades cover a quarter, a half and three quarters of the
    // cell, spread evenly over its rows.
    const int cell = GLYPH_WIDTH * GLYPH_HEIGHT;
    // With cell = GLYPH_WIDTH * GLYPH_HEIGHT, the three shades must hold exactly cell / 4, cell /
    // 2 and cell * 3 / 4 set pixels in all.
    EXPECT_EQ(ink(font, 176), cell / 4);
    EXPECT_EQ(ink(font, 177), cell / 2);
    EXPECT_EQ(ink(font, 178), cell * 3 / 4);
    // No row of a shade may be empty or full, so a shade whose ink is bunched into some rows fails
    // even when its total is right.
    for (int glyph : {176, 177, 178})
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            EXPECT_GT(ink_in_row(font, glyph, row), 0) << glyph << " row " << row;
            EXPECT_LT(ink_in_row(font, glyph, row), GLYPH_WIDTH) << glyph << " row " << row;
        }
}

TEST_F(GameFont, CapitalAIsAnArchWithACrossbar) {
    const int A = 65;
    // Seven columns wide, the eighth is the gap between letters.
    EXPECT_TRUE(mirrored(font, A, 7));
    // The eighth column must be blank in every row, leaving the gap between letters.
    for (int row = 0; row < GLYPH_HEIGHT; ++row) EXPECT_FALSE(font.pixel(A, row, 7));
    int top = 0;
    while (top < GLYPH_HEIGHT && ink_in_row(font, A, top) == 0) ++top;
    // The scan for the first inked row reaches GLYPH_HEIGHT only on an empty glyph; the ASSERT
    // stops the test before that row is indexed.
    ASSERT_LT(top, GLYPH_HEIGHT);
    EXPECT_EQ(ink_in_row(font, A, top), 1) << "a single point at the apex";
    EXPECT_TRUE(font.pixel(A, top, 3));
    int crossbar = top;
    while (crossbar < GLYPH_HEIGHT && ink_in_row(font, A, crossbar) != 7) ++crossbar;
    ASSERT_LT(crossbar, GLYPH_HEIGHT) << "a full-width crossbar";
    // Below the crossbar two legs stand apart.
    EXPECT_TRUE(font.pixel(A, crossbar + 1, 0));
    EXPECT_TRUE(font.pixel(A, crossbar + 1, 6));
    EXPECT_FALSE(font.pixel(A, crossbar + 1, 3));
    // Nothing below the baseline.
    EXPECT_EQ(ink_in_row(font, A, GLYPH_HEIGHT - 1), 0);
}

TEST_F(GameFont, SmileyIsAnOutlinedFaceAndItsFilledTwinHasMoreInk) {
    const int smiley = 1;
    EXPECT_TRUE(mirrored(font, smiley, GLYPH_WIDTH));
    int top = 0;
    while (top < GLYPH_HEIGHT && ink_in_row(font, smiley, top) == 0) ++top;
    // Both the apex row and the row below it are read, so at least two rows must follow the first
    // inked one.
    ASSERT_LT(top + 2, GLYPH_HEIGHT);
    EXPECT_EQ(font.glyphs[smiley][top], 0x7E) << "the face's top edge";
    // The outline's sides with the face open between them.
    EXPECT_TRUE(font.pixel(smiley, top + 1, 0));
    EXPECT_TRUE(font.pixel(smiley, top + 1, 7));
    EXPECT_FALSE(font.pixel(smiley, top + 1, 3));
    // Glyph 2 must have more than 20 set pixels beyond glyph 1's, which tells a filled face from
    // an outline.
    EXPECT_GT(ink(font, 2), ink(font, smiley) + 20) << "the filled face";
}

// ---------------------------------------------------------------------------
// Font files made here: glyph g, row r holds the byte g ^ (r * 17).

uint8_t pattern(int glyph, int row) { return static_cast<uint8_t>(glyph ^ (row * 17)); }

// Builds count glyphs of height rows each; glyph % 256 makes glyph 300 repeat glyph 44's bytes, so
// surplus glyphs still carry data. For example, pattern(1, 1) is 1 ^ 17 = 16.
std::string glyph_bytes(int count, int height = GLYPH_HEIGHT) {
    std::string bytes;
    for (int glyph = 0; glyph < count; ++glyph)
        for (int row = 0; row < height; ++row) bytes += static_cast<char>(pattern(glyph % 256, row));
    return bytes;
}

// Appends the value little-endian: 300 becomes the bytes 0x2C, 0x01, 0, 0.
void put32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Two fixed bytes, then one byte each for the mode and the height, then the glyph data; the mode
// and height are truncated to a char.
std::string psf1(int mode, int height, int glyphs) {
    return std::string("\x36\x04", 2) + static_cast<char>(mode) + static_cast<char>(height) + glyph_bytes(glyphs, height);
}

// After the four fixed bytes come seven 32-bit fields, making a 32-byte fixed part; the glyphs
// follow the header whatever size the header declares.
std::string psf2(uint32_t headerSize, uint32_t count, uint32_t glyphSize, uint32_t height, uint32_t width,
                 int glyphsPresent = 256) {
    std::string bytes = "\x72\xb5\x4a\x86";
    put32(bytes, 0);
    put32(bytes, headerSize);
    put32(bytes, 0);
    put32(bytes, count);
    put32(bytes, glyphSize);
    put32(bytes, height);
    put32(bytes, width);
    // Only sizes from 32 up to 4095 get filler; a smaller or huge declared size adds none, so the
    // bytes disagree with the header, as the refusal cases need.
    if (headerSize >= 32 && headerSize < 4096) bytes += std::string(headerSize - 32, '\x55');
    return bytes + glyph_bytes(glyphsPresent);
}

// Checks only the first 256 glyphs and GLYPH_HEIGHT rows, so extra glyphs in the file are ignored.
bool holds_pattern(const ConsoleFont& font) {
    for (int glyph = 0; glyph < 256; ++glyph)
        for (int row = 0; row < GLYPH_HEIGHT; ++row)
            if (font.glyphs[glyph][row] != pattern(glyph, row)) return false;
    return true;
}

TEST(FontFile, ReadsBothVersionsPlainOrCompressed) {
    harness::GameFolder folder;
    const std::string plain = folder.path() + "/plain.psf";
    const std::string packed = folder.path() + "/packed.psf.gz";
    // Version 1 with 512 glyphs: the first 256 are used.
    std::ofstream(plain, std::ios::binary) << psf1(1, GLYPH_HEIGHT, 512);
    // Version 2 with a header longer than its fixed part.
    std::string version2 = psf2(40, 300, GLYPH_HEIGHT, GLYPH_HEIGHT, GLYPH_WIDTH, 300);
    gzFile out = gzopen(packed.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // gzwrite returns the count of uncompressed bytes taken; anything short of the whole buffer
    // would leave a truncated font.
    ASSERT_EQ(gzwrite(out, version2.data(), static_cast<unsigned>(version2.size())), static_cast<int>(version2.size()));
    gzclose(out);

    // The plain version 1 file with 512 glyphs and the compressed version 2 file with a 40-byte
    // header and 300 glyphs must both yield the same first 256 glyphs.
    for (const std::string& path : {plain, packed}) {
        ConsoleFont font;
        std::string error;
        EXPECT_TRUE(load_console_font(path, font, error)) << path << ": " << error;
        EXPECT_TRUE(holds_pattern(font)) << path;
    }
}

TEST(FontFile, RefusesWhatIsNotAnUsable8x16Font) {
    const struct {
        const char* what;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"empty", "", "not a PC screen font"},
        {"other bytes", "hello world", "not a PC screen font"},
        {"version 1, 8x14", psf1(0, 14, 256), "8x14"},
        {"version 1 cut short", psf1(0, GLYPH_HEIGHT, 255), "cut short"},
        {"version 1, header only", std::string("\x36\x04\x00", 3), "cut short"},
        {"version 2, 9 wide", psf2(32, 256, 32, GLYPH_HEIGHT, 9), "9x16"},
        {"version 2, glyph size not its height", psf2(32, 256, 17, GLYPH_HEIGHT, GLYPH_WIDTH), "glyph size"},
        {"version 2, 128 glyphs", psf2(32, 128, GLYPH_HEIGHT, GLYPH_HEIGHT, GLYPH_WIDTH), "fewer than 256"},
        {"version 2 cut short", psf2(32, 256, GLYPH_HEIGHT, GLYPH_HEIGHT, GLYPH_WIDTH, 200), "cut short"},
        {"version 2, header past the end", psf2(0xFFFFFFF0u, 256, GLYPH_HEIGHT, GLYPH_HEIGHT, GLYPH_WIDTH), "cut short"},
        {"version 2, header too small", psf2(8, 256, GLYPH_HEIGHT, GLYPH_HEIGHT, GLYPH_WIDTH), "cut short"},
    };
    for (const auto& item : cases) {
        ConsoleFont font;
        // A sentinel byte set before parsing; a refused parse must leave it unchanged, so the
        // parser may not write partial glyphs into the font.
        font.glyphs[65][3] = 0x42;
        std::string error;
        // Parses bytes in memory, so each case needs no file.
        EXPECT_FALSE(parse_console_font(item.bytes, font, error)) << item.what;
        EXPECT_NE(error.find(item.problem), std::string::npos) << item.what << ": " << error;
        EXPECT_EQ(font.glyphs[65][3], 0x42) << item.what << ": the font is left as it was";
    }
}

TEST(FontFile, AMissingFontNamesThePackageThatShipsIt) {
    harness::GameFolder folder;
    // The path lies in a fresh folder and is never written, so opening it fails with a
    // missing-file error.
    const std::string path = folder.path() + "/missing.psf.gz";
    ConsoleFont font;
    std::string error;
    EXPECT_FALSE(load_console_font(path, font, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_NE(error.find("console-data"), std::string::npos) << error;
}

TEST(FontFile, ADamagedCompressedFileIsAnError) {
    harness::GameFolder folder;
    const std::string path = folder.path() + "/damaged.psf.gz";
    std::string whole = psf1(0, GLYPH_HEIGHT, 256);
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    gzwrite(out, whole.data(), static_cast<unsigned>(whole.size()));
    gzclose(out);
    // Halving the compressed file cuts the stream off partway, which the loader must report rather
    // than accept.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    ConsoleFont font;
    std::string error;
    EXPECT_FALSE(load_console_font(path, font, error));
    EXPECT_NE(error.find("console-data"), std::string::npos) << error;
}

}  // namespace
}  // namespace dravenmoor
