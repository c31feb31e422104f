// The score list (data/DRVSCORE.LST, previous version DRVSCORE.LBK) and the
// rankings screen made from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/program_state.h"

namespace dravenmoor {

// --- Score list ----------------------------------------------------------------
inline const std::string SCORE_LIST = "DRVSCORE.LST";
inline const std::string SCORE_BACKUP = "DRVSCORE.LBK";  // the list before its last change
// A character's entry of the score list (its two lines) with what the merge
// places it by.
struct RankedCharacter {
    std::string line1, line2, handle;
    int16_t experience = 0;
    int16_t completions = 0;
};
// Merges the player's entry into the score list in place of its older one.
// A character without a handle is never ranked.
void UpdateScoreList();
// The entry of the player state.
RankedCharacter PlayerRanking();
// Merges an entry as UpdateScoreList merges the player's; false when the
// list could not be read or rewritten (a backup that could not be written
// holds nothing up). The second form adds what could not be done to
// problems, in words for the player ("data/DRVSCORE.LST could not be read:
// the disk failed (input/output error).").
bool MergeRanking(const RankedCharacter& character);
bool MergeRanking(const RankedCharacter& character, std::vector<std::string>& problems);
// The first entries of the score list as it stands after a merge, for the
// rankings screen: known when the merge read the list, so that it is not
// read again.
struct ScoreListHead {
    explicit ScoreListHead(size_t wanted) : entries(wanted) {}
    size_t entries;                  // how many entries are wanted
    std::vector<std::string> lines;  // their lines, as the list's file reads
    bool known = false;
};
// Merges several entries in turn, as many merges one after the other would,
// with the list and its backup written once; head, when given, gets the
// head of the list after a merge that went through.
bool MergeRankings(const std::vector<RankedCharacter>& characters, std::vector<std::string>& problems,
                   ScoreListHead* head = nullptr);
// Whether an entry is one that PlayerRanking makes: its two lines in the
// score list's columns, for its handle, experience and completions.
bool IsRankingAsWritten(const RankedCharacter& character);
// text followed by blanks to width characters; a longer text is not cut.
std::string PadRight(int16_t width, const std::string& text);

// --- Rankings screen (data/DRAVHIGH.ANS from data/RANKTEMP.ANS) -------------
// Merges the player into the score list and rebuilds the rankings screen
// with the entries that fit on it, from the top of the list; a list that
// could not be merged leaves the screen as it was.
// Mode 0 ends on a cleared screen, mode 1 shows the screen and waits for a
// key (keyPressed is "" afterwards), 2 and above leave the screen alone.
// Returns what could not be done, as MergeRanking tells it, the rankings
// screen's own files as well; none when all of it was done.
std::vector<std::string> ShowRankings(int16_t mode);
// Makes the rankings screen again from the template and the score list as
// they are, merging nobody: the screen is made again from the data whenever
// it is shown (never flushed, it may be empty or old after a power cut).
// Returns what could not be done; the old screen stays then.
std::vector<std::string> RemakeRankingsScreen();
// Merges the characters into the score list (MergeRankings) and rebuilds the
// rankings screen once, leaving the screen alone: several characters ranked
// with one write of each file. Returns what could not be done.
std::vector<std::string> RankCharacters(const std::vector<RankedCharacter>& characters);

}  // namespace dravenmoor
