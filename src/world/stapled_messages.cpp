// Stapled messages: a note of up to five lines, typed and confirmed, stapled
// to another character's back: appended to its mailbox, where its player
// reads it at the next login (a boss character answers the first note of
// each day). A note costs no turn; a mailbox takes no more of what players
// send than PLAYER_MAIL_LIMIT, and a note refused for it says so.
#include "records/score_list.h"
#include "screen/screen.h"
#include "world/other_players_internal.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t NOTE_LINES = 5;
// A note line is the whole field: the typed text and blanks to its width.
// Kept whole, no typed line can ever be a mail code ("%p" and the others
// are whole lines), and the field takes no byte below 32, so no line end
// or end-of-file byte reaches the mailbox.
constexpr int16_t NOTE_WIDTH = 72;

const std::string MAIL_CODE_END = "%p";
const std::string END_OF_NOTE = "/s";

}  // namespace

void StapleMessage(const std::string& handle, int16_t targetUserNumber) {
    ShowMessage("Enter your message (5 lines max, type /s on a blank line to save or cancel).");
    Indexed<std::string, 1, NOTE_LINES> noteLines;
    for (int16_t i = 1; i <= NOTE_LINES; ++i) {
        textColour = 2;
        MoveCursor(static_cast<int16_t>(MESSAGE_ROW + i), 1);
        PrintPlain(int16_to_text(i) + ": ;");
        EditLine(NOTE_WIDTH, CHARSET_ANY, EDIT_PLAIN);
        if (lower_case(trim_left(trim_right(keyPressed))) == END_OF_NOTE) break;
        noteLines(i) = PadRight(NOTE_WIDTH, keyPressed);
    }
    ShowMessage("Do you wish to send this message to " + handle + "?  (Y)es  (N)o");
    keyPressed.clear();
    while (keyPressed != "y" && keyPressed != "n") WaitKey();
    if (keyPressed == "n") {
        ShowMessage("No message sent.");
        return;
    }
    // The lines typed before "/s"; a line left empty is a line of blanks.
    int16_t count = NOTE_LINES;
    while (count > 0 && noteLines(count).empty()) --count;
    std::vector<std::string> lines = {"|13" + playerName + " stapled a message to your back while you slept.",
                                      "|13It reads as follows:", ""};
    for (int16_t i = 1; i <= count; ++i) lines.push_back(noteLines(i));
    lines.push_back("");
    lines.push_back("|13To write a response, you must first locate " + playerName + "!");
    lines.push_back(MAIL_CODE_END);
    Delivery delivery = AppendToMailbox(targetUserNumber, lines);
    if (delivery == Delivery::Delivered)
        ShowMessage("Message sent!");
    else
        TellUndelivered("The message", handle, targetUserNumber, delivery);
}

}  // namespace dravenmoor
