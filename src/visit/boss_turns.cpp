// The boss characters' daily turn. Users 1 to 3 are characters that nobody
// plays: on the first run of each day the game answers their mail by a rule
// of each boss, renews their day, saves and ranks them and puts them to
// sleep on the square of their revive point, where players find them.
//
// A boss answers a stapled note with the next of its ten replies, kept in
// its reply file, data/<first four letters of its handle>.RES: lines 1 to 10
// are the replies in their stored (encoded) form, line 11 the number of the
// next reply, 1 to 10.
//
// The turn runs before the play's error policy is armed, so a failing file
// operation here shows the error box.
#include <vector>

#include "records/records.h"
#include "visit/mail_internal.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

using namespace mail_detail;

namespace {

constexpr int16_t BOSS_COUNT = 3;
constexpr int16_t ITEM_BOSS3_ARMOUR = 74;
constexpr int16_t REPLY_COUNT = 10;

constexpr int16_t BOSS_MAILBOX_FILE = 50;
constexpr int16_t REPLY_FILE = 51;
constexpr int16_t HANDLE_LIST_FILE = 53;
constexpr int16_t SLEEPERS_FILE = 54;

const std::string STAPLED_NOTE_ENDING = " stapled a message to your back while you slept.";
// A headline is a colour code, the sender's handle of one character or
// more, and the ending.
constexpr size_t COLOUR_CODE_LENGTH = 3;
const size_t SHORTEST_NOTE_HEADLINE = COLOUR_CODE_LENGTH + 1 + STAPLED_NOTE_ENDING.size();

// Whether the boss being played says yes to the proposal in the fields.
bool BossAccepts() {
    switch (bossNumber) {
        case 1: return text_to_number(proposerTurns) >= TURN_COUNT_UNLIMITED;
        case 2: {
            double proposer = text_to_number(proposerLevel);
            return proposerSex == "F" && proposer >= 23 && proposer <= 38;
        }
        case 3: return proposerSex == "M" && text_to_number(proposerArmour) == ITEM_BOSS3_ARMOUR;
        default: return false;
    }
}

bool IsStapledNoteHeadline(const std::string& line) {
    return line.size() >= SHORTEST_NOTE_HEADLINE &&
           line.compare(line.size() - STAPLED_NOTE_ENDING.size(), std::string::npos, STAPLED_NOTE_ENDING) == 0;
}

std::string ReplyFileName() { return playerName.substr(0, 4) + ".RES"; }

// Reads the ten replies and the index of the next one. False when the file
// is missing or shorter than eleven lines (the failing read has been
// reported): such a file is not rewritten. An index that is not a number
// from 1 to 10 starts the replies again at 1.
bool ReadReplyFile(std::vector<std::string>& replies, int16_t& index) {
    uint64_t before = failure_count();
    open_file(REPLY_FILE, ReplyFileName(), FileMode::Read);
    std::string indexLine;
    for (int16_t line = 1; line <= REPLY_COUNT + 1 && failure_count() == before; ++line) {
        std::string text = read_line_from_file(REPLY_FILE);
        if (line <= REPLY_COUNT)
            replies.push_back(text);
        else
            indexLine = text;
    }
    close_file(REPLY_FILE);
    if (failure_count() != before) return false;
    // The index is rounded like any number read, then checked: a value that
    // rounds outside 1 to 10 ("0.5" rounds to 0) names no reply.
    double stored = text_to_number(indexLine);
    int16_t rounded = stored > 0 && stored < REPLY_COUNT + 1 ? round_argument(stored) : 0;
    index = rounded >= 1 && rounded <= REPLY_COUNT ? rounded : 1;
    return true;
}

// Writes the replies back unchanged with the next index as line 11. The new
// file replaces the old one only once it is complete.
void WriteReplyFile(std::vector<std::string> replies, int16_t next) {
    replies.push_back(int16_to_text(next));
    WriteDataLines(REPLY_FILE, ReplyFileName(), replies);
}

// The line of the handle list that holds the text exactly, or 0.
int16_t HandleLine(const std::string& handle) {
    lineCounter = 0;
    std::string line;
    open_file(HANDLE_LIST_FILE, HANDLE_LIST, FileMode::Read);
    do {
        line = read_line_from_file(HANDLE_LIST_FILE);
        ++lineCounter;
    } while (line != handle && !end_of_file(HANDLE_LIST_FILE));
    close_file(HANDLE_LIST_FILE);
    return line == handle ? lineCounter : 0;
}

// The boss sleeps on the square of its revive point, listed there once.
void PutBossToSleep() {
    std::string list = SleepersListName(revivePoint);
    if (list.empty()) return;  // a revive point that names no square
    lineCounter = 0;
    if (IsDataFileMissing(list) == 0) {
        open_file(SLEEPERS_FILE, list, FileMode::Read);
        while (!end_of_file(SLEEPERS_FILE))
            if (read_line_from_file(SLEEPERS_FILE) == playerName) lineCounter = 1;
        close_file(SLEEPERS_FILE);
    }
    if (lineCounter == 0) AppendLine(list, playerName);
}

}  // namespace

