// Changes of several data files that land whole: a sleeping character
// slain, an attacker slain by the sleeper, an answer in the mail, a
// registration (journal.h names their files).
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
// A journal begins only what every step can carry out: the game reads it
// back through the start's own reader before it writes it (journal_format.cpp,
// journal_contents.cpp), and every file it names must take its step: one
// that may be written, that does not grow past the largest size of a data
// file, a mailbox only for a user the password list holds, a user list that
// loses only what a registration drops. What the disk then refuses on the
// way is told as what it is: a full or failing disk may take the change at
// the next start; a file write-protected, something that is no plain file,
// or one far too large waits for whoever looks after the game, and the
// start says what they must do.
//
// A journal that fails its check, or holds what the game does not write,
// was damaged or not written by the game: nothing in it is sure, so nothing
// is carried out, and it is set aside under another name for whoever looks
// after the game.
#include "records/journal.h"

#include "records/journal_internal.h"
#include "records/saving.h"

#include "console/no_platform.h"

namespace dravenmoor {

using namespace journal_detail;

namespace {

constexpr int MOST_SET_ASIDE = 99;

// Why a change was not carried out to its end.
struct Halt {
    std::string problem;
    std::string file;     // the file it befell
    bool lasts = false;   // the failure stays until someone mends it
    std::string note;     // carried out: what did not hold it up (a score list's backup not written)
};

// Every step in turn, then the journal removed; false (halt says why) at
// the first failure, with the journal kept. Each file a step changes is on
// the disk when its step is made; the folder's names go on the disk once,
// after the last step and before the journal goes. A journal that a stopped
// run left puts the files of its steps on the disk too, those it finds made
// as well.
bool CarryOut(const ChangeSet& changes, Halt& halt, bool leftByAStoppedRun) {
    FileChangeGroup steps;
    std::vector<Step> made;
    for (const ChangeStep& step : changes.steps) {
        // The reader lets a step follow only a step before it.
        bool follows = step.onlyAfter < 0 || (static_cast<size_t>(step.onlyAfter) < made.size() &&
                                              made[static_cast<size_t>(step.onlyAfter)] == Step::Done);
        std::string said;
        Step result = follows ? MakeStep(step, said) : Step::Skipped;
        if (result == Step::Done && !said.empty()) halt.note = said;
        if (result == Step::Failed) {
            halt.problem = said;
            halt.file = step.kind == ChangeStep::Kind::Ranking ? SCORE_LIST : step.file;
            halt.lasts = FailureLasts();
            return false;
        }
        made.push_back(result);
    }
    if (leftByAStoppedRun && !SettleSteps(changes, halt.problem)) return false;
    // Every step is on the disk before the journal goes, also where this
    // change is part of a larger one; while the disk does not take them, the
    // journal stays to make them again.
    if (!steps.end() || !flush_file_changes()) {
        halt.problem = Unflushed();
        return false;
    }
    uint64_t before = failure_count();
    {
        // The journal's removal waits for no flush of its own (the change
        // left without its end flushes nothing; the next ask puts the
        // removal on the disk with its own): one that a power cut brings
        // back finds every step made.
        FileChangeGroup removal;
        delete_file(JOURNAL);
    }
    if (failure_count() == before) return true;
    halt.problem = Problem(JOURNAL, "removed");
    halt.file = JOURNAL;
    halt.lasts = FailureLasts();
    return false;
}

// What whoever looks after the game must do about a failure that lasts:
// mend the file it befell, or the journal's own name.
std::vector<std::string> Remedy(const Halt& halt, const std::string& journal, bool carriedOut) {
    if (halt.file == journal && carriedOut)
        return {"Every step of the change is made: whoever looks after this game must",
                "remove data/" + journal + ", which the game could not."};
    if (halt.file == journal)
        return {"What stands under data/" + journal + " is no journal of this game: whoever",
                "looks after this game must move it out of the data folder."};
    const std::string what = halt.file.empty() ? "what is named above" : "data/" + halt.file;
    return {"Whoever looks after this game must mend " + what + " (a plain file",
            "that the game may write, with room for the change); the change waits,",
            "whole, in data/" + journal + " until then."};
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

// A journal that could not be finished now: Blocked while the failure may
// pass, Stuck, with what must be done, while it stays.
void Halted(StartingChanges& result, const Halt& halt, bool carriedOut) {
    result.problem = halt.problem;
    result.outcome = halt.lasts ? StartingChanges::Outcome::Stuck : StartingChanges::Outcome::Blocked;
    if (halt.lasts) result.remedy = Remedy(halt, result.journal, carriedOut);
}

// A journal at the start: carried out, set aside or kept.
StartingChanges FinishJournal(const std::string& journal) {
    StartingChanges result;
    uint64_t before = failure_count();
    int64_t size = data_file_size(journal);
    if (failure_count() != before) {
        result.journal = journal;
        Halted(result, {Problem(journal, "read"), journal, FailureLasts(), ""}, false);
        return result;
    }
    if (size < 0) return result;
    result.journal = journal;
    ChangeSet changes;
    bool sound = false;
    if (journal == JOURNAL && size <= LARGEST_JOURNAL) {
        open_file(JOURNAL_FILE, journal, FileMode::Read);
        std::string text = take_rest_of_file(JOURNAL_FILE);
        close_file(JOURNAL_FILE);
        if (failure_count() != before) {
            Halted(result, {Problem(journal, "read"), journal, FailureLasts(), ""}, false);
            return result;
        }
        std::string why;
        sound = ReadJournal(text, changes, why);
        // A mailbox made for a user without a record, a report for another
        // mailbox than the sleeper's, a handle already in use, or a user
        // list that would lose more than a registration drops, is no change
        // the game makes.
        bool looked = true;
        if (sound && (!MailboxOwnersThere(changes, why, looked) || !CharactersAsNamed(changes, why, looked) ||
                      !ListLinesAsWorkedOut(changes, why, looked))) {
            if (!looked) {
                Halted(result, {why, "", FailureLasts(), ""}, false);
                return result;
            }
            sound = false;
        }
    }
    if (!sound) {
        result.damaged = true;
        result.outcome = SetAside(journal, result.setAsideAs, result.problem) ? StartingChanges::Outcome::SetAside
                                                                              : StartingChanges::Outcome::Blocked;
        return result;
    }
    result.what = ChangeWords(changes.kind);
    Halt halt;
    if (CarryOut(changes, halt, true)) {
        result.outcome = StartingChanges::Outcome::Finished;
        result.problem = halt.note;
    } else
        Halted(result, halt, halt.file == JOURNAL);
    return result;
}

}  // namespace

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
    if (!ReadJournal(text, journal, problem)) return ChangeOutcome::NotBegun;
    // Every step must be one its file can take, every mailbox made one of a
    // user, and every user list lose only what a registration drops:
    // otherwise nothing begins.
    for (const ChangeStep& step : journal.steps)
        if (!StepCanBeMade(step, problem)) return ChangeOutcome::NotBegun;
    bool looked = true;
    if (!MailboxOwnersThere(journal, problem, looked) || !CharactersAsNamed(journal, problem, looked) ||
        !ListLinesAsWorkedOut(journal, problem, looked))
        return ChangeOutcome::NotBegun;
    // Written as new: never over a journal that is there.
    uint64_t before = failure_count();
    FileChangeGroup writing;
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
    // and the next start makes the change. Also within a larger change.
    if (!writing.end() || !flush_file_changes()) {
        problem = Unflushed();
        return ChangeOutcome::Unfinished;
    }
    Halt halt;
    if (CarryOut(journal, halt, false)) {
        problem = halt.note;
        return ChangeOutcome::Made;
    }
    problem = halt.problem;
    return halt.lasts ? ChangeOutcome::Stuck : ChangeOutcome::Unfinished;
}

std::vector<std::string> KeptChangeLines(ChangeOutcome outcome) {
    if (outcome == ChangeOutcome::Stuck)
        return {"|07It is kept in data/" + JOURNAL + ", but cannot be finished until whoever",
                "|07looks after this game mends that. Your visit ends here: please tell them."};
    return {"|07It is kept, and will be finished when the game next starts. Your visit",
            "|07ends here. Please tell whoever looks after this game."};
}

std::vector<StartingChanges> FinishInterruptedChanges() {
    std::vector<StartingChanges> results;
    // A fight journal of the earlier form cannot be checked: it is set aside.
    for (const std::string& journal : {EARLIER_FIGHT_JOURNAL, JOURNAL}) {
        StartingChanges result = FinishJournal(journal);
        if (result.outcome == StartingChanges::Outcome::None) continue;
        results.push_back(result);
        if (result.outcome == StartingChanges::Outcome::Blocked || result.outcome == StartingChanges::Outcome::Stuck)
            break;
    }
    return results;
}

std::string JournalFileName() { return JOURNAL; }

}  // namespace dravenmoor
