// dravenmoor-run: runs the real program headless on a data folder, with a
// test clock and a key script, and prints the screen it stops on.
//
//   dravenmoor-run [--date MM-DD-YYYY] [--time SECONDS] [--keys TEXT]...
//                  [--keys-file F]... [--every] [--colours] [--no-flush] DIR
//   dravenmoor-run --help
//
// Exit status: 0 when the game waited for keys or ended (and for --help), 2
// for bad options, 3 when the game failed unexpectedly, 4 when it neither
// waited nor ended within 20 seconds.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <malloc.h>
#include <unistd.h>

#include "arguments/program_arguments.h"
#include "console/console.h"
#include "visit/visit.h"

namespace {

using namespace dravenmoor;

// How long main waits for the game thread; after that it prints the screen with "=== timeout ==="
// and exits with 4.
constexpr auto TIMEOUT = std::chrono::seconds(20);

constexpr const char* USAGE_LINE =
    "usage: dravenmoor-run [--date MM-DD-YYYY] [--time SECONDS] [--keys TEXT]... "
    "[--keys-file F]... [--every] [--colours] [--no-flush] DIR\n";

// What --help prints.
constexpr const char* HELP_TEXT =
    "Plays the game headless on a data folder, taking its keys from a script, and\n"
    "prints the screen it stops on.\n"
    "\n"
    "  DIR                the folder that holds data/ (the game plays on DIR/data), or\n"
    "                     the data folder itself when it is named data, as for every\n"
    "                     program of the game (one of another name is refused: the\n"
    "                     game plays only on a folder named data)\n"
    "  --date MM-DD-YYYY  the test clock's date at the start (default: today)\n"
    "  --time SECONDS     the test clock's time at the start, seconds since midnight\n"
    "                     from 0 to 86399 (default: now). The clock moves only by\n"
    "                     the game's own waits, so a run with both options repeats\n"
    "  --keys TEXT        the key script: every character is a key, and these names\n"
    "                     are keys: <enter> <esc> <tab> <bs> <up> <down> <left>\n"
    "                     <right> <home> <end> <pgup> <pgdn> <ins> <del> <f1>..<f10>;\n"
    "                     << is a \"<\". May be given more than once; start-up error\n"
    "                     boxes take their answer from the script too\n"
    "  --keys-file F      the key script read from the file F (more than once too)\n"
    "  --every            print the screen at every key wait, each after a line\n"
    "                     === wait N ===\n"
    "  --colours          under each screen, 25 rows of each cell's foreground (0-31\n"
    "                     as one of 0123456789ABCDEFGHIJKLMNOPQRSTUV; 16 and above\n"
    "                     blink) and 25 rows of its background (0-7)\n"
    "  --no-flush         do not wait for written files to reach the disk (for\n"
    "                     tests, which need no file to outlive a power cut)\n"
    "  --help             print this text\n"
    "\n"
    "The run goes on until the game waits for a key with the script used up, or\n"
    "ends; then it prints the screen as 25 lines (trailing blanks cut) and\n"
    "=== waiting === or === ended ===.\n"
    "\n"
    "Exit status: 0 when the game waited or ended, 2 for bad options, 3 when the\n"
    "game failed on an internal error, 4 when it neither waited nor ended within\n"
    "20 seconds (=== timeout ===).\n";

// The value Refuse returns becomes main's return value wherever usage is called.
int usage(const std::string& problem) { return arguments::Refuse("dravenmoor-run", problem, USAGE_LINE); }

// Set by --colours and read by print_screen, which runs on the game thread from the wait hook as
// well as on the main thread.
bool showColours = false;
// Keeps the wait hook's prints on the game thread from mixing with main's final or timeout print.
std::mutex outputLock;

void print_screen() {
    std::string text = ScreenText();
    if (showColours) text += ScreenColours();
    std::fputs(text.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string date, dir, script;
    double seconds = -1;
    bool every = false;
    bool flush = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it; returns false when
        // the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        // Help is handled as soon as it is met, so no folder is needed and any arguments after it
        // are ignored.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE_LINE, stdout);
            std::fputs(HELP_TEXT, stdout);
            return 0;
        } else if (arg == "--date") {
            if (!value(date)) return usage(arguments::NeedsValue("--date", "a date, MM-DD-YYYY"));
        } else if (arg == "--time") {
            if (!value(text)) return usage(arguments::NeedsValue("--time", "a number of seconds"));
            char* end = nullptr;
            seconds = std::strtod(text.c_str(), &end);
            // A value is refused when it is empty, has anything left over (as in "12x") or lies
            // outside [0, 86400); NaN also fails, since every comparison with it is false. Forms
            // such as "1e3" (1000) or "12.5" are taken.
            if (text.empty() || *end != '\0' || !(seconds >= 0 && seconds < 86400))
                return usage(arguments::NotTaken("--time", "seconds from 0 to 86399", text));
        } else if (arg == "--keys") {
            if (!value(text)) return usage(arguments::NeedsValue("--keys", "a key script"));
            // Scripts from --keys and --keys-file are joined in the order given, with nothing
            // between them.
            script += text;
        } else if (arg == "--keys-file") {
            if (!value(text)) return usage(arguments::NeedsValue("--keys-file", "a file"));
            std::ifstream in(text, std::ios::binary);
            if (!in) return usage(arguments::NotTaken("--keys-file", "a file that can be read", text));
            std::stringstream content;
            content << in.rdbuf();
            script += content.str();
        } else if (arg == "--every") {
            every = true;
        } else if (arg == "--colours") {
            showColours = true;
        } else if (arg == "--no-flush") {
            flush = false;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage(arguments::NoOption("dravenmoor-run", arg));
        } else if (dir.empty()) {
            dir = arg;
        } else {
            return usage("only one folder may be given: " + dir + " and " + arg);
        }
    }
    if (dir.empty()) return usage("no folder given");
    const arguments::DataFolder folder = arguments::FindGameFolder(dir);
    if (!folder.problem.empty()) return usage(folder.problem);

