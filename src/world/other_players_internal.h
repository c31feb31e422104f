// What the menu for another player shares with its seduction and its
// stapled notes. Not for other folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/combat.h"

namespace dravenmoor {

// The three boss characters, whom the game plays at their daily turn: a
// proposal to one of them carries four more fields for the boss to decide
// on.
inline const std::string BOSS_HANDLES[] = {"Tolmund", "Harro", "Quillmere"};

// The battle that the menu's attack starts: RunBattle. A test may put a
// recorder here to see the battle's kind and target without fighting it.
inline bool (*startPlayerBattle)(int16_t target) = RunBattle;

// The "!" choice of the menu: once a day, a proposal to the other character
// (its handle as the menu was given it, and its user number), decided by the
// player's sex and the other's sex and preference.
void AttemptSeduction(const std::string& handle, int16_t targetUserNumber);
// The "m" choice of the menu: a note of up to five lines, confirmed, stapled
// to the other character's back (appended to its mailbox).
void StapleMessage(const std::string& handle, int16_t targetUserNumber);

// The most that players may fill a mailbox with: a note or a proposal that
// would take a mailbox beyond it is refused. It is far below the largest
// data file (64 MB), so that a mailbox players filled to the brim still
// takes every report the game itself mails (of an attack, an answer, a
// boss's reply), and its reader meets some hundred notes at most, not
// thousands.
constexpr int64_t PLAYER_MAIL_LIMIT = 64 * 1024;

// What became of mail a player sent.
enum class Delivery {
    Delivered,
    MailboxFull,  // the mailbox holds as much as players may send it (nothing written)
    Failed,       // the mailbox could not be looked at or written (the failure reported)
};
// Appends the lines to the mailbox of the user, data/MAIL<n>.ML, under the
// menu's file number; a missing mailbox is created. Not Delivered: the
// caller must not report the message as sent.
Delivery AppendToMailbox(int16_t user, const std::vector<std::string>& lines);
// The user's mailbox, MAIL<n>.ML.
std::string MailboxFileName(int16_t user);
// Tells the player that what (a message, a proposal) did not reach the
// other character, and why: its mailbox is full, or the mailbox and the
// failure just reported.
void TellUndelivered(const std::string& what, const std::string& handle, int16_t user, Delivery why);

}  // namespace dravenmoor
