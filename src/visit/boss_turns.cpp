// The boss characters' daily turn. Users 1 to 3 are characters that nobody
// plays: on the first run of each day the game answers their mail by a rule
// of each boss, renews their day, ranks them, puts them to sleep on the
// square of their revive point, where players find them, and saves them.
//
// A boss answers a stapled note with the next of its ten replies, kept in
// its reply file, data/<first four letters of its handle in capitals>.RES:
// lines 1 to 10 are the replies in their stored (encoded) form, line 11 the
// number of the next reply, 1 to 10.
//
// Each note gets exactly one reply, whatever moment a run stops. The reply
// file is first rewritten with the next index and a twelfth line that
// promises the reply ("%r", the sender's user number, the number of lines
// of the sender's mailbox before the reply, the reply's number); then the
// reply is mailed; then the note leaves the boss's mailbox; then the
// promise is taken off. A turn that finds a promise (the run before stopped
// between those steps) mails the reply unless the sender's mailbox already
// holds it after those lines, takes the promise off, and counts the note as
// its note of the day. Nobody can read the sender's mailbox in between: the
// bosses play before every login.
//
// A proposal is answered as one change (records/journal.h, MakeChanges): the boss's
// record with what the answer earned (its last play date kept, so the turn
// is still to be finished), its mailbox without the proposal, the answer in
// the proposer's mailbox and the news. It is answered once, whatever moment
// a run stops; a change that the start cannot finish stops the start.
//
// The turn runs before the play's error policy is armed, so a failing file
// operation here shows the error box.
#include <algorithm>
#include <vector>

#include "records/data_files.h"
#include "records/journal.h"
#include "records/lists.h"
#include "records/passwords.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/user_record.h"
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
constexpr int16_t SENDER_MAILBOX_FILE = 55;

// The last play date of the boss being played: its record keeps it until
// the end of its turn.
std::string bossRecordDate;

// The promise of a reply, line 12 of the reply file.
const std::string PROMISE_MARK = "%r";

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

// In capitals, as the reply files are made (dravenmoor-boss-data): a name
// asked as it stands on the disk is found without a look through the folder.
std::string ReplyFileName() { return upper_case(playerName.substr(0, 4)) + ".RES"; }

// The reply after the given one: 1 follows 10.
int16_t NextReply(int16_t reply) { return reply == REPLY_COUNT ? 1 : static_cast<int16_t>(reply + 1); }

// A reply in its stored form, decoded. Bytes that would end a line or the
// file (a damaged reply file can decode to them) are dropped, so the reply
// stays one line and cannot cut the receiver's mailbox short.
std::string DecodeReply(const std::string& stored) {
    std::string reply = DecodePassword(stored);
    std::erase_if(reply, [](char c) { return !LineCanBeHeld(std::string{c}); });
    return reply;
}

// The stapled note that carries the reply of the boss being played.
std::vector<std::string> ReplyMessage(const std::string& reply) {
    return {"|13" + playerName + STAPLED_NOTE_ENDING, "|13It reads as follows:", "", reply, "",
            "|13To write a response, you must first locate " + playerName + "!", MAIL_CODE_END};
}

// A promise of a reply on line 12 of the reply file.
struct Promise {
    int16_t sender = 0;        // the user the reply goes to
    size_t linesBefore = 0;    // the lines of the sender's mailbox before it
    int16_t reply = 0;         // which reply, 1 to 10
};

std::string PromiseLine(const Promise& promise) {
    return PROMISE_MARK + " " + std::to_string(promise.sender) + " " + std::to_string(promise.linesBefore) + " " +
           std::to_string(promise.reply);
}

