// What a journal may name and hold: the files the game changes this way, by
// the names it gives them; the mail and news lines it writes; and the shape
// of each kind of change as a whole. A journal that holds anything else
// was damaged or not written by the game, and nothing in it is carried out.
//
// The shapes, in the order of their steps ("after" a step: made only once
// that step was made):
//
// Every record a change replaces is there and stays its own character's
// (its handle kept): only a registration makes a record.
//
// - A sleeper slain: the attacker's record (there when the attacker is
//   registered); the victim's record; after it the
//   victim's handle off the sleepers list of its record's square, its score
//   entry (its handle, listed dead, with the experience of its record), one
//   report of the attack in its own mailbox (headed by the attacker's
//   handle, ended by "%p") and the line of news of its death at the
//   attacker's hands. A victim without a record leaves the attacker's
//   record alone.
// - An attacker slain: the attacker's record with its death (no HP):
//   there, or on a character's first visit made by its registration, with
//   the registration's lines in the user lists after it (as a registration
//   below); after it the report of its attack as the fight writes it, in
//   the mailbox of the sleeper that the line of news of its death names
//   (its record's handle, looked at in the folder, journal_steps.cpp).
// - An answer to a proposal: the answerer's record (there when it is
//   saved); after it the answerer's mailbox cut back (the answer to its own
//   proposal perhaps added at its end), one answer in another mailbox (not
//   when it went into the answerer's own), and one line of news.
// - An answer read: the reader's record; after it the reader's mailbox cut
//   back, nothing added.
// - A registration: the new record USER<n> (made, or one left by its own
//   registration that stopped: the same handle); after it the handle as
//   line n of USERS.HND, a password as line n of USERS.DAT, and n in
//   users.num; the handle on none of the handle list's lines before line n
//   (looked at in the folder, journal_steps.cpp). A list loses only what a
//   registration drops: the handle list
//   at most one line after its first n - 1, an empty one or the handle (a
//   stopped registration of the version before left it); the password list
//   only empty lines after them (they name nobody); users.num, a count
//   written anew, whatever it held.
//
// A message the game mails is five lines at most, a line of mail or news
// holds no control byte and is far shorter than 160 bytes, and a mailbox is
// made only for a user that the password list holds (journal_steps.cpp).
#include <algorithm>
#include <functional>

#include "records/data_files.h"
#include "records/journal_internal.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/slain_sleepers.h"

#include "console/no_platform.h"

namespace dravenmoor::journal_detail {

namespace {

// The code lines of a mailbox (the mail's): a proposal's beginning, the end
// of a message, and the end of an answer to the reader's own proposal.
const std::string PROPOSAL_CODE = "%s";
const std::string MESSAGE_END_CODE = "%p";
const std::string ACCEPTED_CODE = "%y";
const std::string REFUSED_CODE = "%n";
// The longest message a change mails: an attack report, or an answer.
constexpr size_t MOST_MESSAGE_LINES = 5;
// No line of mail or news the game writes comes near this length (a handle
// is twelve letters at most).
constexpr size_t MOST_NOTE_LENGTH = 160;
// The longest line the game writes in the password list: a stored form,
// "argon2id:" and 64 hex digits.
constexpr size_t MOST_PASSWORD_LENGTH = 73;

struct KindWords {
    ChangeKind kind;
    const char* words;
};
const KindWords KINDS[] = {
    {ChangeKind::SleeperSlain, "A sleeper slain"},
    {ChangeKind::AttackerSlain, "An attacker slain"},
    {ChangeKind::Answer, "An answer to a proposal"},
    {ChangeKind::AnswerRead, "An answer read"},
    {ChangeKind::Registration, "A registration"},
};

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A user number as the game writes it in a file name: 1 to 32767, no
// leading zero.
bool IsUserNumberText(const std::string& text) {
    return AllDigits(text) && text[0] != '0' && text.size() <= 5 && std::stol(text) <= INT16_MAX;
}

bool IsMailCode(const std::string& line) {
    return line == PROPOSAL_CODE || line == MESSAGE_END_CODE || line == ACCEPTED_CODE || line == REFUSED_CODE;
}

std::string MailboxOf(int16_t user) { return "MAIL" + std::to_string(user) + ".ML"; }

// The steps of a change taken in their order, each a part of its shape.
class Shape {
public:
    Shape(const ChangeSet& changes, std::string& why) : steps_(changes.steps), why_(why) {}

