// Power cuts of the day's visits: a visit played on a disk whose power can
// be cut (support/power_cut.h) is cut off just before one of its calls of
// the door's table that change something in the data folder (a file made,
// written, cut, given an owner or a mode, flushed, renamed, linked or
// removed), or once it has ended. A call that changes nothing (a look, a
// read, a lock) leaves what the disk holds as it was before the next call
// that does, so the cuts before those stand for every cut (with all the
// player saw meanwhile).
//
// Each cut is looked at twice (once when both are the same): as the
// strictest disk leaves it (nothing that was not flushed survives), and as
// a disk that keeps some of it (the first changes of names since the
// folder's last flush, and the unflushed bytes of some files, drawn by the
// cut's seed). For each:
//
// - every data file holds what it held at some moment of the clean visit
//   (before or after each of its changes), or, for a file the game makes
//   again whenever it is needed, nothing;
// - the user lists are in step (the password list, the handle list, the
//   records and users.num), unless a journal is there for the next start
//   to finish;
// - the promises of crashtest/promises.h hold;
// - nothing the player was told is lost: once its newly made character
//   stood in the world, the folder registers it whole; once the map came
//   back after a victory, its record is not older than that save (and a
//   victory over a sleeper is whole, or its journal is there); once the
//   quit's end screen was shown, its record holds the whole visit;
// - the visit played again and the rest of the day pass as after a kill
//   (crashtest/visits.h).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crashtest/visits.h"

namespace dravenmoor::crashtest {

// What a visit's clean play does through the door's table.
struct VisitCalls {
    int calls = 0;                     // every call of the table
    std::vector<std::string> changes;  // the calls that change something, in order ("fdatasync USERS.HND")
    // Each data file's bytes through the visit (none: not there), each with
    // the number of calls that had changed something when it came to hold them.
    std::map<std::string, std::vector<std::pair<int, std::optional<std::string>>>> held;
    // The change calls made when the player was told something is kept
    // (Player's told moments).
    std::vector<int> told;
};

// Plays the visit of the day on a copy of its start with the power-cut disk
// (and flushing on), following its calls.
VisitCalls FollowCalls(size_t visit, const Files& before);

struct PowerCutPlan {
    size_t visit;
    int beforeCall;  // the change call cut before; one past the last: the visit had ended
    unsigned seed;   // what survives of the unflushed changes, in the second look
};

// Every change call of every visit and every visit's end. When there are
// more than count: first the flush that follows each thing the player was
// told, then the other flushes and the ends at even steps, then the rest.
std::vector<PowerCutPlan> PlanPowerCuts(const std::vector<VisitCalls>& visits, int count, unsigned seed);
std::string PowerCutName(const PowerCutPlan& cut, const std::vector<VisitCalls>& visits);

struct PowerCutResult {
    bool cut = false;           // the visit was cut as planned
    std::string problem;        // every promise broken, separated by "; "
    int states = 0;             // the states looked at (one or two)
    int played = 0;             // those the day was played on from (others were known)
    std::vector<std::string> emptied;  // files made whenever needed that the cut left empty
};

PowerCutResult TryPowerCut(const std::vector<Reference>& day, const std::vector<VisitCalls>& visits,
                           const std::vector<Files>& starts, const PowerCutPlan& cut, PlayedOn& playedOn);

// A kill followed by a power cut: a visit of the day is killed just before
// one of its calls of the door that change something, on the disk whose
// power can be cut (a kill is no cut: what the run wrote stays with the
// system, and only what it flushed is sure to be on the disk); the same
// visit is played again on what the kill left, on the same disk; then the
// power is cut, before each flush of the visit played again and once it
// has ended, as the strictest disk leaves it. Nothing the visit played
// again told its player is kept may be lost (as ToldProblem above holds a
// cut visit to it); the folder after the last cut is held to the promises
// and the user lists in step, and the day is played on from it.
struct KillCutPlan {
    size_t visit;
    int killBefore;  // the change call of the visit's clean play it is killed before
};

// Every change call of every visit once; when there are more than count,
// that many at even steps.
std::vector<KillCutPlan> PlanKillCuts(const std::vector<VisitCalls>& visits, int count);
std::string KillCutName(const KillCutPlan& plan, const std::vector<VisitCalls>& visits);
PowerCutResult TryKillThenCut(const std::vector<Reference>& day, const std::vector<Files>& starts,
                              const KillCutPlan& plan, PlayedOn& playedOn);

}  // namespace dravenmoor::crashtest