// A line that is a promise exactly as PromiseLine writes it; any other
// twelfth line is ignored (and goes at the next rewrite).
bool ReadPromise(const std::string& line, Promise& promise) {
    std::vector<std::string> items;
    for (size_t start = 0; start <= line.size();) {
        size_t blank = line.find(' ', start);
        if (blank == std::string::npos) blank = line.size();
        items.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
    if (items.size() != 4 || items[0] != PROMISE_MARK) return false;
    for (size_t i = 1; i < 4; ++i)
        if (items[i].empty() || items[i].size() > 5 ||
            !std::all_of(items[i].begin(), items[i].end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    int32_t sender = std::stoi(items[1]);
    int32_t reply = std::stoi(items[3]);
    if (sender < 1 || sender > INT16_MAX || reply < 1 || reply > REPLY_COUNT) return false;
    promise = {static_cast<int16_t>(sender), static_cast<size_t>(std::stoi(items[2])), static_cast<int16_t>(reply)};
    return true;
}

// Whether the mailbox of the promise's sender holds the reply right after
// the lines it had before.
bool ReplyArrived(const Promise& promise, const std::vector<std::string>& message,
                  const std::vector<std::string>& box) {
    return box.size() >= promise.linesBefore + message.size() &&
           std::equal(message.begin(), message.end(), box.begin() + static_cast<std::ptrdiff_t>(promise.linesBefore));
}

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

// Writes the replies back unchanged with the next index as line 11 and,
// when given, a promise as line 12. The new file replaces the old one only
// once it is complete.
void WriteReplyFile(std::vector<std::string> replies, int16_t next, const std::string& promise = "") {
    replies.push_back(int16_to_text(next));
    if (!promise.empty()) replies.push_back(promise);
    WriteDataLines(REPLY_FILE, ReplyFileName(), replies);
}

// A reply promised by a turn that stopped before it took the promise off:
// the reply is mailed unless it has arrived, the promise goes, and the note
// it answers counts as this turn's note. False when a file it must read
// could not be read: nothing is decided on it, and the boss's turn waits
// for the next start (a reply taken for missing would be sent twice).
bool KeepPromisedReply() {
    uint64_t before = failure_count();
    if (!data_file_exists(ReplyFileName())) return failure_count() == before;
    std::vector<std::string> lines = ReadDataLines(REPLY_FILE, ReplyFileName());
    if (failure_count() != before) return false;
    Promise promise;
    if (lines.size() <= REPLY_COUNT + 1 || !ReadPromise(lines[REPLY_COUNT + 1], promise)) return true;
    // The promise goes, and the next reply is the one after the promised
    // reply (what the promise was written with, unless the line was damaged).
    lines.resize(REPLY_COUNT + 1);
    lines[REPLY_COUNT] = int16_to_text(NextReply(promise.reply));
    replyText = DecodeReply(lines[promise.reply - 1]);
    std::vector<std::string> message = ReplyMessage(replyText);
    std::vector<std::string> box = ReadDataLines(SENDER_MAILBOX_FILE, MailboxName(promise.sender));
    if (failure_count() != before) return false;
    if (!ReplyArrived(promise, message, box)) SendMail(std::to_string(promise.sender), message);
    // A reply that could not be mailed keeps its promise for the next start.
    if (failure_count() != before) return false;
    WriteDataLines(REPLY_FILE, ReplyFileName(), lines);
    replyIndex = NextReply(promise.reply);
    return true;
}

// The line of the handle list that holds the text exactly, or 0.
int16_t HandleLine(const std::string& handle) {
    lineCounter = 0;
    std::string line;
    uint64_t before = failure_count();
    open_file(HANDLE_LIST_FILE, HANDLE_LIST, FileMode::Read);
    // A list that could not be opened is not read on, so its failure stays
    // the last one told.
    if (failure_count() != before) return 0;
    do {
        line = read_line_from_file(HANDLE_LIST_FILE);
        ++lineCounter;
    } while (line != handle && !end_of_file(HANDLE_LIST_FILE));
    close_file(HANDLE_LIST_FILE);
    return line == handle ? lineCounter : 0;
}

// The boss sleeps on the square of its revive point, listed there once.
// Returns whether it does (a revive point that names no square has no list
// to sleep on, and is done with); false when the list could not be read or
// written, and the failure is reported.
bool PutBossToSleep() {
    std::string list = SleepersListName(revivePoint);
    if (list.empty()) return true;  // a revive point that names no square
    lineCounter = 0;
    if (IsDataFileMissing(list) == 0) {
        uint64_t before = failure_count();
        open_file(SLEEPERS_FILE, list, FileMode::Read);
        while (!end_of_file(SLEEPERS_FILE))
            if (read_line_from_file(SLEEPERS_FILE) == playerName) lineCounter = 1;
        close_file(SLEEPERS_FILE);
        // A list that could not be read may hold the boss already.
        if (failure_count() != before) return false;
    }
    return lineCounter == 1 || AppendLine(list, playerName);
}

}  // namespace

void PlayBossTurns() {
    // The bosses whose turn this start plays, as their turn left them.
    struct Played {
        int16_t number;
        PlayerState state;
    };
    std::vector<Played> played;
    std::vector<RankedCharacter> rankings;
    for (bossNumber = 1; bossNumber <= BOSS_COUNT; ++bossNumber) {
        userNumber = bossNumber;
        LoadPlayer();
        // A boss whose record gave no handle has nothing to play: writing it
        // back would make a nameless character.
        if (playerName.empty()) continue;
        if (messageText == date_string()) continue;  // its turn is over for today
        bossRecordDate = messageText;
        replyIndex = 0;
        if (!KeepPromisedReply()) continue;
        mailWaiting = IsDataFileMissing(MailboxName(bossNumber)) == 0 ? 1 : 0;
        if (mailWaiting == 1) AnswerBossMail();
        if (turnsLeft < TURN_ALLOWANCE_DAILY) turnsLeft = TURN_ALLOWANCE_DAILY;
        hp = hpMax;
        mp = mpMax;
        trystToday = 0;
        played.push_back({bossNumber, TakePlayerState()});
        rankings.push_back(PlayerRanking());
    }
    // Ranked, then asleep on its square, before it is saved: the saved date
    // marks the turn as done, so a run that stops earlier plays the rest of
    // the turn again at its next start (each step can be taken twice
    // without a second entry). What its mail earned is saved with its mail,
    // before another boss's step can stop the run. The bosses are ranked
    // together: the score list, its backup and the rankings screen are
    // written once a day, not once a boss.
    // One change of the folder: its names go on the disk once the bosses are
    // ranked and asleep, so that no saved record can get there before them,
    // and once more at the end.
    FileChangeGroup bossesDone;
    if (!rankings.empty()) RankCharacters(rankings);
    std::vector<bool> asleep;
    for (const Played& boss : played) {
        bossNumber = userNumber = boss.number;
        PutPlayerState(boss.state);
        asleep.push_back(PutBossToSleep());
    }
    // A disk that did not take them leaves the turns to be played again; so
    // does a boss that could not be put to sleep (its failure told), whose
    // turn the next start plays again, and puts it to sleep then.
    if (flush_file_changes()) {
        for (size_t i = 0; i < played.size(); ++i) {
            if (!asleep[i]) continue;
            bossNumber = userNumber = played[i].number;
            PutPlayerState(played[i].state);
            WriteUserRecord(bossNumber);
        }
    }
    // The records' names on the disk, told in the start's box when the disk
    // does not take them (a power cut then leaves those turns to be played
    // again).
    static_cast<void>(bossesDone.end());
    bossNumber = userNumber = BOSS_COUNT;
}

void AnswerBossMail() {
    if (!BeginMailboxReading(bossNumber, BOSS_MAILBOX_FILE)) return;
    while (MailLinesLeft()) {
        mailLine = ReadMailLine();
        if (mailLine == MAIL_CODE_SEDUCE) {
            std::vector<std::string*> fields = {&proposalKind, &proposerName,  &proposerNumber, &proposerPronoun,
                                                &proposerTurns, &proposerSex, &proposerLevel,  &proposerArmour};
            // A proposal cut off before its eight fields is skipped.
            if (ReadFields(fields)) {
                std::string problem;
                ChangeOutcome outcome = SendSeduceAnswer(BossAccepts(), true, bossRecordDate, problem);
                if (outcome == ChangeOutcome::Unfinished) RefuseToPlay(UnfinishedChangeLines(problem));
                if (outcome == ChangeOutcome::Stuck) RefuseToPlay(StuckChangeLines(problem, {}));
                if (outcome == ChangeOutcome::NotBegun) {
                    // The rest of the mailbox waits for the next turn.
                    for (std::string* field : fields) field->clear();
                    mailLine.clear();
                    StopMailboxReading();
                    return;
                }
            }
            mailLine = MAIL_CODE_END;
            for (std::string* field : fields) field->clear();
        }
        // Only the first note of the day is answered.
        if (replyIndex == 0 && IsStapledNoteHeadline(mailLine) && !ReplyToStapledNote()) {
            // The rest of the mailbox, the note with it, waits for the next
            // turn.
            mailLine.clear();
            StopMailboxReading();
            return;
        }
    }
    mailLine.clear();
    FinishMailboxReading();
}

bool ReplyToStapledNote() {
    mailLine = mailLine.substr(COLOUR_CODE_LENGTH, mailLine.size() - SHORTEST_NOTE_HEADLINE + 1);
    std::vector<std::string> replies;
    int16_t index = 1;
    uint64_t before = failure_count();
    if (!ReadReplyFile(replies, index)) {
        if (IsReadError(last_failure_number())) return false;
        // Without its replies the boss leaves the note unanswered, and the
        // file stays as it is.
        replyText.clear();
        replyIndex = 1;
        return true;
    }
    int16_t sender = RegisteredUserNumber(std::to_string(HandleLine(mailLine)));
    // A sender not found because its list could not be read is no sender.
    if (failure_count() != before && IsReadError(last_failure_number())) return false;
    replyText = DecodeReply(replies[index - 1]);
    replyIndex = NextReply(index);
    std::vector<std::string> message = ReplyMessage(replyText);
    if (sender == 0 || sender == bossNumber) {
        // The note leaves the mailbox before the reply is taken. A sender
        // that is the boss itself is answered through the mailbox being
        // read, which keeps the reply for its next turn.
        MessageHandled();
        WriteReplyFile(replies, replyIndex);
        if (sender != 0) SendMail(std::to_string(sender), message);
        return true;
    }
    // The promise, the reply, the note out of the mailbox, the promise off.
    // A sender's mailbox that cannot be read leaves the note for the next
    // turn: its length is what tells a reply sent from one not sent.
    uint64_t reading = failure_count();
    size_t linesBefore = static_cast<size_t>(CountDataLines(SENDER_MAILBOX_FILE, MailboxName(sender)));
    if (failure_count() != reading) return false;
    Promise promise{sender, linesBefore, index};
    WriteReplyFile(replies, replyIndex, PromiseLine(promise));
    // Without its promise on the disk the reply is not sent: the note waits
    // for the next turn, which answers it as new.
    if (failure_count() != reading) return false;
    SendMail(std::to_string(sender), message);
    // A reply that could not be sent (the sender's number not found, its
    // mailbox not written) keeps its promise and the note: the next turn
    // sends it, where taking them off would lose it.
    if (failure_count() != reading) return false;
    MessageHandled();
    WriteReplyFile(replies, replyIndex);
    return true;
}

}  // namespace dravenmoor
