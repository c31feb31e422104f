// Key presses of the window become the keys a PC keyboard gives.
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "console/window.h"

namespace dravenmoor {
namespace {

// A two-byte string of byte zero and then the code; for example, scan(72) is byte 0 followed by
// byte 72. The count constructor keeps the zero byte, which a "\0" literal would drop as an empty
// C string.
std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

// One row of a table, handed to translate_key by check.
struct KeyCase {
    // Printed with a failing expectation, so the row that failed can be named.
    const char* what;
    int symbol;
    // SDL KMOD_ flags, combined with | where several are held, as in "ctrl shift z".
    int modifiers;
    int character;  // what the keyboard layout gave, 0 if nothing
    // Empty where the key gives nothing; two bytes, zero and the scan code, for keys without a
    // character.
    std::string expected;
};

// Compares translate_key's result for the row's symbol, modifiers and character with the expected
// string, and names the row on a mismatch, so one loop runs a whole table and still tells its rows
// apart.
void check(const KeyCase& key) {
    EXPECT_EQ(translate_key(key.symbol, key.modifiers, key.character), key.expected) << key.what;
}

TEST(KeyTranslation, KeysWithoutACharacterGiveByteZeroAndTheScanCode) {
    // Shift leaves the scan codes as they are. The keypad without Num Lock gives the codes of the
    // keys printed on it, so keypad 8 gives 72 like the up arrow. Keypad 5 and F11 give an empty
    // string.
    const KeyCase cases[] = {
        {"up", SDLK_UP, 0, 0, scan(72)},
        {"down", SDLK_DOWN, 0, 0, scan(80)},
        {"left", SDLK_LEFT, 0, 0, scan(75)},
        {"right", SDLK_RIGHT, 0, 0, scan(77)},
        {"home", SDLK_HOME, 0, 0, scan(71)},
        {"end", SDLK_END, 0, 0, scan(79)},
        {"page up", SDLK_PAGEUP, 0, 0, scan(73)},
        {"page down", SDLK_PAGEDOWN, 0, 0, scan(81)},
        {"insert", SDLK_INSERT, 0, 0, scan(82)},
        {"delete, whose symbol is 127", SDLK_DELETE, 0, 0, scan(83)},
        {"F1", SDLK_F1, 0, 0, scan(59)},
        {"F5", SDLK_F5, 0, 0, scan(63)},
        {"F10", SDLK_F10, 0, 0, scan(68)},
        {"F11 is not a key of the game", SDLK_F11, 0, 0, ""},
        {"shifted arrow", SDLK_UP, KMOD_LSHIFT, 0, scan(72)},
        {"keypad 8 without Num Lock", SDLK_KP8, 0, 0, scan(72)},
        {"keypad 2 without Num Lock", SDLK_KP2, 0, 0, scan(80)},
        {"keypad 7 without Num Lock", SDLK_KP7, 0, 0, scan(71)},
        {"keypad 0 without Num Lock", SDLK_KP0, 0, 0, scan(82)},
        {"keypad point without Num Lock", SDLK_KP_PERIOD, 0, 0, scan(83)},
        {"keypad 5 without Num Lock", SDLK_KP5, 0, 0, ""},
    };
    for (const KeyCase& key : cases) check(key);
}

TEST(KeyTranslation, KeysWithAFixedCharacter) {
    // These keys give their byte even with no character from the layout. Ctrl turns enter into a
    // line feed (10) and backspace into 127.
    const KeyCase cases[] = {
        {"enter", SDLK_RETURN, 0, 13, "\r"},
        {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, 13, "\r"},
        {"ctrl enter gives a line feed", SDLK_RETURN, KMOD_LCTRL, 13, "\n"},
        {"escape", SDLK_ESCAPE, 0, 27, "\x1b"},
        {"tab", SDLK_TAB, 0, 9, "\t"},
        {"backspace", SDLK_BACKSPACE, 0, 8, "\b"},
        {"ctrl backspace", SDLK_BACKSPACE, KMOD_RCTRL, 8, "\x7f"},
        {"enter without the layout's character", SDLK_RETURN, 0, 0, "\r"},
    };
    for (const KeyCase& key : cases) check(key);
}

TEST(KeyTranslation, CharactersFollowShiftCapsLockAndCtrl) {
    // Ctrl with a letter gives its place in the alphabet, whatever Shift does: a gives 1 and z
    // gives 26 (0x1a). Ctrl with [, backslash, ], 6 and - gives 27 to 31 without a character. Left
    // Alt gives nothing, while right Alt passes the layout's character on. A character above 127
    // gives nothing.
    const KeyCase cases[] = {
        {"a", SDLK_a, 0, 'a', "a"},
        {"shift a", SDLK_a, KMOD_LSHIFT, 'A', "A"},
        {"caps lock a", SDLK_a, KMOD_CAPS, 'A', "A"},
        {"digit", SDLK_7, 0, '7', "7"},
        {"shifted digit", SDLK_1, KMOD_RSHIFT, '!', "!"},
        {"space", SDLK_SPACE, 0, ' ', " "},
        {"ctrl a, the layout still giving a", SDLK_a, KMOD_LCTRL, 'a', "\x01"},
        {"ctrl shift z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, 'Z', "\x1a"},
        {"ctrl [", SDLK_LEFTBRACKET, KMOD_LCTRL, 0, "\x1b"},
        {"ctrl backslash", SDLK_BACKSLASH, KMOD_LCTRL, 0, "\x1c"},
        {"ctrl ]", SDLK_RIGHTBRACKET, KMOD_LCTRL, 0, "\x1d"},
        {"ctrl 6", SDLK_6, KMOD_LCTRL, 0, "\x1e"},
        {"ctrl -", SDLK_MINUS, KMOD_LCTRL, 0, "\x1f"},
        {"ctrl 1 gives nothing", SDLK_1, KMOD_LCTRL, '1', ""},
        {"left alt x gives nothing", SDLK_x, KMOD_LALT, 'x', ""},
        {"AltGr character of the layout", SDLK_q, KMOD_RALT, '@', "@"},
        {"character above 127", SDLK_WORLD_64, 0, 0xE9, ""},
        {"keypad 8 with Num Lock", SDLK_KP8, KMOD_NUM, '8', "8"},
        {"keypad star", SDLK_KP_MULTIPLY, 0, '*', "*"},
        {"a modifier key alone", SDLK_LSHIFT, KMOD_LSHIFT, 0, ""},
    };
    for (const KeyCase& key : cases) check(key);
}

// A key press that came without the layout's character falls back on the US
// layout, with Shift and Caps Lock as a PC applies them.
TEST(KeyTranslation, WithoutTheLayoutsCharacterTheUsLayoutApplies) {
    // On letters, Caps Lock and Shift cancel each other, so holding both with a gives "a". Caps
    // Lock leaves digits alone, and Shift 2 gives "@". AltGr (KMOD_MODE) and unknown keys give
    // nothing here.
    const KeyCase cases[] = {
        {"a", SDLK_a, 0, 0, "a"},
        {"shift a", SDLK_a, KMOD_LSHIFT, 0, "A"},
        {"caps lock a", SDLK_a, KMOD_CAPS, 0, "A"},
        {"caps lock and shift a", SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 0, "a"},
        {"caps lock does not shift digits", SDLK_1, KMOD_CAPS, 0, "1"},
        {"shift 2", SDLK_2, KMOD_LSHIFT, 0, "@"},
        {"shift quote", SDLK_QUOTE, KMOD_LSHIFT, 0, "\""},
        {"shift backquote", SDLK_BACKQUOTE, KMOD_LSHIFT, 0, "~"},
        {"slash", SDLK_SLASH, 0, 0, "/"},
        {"keypad 3 with Num Lock", SDLK_KP3, KMOD_NUM, 0, "3"},
        {"AltGr without a character", SDLK_q, KMOD_MODE, 0, ""},
        {"unknown key", SDLK_UNKNOWN, 0, 0, ""},
    };
    for (const KeyCase& key : cases) check(key);
}

}  // namespace
}  // namespace dravenmoor
