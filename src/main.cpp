// The game: the window on the main thread, the game itself on a logic thread.
// The program ends when the logic thread ends (the player quits, a No in the
// error box, or the window was closed); it saves nothing on its own. Its
// exit status is 1 when it could not start or refused to play on its data
// folder, 0 otherwise.
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "arguments/program_arguments.h"
#include "console/console.h"
#include "console/window.h"
#include "visit/visit.h"

namespace {

using namespace dravenmoor;

int exitStatus = 0;

void run_logic_thread() {
    try {
        RunMainProgram();
    } catch (const ProgramEnd&) {
        // A file left open in the middle of a step keeps its old version.
        abandon_open_files();
        // A folder refused at the start (no world, in use, cannot be
        // written...): the window said why; the status says nobody played.
        if (PlayRefused()) exitStatus = 1;
    } catch (const std::exception& failure) {
        abandon_open_files();
        std::fprintf(stderr, "dravenmoor: the game stopped on an internal error: %s\n", failure.what());
        exitStatus = 1;
    }
    logic_thread_ended();
}

// What the game is told on its command line: nothing but --help. It says
// how it is started, before any window opens. Every refusal of a folder to
// play on (the source tree's shipped world among them) stands in the
// window, where whoever started the game sees it.
constexpr const char* USAGE = "usage: dravenmoor [--help]\n";
// Told with the usage, for help and for a refusal alike.
constexpr const char* HOW_TO_START =
    "scripts/play builds the game and starts it in play/, with a data/ of its own.\n"
    "The words of the special modes are in data/PASSMODE.DAT: change the shipped\n"
    "ones, which anyone who reads the game's sources knows.\n";
constexpr const char* HELP =
    "Plays Dravenmoor in a window, on the data/ folder of the folder it is started\n"
    "in (a copy of the game's shipped data/). It takes no folder and no other option.\n"
    "\n"
    "  --help   print this text\n"
    "\n"
    "Exit status 1 when it cannot open its window or refuses to play on its data\n"
    "folder (the window says why), 0 otherwise; 2 for bad arguments.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string first = argv[1];
        const bool asksForHelp = first == "--help" || first == "-h";
        if (asksForHelp && argc == 2) {
            std::fputs(USAGE, stdout);
            std::fputs(HELP, stdout);
            std::fputs(HOW_TO_START, stdout);
            return 0;
        }
        // The first argument the game does not take: anything after --help too.
        const std::string refused = asksForHelp ? argv[2] : argv[1];
        return arguments::Refuse("dravenmoor",
                                 refused.starts_with("-")
                                     ? arguments::NoOption("dravenmoor", refused)
                                     : refused + " is nothing the game takes: start it in the folder that holds data/",
                                 std::string(USAGE) + HOW_TO_START);
    }
    // Whatever the window's threads allocate comes from the one heap, which
    // grows in large steps: the logic thread starts in fewer system calls.
    mallopt(M_ARENA_MAX, 1);
    ConsoleFont font;
    std::string error;
    if (!load_console_font(CONSOLE_FONT_PATH, font, error)) {
        std::fprintf(stderr, "dravenmoor: %s\n", error.c_str());
        return 1;
    }
    if (!open_window(font, error)) {
        std::fprintf(stderr, "dravenmoor: %s\n", error.c_str());
        return 1;
    }
    use_window_console();
    std::thread logic(run_logic_thread);
    run_window();
    logic.join();
    close_window();
    return exitStatus;
}
