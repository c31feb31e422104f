// What the benchmark's parts share: data folders with many characters, the
// game's own clock for them, and the figures the table prints.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/pair_figures.h"
#include "support/harness.h"

namespace dravenmoor::bench {

// The day every bench world is made on; later days are its first visits.
constexpr int BENCH_YEAR = 2026;
constexpr double BENCH_TIME = 36000;

// MM-DD-YYYY of the bench's day number (0: the day the worlds are made).
std::string BenchDate(int day);

// The headless console on the folder, the test clock at the day, every
// program-wide variable as the program starts.
void UseFolder(const harness::GameFolder& folder, int day);

// The bench's own character, the last of every world.
inline const std::string BENCH_HANDLE = "Bencher";
inline const std::string BENCH_PASSWORD = "bencher";

// The shipped world with `characters` characters besides the boss
// characters: records, both user lists, the score list and the sleepers
// lists of their squares. The first visit of day 0 has been made.
void MakeWorld(const harness::GameFolder& folder, int characters);

// A world of the size, made once and shared by the benchmarks that leave
// it as it is (the others copy it).
const harness::GameFolder& SharedWorld(int characters);

// Copies every file of one data folder into another.
void CopyData(const harness::GameFolder& from, const harness::GameFolder& to);

// Every shipped art file and place picture: name and bytes.
std::vector<std::pair<std::string, std::string>> ShippedArt();

// Runs game code to its end or its next key wait with the script used up;
// says which.
harness::Outcome RunUntilWaiting(const std::function<void()>& code);

// How many Argon2id hashes the game has made so far.
long PasswordHashes();

// What one benchmark found: the median time of one iteration and its
// counters (medians as well).
struct Result {
    double milliseconds = 0;
    std::map<std::string, double> counters;
};
const Result* FindResult(const std::string& benchmark);
void KeepResult(const std::string& benchmark, const Result& result);

// Two things timed in turn, run for run (bench/pair_figures.h): each
// pair's two times, in seconds, under the benchmark's name.
void KeepPair(const std::string& benchmark, double first, double second);
const std::vector<Pair>* FindPairs(const std::string& benchmark);
// The time of each run of a benchmark that has no second thing beside it.
void KeepRun(const std::string& benchmark, double seconds);
const std::vector<double>* FindRuns(const std::string& benchmark);
// The name under which the processor times of a benchmark's runs or pairs
// are kept beside their times on the clock.
inline std::string ProcessorName(const std::string& benchmark) { return benchmark + "/processor"; }
}  // namespace dravenmoor::bench
