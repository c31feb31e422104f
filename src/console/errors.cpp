// Failing operations, the start-up error box and the end of the program.
#include <algorithm>
#include <mutex>
#include <vector>

#include "console/console_internal.h"

namespace dravenmoor {

using console_detail::shared;

namespace {

bool skipOnError = false;
uint64_t failures = 0;
int lastNumber = 0;
std::string lastMessage;
FileFailure lastFileFailure;

constexpr int BOX_TOP = 9;
constexpr int BOX_LEFT = 20;
constexpr int BOX_WIDTH = 42;
constexpr int BOX_HEIGHT = 8;   // with a message of one line
// A message that names a file by its full path may take several rows.
constexpr size_t MESSAGE_LINES = 8;
constexpr uint8_t BOX_FG = 15;
constexpr uint8_t BOX_BG = 4;
constexpr uint8_t BUTTON_FG = 0;
constexpr uint8_t BUTTON_BG = 7;

void put(ConsoleCell (&cells)[SCREEN_ROWS][SCREEN_COLUMNS], int row, int column, const std::string& text,
         uint8_t fg = BOX_FG, uint8_t bg = BOX_BG) {
    for (size_t i = 0; i < text.size(); ++i) {
        int c = column + static_cast<int>(i);
        if (c < 1 || c > SCREEN_COLUMNS) continue;
        cells[row - 1][c - 1] = ConsoleCell{static_cast<uint8_t>(text[i]), fg, bg, false};
    }
}

std::string fit(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    for (char& c : out)
        if (static_cast<uint8_t>(c) < 32) c = ' ';
    return out + std::string(width - out.size(), ' ');
}

// The message in lines of the box's inner width, broken between words where
// it can be (a long path is broken anywhere), at most MESSAGE_LINES lines.
std::vector<std::string> message_lines(const std::string& message, size_t width) {
    std::vector<std::string> lines;
    std::string rest = message;
    while (!rest.empty() && lines.size() < MESSAGE_LINES) {
        if (rest.size() <= width) {
            lines.push_back(rest);
            break;
        }
        size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    if (lines.empty()) lines.push_back("");
    return lines;
}

// Draws the box on the cells (double-line frame, title in the top edge). A
// long message makes the box taller.
void draw_box(int number, const std::string& message, int line) {
    auto& cells = shared().screen.cells;
    const size_t inner = BOX_WIDTH - 4;
    std::vector<std::string> lines = message_lines(message, inner);
    const int height = BOX_HEIGHT + static_cast<int>(lines.size()) - 1;
    const std::string horizontal(BOX_WIDTH - 2, '\xCD');
    put(cells, BOX_TOP, BOX_LEFT, "\xC9" + horizontal + "\xBB");
    for (int r = BOX_TOP + 1; r < BOX_TOP + height - 1; ++r)
        put(cells, r, BOX_LEFT, "\xBA" + std::string(BOX_WIDTH - 2, ' ') + "\xBA");
    put(cells, BOX_TOP + height - 1, BOX_LEFT, "\xC8" + horizontal + "\xBC");
    std::string title = " Unhandled Error #" + std::to_string(number) + " ";
    put(cells, BOX_TOP, BOX_LEFT + (BOX_WIDTH - static_cast<int>(title.size())) / 2, title, 14, BOX_BG);
    put(cells, BOX_TOP + 2, BOX_LEFT + 2, fit("Line: " + std::to_string(line), inner));
    int row = BOX_TOP + 3;
    for (const std::string& text : lines) put(cells, row++, BOX_LEFT + 2, fit(text, inner));
    put(cells, row, BOX_LEFT + 2, fit("Continue?", inner));
    put(cells, row + 2, BOX_LEFT + 10, " Yes ", BUTTON_FG, BUTTON_BG);
    put(cells, row + 2, BOX_LEFT + 27, " No ", BUTTON_FG, BUTTON_BG);
    shared().screen.changed = true;
}

}  // namespace

namespace console_detail {

void errors_reset() {
    skipOnError = false;
    failures = 0;
    lastNumber = 0;
    lastMessage.clear();
    lastFileFailure = {};
}

// Shows the box over the screen and waits for Y or Enter (true) or N or
// Escape (false). The cells under the box come back afterwards, and the
// cursor, colours and a held line break are left as they were.
bool ask_error_box(int number, const std::string& message, int line) {
    ConsoleCell saved[SCREEN_ROWS][SCREEN_COLUMNS];
    {
        std::lock_guard guard(shared().lock);
        std::copy(&shared().screen.cells[0][0], &shared().screen.cells[0][0] + SCREEN_ROWS * SCREEN_COLUMNS,
                  &saved[0][0]);
        draw_box(number, message, line);
    }
    notify_screen_changed();
    bool answer = false;
    for (;;) {
        std::string key = read_key();
        if (key == "y" || key == "Y" || key == "\r") {
            answer = true;
            break;
        }
        if (key == "n" || key == "N" || key == "\x1b") break;
        if (key.empty()) idle_wait();
    }
    {
        std::lock_guard guard(shared().lock);
        std::copy(&saved[0][0], &saved[0][0] + SCREEN_ROWS * SCREEN_COLUMNS, &shared().screen.cells[0][0]);
        shared().screen.changed = true;
    }
    notify_screen_changed();
    return answer;
}

}  // namespace console_detail

void set_skip_on_error() { skipOnError = true; }
bool skip_on_error_armed() { return skipOnError; }

namespace {

// Counts and keeps the failure; before set_skip_on_error() the box asks
// whether to go on.
void record_failure(int number, const std::string& message, const FileFailure& file, Where where) {
    ++failures;
    lastNumber = number;
    lastMessage = message;
    lastFileFailure = file;
    if (skipOnError) return;
    if (!console_detail::ask_error_box(number, message, static_cast<int>(where.line())))
        throw ProgramEnd{ProgramEnd::Reason::ErrorBoxNo};
}

}  // namespace

void report_failure(int number, const std::string& message, Where where) { record_failure(number, message, {}, where); }

std::string data_file_words(const std::string& name) { return name.empty() ? "the data folder" : "data/" + name; }

void report_file_failure(int number, const std::string& title, const FileFailure& failure, Where where) {
    std::string message = title + ": " + data_file_words(failure.file) + " could not be " + failure.doing;
    if (!failure.cause.empty()) message += ": " + failure.cause;
    record_failure(number, message, failure, where);
}

const FileFailure& last_file_failure() { return lastFileFailure; }

uint64_t failure_count() { return failures; }
int last_failure_number() { return lastNumber; }
const std::string& last_failure_message() { return lastMessage; }

void end_program() {
    close_all_files();
    throw ProgramEnd{ProgramEnd::Reason::Quit};
}

}  // namespace dravenmoor
