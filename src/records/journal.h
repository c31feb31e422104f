// Changes of several files that land whole, through a checked journal
// (data/CHANGES.JNL) that the next start finishes when a run stopped half
// way: a sleeping character slain, an attacker slain by the sleeper, an
// answer in the mail, a registration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/score_list.h"

namespace dravenmoor {

// What the lines of a file are, told without them: how many, their length
// written with CR LF line ends, and a check (CRC-32) over them so written.
struct LinesCheck {
    int64_t lines = 0, length = 0;
    uint32_t check = 0;
    bool operator==(const LinesCheck&) const = default;
};
LinesCheck CheckOfLines(const std::vector<std::string>& lines);

// The changes the game makes this way, each of its own shape (the journal
// names it on its second line, and the start carries out only a change of
// one of these shapes):
// - SleeperSlain: the attacker's record; the victim's record penalised,
//   and after it the victim off its sleepers list, its score entry, the
//   report in its mailbox and the news line.
// - AttackerSlain: the attacker's record with its death (made, with its
//   registration's lines in the user lists after it, on a character's
//   first visit); after it the report in the sleeper's mailbox and the
//   news line.
// - Answer: the answerer's record; after it the proposal out of its mailbox
//   (an answer to its own proposal perhaps added at the end), the answer in
//   the proposer's mailbox and the news line.
// - AnswerRead: the reader's record; after it the answer out of its mailbox.
// - Registration: the new record; after it the handle and the password as
//   line n of the user lists, and n in users.num.
enum class ChangeKind { SleeperSlain, AttackerSlain, Answer, AnswerRead, Registration };
// The words a journal names the kind by: "A sleeper slain" ...
std::string ChangeWords(ChangeKind kind);

// One step of a change: a user record replaced (or made, by a
// registration), a mailbox cut back (its first lines dropped, perhaps lines
// added at its end), lines appended to a file, a line taken out of a
// sleepers list, an entry merged into the score list, a user list kept to
// its first lines with a line added. A step with onlyAfter >= 0 is made only
// when that earlier step was made (not passed over because its file changed
// since).
struct ChangeStep {
    enum class Kind { Replace, CutBack, Append, RemoveLine, Ranking, ListLine };
    Kind kind = Kind::Replace;
    std::string file;
    bool existedBefore = true, existsAfter = true;  // Replace, CutBack: whether the file is there
    std::vector<std::string> before;                // Replace: its lines when worked out
    std::vector<std::string> record;                // Replace: its new lines, a whole record's
    std::vector<std::string> added;                 // CutBack, ListLine: the lines added at its end
    std::vector<std::string> appended;              // Append: the lines appended
    std::string line;                               // RemoveLine: the line taken out
    int64_t lengthBefore = -1;                      // Append: its length when worked out (-1: missing)
    LinesCheck linesBefore, linesAfter;             // CutBack, ListLine: its lines when worked out, and after
    int64_t linesDropped = 0;                       // CutBack: how many of its first lines go
    int64_t linesKept = 0;                          // ListLine: how many of its first lines stay
    int onlyAfter = -1;
    RankedCharacter ranking;                        // Ranking: the entry merged
};

// A change worked out against the files as they are now. problem says why
// it cannot be made (a file that could not be read), "" when it can.
struct ChangeSet {
    ChangeKind kind = ChangeKind::SleeperSlain;
    std::vector<ChangeStep> steps;
    std::string problem;
    // Each returns the step's number (-1: no step).
    // A user record gets new lines, a whole record's; one that is not there
    // is made (a registration's).
    int replace(const std::string& file, const std::vector<std::string>& record, int onlyAfter = -1);
    // A mailbox is cut back to its last lines, kept, and then holds the lines
    // added (mail to its own owner); it is removed when nothing is left. It
    // must end with kept now, and lose at least its first line.
    int cutBack(const std::string& file, const std::vector<std::string>& kept, const std::vector<std::string>& added,
                int onlyAfter = -1);
    int append(const std::string& file, const std::vector<std::string>& lines, int onlyAfter = -1);
    int removeLine(const std::string& file, const std::string& line, int onlyAfter = -1);
    int mergeRanking(const RankedCharacter& ranking, int onlyAfter = -1);
    // A user list keeps its first linesKept lines, and the line follows
    // them (missing, the file is made).
    int listLine(const std::string& file, int64_t linesKept, const std::string& line, int onlyAfter = -1);

private:
    int add(ChangeStep step);
};

enum class ChangeOutcome {
    Made,        // every step made
    NotBegun,    // nothing changed (a file that cannot be read or written or take the change, the journal not written)
    Unfinished,  // the journal is whole: the rest is made when the game next starts
    Stuck,       // the journal is whole, but the disk refuses a step for good (a file write-protected, no plain
                 // file, far too large): the change waits until whoever looks after the game mends that
};
// Makes a change whole: written to the journal first, then carried out.
// problem says why when the outcome is not Made; Made, it names what did not
// hold the change up and is to be told (a score list's backup that could not
// be written), or is empty. A change that the start
// would not carry out from its journal (read back by the start's own reader
// before it is written: not of its kind's shape, two steps on one file, a
// step after one that is not before it, a record or mailbox that is not
// there, a mailbox made for nobody, a line no file of the game holds, a
// message longer than the game mails, a record or score entry the game
// would not write) is not begun; nor is one that a file could not take (one
// that cannot be written, or would grow past the largest size of a data
// file).
ChangeOutcome MakeChanges(const ChangeSet& changes, std::string& problem);
// The lines that end a notice of a change kept in its journal and not made
// (Unfinished or Stuck): what becomes of it, and that the visit ends.
std::vector<std::string> KeptChangeLines(ChangeOutcome outcome);

// What the start did with a journal that a stopped run left behind.
struct StartingChanges {
    enum class Outcome {
        None,
        Finished,
        SetAside,
        Blocked,  // not finished now (the disk full or failing): the next start tries again
        Stuck,    // cannot be finished until whoever looks after the game mends what problem names
    };
    Outcome outcome = Outcome::None;
    std::string journal;     // its name in data/
    std::string what;        // Finished: what the change was
    std::string setAsideAs;  // SetAside: the name it was given
    std::string problem;     // Blocked, Stuck: why it could not be finished, or set aside; Finished: what
                             // did not hold it up, to be told (a score list's backup not written), or empty
    std::vector<std::string> remedy;  // Stuck: what whoever looks after the game must do, in lines
    bool damaged = false;    // it failed its check (set aside, or Blocked when it could not be)
};
// The journal that an earlier version of the game kept for a fight: it has
// no check, and is set aside.
inline const std::string EARLIER_FIGHT_JOURNAL = "FIGHT.JNL";
// Carries out the journals that stopped runs left behind, before anything
// else reads or writes the data folder. A Blocked or Stuck one is kept:
// nobody may play until it can be finished.
std::vector<StartingChanges> FinishInterruptedChanges();
std::string JournalFileName();

}  // namespace dravenmoor
