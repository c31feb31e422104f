// Mail delivery: the player's mailbox shown one message a screen, the seduce
// proposals in it answered, the answers to the player's own proposals
// applied, and the mailbox deleted. Also the mail helpers that the boss
// characters' turn shares.
//
// A mailbox data/MAIL<n>.ML is a sequence of lines. "%p" ends a message,
// "%s" is followed by the fields of a seduce proposal (four, eight in a boss
// character's mailbox), "%y" and "%n" close the answer to the reader's own
// proposal; every other line is text, shown with its colour code.
//
// An answer (to a proposal, or the answer to the reader's own proposal read)
// changes several files: the reader's record, the mailbox, the proposer's
// mailbox and the news. They change as one (a journal: records/journal.h,
// MakeChanges), so a visit stopped at any moment, or a disk that fails on
// the way, never answers a proposal twice, never applies an answer twice,
// and never sends an answer whose answerer's record does not hold it. A
// message that is only shown leaves the mailbox with the next of those
// changes or at the end of the reading: the mailbox is written once a
// reading (and once an answer), never once a message.
#include <algorithm>

#include "records/data_files.h"
#include "records/journal.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/mail_internal.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace mail_detail {

namespace {

constexpr int16_t SEND_FILE = 41;
constexpr int16_t USER_LIST_FILE = 42;

// The mailbox being read: its lines, the next one to read, the first one
// that is not done with, whether the file still holds lines before it, and
// the mail held back for it.
int16_t mailboxOwner = 0;
int16_t mailboxFile = 0;
std::vector<std::string> mailboxLines;
size_t nextMailLine = 0;
size_t keptFrom = 0;
bool doneLinesInFile = false;
std::vector<std::string> heldBack;

// How many users are registered: the lines of the password list, which a
// registration completes last. A missing list registers nobody.
int32_t RegisteredUserCount() {
    return static_cast<int32_t>(std::min<int64_t>(CountDataLines(USER_LIST_FILE, PASSWORD_LIST), INT32_MAX));
}

void AppendToMailbox(int16_t user, const std::vector<std::string>& lines) {
    open_file(SEND_FILE, MailboxName(user), FileMode::Append);
    for (const std::string& line : lines) print_to_file(SEND_FILE, line);
    close_file(SEND_FILE);
}

// The mailbox file becomes the lines not done with and the mail held back,
// written whole; with nothing left it is deleted. False (the failure
// reported) when it could not be.
bool KeepUnreadMail() {
    std::string mailbox = MailboxName(mailboxOwner);
    std::vector<std::string> kept(mailboxLines.begin() + static_cast<std::ptrdiff_t>(keptFrom), mailboxLines.end());
    kept.insert(kept.end(), heldBack.begin(), heldBack.end());
    uint64_t before = failure_count();
    if (!kept.empty())
        WriteDataLines(mailboxFile, mailbox, kept);
    else if (data_file_exists(mailbox) && failure_count() == before)
        delete_file(mailbox);
    if (failure_count() != before) return false;
    doneLinesInFile = false;
    return true;
}

}  // namespace

std::string MailboxName(int16_t user) { return "MAIL" + std::to_string(user) + ".ML"; }

int16_t RegisteredUserNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text[0] == '0') return 0;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    int32_t number = std::stoi(text);
    if (number > INT16_MAX || number > RegisteredUserCount()) return 0;
    return static_cast<int16_t>(number);
}

bool BeginMailboxReading(int16_t owner, int16_t fileNumber) {
    mailboxOwner = owner;
    mailboxFile = fileNumber;
    mailboxLines.clear();
    nextMailLine = keptFrom = 0;
    doneLinesInFile = false;
    heldBack.clear();
    uint64_t before = failure_count();
    open_file(fileNumber, MailboxName(owner), FileMode::Read);
    if (failure_count() == before)
        while (!end_of_file(fileNumber)) mailboxLines.push_back(read_line_from_file(fileNumber));
    close_file(fileNumber);
    if (failure_count() == before) return true;
    // A mailbox that could not be read is not taken for an empty one: it
    // is neither shown nor deleted.
    mailboxOwner = 0;
    mailboxLines.clear();
    return false;
}

bool MailLinesLeft() { return nextMailLine < mailboxLines.size(); }

std::string ReadMailLine() { return MailLinesLeft() ? mailboxLines[nextMailLine++] : ""; }

bool ReadFields(const std::vector<std::string*>& fields) {
    for (std::string* field : fields) {
        if (!MailLinesLeft()) {
            report_failure(ERR_INPUT_PAST_END, "Input past end of file");
            return false;
        }
        *field = ReadMailLine();
    }
    return true;
}

bool MessageHandled() {
    MessageShown();
    return !doneLinesInFile || KeepUnreadMail();
}

void MessageShown() {
    if (keptFrom == nextMailLine) return;
    keptFrom = nextMailLine;
    doneLinesInFile = true;
}

bool FinishMailboxReading() {
    nextMailLine = keptFrom = mailboxLines.size();
    bool kept = KeepUnreadMail();
    StopMailboxReading();
    return kept;
}

