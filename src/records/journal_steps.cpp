// The steps of a change: worked out against the files as they are now, and
// made, once the journal holds them, by the run that wrote it or by the
// next start.
//
// Each step can be made twice without harm, so a journal carried out in
// part is simply carried out again:
//
// - a record is replaced only while it still holds what it held when the
//   change was worked out (or was not there, for a record made), or already
//   holds its new lines; a record someone changed since (by hand) is left
//   alone, and the steps that follow it are left out too;
// - a mailbox is cut back likewise only while its lines are those it had
//   (their number, length and check), or are already those it is cut back
//   to; the journal holds only how many first lines go and the lines added,
//   so a mailbox of many megabytes makes a small journal;
// - a user list gets its line likewise, while its lines are those it had or
//   already those it is to have;
// - lines are appended only while their file has the length it had before:
//   nothing else writes to the folder between the change and the journal's
//   end, so a longer file already has them;
// - leaving a sleepers list and merging a score entry come out the same when
//   made again.
//
// Any failure on the way (a write, a read, a look at a file) stops the
// journal where it is, and it is kept for the next try.
#include <algorithm>

#include "records/data_files.h"
#include "records/journal_internal.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"

#include "console/no_platform.h"

namespace dravenmoor::journal_detail {

namespace {

// A file that is not there, told as the check of its lines.
const LinesCheck NO_LINES{NO_FILE, 0, 0};

int64_t LinesLength(const std::vector<std::string>& lines) {
    int64_t length = 0;
    for (const std::string& line : lines) length += static_cast<int64_t>(line.size() + LINE_END.size());
    return length;
}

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

// The file becomes the lines, written whole.
Step Written(const ChangeStep& step, const std::vector<std::string>& lines, std::string& problem) {
    if (WriteDataLines(STEP_FILE, step.file, lines)) return Step::Done;
    problem = Problem(step.file, "written");
    return Step::Failed;
}

// A record replaced: while it holds what it held when the change was worked
// out (or is still not there, for a record a registration makes), it gets
// its new lines. A record is never removed by a change.
Step Replace(const ChangeStep& step, std::string& problem) {
    bool there = false;
    std::vector<std::string> now;
    if (!ReadStepFile(step, there, now, problem)) return Step::Failed;
    if (there && now == step.record) return Step::Done;
    // Changed since: its own later state wins.
    if (there != step.existedBefore || (there && now != step.before)) return Step::Skipped;
    return Written(step, step.record, problem);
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
    now.insert(now.end(), step.added.begin(), step.added.end());
    if (!now.empty()) return Written(step, now, problem);
    uint64_t before = failure_count();
    delete_file(step.file);
    if (failure_count() == before) return Step::Done;
    problem = Problem(step.file, "written");
    return Step::Failed;
}

// A user list given its line: while its lines are those it had (or it is
// still not there), it keeps its first lines and gets the line after them.
Step ListLine(const ChangeStep& step, std::string& problem) {
    bool there = false;
    std::vector<std::string> now;
    if (!ReadStepFile(step, there, now, problem)) return Step::Failed;
    const LinesCheck check = there ? CheckOfLines(now) : NO_LINES;
    if (there && check == step.linesAfter) return Step::Done;
    if (check != (step.existedBefore ? step.linesBefore : NO_LINES)) return Step::Skipped;
    now.resize(static_cast<size_t>(step.linesKept));
    now.insert(now.end(), step.added.begin(), step.added.end());
    return Written(step, now, problem);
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
    for (const std::string& line : step.appended) lines += line + LINE_END;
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
        for (const std::string& line : step.appended) print_to_file(STEP_FILE, line);
        close_file(STEP_FILE);
    }
    if (failure_count() == before) return Step::Done;
    problem = Problem(step.file, "written");
    return Step::Failed;
}

// The size a step leaves its file at, at most (0 for a step that does not
// grow it); -1, with problem, when the file could not be looked at.
int64_t SizeAfter(const ChangeStep& step, std::string& problem) {
    switch (step.kind) {
        case ChangeStep::Kind::Replace: return LinesLength(step.record);
        case ChangeStep::Kind::CutBack:
        case ChangeStep::Kind::ListLine: return step.linesAfter.length;
        // A last line without its line end gets one first.
        case ChangeStep::Kind::Append:
            return std::max<int64_t>(step.lengthBefore, 0) + static_cast<int64_t>(LINE_END.size()) +
                   LinesLength(step.appended);
        case ChangeStep::Kind::RemoveLine: return 0;
        case ChangeStep::Kind::Ranking: {
            uint64_t before = failure_count();
            int64_t size = data_file_size(SCORE_LIST);
            if (failure_count() != before) {
                problem = Problem(SCORE_LIST, "read");
                return -1;
            }
            return std::max<int64_t>(size, 0) + static_cast<int64_t>(LINE_END.size()) +
                   LinesLength({step.ranking.line1, step.ranking.line2});
        }
    }
    return 0;
}

}  // namespace

