// The game window on the main thread: paints the console's cells with the
// screen font in the 16 PC text colours, blinks blinking cells, hands key
// presses to the console, sounds the tone and passes a click on the close
// button on to the logic thread. The game itself never waits for the window:
// the two threads share only the console's screen and key buffer.
//
// While nothing happens the window rests: it wakes when the X server has
// something for it (a key, the close button, a part of the window to paint
// again), when the logic thread changed the screen, asked for a tone or
// ended, and when blinking cells are due to turn. Painting keeps to about
// 30 frames a second; while a key is held down (the keyboard's repeat) or a
// tone plays, the window wakes every frame.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "console/console.h"
#include "console/window.h"

// The window system's part of SDL (Xlib's macros) comes after every C++
// header.
#include <SDL_syswm.h>

namespace dravenmoor {

namespace {

namespace chr = std::chrono;

constexpr int SCREEN_WIDTH = SCREEN_COLUMNS * GLYPH_WIDTH;   // 640
constexpr int SCREEN_HEIGHT = SCREEN_ROWS * GLYPH_HEIGHT;    // 400
// Room left on the desktop for the window's title bar and a panel.
constexpr int DESKTOP_ALLOWANCE = 64;
constexpr int MAX_SCALE = 16;

constexpr auto FRAME = chr::microseconds(1000000 / 30);
// A PC text screen turns blinking characters on and off every 16 frames of
// its 70 Hz refresh.
constexpr auto BLINK_HALF_PERIOD = chr::microseconds(16 * 1000000 / 70);
// The PC keyboard's repeat: half a second's delay, then about 11 a second.
constexpr int KEY_REPEAT_DELAY_MS = 500;
constexpr int KEY_REPEAT_INTERVAL_MS = 91;

// The tone for byte 7: a short, soft square wave.
constexpr int TONE_HERTZ = 800;
constexpr int TONE_MILLISECONDS = 200;
constexpr int TONE_RAMP_MILLISECONDS = 5;
constexpr double TONE_LOUDNESS = 0.2;
constexpr int TONE_CHANNEL = 0;
// Tones waiting to be played; a flood of bells plays no more than these.
constexpr int MAX_WAITING_TONES = 8;

// The 16 colours of a PC text screen.
constexpr uint8_t PALETTE[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// A cell as it was last painted: blinking already applied.
struct PaintedCell {
    uint8_t glyph = 0;
    uint8_t foreground = 0;
    uint8_t background = 0;
    bool operator==(const PaintedCell&) const = default;
};

ConsoleFont windowFont;
SDL_Surface* surface = nullptr;
int scale = 1;
Uint32 colours[16];
ConsoleCell cells[SCREEN_ROWS][SCREEN_COLUMNS];
PaintedCell painted[SCREEN_ROWS][SCREEN_COLUMNS];
bool paintedValid = false;
std::string shownTitle;

std::vector<uint8_t> toneSamples;
bool audioOpen = false;
Mix_Chunk* toneChunk = nullptr;
std::atomic<int> waitingTones{0};

std::atomic<bool> logicEnded{false};

// Wakes the resting window: a byte in the pipe, written only while no
// wake-up is pending, so that a burst of prints costs one.
int wakeRead = -1;
int wakeWrite = -1;
std::atomic<bool> wakePending{false};
// The X server's connection, watched while resting (-1: not known; the
// window then wakes every frame).
int serverConnection = -1;

// ---------------------------------------------------------------------------
// Painting

void paint_cell(int row, int column, PaintedCell cell) {
    const Uint32 foreground = colours[cell.foreground & 15];
    const Uint32 background = colours[cell.background & 15];
    const int lineLength = GLYPH_WIDTH * scale;
    Uint32 line[GLYPH_WIDTH * MAX_SCALE];
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const int left = column * lineLength;
    for (int y = 0; y < GLYPH_HEIGHT; ++y) {
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
            Uint32 colour = windowFont.pixel(cell.glyph, y, x) ? foreground : background;
            std::fill_n(line + x * scale, scale, colour);
        }
        for (int copy = 0; copy < scale; ++copy) {
            int top = (row * GLYPH_HEIGHT + y) * scale + copy;
            std::memcpy(pixels + top * surface->pitch + left * 4, line, lineLength * sizeof(Uint32));
        }
    }
}

// Paints the cells that look different from the last painting and shows them.
void paint(bool blinkOn, bool everything) {
    int firstRow = SCREEN_ROWS, lastRow = -1;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        for (int c = 0; c < SCREEN_COLUMNS; ++c) {
            const ConsoleCell& cell = cells[r][c];
            PaintedCell look{cell.glyph, cell.foreground, cell.background};
            if (cell.blink && !blinkOn) look.foreground = cell.background;
            if (paintedValid && look == painted[r][c]) continue;
            paint_cell(r, c, look);
            painted[r][c] = look;
            firstRow = std::min(firstRow, r);
            lastRow = std::max(lastRow, r);
        }
    }
    paintedValid = true;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (everything)
        SDL_UpdateRect(surface, 0, 0, 0, 0);
    else if (lastRow >= 0)
        SDL_UpdateRect(surface, 0, firstRow * GLYPH_HEIGHT * scale, SCREEN_WIDTH * scale,
                       (lastRow - firstRow + 1) * GLYPH_HEIGHT * scale);
}

// The game's caption as the window system wants it (UTF-8).
void show_title() {
    std::string title = window_title();
    if (title == shownTitle) return;
    shownTitle = title;
    std::string text;
    for (char byte : title) text += Cp437ToUtf8(static_cast<uint8_t>(byte));
    SDL_WM_SetCaption(text.c_str(), text.c_str());
}

// ---------------------------------------------------------------------------
// The tone

// The sound libraries under the screen library tell of a missing sound
// device in many lines of their own on the standard error. While the sound
// device is opened the standard error goes nowhere; the game then says in
// one line of its own that it plays without sound.
class SilencedStandardError {
public:
    SilencedStandardError() {
        std::fflush(stderr);
        int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere < 0) return;
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
            close(saved_);
            saved_ = -1;
        }
        close(nowhere);
    }
    ~SilencedStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    int saved_ = -1;
};

