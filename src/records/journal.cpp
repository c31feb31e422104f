// Changes of several data files that land whole: a sleeping character
// slain (both records, the victim's sleepers list, its score entry, its
// report and the news) or an answer in the mail (the answerer's record, the
// mailbox without the message, the proposer's mail and the news).
//
// The files change one after the other, and a run can stop between any two
// of them (the window closed, the program killed, the power cut, a disk that
// fails). So the whole change is first written to a journal,
// data/CHANGES.JNL, in one piece and flushed to the disk, then carried out;
// the journal goes when every step is made. A journal found at the start is
// carried out before anything else touches the data folder, and while it
// cannot be, nobody plays: nothing can cross a change half made. A journal
// is never written over another.
//
// Each step can be made twice without harm, so a journal carried out in
// part is simply carried out again:
//
// - a record is replaced only while it still holds what it held when the
//   change was worked out (it then gets its new lines), or already holds
//   its new lines; a record someone changed since (by hand) is left alone,
//   and the steps that follow it are left out too;
// - a mailbox is cut back likewise only while its lines are those it had
//   (their number, length and check), or are already those it is cut back
//   to; the journal holds only how many first lines go and the lines added,
//   so a mailbox of many megabytes makes a small journal;
// - lines are appended only while their file has the length it had before:
//   nothing else writes to the folder between the change and the journal's
//   end, so a longer file already has them;
// - leaving a sleepers list and merging a score entry come out the same when
//   made again.
//
// Any failure on the way (a write, a read, a look at a file) stops the
// journal where it is, and it is kept for the next try.
//
// The journal carries a check (CRC-32) over its bytes and is carried out
// only when the check holds; and past its check, it may do only what the
// game itself does with such a change: name only the files the game changes
// this way (user records, mailboxes, sleepers lists, today's news), each
// once; give a record only a record as the game writes one, cut a mailbox
// only back (its first lines dropped, and at most an answer to its owner's
// own proposal added at its end), mail only one message as the game mails
// it (an attack report or an answer, never a proposal), write only lines a
// file can hold (no line end or end-of-file byte inside a line), take only
// a handle off a sleepers list, merge only a score entry as the score list
// writes one; its numbers must be in their ranges; and one far larger than
// a real one is not read. A journal that fails any of this was damaged or
// not written by the game: nothing in it is sure, so nothing is carried
// out, and it is set aside under another name for whoever looks after the
// game. The game reads every journal back through the same reader before it
// writes it, and begins no change that the reader would refuse.
//
// A journal of the version before (its first line "Dravenmoor changes 1")
// held a mailbox's lines whole, before and after, in a Replace step; it is
// still carried out, its mailbox step held to the same rules (the lines
// after must be the lines before with their first ones dropped, and at most
// an answer added at the end).
#include "records/journal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/user_record.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t JOURNAL_FILE = 38;
constexpr int16_t STEP_FILE = 39;
const std::string JOURNAL = "CHANGES.JNL";
const std::string JOURNAL_HEAD = "Dravenmoor changes 2";
// The journal of the version before: a mailbox held whole in a Replace step.
const std::string EARLIER_JOURNAL_HEAD = "Dravenmoor changes 1";
const std::string JOURNAL_END = "End of the changes";
const std::string CHECK_PREFIX = "Check ";
const std::string LINE_END = "\r\n";
// The code lines of a mailbox (the mail's): a proposal's beginning, the end
// of a message, and the end of an answer to the reader's own proposal.
const std::string PROPOSAL_CODE = "%s";
const std::string MESSAGE_END_CODE = "%p";
const std::string ACCEPTED_CODE = "%y";
const std::string REFUSED_CODE = "%n";
// A real journal holds two records, a few lines and the checks of a
// mailbox (one of the version before held a mailbox twice); one beyond this
// was not written by the game.
constexpr int64_t LARGEST_JOURNAL = 16 * 1024 * 1024;
constexpr int64_t MOST_STEPS = 1000;
constexpr int MOST_SET_ASIDE = 99;
constexpr int64_t NO_FILE = -1;

// --- What the journal may name and hold -------------------------------------

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A user number as the game writes it in a file name: 1 to 32767, no
// leading zero.
bool IsUserNumberText(const std::string& text) {
    return AllDigits(text) && text[0] != '0' && text.size() <= 5 && std::stol(text) <= INT16_MAX;
}

bool IsUserRecordName(const std::string& name) {
    return name.starts_with("USER") && IsUserNumberText(name.substr(4));
}

bool IsMailboxName(const std::string& name) {
    return name.starts_with("MAIL") && name.ends_with(".ML") && IsUserNumberText(name.substr(4, name.size() - 7));
}

bool IsSleepersListName(const std::string& name) {
    return name.size() == 9 && name.ends_with(".SLP") && IsLocationCode(name.substr(0, 5));
}

