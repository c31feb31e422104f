// Key presses of the window turned into the keys a PC keyboard gives: a
// character 1-127, or byte 0 and the scan code for a key without one.
#include <SDL_keysym.h>

#include <cstring>

#include "console/window.h"

namespace dravenmoor {

namespace {

struct ScanKey {
    int symbol;
    int scanCode;
};

// The keys without a character that the game knows, with their PC scan codes.
constexpr ScanKey SCAN_KEYS[] = {
    {SDLK_UP, 72},      {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},     {SDLK_HOME, 71},
    {SDLK_END, 79},     {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82},    {SDLK_DELETE, 83},
    {SDLK_F1, 59},      {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},        {SDLK_F5, 63},
    {SDLK_F6, 64},      {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},        {SDLK_F10, 68},
};

// The keypad without Num Lock: its keys move the cursor (5 gives nothing).
constexpr ScanKey KEYPAD_MOVES[] = {
    {SDLK_KP0, 82}, {SDLK_KP1, 79}, {SDLK_KP2, 80}, {SDLK_KP3, 81}, {SDLK_KP4, 75},      {SDLK_KP6, 77},
    {SDLK_KP7, 71}, {SDLK_KP8, 72}, {SDLK_KP9, 73}, {SDLK_KP_PERIOD, 83},
};

// The keypad's characters (the digits and the point with Num Lock).
constexpr struct {
    int symbol;
    char character;
} KEYPAD_CHARACTERS[] = {
    {SDLK_KP0, '0'},        {SDLK_KP1, '1'},        {SDLK_KP2, '2'},      {SDLK_KP3, '3'},     {SDLK_KP4, '4'},
    {SDLK_KP5, '5'},        {SDLK_KP6, '6'},        {SDLK_KP7, '7'},      {SDLK_KP8, '8'},     {SDLK_KP9, '9'},
    {SDLK_KP_PERIOD, '.'},  {SDLK_KP_DIVIDE, '/'},  {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_MINUS, '-'}, {SDLK_KP_PLUS, '+'},
    {SDLK_KP_EQUALS, '='},
};

// The characters Ctrl gives with keys other than the letters.
constexpr struct {
    int symbol;
    char character;
} CONTROL_CHARACTERS[] = {
    {SDLK_LEFTBRACKET, 27}, {SDLK_BACKSLASH, 28}, {SDLK_RIGHTBRACKET, 29}, {SDLK_6, 30}, {SDLK_MINUS, 31},
};

// The US layout's shifted characters, for a key press that came without the
// layout's character.
constexpr const char* UNSHIFTED = "1234567890-=[]\\;',./`";
constexpr const char* SHIFTED = "!@#$%^&*()_+{}|:\"<>?~";

std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }
std::string character(int code) { return std::string(1, static_cast<char>(code)); }

// A printable key of the US layout with Shift and Caps Lock applied.
std::string us_layout_character(int symbol, bool shift, bool capsLock) {
    if (symbol >= SDLK_a && symbol <= SDLK_z)
        return character(shift != capsLock ? symbol - 'a' + 'A' : symbol);
    if (symbol == SDLK_SPACE) return " ";
    if (symbol <= 0 || symbol > 127) return "";
    const char* at = std::strchr(UNSHIFTED, symbol);
    if (!at) return "";
    return character(shift ? SHIFTED[at - UNSHIFTED] : *at);
}

}  // namespace

std::string translate_key(int symbol, int modifiers, int layoutCharacter) {
    const bool shift = modifiers & KMOD_SHIFT;
    const bool ctrl = modifiers & KMOD_CTRL;
    const bool leftAlt = modifiers & KMOD_LALT;
    const bool altGr = modifiers & (KMOD_RALT | KMOD_MODE);
    const bool capsLock = modifiers & KMOD_CAPS;
    const bool numLock = modifiers & KMOD_NUM;

    for (const ScanKey& key : SCAN_KEYS)
        if (key.symbol == symbol) return scan(key.scanCode);
    if (!numLock) {
        for (const ScanKey& key : KEYPAD_MOVES)
            if (key.symbol == symbol) return scan(key.scanCode);
        if (symbol == SDLK_KP5) return "";
    }

    switch (symbol) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return character(ctrl ? 10 : 13);
        case SDLK_ESCAPE: return character(27);
        case SDLK_TAB: return character(9);
        case SDLK_BACKSPACE: return character(ctrl ? 127 : 8);
        default: break;
    }

    // A PC gives no character for a key held with the left Alt key.
    if (leftAlt) return "";
    if (ctrl) {
        if (symbol >= SDLK_a && symbol <= SDLK_z) return character(symbol - SDLK_a + 1);
        for (const auto& key : CONTROL_CHARACTERS)
            if (key.symbol == symbol) return character(key.character);
        return "";
    }
    for (const auto& key : KEYPAD_CHARACTERS)
        if (key.symbol == symbol) return character(key.character);

    // The keyboard layout's own character, when it gave one; characters
    // above 127 are not delivered.
    if (layoutCharacter > 0) return layoutCharacter <= 127 ? character(layoutCharacter) : "";
    if (altGr) return "";
    return us_layout_character(symbol, shift, capsLock);
}

}  // namespace dravenmoor
