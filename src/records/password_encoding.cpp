// The stored form of passwords and of the bosses' reply lines: letters and
// digits rotate within their class by one fixed amount, blanks stay where
// they are, and every other byte is shifted by the same amount without any
// wrap (so a mark whose shifted form is a letter or a digit does not come
// back through decoding).
#include "records/passwords.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// How far a character moves: down when encoding, up when decoding. The
// password list and the reply files are written in the form this amount
// gives. Five keeps the encoded form of every printable character above
// byte 26, so an encoded line never holds a line end or the end-of-file
// mark; the one mark that encodes to a blank, "%", can therefore never
// appear in a decoded reply, which keeps replies from carrying mail codes.
constexpr int PASSWORD_ROTATION = 5;

bool InRange(int code, char low, char high) { return code >= low && code <= high; }

// Moves one character by shift (negative: encoding) and wraps letters and
// digits back into their class, judged by the incoming character.
char Rotate(char c, int shift) {
    int code = static_cast<uint8_t>(c);
    if (c == ' ') return c;
    int moved = code + shift;
    if (moved < 0 || moved > 255) return c;
    auto wrap = [&](char low, char high, int span) {
        if (!InRange(code, low, high)) return;
        if (moved < low) moved += span;
        if (moved > high) moved -= span;
    };
    wrap('A', 'Z', 26);
    wrap('a', 'z', 26);
    wrap('0', '9', 10);
    return static_cast<char>(moved);
}

std::string RotateText(const std::string& text, int shift) {
    std::string result = text;
    for (char& c : result) c = Rotate(c, shift);
    return result;
}

}  // namespace

std::string EncodePassword(const std::string& text) { return RotateText(text, -PASSWORD_ROTATION); }

std::string DecodePassword(const std::string& text) { return RotateText(text, PASSWORD_ROTATION); }

}  // namespace dravenmoor
