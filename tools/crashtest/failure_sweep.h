// The failure sweep: every call of every visit fails in turn. Each visit of
// the day (and the start that carries out a journal a stopped visit left)
// is played on a copy of its start with the N-th of the calls its clean play
// makes through the door's table (console/system_calls.h) failing, for
// every N: once, with a failing disk's error (EIO); from there on for good
// (EIO); and once, at calls that may meet them, with the errors of
// protection (EACCES), a full disk (ENOSPC) and an interrupted call (EINTR)
// at every few calls.
//
// After each run:
// - the visit neither crashed nor hung, and the player was never left at a
//   screen it could not answer;
// - every error box names the file it is about (or the data folder), and
//   a failure that happened once is told in one box at most;
// - a failure that left the folder other than the clean visit leaves it was
//   told, naming its file (a failure from there on: some failure was told);
// - every text file ends with a whole line, no file that held something is
//   left empty, the user lists are in step (unless a journal is there for
//   the next start), and the promises of crashtest/promises.h hold as right
//   after a kill;
// - the day played on from there with the disk sound passes as after a kill
//   (crashtest/visits.h): no error box, the character logs in or is made
//   again, nothing lost or told twice;
// - a flush that failed once (not interrupted) was told with its cause: a
//   file's with the file, the folder's with a file or the data folder;
// - a sleepers list whose look or read failed once (not interrupted) and
//   took the notice of other players from a screen that showed it was told.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "crashtest/visits.h"

namespace dravenmoor::crashtest {

// A visit the sweep plays: one of the day's, from its start, or one whose
// start carries out a journal left by the visit before it was stopped.
struct SweepVisit {
    std::string name;
    size_t visit = 0;                // the day's visit played
    Files before;                    // the folder at its start
    Files end;                       // as its clean play leaves it
    std::vector<std::string> calls;  // the calls of the door's table its clean play makes, in order
    bool registers = false;          // the visit makes a character
    int notices = 0;                 // key waits of its clean play at which the notice of other players stood
};

// The day's visits and two journals carried out: the registration's and the
// fight's of the second visit, each left whole by a stop just after it was
// written. False (and said why) when the day does not hold them.
bool PlanSweepVisits(const std::vector<Reference>& day, std::vector<SweepVisit>& visits);

struct FailurePlan {
    size_t visit;   // in the sweep's visits
    int call;       // from 1
    int error;
    bool lasting;   // from the call on, every call fails
    bool showScreens = false;  // every screen the player meets printed to the errors
};

// Every run of the sweep, or count of them taken at even steps (the
// failures once with EIO first, then from there on, then the sampled
// errors). In the order of the visits, so that neighbours often leave the
// same folder.
std::vector<FailurePlan> PlanFailures(const std::vector<SweepVisit>& visits, int count);
std::string FailureName(const FailurePlan& plan, const std::vector<SweepVisit>& visits);

struct FailureResult {
    bool ran = false;
    std::string problem;  // every promise broken, separated by "; "
    int failed = 0;       // calls that failed
    bool played = false;  // the day was played on from the folder it left (not known already)
};

// What the day played on from a folder found is kept in playedOn, and in a
// file of the memo folder (when one is given) for other processes.
FailureResult TryFailure(const std::vector<SweepVisit>& visits, const std::vector<Files>& starts,
                         const FailurePlan& plan, PlayedOn& playedOn, const std::string& memoFolder = "");

// A run with no call failing: it must make the calls of the clean play and
// leave its end. "" or what differs.
std::string CheckSweepVisit(const SweepVisit& visit);

// Each run of the sweep plays in a process of its own, the crash test's
// program started again with SWEEP_RUN FOLDER VISIT CALL ERROR once|lasting
// show|quiet: it plans the day on the folder's world and plays the day's
// visit on it, the call failing, and leaves its notes beside data/. Returns
// the program's exit status (0; 2 or 3 for arguments it cannot take).
inline constexpr char SWEEP_RUN[] = "--sweep-run";
int SweepRun(int argc, char** argv);

}  // namespace dravenmoor::crashtest
