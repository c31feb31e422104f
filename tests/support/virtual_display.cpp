/*
 * Starts child programs, runs short commands for their output, and owns an Xvfb server for the
 * window tests. start_program forks and execs with standard input on /dev/null and the output
 * streams redirected. run_command reads a child's output through a pipe, and stop_program ends a
 * child with SIGTERM, then SIGKILL, polling through wait_until. VirtualDisplay learns the server's
 * number over a pipe, sets DISPLAY and opens a connection; its destructor closes the connection
 * before stopping the server. find_window and type_keys drive xdotool through run_command, and
 * send_close posts WM_DELETE_WINDOW over a caller's connection.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "support/virtual_display.h"

namespace dravenmoor::harness {

namespace chr = std::chrono;

// The condition is checked before the clock, so it runs once more after the last sleep: with a
// limit of 100 ms and STEP of 50 ms it is checked at about 0, 50 and 100 ms.
bool wait_until(const std::function<bool()>& condition, chr::milliseconds limit) {
    auto end = chr::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (chr::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(STEP);
    }
}

pid_t start_program(const std::vector<std::string>& arguments, const std::string& folder, int outputFd,
                    const std::string& errorFile, int keepFd) {
    pid_t pid = fork();
    // The parent returns the child's pid, or -1 when fork failed; only the child goes on.
    if (pid != 0) return pid;
    // Exit code 126 marks a failed chdir, apart from 127 for a failed exec.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    // dup2 clears close-on-exec on the copy, so a pipe end made with O_CLOEXEC still reaches the
    // program as its standard output.
    dup2(outputFd >= 0 ? outputFd : nothing, 1);
    int errors = errorFile.empty() ? nothing : open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, 2);
    // Clearing FD_CLOEXEC keeps this descriptor across exec, as Xvfb's -displayfd needs.
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void stop_program(pid_t pid) {
    if (pid <= 0) return;
    // A child that has already exited is reaped here and gets no signal.
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    kill(pid, SIGTERM);
    // The child has three seconds to end after SIGTERM; the blocking waitpid after SIGKILL reaps
    // it.
    if (wait_until([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, chr::seconds(3))) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string run_command(const std::vector<std::string>& arguments, int& status) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        status = -1;
        return "";
    }
    pid_t pid = start_program(arguments, "", pipeFds[1], "");
    // Without closing the parent's write end, read would never see end of file.
    close(pipeFds[1]);
    std::string output;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    // A child ended by a signal reports -1, as a failed pipe does.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

namespace {

// Returning 0 swallows X errors, such as asking about a window that is gone, instead of letting
// Xlib's default handler end the process.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

// On any failure display_ stays null, so ready() is false; a started server is still stopped by
// the destructor.
VirtualDisplay::VirtualDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // Xvfb writes the display number it chose to the given descriptor.
    server_ = start_program({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                             std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24", "-nolisten", "tcp", "-noreset"},
                            "", -1, "", fds[1]);
    // With the parent's write end closed, a server that dies before writing gives end of file.
    close(fds[1]);
    std::string number;
    pollfd waiting{fds[0], POLLIN, 0};
    char c;
    while (number.find('\n') == std::string::npos && poll(&waiting, 1, 20000) > 0 && read(fds[0], &c, 1) == 1) number += c;
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) return;
    // For example, "99\n" gives ":99".
    std::string name = ":" + number.substr(0, number.find('\n'));
    // Child programs such as xdotool then reach the same server.
    setenv("DISPLAY", name.c_str(), 1);
    XSetErrorHandler(ignore_x_error);
    display_ = XOpenDisplay(name.c_str());
}

VirtualDisplay::~VirtualDisplay() {
    if (display_) XCloseDisplay(display_);
    stop_program(server_);
}

// The title is anchored and passed to xdotool as a regular expression, as it stands. strtoul stops
// at the first newline, so the first id found is used; 0 means LONG_WAIT passed without a match.
Window find_window(const char* title) {
    Window found = 0;
    wait_until([&] {
        int status;
        std::string ids = run_command({"xdotool", "search", "--name", std::string("^") + title + "$"}, status);
        if (status != 0 || ids.empty()) return false;
        found = std::strtoul(ids.c_str(), nullptr, 10);
        return found != 0;
    });
    return found;
}

// The focus command's status is ignored; every key is tried even after one fails, and only the key
// statuses decide the result.
bool type_keys(Window window, const std::vector<std::string>& keys) {
    int status;
    // xdotool waits for the focus with no end of its own: a focus change it
    // misses (on a busy machine) would hang the test instead of failing it.
    run_command({"timeout", std::to_string(chr::duration_cast<chr::seconds>(LONG_WAIT).count()), "xdotool", "windowfocus",
                 "--sync", std::to_string(window)},
                status);
    bool typed = true;
    for (const std::string& key : keys) {
        run_command({"xdotool", "key", key}, status);
        typed = typed && status == 0;
    }
    return typed;
}

// The client message is sent to the window with no event mask, which delivers it to the window's
// owner. XFlush sends it at once instead of with a later request.
void send_close(Display* display, Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

}  // namespace dravenmoor::harness
