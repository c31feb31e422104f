// The rankings screen DRAVHIGH.ANS: an art file the game writes itself from
// the four head lines of RANKTEMP.ANS and one coloured line per score entry.
//
// An entry's line: the status colour (bright white for the living, white for
// the dead), line 1 of the entry, the four item marks in bright yellow,
// bright red, bright cyan and dark yellow, then the status colour again and
// the completion count. The screen ends by resetting the colours and taking
// the cursor back to column 1.
//
// The screen shows the entries that fit below the head, from the top of the
// list: the head takes rows 1 to 4, the entries start on row 5, and the
// closing line and the prompt under it must stay on the screen without
// scrolling the head and the leaders off its top. The score list itself
// keeps every entry.
//
// The screen file is written whole and then replaces the old one, so the
// title menu always finds a complete screen, the old one if the new one
// could not be written.
#include "records/data_files.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t READ_FILE = 64;
constexpr int16_t SCREEN_FILE = 65;
const std::string RANKINGS_TEMPLATE = "RANKTEMP.ANS";
const std::string RANKINGS_SCREEN = "DRAVHIGH.ANS";
constexpr int TEMPLATE_HEAD_LINES = 4;
constexpr int RANKS_SHOWN = 18;
const std::string ESC = "\x1b";
const std::string ALIVE_COLOUR = ESC + "[1;37m";
const std::string DEAD_COLOUR = ESC + "[0;37m";
// The colours of the marks of items 32, 33, 34 and 35.
const std::string MARK_COLOURS[4] = {ESC + "[1;33m", ESC + "[31m", ESC + "[36m", ESC + "[0;33m"};
const std::string CLOSING_LINE = ESC + "[0m" + ESC + "[255D";

// Characters from a 0-based position on; "" past the end of the text.
std::string TextFrom(const std::string& text, size_t first, size_t count = std::string::npos) {
    return first < text.size() ? text.substr(first, count) : "";
}

// Line n (from 0) of a file's lines, or "" past its end (a short template or
// an entry without its second line reads no further).
std::string LineOf(const std::vector<std::string>& lines, size_t n) { return n < lines.size() ? lines[n] : ""; }

// The lines of a file to copy; false when it is there but could not be read
// (a missing one has none), which is added to problems.
bool LinesToCopy(const std::string& name, std::vector<std::string>& lines, std::vector<std::string>& problems) {
    uint64_t before = failure_count();
    lines = ReadDataLines(READ_FILE, name);
    if (failure_count() == before) return true;
    problems.push_back(CouldNotBe("read", name));
    return false;
}

// Template lines 1 to 3 with their line ends, line 4 without: the first
// entry goes on on the same line of the screen file.
void CopyTemplateHead(const std::vector<std::string>& head) {
    for (int i = 1; i <= TEMPLATE_HEAD_LINES; ++i)
        print_to_file(SCREEN_FILE, LineOf(head, static_cast<size_t>(i - 1)), i < TEMPLATE_HEAD_LINES);
}

void CopyEntries(const std::vector<std::string>& entries) {
    for (size_t shown = 0, line = 0; shown < RANKS_SHOWN && line < entries.size(); ++shown, line += 2) {
        const std::string& rankLine = entries[line];
        const std::string& rankColour = rankLine.substr(0, 1) == "A" ? ALIVE_COLOUR : DEAD_COLOUR;
        print_to_file(SCREEN_FILE, rankColour + rankLine, false);
        std::string marks = LineOf(entries, line + 1);
        std::string coloured;
        for (size_t mark = 0; mark < 4; ++mark) coloured += MARK_COLOURS[mark] + TextFrom(marks, 2 * mark, 2);
        print_to_file(SCREEN_FILE, coloured + rankColour + TextFrom(marks, 8));
    }
}

// The screen is made from the template and the score list; when either is
// there but cannot be read, or the screen cannot be written, the old screen
// stays, and why is added to problems.
// The list's head from the merge, when it has it, is the list as it reads.
void WriteRankingsScreen(const ScoreListHead& listHead, std::vector<std::string>& problems) {
    std::vector<std::string> head, entries;
    if (!LinesToCopy(RANKINGS_TEMPLATE, head, problems)) return;
    if (listHead.known)
        entries = listHead.lines;
    else if (!LinesToCopy(SCORE_LIST, entries, problems))
        return;
    uint64_t before = failure_count();
    open_file(SCREEN_FILE, RANKINGS_SCREEN, FileMode::Remake);
    if (failure_count() == before) {
        CopyTemplateHead(head);
        CopyEntries(entries);
        print_to_file(SCREEN_FILE, CLOSING_LINE);
        close_file(SCREEN_FILE);
    }
    if (failure_count() != before) problems.push_back(CouldNotBe("written", RANKINGS_SCREEN));
}

}  // namespace

std::vector<std::string> RemakeRankingsScreen() {
    std::vector<std::string> problems;
    WriteRankingsScreen(ScoreListHead(RANKS_SHOWN), problems);
    return problems;
}

std::vector<std::string> RankCharacters(const std::vector<RankedCharacter>& characters) {
    std::vector<std::string> problems;
    ScoreListHead listHead(RANKS_SHOWN);
    if (MergeRankings(characters, problems, &listHead)) WriteRankingsScreen(listHead, problems);
    return problems;
}

std::vector<std::string> ShowRankings(int16_t mode) {
    std::vector<std::string> problems;
    ScoreListHead listHead(RANKS_SHOWN);
    bool merged = true;
    if (mode <= 1) {
        ClearScreen();
        textColour = 10;
        PrintPlain("Updating player rankings...");
        merged = MergeRankings({PlayerRanking()}, problems, &listHead);
        PrintPlain("Saving player rankings...");
    } else {
        merged = MergeRankings({PlayerRanking()}, problems, &listHead);
    }
    // The screen is the merged list's: a list that could not be merged (and
    // is told) leaves the old screen as well, as every other file it would
    // have changed.
    if (merged) WriteRankingsScreen(listHead, problems);
    if (mode == 0) {
        SetPrintColours(7, 0);
        ClearScreen();
    }
    if (mode == 1) {
        ShowArt(RANKINGS_SCREEN);
        print_wrap_check("<press any key to continue>");
        print_text("<press any key to continue>", true);
        WaitKey();
        keyPressed.clear();  // the key is not handed on
    }
    return problems;
}

}  // namespace dravenmoor
