// The player locators and the relocator: a handle asked for on the play
// screen and looked up in the handle list. The plain locator reports where
// that character was last saved, the video locator draws that place once,
// and the relocator opens the menu for that character as if it slept on the
// player's own square. Nobody found gives the item that carried the effect
// back.
#include <string>
#include <vector>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

constexpr int16_t HANDLE_LIST_FILE = 15;
constexpr int16_t PROMPT_ROW = 19;
constexpr int16_t PROMPT_COLOUR = 7;
constexpr int16_t LOCATE_PROMPT_COLUMN = 32;
constexpr int16_t RELOCATE_PROMPT_COLUMN = 31;
constexpr int16_t HANDLE_LENGTH = 12;
constexpr int16_t VIDEO_LOCATOR_ARGUMENT = 1;

const std::string NOBODY_FOUND = "No such person! Check the scores (L)ist for peoples' names.";

// The prompt on row 19 with a field for the handle right after it; the
// typed text is left in keyPressed.
void AskForHandle(int16_t column, const std::string& prompt) {
    MoveCursor(PROMPT_ROW, 1);
    PrintLine("");
    textColour = PROMPT_COLOUR;
    MoveCursor(PROMPT_ROW, column);
    PrintPlain(prompt);
    EditLine(HANDLE_LENGTH, CHARSET_LETTERS, EDIT_CAPITAL_FIRST);
}

// The typed handle in the form it is compared in.
std::string ComparedForm(const std::string& typed) { return upper_case(trim_left(trim_right(typed))); }

// Region name and square of a saved location: "Eagle 003" for "1-003". A
// first character that is no region digit names region 0, "?".
std::string PlaceReport(const std::string& location) {
    char first = location.empty() ? ' ' : location[0];
    int16_t digit = first >= '0' && first <= '6' ? static_cast<int16_t>(first - '0') : int16_t{0};
    std::string square = location.size() > 2 ? location.substr(2, 3) : "";
    return trim_right(regionName(digit)) + " " + square;
}

// The video locator draws the found character's place on the play screen
// and then the player's own again. Only a valid location code becomes the
// place drawn: anything else in a record is drawn as the empty code, as an
// unreadable record is, and never names a file.
void ShowFoundPlace(const std::string& foundLocation) {
    std::string savedLocation = locationCode;
    locationCode = IsLocationCode(foundLocation) ? foundLocation : "";
    RedrawMainScreen(LOCATION_MODE_REDRAW);
    MoveCursor(MESSAGE_ROW, 1);
    PrintLine("That person is here, in " + PlaceReport(foundLocation) + ".");
    PrintLine("");
    PrintLine("<press any key to continue>");
    // The player's own place is back before the wait, so that nothing that
    // ends the visit here can save the character at the other place.
    locationCode = savedLocation;
    messageText = "";
    WaitKey();
    ShowLocation(LOCATION_MODE_REDRAW);
    ShowMessage("The video locator sparks and explodes.");
    messageText = "";
}

}  // namespace

FoundHandle SearchHandleList(const std::string& typedHandle) {
    FoundHandle found;
    std::string wanted = ComparedForm(typedHandle);
    if (wanted.empty()) return found;
    int16_t lineNumber = 0;
    uint64_t before = failure_count();
    std::vector<std::string> handles = ReadDataLines(HANDLE_LIST_FILE, HANDLE_LIST);
    if (failure_count() != before) {
        found.unreadable = CouldNotBe("read", HANDLE_LIST);
        return found;
    }
    for (const std::string& handleLine : handles) {
        ++lineNumber;
        if (upper_case(handleLine) == wanted) {
            found.userNumber = lineNumber;
            found.handle = handleLine;
            break;
        }
    }
    return found;
}

// Argument 1 is the video locator, any other the plain one; each gives its
// own item back when nobody is found, whatever carried the effect.
void LocatePlayer(int16_t argument) {
    AskForHandle(LOCATE_PROMPT_COLUMN, "Locate whom? ;");
    keyPressed = ComparedForm(keyPressed);
    FoundHandle found = SearchHandleList(keyPressed);
    if (found.userNumber == 0) {
        messageText = found.unreadable.empty() ? NOBODY_FOUND : found.unreadable;
        inventory(argument == VIDEO_LOCATOR_ARGUMENT ? ITEM_VIDEO_LOCATOR : ITEM_PLAYER_LOCATOR) = 1;
    } else {
        std::string foundLocation = RecordedLocation(found.userNumber);
        if (argument == VIDEO_LOCATOR_ARGUMENT)
            ShowFoundPlace(foundLocation);
        else
            messageText = "That person is located in " + PlaceReport(foundLocation) + ".";
    }
    keyPressed = "";
}

// The menu gets the handle as the list stores it. The player's own
// character is never offered: an attack on it would fight the player's own
// saved record. keyPressed keeps what the field or the menu left in it.
void RelocateToPlayer() {
    AskForHandle(RELOCATE_PROMPT_COLUMN, "Relocate whom? ;");
    FoundHandle found = SearchHandleList(keyPressed);
    if (found.userNumber == 0) {
        messageText = found.unreadable.empty() ? NOBODY_FOUND : found.unreadable;
        inventory(ITEM_RELOCATOR) = 1;
        return;
    }
    if (upper_case(found.handle) == upper_case(playerName)) {
        messageText = "That's you! The relocator cannot lead you to yourself.";
        inventory(ITEM_RELOCATOR) = 1;
        return;
    }
    // A character that died today lies dead until tomorrow: there is no
    // fight to be had with it, and the relocator is kept.
    if (LiesDeadToday(found.userNumber)) {
        messageText = found.handle + " lies dead until tomorrow. The relocator will not lead you there.";
        inventory(ITEM_RELOCATOR) = 1;
        return;
    }
    RedrawMainScreen(LOCATION_MODE_REDRAW);
    ConfrontPlayer(found.handle);
    messageText = "";
}

}  // namespace dravenmoor::effects_detail