void PlayBossTurns() {
    for (bossNumber = 1; bossNumber <= BOSS_COUNT; ++bossNumber) {
        userNumber = bossNumber;
        LoadPlayer();
        // A boss whose record gave no handle has nothing to play: writing it
        // back would make a nameless character.
        if (playerName.empty()) continue;
        if (messageText == date_string()) continue;  // its turn is over for today
        replyIndex = 0;
        mailWaiting = IsDataFileMissing(MailboxName(bossNumber)) == 0 ? 1 : 0;
        if (mailWaiting == 1) AnswerBossMail();
        if (turnsLeft < TURN_ALLOWANCE_DAILY) turnsLeft = TURN_ALLOWANCE_DAILY;
        hp = hpMax;
        mp = mpMax;
        trystToday = 0;
        WriteUserRecord(bossNumber);
        ShowRankings(2);
        PutBossToSleep();
    }
    bossNumber = BOSS_COUNT;
}

void AnswerBossMail() {
    open_file(BOSS_MAILBOX_FILE, MailboxName(bossNumber), FileMode::Read);
    BeginMailboxReading(bossNumber);
    while (!end_of_file(BOSS_MAILBOX_FILE)) {
        mailLine = read_line_from_file(BOSS_MAILBOX_FILE);
        if (mailLine == MAIL_CODE_SEDUCE) {
            std::vector<std::string*> fields = {&proposalKind, &proposerName,  &proposerNumber, &proposerPronoun,
                                                &proposerTurns, &proposerSex, &proposerLevel,  &proposerArmour};
            ReadFields(BOSS_MAILBOX_FILE, fields);
            SendSeduceAnswer(BossAccepts());
            mailLine = MAIL_CODE_END;
            for (std::string* field : fields) field->clear();
        }
        // Only the first note of the day is answered.
        if (replyIndex == 0 && IsStapledNoteHeadline(mailLine)) ReplyToStapledNote();
    }
    mailLine.clear();
    close_file(BOSS_MAILBOX_FILE);
    FinishMailboxReading();
}

void ReplyToStapledNote() {
    mailLine = mailLine.substr(COLOUR_CODE_LENGTH, mailLine.size() - SHORTEST_NOTE_HEADLINE + 1);
    std::vector<std::string> replies;
    int16_t index = 1;
    if (!ReadReplyFile(replies, index)) {
        // Without its replies the boss leaves the note unanswered, and the
        // file stays as it is.
        replyText.clear();
        replyIndex = 1;
        return;
    }
    replyText = DecodePassword(replies[index - 1]);
    replyIndex = index == REPLY_COUNT ? 1 : static_cast<int16_t>(index + 1);
    WriteReplyFile(replies, replyIndex);
    int16_t sender = HandleLine(mailLine);
    if (sender == 0) return;
    SendMail(std::to_string(sender), {"|13" + playerName + STAPLED_NOTE_ENDING, "|13It reads as follows:", "",
                                      replyText, "", "|13To write a response, you must first locate " + playerName + "!",
                                      MAIL_CODE_END});
}

}  // namespace dravenmoor
