// A fight with a sleeping character that one side loses: a sleeper slain by
// the player (the attacker's reward and the victim's penalty), or the player
// slain by the sleeper (the death, the report and the news), each settled
// as one change of several files (journal.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/journal.h"
#include "records/saving.h"

namespace dravenmoor {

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

// Settles the player slain by the sleeper it attacked as one change: the
// player's state (its death taken already) saved as its record, and after
// it the report appended to the sleeper's mailbox and the line to the news.
// A character not yet in the user lists is registered in the same change
// (its record made, its lines in the user lists), so that its first
// visit's death lands with the report and the news or not at all; one
// whose registration cannot be worked out is not begun. problem says why
// when the outcome is not Made.
ChangeOutcome SettleSlainAttacker(const SleeperKillNotes& notes, std::string& problem);
// The save as a visit ends: a death at a sleeper's hands whose change could
// not be begun is made again, whole, with its report and news (a change
// kept in its journal gives its outcome, Unfinished or Stuck, in the
// result's registration field); otherwise SavePlayer.
SaveResult SaveAtVisitEnd();
// No death left to make (a new run of the program).
void ForgetDeathToMake();

// The first line of the report of an attack in the sleeper's mailbox.
std::string AttackReportHead(const std::string& attacker);
// The report of an attack that slew the sleeper, and the news of it.
std::vector<std::string> SlainSleeperReport(const std::string& attacker);
std::string SlainSleeperNews(const std::string& attacker, const std::string& sleeper);
// The report of an attack that the sleeper won, the attacker named by its
// object pronoun ("him", "her" or "it"), and whether lines are that report
// of the attacker (whatever its pronoun).
std::vector<std::string> SlainAttackerReport(const std::string& attacker, const std::string& objectPronoun);
bool IsSlainAttackerReport(const std::vector<std::string>& lines, const std::string& attacker);
// The news of an attacker slain by the sleeper it attacked, and whether a
// line is that news of the attacker (whoever the sleeper was).
std::string SlainAttackerNews(const std::string& attacker, const std::string& sleeper);
bool IsSlainAttackerNews(const std::string& line, const std::string& attacker);
// The sleeper that news of the attacker slain names ("" when the line is no
// such news).
std::string SleeperInSlainAttackerNews(const std::string& line, const std::string& attacker);

}  // namespace dravenmoor