// Opens the sound device; false (with the reason) when there is none.
bool open_audio(std::string& reason) {
    SilencedStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        reason = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) < 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void prepare_tone() {
    std::string reason;
    if (!open_audio(reason)) {
        std::fprintf(stderr, "dravenmoor: the game plays without sound: no sound device (%s)\n", reason.c_str());
        return;
    }
    audioOpen = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0) return;
    const int count = frequency * TONE_MILLISECONDS / 1000;
    const int ramp = frequency * TONE_RAMP_MILLISECONDS / 1000;
    std::vector<Sint16> wave(count);
    for (int i = 0; i < count; ++i) {
        // Soft edges keep the start and the end from clicking.
        double envelope = std::min({1.0, double(i) / ramp, double(count - 1 - i) / ramp});
        bool high = (2L * i * TONE_HERTZ / frequency) % 2 == 0;
        wave[i] = static_cast<Sint16>((high ? 1 : -1) * envelope * TONE_LOUDNESS * 32767);
    }
    // The device may not take 16-bit mono: convert to what it takes.
    SDL_AudioCVT convert;
    int needed = SDL_BuildAudioCVT(&convert, AUDIO_S16SYS, 1, frequency, format, channels, frequency);
    if (needed < 0) return;
    const int bytes = count * static_cast<int>(sizeof(Sint16));
    toneSamples.assign(static_cast<size_t>(bytes) * std::max(1, convert.len_mult), 0);
    std::memcpy(toneSamples.data(), wave.data(), bytes);
    int length = bytes;
    if (needed > 0) {
        convert.buf = toneSamples.data();
        convert.len = bytes;
        if (SDL_ConvertAudio(&convert) < 0) return;
        length = convert.len_cvt;
    }
    toneChunk = Mix_QuickLoad_RAW(toneSamples.data(), static_cast<Uint32>(length));
}

void play_waiting_tones() {
    if (!toneChunk) {
        waitingTones = 0;
        return;
    }
    if (waitingTones > 0 && !Mix_Playing(TONE_CHANNEL)) {
        --waitingTones;
        Mix_PlayChannel(TONE_CHANNEL, toneChunk, 0);
    }
}

// ---------------------------------------------------------------------------
// Events

// Returns whether the window must be painted again whole.
bool handle_events() {
    bool exposed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYDOWN: {
                std::string key = translate_key(event.key.keysym.sym, event.key.keysym.mod, event.key.keysym.unicode);
                if (!key.empty()) push_typed_key(key);
                break;
            }
            case SDL_VIDEOEXPOSE: exposed = true; break;
            case SDL_QUIT: request_close(); break;
            default: break;
        }
    }
    return exposed;
}

void wake_window() {
    if (wakeWrite < 0 || wakePending.exchange(true)) return;
    char byte = 1;
    ssize_t written = write(wakeWrite, &byte, 1);
    (void)written;  // a full pipe wakes the window as well
}

// Takes the wake-up: changes made from now on wake the window again. The
// pipe is emptied first: a wake-up that comes in between leaves its byte
// there, never a pending mark without one.
void take_wake_up() {
    char bytes[64];
    while (wakeRead >= 0 && read(wakeRead, bytes, sizeof bytes) > 0) {
    }
    wakePending = false;
}

bool any_key_held() {
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    return keys && std::any_of(keys, keys + count, [](Uint8 down) { return down != 0; });
}

