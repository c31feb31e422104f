// The real game window under a virtual X display: its caption, the start-up
// error box drawn with the screen font, keys typed into it, and the close
// button. Each test starts its own display and its own game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/window.h"
#include "support/harness.h"
#include "visit/visit.h"

// Xlib's macros (None, Bool, Status ...) come last, after every C++ header.
#include "support/virtual_display.h"
#include "support/window_bursts.h"

#include <X11/Xutil.h>

namespace dravenmoor {
namespace {

namespace chr = std::chrono;
using harness::find_window;
using harness::GameFolder;
using harness::LONG_WAIT;
using harness::run_command;
using harness::send_close;
using harness::start_program;
using harness::stop_program;
using harness::VirtualDisplay;
using harness::wait_until;

constexpr int DESKTOP_WIDTH = VirtualDisplay::WIDTH;
constexpr int DESKTOP_HEIGHT = VirtualDisplay::HEIGHT;

// The tests of the window's rests are timed against a bound that no busy
// machine reaches (LONG_WAIT), and the rests of the window and of the key
// wait are made far longer still: a wake-up that never comes shows as a key
// or a change never taken, never as one taken late. How soon they are taken
// is measured by scripts/bench.
constexpr auto NEVER = chr::hours(1);

// The 16 colours of a PC text screen, as red, green and blue.
constexpr uint32_t PC_COLOURS[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The game started in a folder with an empty data/: a fresh one, or one a
// headless run has shown the start of already (the start-up box names the
// folder).
class Game {
public:
    Game() : Game(std::make_unique<GameFolder>()) {}
    explicit Game(std::unique_ptr<GameFolder> folder) : folder_(std::move(folder)) {
        pid_ = start_program({DRAVENMOOR_GAME}, folder_->path(), -1, folder_->path() + "/errors.txt");
    }
    ~Game() { stop_program(pid_); }

    const GameFolder& folder() const { return *folder_; }

    // The exit status once the game has ended by itself, or nothing.
    std::optional<int> waitForEnd() {
        int raw = 0;
        bool ended = wait_until([&] { return waitpid(pid_, &raw, WNOHANG) == pid_; });
        if (!ended) return std::nullopt;
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }

    std::string errors() const {
        int status;
        return run_command({"cat", folder_->path() + "/errors.txt"}, status);
    }

private:
    std::unique_ptr<GameFolder> folder_;
    pid_t pid_ = -1;
};

void type_keys(Window window, const std::vector<std::string>& keys) {
    EXPECT_TRUE(harness::type_keys(window, keys)) << "xdotool could not type the keys";
}

// The screen the game shows, cell by cell, as the headless console has it
// after the same start in an empty data folder.
struct ExpectedScreen {
    ConsoleCell cells[SCREEN_ROWS][SCREEN_COLUMNS];
};

// The screen a headless run on the folder's empty data/ stops on after the
// keys. The folder is let go of afterwards, for the game to start on.
ExpectedScreen start_up_screen(const GameFolder& folder, const std::string& keys = "") {
    harness::Headless headless;
    SetGameFolder(folder.path());
    PushKeys(keys);
    EXPECT_EQ(harness::RunGame(RunMainProgram), harness::Outcome::WaitingForKeys);
    release_data_folder();
    ExpectedScreen screen;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        std::string glyphs = ScreenRow(r);
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            int foreground = ScreenForeground(r, c);
            screen.cells[r - 1][c - 1] = ConsoleCell{static_cast<uint8_t>(glyphs[c - 1]), static_cast<uint8_t>(foreground & 15),
                                                     static_cast<uint8_t>(ScreenBackground(r, c)), foreground >= 16};
        }
    }
    return screen;
}

// How many cells of the window differ from the expected screen, drawn at the
// given scale with the font and the PC colours; the first one is described.
int cells_differing(XImage* image, int scale, const ExpectedScreen& expected, const ConsoleFont& font, std::string& first) {
    int differing = 0;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c) {
            const ConsoleCell& cell = expected.cells[r][c];
            bool same = true;
            for (int y = 0; y < GLYPH_HEIGHT * scale && same; ++y)
                for (int x = 0; x < GLYPH_WIDTH * scale && same; ++x) {
                    bool lit = font.pixel(cell.glyph, y / scale, x / scale);
                    uint32_t want = PC_COLOURS[lit ? cell.foreground : cell.background];
                    uint32_t got = XGetPixel(image, c * GLYPH_WIDTH * scale + x, r * GLYPH_HEIGHT * scale + y) & 0xFFFFFF;
                    if (got != want) {
                        same = false;
                        if (differing == 0) {
                            char text[160];
                            std::snprintf(text, sizeof text, "row %d column %d (glyph %d) pixel %d,%d: %06x, expected %06x",
                                          r + 1, c + 1, cell.glyph, x, y, got, want);
                            first = text;
                        }
                    }
                }
            if (!same) ++differing;
        }
    return differing;
}

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(load_console_font(CONSOLE_FONT_PATH, font, error)) << error;
        ASSERT_TRUE(display.ready()) << "cannot start the virtual display: Xvfb (Debian package xvfb) is needed";
    }

    // The window's size once it has been mapped.
    bool window_size(Window window, int& width, int& height) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display.x(), window, &attributes) || attributes.map_state != IsViewable) return false;
        width = attributes.width;
        height = attributes.height;
        return true;
    }

    // Whether the window shows the screen within the time; the cells unlike
    // it are counted in differing and the first is described in first.
    bool shows_within(Window window, const ExpectedScreen& screen, chr::milliseconds limit, int& differing,
                      std::string& first) {
        int width = 0, height = 0;
        if (!window_size(window, width, height)) return false;
        const int scale = width / 640;
        differing = -1;
        return wait_until(
            [&] {
                XImage* image = XGetImage(display.x(), window, 0, 0, width, height, AllPlanes, ZPixmap);
                if (!image) return false;
                differing = cells_differing(image, scale, screen, font, first);
                XDestroyImage(image);
                return differing == 0;
            },
            limit);
    }

    // Bursts of prints painted by the window in this process (see below).
    std::string paint_after_bursts(bool busy);
    // The game played in this process in a window, while the player's
    // part runs on a thread of its own and is told whether the game has
    // ended; the game is ended by the close request if the player's part
    // did not end it.
    void play_in_this_process(const GameFolder& folder,
                              const std::function<void(Window, const std::atomic<bool>&)>& player);

    ConsoleFont font;
    VirtualDisplay display;
};

