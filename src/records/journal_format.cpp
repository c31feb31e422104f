// The journal's text: data/CHANGES.JNL, written in one piece, read back
// whole.
//
//   Dravenmoor changes 2          the form (1: the version before)
//   A sleeper slain               the kind of change (journal_contents.cpp)
//   6                             the number of steps, then each step:
//   Replace                       its kind
//   -1                            the step it follows (-1: none)
//   ...                           its fields: a file's name, numbers, lines
//   End of the changes
//   Check 1A2B3C4D                CRC-32 of every byte before this line
//
// Lines of files are written as their count (-1: no file) and then each
// line; the bytes that could end or cut a line (and the escape itself) as
// "\" and two hex digits. The check of a file's lines is their count,
// length and CRC-32 (LinesCheck).
//
// The reader takes only a journal exactly as the game writes one: its check
// holds, its form and numbers are the writer's, every step keeps the rules
// of its kind (what file it may name, what lines it may write), and the
// change as a whole has the shape of its kind (journal_contents.cpp). A
// journal of the version before (its first line "Dravenmoor changes 1")
// held a mailbox's lines whole, before and after, in a Replace step; it is
// still read, its mailbox step made a cut back and held to the same rules
// (the lines after must be the lines before with their first ones dropped,
// and at most an answer added at the end).
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "records/data_files.h"
#include "records/journal_internal.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/user_record.h"

#include "console/no_platform.h"

