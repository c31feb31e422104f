// The menu for another player: a character asleep on the square, or one
// found by the relocator, can be attacked, seduced or sent a note. The other
// character is never at the keyboard: what reaches it goes through its saved
// record and its mailbox.
#include <algorithm>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "world/other_players_internal.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t HANDLE_LIST_FILE = 77;
constexpr int16_t MAILBOX_FILE = 76;

// The user number of a handle: the first line of the handle list that holds
// it byte for byte (letter case and blanks count), or 0. An empty handle is
// nobody, also where the list holds an empty line. A list that is there but
// could not be read holds nobody, and readable is false.
int16_t UserNumberOf(const std::string& handle, bool& readable) {
    readable = true;
    if (handle.empty()) return 0;
    uint64_t before = failure_count();
    std::vector<std::string> handles = ReadDataLines(HANDLE_LIST_FILE, HANDLE_LIST);
    readable = failure_count() == before;
    for (size_t line = 0; line < handles.size() && line < static_cast<size_t>(INT16_MAX); ++line)
        if (handles[line] == handle) return static_cast<int16_t>(line + 1);
    return 0;
}

bool CanSeduce() { return playerSex != "N" && playerSex != "B"; }

void ShowMenu(const std::string& handle) {
    ShowMessage("So you want to bother " + handle + ". What do you want to do?");
    MoveCursor(15, 1);
    PrintLine("|14 (A)ttack");
    if (CanSeduce()) PrintLine("|14 (!)Seduce");
    PrintLine("|14 (M)essage");
    PrintLine("|14 (Q)uit");
}

// Every other key is ignored without a word; "!" only where it was offered.
void WaitForChoice() {
    keyPressed.clear();
    for (;;) {
        WaitKey();
        if (keyPressed == "a" || keyPressed == "m" || keyPressed == "q") return;
        if (keyPressed == "!" && CanSeduce()) return;
    }
}

}  // namespace

Delivery AppendToMailbox(int16_t user, const std::vector<std::string>& lines) {
    // Failures are passed over silently in play; their count tells whether
    // the look, the open or the close went wrong. Nothing is printed to a
    // mailbox that could not be opened, so that the failure kept is the
    // open's, with its file and cause.
    uint64_t failuresBefore = failure_count();
    const std::string mailbox = MailboxFileName(user);
    int64_t bytes = 0;
    for (const std::string& line : lines) bytes += static_cast<int64_t>(line.size()) + 2;
    const int64_t held = data_file_size(mailbox);
    if (failure_count() != failuresBefore) return Delivery::Failed;
    if (std::max<int64_t>(held, 0) + bytes > PLAYER_MAIL_LIMIT) return Delivery::MailboxFull;
    open_file(MAILBOX_FILE, mailbox, FileMode::Append);
    if (failure_count() != failuresBefore) return Delivery::Failed;
    for (const std::string& line : lines) print_to_file(MAILBOX_FILE, line);
    close_file(MAILBOX_FILE);
    return failure_count() == failuresBefore ? Delivery::Delivered : Delivery::Failed;
}

std::string MailboxFileName(int16_t user) { return "MAIL" + std::to_string(user) + ".ML"; }

void TellUndelivered(const std::string& what, const std::string& handle, int16_t user, Delivery why) {
    const std::string problem = why == Delivery::MailboxFull
                                    ? "|14" + handle + "'s mailbox is full until " + handle + " reads it."
                                    : "|14" + CouldNotBe("written", MailboxFileName(user));
    ShowMessage("|12" + what + " could not be delivered to " + handle + ":");
    MoveCursor(MESSAGE_ROW + 1, 1);
    PrintLine(problem);
}

void ConfrontPlayer(const std::string& handle) {
    bool readable = true;
    int16_t targetUserNumber = UserNumberOf(handle, readable);
    // Nobody is taken for "no such user" while the list cannot be read.
    if (!readable) {
        std::string problem = "|12" + CouldNotBe("read", HANDLE_LIST);
        ShowMessage(problem);
        keyPressed.clear();
        return;
    }
    // The player's own character is nobody to attack, court or write to.
    if (targetUserNumber != 0 && (targetUserNumber == userNumber || handle == playerName)) {
        ShowMessage("You can't bother yourself!");
        keyPressed.clear();
        return;
    }
    // The menu is shown, and a key awaited, also for a handle that the list
    // does not hold.
    ShowMenu(handle);
    WaitForChoice();
    if (targetUserNumber == 0) {
        ShowMessage("No such user!");
    } else if (keyPressed == "!") {
        AttemptSeduction(handle, targetUserNumber);
    } else if (keyPressed == "a") {
        // When the player dies in the battle, the visit ends there.
        store_int16(battleKind, targetUserNumber + BATTLE_KIND_PVP_OFFSET);
        startPlayerBattle(targetUserNumber);
    } else if (keyPressed == "m") {
        StapleMessage(handle, targetUserNumber);
    } else {
        ShowMessage("You decide not to bother anyone.");
    }
    keyPressed.clear();
}

}  // namespace dravenmoor