    // The game's thread allocates from the one heap, as in the window.
    mallopt(M_ARENA_MAX, 1);
    UseHeadlessConsole();
    FlushToDisk(flush);
    SetGameFolder(folder.game);
    // The test clock is set only when --date or --time is given, and the missing half comes from
    // the real date or time. Since seconds was already checked, a refusal here is blamed on the
    // date.
    if (!date.empty() || seconds >= 0) {
        if (date.empty()) date = date_string();
        if (seconds < 0) seconds = seconds_since_midnight();
        if (!SetTestClock(date, seconds)) return usage(arguments::NotTaken("--date", "a date MM-DD-YYYY", date));
    }
    // The whole script is pushed before the game starts, so an unknown key name is refused before
    // anything runs.
    if (!PushKeys(script)) return usage("the key script names a key it does not know");
    if (every) {
        // count is held by the mutable lambda, so it keeps rising across waits: 1, 2, 3 and so on.
        SetKeyWaitHook([count = 0]() mutable {
            std::lock_guard guard(outputLock);
            std::printf("=== wait %d ===\n", ++count);
            print_screen();
        });
    }

    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::string outcome;
    int status = 0;
    // The result is built locally and published under lock with finished, so main sees outcome and
    // status only together with finished.
    std::thread game([&] {
        std::string result;
        int code = 0;
        try {
            RunMainProgram();
            result = "=== ended ===";
        } catch (const ProgramEnd& end) {
            // ProgramEnd leaves the run in the middle, which is why open files are abandoned here.
            // Running out of keys reads as waiting, and any other reason as ended.
            abandon_open_files();
            result = end.reason == ProgramEnd::Reason::OutOfKeys ? "=== waiting ===" : "=== ended ===";
        } catch (const std::exception& error) {
            result = std::string("=== failed: ") + error.what() + " ===";
            // A thrown exception becomes exit status 3; a normal end or a ProgramEnd leaves the
            // status at 0.
            code = 3;
        }
        std::lock_guard guard(lock);
        finished = true;
        outcome = result;
        status = code;
        done.notify_all();
    });

    std::unique_lock guard(lock);
    // The predicate guards against spurious wakeups. On a timeout, _exit ends the process without
    // joining the game thread that is still running and without flushing stdio, hence the fflush
    // just before it.
    if (!done.wait_for(guard, TIMEOUT, [&] { return finished; })) {
        std::lock_guard out(outputLock);
        print_screen();
        std::puts("=== timeout ===");
        std::fflush(stdout);
        _exit(4);
    }
    // The lock is released before the join; the thread has already published its result and only
    // needs to finish.
    guard.unlock();
    game.join();
    std::lock_guard out(outputLock);
    // The final screen is printed under outputLock, after the thread has ended, followed by the
    // outcome line and the status set by the thread.
    print_screen();
    std::puts(outcome.c_str());
    return status;
}
