// The ANSI art interpreter and the art display.
//
// The interpreter knows a small set of escape sequences and keeps its state
// (parameters, colours, saved position) in program-wide variables that are
// never reset. Oddities kept on purpose, because the art files are made for
// them: the byte after ESC is never looked at; only whole parameter texts
// count ("01" is not "1"); an empty "m" changes nothing; "H" has no defaults;
// "B" stops at row 24; "K" blanks in grey on black; a third ";" is a command
// of its own that does nothing; "?" skips two more bytes.
//
// Bounds we add: a parameter keeps at most 16 digits (more are read and
// dropped, so an endless run of digits cannot grow memory; leading zeros give
// way first, so a long parameter keeps its number); cursor counts
// are taken as at most 100 before the arithmetic, so no move can leave the
// screen or overflow; a position of "H" is taken as at most 999 and the
// console refuses it like any other position off the screen.
//
// How a file is drawn: it is read whole and its sequences are parsed from
// memory. Every step (a byte, or a whole sequence) ends with the drawing
// colours on the console, and a step's pause when drawing slowly. At full
// speed the same screen comes about with less work: a run of plain bytes
// goes to the console in one call, and the colours are put on the console
// only where they are seen (before printed bytes, before a clear and at the
// end of the file). Cells, cursor, held line break, colours and failures
// come out as if each step had been taken on its own.
#include <algorithm>
#include <string_view>

#include "screen/screen.h"
#include "screen/screen_internal.h"

#include "console/no_platform.h"