TEST_F(GameWindow, ShowsTheStartUpBoxAndTakesItsKeys) {
    // One file of the world and none of the rest: the start goes on, and
    // its first box is the missing title count's.
    auto folder = std::make_unique<GameFolder>();
    folder->copyShipped("item.lst");
    const ExpectedScreen expected = start_up_screen(*folder);
    ASSERT_NE(ScreenRow(9).find("Unhandled Error #53"), std::string::npos) << ScreenText();
    const ExpectedScreen afterYes = start_up_screen(*folder, "y");
    ASSERT_NE(ScreenRow(9).find("Unhandled Error #62"), std::string::npos) << ScreenText();

    Game game(std::move(folder));
    Window window = find_window("Dravenmoor");
    ASSERT_NE(window, 0u) << "no window titled Dravenmoor; the game said: " << game.errors();

    // 640x400 at the largest whole scale that fits the desktop.
    const int scale = window_scale(DESKTOP_WIDTH, DESKTOP_HEIGHT);
    EXPECT_EQ(scale, 2);
    int width = 0, height = 0;
    ASSERT_TRUE(wait_until([&] { return window_size(window, width, height); }));
    ASSERT_EQ(width, 640 * scale);
    ASSERT_EQ(height, 400 * scale);

    // The window shows the screen once the game has drawn it.
    auto shows = [&](const ExpectedScreen& screen) {
        int differing = -1;
        std::string first;
        shows_within(window, screen, LONG_WAIT, differing, first);
        EXPECT_EQ(differing, 0) << "cells unlike the expected screen; the first: " << first;
    };
    shows(expected);

    // Yes to the missing file brings the box for the read past its end; No
    // there ends the game.
    type_keys(window, {"y"});
    shows(afterYes);
    type_keys(window, {"n"});
    std::optional<int> status = game.waitForEnd();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_EQ(*status, 0) << game.errors();
    EXPECT_EQ(game.folder().files(), std::vector<std::string>{"item.lst"});
}

// A folder with one file of the world: the start goes on, to the box of the
// first file it lacks (a folder without any is refused).
std::unique_ptr<GameFolder> SomeOfTheWorld() {
    auto folder = std::make_unique<GameFolder>();
    folder->copyShipped("item.lst");
    return folder;
}

TEST_F(GameWindow, ClosingTheWindowEndsTheGameWithoutAnError) {
    Game game(SomeOfTheWorld());
    Window window = find_window("Dravenmoor");
    ASSERT_NE(window, 0u) << "no window titled Dravenmoor; the game said: " << game.errors();

    // The close button of a window manager: WM_DELETE_WINDOW.
    send_close(display.x(), window);

    std::optional<int> status = game.waitForEnd();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_EQ(*status, 0) << game.errors();
    EXPECT_EQ(game.folder().files(), std::vector<std::string>{"item.lst"});
}

// A folder the game refuses to play on (here one without a world) is told
// in the window; whether its screen is left by a key or by the close
// button, the game ends with status 1: nobody played.
TEST_F(GameWindow, AFolderRefusedEndsTheGameWithAnError) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "left by a key" : "left by the close button");
        auto folder = std::make_unique<GameFolder>();
        const ExpectedScreen refusal = start_up_screen(*folder);
        Game game(std::move(folder));
        Window window = find_window("Dravenmoor");
        ASSERT_NE(window, 0u) << "no window titled Dravenmoor; the game said: " << game.errors();
        int differing = -1;
        std::string first;
        EXPECT_TRUE(shows_within(window, refusal, LONG_WAIT, differing, first))
            << "the refusal is not on the screen; the first cell unlike it: " << first;
        if (byKey)
            type_keys(window, {"x"});
        else
            send_close(display.x(), window);
        std::optional<int> status = game.waitForEnd();
        ASSERT_TRUE(status.has_value()) << "the game did not end";
        EXPECT_EQ(*status, 1) << game.errors();
        EXPECT_TRUE(game.folder().files().empty());
    }
}

