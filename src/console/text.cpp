// Text helpers and the number conversions that the whole game shares.
#include <cmath>
#include <cstdlib>

#include "console/console.h"

namespace dravenmoor {

std::string int16_to_text(int16_t value) {
    std::string digits = std::to_string(value);
    return value >= 0 ? " " + digits : digits;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Longest accepted run of digits in one part of a number; anything longer is
// dropped so that a text of endless digits cannot grow without bound (the
// value is an overflow long before that).
constexpr size_t MAX_NUMBER_TEXT = 400;
// Whole numbers of up to fifteen digits, and every step of their making,
// are below 2^53: adding up their digits is exact.
constexpr size_t PLAIN_DIGITS = 15;

}  // namespace

// Reads like the old BASIC VAL: blanks anywhere are skipped, then an optional
// sign, digits, a decimal point, digits and an exponent (E or D).
double text_to_number(const std::string& text) {
    std::string number;
    size_t i = 0;
    auto next = [&]() -> char {
        while (i < text.size() && is_blank(text[i])) ++i;
        return i < text.size() ? text[i] : '\0';
    };
    auto take = [&](char c) {
        if (number.size() < MAX_NUMBER_TEXT) number += c;
        ++i;
    };
    char c = next();
    if (c == '+' || c == '-') {
        take(c);
        c = next();
    }
    bool digits = false;
    while (is_digit(c)) {
        take(c);
        digits = true;
        c = next();
    }
    if (c == '.') {
        take(c);
        c = next();
        while (is_digit(c)) {
            take(c);
            digits = true;
            c = next();
        }
    }
    if (!digits) return 0.0;
    const bool hasExponent = c == 'E' || c == 'e' || c == 'D' || c == 'd';
    const bool sign = number[0] == '-' || number[0] == '+';
    if (!hasExponent && number.find('.') == std::string::npos && number.size() - sign <= PLAIN_DIGITS) {
        // A whole number of a few digits (what the data files mostly hold)
        // is exact as a double: no need to have it read.
        double value = 0;
        for (size_t at = sign; at < number.size(); ++at) value = value * 10 + (number[at] - '0');
        return number[0] == '-' ? -value : value;
    }
    if (hasExponent) {
        std::string exponent = "e";
        ++i;
        c = next();
        if (c == '+' || c == '-') {
            exponent += c;
            ++i;
            c = next();
        }
        bool expDigits = false;
        while (is_digit(c)) {
            if (exponent.size() < 8) exponent += c;
            expDigits = true;
            ++i;
            c = next();
        }
        if (expDigits) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

int16_t char_code(const std::string& text, Where where) {
    if (text.empty()) {
        report_failure(ERR_ILLEGAL_FUNCTION_CALL, "Illegal function call", where);
        return 0;
    }
    return static_cast<uint8_t>(text[0]);
}

std::string char_string(int16_t code, Where where) {
    if (code < 0 || code > 255) {
        report_failure(ERR_ILLEGAL_FUNCTION_CALL, "Illegal function call", where);
        return "";
    }
    return std::string(1, static_cast<char>(code));
}

std::string upper_case(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lower_case(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trim_left(const std::string& text) {
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string trim_right(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool store_int16(int16_t& target, int32_t value, Where where) {
    if (value < INT16_MIN || value > INT16_MAX) {
        report_failure(ERR_OVERFLOW, "Overflow", where);
        return false;
    }
    target = static_cast<int16_t>(value);
    return true;
}

namespace {

// Nearest integer, ties to even (the default rounding mode of the FPU).
int16_t round_to_int16(double value, Where where) {
    double rounded = std::nearbyint(value);
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) {
        report_failure(ERR_OVERFLOW, "Overflow", where);
        return 0;
    }
    return static_cast<int16_t>(rounded);
}

}  // namespace

int16_t real_to_int16(double value, Where where) {
    return round_to_int16(static_cast<double>(static_cast<float>(value)), where);
}

int16_t round_argument(double value, Where where) { return round_to_int16(value, where); }

}  // namespace dravenmoor