bool LeaveMailboxReading() {
    bool kept = !doneLinesInFile || KeepUnreadMail();
    StopMailboxReading();
    return kept;
}

void StopMailboxReading() {
    mailboxOwner = 0;
    mailboxLines.clear();
    nextMailLine = keptFrom = 0;
    doneLinesInFile = false;
    heldBack.clear();
}

void SendMail(const std::string& userNumberText, const std::vector<std::string>& lines) {
    int16_t user = RegisteredUserNumber(userNumberText);
    if (user == 0) return;
    if (user == mailboxOwner) {
        heldBack.insert(heldBack.end(), lines.begin(), lines.end());
        KeepUnreadMail();
        return;
    }
    AppendToMailbox(user, lines);
}

ChangeOutcome AnswerWhole(ChangeKind kind, bool withRecord, const std::string& recordDate, const std::string& mailTo,
                          const std::vector<std::string>& mail, const std::vector<std::string>& news,
                          std::string& problem) {
    uint64_t before = failure_count();
    int16_t to = mail.empty() ? int16_t{0} : RegisteredUserNumber(mailTo);
    // A proposer not found because the password list could not be read
    // would lose its answer: nothing begins.
    if (failure_count() != before) {
        problem = CouldNotBe("read", PASSWORD_LIST);
        return ChangeOutcome::NotBegun;
    }
    // The mailbox keeps the lines after the message and the mail held back
    // (in the file already); mail to its own owner is added after them.
    std::vector<std::string> kept(mailboxLines.begin() + static_cast<std::ptrdiff_t>(nextMailLine), mailboxLines.end());
    kept.insert(kept.end(), heldBack.begin(), heldBack.end());
    const std::vector<std::string> added = to != 0 && to == mailboxOwner ? mail : std::vector<std::string>{};

    // Every step of the answer follows the answerer's record: a record
    // changed since (by hand, before a start finishes a journal left
    // behind) gets nothing of the answer.
    ChangeSet changes;
    changes.kind = kind;
    const int record = withRecord ? changes.replace(UserRecordName(mailboxOwner), UserRecordLines(recordDate)) : -1;
    changes.cutBack(MailboxName(mailboxOwner), kept, added, record);
    if (to != 0 && to != mailboxOwner) changes.append(MailboxName(to), mail, record);
    changes.append(TODAYS_NEWS_FILE, news, record);
    ChangeOutcome outcome = MakeChanges(changes, problem);
    if (outcome == ChangeOutcome::Made) {
        keptFrom = nextMailLine;
        doneLinesInFile = false;
        heldBack.insert(heldBack.end(), added.begin(), added.end());
    }
    return outcome;
}

void AddExperience(int16_t amount) {
    int32_t total = experience + amount;
    experience = static_cast<int16_t>(std::min<int32_t>(total, EXPERIENCE_MAX));
}

namespace {

// The longest field of a proposal told in the news: a handle is twelve
// letters at most, and a kind of proposal is a word.
constexpr size_t MOST_TOLD_FIELD = 24;

// A name or a field of a proposal as the answer tells it in the news and
// the mail: the mailbox or record it came from may be damaged, but a line
// of mail or news holds no control byte and stays short, so its control
// bytes are dropped and it is cut to its first characters (the journal,
// which takes nothing else, would otherwise refuse the answer at every
// visit, and the mail behind it would never be read).
std::string ToldField(std::string field) {
    std::erase_if(field, [](char c) { return static_cast<uint8_t>(c) < 32 || c == 127; });
    if (field.size() > MOST_TOLD_FIELD) field.resize(MOST_TOLD_FIELD);
    return field;
}

}  // namespace

