// The players on this square: the characters asleep on the player's square,
// five to a page below the place's art, and the menu for the one chosen.
#include <vector>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t SLEEPERS_FILE = 66;
constexpr int16_t PAGE_SIZE = 5;
constexpr int16_t FIRST_ENTRY_ROW = 15;
constexpr int16_t LAST_PROMPT_ROW = 20;

const std::string NOBODY_CHOSEN = "You decide not to bother anyone.";

// The handles of the square's sleepers list in their order, a handle that
// stands twice listed twice. An empty line names nobody, and the player's
// own handle is never offered. A list that is there but could not be read
// is no empty list: problem says why (its file and cause).
std::vector<std::string> SleepersHere(std::string& problem) {
    std::vector<std::string> sleepers;
    const std::string list = SleepersListName(locationCode);
    if (IsDataFileMissing(list) != 0) return sleepers;
    uint64_t before = failure_count();
    std::vector<std::string> lines = ReadDataLines(SLEEPERS_FILE, list);
    if (failure_count() != before) {
        problem = CouldNotBe("read", list);
        return sleepers;
    }
    for (const std::string& line : lines)
        if (!line.empty() && upper_case(line) != upper_case(playerName)) sleepers.push_back(line);
    return sleepers;
}

// Lists the page from sleeper `next` on into the slots and returns the
// number of handles on it; the rows of a short page are blanked down to row
// 20.
int16_t ListPage(const std::vector<std::string>& sleepers, size_t& next, Indexed<std::string, 1, PAGE_SIZE>& slots) {
    slots.fill("");
    for (int16_t position = 1; position <= PAGE_SIZE; ++position) {
        if (next >= sleepers.size()) {
            for (int16_t row = position + FIRST_ENTRY_ROW - 1; row <= LAST_PROMPT_ROW; ++row) {
                MoveCursor(row, 1);
                PrintLine("");
            }
            return static_cast<int16_t>(position - 1);
        }
        slots(position) = sleepers[next++];
        MoveCursor(static_cast<int16_t>(position + FIRST_ENTRY_ROW - 1), 1);
        PrintLine("|14" + int16_to_text(position) + ") " + slots(position));
    }
    return PAGE_SIZE;
}

bool IsEntryKey(const std::string& key) { return key.size() == 1 && key[0] >= '1' && key[0] <= '0' + PAGE_SIZE; }

}  // namespace

void ChoosePlayerHere() {
    std::string problem;
    std::vector<std::string> sleepers = SleepersHere(problem);
    if (!problem.empty()) {
        ShowMessage("|12" + problem);
        keyPressed.clear();
        return;
    }
    if (sleepers.empty()) {
        ShowMessage("There are no other players in this area.");
        keyPressed.clear();
        return;
    }
    ShowMessage("|13Interact with:");
    Indexed<std::string, 1, PAGE_SIZE> slots;
    size_t next = 0;
    for (;;) {
        int16_t count = ListPage(sleepers, next, slots);
        bool more = next < sleepers.size();
        // The prompt stands below the page's last handle and waits for a
        // number, "q" (Escape) or, while handles follow, "m".
        do {
            MoveCursor(static_cast<int16_t>(FIRST_ENTRY_ROW + count), 1);
            PrintLine(more ? "|11 M) More  Q) Cancel" : "|11 Q) Cancel");
            WaitKey();
        } while (!IsEntryKey(keyPressed) && keyPressed != "q" && !(more && keyPressed == "m"));
        if (keyPressed != "m") break;
    }
    // A number without a handle on this page chooses nobody.
    std::string chosen = IsEntryKey(keyPressed) ? slots(keyPressed[0] - '0') : std::string();
    if (chosen.empty())
        ShowMessage(NOBODY_CHOSEN);
    else
        ConfrontPlayer(chosen);
    keyPressed.clear();
}

}  // namespace dravenmoor
