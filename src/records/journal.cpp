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
// - a file is replaced only while it still holds what it held when the
//   change was worked out (it then gets its new lines), or already holds
//   its new lines; a file someone changed since (by hand) is left alone,
//   and the steps that follow it are left out too;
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
// only when the check holds; it may name only the files the game itself
// changes this way (user records, mailboxes, sleepers lists, today's news);
// its numbers must be in their ranges; and one far larger than a real one
// is not read. A journal that fails any of this was damaged: nothing in it
// is sure, so nothing is carried out, and it is set aside under another
// name for whoever looks after the game.
#include "records/journal.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/score_list.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t JOURNAL_FILE = 38;
constexpr int16_t STEP_FILE = 39;
const std::string JOURNAL = "CHANGES.JNL";
// The journal of a fight as an earlier version of the game kept it, without
// a check: it is set aside like a damaged one.
const std::string& OLD_FIGHT_JOURNAL = EARLIER_FIGHT_JOURNAL;
const std::string JOURNAL_HEAD = "Dravenmoor changes 1";
const std::string JOURNAL_END = "End of the changes";
const std::string CHECK_PREFIX = "Check ";
const std::string LINE_END = "\r\n";
// A real journal holds two records, a mailbox twice and a few lines; one
// beyond this was not written by the game.
constexpr int64_t LARGEST_JOURNAL = 16 * 1024 * 1024;
constexpr int MOST_SET_ASIDE = 99;
// The lines of a user record the game writes: twelve, and one more with the
// exact values of entries that have no byte of their own.
constexpr size_t RECORD_LINES_LEAST = 12;
constexpr size_t RECORD_LINES_MOST = 13;
constexpr int64_t NO_FILE = -1;

std::string DataPath(const std::string& name) { return "data/" + name; }

// --- What the journal may name ----------------------------------------------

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

uint32_t Crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) crc = table[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string CheckLine(const std::string& body) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", Crc32(body));
    return CHECK_PREFIX + hex;
}

// --- The journal's text -------------------------------------------------------

const char* KindWord(ChangeStep::Kind kind) {
    switch (kind) {
        case ChangeStep::Kind::Replace: return "Replace";
        case ChangeStep::Kind::Append: return "Append";
        case ChangeStep::Kind::RemoveLine: return "Remove line";
        case ChangeStep::Kind::Ranking: return "Ranking";
    }
    return "";
}

