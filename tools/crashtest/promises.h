// What the data folder must hold whenever the crash test looks at it: right
// after a kill (before the killed visit is played again) and once the rest of
// the day has been played.
//
// - Nothing is announced that the records do not hold, and nothing twice:
//   a character's completion lines ("woke up", "the land is at peace") are
//   at most the completions its record gained since the day's start; its
//   immortality line only with the unlimited turns in its record, when it
//   had them not at the start, once; its boss victory lines only with the
//   fight's square and the victory's experience in its record, once; its
//   death in battle (by a monster, a boss or the sleeper it attacked) only
//   with the death (no HP) in its record, once (or, right after a kill of
//   its visit, while the death's journal is there).
// - An attack on a sleeping character is all or nothing: the attacker
//   rewarded (its gold), the victim penalised (experience, gold, location),
//   the victim off its square, the report of the defeat in its mailbox, the
//   news line and the victim's score entry change together, each at most
//   once. Right after a kill of the attacker's visit a half-done fight is
//   allowed only while a data file of the visit's own (one that neither its
//   start nor its end holds: the fight's journal) is there; the next start
//   finishes it. Once the visit has ended, an attack that cannot be lost is
//   whole. Nothing of this is asked once the victim has played again (its
//   visit reads the report and wakes it).
// - A death at a sleeper's hands is all or nothing too: the attacker's
//   death in its record (no HP, a tenth of its experience and half its gold
//   lost, at its revive point), the report of it in the sleeper's mailbox
//   and the news line change together, each at most once; half of it only
//   right after a kill while the attacker's visit left a data file of its
//   own (the death's journal). Once the visit has ended, or its player saw
//   the panel of the death, the death the sleeper cannot lose is whole (or,
//   right after the kill, its journal is there).
// - The user lists are in step (as many password lines as handle lines,
//   each record up to their end its handle's, none beyond them), unless a
//   data file of the visit's own is there (a registration's journal, which
//   the next start finishes): a registration cut anywhere leaves no
//   character or a whole one.
// - Every character sleeps on at most one sleepers list, the one of its
//   record's square, and on exactly one unless a visit of it is under way
//   (the killed one), it died (no HP in its record, or slain in its sleep
//   and not played since), or it is a boss character whose daily turn is
//   still to come.
// - Once the killed visit's player was told of a victory over the sleeper
//   and the fight was saved (the map shown again after it), the attack is
//   whole, or its journal is there for the next start to finish.
// - A death at a sleeper's hands is told once at most in the sleeper's
//   mailbox and in the news; and it is all or nothing: the attacker's death
//   in its record, the report in the sleeper's mailbox and the news line,
//   unless a journal of the visit's own is there; whole once the visit has
//   ended.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "crashtest/day.h"

namespace dravenmoor::crashtest {

// When the folder is looked at.
struct Moment {
    size_t visitsEnded;  // the day's visits played to their end, in order
    bool killed;         // the next visit was killed (or cut off) and is not yet played again
    bool journal;        // the killed visit left a data file that neither its start nor its end has
    bool victoryTold = false;  // the killed visit's player saw its victory and the map again
    bool deathTold = false;    // ... the panel of its death in battle
};

// Every promise the folder breaks, in words and separated by "; ", or "".
// starts[v] is the folder before visit v of the clean day (starts[0]: the
// day's start).
std::string PromiseProblem(const Files& now, const std::vector<Files>& starts, const Moment& moment);

// The user lists in step, as the next start must find them: the password
// list names users 1 to k (empty lines at its end name nobody), the handle
// list has k lines, USER1 to USERk are theirs, no record stands at k + 1,
// and users.num says k. "" or how they are out of step.
std::string ListsProblem(const Files& now);

// Files the game makes again whenever it needs them (the rankings screen,
// the place's picture), and never flushes: a cut after the folder's names
// were flushed may leave one empty, and a failure to write one leaves the
// old one, which the game makes again (or draws from what it read) before
// it shows it.
const std::set<std::string>& RemadeFiles();

// Every text file (all but the screens, the rankings screen aside) that
// ends in the middle of a line, separated by "; ".
std::string TornFileProblem(const Files& now);

}  // namespace dravenmoor::crashtest