// Whether every line is one a data file can hold.
bool LinesWhole(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(), LineCanBeHeld);
}

bool IsMailCode(const std::string& line) {
    return line == PROPOSAL_CODE || line == MESSAGE_END_CODE || line == ACCEPTED_CODE || line == REFUSED_CODE;
}

// Whether lines are one message as a change mails it: an attack report
// (ended by "%p") or an answer to a proposal (ended by "%y" or "%n"), with
// no code line before its end. A change never mails a proposal.
bool IsOneMessage(const std::vector<std::string>& lines, bool answerOnly) {
    if (lines.empty()) return false;
    const std::string& last = lines.back();
    const bool ended = last == ACCEPTED_CODE || last == REFUSED_CODE || (!answerOnly && last == MESSAGE_END_CODE);
    return ended && std::none_of(lines.begin(), lines.end() - 1, IsMailCode);
}

// --- Lines written safely ---------------------------------------------------

// A line of a data file may hold any byte but a line end; in the journal the
// bytes that could end or cut a line (and the escape itself) are written as
// "\" and two hex digits.
std::string Escaped(const std::string& line) {
    std::string out;
    for (char c : line) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 32 || byte == 127 || c == '\\') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "\\%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescaped(const std::string& line, std::string& out) {
    out.clear();
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        if (i + 2 >= line.size()) return false;
        int high = HexDigit(line[i + 1]);
        int low = HexDigit(line[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// CRC-32 carried on over more bytes: start from 0xFFFFFFFF, and the check
// is the value with every bit turned at the end.
uint32_t CrcOn(uint32_t crc, const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    for (char c : bytes) crc = table[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t Crc32(const std::string& bytes) { return CrcOn(0xFFFFFFFFu, bytes) ^ 0xFFFFFFFFu; }

std::string Hex(uint32_t value) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", value);
    return hex;
}

std::string CheckLine(const std::string& body) { return CHECK_PREFIX + Hex(Crc32(body)); }

// The check of lines, taken one line at a time.
class LinesChecker {
public:
    void add(const std::string& line) {
        crc_ = CrcOn(CrcOn(crc_, line), LINE_END);
        ++check_.lines;
        check_.length += static_cast<int64_t>(line.size() + LINE_END.size());
    }
    void add(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) add(line);
    }
    LinesCheck done() const {
        LinesCheck check = check_;
        check.check = crc_ ^ 0xFFFFFFFFu;
        return check;
    }

private:
    LinesCheck check_;
    uint32_t crc_ = 0xFFFFFFFFu;
};

// --- The journal's text -------------------------------------------------------

const char* KindWord(ChangeStep::Kind kind) {
    switch (kind) {
        case ChangeStep::Kind::Replace: return "Replace";
        case ChangeStep::Kind::CutBack: return "Cut back";
        case ChangeStep::Kind::Append: return "Append";
        case ChangeStep::Kind::RemoveLine: return "Remove line";
        case ChangeStep::Kind::Ranking: return "Ranking";
    }
    return "";
}

// What a mailbox that is not there is told as.
const LinesCheck NO_LINES_THERE{NO_FILE, 0, 0};

class JournalWriter {
public:
    void line(const std::string& text) { body_ += Escaped(text) + LINE_END; }
    void number(int64_t value) { line(std::to_string(value)); }
    // Lines of a file: their count, or -1 for no file.
    void lines(bool there, const std::vector<std::string>& lines) {
        number(there ? static_cast<int64_t>(lines.size()) : -1);
        for (const std::string& text : lines) line(text);
    }
    // The check of lines: their count (-1: no file), length and CRC-32.
    void check(const LinesCheck& check) {
        number(check.lines);
        number(check.length);
        line(Hex(check.check));
    }
    std::string finished() const { return body_ + CheckLine(body_) + LINE_END; }

private:
    std::string body_;
};

std::string JournalText(const ChangeSet& changes) {
    JournalWriter out;
    out.line(JOURNAL_HEAD);
    out.line(changes.what);
    out.number(static_cast<int64_t>(changes.steps.size()));
    for (const ChangeStep& step : changes.steps) {
        out.line(KindWord(step.kind));
        out.number(step.onlyAfter);
        switch (step.kind) {
            case ChangeStep::Kind::Replace:
                out.line(step.file);
                out.lines(step.existedBefore, step.before);
                out.lines(step.existsAfter, step.after);
                break;
            case ChangeStep::Kind::CutBack:
                out.line(step.file);
                out.check(step.existedBefore ? step.linesBefore : NO_LINES_THERE);
                out.number(step.linesDropped);
                out.lines(true, step.after);
                out.check(step.linesAfter);
                break;
            case ChangeStep::Kind::Append:
                out.line(step.file);
                out.number(step.lengthBefore);
                out.lines(true, step.after);
                break;
            case ChangeStep::Kind::RemoveLine:
                out.line(step.file);
                out.line(step.after.empty() ? "" : step.after.front());
                break;
            case ChangeStep::Kind::Ranking:
                out.line(step.ranking.line1);
                out.line(step.ranking.line2);
                out.line(step.ranking.handle);
                out.number(step.ranking.experience);
                out.number(step.ranking.completions);
                break;
        }
    }
    out.line(JOURNAL_END);
    return out.finished();
}

// The fewest first lines of before (one at least) whose dropping leaves
// lines that after begins with: before's size when none does. Worked out
// in one pass (the prefix function of after, run over before from its
// second line), as after's lines may be many.
size_t FirstLinesDropped(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    if (before.empty()) return 0;
    std::vector<size_t> border(after.size(), 0);
    for (size_t i = 1, k = 0; i < after.size(); ++i) {
        while (k > 0 && after[i] != after[k]) k = border[k - 1];
        if (after[i] == after[k]) ++k;
        border[i] = k;
    }
    size_t matched = 0;  // the lines of after that the lines of before so far end with
    for (size_t i = 1; i < before.size(); ++i) {
        while (matched > 0 && (matched == after.size() || before[i] != after[matched])) matched = border[matched - 1];
        if (matched < after.size() && before[i] == after[matched]) ++matched;
    }
    return before.size() - matched;
}

// Reads a journal's text back; false when it is not exactly a journal the
// game writes (its check, its form, its names, its numbers, and what its
// steps do), with why() in words.
class JournalReader {
public:
    explicit JournalReader(const std::string& text) : text_(text) {}

    bool read(ChangeSet& changes) {
        if (!verified()) return fail("its check line does not hold for its lines.");
        const std::string head = take();
        if (head == EARLIER_JOURNAL_HEAD)
            earlier_ = true;
        else if (head != JOURNAL_HEAD)
            return fail("it is no journal of changes of this game.");
        changes.what = take();
        int64_t count = number(0, MOST_STEPS);
        for (int64_t i = 0; ok_ && i < count; ++i) {
            ChangeStep step;
            if (!takeStep(step, static_cast<int>(i))) return false;
            changes.steps.push_back(std::move(step));
        }
        if (!ok_) return false;
        if (take() != JOURNAL_END || at_ != body_.size()) return fail("it does not end where its steps do.");
        return eachFileOnce(changes);
    }
    const std::string& why() const { return why_; }

private:
    bool fail(const std::string& why) {
        if (why_.empty()) why_ = why;
        ok_ = false;
        return false;
    }
    // The body before the check line, when the check holds.
    bool verified() {
        if (!text_.ends_with(LINE_END)) return false;
        size_t checkStart = text_.rfind(LINE_END, text_.size() - LINE_END.size() - 1);
        if (checkStart == std::string::npos) return false;
        checkStart += LINE_END.size();
        body_ = text_.substr(0, checkStart);
        std::string check = text_.substr(checkStart, text_.size() - checkStart - LINE_END.size());
        return check == CheckLine(body_);
    }
    std::string take() {
        size_t end = body_.find(LINE_END, at_);
        if (!ok_ || end == std::string::npos) {
            fail("it ends before its end line.");
            return "";
        }
        std::string line;
        if (!Unescaped(body_.substr(at_, end - at_), line)) fail("a line holds an escape the game does not write.");
        at_ = end + LINE_END.size();
        return line;
    }
    // A whole number from low to high, written as the writer writes it.
    int64_t number(int64_t low, int64_t high) {
        std::string text = take();
        bool negative = text.starts_with("-");
        std::string digits = negative ? text.substr(1) : text;
        if (!AllDigits(digits) || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0') ||
            (negative && digits == "0")) {
            fail("a number is not written as the game writes one.");
            return low;
        }
        int64_t value = std::stoll(digits) * (negative ? -1 : 1);
        if (value < low || value > high) {
            fail("a number is beyond its range.");
            return low;
        }
        return value;
    }
    bool takeLines(bool& there, std::vector<std::string>& lines) {
        int64_t count = number(-1, static_cast<int64_t>(body_.size()));
        there = count >= 0;
        for (int64_t i = 0; ok_ && i < count; ++i) lines.push_back(take());
        return ok_;
    }
    // The check of lines as the writer writes it (low: the least count).
    LinesCheck takeCheck(int64_t low) {
        LinesCheck check;
        check.lines = number(low, INT32_MAX);
        check.length = number(0, INT32_MAX);
        std::string hex = take();
        if (hex.size() != 8 || !std::all_of(hex.begin(), hex.end(), [](char c) { return HexDigit(c) >= 0; })) {
            fail("a check of lines is not written as the game writes one.");
            return check;
        }
        check.check = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
        return check;
    }

    bool takeStep(ChangeStep& step, int index) {
        const std::string kind = take();
        const int64_t onlyAfter = number(INT32_MIN, INT32_MAX);
        if (ok_ && (onlyAfter < -1 || onlyAfter >= index))
            return fail("step " + std::to_string(index + 1) + " is to follow a step that is not before it.");
        step.onlyAfter = static_cast<int>(onlyAfter);
        if (kind == KindWord(ChangeStep::Kind::Replace)) return takeReplace(step);
        if (kind == KindWord(ChangeStep::Kind::CutBack) && !earlier_) return takeCutBack(step);
        if (kind == KindWord(ChangeStep::Kind::Append)) return takeAppend(step);
        if (kind == KindWord(ChangeStep::Kind::RemoveLine)) return takeRemoveLine(step);
        if (kind == KindWord(ChangeStep::Kind::Ranking)) return takeRanking(step);
        return fail("step " + std::to_string(index + 1) + " is of no kind the game writes.");
    }

    // A record is only ever given new lines, a whole record's as the game
    // writes one.
    bool takeReplace(ChangeStep& step) {
        step.kind = ChangeStep::Kind::Replace;
        step.file = take();
        takeLines(step.existedBefore, step.before);
        takeLines(step.existsAfter, step.after);
        if (!ok_) return false;
        if (earlier_ && IsMailboxName(step.file)) return mailboxOfEarlierJournal(step);
        const std::string file = DataPath(step.file);
        if (!IsUserRecordName(step.file)) return fail(file + " is no user record: a change replaces only a record.");
        if (!step.existedBefore) return fail(file + " does not exist: a change replaces only a record that is there.");
        if (!step.existsAfter) return fail(file + " would be removed: a change never removes a record.");
        if (!LinesWhole(step.before) || !LinesWhole(step.after))
            return fail(file + " would get a line that holds a line end or byte 26.");
        if (!IsUserRecordAsWritten(step.after)) return fail(file + " would not hold a record as the game writes one.");
        return true;
    }

    // A mailbox is only ever cut back: its first lines dropped (one at
    // least), and lines added at its end only as mail to its own owner.
    bool cutBackAsTheGameDoes(const ChangeStep& step, size_t addedLength) {
        const std::string file = DataPath(step.file);
        if (!IsMailboxName(step.file)) return fail(file + " is no mailbox: a change cuts back only a mailbox.");
        if (!step.existedBefore)
            return fail(file + " does not exist: a change cuts back only a mailbox that is there.");
        if (!LinesWhole(step.after)) return fail(file + " would get a line that holds a line end or byte 26.");
        if (!step.after.empty() && !IsOneMessage(step.after, true))
            return fail(file + " would get more than an answer to its owner's own proposal at its end.");
        const LinesCheck& before = step.linesBefore;
        const LinesCheck& after = step.linesAfter;
        const int64_t added = static_cast<int64_t>(step.after.size());
        const int64_t kept = before.lines - step.linesDropped;
        const int64_t keptLength = after.length - static_cast<int64_t>(addedLength);
        if (step.linesDropped < 1 || kept < 0 || after.lines != kept + added || before.length < 2 * before.lines ||
            keptLength < 2 * kept || keptLength > before.length - 2 * step.linesDropped ||
            (after.lines == 0 && after != LinesCheck{}))
            return fail(file + " would not be cut back as the game cuts back a mailbox.");
        return true;
    }

    bool takeCutBack(ChangeStep& step) {
        step.kind = ChangeStep::Kind::CutBack;
        step.file = take();
        step.linesBefore = takeCheck(NO_FILE);
        step.linesDropped = number(0, INT32_MAX);
        bool there = true;
        takeLines(there, step.after);
        step.linesAfter = takeCheck(0);
        if (!ok_) return false;
        if (!there) return fail("a mailbox's lines added are not written as the game writes them.");
        step.existedBefore = step.linesBefore.lines != NO_FILE;
        step.existsAfter = step.linesAfter.lines > 0;
        return cutBackAsTheGameDoes(step, static_cast<size_t>(LinesLength(step.after)));
    }

    // A mailbox step of the version before, its lines before and after held
    // whole, becomes a cut back: its first lines dropped, and the rest of
    // the lines after added.
    bool mailboxOfEarlierJournal(ChangeStep& step) {
        step.kind = ChangeStep::Kind::CutBack;
        if (!LinesWhole(step.before) || !LinesWhole(step.after))
            return fail(DataPath(step.file) + " would get a line that holds a line end or byte 26.");
        if (step.existsAfter == step.after.empty())
            return fail(DataPath(step.file) + " would not be cut back as the game cuts back a mailbox.");
        const size_t dropped = FirstLinesDropped(step.before, step.after);
        const size_t kept = step.before.size() - dropped;
        step.linesBefore = CheckOfLines(step.before);
        step.linesAfter = CheckOfLines(step.after);
        step.linesDropped = static_cast<int64_t>(dropped);
        step.before.clear();
        step.after.erase(step.after.begin(), step.after.begin() + static_cast<std::ptrdiff_t>(kept));
        return cutBackAsTheGameDoes(step, static_cast<size_t>(LinesLength(step.after)));
    }

    bool takeAppend(ChangeStep& step) {
        step.kind = ChangeStep::Kind::Append;
        step.file = take();
        step.lengthBefore = number(NO_FILE, INT32_MAX);
        bool there = true;
        takeLines(there, step.after);
        if (!ok_) return false;
        const std::string file = DataPath(step.file);
        const bool mailbox = IsMailboxName(step.file);
        if (!mailbox && step.file != TODAYS_NEWS_FILE)
            return fail(file + " is neither a mailbox nor today's news: a change appends to nothing else.");
        if (!there || step.after.empty()) return fail(file + " would be appended no lines.");
        if (!LinesWhole(step.after)) return fail(file + " would get a line that holds a line end or byte 26.");
        if (mailbox && !IsOneMessage(step.after, false))
            return fail(file + " would get mail that is not one message as the game mails it.");
        return true;
    }

    bool takeRemoveLine(ChangeStep& step) {
        step.kind = ChangeStep::Kind::RemoveLine;
        step.file = take();
        step.after = {take()};
        if (!ok_) return false;
        const std::string file = DataPath(step.file);
        if (!IsSleepersListName(step.file))
            return fail(file + " is no sleepers list: a change takes lines out of nothing else.");
        if (step.after.front().empty() || !LinesWhole(step.after))
            return fail(file + " would lose a line that is no handle.");
        return true;
    }

    bool takeRanking(ChangeStep& step) {
        step.kind = ChangeStep::Kind::Ranking;
        step.ranking.line1 = take();
        step.ranking.line2 = take();
        step.ranking.handle = take();
        step.ranking.experience = static_cast<int16_t>(number(INT16_MIN, INT16_MAX));
        step.ranking.completions = static_cast<int16_t>(number(INT16_MIN, INT16_MAX));
        if (!ok_) return false;
        if (!IsRankingAsWritten(step.ranking))
            return fail("the entry for data/" + SCORE_LIST + " is not one that the score list writes.");
        return true;
    }

    // No file is changed by two steps: the second would find the file
    // changed since the change was worked out, and be passed over.
    bool eachFileOnce(const ChangeSet& changes) {
        std::set<std::string> files;
        for (const ChangeStep& step : changes.steps) {
            const std::string file = step.kind == ChangeStep::Kind::Ranking ? SCORE_LIST : step.file;
            if (!files.insert(upper_case(file)).second)
                return fail(DataPath(file) + " is changed by two steps of one change.");
        }
        return true;
    }

    static int64_t LinesLength(const std::vector<std::string>& lines) {
        int64_t length = 0;
        for (const std::string& line : lines) length += static_cast<int64_t>(line.size() + LINE_END.size());
        return length;
    }

    const std::string& text_;
    std::string body_;
    size_t at_ = 0;
    bool ok_ = true;
    bool earlier_ = false;
    std::string why_;
};

// --- Carrying it out ------------------------------------------------------------

enum class Step { Done, Skipped, Failed };

// The last failure, in words: "data/USER5 could not be written: the disk
// is full." A step that failed to read its file says so, whatever it was
// doing. Only a disk that failed counts as a read here: an access error (no
// plain file, far too large) befalls writes too, and is told as the write.
std::string Problem(const std::string& file, const std::string& doing) {
    bool reading = last_failure_number() == ERR_DEVICE_IO;
    return CouldNotBe(reading ? "read" : doing, file);
}

// "The data folder could not be put on the disk: the disk failed
// (input/output error).", for the failure just reported.
std::string Unflushed() { return "The data folder could not be put on the disk: " + FailureReason() + "."; }

// The lines of a step's file as they are now (none, and there false, for a
// missing file); false (problem says why) when it could not be read.
bool ReadStepFile(const ChangeStep& step, bool& there, std::vector<std::string>& now, std::string& problem) {
    uint64_t before = failure_count();
    there = data_file_exists(step.file);
    if (there) now = ReadDataLines(STEP_FILE, step.file);
    if (failure_count() == before) return true;
    problem = Problem(step.file, "read");
    return false;
}

// A record replaced: while it holds what it held when the change was worked
// out, it gets its new lines. The reader lets through only a record that was
// there and stays (a record is never made or removed by a change, in a
// journal of the version before neither).
Step Replace(const ChangeStep& step, std::string& problem) {
    bool there = false;
    std::vector<std::string> now;
    if (!ReadStepFile(step, there, now, problem)) return Step::Failed;
    if (there && now == step.after) return Step::Done;
    if (!there || now != step.before) return Step::Skipped;  // changed since: its own later state wins
    if (WriteDataLines(STEP_FILE, step.file, step.after)) return Step::Done;
    problem = Problem(step.file, "written");
    return Step::Failed;
}

// A mailbox cut back: while its lines are those it had, its first lines go
// and the lines added follow the rest; lines that are already those it is
// cut back to are left; any other lines were someone else's change, which
// wins.
Step CutBack(const ChangeStep& step, std::string& problem) {
    bool there = false;
    std::vector<std::string> now;
    if (!ReadStepFile(step, there, now, problem)) return Step::Failed;
    if (!there) return step.existsAfter ? Step::Skipped : Step::Done;
    const LinesCheck check = CheckOfLines(now);
    if (step.existsAfter && check == step.linesAfter) return Step::Done;
    if (check != step.linesBefore) return Step::Skipped;
    now.erase(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(step.linesDropped));
    now.insert(now.end(), step.after.begin(), step.after.end());
    uint64_t before = failure_count();
    if (!now.empty()) {
        if (WriteDataLines(STEP_FILE, step.file, now)) return Step::Done;
    } else {
        delete_file(step.file);
        if (failure_count() == before) return Step::Done;
    }
    problem = Problem(step.file, "written");
    return Step::Failed;
}

// A file that grew since the change was worked out holds the lines already
// (whole, perhaps after the line end the append gave a last line that had
// none), or holds them torn (an append cut short and not cut back, a power
// cut): it is then written anew as it was and the lines, whole. A file that
// holds anything else was changed by someone else: its own state wins.
Step FinishGrownFile(const ChangeStep& step, std::string& problem) {
    uint64_t before = failure_count();
    open_file(STEP_FILE, step.file, FileMode::Read);
    int32_t length = file_length(STEP_FILE);
    std::string bytes = take_rest_of_file(STEP_FILE);
    close_file(STEP_FILE);
    if (failure_count() != before) {
        problem = Problem(step.file, "read");
        return Step::Failed;
    }
    size_t start = static_cast<size_t>(std::max<int64_t>(step.lengthBefore, 0));
    // Bytes past an end-of-file mark cannot be compared: the lines count as
    // there, as the length says.
    if (bytes.size() != static_cast<size_t>(length) || bytes.size() < start) return Step::Done;
    std::string lines;
    for (const std::string& line : step.after) lines += line + LINE_END;
    const std::string tail = bytes.substr(start);
    const std::string ended = LINE_END + lines;
    if (tail == lines || tail == ended) return Step::Done;
    if (!lines.starts_with(tail) && !ended.starts_with(tail)) return Step::Skipped;
    std::string head = bytes.substr(0, start);
    if (!head.empty() && !head.ends_with("\r") && !head.ends_with("\n")) head += LINE_END;
    open_file(STEP_FILE, step.file, FileMode::Write);
    if (failure_count() == before) {
        print_to_file(STEP_FILE, head + lines, false);
        close_file(STEP_FILE);
    }
    if (failure_count() == before) return Step::Done;
    problem = Problem(step.file, "written");
    return Step::Failed;
}

Step Append(const ChangeStep& step, std::string& problem) {
    uint64_t before = failure_count();
    int64_t length = data_file_size(step.file);
    if (failure_count() != before) {
        problem = Problem(step.file, "read");
        return Step::Failed;
    }
    if (length > step.lengthBefore) return FinishGrownFile(step, problem);
    // Shorter than it was: someone else's change, which wins.
    if (length != step.lengthBefore) return Step::Skipped;
    open_file(STEP_FILE, step.file, FileMode::Append);
    if (failure_count() == before) {
        for (const std::string& line : step.after) print_to_file(STEP_FILE, line);
        close_file(STEP_FILE);
    }
    if (failure_count() == before) return Step::Done;
    problem = Problem(step.file, "written");
    return Step::Failed;
}

Step Make(const ChangeStep& step, std::string& problem) {
    switch (step.kind) {
        case ChangeStep::Kind::Replace: return Replace(step, problem);
        case ChangeStep::Kind::CutBack: return CutBack(step, problem);
        case ChangeStep::Kind::Append: return Append(step, problem);
        case ChangeStep::Kind::RemoveLine:
            if (RemoveLine(step.file, step.after.front())) return Step::Done;
            problem = Problem(step.file, "rewritten");
            return Step::Failed;
        case ChangeStep::Kind::Ranking:
            if (MergeRanking(step.ranking)) return Step::Done;
            problem = Problem(SCORE_LIST, "rewritten");
            return Step::Failed;
    }
    return Step::Failed;
}

// Puts on the disk every file that a change's steps may have changed: a run
// that stopped may have made a step and ended before it flushed, and the
// step is then found made. False (problem says why) when the disk failed.
bool SettleSteps(const ChangeSet& changes, std::string& problem) {
    for (const ChangeStep& step : changes.steps) {
        std::vector<std::string> files = {step.file};
        if (step.kind == ChangeStep::Kind::Ranking) files = {SCORE_LIST, SCORE_BACKUP};
        for (const std::string& file : files) {
            if (settle_data_file(file)) continue;
            problem = CouldNotBe("put on the disk", file);
            return false;
        }
    }
    return true;
}

// Every step in turn, then the journal removed; false (problem says why) at
// the first failure, with the journal kept. Each file a step changes is on
// the disk when its step is made; the folder's names go on the disk once,
// after the last step and before the journal goes. A journal that a stopped
// run left puts the files of its steps on the disk too, those it finds made
// as well.
bool CarryOut(const ChangeSet& changes, std::string& problem, bool leftByAStoppedRun) {
    {
        FileChangeGroup steps;
        std::vector<Step> made;
        for (const ChangeStep& step : changes.steps) {
            // The reader lets a step follow only a step before it.
            bool follows = step.onlyAfter < 0 || (static_cast<size_t>(step.onlyAfter) < made.size() &&
                                                  made[static_cast<size_t>(step.onlyAfter)] == Step::Done);
            Step result = follows ? Make(step, problem) : Step::Skipped;
            if (result == Step::Failed) return false;
            made.push_back(result);
        }
        if (leftByAStoppedRun && !SettleSteps(changes, problem)) return false;
    }
    // Every step is on the disk before the journal goes, also where this
    // change is part of a larger one; while the disk does not take them, the
    // journal stays to make them again.
    if (!flush_file_changes()) {
        problem = Unflushed();
        return false;
    }
    uint64_t before = failure_count();
    delete_file(JOURNAL);
    if (failure_count() == before) return true;
    problem = Problem(JOURNAL, "removed");
    return false;
}

// Sets a damaged journal aside under the first free name of NAME.BAD,
// NAME.BAD2 ...; false (problem says why) when it could not be moved.
bool SetAside(const std::string& journal, std::string& name, std::string& problem) {
    std::string stem = journal.substr(0, journal.find('.'));
    for (int n = 1; n <= MOST_SET_ASIDE; ++n) {
        name = stem + ".BAD" + (n == 1 ? "" : std::to_string(n));
        uint64_t before = failure_count();
        if (data_file_exists(name)) {
            if (failure_count() == before) continue;
            problem = Problem(name, "looked at");
            return false;
        }
        rename_file(journal, name);
        if (failure_count() == before) return true;
        problem = DataPath(journal) + " could not be renamed " + DataPath(name) + ": " + FailureReason() + ".";
        return false;
    }
    problem = DataPath(stem + ".BAD") + " to " + DataPath(stem + ".BAD" + std::to_string(MOST_SET_ASIDE)) +
              " are all taken.";
    return false;
}

// A journal at the start: carried out, set aside or kept.
StartingChanges FinishJournal(const std::string& journal) {
    StartingChanges result;
    uint64_t before = failure_count();
    int64_t size = data_file_size(journal);
    if (failure_count() != before) {
        result.outcome = StartingChanges::Outcome::Blocked;
        result.problem = Problem(journal, "read");
        return result;
    }
    if (size < 0) return result;
    ChangeSet changes;
    bool sound = false;
    if (journal == JOURNAL && size <= LARGEST_JOURNAL) {
        open_file(JOURNAL_FILE, journal, FileMode::Read);
        std::string text = take_rest_of_file(JOURNAL_FILE);
        close_file(JOURNAL_FILE);
        if (failure_count() != before) {
            result.outcome = StartingChanges::Outcome::Blocked;
            result.problem = Problem(journal, "read");
            return result;
        }
        sound = JournalReader(text).read(changes);
    }
    if (!sound) {
        result.journal = journal;
        result.damaged = true;
        result.outcome = SetAside(journal, result.setAsideAs, result.problem) ? StartingChanges::Outcome::SetAside
                                                                              : StartingChanges::Outcome::Blocked;
        return result;
    }
    result.journal = journal;
    result.what = changes.what;
    if (CarryOut(changes, result.problem, true))
        result.outcome = StartingChanges::Outcome::Finished;
    else
        result.outcome = StartingChanges::Outcome::Blocked;
    return result;
}

}  // namespace

// --- Working a change out ------------------------------------------------------

LinesCheck CheckOfLines(const std::vector<std::string>& lines) {
    LinesChecker checker;
    checker.add(lines);
    return checker.done();
}

int ChangeSet::add(ChangeStep step) {
    steps.push_back(std::move(step));
    return static_cast<int>(steps.size()) - 1;
}

int ChangeSet::replace(const std::string& file, const std::vector<std::string>& after, int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::Replace;
    step.file = file;
    uint64_t before = failure_count();
    step.existedBefore = data_file_exists(file);
    if (step.existedBefore) step.before = ReadDataLines(STEP_FILE, file);
    if (failure_count() != before && problem.empty()) problem = Problem(file, "read");
    step.after = after;
    step.onlyAfter = onlyAfter;
    return add(std::move(step));
}

int ChangeSet::cutBack(const std::string& file, const std::vector<std::string>& kept,
                       const std::vector<std::string>& added, int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::CutBack;
    step.file = file;
    uint64_t before = failure_count();
    step.existedBefore = data_file_exists(file);
    std::vector<std::string> lines;
    if (step.existedBefore) lines = ReadDataLines(STEP_FILE, file);
    if (failure_count() != before) {
        if (problem.empty()) problem = Problem(file, "read");
    } else if (step.existedBefore &&
               (lines.size() < kept.size() ||
                !std::equal(kept.begin(), kept.end(), lines.end() - static_cast<std::ptrdiff_t>(kept.size())))) {
        // What was read of it is no longer what it holds.
        if (problem.empty()) problem = DataPath(file) + " does not end with the lines that were to be kept.";
    }
    step.linesBefore = CheckOfLines(lines);
    step.linesDropped = static_cast<int64_t>(lines.size() >= kept.size() ? lines.size() - kept.size() : 0);
    step.after = added;
    LinesChecker after;
    after.add(kept);
    after.add(added);
    step.linesAfter = after.done();
    step.existsAfter = step.linesAfter.lines > 0;
    step.onlyAfter = onlyAfter;
    return add(std::move(step));
}

int ChangeSet::append(const std::string& file, const std::vector<std::string>& lines, int onlyAfter) {
    if (lines.empty()) return -1;
    ChangeStep step;
    step.kind = ChangeStep::Kind::Append;
    step.file = file;
    uint64_t before = failure_count();
    step.lengthBefore = data_file_size(file);
    if (failure_count() != before && problem.empty()) problem = Problem(file, "read");
    if (step.lengthBefore > INT32_MAX && problem.empty()) problem = DataPath(file) + " is far too large.";
    step.after = lines;
    step.onlyAfter = onlyAfter;
    return add(std::move(step));
}

int ChangeSet::removeLine(const std::string& file, const std::string& line, int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::RemoveLine;
    step.file = file;
    step.after = {line};
    step.onlyAfter = onlyAfter;
    return add(std::move(step));
}

int ChangeSet::mergeRanking(const RankedCharacter& ranking, int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::Ranking;
    step.ranking = ranking;
    step.onlyAfter = onlyAfter;
    return add(std::move(step));
}

ChangeOutcome MakeChanges(const ChangeSet& changes, std::string& problem) {
    problem = changes.problem;
    if (!problem.empty()) return ChangeOutcome::NotBegun;
    // A change too large for a journal that the start would read is not
    // begun.
    const std::string text = JournalText(changes);
    if (static_cast<int64_t>(text.size()) > LARGEST_JOURNAL) {
        problem = "the change is too large for its journal.";
        return ChangeOutcome::NotBegun;
    }
    // The journal is read back as the start would read it: a change that the
    // start would set aside is not begun, and what is carried out now is
    // what the start would carry out.
    ChangeSet journal;
    JournalReader reader(text);
    if (!reader.read(journal)) {
        problem = reader.why();
        return ChangeOutcome::NotBegun;
    }
    // Every file the change writes must take it: otherwise nothing begins.
    for (const ChangeStep& step : journal.steps) {
        std::string file = step.kind == ChangeStep::Kind::Ranking ? SCORE_LIST : step.file;
        if (!data_file_writable(file)) {
            problem = Problem(file, "written");
            return ChangeOutcome::NotBegun;
        }
    }
    // Written as new: never over a journal that is there.
    uint64_t before = failure_count();
    open_file(JOURNAL_FILE, JOURNAL, FileMode::WriteNew);
    if (failure_count() == before) {
        print_to_file(JOURNAL_FILE, text, false);
        close_file(JOURNAL_FILE);
    }
    if (failure_count() != before) {
        problem = Problem(JOURNAL, "written");
        return ChangeOutcome::NotBegun;
    }
    // The journal is on the disk, under its name, before any step is made.
    // Where the disk does not take it, no step is made: the journal stays,
    // and the next start makes the change.
    if (!flush_file_changes()) {
        problem = Unflushed();
        return ChangeOutcome::Unfinished;
    }
    return CarryOut(journal, problem, false) ? ChangeOutcome::Made : ChangeOutcome::Unfinished;
}

std::vector<StartingChanges> FinishInterruptedChanges() {
    std::vector<StartingChanges> results;
    // A fight journal of the earlier form cannot be checked: it is set aside.
    for (const std::string& journal : {EARLIER_FIGHT_JOURNAL, JOURNAL}) {
        StartingChanges result = FinishJournal(journal);
        if (result.outcome == StartingChanges::Outcome::None) continue;
        results.push_back(result);
        if (result.outcome == StartingChanges::Outcome::Blocked) break;
    }
    return results;
}

std::string JournalFileName() { return JOURNAL; }

}  // namespace dravenmoor