bool any_blinking(const ConsoleCell (&screen)[SCREEN_ROWS][SCREEN_COLUMNS]) {
    for (const auto& row : screen)
        for (const ConsoleCell& cell : row)
            if (cell.blink) return true;
    return false;
}

// Rests until the X server has something for the window, a wake-up comes,
// or the time is up.
void rest_until(chr::steady_clock::time_point until) {
    auto now = chr::steady_clock::now();
    int timeout = until <= now ? 0 : static_cast<int>(chr::ceil<chr::milliseconds>(until - now).count());
    pollfd watched[2] = {{wakeRead, POLLIN, 0}, {serverConnection, POLLIN, 0}};
    poll(watched, serverConnection >= 0 ? 2 : 1, timeout);
}

// The X server's connection of the window, or -1.
int server_connection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return -1;
    return ConnectionNumber(info.info.x11.display);
}

}  // namespace

int window_scale(int desktopWidth, int desktopHeight) {
    int across = desktopWidth / SCREEN_WIDTH;
    int down = (desktopHeight - DESKTOP_ALLOWANCE) / SCREEN_HEIGHT;
    return std::clamp(std::min(across, down), 1, MAX_SCALE);
}

bool open_window(const ConsoleFont& font, std::string& error) {
    windowFont = font;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        error = std::string("cannot open the game window: ") + SDL_GetError();
        return false;
    }
    // Without a desktop SDL falls back on drawing into memory, where nobody
    // would see the game waiting for keys.
    char driver[64] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        error = "cannot open the game window: no desktop to show it on (is DISPLAY set?)";
        SDL_Quit();
        return false;
    }
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    scale = desktop ? window_scale(desktop->current_w, desktop->current_h) : 1;
    // The game gives the window its caption as it starts.
    SDL_WM_SetCaption("", "");
    surface = SDL_SetVideoMode(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, 32, SDL_SWSURFACE);
    if (!surface || surface->format->BytesPerPixel != 4) {
        error = std::string("cannot open the game window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    for (int i = 0; i < 16; ++i) colours[i] = SDL_MapRGB(surface->format, PALETTE[i][0], PALETTE[i][1], PALETTE[i][2]);
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    prepare_tone();
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = wake[0];
        wakeWrite = wake[1];
    }
    serverConnection = server_connection();
    // Called on the logic thread: they only count and wake, the window plays
    // and paints.
    set_tone_handler([] {
        if (waitingTones < MAX_WAITING_TONES) ++waitingTones;
        wake_window();
    });
    set_screen_changed_handler(wake_window);
    return true;
}

void run_window() {
    const auto start = chr::steady_clock::now();
    auto lastPaint = start - FRAME;
    bool blinkShown = true;
    bool everything = true;
    bool blinking = false;
    for (;;) {
        take_wake_up();
        show_title();
        auto now = chr::steady_clock::now();
        // Painting keeps to the frame rate; a change that comes sooner waits
        // for the frame.
        bool paintDue = everything || now >= lastPaint + FRAME;
        if (paintDue) {
            bool blinkOn = ((now - start) / BLINK_HALF_PERIOD) % 2 == 0;
            bool changed = take_screen_snapshot(cells);
            if (changed) blinking = any_blinking(cells);
            if (changed || (blinking && blinkOn != blinkShown) || everything) {
                paint(blinkOn, everything);
                blinkShown = blinkOn;
                everything = false;
                lastPaint = now;
            }
        }
        play_waiting_tones();
        // The events come last before the rest: nothing of the X server's
        // is left unread while the window rests.
        everything = handle_events() || everything;
        if (logicEnded) return;

        // A change that no wake-up told of is painted at the latest after
        // the longest rest.
        auto until = now + LongestRest();
        // A frame after a paint the window looks at its events once more:
        // the screen library may put a painting on the display only at a
        // later look at the events, never during the rest.
        bool paintedNow = lastPaint == now;
        if (!paintDue || everything || paintedNow) until = std::min(until, lastPaint + FRAME);
        if (blinking) {
            auto sinceStart = chr::steady_clock::now() - start;
            until = std::min(until, start + (sinceStart / BLINK_HALF_PERIOD + 1) * BLINK_HALF_PERIOD);
        }
        bool tonePlaying = toneChunk && (waitingTones > 0 || Mix_Playing(TONE_CHANNEL));
        if (serverConnection < 0 || tonePlaying || any_key_held()) until = std::min(until, now + FRAME);
        rest_until(until);
    }
}

void logic_thread_ended() {
    logicEnded = true;
    wake_window();
}

void close_window() {
    set_tone_handler(nullptr);
    set_screen_changed_handler(nullptr);
    if (audioOpen) {
        Mix_HaltChannel(-1);
        if (toneChunk) Mix_FreeChunk(toneChunk);
        toneChunk = nullptr;
        Mix_CloseAudio();
        audioOpen = false;
    }
    SDL_Quit();
    surface = nullptr;
}

}  // namespace dravenmoor