    // The next step when it is of the kind, on a file the test takes, and
    // made after the given step (-1: after none); otherwise nullptr, and
    // nothing is taken.
    const ChangeStep* take(ChangeStep::Kind kind, int after,
                           const std::function<bool(const std::string&)>& file = nullptr) {
        if (at_ >= steps_.size()) return nullptr;
        const ChangeStep& step = steps_[at_];
        if (step.kind != kind || step.onlyAfter != after || (file && !file(step.file))) return nullptr;
        ++at_;
        return &step;
    }
    // The number of the step taken last.
    int last() const { return static_cast<int>(at_) - 1; }
    bool fail(const std::string& why) {
        why_ = why;
        return false;
    }
    // Every step taken: no step the change's kind does not make is left.
    bool ended(ChangeKind kind) {
        if (at_ == steps_.size()) return true;
        return fail("step " + std::to_string(at_ + 1) + " is no step of " + lower_case(ChangeWords(kind)) + ".");
    }
    // A record replaced is one that is there, and stays its character's:
    // only a registration makes a record, and nothing gives one to another
    // character.
    bool wasThere(const ChangeStep& record) {
        if (!record.existedBefore)
            return fail(DataPath(record.file) + " does not exist: a change replaces only a record that is there.");
        if (record.record.front().empty() || record.before.empty() || record.before.front() != record.record.front())
            return fail(DataPath(record.file) + " would become another character's record.");
        return true;
    }
    // Whether the next step is of the kind.
    bool next(ChangeStep::Kind kind) const { return at_ < steps_.size() && steps_[at_].kind == kind; }

private:
    const std::vector<ChangeStep>& steps_;
    std::string& why_;
    size_t at_ = 0;
};

bool IsNews(const std::string& name) { return name == TODAYS_NEWS_FILE; }

// A number item of line 8 of a record (0: its experience, 2: its HP); -1
// when the record has no such item.
double RecordLineEightItem(const std::vector<std::string>& record, size_t item) {
    if (record.size() < 8) return -1;
    std::string numbers = record[7];
    for (size_t skipped = 0;; ++skipped) {
        numbers = trim_left(numbers);
        if (numbers.empty()) return -1;
        const size_t end = numbers.find(' ');
        if (skipped == item) return text_to_number(numbers.substr(0, end));
        numbers = end == std::string::npos ? "" : numbers.substr(end);
    }
}

double RecordExperience(const std::vector<std::string>& record) { return RecordLineEightItem(record, 0); }

bool OneNewsLine(Shape& shape, const ChangeStep* news) {
    if (!news || news->appended.size() == 1) return true;
    return shape.fail(DataPath(news->file) + " would get more than one line of news.");
}

// What the journal tells of the lines a user list loses after the ones it
// keeps: how many and how long they are, as a registration drops them (the
// lines themselves are looked at before the change is carried out,
// RegistrationMayDrop).
bool DropsAsARegistration(const ChangeStep& list, const std::string& handle) {
    if (!list.existedBefore || list.file == USER_COUNT_FILE) return true;
    const int64_t dropped = list.linesBefore.lines - list.linesKept;
    const int64_t keptLength = list.linesAfter.length - CheckOfLines(list.added).length;
    const int64_t droppedLength = list.linesBefore.length - keptLength;
    const auto lineEnds = static_cast<int64_t>(LINE_END.size());
    if (list.file == HANDLE_LIST)
        return dropped == 0 || (dropped == 1 && (droppedLength == lineEnds ||
                                                 droppedLength == lineEnds + static_cast<int64_t>(handle.size())));
    return droppedLength == lineEnds * dropped;
}

bool SleeperSlainShape(Shape& shape) {
    // The attacker's record and the victim's, or one of them alone: the
    // victim's steps follow the last.
    const ChangeStep* first = shape.take(ChangeStep::Kind::Replace, -1);
    if (!first) return shape.fail("it changes no record.");
    const ChangeStep* second = shape.take(ChangeStep::Kind::Replace, -1);
    if (!shape.wasThere(*first) || (second && !shape.wasThere(*second))) return false;
    const ChangeStep* victim = second ? second : first;
    const int victimAt = shape.last();
    const std::string file = DataPath(victim->file);
    const std::string& handle = victim->record.front();
    const std::string location = victim->before.size() > 1 ? victim->before[1] : "";
    if (const ChangeStep* list = shape.take(ChangeStep::Kind::RemoveLine, victimAt)) {
        if (list->file != SleepersListName(location) || list->line != handle)
            return shape.fail(DataPath(list->file) + " would lose a line that is not the victim's, " + handle + ".");
    }
    if (const ChangeStep* entry = shape.take(ChangeStep::Kind::Ranking, victimAt)) {
        const bool itsOwn = entry->ranking.handle == handle && entry->ranking.line1.starts_with("Dead ") &&
                            RecordExperience(victim->record) == entry->ranking.experience;
        if (!itsOwn) return shape.fail("the entry for data/" + SCORE_LIST + " is not the victim's, dead.");
    }
    // The attacker: its record's character, or (one that could not be
    // registered has none) the one the report names.
    std::string attacker = second ? first->record.front() : "";
    const ChangeStep* report = shape.take(ChangeStep::Kind::Append, victimAt, IsMailboxName);
    if (report) {
        if (report->file != MailboxOf(UserNumberOf(victim->file)))
            return shape.fail(DataPath(report->file) + " is not the mailbox of " + file + ", the victim.");
        const std::string& head = report->appended.front();
        const std::string tail = AttackReportHead("");
        if (attacker.empty() && head.size() > tail.size() + 3 && head.starts_with(tail.substr(0, 3)) &&
            head.ends_with(tail.substr(3)))
            attacker = head.substr(3, head.size() - tail.size());
        if (attacker.empty() || head != AttackReportHead(attacker) ||
            report->appended.back() != MESSAGE_END_CODE)
            return shape.fail(DataPath(report->file) + " would get mail that is no report of an attack on " + handle +
                              ".");
    }
    const ChangeStep* news = shape.take(ChangeStep::Kind::Append, victimAt, IsNews);
    if (!OneNewsLine(shape, news)) return false;
    if (news && (attacker.empty() ? !news->appended.front().ends_with(" attacked and killed " + handle + "!")
                                  : news->appended.front() != SlainSleeperNews(attacker, handle)))
        return shape.fail(DataPath(news->file) + " would get news that does not tell of " + handle + "'s death.");
    return shape.ended(ChangeKind::SleeperSlain);
}

// The lines a registration gives the user lists, after its record (the
// step after): the handle as line n of USERS.HND, a password as line n of
// USERS.DAT, and n in users.num, each list losing only what a registration
// drops.
bool RegistrationLines(Shape& shape, const ChangeStep& record, int after) {
    const std::string file = DataPath(record.file);
    const std::string& handle = record.record.front();
    if (handle.empty() || !IsNoteLine(handle)) return shape.fail(file + " would hold no handle as the game writes one.");
    if (record.existedBefore && (record.before.empty() || record.before.front() != handle))
        return shape.fail(file + " is another character's: a registration takes over only a record of its own.");
    const int16_t number = UserNumberOf(record.file);
    // Line n of each user list, and n in users.num.
    struct Line {
        const std::string& list;
        int64_t kept;
    };
    const Line lines[] = {{HANDLE_LIST, number - 1}, {PASSWORD_LIST, number - 1}, {USER_COUNT_FILE, 0}};
    for (const Line& line : lines) {
        const ChangeStep* step =
            shape.take(ChangeStep::Kind::ListLine, after, [&](const std::string& name) { return name == line.list; });
        if (!step) return shape.fail("a registration without its line in data/" + line.list + ".");
        const std::string& added = step->added.front();
        bool asWritten = step->linesKept == line.kept;
        if (line.list == HANDLE_LIST) asWritten = asWritten && added == handle;
        if (line.list == PASSWORD_LIST)
            asWritten = asWritten && !added.empty() && IsNoteLine(added) && added.size() <= MOST_PASSWORD_LENGTH;
        if (line.list == USER_COUNT_FILE) asWritten = asWritten && added == int16_to_text(number) + " ";
        if (!asWritten) return shape.fail("data/" + line.list + " would not get line " + std::to_string(line.kept + 1) +
                                          " of " + file + "'s registration.");
        if (!DropsAsARegistration(*step, handle))
            return shape.fail("data/" + line.list + " would lose lines that a registration does not drop.");
    }
    return true;
}

bool AttackerSlainShape(Shape& shape) {
    const ChangeStep* record = shape.take(ChangeStep::Kind::Replace, -1);
    if (!record) return shape.fail("it changes no record.");
    // A character's first visit registers it with its death.
    if (shape.next(ChangeStep::Kind::ListLine)) {
        if (!RegistrationLines(shape, *record, 0)) return false;
    } else if (!shape.wasThere(*record)) {
        return false;
    }
    const std::string file = DataPath(record->file);
    const std::string& handle = record->record.front();
    if (RecordLineEightItem(record->record, 2) != 0) return shape.fail(file + " would not hold its character's death.");
    const ChangeStep* report = shape.take(ChangeStep::Kind::Append, 0, IsMailboxName);
    if (!report) return shape.fail("an attacker slain without the report in the sleeper's mailbox.");
    if (report->file == MailboxOf(UserNumberOf(record->file)))
        return shape.fail(DataPath(report->file) + " is the attacker's own: a report goes to the sleeper it attacked.");
    if (!IsSlainAttackerReport(report->appended, handle))
        return shape.fail(DataPath(report->file) + " would get mail that is no report of " + handle + "'s attack.");
    const ChangeStep* news = shape.take(ChangeStep::Kind::Append, 0, IsNews);
    if (!news) return shape.fail("an attacker slain without its line of news.");
    if (!OneNewsLine(shape, news)) return false;
    const std::string sleeper = SleeperInSlainAttackerNews(news->appended.front(), handle);
    if (sleeper.empty())
        return shape.fail(DataPath(news->file) + " would get news that does not tell of " + handle + "'s death.");
    return shape.ended(ChangeKind::AttackerSlain);
}

bool AnswerShape(Shape& shape, ChangeKind kind, bool earlierForm) {
    const ChangeStep* record = shape.take(ChangeStep::Kind::Replace, -1);
    if (record && !shape.wasThere(*record)) return false;
    // In the journal of the version before, an answer's steps followed no
    // step.
    const int after = record && !earlierForm ? 0 : -1;
    const ChangeStep* mailbox = shape.take(ChangeStep::Kind::CutBack, after);
    if (!mailbox) return shape.fail("it takes nothing out of a mailbox.");
    if (record && mailbox->file != MailboxOf(UserNumberOf(record->file)))
        return shape.fail(DataPath(mailbox->file) + " is not the mailbox of " + DataPath(record->file) + ".");
    const ChangeStep* mail = shape.take(ChangeStep::Kind::Append, after, IsMailboxName);
    const ChangeStep* news = shape.take(ChangeStep::Kind::Append, after, IsNews);
    if (kind == ChangeKind::AnswerRead) {
        if (!mailbox->added.empty() || mail || news)
            return shape.fail("an answer read adds nothing to a mailbox or the news.");
        return shape.ended(kind);
    }
    if (mail && !IsOneMessage(mail->appended, true))
        return shape.fail(DataPath(mail->file) + " would get mail that is not an answer.");
    if (mail && !mailbox->added.empty()) return shape.fail("the answer would be mailed twice.");
    if (!news) return shape.fail("an answer to a proposal without its line of news.");
    return OneNewsLine(shape, news) && shape.ended(kind);
}

bool RegistrationShape(Shape& shape) {
    const ChangeStep* record = shape.take(ChangeStep::Kind::Replace, -1);
    if (!record) return shape.fail("a registration without its record.");
    return RegistrationLines(shape, *record, 0) && shape.ended(ChangeKind::Registration);
}

}  // namespace

bool IsUserRecordName(const std::string& name) {
    return name.starts_with("USER") && IsUserNumberText(name.substr(4));
}

bool IsMailboxName(const std::string& name) {
    return name.starts_with("MAIL") && name.ends_with(".ML") && IsUserNumberText(name.substr(4, name.size() - 7));
}

bool IsSleepersListName(const std::string& name) {
    return name.size() == 9 && name.ends_with(".SLP") && IsLocationCode(name.substr(0, 5));
}

bool IsUserListName(const std::string& name) {
    return name == HANDLE_LIST || name == PASSWORD_LIST || name == USER_COUNT_FILE;
}

int16_t UserNumberOf(const std::string& name) {
    if (IsUserRecordName(name)) return static_cast<int16_t>(std::stoi(name.substr(4)));
    if (IsMailboxName(name)) return static_cast<int16_t>(std::stoi(name.substr(4, name.size() - 7)));
    return 0;
}

bool LinesWhole(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(), LineCanBeHeld);
}