Step MakeStep(const ChangeStep& step, std::string& problem) {
    switch (step.kind) {
        case ChangeStep::Kind::Replace: return Replace(step, problem);
        case ChangeStep::Kind::CutBack: return CutBack(step, problem);
        case ChangeStep::Kind::Append: return Append(step, problem);
        case ChangeStep::Kind::RemoveLine:
            if (RemoveLine(step.file, step.line)) return Step::Done;
            problem = Problem(step.file, "rewritten");
            return Step::Failed;
        case ChangeStep::Kind::Ranking: {
            // The list's backup is only a copy: one the disk did not take
            // holds nothing up, and is told (problem) with the change made.
            std::vector<std::string> problems;
            if (MergeRanking(step.ranking, problems)) {
                if (!problems.empty()) problem = problems.front();
                return Step::Done;
            }
            problem = Problem(SCORE_LIST, "rewritten");
            return Step::Failed;
        }
        case ChangeStep::Kind::ListLine: return ListLine(step, problem);
    }
    return Step::Failed;
}

bool StepCanBeMade(const ChangeStep& step, std::string& problem) {
    const std::string file = step.kind == ChangeStep::Kind::Ranking ? SCORE_LIST : step.file;
    if (!data_file_writable(file)) {
        problem = Problem(file, "written");
        return false;
    }
    const int64_t size = SizeAfter(step, problem);
    if (size < 0) return false;
    if (size <= LARGEST_DATA_FILE) return true;
    problem = DataPath(file) + " cannot take the change: it would grow past " +
              std::to_string(LARGEST_DATA_FILE / (1024 * 1024)) + " MB, the most a data file may hold.";
    return false;
}

bool MailboxOwnersThere(const ChangeSet& changes, std::string& problem, bool& read) {
    read = true;
    int64_t users = -1;  // the lines of the password list, once read
    for (const ChangeStep& step : changes.steps) {
        if (step.kind != ChangeStep::Kind::Append || !IsMailboxName(step.file) || step.lengthBefore != NO_FILE)
            continue;
        if (users < 0) {
            uint64_t before = failure_count();
            users = CountDataLines(STEP_FILE, PASSWORD_LIST);
            if (failure_count() != before) {
                read = false;
                problem = Problem(PASSWORD_LIST, "read");
                return false;
            }
        }
        const int16_t owner = UserNumberOf(step.file);
        if (owner <= users) continue;
        problem = DataPath(step.file) + " would be the mailbox of nobody: " + DataPath(PASSWORD_LIST) +
                  " has no user " + std::to_string(owner) + ".";
        return false;
    }
    return true;
}

bool CharactersAsNamed(const ChangeSet& changes, std::string& problem, bool& read) {
    read = true;
    const auto unread = [&](const std::string& file) {
        read = false;
        problem = Problem(file, "read");
        return false;
    };
    // The report of an attacker slain goes to the mailbox of the sleeper
    // that the news names: the one whose record the fight was fought with.
    if (changes.kind == ChangeKind::AttackerSlain) {
        const ChangeStep* report = nullptr;
        const ChangeStep* news = nullptr;
        for (const ChangeStep& step : changes.steps)
            if (step.kind == ChangeStep::Kind::Append) (IsMailboxName(step.file) ? report : news) = &step;
        if (report && news && !changes.steps.empty()) {
            const std::string sleeper =
                SleeperInSlainAttackerNews(news->appended.front(), changes.steps.front().record.front());
            const std::string record = UserRecordName(UserNumberOf(report->file));
            uint64_t before = failure_count();
            const bool there = data_file_exists(record);
            const std::string owner = there ? ReadDataLine(record, 1) : "";
            if (failure_count() != before) return unread(record);
            if (!there || owner != sleeper) {
                problem = DataPath(report->file) + " is not the mailbox of " + sleeper + ", the sleeper the news names.";
                return false;
            }
        }
    }
    // A handle is one character's: no earlier user of the handle list has it.
    for (const ChangeStep& step : changes.steps) {
        if (step.kind != ChangeStep::Kind::ListLine || step.file != HANDLE_LIST || step.added.empty()) continue;
        const std::string& handle = step.added.front();
        uint64_t before = failure_count();
        const bool there = data_file_exists(HANDLE_LIST);
        std::vector<std::string> handles;
        if (there) handles = ReadDataLines(STEP_FILE, HANDLE_LIST);
        if (failure_count() != before) return unread(HANDLE_LIST);
        const size_t earlier = std::min(handles.size(), static_cast<size_t>(step.linesKept));
        for (size_t line = 0; line < earlier; ++line) {
            if (!SameHandle(handles[line], handle)) continue;
            problem = "the name " + handle + " is already in use (" + DataPath(HANDLE_LIST) + ", line " +
                      std::to_string(line + 1) + ").";
            return false;
        }
    }
    return true;
}

