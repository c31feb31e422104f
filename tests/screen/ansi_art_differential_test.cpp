// The art interpreter against the yardstick of its first form
// (screen/ansi_art_reference.h): random art files drawn by both from the
// same start, compared cell by cell with the cursor, the held line break,
// the console colours, the interpreter's state, the own cursor and colours,
// the failures and the error boxes answered, the tones and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "screen/ansi_art_reference.h"
#include "screen/screen.h"
#include "support/harness.h"

using namespace dravenmoor;

namespace {

constexpr int16_t ART_FILE = 111;
const std::string ART = "T.ANS";
const std::string OTHER_ART = "OTHER.ANS";
// More answers than any file can raise error boxes.
constexpr int BOX_ANSWERS = 5000;

using Random = std::mt19937;

int Between(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
bool Chance(Random& random, int percent) { return Between(random, 1, 100) <= percent; }

char AnyOf(Random& random, const std::string& bytes) {
    return bytes[static_cast<size_t>(Between(random, 0, static_cast<int>(bytes.size()) - 1))];
}

std::string Digits(Random& random) {
    static const char* const USEFUL[] = {"0", "1", "2", "5", "01", "30", "31", "33", "37", "38", "40", "44", "47",
                                         "48", "3",  "9", "10", "23", "24", "25", "26", "70", "79", "80", "81", "99"};
    int kind = Between(random, 1, 100);
    if (kind <= 15) return "";
    if (kind <= 75) return USEFUL[Between(random, 0, std::size(USEFUL) - 1)];
    std::string digits;
    int length = kind <= 90 ? Between(random, 3, 5) : Between(random, 14, 24);
    if (kind > 90 && Chance(random, 50)) digits.assign(static_cast<size_t>(Between(random, 1, 20)), '0');
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + Between(random, 0, 9));
    return digits;
}

std::string Sequence(Random& random) {
    std::string sequence = "\x1b";
    sequence += Chance(random, 92) ? '[' : AnyOf(random, "X;0\x1b\r5m");
    char command = Chance(random, 90) ? AnyOf(random, "mmmmmmABCDHHfsuJJKK?") : AnyOf(random, "x\x1b\rl;[h\x07\n");
    if (command == 'J' && Chance(random, 70)) {
        // The one clear, most of the time.
        sequence += "2";
    } else {
        int parameters = Between(random, 0, 4);
        for (int i = 0; i < parameters; ++i) {
            if (i > 0) sequence += ';';
            sequence += Digits(random);
        }
    }
    sequence += command;
    if (command == '?')
        for (int i = 0; i < 2; ++i) sequence += AnyOf(random, "25lh7\x1b[");
    return sequence;
}

std::string Run(Random& random) {
    std::string run;
    int length = Chance(random, 20) ? Between(random, 60, 200) : Between(random, 1, 12);
    for (int i = 0; i < length; ++i) {
        int kind = Between(random, 1, 100);
        if (kind <= 70)
            run += static_cast<char>(Between(random, 32, 126));
        else if (kind <= 90)
            run += static_cast<char>(Between(random, 128, 255));
        else
            run += AnyOf(random, std::string("\x00\x07\x08\x09\x0a\x0b\x0c\x1c\x1d\x1e\x1f", 11));
    }
    return run;
}

std::string RandomArt(Random& random) {
    std::string art;
    int pieces = Between(random, 0, 80);
    for (int i = 0; i < pieces; ++i) {
        int kind = Between(random, 1, 100);
        if (kind <= 35)
            art += Run(random);
        else if (kind <= 45)
            art += Chance(random, 70) ? "\r\n" : Chance(random, 50) ? "\n" : "\r";
        else if (kind <= 98)
            art += Sequence(random);
        else
            art += '\x1a';
    }
    // Now and then the file ends inside a sequence.
    if (Chance(random, 10)) {
        std::string cut = Sequence(random);
        art += cut.substr(0, static_cast<size_t>(Between(random, 1, static_cast<int>(cut.size()) - 1)));
    }
    return art;
}

// How a draw starts: the regime, the screen and cursor, the console colours,
// the interpreter's state and the pace.
struct Start {
    uint32_t seed = 0;
    bool playRegime = true;
    bool otherArtOpen = false;
    bool missingFile = false;
};

// Puts the console and the program state where the seed says.
void Prepare(const harness::GameFolder& folder, const Start& start) {
    UseHeadlessConsole();
    SetGameFolder(folder.path());
    SetTestClock("12-14-2026", 36000);
    if (start.playRegime) set_skip_on_error();
    PushKeys(std::string(BOX_ANSWERS, 'y'));
    Random random(start.seed);
    for (int i = Between(random, 0, 6); i > 0; --i) {
        set_colours(static_cast<int16_t>(Between(random, 0, 31)), static_cast<int16_t>(Between(random, 0, 7)));
        set_cursor_position(static_cast<int16_t>(Between(random, 1, 25)), static_cast<int16_t>(Between(random, 1, 80)));
        print_text(Run(random));
    }
    int16_t row = static_cast<int16_t>(Between(random, 1, 25));
    if (Chance(random, 25)) {
        // A byte drawn into column 80 holds the line break.
        set_cursor_position(row, 80);
        print_text("x");
    } else {
        set_cursor_position(row, static_cast<int16_t>(Between(random, 1, 80)));
    }
    set_colours(static_cast<int16_t>(Between(random, 0, 31)), static_cast<int16_t>(Between(random, 0, 15)));
    if (Chance(random, 90)) {
        ansiFg = static_cast<int16_t>(Between(random, 0, 7));
        ansiBold = Chance(random, 50) ? 8 : 0;
        ansiBg = static_cast<int16_t>(Between(random, 0, 7));
        ansiBlink = Chance(random, 20) ? 16 : 0;
    } else {
        // Colours no sequence sets: some of them the console refuses.
        ansiFg = static_cast<int16_t>(Between(random, -2, 30));
        ansiBold = static_cast<int16_t>(Between(random, -1, 9));
        ansiBg = static_cast<int16_t>(Between(random, -1, 17));
        ansiBlink = static_cast<int16_t>(Between(random, 0, 17));
    }
    ansiParam1 = Digits(random);
    ansiParam2 = Digits(random);
    ansiParam3 = Digits(random);
    ansiCommand = Chance(random, 80) ? "" : "m";
    ansiSavedRow = static_cast<int16_t>(Between(random, 0, 26));
    ansiSavedCol = static_cast<int16_t>(Between(random, 0, 81));
    cursorRow = static_cast<int16_t>(Between(random, 1, 25));
    cursorCol = static_cast<int16_t>(Between(random, 1, 80));
    textColour = static_cast<int16_t>(Between(random, 0, 31));
    textBackground = static_cast<int16_t>(Between(random, 0, 7));
    int pace = Between(random, 1, 100);
    slowDraw = pace <= 5 ? 1 : 0;
    slowDrawCount = static_cast<int16_t>(pace > 5 && pace <= 12 ? Between(random, 1, 3) : 0);
    if (start.otherArtOpen) {
        // Another art file under the art's number, partly read.
        open_file(ART_FILE, OTHER_ART, FileMode::Read);
        read_bytes(ART_FILE, static_cast<int16_t>(Between(random, 1, 20)));
    }
}

// Everything a draw leaves that later steps of the game can see.
std::string Result(harness::Outcome outcome) {
    std::ostringstream out;
    out << "outcome " << static_cast<int>(outcome) << "\n" << ScreenText() << ScreenColours();
    out << "cursor " << cursor_row() << "," << cursor_column() << "\n";
    out << "ansi " << ansiFg << " " << ansiBold << " " << ansiBg << " " << ansiBlink << " [" << ansiParam1 << "]["
        << ansiParam2 << "][" << ansiParam3 << "][" << ansiCommand << "] saved " << ansiSavedRow << "," << ansiSavedCol
        << "\n";
    out << "own " << cursorRow << "," << cursorCol << " in " << textColour << " on " << textBackground << "\n";
    out << "slow " << slowDraw << " " << slowDrawCount << "\n";
    out << "failures " << failure_count() << " last " << last_failure_number() << " boxes answered "
        << BOX_ANSWERS - PendingKeys() << "\n";
    out << "tones " << ToneCount() << " clock " << seconds_since_midnight() << " art file open " << !end_of_file(ART_FILE)
        << "\n";
    // A byte printed now shows whether a line break is held and the
    // console's colours (also in a row that a scroll blanks).
    print_wrap_check("#");
    print_text("#");
    out << "after a byte\n" << ScreenText() << ScreenColours();
    return out.str();
}

std::string Draw(const harness::GameFolder& folder, const Start& start, const std::function<void(const std::string&)>& draw) {
    Prepare(folder, start);
    harness::Outcome outcome = harness::RunGame([&] { draw(start.missingFile ? "NONE.ANS" : ART); });
    return Result(outcome);
}

// The document reader's demo: one step for each byte read from the open file.
std::function<void(const std::string&)> Demo(void (*step)(const std::string&, int16_t)) {
    return [step](const std::string& name) {
        close_file(ART_FILE);
        open_file(ART_FILE, name, FileMode::Read);
        while (!end_of_file(ART_FILE)) step(read_bytes(ART_FILE, 1), ART_FILE);
        close_file(ART_FILE);
    };
}

void CompareRandomFiles(int files, uint32_t firstSeed, bool demo) {
    harness::GameFolder folder;
    for (int file = 0; file < files; ++file) {
        uint32_t seed = firstSeed + static_cast<uint32_t>(file);
        Random random(seed);
        const std::string art = RandomArt(random);
        folder.write(ART, art);
        folder.write(OTHER_ART, RandomArt(random));
        Start start;
        start.seed = seed * 7919u + 1;
        start.playRegime = Chance(random, 80);
        start.otherArtOpen = !demo && Chance(random, 4);
        start.missingFile = !demo && Chance(random, 3);
        std::string expected = demo ? Draw(folder, start, Demo(reference::InterpretAnsiEscape))
                                    : Draw(folder, start, reference::RenderAnsiFile);
        std::string drawn = demo ? Draw(folder, start, Demo(InterpretAnsiEscape)) : Draw(folder, start, RenderAnsiFile);
        if (drawn != expected) {
            ADD_FAILURE() << "seed " << seed << ", art of " << art.size() << " bytes\n--- the first form:\n"
                          << expected << "--- the game's interpreter:\n"
                          << drawn;
            return;
        }
    }
}

}  // namespace

TEST(AnsiArtDifferential, RandomFilesDrawAsTheFirstFormDrewThem) { CompareRandomFiles(3000, 1, false); }

TEST(AnsiArtDifferential, TheDemoStepsAsTheFirstFormStepped) { CompareRandomFiles(500, 100000, true); }

// The shipped art, every file drawn in turn on one screen and one state, as
// a visit draws them.
TEST(AnsiArtDifferential, ShippedArtDrawsAsTheFirstFormDrewIt) {
    harness::GameFolder folder;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(harness::ShippedDataFolder()))
        if (entry.path().extension() == ".ANS") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) folder.copyShipped(name);
    auto drawAll = [&](void (*render)(const std::string&)) {
        UseHeadlessConsole();
        SetGameFolder(folder.path());
        SetTestClock("12-14-2026", 36000);
        set_skip_on_error();
        ResetProgramState();
        std::string screens;
        for (const std::string& name : names) {
            render(name);
            screens += name + "\n" + Result(harness::Outcome::Returned);
        }
        return screens;
    };
    EXPECT_EQ(drawAll(RenderAnsiFile), drawAll(reference::RenderAnsiFile));
}
