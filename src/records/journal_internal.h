// What the parts of the journal share: what a journal may name and hold
// (journal_contents.cpp), its text (journal_format.cpp), its steps worked
// out and made (journal_steps.cpp), and the running of a change
// (journal.cpp). Not for the rest of the game, which uses journal.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/journal.h"

namespace dravenmoor::journal_detail {

constexpr int16_t JOURNAL_FILE = 38;
constexpr int16_t STEP_FILE = 39;
inline const std::string JOURNAL = "CHANGES.JNL";
inline const std::string LINE_END = "\r\n";
// A count of lines that stands for a file that is not there.
constexpr int64_t NO_FILE = -1;
// A real journal holds two records, a few lines and the checks of a
// mailbox (one of the version before held a mailbox twice); one beyond this
// was not written by the game.
constexpr int64_t LARGEST_JOURNAL = 16 * 1024 * 1024;

// --- What a journal may name and hold (journal_contents.cpp) --------------------
// The names the game gives the files a change may touch: USER<n>,
// MAIL<n>.ML (n a user number as the game writes it, 1 to 32767), a
// sleepers list R-SSS.SLP, and the user lists with users.num.
bool IsUserRecordName(const std::string& name);
bool IsMailboxName(const std::string& name);
bool IsSleepersListName(const std::string& name);
bool IsUserListName(const std::string& name);
// The user number in a record's or a mailbox's name (0: none).
int16_t UserNumberOf(const std::string& name);
// Whether every line is one a data file can hold.
bool LinesWhole(const std::vector<std::string>& lines);
// Whether a line is one the game writes in mail or in the news: no control
// byte (NUL, ESC, a line end ...), and not longer than any the game writes.
bool IsNoteLine(const std::string& line);
// Whether lines are one message as a change mails it: an attack report
// (ended by "%p") or an answer to a proposal (ended by "%y" or "%n"), of
// note lines, no longer than either, with no code line before its end. A
// change never mails a proposal.
bool IsOneMessage(const std::vector<std::string>& lines, bool answerOnly);
// The kind a journal's words name; false for words that name none.
bool KindOfWords(const std::string& words, ChangeKind& kind);
// Whether the steps are those the game writes for a change of its kind, as
// a whole: which steps, in which order, following which, on whose files
// (the victim's mailbox and sleepers list, the answerer's mailbox, the new
// user's lines), and how much they add. why says what does not hold.
// earlierForm: a journal of the version before, whose answers' steps
// followed no step.
bool ShapeHolds(const ChangeSet& changes, bool earlierForm, std::string& why);
// Whether a registration lets the user list lose the lines after the ones it
// keeps: the handle list at most one line, empty or the handle registered;
// the password list only empty lines; users.num whatever it held.
bool RegistrationMayDrop(const std::string& list, const std::vector<std::string>& dropped, const std::string& handle);

// --- The journal's text (journal_format.cpp) -------------------------------------
// The check of lines, taken one line at a time.
class LinesChecker {
public:
    void add(const std::string& line);
    void add(const std::vector<std::string>& lines);
    LinesCheck done() const;

private:
    LinesCheck check_;
    uint32_t crc_ = 0xFFFFFFFFu;
};
// The journal of a change, checked and ready to be written.
std::string JournalText(const ChangeSet& changes);
// Reads a journal's text back; false when it is not exactly a journal the
// game writes (its check, its form, its names, its numbers, what each step
// does and the shape of the change as a whole), with why in words.
bool ReadJournal(const std::string& text, ChangeSet& changes, std::string& why);

// --- The steps (journal_steps.cpp) ------------------------------------------------
enum class Step { Done, Skipped, Failed };
// Makes one step, or passes over one whose file someone else changed since;
// Failed (problem says why) when a file could not be read or written.
Step MakeStep(const ChangeStep& step, std::string& problem);
// Whether the step can be made now: its file can be written, and can take
// what the step adds without growing past the largest size of a data file.
// false, with problem in words, when it cannot.
bool StepCanBeMade(const ChangeStep& step, std::string& problem);
// Whether every mailbox a step would make belongs to a user: one the
// password list has a line for. false, with problem in words, when one
// would not, or when the list could not be read (read is then false).
bool MailboxOwnersThere(const ChangeSet& changes, std::string& problem, bool& read);
// Whether the characters a change names are those the folder holds: the
// mailbox that gets the report of an attacker slain is the sleeper's that
// the news names (its record's handle), and a handle a registration gives
// line n of the handle list is on none of the lines before it. false, with
// problem in words, when one is not, or when a file could not be read (read
// is then false).
bool CharactersAsNamed(const ChangeSet& changes, std::string& problem, bool& read);
// Whether every user list that still holds the lines the change was worked
// out on would lose only what a registration drops (RegistrationMayDrop),
// and be left with the lines its step says. false, with problem in words,
// when one would not, or when a list could not be read (read is then false).
bool ListLinesAsWorkedOut(const ChangeSet& changes, std::string& problem, bool& read);
// Puts on the disk every file that a change's steps may have changed: a run
// that stopped may have made a step and ended before it flushed, and the
// step is then found made. False (problem says why) when the disk failed.
bool SettleSteps(const ChangeSet& changes, std::string& problem);

// The last failure, in words: "data/USER5 could not be written: the disk
// is full." A step that failed to read its file says so, whatever it was
// doing.
std::string Problem(const std::string& file, const std::string& doing);
// "The data folder could not be put on the disk: the disk failed
// (input/output error).", for the failure just reported.
std::string Unflushed();
// Whether the last failure will stay as long as nobody mends it: a file or
// folder write-protected, something that is no plain file, a file far too
// large, a name that is none. A full or failing disk may take the change
// at the next try.
bool FailureLasts();

}  // namespace dravenmoor::journal_detail
