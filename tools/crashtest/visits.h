// The day's visits played on a folder, and what every folder the crash test
// looks at must hold once the day has been played on from a visit that was
// stopped (killed, or cut off by a power cut).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "crashtest/day.h"
#include "crashtest/player.h"
#include "support/harness.h"

namespace dravenmoor::crashtest {

std::string ReadFile(const std::string& path);
// The data files of a folder by name; scratch files of unfinished writes
// (named with a leading dot) are not data files.
Files DataFiles(const std::string& folder);
// The scratch files of interrupted writes in a folder (".NAME.~new").
int ScratchFiles(const std::string& folder);
// Every file of a folder's data/ (scratch files too) with the visit, as one
// key: the day played on from two folders of one key finds the same.
size_t StateKey(size_t visit, const std::string& folder);
// The folder's data/ made anew with these files.
void PutDataFiles(const std::string& folder, const Files& files);
// What differs between two folders' data files, in a few words.
std::string Difference(const Files& a, const Files& b);

// At most wanted of the trials, at even steps over all of them (all of
// them when they are no more).
template <typename Trial>
std::vector<Trial> AtEvenSteps(const std::vector<Trial>& all, size_t wanted) {
    if (all.size() <= wanted) return all;
    std::vector<Trial> taken;
    for (size_t i = 0; i < wanted; ++i) taken.push_back(all[all.size() * i / wanted]);
    return taken;
}

// One visit played in this process on the folder, from the program's start.
struct Played {
    harness::Outcome outcome;
    Player player;
    int changes;
    double seconds;  // how long it took
};
// The headless console on the folder, with the day's clock at the visit's start.
void SetUpVisit(const std::string& folder, const Visit& visit);
Played PlayVisit(const std::string& folder, const Visit& visit, int stopBeforeChange = 0);
// What went wrong with a visit that should have been played to its end.
std::string VisitProblem(const Played& played, const std::string& which);

// The stored form of each password of the day, in the base folder's salt.
std::map<std::string, std::string>& StoredForms();

struct Reference {
    Files before;               // the folder before the visit
    std::vector<Files> states;  // states[n]: after n changes; the last is the visit's end
    double seconds = 0;         // how long the clean visit took
    bool registers = false;     // the clean visit made a character
};

// Plays the clean day on the folder. With states, also each visit stopped
// before each of its changes, for the states between two changes;
// otherwise states holds the visit's end alone.
bool PlayCleanDay(const std::string& folder, std::vector<Reference>& day, bool withStates);
// The folders before each visit of the clean day.
std::vector<Files> Starts(const std::vector<Reference>& day);

// The problems of a text that separates them by "; ".
std::vector<std::string> ProblemList(const std::string& problems);
// Each of the problems with the moment in front.
std::string Told(const std::string& moment, const std::string& problems);
// Two lists of problems as one.
std::string Joined(const std::string& first, const std::string& second);

// Plays the stopped visit again on the folder, and the rest of the day
// after it: every visit starts without an error box, the stopped visit's
// character logs in again (or is made again when the folder does not hold
// it), every visit reaches the world; after a visit that registers, a
// newcomer made in a copy of the folder registers too; then the lists are in step, nothing
// is doubled, no scratch file is left and the promises hold. "" when all
// did. alsoProposed: the proposals of a play of the stopped visit between
// the stop and the folder (one played again after a kill, then cut).
std::string PlayDayOn(const std::string& folder, size_t visit, bool registers, const std::vector<Files>& starts,
                      int alsoProposed = 0);

// The day played on from each state of a folder after a stop: what it found,
// by StateKey.
using PlayedOn = std::map<size_t, std::string>;

}  // namespace dravenmoor::crashtest
