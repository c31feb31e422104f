// Text helpers and number conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

// Zero and positive values get a leading blank where a minus sign would stand. Negative values
// keep their "-", and this includes -32768, the lowest 16-bit value.
TEST(Text, NumbersAsText) {
    EXPECT_EQ(int16_to_text(250), " 250");
    EXPECT_EQ(int16_to_text(0), " 0");
    EXPECT_EQ(int16_to_text(-3), "-3");
    EXPECT_EQ(int16_to_text(-32768), "-32768");
}

// The number is read from the start of the text, and reading stops at the first character that
// cannot continue it. A blank inside the digits is skipped, so "1 2" reads as 12. "D" works as an
// exponent like "E", so "1D2" reads as 100. A trailing "3E" reads as 3, and "0-000" stops at the
// minus and reads as 0. Text with no digits gives 0.
TEST(Text, TextToNumber) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"12", 12},       {"1a", 1},      {" 5", 5},      {".5", 0.5},  {"ab", 0},   {"", 0},
        {"-7x", -7},      {"+3", 3},      {"2.5e1", 25},  {"3E", 3},    {"1D2", 100}, {"1 2", 12},
        {"0-000", 0},     {"003", 3},     {"-", 0},       {".", 0},     {"40", 40},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(text_to_number(text), value) << '"' << text << '"';
}

// Whole numbers are read exactly as the system reads the same digits, on
// both sides of the length that the short way takes, the sign of a zero
// included.
TEST(Text, WholeNumbersReadAsTheSystemReadsThem) {
    // 9007199254740993 is one past 2^53 and has no exact double, so it must round the way strtod
    // rounds it. The "-0" and "-0000000000000001" cases check the sign with signbit.
    for (const char* text : {"0", "-0", "+0", "7", "-32768", "999999999999999", "-999999999999999",
                             "9007199254740993", "123456789012345678901234567890", "-0000000000000001",
                             "000000000000000000000012"}) {
        double expected = std::strtod(text, nullptr);
        double value = text_to_number(text);
        EXPECT_EQ(value, expected) << text;
        EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
    }
}

// Only ASCII letters change case, so byte 0x82 stays as it is. The trims strip spaces only, and a
// tab is kept. char_code reads "\xff" as 255.
TEST(Text, CaseTrimAndCodes) {
    EXPECT_EQ(upper_case("abc Xyz \x82"), "ABC XYZ \x82");
    EXPECT_EQ(lower_case("ABC xYZ"), "abc xyz");
    EXPECT_EQ(trim_left("  a b  "), "a b  ");
    EXPECT_EQ(trim_right("  a b  "), "  a b");
    EXPECT_EQ(trim_right("\ta\t"), "\ta\t");  // blanks only
    EXPECT_EQ(char_code("\xff"), 255);
    EXPECT_EQ(char_string(65), "A");
    EXPECT_EQ(char_string(0), std::string(1, '\0'));
}

// char_code of empty text gives 0 and fails with ERR_ILLEGAL_FUNCTION_CALL. char_string outside 0
// to 255 gives empty text.
TEST(Text, FailingTextOperations) {
    Headless console;
    set_skip_on_error();
    EXPECT_EQ(char_code(""), 0);
    EXPECT_EQ(last_failure_number(), ERR_ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(char_string(256), "");
    EXPECT_EQ(char_string(-1), "");
}

TEST(Numbers, RoundingRule) {
    Headless console;
    set_skip_on_error();
    // Halves round to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2, and -1.5 gives
    // -2.
    const std::vector<std::pair<double, int>> cases = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {32767.4, 32767}, {-32768.0, -32768},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(real_to_int16(value), expected) << value;
        EXPECT_EQ(round_argument(value), expected) << value;
    }
    // Single precision first: 2.50000001 becomes 2.5 and rounds to 2 when stored,
    // but rounds to 3 as an argument.
    EXPECT_EQ(real_to_int16(2.50000001), 2);
    EXPECT_EQ(round_argument(2.50000001), 3);
    // 32767.5 rounds to the even 32768, one past the int16 limit, and 1e9 is far past it. Each
    // returns 0 and adds one ERR_OVERFLOW.
    uint64_t before = failure_count();
    EXPECT_EQ(real_to_int16(32767.5), 0);
    EXPECT_EQ(round_argument(1e9), 0);
    EXPECT_EQ(failure_count(), before + 2);
    EXPECT_EQ(last_failure_number(), ERR_OVERFLOW);
}

TEST(Numbers, StoringOverflowKeepsTheTarget) {
    Headless console;
    set_skip_on_error();
    int16_t gold = 100;
    EXPECT_TRUE(store_int16(gold, 30000));
    EXPECT_EQ(gold, 30000);
    // 40000 does not fit in int16, so store_int16 returns false and gold keeps 30000.
    EXPECT_FALSE(store_int16(gold, 30000 + 10000));
    EXPECT_EQ(gold, 30000);
    EXPECT_EQ(last_failure_number(), ERR_OVERFLOW);
}

TEST(Numbers, IndexedArraysOutsideTheirRange) {
    Headless console;
    set_skip_on_error();
    // The valid indices run from 1 to 80.
    Indexed<int16_t, 1, 80> items;
    items(1) = 5;
    items(80) = 6;
    uint64_t before = failure_count();
    items(81) = 9;  // dropped
    items(0) = 9;
    EXPECT_EQ(items(81), 0);
    // Three failures are counted: the two dropped writes at 81 and 0, and the read at 81, which
    // gives 0.
    EXPECT_EQ(failure_count(), before + 3);
    EXPECT_EQ(last_failure_number(), ERR_SUBSCRIPT);
    EXPECT_EQ(items(1), 5);
    EXPECT_EQ(items(80), 6);
}
