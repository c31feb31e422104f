// Mail delivery: the player's mailbox shown one message a screen, the seduce
// proposals in it answered, the answers to the player's own proposals
// applied, and the mailbox deleted. Also the mail helpers that the boss
// characters' turn shares.
//
// A mailbox data/MAIL<n>.ML is a sequence of lines. "%p" ends a message,
// "%s" is followed by the fields of a seduce proposal (four, eight in a boss
// character's mailbox), "%y" and "%n" close the answer to the reader's own
// proposal; every other line is text, shown with its colour code.
#include <algorithm>

#include "records/records.h"
#include "screen/screen.h"
#include "visit/mail_internal.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace mail_detail {

namespace {

constexpr int16_t SEND_FILE = 41;
constexpr int16_t USER_LIST_FILE = 42;
const std::string NEWS_FILE = "NEWS.TDY";

// The mailbox being read and the mail held back for it.
int16_t mailboxOwner = 0;
std::vector<std::string> heldBack;

// How many users are registered: the lines of the password list, which a
// registration completes last. A missing list registers nobody.
int32_t RegisteredUserCount() {
    return static_cast<int32_t>(ReadDataLines(USER_LIST_FILE, PASSWORD_LIST).size());
}

// The user number a text names, or 0 when it is not the plain number of a
// registered user.
int16_t RegisteredUserNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text[0] == '0') return 0;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    int32_t number = std::stoi(text);
    if (number > INT16_MAX || number > RegisteredUserCount()) return 0;
    return static_cast<int16_t>(number);
}

void AppendToMailbox(int16_t user, const std::vector<std::string>& lines) {
    open_file(SEND_FILE, MailboxName(user), FileMode::Append);
    for (const std::string& line : lines) print_to_file(SEND_FILE, line);
    close_file(SEND_FILE);
}

}  // namespace

std::string MailboxName(int16_t user) { return "MAIL" + std::to_string(user) + ".ML"; }

void ReadFields(int16_t fileNumber, const std::vector<std::string*>& fields) {
    for (std::string* field : fields) {
        uint64_t before = failure_count();
        *field = read_line_from_file(fileNumber);
        if (failure_count() != before) return;
    }
}

void BeginMailboxReading(int16_t owner) {
    mailboxOwner = owner;
    heldBack.clear();
}

void FinishMailboxReading() {
    int16_t owner = mailboxOwner;
    mailboxOwner = 0;
    delete_file(MailboxName(owner));
    if (!heldBack.empty()) AppendToMailbox(owner, heldBack);
    heldBack.clear();
}

void SendMail(const std::string& userNumberText, const std::vector<std::string>& lines) {
    int16_t user = RegisteredUserNumber(userNumberText);
    if (user == 0) return;
    if (user == mailboxOwner) {
        heldBack.insert(heldBack.end(), lines.begin(), lines.end());
        return;
    }
    AppendToMailbox(user, lines);
}

void AddExperience(int16_t amount) {
    int32_t total = experience + amount;
    experience = static_cast<int16_t>(std::min<int32_t>(total, EXPERIENCE_MAX));
}

void SendSeduceAnswer(bool accepted) {
    if (accepted) {
        SendMail(proposerNumber, {"|13You just remembered what happened with " + playerName + "...",
                                  "|13and it was WILD...", "", "|05Experience up by 25!", MAIL_CODE_ACCEPTED});
        AppendLine(NEWS_FILE, "|13" + playerName + " and " + proposerName + " had wild " + proposalKind +
                                  " sex last night!");
        AddExperience(SEDUCE_ACCEPT_BONUS);
    } else {
        SendMail(proposerNumber, {"|06You just remembered what happened with " + playerName + "...",
                                  "|06and it hurt... it was quite a slap...", "", "|01Experience down by 50!",
                                  MAIL_CODE_REFUSED});
        AppendLine(NEWS_FILE, "|06" + playerName + " slapped " + proposerName + " for suggesting a night of " +
                                  proposalKind + " sex!");
        AddExperience(SEDUCE_REFUSE_BONUS);
    }
}

}  // namespace mail_detail

using namespace mail_detail;

namespace {

constexpr int16_t MAILBOX_FILE = 40;

// The end of a message: a key, then a fresh screen.
void PauseForKey() {
    PrintLine("");
    PrintLine("|10<press any key to continue>");
    WaitKey();
    keyPressed.clear();
    ClearScreen();
    MoveCursor(1, 1);
}

}  // namespace

void DeliverMail() {
    std::string mailbox = MailboxName(userNumber);
    if (IsDataFileMissing(mailbox) != 0) return;
    uint64_t before = failure_count();
    open_file(MAILBOX_FILE, mailbox, FileMode::Read);
    bool opened = failure_count() == before;
    ClearScreen();
    MoveCursor(1, 1);
    BeginMailboxReading(userNumber);
    // A mailbox that cannot be opened counts as empty.
    while (opened) {
        mailLine = read_line_from_file(MAILBOX_FILE);
        if (mailLine == MAIL_CODE_SEDUCE) {
            AnswerProposal();
            mailLine = MAIL_CODE_END;
            proposalKind.clear();
            proposerName.clear();
            proposerNumber.clear();
            proposerPronoun.clear();
        } else if (mailLine == MAIL_CODE_ACCEPTED) {
            AddExperience(SEDUCE_ACCEPT_BONUS);
            mailLine = MAIL_CODE_END;
        } else if (mailLine == MAIL_CODE_REFUSED) {
            experience = static_cast<int16_t>(std::max<int32_t>(experience - SEDUCE_REFUSE_PENALTY, 0));
            mailLine = MAIL_CODE_END;
        } else if (mailLine != MAIL_CODE_END) {
            // PrintLine takes the colour code off mailLine, so a coloured
            // "%p" ends the message too.
            PrintLine(mailLine);
        }
        if (mailLine == MAIL_CODE_END) PauseForKey();
        if (end_of_file(MAILBOX_FILE)) break;
    }
    mailLine.clear();
    close_file(MAILBOX_FILE);
    FinishMailboxReading();
}

void AnswerProposal() {
    PrintLine("");
    PrintLine("Did you accept?  (Y)es  (N)o");
    ReadFields(MAILBOX_FILE, {&proposalKind, &proposerName, &proposerNumber, &proposerPronoun});
    keyPressed.clear();
    while (keyPressed != "y" && keyPressed != "n") WaitKey();
    bool accepted = keyPressed == "y";
    ClearScreen();
    MoveCursor(1, 1);
    if (accepted) {
        PrintLine("|13Mmmm... what a night...");
        PrintLine("");
        PrintLine("|05Experience up by 25!");
    } else {
        PrintLine("|12How dare " + proposerPronoun + " suggest that! Maybe " + proposerPronoun +
                  "'ll think twice next time...");
        PrintLine("");
        PrintLine("|04Experience up by 50!");
    }
    SendSeduceAnswer(accepted);
}

}  // namespace dravenmoor
