// The location screen: the variable fields of the play screen for the place
// the player stands on, and the encounters rolled on arrival.
#include <vector>

#include "records/lists.h"
#include "records/random_integers.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t SLEEPERS_TEST_FILE = 222;
constexpr int16_t HIGHEST_COLOUR = 31;
constexpr int16_t DESCRIPTION_FIRST_ROW = 14;
constexpr int16_t DESCRIPTION_LAST_ROW = 22;
constexpr int16_t OFFER_ROW = 11;

const std::string ENEMIES_TEXT = "There are enemies here in the following directions: ;";
const std::string SLEEPERS_NOTICE = ">> There are other (P)layers in this area! <<";
// The letters of north, south, east and west; the last one ends the row.
const char* const DIRECTION_LETTERS[5] = {"", "N ;", "S ;", "E ;", "W"};

void ShowRegionName() {
    int16_t region = ScriptNumber(locationCode.substr(0, 1));
    if (region == shownRegion) return;
    MoveCursor(6, 5);
    SetPrintColours(15, 0);
    // A region without a name prints nothing, but counts as shown.
    if (region >= regionName.low && region <= regionName.high) PrintPlain(regionName(region));
    shownRegion = region;
}

}  // namespace

void ShowTurns() {
    MoveCursor(12, 12);
    SetPrintColours(7, 0);
    if (turnsLeft <= 0)
        PrintPlain(" 0  ");
    else if (turnsLeft == TURN_COUNT_UNLIMITED)
        PrintPlain(" INF");
    else
        PrintPlain(int16_to_text(turnsLeft) + "  ");
}

namespace {

void ShowCompass() {
    SetPrintColours(8, 0);
    MoveCursor(5, 67);
    PrintPlain("8");
    MoveCursor(7, 63);
    PrintPlain("4       6");
    MoveCursor(9, 67);
    PrintPlain("2");
}

void ShowSquareNumber() {
    MoveCursor(8, 5);
    SetPrintColours(7, 0);
    PrintPlain(locationCode.size() > 2 ? locationCode.substr(2, 3) : std::string());
}

// What the square's sleepers list says of who sleeps here.
enum class Sleepers {
    None,     // no list, or an empty one
    Some,     // the list holds someone
    Unknown,  // the list is there but could not be looked at or read
};

// Whether the square's sleepers list holds anyone. Only looks: a missing
// list is not made and an empty one is not removed. A list that could not
// be looked at or read is no empty list: problem says why (its file and
// cause).
Sleepers WhoSleepsHere(std::string& problem) {
    const std::string list = SleepersListName(locationCode);
    if (list.empty()) return Sleepers::None;
    uint64_t before = failure_count();
    bool there = data_file_exists(list);
    int32_t length = 0;
    if (there && failure_count() == before) {
        // The open reads the list: a failed one is told, not a follow-on
        // failure of the length asked of a file that never opened.
        open_file(SLEEPERS_TEST_FILE, list, FileMode::Read);
        if (failure_count() == before) length = file_length(SLEEPERS_TEST_FILE);
        close_file(SLEEPERS_TEST_FILE);
    }
    if (failure_count() != before) {
        problem = CouldNotBe("read", list);
        return Sleepers::Unknown;
    }
    return there && length > 0 ? Sleepers::Some : Sleepers::None;
}

// Each direction: one draw whether an enemy waits there (76 to 100 of 0 to
// 100), and for one that does a second draw for its level.
void RollEncounters(int16_t lowLevel, int16_t highLevel) {
    for (int16_t direction = 1; direction <= 4; ++direction) {
        int16_t chance = RollRandom(0, 100);
        if (chance > 75) {
            int16_t level = RollRandom(lowLevel, highLevel);
            encounterLevel(direction) = level;
        } else {
            encounterLevel(direction) = 0;
        }
    }
}

// Levels 1-5 show in colours 1-5, higher ones three colours further on (13
// to 28 blink). A level whose colour the console has not keeps the colour of
// the text before it.
// Where the notice would stand, a list that could not be read names its
// file instead.
void ShowEncounterLine(Sleepers sleepers, const std::string& list) {
    int32_t total = 0;
    for (int16_t direction = 1; direction <= 4; ++direction) total += encounterLevel(direction);
    MoveCursor(12, 20);
    if (total >= 1) {
        textColour = 2;
        PrintPlain(ENEMIES_TEXT);
        for (int16_t direction = 1; direction <= 4; ++direction) {
            int16_t level = encounterLevel(direction);
            if (level > 0) {
                int32_t colour = level > 5 ? level + 3 : level;
                if (colour <= HIGHEST_COLOUR) textColour = static_cast<int16_t>(colour);
                PrintPlain(DIRECTION_LETTERS[direction]);
            } else {
                PrintPlain("  ;");
            }
        }
        return;
    }
    PrintPlain(std::string(59, ' '));
    if (sleepers == Sleepers::Some) {
        MoveCursor(12, 25);
        textColour = 11;
        PrintPlain(SLEEPERS_NOTICE);
    } else if (sleepers == Sleepers::Unknown) {
        MoveCursor(12, 25);
        textColour = 12;
        PrintPlain(">> " + DataPath(list) + " could not be read <<");
    }
}

// Rows 14-22: one description line a row up to "/" or "+g", the rows below
// blanked. In the redraw mode the lines are read but nothing is printed.
void ShowDescription(int16_t mode) {
    for (int16_t row = DESCRIPTION_FIRST_ROW; row <= DESCRIPTION_LAST_ROW; ++row) {
        std::string line = ReadScriptLine();
        if (line == LOC_END || line == LOC_TAG_GET) {
            for (int16_t blank = row; blank <= DESCRIPTION_LAST_ROW; ++blank) {
                MoveCursor(blank, 1);
                if (mode > 0) PrintLine("");
            }
            return;
        }
        MoveCursor(row, 1);
        if (mode > 0) PrintLine(line);
    }
}

// The item of a get entry that ends the description, or 0. A key-item
// split gives the holders' line or the others' line.
int16_t ItemOnOffer() {
    if (scriptLine != LOC_TAG_GET) return 0;
    std::string itemLine = ReadScriptLine();
    if (IsKeyItemLine(itemLine, KeyItemReader::GetEntry)) {
        if (!HoldsKeyItem(itemLine, KeyItemReader::GetEntry)) ReadScriptLine();
        itemLine = ReadScriptLine();
    }
    int16_t item = ScriptNumber(itemLine);
    if (!IsItemNumber(item) || inventory(item) == 1) return 0;
    return item;
}

void ShowOffer() {
    int16_t item = ItemOnOffer();
    MoveCursor(OFFER_ROW, 1);
    if (item == 0)
        PrintLine("");
    else
        PrintLine("|15***  You can (G)et the following item here: " + ReadItemName(item) + "  ***");
}

}  // namespace