ChangeOutcome SendSeduceAnswer(bool accepted, bool withRecord, const std::string& recordDate, std::string& problem) {
    const int16_t experienceBefore = experience;
    const std::string answerer = ToldField(playerName);
    const std::string proposer = ToldField(proposerName);
    const std::string kind = ToldField(proposalKind);
    std::vector<std::string> mail, news;
    if (accepted) {
        mail = {"|13You just remembered what happened with " + answerer + "...", "|13and it was WILD...", "",
                "|05Experience up by 25!", MAIL_CODE_ACCEPTED};
        news = {"|13" + answerer + " and " + proposer + " had wild " + kind + " sex last night!"};
        AddExperience(SEDUCE_ACCEPT_BONUS);
    } else {
        mail = {"|06You just remembered what happened with " + answerer + "...",
                "|06and it hurt... it was quite a slap...", "", "|01Experience down by 50!", MAIL_CODE_REFUSED};
        news = {"|06" + answerer + " slapped " + proposer + " for suggesting a night of " + kind + " sex!"};
        AddExperience(SEDUCE_REFUSE_BONUS);
    }
    ChangeOutcome outcome =
        AnswerWhole(ChangeKind::Answer, withRecord, recordDate, proposerNumber, mail, news, problem);
    if (outcome != ChangeOutcome::Made) experience = experienceBefore;
    return outcome;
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

// Whether the player's character has a record that a save keeps: one the
// user lists hold, and no unfinished one.
bool PlayerIsSaved() { return registered == 1 && !revivePoint.empty(); }

// Set when an answer could not be kept: the rest of the mailbox waits for
// the next visit.
bool deliveryStopped = false;
// Set once the player was told that the mailbox could not be brought up to
// date: a disk that keeps failing is told once a reading.
bool mailboxProblemTold = false;

// After a message was handled (kept: whether the mailbox no longer holds
// it): a mailbox that could not be rewritten or removed would show the mail
// read again at the next visit, so the player hears of it, with the file and
// why.
void TellMailboxNotKept(bool kept) {
    if (kept || mailboxProblemTold) return;
    mailboxProblemTold = true;
    TellProblem({"|12Your mailbox could not be brought up to date:",
                 "|14" + CouldNotBe("changed", MailboxName(userNumber)),
                 "|07The mail you have read may be shown to you again at your next visit. Please",
                 "|07tell whoever looks after this game."});
}

// An answer that did not land: nothing of it was kept, and the mailbox from
// this message on waits for the next visit; or it is in the journal, whole,
// and the visit ends so that nothing played after it can cross it (the next
// start finishes it, or whoever looks after the game must mend a file
// first).
void TellAnswerNotKept(ChangeOutcome outcome, const std::string& what, const std::string& problem) {
    if (outcome == ChangeOutcome::Made) return;
    if (outcome == ChangeOutcome::NotBegun) {
        TellProblem({"|12" + what + " could not be saved:", "|14" + problem,
                     "|07Nothing of it is kept: it waits in your mailbox for your next visit.",
                     "|07Please tell whoever looks after this game."});
        deliveryStopped = true;
        return;
    }
    std::vector<std::string> lines = {"|12" + what + " could not be saved in full:", "|14" + problem};
    for (const std::string& line : KeptChangeLines(outcome)) lines.push_back(line);
    TellProblem(lines);
    LeaveWithoutSaving();
}

// The answer to one of the player's own proposals: the change leaves the
// mailbox in one change with the character's record.
void ApplyAnswer(int16_t change) {
    const int16_t experienceBefore = experience;
    if (change > 0)
        AddExperience(change);
    else
        experience = static_cast<int16_t>(std::max<int32_t>(experience + change, 0));
    std::string problem;
    ChangeOutcome outcome = AnswerWhole(ChangeKind::AnswerRead, PlayerIsSaved(), date_string(), "", {}, {}, problem);
    if (outcome != ChangeOutcome::Made) experience = experienceBefore;
    TellAnswerNotKept(outcome, "What the answer brought you", problem);
}

}  // namespace

void DeliverMail() {
    if (IsDataFileMissing(MailboxName(userNumber)) != 0) return;
    ClearScreen();
    MoveCursor(1, 1);
    if (!BeginMailboxReading(userNumber, MAILBOX_FILE)) {
        TellProblem({"|12Your mail could not be read:", "|14data/" + MailboxName(userNumber) + " could not be read: " +
                                                           FailureReason() + ".",
                     "|07It waits for your next visit. Please tell whoever looks after this game."});
        return;
    }
    deliveryStopped = false;
    mailboxProblemTold = false;
    while (MailLinesLeft() && !deliveryStopped) {
        mailLine = ReadMailLine();
        if (mailLine == MAIL_CODE_SEDUCE) {
            // A proposal cut off before its fields ends the mailbox without
            // a pause, like any lines after the last code line.
            if (AnswerProposal()) mailLine = MAIL_CODE_END;
            proposalKind.clear();
            proposerName.clear();
            proposerNumber.clear();
            proposerPronoun.clear();
        } else if (mailLine == MAIL_CODE_ACCEPTED) {
            ApplyAnswer(SEDUCE_ACCEPT_BONUS);
            mailLine = MAIL_CODE_END;
        } else if (mailLine == MAIL_CODE_REFUSED) {
            ApplyAnswer(-SEDUCE_REFUSE_PENALTY);
            mailLine = MAIL_CODE_END;
        } else if (mailLine != MAIL_CODE_END) {
            // PrintLine takes the colour code off mailLine, so a coloured
            // "%p" ends the message too.
            PrintLine(mailLine);
        }
        if (deliveryStopped) break;
        if (mailLine == MAIL_CODE_END) {
            // A message that has been shown leaves the mailbox with the next
            // change of the file, at the latest as the reading ends.
            MessageShown();
            PauseForKey();
        }
    }
    mailLine.clear();
    if (deliveryStopped)
        TellMailboxNotKept(LeaveMailboxReading());
    else
        TellMailboxNotKept(FinishMailboxReading());
}

// A proposal cut off before its four fields is no proposal: it is not asked
// about, mailed, told in the news or paid for.
bool AnswerProposal() {
    if (!ReadFields({&proposalKind, &proposerName, &proposerNumber, &proposerPronoun})) return false;
    PrintLine("");
    PrintLine("Did you accept?  (Y)es  (N)o");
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
    std::string problem;
    ChangeOutcome outcome = SendSeduceAnswer(accepted, PlayerIsSaved(), date_string(), problem);
    TellAnswerNotKept(outcome, "Your answer", problem);
    return true;
}

}  // namespace dravenmoor