// Without a sound device the game says so in one line of its own on the
// standard error, not in the sound libraries' many lines, and plays on.
TEST_F(GameWindow, WithoutASoundDeviceSaysSoInOneLine) {
    // The sound library that tells most, asked for a sound card that no
    // machine has.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CARD", "NoSuchSoundCard", 1);
    Game game(SomeOfTheWorld());
    Window window = find_window("Dravenmoor");
    ASSERT_NE(window, 0u) << "no window titled Dravenmoor; the game said: " << game.errors();
    send_close(display.x(), window);
    std::optional<int> status = game.waitForEnd();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_EQ(*status, 0) << game.errors();

    const std::string said = game.errors();
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    // The one line, or none where the sound came through all the same.
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    if (!said.empty()) {
        EXPECT_TRUE(said.starts_with("dravenmoor: the game plays without sound: ")) << said;
    }
}

// The game in this process, as main() runs it, on the folder's empty data/.
void GameWindow::play_in_this_process(const GameFolder& folder,
                                      const std::function<void(Window, const std::atomic<bool>&)>& player) {
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetLongestRest(NEVER);
    std::string error;
    ASSERT_TRUE(open_window(font, error)) << error;
    use_window_console();
    std::atomic<bool> ended = false;
    std::thread logic([&] {
        try {
            RunMainProgram();
        } catch (const ProgramEnd&) {
            abandon_open_files();
        }
        ended = true;
        logic_thread_ended();
    });
    std::thread playing([&] {
        Window window = find_window("Dravenmoor");
        EXPECT_NE(window, 0u) << "no window titled Dravenmoor";
        if (window != 0) player(window, ended);
        if (!ended) request_close();
    });
    run_window();
    playing.join();
    logic.join();
    close_window();
}

// The window rests while nothing happens; a key typed after a rest is on
// the screen, and the close button ends the game, without waiting for the
// rest to end.
TEST_F(GameWindow, AfterARestAKeyAndTheCloseButtonAreTakenAtOnce) {
    GameFolder folder;
    folder.copyShipped("item.lst");
    const ExpectedScreen box = start_up_screen(folder);
    const ExpectedScreen afterYes = start_up_screen(folder, "y");
    const auto REST = chr::milliseconds(2500);
    bool closed = false;
    play_in_this_process(folder, [&](Window window, const std::atomic<bool>& ended) {
        int differing = -1;
        std::string first;
        if (!shows_within(window, box, LONG_WAIT, differing, first)) {
            ADD_FAILURE() << "the start-up box is not on the screen; the first cell unlike it: " << first;
            return;
        }
        std::this_thread::sleep_for(REST);
        type_keys(window, {"y"});
        EXPECT_TRUE(shows_within(window, afterYes, LONG_WAIT, differing, first))
            << "the key typed after a rest was not taken: " << differing
            << " cells unlike the screen after it; the first: " << first;

        std::this_thread::sleep_for(REST);
        send_close(display.x(), window);
        closed = wait_until([&] { return ended.load(); });
    });
    EXPECT_TRUE(closed) << "the close button after a rest did not end the game";
}

// The window's own rest, in this process: rounds of a burst of prints, then
// a quiet screen, whose last change must be painted however the wake-ups of
// the burst fell, not when a rest would have ended. With busy, other work
// keeps every processor busy, so that the window runs late. Returns what
// went wrong, or "".
std::string GameWindow::paint_after_bursts(bool busy) {
    constexpr int ROUNDS = 10;
    UseHeadlessConsole();
    SetLongestRest(NEVER);
    harness::BurstRounds rounds = harness::PaintAfterBursts(display.x(), font, ROUNDS, busy, LONG_WAIT);
    if (!rounds.failure.empty()) return rounds.failure;
    for (size_t round = 0; round < rounds.milliseconds.size(); ++round)
        if (!rounds.milliseconds[round])
            return "round " + std::to_string(round) + ": the last change was not painted within " +
                   std::to_string(chr::duration_cast<chr::seconds>(LONG_WAIT).count()) + " s";
    if (rounds.milliseconds.size() != ROUNDS) return "the rounds stopped early";
    return "";
}

// Each in a process of its own: the window is opened once in a process.
TEST_F(GameWindow, TheLastChangeOfABurstIsPaintedAtOnce) { EXPECT_EQ(paint_after_bursts(false), ""); }

TEST_F(GameWindow, TheLastChangeOfABurstIsPaintedAtOnceWhileTheProcessorsAreBusy) {
    EXPECT_EQ(paint_after_bursts(true), "");
}

// Without a desktop the game must not run unseen, waiting for keys nobody
// can type.
TEST(GameWithoutADesktop, SaysSoAndEndsWithAnError) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Game game;
    std::optional<int> status = game.waitForEnd();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_EQ(*status, 1);
    EXPECT_NE(game.errors().find("cannot open the game window"), std::string::npos) << game.errors();
}

}  // namespace
}  // namespace dravenmoor