bool IsNoteLine(const std::string& line) {
    return line.size() < MOST_NOTE_LENGTH && std::none_of(line.begin(), line.end(), [](char c) {
               auto byte = static_cast<uint8_t>(c);
               return byte < 32 || byte == 127;
           });
}

bool IsOneMessage(const std::vector<std::string>& lines, bool answerOnly) {
    if (lines.empty() || lines.size() > MOST_MESSAGE_LINES) return false;
    const std::string& last = lines.back();
    const bool ended = last == ACCEPTED_CODE || last == REFUSED_CODE || (!answerOnly && last == MESSAGE_END_CODE);
    return ended && std::all_of(lines.begin(), lines.end(), IsNoteLine) &&
           std::none_of(lines.begin(), lines.end() - 1, IsMailCode);
}

bool KindOfWords(const std::string& words, ChangeKind& kind) {
    for (const KindWords& known : KINDS) {
        if (words != known.words) continue;
        kind = known.kind;
        return true;
    }
    return false;
}

bool RegistrationMayDrop(const std::string& list, const std::vector<std::string>& dropped, const std::string& handle) {
    if (list == USER_COUNT_FILE) return true;
    if (list == HANDLE_LIST) return dropped.empty() || (dropped.size() == 1 && (dropped[0].empty() || dropped[0] == handle));
    return std::all_of(dropped.begin(), dropped.end(), [](const std::string& line) { return line.empty(); });
}

bool ShapeHolds(const ChangeSet& changes, bool earlierForm, std::string& why) {
    Shape shape(changes, why);
    switch (changes.kind) {
        case ChangeKind::SleeperSlain: return SleeperSlainShape(shape);
        case ChangeKind::AttackerSlain: return AttackerSlainShape(shape);
        case ChangeKind::Answer:
        case ChangeKind::AnswerRead: return AnswerShape(shape, changes.kind, earlierForm);
        case ChangeKind::Registration: return RegistrationShape(shape);
    }
    return shape.fail("it is of no kind the game writes.");
}

}  // namespace dravenmoor::journal_detail

namespace dravenmoor {

std::string ChangeWords(ChangeKind kind) {
    for (const journal_detail::KindWords& known : journal_detail::KINDS)
        if (known.kind == kind) return known.words;
    return "";
}

}  // namespace dravenmoor
