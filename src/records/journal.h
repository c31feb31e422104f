// Changes of several files that land whole, through a checked journal
// (data/CHANGES.JNL) that the next start finishes when a run stopped half
// way, and the settlement of a sleeping character slain, which is such a
// change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/score_list.h"
#include "state/program_state.h"

namespace dravenmoor {

// --- Changes of several files that land whole (journal data/CHANGES.JNL) -----
// What the lines of a file are, told without them: how many, their length
// written with CR LF line ends, and a check (CRC-32) over them so written.
struct LinesCheck {
    int64_t lines = 0, length = 0;
    uint32_t check = 0;
    bool operator==(const LinesCheck&) const = default;
};
LinesCheck CheckOfLines(const std::vector<std::string>& lines);
// One step of a change: a user record replaced by new lines, a mailbox cut
// back (its first lines dropped, perhaps lines added at its end), lines
// appended to a file, a line taken out of a sleepers list, an entry merged
// into the score list. A step with onlyAfter >= 0 is made only when that
// earlier step was made (not passed over because its file changed since).
struct ChangeStep {
    enum class Kind { Replace, CutBack, Append, RemoveLine, Ranking };
    Kind kind = Kind::Replace;
    std::string file;
    bool existedBefore = true, existsAfter = true;  // Replace, CutBack: whether the file is there
    std::vector<std::string> before;                // Replace: its lines when worked out
    std::vector<std::string> after;                 // its new lines, the lines added or appended, the line taken out
    int64_t lengthBefore = -1;                      // Append: its length when worked out (-1: missing)
    LinesCheck linesBefore, linesAfter;             // CutBack: its lines when worked out, and once cut back
    int64_t linesDropped = 0;                       // CutBack: how many of its first lines go
    int onlyAfter = -1;
    RankedCharacter ranking;                        // Ranking: the entry merged
};
// A change worked out against the files as they are now. problem says why
// it cannot be made (a file that could not be read), "" when it can.
struct ChangeSet {
    std::string what;  // what the change is, for whoever reads the journal
    std::vector<ChangeStep> steps;
    std::string problem;
    // Each returns the step's number (-1: no step).
    // A user record gets new lines, a whole record's.
    int replace(const std::string& file, const std::vector<std::string>& after, int onlyAfter = -1);
    // A mailbox is cut back to its last lines, kept, and then holds the lines
    // added (mail to its own owner); it is removed when nothing is left. It
    // must end with kept now, and lose at least its first line.
    int cutBack(const std::string& file, const std::vector<std::string>& kept, const std::vector<std::string>& added,
                int onlyAfter = -1);
    int append(const std::string& file, const std::vector<std::string>& lines, int onlyAfter = -1);
    int removeLine(const std::string& file, const std::string& line, int onlyAfter = -1);
    int mergeRanking(const RankedCharacter& ranking, int onlyAfter = -1);

private:
    int add(ChangeStep step);
};
enum class ChangeOutcome {
    Made,        // every step made
    NotBegun,    // nothing changed (a file that cannot be read or written, the journal not written)
    Unfinished,  // the journal is whole: the rest is made when the game next starts
};
// Makes a change whole: written to the journal first, then carried out.
// problem says why when the outcome is not Made. A change that the start
// would not carry out from its journal (read back by the start's own reader
// before it is written: two steps on one file, a step after one that is not
// before it, a record or mailbox that is not there, a line no file of the
// game holds, a mailbox that would grow, a record or score entry the game
// would not write) is not begun.
ChangeOutcome MakeChanges(const ChangeSet& changes, std::string& problem);
// What the start did with a journal that a stopped run left behind.
struct StartingChanges {
    enum class Outcome { None, Finished, SetAside, Blocked };
    Outcome outcome = Outcome::None;
    std::string journal;     // its name in data/
    std::string what;        // Finished: what the change was
    std::string setAsideAs;  // SetAside: the name it was given
    std::string problem;     // Blocked: why it could not be finished, or set aside
    bool damaged = false;    // it failed its check (set aside, or Blocked when it could not be)
};
// The journal that an earlier version of the game kept for a fight: it has
// no check, and is set aside.
inline const std::string EARLIER_FIGHT_JOURNAL = "FIGHT.JNL";
// Carries out the journals that stopped runs left behind, before anything
// else reads or writes the data folder. A Blocked one is kept: nobody may
// play until it can be finished.
std::vector<StartingChanges> FinishInterruptedChanges();
std::string JournalFileName();

// --- A sleeping character slain ---------------------------------------------------
// What a slain sleeper is told and what everyone learns: the report appended
// to its mailbox and the line appended to the news (empty: none).
struct SleeperKillNotes {
    std::string mailbox;
    std::vector<std::string> report;
    std::string newsFile;
    std::vector<std::string> news;
};
// Settles a sleeper slain by the player as one change: the player's state is
// saved as its record, and the victim's record gets the death penalty (1/10
// of its experience and 1/2 of its gold lost, back to its revive point,
// listed dead in the score list, full HP, its own last play date); it leaves
// its sleepers list and the notes are appended. A victim without a readable
// record is left alone (and gets no notes). problem says why when the
// outcome is not Made. Once made, the player state is loaded from the
// player's record; otherwise it is left as it was.
ChangeOutcome SettleSlainSleeper(int16_t victimNumber, const SleeperKillNotes& notes, std::string& problem);
// The settlement without notes.
void PenalizeVictim(int16_t victimNumber);

}  // namespace dravenmoor
