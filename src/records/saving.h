// Saving the character being played, registering a new one, and telling
// the player when the records could not keep what happened.
#pragma once

#include <string>
#include <vector>

#include "records/journal.h"
#include "state/program_state.h"

namespace dravenmoor {

// --- Saving and registration ------------------------------------------------
// What a save did: whether the records hold the character as it is now,
// and if not, why, in words for the player ("data/USER5 could not be
// written: the disk is full.").
struct SaveResult {
    bool saved = true;
    std::string problem;
    // A registration not saved: NotBegun when nothing of it is kept;
    // Unfinished or Stuck when it is whole in its journal, and the next
    // start finishes it (once whoever looks after the game has mended what
    // problem names, for Stuck).
    ChangeOutcome registration = ChangeOutcome::NotBegun;
};
// Saves the character being played: nothing while revivePoint is empty (an
// unfinished character is never saved, and that is no failure); the first
// save registers it as user userNumber, as one change of its record, both
// lists and users.num (registered becomes 1 only once they all hold it);
// later saves write its record.
SaveResult SavePlayer();
// The registration of the character being played, added to a change: its
// record (the step's number is the first added) made as USER<number>, and
// after it its lines in the user lists. false (problem says why, nothing
// added) when the lists do not let it take a number (see saving.cpp) or
// could not be read. The change makes the character one of the lists; the
// caller then sets userNumber and registered.
bool AddRegistration(ChangeSet& changes, int16_t& number, std::string& problem);
// Why the last failing file operation failed, in words for the player:
// "the disk is full", "the data folder cannot be written", ...
std::string FailureReason();
// A data file as the player is told of it: "data/USER5".
std::string DataPath(const std::string& name);
// The failure just reported, for the file it befell: CouldNotBe("written",
// "USER5") gives "data/USER5 could not be written: the disk is full."
std::string CouldNotBe(const std::string& what, const std::string& name);
// Whether a failure's number is that of a file that is there but could not
// be read (a faulty disk, one far too large, something that is no file): a
// reader never takes it for a missing or empty file.
bool IsReadError(int number);

// --- When the records cannot keep what happened ------------------------------
// When a save did not reach the records, tells the player on rows 14 to 22
// why, and that what was done since the last save is not kept, and waits
// for a key; nothing otherwise.
void TellSaveProblem(const SaveResult& save);
// The lines that tell it; none for a save that reached the records.
std::vector<std::string> SaveProblemLines(const SaveResult& save);
// Saves the character; once the records hold it, the news lines are
// appended to today's news (a line tells of what the save made true, so it
// is written only then, and an empty one never); a save that failed is told.
// Returns whether the character was saved.
bool SaveThenAnnounce(const std::vector<std::string>& news = {});
// Shows lines on rows 14 to 22 and waits for a key.
void TellProblem(const std::vector<std::string>& lines);
// Appends a line to today's news (a line that tells of a change the records
// hold already); when it cannot be appended, the player is told that the
// news misses it, and why, and waits for a key. Returns whether it was.
bool AnnounceNews(const std::string& line);
// Tells the player that what was written to a file (its failure just
// reported) did not reach it: headline first ("The news could not tell of
// it:"), then the file and why, and waits for a key.
void TellUnwritten(const std::string& headline, const std::string& fileName);
// When the save of a death did not reach the records, tells the player
// why, and that the end of the visit tries once more; nothing otherwise.
void TellDeathSaveProblem(const SaveResult& save);
// When the rankings could not be updated in full, tells the player what
// could not be done (as ShowRankings returns it) and waits for a key;
// nothing otherwise.
void TellRankingProblems(const std::vector<std::string>& problems);
// The lines that tell it; none when everything was done.
std::vector<std::string> RankingProblemLines(const std::vector<std::string>& problems);

}  // namespace dravenmoor