bool ListLinesAsWorkedOut(const ChangeSet& changes, std::string& problem, bool& read) {
    read = true;
    std::string handle;  // the handle registered: the handle list's line
    for (const ChangeStep& step : changes.steps)
        if (step.kind == ChangeStep::Kind::ListLine && step.file == HANDLE_LIST && !step.added.empty())
            handle = step.added.front();
    for (const ChangeStep& step : changes.steps) {
        if (step.kind != ChangeStep::Kind::ListLine || !step.existedBefore) continue;
        bool there = false;
        std::vector<std::string> lines;
        if (!ReadStepFile(step, there, lines, problem)) {
            read = false;
            return false;
        }
        // A list made already, or changed since, is passed over by its step.
        if (!there || CheckOfLines(lines) != step.linesBefore) continue;
        const auto kept = static_cast<size_t>(step.linesKept);
        const bool keepsLines = kept <= lines.size();
        std::vector<std::string> dropped;
        if (keepsLines) {
            dropped.assign(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
            lines.resize(kept);
            lines.insert(lines.end(), step.added.begin(), step.added.end());
        }
        if (!keepsLines || CheckOfLines(lines) != step.linesAfter || !RegistrationMayDrop(step.file, dropped, handle)) {
            problem = DataPath(step.file) + " would lose lines that a registration does not drop.";
            return false;
        }
    }
    return true;
}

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

// Only a disk that failed counts as a read here: an access error (no plain
// file, far too large) befalls writes too, and is told as the write.
std::string Problem(const std::string& file, const std::string& doing) {
    bool reading = last_failure_number() == ERR_DEVICE_IO;
    return CouldNotBe(reading ? "read" : doing, file);
}

std::string Unflushed() { return "The data folder could not be put on the disk: " + FailureReason() + "."; }

bool FailureLasts() {
    // A name that is none stays one; every other lasting failure (a file or
    // folder write-protected, something that is no plain file, a file far
    // too large) is told so by the console's report of it.
    return last_failure_number() == ERR_BAD_FILE_NAME || last_file_failure().lasts;
}

}  // namespace dravenmoor::journal_detail

namespace dravenmoor {

using namespace journal_detail;

int ChangeSet::add(ChangeStep step) {
    steps.push_back(std::move(step));
    return static_cast<int>(steps.size()) - 1;
}

int ChangeSet::replace(const std::string& file, const std::vector<std::string>& record, int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::Replace;
    step.file = file;
    uint64_t before = failure_count();
    step.existedBefore = data_file_exists(file);
    if (step.existedBefore) step.before = ReadDataLines(STEP_FILE, file);
    if (failure_count() != before && problem.empty()) problem = Problem(file, "read");
    step.record = record;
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
    step.added = added;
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
    step.appended = lines;
    step.onlyAfter = onlyAfter;
    return add(std::move(step));
}

int ChangeSet::removeLine(const std::string& file, const std::string& line, int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::RemoveLine;
    step.file = file;
    step.line = line;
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

int ChangeSet::listLine(const std::string& file, int64_t linesKept, const std::string& line, int onlyAfter) {
    ChangeStep step;
    step.kind = ChangeStep::Kind::ListLine;
    step.file = file;
    uint64_t before = failure_count();
    step.existedBefore = data_file_exists(file);
    std::vector<std::string> lines;
    if (step.existedBefore) lines = ReadDataLines(STEP_FILE, file);
    if (failure_count() != before) {
        // What was read of it (nothing, when its look failed) is not the list.
        if (problem.empty()) problem = Problem(file, "read");
        linesKept = 0;
    } else if (linesKept < 0 || static_cast<size_t>(linesKept) > lines.size()) {
        if (problem.empty()) problem = DataPath(file) + " has fewer than " + std::to_string(linesKept) + " lines.";
        linesKept = 0;
    }
    step.linesBefore = step.existedBefore ? CheckOfLines(lines) : NO_LINES;
    step.linesKept = linesKept;
    step.added = {line};
    LinesChecker after;
    for (int64_t i = 0; i < linesKept; ++i) after.add(lines[static_cast<size_t>(i)]);
    after.add(line);
    step.linesAfter = after.done();
    step.onlyAfter = onlyAfter;
    return add(std::move(step));
}

}  // namespace dravenmoor