namespace dravenmoor::journal_detail {

namespace {

const std::string JOURNAL_HEAD = "Dravenmoor changes 2";
const std::string EARLIER_JOURNAL_HEAD = "Dravenmoor changes 1";
const std::string JOURNAL_END = "End of the changes";
const std::string CHECK_PREFIX = "Check ";
constexpr int64_t MOST_STEPS = 1000;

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

int64_t LinesLength(const std::vector<std::string>& lines) {
    int64_t length = 0;
    for (const std::string& line : lines) length += static_cast<int64_t>(line.size() + LINE_END.size());
    return length;
}

// --- The writer -----------------------------------------------------------------

const char* KindWord(ChangeStep::Kind kind) {
    switch (kind) {
        case ChangeStep::Kind::Replace: return "Replace";
        case ChangeStep::Kind::CutBack: return "Cut back";
        case ChangeStep::Kind::Append: return "Append";
        case ChangeStep::Kind::RemoveLine: return "Remove line";
        case ChangeStep::Kind::Ranking: return "Ranking";
        case ChangeStep::Kind::ListLine: return "List line";
    }
    return "";
}

// What a file that is not there is told as.
const LinesCheck NO_LINES_THERE{NO_FILE, 0, 0};

class JournalWriter {
public:
    void line(const std::string& text) { body_ += Escaped(text) + LINE_END; }
    void number(int64_t value) { line(std::to_string(value)); }
    // Lines of a file: their count, or -1 for no file.
    void lines(bool there, const std::vector<std::string>& lines) {
        number(there ? static_cast<int64_t>(lines.size()) : NO_FILE);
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

// --- The reader -----------------------------------------------------------------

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
        if (!KindOfWords(take(), changes.kind)) return fail("it names no change the game makes.");
        int64_t count = number(0, MOST_STEPS);
        for (int64_t i = 0; ok_ && i < count; ++i) {
            ChangeStep step;
            if (!takeStep(step, static_cast<int>(i))) return false;
            changes.steps.push_back(std::move(step));
        }
        if (!ok_) return false;
        if (take() != JOURNAL_END || at_ != body_.size()) return fail("it does not end where its steps do.");
        if (!eachFileOnce(changes)) return false;
        std::string why;
        if (!ShapeHolds(changes, earlier_, why)) return fail(why);
        return true;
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
        bool written = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (!written || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0') || (negative && digits == "0")) {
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
        int64_t count = number(NO_FILE, static_cast<int64_t>(body_.size()));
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
        if (kind == KindWord(ChangeStep::Kind::ListLine) && !earlier_) return takeListLine(step);
        return fail("step " + std::to_string(index + 1) + " is of no kind the game writes.");
    }

    // A record is only ever given new lines, a whole record's as the game
    // writes one (whether it may be made is the change's shape's to say).
    bool takeReplace(ChangeStep& step) {
        step.kind = ChangeStep::Kind::Replace;
        step.file = take();
        takeLines(step.existedBefore, step.before);
        takeLines(step.existsAfter, step.record);
        if (!ok_) return false;
        if (earlier_ && IsMailboxName(step.file)) return mailboxOfEarlierJournal(step);
        const std::string file = DataPath(step.file);
        if (!IsUserRecordName(step.file)) return fail(file + " is no user record: a change replaces only a record.");
        if (!step.existsAfter) return fail(file + " would be removed: a change never removes a record.");
        if (!LinesWhole(step.before) || !LinesWhole(step.record))
            return fail(file + " would get a line that holds a line end or byte 26.");
        if (!IsUserRecordAsWritten(step.record))
            return fail(file + " would not hold a record as the game writes one.");
        return true;
    }

    // A mailbox is only ever cut back: its first lines dropped (one at
    // least), and lines added at its end only as an answer to its owner's
    // own proposal.
    bool cutBackAsTheGameDoes(const ChangeStep& step) {
        const std::string file = DataPath(step.file);
        if (!IsMailboxName(step.file)) return fail(file + " is no mailbox: a change cuts back only a mailbox.");
        if (!step.existedBefore)
            return fail(file + " does not exist: a change cuts back only a mailbox that is there.");
        if (!LinesWhole(step.added)) return fail(file + " would get a line that holds a line end or byte 26.");
        if (!step.added.empty() && !IsOneMessage(step.added, true))
            return fail(file + " would get more than an answer to its owner's own proposal at its end.");
        const LinesCheck& before = step.linesBefore;
        const LinesCheck& after = step.linesAfter;
        const int64_t added = static_cast<int64_t>(step.added.size());
        const int64_t kept = before.lines - step.linesDropped;
        const int64_t keptLength = after.length - LinesLength(step.added);
        if (step.linesDropped < 1 || kept < 0 || after.lines != kept + added || before.length < 2 * before.lines ||
            keptLength < 2 * kept || keptLength > before.length - 2 * step.linesDropped ||
            (after.lines == 0 && after != LinesCheck{}))
            return fail(file + " would not be cut back as the game cuts back a mailbox.");
        return true;
    }

    // The fields of a step that keeps some of its file's lines and adds
    // lines after them: the file, the check of its lines before, how many of
    // them go or stay (count), the lines added, and the check of its lines
    // after (at least leastAfter of them).
    bool takeKeptLines(ChangeStep& step, int64_t& count, int64_t leastAfter) {
        step.file = take();
        step.linesBefore = takeCheck(NO_FILE);
        count = number(0, INT32_MAX);
        bool there = true;
        takeLines(there, step.added);
        step.linesAfter = takeCheck(leastAfter);
        if (!ok_) return false;
        if (!there) return fail(DataPath(step.file) + " would get lines not written as the game writes them.");
        step.existedBefore = step.linesBefore.lines != NO_FILE;
        return true;
    }

    bool takeCutBack(ChangeStep& step) {
        step.kind = ChangeStep::Kind::CutBack;
        if (!takeKeptLines(step, step.linesDropped, 0)) return false;
        step.existsAfter = step.linesAfter.lines > 0;
        return cutBackAsTheGameDoes(step);
    }

    // A mailbox step of the version before, its lines before and after held
    // whole, becomes a cut back: its first lines dropped, and the rest of
    // the lines after added.
    bool mailboxOfEarlierJournal(ChangeStep& step) {
        step.kind = ChangeStep::Kind::CutBack;
        if (!LinesWhole(step.before) || !LinesWhole(step.record))
            return fail(DataPath(step.file) + " would get a line that holds a line end or byte 26.");
        if (step.existsAfter == step.record.empty())
            return fail(DataPath(step.file) + " would not be cut back as the game cuts back a mailbox.");
        const size_t dropped = FirstLinesDropped(step.before, step.record);
        const size_t kept = step.before.size() - dropped;
        step.linesBefore = CheckOfLines(step.before);
        step.linesAfter = CheckOfLines(step.record);
        step.linesDropped = static_cast<int64_t>(dropped);
        step.added.assign(step.record.begin() + static_cast<std::ptrdiff_t>(kept), step.record.end());
        step.before.clear();
        step.record.clear();
        return cutBackAsTheGameDoes(step);
    }

    // Lines are appended only to a mailbox (one message) or today's news
    // (lines of news), each a line the game writes there.
    bool takeAppend(ChangeStep& step) {
        step.kind = ChangeStep::Kind::Append;
        step.file = take();
        step.lengthBefore = number(NO_FILE, INT32_MAX);
        bool there = true;
        takeLines(there, step.appended);
        if (!ok_) return false;
        const std::string file = DataPath(step.file);
        const bool mailbox = IsMailboxName(step.file);
        if (!mailbox && step.file != TODAYS_NEWS_FILE)
            return fail(file + " is neither a mailbox nor today's news: a change appends to nothing else.");
        if (!there || step.appended.empty()) return fail(file + " would be appended no lines.");
        if (!LinesWhole(step.appended)) return fail(file + " would get a line that holds a line end or byte 26.");
        if (!std::all_of(step.appended.begin(), step.appended.end(), IsNoteLine))
            return fail(file + " would get a line that the game does not write: a control byte, or far too long.");
        if (mailbox && !IsOneMessage(step.appended, false))
            return fail(file + " would get mail that is not one message as the game mails it.");
        return true;
    }

    bool takeRemoveLine(ChangeStep& step) {
        step.kind = ChangeStep::Kind::RemoveLine;
        step.file = take();
        step.line = take();
        if (!ok_) return false;
        const std::string file = DataPath(step.file);
        if (!IsSleepersListName(step.file))
            return fail(file + " is no sleepers list: a change takes lines out of nothing else.");
        if (step.line.empty() || !LineCanBeHeld(step.line)) return fail(file + " would lose a line that is no handle.");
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

    // A user list keeps its first lines and gets one line after them.
    bool takeListLine(ChangeStep& step) {
        step.kind = ChangeStep::Kind::ListLine;
        if (!takeKeptLines(step, step.linesKept, 1)) return false;
        const std::string file = DataPath(step.file);
        if (!IsUserListName(step.file)) return fail(file + " is no user list: a change gives a line only to them.");
        if (step.added.size() != 1 || !LinesWhole(step.added))
            return fail(file + " would not get one line that a file can hold.");
        const LinesCheck& before = step.linesBefore;
        const LinesCheck& after = step.linesAfter;
        const int64_t keptLength = after.length - LinesLength(step.added);
        const int64_t dropped = before.lines - step.linesKept;
        const bool kept = step.existedBefore
                              ? dropped >= 0 && before.length >= 2 * before.lines &&
                                    keptLength <= before.length - 2 * dropped
                              : step.linesKept == 0 && before == NO_LINES_THERE;
        if (!kept || after.lines != step.linesKept + 1 || keptLength < 2 * step.linesKept)
            return fail(file + " would not keep its first lines as the game keeps them.");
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

    const std::string& text_;
    std::string body_;
    size_t at_ = 0;
    bool ok_ = true;
    bool earlier_ = false;
    std::string why_;
};

}  // namespace

void LinesChecker::add(const std::string& line) {
    crc_ = CrcOn(CrcOn(crc_, line), LINE_END);
    ++check_.lines;
    check_.length += static_cast<int64_t>(line.size() + LINE_END.size());
}

void LinesChecker::add(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) add(line);
}

LinesCheck LinesChecker::done() const {
    LinesCheck check = check_;
    check.check = crc_ ^ 0xFFFFFFFFu;
    return check;
}

std::string JournalText(const ChangeSet& changes) {
    JournalWriter out;
    out.line(JOURNAL_HEAD);
    out.line(ChangeWords(changes.kind));
    out.number(static_cast<int64_t>(changes.steps.size()));
    for (const ChangeStep& step : changes.steps) {
        out.line(KindWord(step.kind));
        out.number(step.onlyAfter);
        switch (step.kind) {
            case ChangeStep::Kind::Replace:
                out.line(step.file);
                out.lines(step.existedBefore, step.before);
                out.lines(step.existsAfter, step.record);
                break;
            case ChangeStep::Kind::CutBack:
            case ChangeStep::Kind::ListLine:
                out.line(step.file);
                out.check(step.existedBefore ? step.linesBefore : NO_LINES_THERE);
                out.number(step.kind == ChangeStep::Kind::CutBack ? step.linesDropped : step.linesKept);
                out.lines(true, step.added);
                out.check(step.linesAfter);
                break;
            case ChangeStep::Kind::Append:
                out.line(step.file);
                out.number(step.lengthBefore);
                out.lines(true, step.appended);
                break;
            case ChangeStep::Kind::RemoveLine:
                out.line(step.file);
                out.line(step.line);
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

bool ReadJournal(const std::string& text, ChangeSet& changes, std::string& why) {
    JournalReader reader(text);
    if (reader.read(changes)) return true;
    why = reader.why();
    return false;
}

}  // namespace dravenmoor::journal_detail

namespace dravenmoor {

LinesCheck CheckOfLines(const std::vector<std::string>& lines) {
    journal_detail::LinesChecker checker;
    checker.add(lines);
    return checker.done();
}

}  // namespace dravenmoor