class JournalWriter {
public:
    void line(const std::string& text) { body_ += Escaped(text) + LINE_END; }
    void number(int64_t value) { line(std::to_string(value)); }
    // Lines of a file: their count, or -1 for no file.
    void lines(bool there, const std::vector<std::string>& lines) {
        number(there ? static_cast<int64_t>(lines.size()) : -1);
        for (const std::string& text : lines) line(text);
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

// Reads a journal's text back; false when it is not exactly a journal the
// game wrote (its check, its form, its names and its numbers).
class JournalReader {
public:
    explicit JournalReader(const std::string& text) : text_(text) {}

    bool read(ChangeSet& changes) {
        if (!verified()) return false;
        if (take() != JOURNAL_HEAD) return false;
        changes.what = take();
        int64_t count = number(0, 1000);
        for (int64_t i = 0; ok_ && i < count; ++i) {
            ChangeStep step;
            if (!takeStep(step, static_cast<int>(i))) return false;
            changes.steps.push_back(std::move(step));
        }
        return ok_ && take() == JOURNAL_END && at_ == body_.size();
    }

private:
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
            ok_ = false;
            return "";
        }
        std::string line;
        if (!Unescaped(body_.substr(at_, end - at_), line)) ok_ = false;
        at_ = end + LINE_END.size();
        return line;
    }
    // A whole number from low to high, written as the writer writes it.
    int64_t number(int64_t low, int64_t high) {
        std::string text = take();
        bool negative = text.starts_with("-");
        std::string digits = negative ? text.substr(1) : text;
        if (!AllDigits(digits) || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) {
            ok_ = false;
            return low;
        }
        int64_t value = std::stoll(digits) * (negative ? -1 : 1);
        if (value < low || value > high) {
            ok_ = false;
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
    bool takeStep(ChangeStep& step, int index) {
        std::string kind = take();
        step.onlyAfter = static_cast<int>(number(-1, index - 1));
        bool there = true;
        if (kind == KindWord(ChangeStep::Kind::Replace)) {
            step.kind = ChangeStep::Kind::Replace;
            step.file = take();
            takeLines(step.existedBefore, step.before);
            takeLines(step.existsAfter, step.after);
            if (!ok_) return false;
            // A record is only ever given new lines, a whole record's; a
            // mailbox is only ever cut back (or removed when it is empty).
            if (IsUserRecordName(step.file))
                return step.existedBefore && step.existsAfter && step.after.size() >= RECORD_LINES_LEAST &&
                       step.after.size() <= RECORD_LINES_MOST;
            return IsMailboxName(step.file) && step.existedBefore;
        }
        if (kind == KindWord(ChangeStep::Kind::Append)) {
            step.kind = ChangeStep::Kind::Append;
            step.file = take();
            step.lengthBefore = number(NO_FILE, INT32_MAX);
            takeLines(there, step.after);
            return ok_ && there && (IsMailboxName(step.file) || step.file == TODAYS_NEWS_FILE);
        }
        if (kind == KindWord(ChangeStep::Kind::RemoveLine)) {
            step.kind = ChangeStep::Kind::RemoveLine;
            step.file = take();
            step.after = {take()};
            return ok_ && IsSleepersListName(step.file);
        }
        if (kind == KindWord(ChangeStep::Kind::Ranking)) {
            step.kind = ChangeStep::Kind::Ranking;
            step.ranking.line1 = take();
            step.ranking.line2 = take();
            step.ranking.handle = take();
            step.ranking.experience = static_cast<int16_t>(number(INT16_MIN, INT16_MAX));
            step.ranking.completions = static_cast<int16_t>(number(INT16_MIN, INT16_MAX));
            return ok_;
        }
        return false;
    }

    const std::string& text_;
    std::string body_;
    size_t at_ = 0;
    bool ok_ = true;
};

// --- Carrying it out ------------------------------------------------------------

enum class Step { Done, Skipped, Failed };

// The last failure, in words: "data/USER5 could not be written: the disk
// is full." A step that failed to read its file says so, whatever it was
// doing.
std::string Problem(const std::string& file, const std::string& doing) {
    bool reading = last_failure_number() == ERR_DEVICE_IO;
    return DataPath(file) + " could not be " + (reading ? "read" : doing) + ": " + FailureReason() + ".";
}

Step Replace(const ChangeStep& step, std::string& problem) {
    uint64_t before = failure_count();
    bool there = data_file_exists(step.file);
    std::vector<std::string> now = there ? ReadDataLines(STEP_FILE, step.file) : std::vector<std::string>{};
    if (failure_count() != before) {
        problem = Problem(step.file, "read");
        return Step::Failed;
    }
    if (there == step.existsAfter && (!there || now == step.after)) return Step::Done;
    bool untouched = there == step.existedBefore && (!there || now == step.before);
    if (!untouched) return Step::Skipped;  // changed since: its own later state wins
    if (step.existsAfter) {
        if (WriteDataLines(STEP_FILE, step.file, step.after)) return Step::Done;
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

// Every step in turn, then the journal removed; false (problem says why) at
// the first failure, with the journal kept.
bool CarryOut(const ChangeSet& changes, std::string& problem) {
    std::vector<Step> made;
    for (const ChangeStep& step : changes.steps) {
        bool follows = step.onlyAfter < 0 || made[static_cast<size_t>(step.onlyAfter)] == Step::Done;
        Step result = follows ? Make(step, problem) : Step::Skipped;
        if (result == Step::Failed) return false;
        made.push_back(result);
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
    if (CarryOut(changes, result.problem))
        result.outcome = StartingChanges::Outcome::Finished;
    else
        result.outcome = StartingChanges::Outcome::Blocked;
    return result;
}

}  // namespace

// --- Working a change out ------------------------------------------------------

int ChangeSet::add(ChangeStep step) {
    steps.push_back(std::move(step));
    return static_cast<int>(steps.size()) - 1;
}

int ChangeSet::replace(const std::string& file, const std::vector<std::string>& after, bool existsAfter,
                       int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::Replace;
    step.file = file;
    uint64_t before = failure_count();
    step.existedBefore = data_file_exists(file);
    if (step.existedBefore) step.before = ReadDataLines(STEP_FILE, file);
    if (failure_count() != before && problem.empty()) problem = Problem(file, "read");
    step.after = after;
    step.existsAfter = existsAfter;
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
    // Every file the change writes must take it: otherwise nothing begins.
    for (const ChangeStep& step : changes.steps) {
        std::string file = step.kind == ChangeStep::Kind::Ranking ? SCORE_LIST : step.file;
        if (!data_file_writable(file)) {
            problem = Problem(file, "written");
            return ChangeOutcome::NotBegun;
        }
    }
    // A change too large for a journal that the start would read (a
    // mailbox of many megabytes) is not begun.
    const std::string text = JournalText(changes);
    if (static_cast<int64_t>(text.size()) > LARGEST_JOURNAL) {
        problem = "the change is too large for its journal (a mailbox of many megabytes?).";
        return ChangeOutcome::NotBegun;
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
    return CarryOut(changes, problem) ? ChangeOutcome::Made : ChangeOutcome::Unfinished;
}

std::vector<StartingChanges> FinishInterruptedChanges() {
    std::vector<StartingChanges> results;
    // A fight journal of the earlier form cannot be checked: it is set aside.
    for (const std::string& journal : {OLD_FIGHT_JOURNAL, JOURNAL}) {
        StartingChanges result = FinishJournal(journal);
        if (result.outcome == StartingChanges::Outcome::None) continue;
        results.push_back(result);
        if (result.outcome == StartingChanges::Outcome::Blocked) break;
    }
    return results;
}

std::string JournalFileName() { return JOURNAL; }

}  // namespace dravenmoor