namespace dravenmoor {

using namespace screen_detail;

namespace {

constexpr char ESC = 27;
constexpr char CR = 13;
constexpr size_t MAX_PARAMETER_DIGITS = 16;
constexpr double MAX_COUNT = 100;     // more than any move on the screen
constexpr double MAX_POSITION = 999;  // off the screen either way
constexpr double SLOW_DRAW_PAUSE = 0.002;
constexpr int16_t ERASE_COLOUR = 7;
constexpr int16_t ERASE_BACKGROUND = 0;
constexpr int16_t NOT_SHOWN = -1;

// ANSI colour n (30 + n, 40 + n) to the console's colour number.
constexpr int16_t CONSOLE_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// While a file is drawn at full speed: the colours last put on the console
// by the drawing (NOT_SHOWN before the first), and whether the drawing
// colours are due there (a step has ended since they were last put).
bool drawingAtFullSpeed = false;
int16_t shownForeground = NOT_SHOWN;
int16_t shownBackground = NOT_SHOWN;
bool coloursDue = false;

int16_t DrawingForeground() { return static_cast<int16_t>(ansiFg + ansiBold + ansiBlink); }

void SetConsoleColours(int16_t foreground, int16_t background) {
    set_colours(foreground, background);
    shownForeground = foreground;
    shownBackground = background;
}

// The drawing colours onto the console, unless they stand there already.
void ShowDueColours() {
    if (shownForeground != DrawingForeground() || shownBackground != ansiBg) SetConsoleColours(DrawingForeground(), ansiBg);
    coloursDue = false;
}

// The end of a step: the drawing colours go onto the console (at full
// speed: once they are seen).
void UseAnsiColours() {
    if (drawingAtFullSpeed)
        coloursDue = true;
    else
        set_colours(DrawingForeground(), ansiBg);
}

// Where the bytes of a sequence come from: the file held in memory, or an
// open file read a byte at a time (the document reader's demo).
struct MemoryBytes {
    std::string_view::const_iterator at;
    std::string_view::const_iterator end;
    bool next(char& byte) {
        if (at == end) return false;
        byte = *at++;
        return true;
    }
};

struct FileBytes {
    int16_t file;
    bool next(char& byte) {
        if (end_of_file(file)) return false;
        std::string read = read_bytes(file, 1);
        if (read.empty()) return false;
        byte = read[0];
        return true;
    }
};

// A sequence as read: its three parameters (digits only) and the byte that
// ended them. A parameter is seen through a view of the bytes it was read
// from, or of `kept` when it had to be put together. The interpreter's
// program-wide state takes it over when the step is over (Commit).
struct Sequence {
    std::string_view parameters[3];
    char command = 0;
    std::string kept[3];
};

constexpr std::string_view ONE = "1";

// Digits into the parameter until another byte comes, which becomes the
// command. False when the bytes end first.
template <typename Bytes>
bool ReadDigits(Bytes& bytes, Sequence& sequence, int index) {
    std::string& parameter = sequence.kept[index];
    parameter.clear();
    char byte;
    for (;;) {
        if (!bytes.next(byte)) return false;
        if (byte < '0' || byte > '9') {
            sequence.parameters[index] = parameter;
            sequence.command = byte;
            return true;
        }
        // A full parameter makes room by dropping a leading zero: its text is
        // too long to name a colour either way, and its number stays.
        if (parameter.size() == MAX_PARAMETER_DIGITS && parameter[0] == '0') parameter.erase(0, 1);
        if (parameter.size() < MAX_PARAMETER_DIGITS) parameter += byte;
    }
}

bool ReadParameter(FileBytes& bytes, Sequence& sequence, int index) { return ReadDigits(bytes, sequence, index); }

// From memory the digits are found first, and seen where they stand when
// they fit a parameter.
bool ReadParameter(MemoryBytes& bytes, Sequence& sequence, int index) {
    auto digits = bytes.at;
    while (bytes.at != bytes.end && *bytes.at >= '0' && *bytes.at <= '9') ++bytes.at;
    if (bytes.at == bytes.end) return false;
    if (static_cast<size_t>(bytes.at - digits) > MAX_PARAMETER_DIGITS) {
        bytes.at = digits;
        return ReadDigits(bytes, sequence, index);
    }
    sequence.parameters[index] = std::string_view(&*digits, static_cast<size_t>(bytes.at - digits));
    sequence.command = *bytes.at++;
    return true;
}

// Reads the rest of a sequence after its ESC. False when the bytes end
// inside it.
template <typename Bytes>
bool ReadSequence(Bytes& bytes, Sequence& sequence) {
    char byte;
    if (!bytes.next(byte)) return false;  // the "[", never looked at
    for (std::string_view& parameter : sequence.parameters) parameter = {};
    if (!ReadParameter(bytes, sequence, 0)) return false;
    if (sequence.command == ';' && !ReadParameter(bytes, sequence, 1)) return false;
    if (sequence.command == ';' && !ReadParameter(bytes, sequence, 2)) return false;
    if (sequence.command == '?')
        for (int skipped = 0; skipped < 2; ++skipped)
            if (!bytes.next(byte)) return false;
    return true;
}

// The interpreter's state after a sequence: its parameters, and no command
// between sequences; all empty after a sequence cut off by the end of the
// bytes.
void Commit(const Sequence& sequence, bool whole) {
    ansiParam1.assign(whole ? sequence.parameters[0] : std::string_view());
    ansiParam2.assign(whole ? sequence.parameters[1] : std::string_view());
    ansiParam3.assign(whole ? sequence.parameters[2] : std::string_view());
    ansiCommand.clear();
}

void SelectGraphics(std::string_view parameter) {
    if (parameter == "0") {
        ansiFg = 7;
        ansiBold = 0;
        ansiBg = 0;
        ansiBlink = 0;
    } else if (parameter == "1") {
        ansiBold = 8;
    } else if (parameter == "5") {
        ansiBlink = 16;
    } else if (parameter.size() == 2 && parameter[1] >= '0' && parameter[1] <= '7') {
        int16_t colour = CONSOLE_COLOUR[parameter[1] - '0'];
        if (parameter[0] == '3') ansiFg = colour;
        if (parameter[0] == '4') ansiBg = colour;
    }
}

// The number of a parameter (digits only; none read as 0), as
// text_to_number reads it.
double ParameterNumber(std::string_view digits) {
    if (digits.size() > 15) return text_to_number(std::string(digits));
    int64_t number = 0;
    for (char digit : digits) number = number * 10 + (digit - '0');
    return static_cast<double>(number);
}

// The count of a cursor move: an empty first parameter becomes "1".
int Count(Sequence& sequence) {
    if (sequence.parameters[0].empty()) sequence.parameters[0] = ONE;
    return static_cast<int>(std::min(ParameterNumber(sequence.parameters[0]), MAX_COUNT));
}

int16_t Position(std::string_view parameter) {
    return static_cast<int16_t>(std::min(ParameterNumber(parameter), MAX_POSITION));
}

// Moves the console cursor by a count; a count of 0 moves nothing.
void MoveBy(Sequence& sequence, int rowStep, int columnStep) {
    int count = Count(sequence);
    if (count == 0) return;
    int row = cursor_row() + rowStep * count;
    int column = cursor_column() + columnStep * count;
    // Down stops at row 24, not 25.
    row = std::clamp(row, 1, rowStep > 0 ? SCREEN_ROWS - 1 : SCREEN_ROWS);
    column = std::clamp(column, 1, SCREEN_COLUMNS);
    set_cursor_position(static_cast<int16_t>(row), static_cast<int16_t>(column));
}

void EraseToEndOfRow() {
    SetConsoleColours(ERASE_COLOUR, ERASE_BACKGROUND);
    PrintItem(std::string(static_cast<size_t>(SCREEN_COLUMNS - cursor_column() + 1), ' '));
    UseAnsiColours();
}

void CarryOutCommand(Sequence& sequence) {
    std::string_view* parameters = sequence.parameters;
    switch (sequence.command) {
        case 'm':
            SelectGraphics(parameters[0]);
            SelectGraphics(parameters[1]);
            SelectGraphics(parameters[2]);
            break;
        case 'A': MoveBy(sequence, -1, 0); break;
        case 'B': MoveBy(sequence, 1, 0); break;
        case 'C': MoveBy(sequence, 0, 1); break;
        case 'D': MoveBy(sequence, 0, -1); break;
        case 'H':
        case 'f': set_cursor_position(Position(parameters[0]), Position(parameters[1])); break;
        case 's':
            ansiSavedRow = cursor_row();
            ansiSavedCol = cursor_column();
            break;
        case 'u': set_cursor_position(ansiSavedRow, ansiSavedCol); break;
        case 'J':
            if (parameters[0] != "2") break;
            // The clear blanks in the colours that the step before left.
            if (coloursDue) ShowDueColours();
            ClearScreen();
            break;
        case 'K': EraseToEndOfRow(); break;
        default: break;  // "?", a fourth ";" and unknown bytes do nothing
    }
}

// A sequence whose ESC was just taken: read, and carried out when whole. A
// sequence cut off by the end of the bytes has no effect. Returns whether
// it was whole.
template <typename Bytes>
bool TakeSequence(Bytes& bytes, Sequence& sequence) {
    if (!ReadSequence(bytes, sequence)) return false;
    CarryOutCommand(sequence);
    UseAnsiColours();
    return true;
}

// Each step on its own: a printed byte, a dropped CR or a sequence, each
// followed by the pause when drawing slowly.
void DrawStepByStep(std::string_view art, bool slowly) {
    MemoryBytes bytes{art.begin(), art.end()};
    Sequence sequence;
    char byte;
    while (bytes.next(byte)) {
        if (byte == ESC) {
            bool whole = TakeSequence(bytes, sequence);
            Commit(sequence, whole);
        } else if (byte != CR) {
            UseAnsiColours();
            PrintItem(std::string(1, byte));
        }
        if (slowly) delay_seconds(SLOW_DRAW_PAUSE);
    }
}

// At full speed: runs of plain bytes in one console call each, colours put
// on the console where they are seen, the state of the last sequence taken
// over at the end.
void DrawAtFullSpeed(std::string_view art) {
    Sequence sequence;
    // The way of drawing ends with the file, also when the program ends
    // in the middle of it; the state is then the last sequence's.
    struct FullSpeed {
        Sequence& sequence;
        bool seen = false;
        bool whole = true;
        explicit FullSpeed(Sequence& last) : sequence(last) {
            drawingAtFullSpeed = true;
            shownForeground = shownBackground = NOT_SHOWN;
            coloursDue = false;
        }
        ~FullSpeed() {
            drawingAtFullSpeed = false;
            coloursDue = false;
            if (seen) Commit(sequence, whole);
        }
    } fullSpeed(sequence);
    MemoryBytes bytes{art.begin(), art.end()};
    while (bytes.at != bytes.end) {
        char byte = *bytes.at;
        if (byte == ESC) {
            ++bytes.at;
            fullSpeed.seen = true;
            fullSpeed.whole = TakeSequence(bytes, sequence);
        } else if (byte == CR) {
            ++bytes.at;
        } else {
            auto run = bytes.at;
            while (bytes.at != bytes.end && *bytes.at != ESC && *bytes.at != CR) ++bytes.at;
            print_each_byte(std::string_view(&*run, static_cast<size_t>(bytes.at - run)), DrawingForeground(), ansiBg);
            shownForeground = DrawingForeground();
            shownBackground = ansiBg;
            coloursDue = false;
        }
    }
    if (coloursDue) ShowDueColours();
}

// Whether every colour of the state is one that a sequence can set: then no
// colours the drawing sets can fail, and the full speed is taken.
bool ColoursInTheirRanges() {
    return ansiFg >= 0 && ansiFg <= 7 && (ansiBold == 0 || ansiBold == 8) && (ansiBlink == 0 || ansiBlink == 16) &&
           ansiBg >= 0 && ansiBg <= 7;
}

}  // namespace

void InterpretAnsiEscape(const std::string& byte, int16_t fileNumber) {
    if (byte.empty()) return;
    if (byte[0] == ESC) {
        FileBytes bytes{fileNumber};
        Sequence sequence;
        bool whole = TakeSequence(bytes, sequence);
        Commit(sequence, whole);
        return;
    }
    if (byte[0] == CR) return;
    UseAnsiColours();
    PrintItem(byte);
}

// A screen file that is there but cannot be read (a failing disk,
// something that is no plain file) is told in its place, in bright red,
// with the file and why; a missing one draws nothing.
void RenderAnsiFile(const std::string& fileName) {
    uint64_t before = failure_count();
    open_file(ART_FILE, fileName, FileMode::Read);
    if (failure_count() != before &&
        (last_failure_number() == ERR_DEVICE_IO || last_failure_number() == ERR_ACCESS)) {
        const FileFailure& failure = last_file_failure();
        RenderAnsiBytes(std::string(1, ESC) + "[0;1;31m" + data_file_words(fileName) + " could not be read: " +
                        failure.cause + ". Please tell whoever looks after this game." + ESC + "[0m\r\n");
        return;
    }
    const std::string art = take_rest_of_file(ART_FILE);
    close_file(ART_FILE);
    RenderAnsiBytes(art);
}

void RenderAnsiBytes(const std::string& art) {
    bool slowly = slowDraw >= 1 || slowDrawCount >= 1;
    if (slowly || !ColoursInTheirRanges())
        DrawStepByStep(art, slowly);
    else
        DrawAtFullSpeed(art);
    if (slowDrawCount > 0) --slowDrawCount;
    // Text printed after the art goes on where it stopped, in its colours.
    cursorRow = cursor_row();
    cursorCol = cursor_column();
    textColour = ansiFg + ansiBold + ansiBlink;
    textBackground = ansiBg;
}

void ShowArt(const std::string& fileName) { RenderAnsiFile(fileName); }

}  // namespace dravenmoor