void ShowLocation(int16_t mode) {
    ShowRegionName();
    ShowTurns();
    ShowCompass();
    ShowSquareNumber();
    OpenLocationScript();
    const std::string levelLine = ReadScriptLine();
    int16_t lowLevel = 0;
    int16_t highLevel = 0;
    // Nobody waits where somebody sleeps; where it is unknown whether
    // anybody sleeps, no enemy is made up on the guess that nobody does.
    std::string sleepersProblem;
    Sleepers sleepers = WhoSleepsHere(sleepersProblem);
    if (sleepers == Sleepers::None) {
        lowLevel = ScriptNumber(levelLine.substr(0, 2));
        highLevel = LastTwoNumber(levelLine);
    }
    if (mode == LOCATION_MODE_ARRIVE) RollEncounters(lowLevel, highLevel);
    ShowEncounterLine(sleepers, SleepersListName(locationCode));
    // The picture goes through its file; when the file cannot be written (a
    // full disk), the picture is drawn all the same, never the last place's.
    uint64_t before = failure_count();
    std::string art = CopyArtBlock();
    if (failure_count() == before)
        ShowArt(CURRENT_PLACE_ART);
    else
        RenderAnsiBytes(art.substr(0, art.find('\x1a')));
    ShowDescription(mode);
    ShowOffer();
    CloseLocationScript();
    // A script that is there but cannot be read leaves the place empty: the
    // player is told why in its description's place. A sleepers list that
    // could not be read is told there too, in every mode: nothing else says
    // why the notice of other players is missing.
    std::vector<std::string> problems;
    if (!LocationScriptProblem().empty() && mode > 0) problems.push_back(LocationScriptProblem());
    if (!sleepersProblem.empty()) problems.push_back(sleepersProblem);
    if (!problems.empty()) {
        MoveCursor(DESCRIPTION_FIRST_ROW, 1);
        for (const std::string& problem : problems) PrintLine("|12" + problem);
        PrintLine("|07Please tell whoever looks after this game.");
    }
}

void RedrawMainScreen(int16_t mode) {
    ShowArt("DRAVALPH.ANS");
    ShowVitals(1, 61, 74);
    shownRegion = REGION_FORCE_REDRAW;
    ShowLocation(mode);
}

}  // namespace dravenmoor
