// The visit: one player's run of the program from start-up to its end.
#pragma once

#include <cstdint>

#include "visit/program_state.h"

namespace dravenmoor {

// Start-up: gives every program-wide variable its first value, sets the
// window caption, seeds the generator and chooses the run's title screen.
void InitializeProgram();
// Gives the player variables the values of a new character. A restart after
// a refused login confirmation passes false to keep keyPressed.
void ResetPlayerState(bool fromFirstStep = true);
// The whole run; returns only by ProgramEnd.
void RunMainProgram();
// One command per key until the player has said yes to the quit question.
void RunCommandLoop();

// --- News files -----------------------------------------------------------
// data/NEWS.TDY: line 1 the date of the news day, line 2 its weather, then
// the day's news lines. data/NEWS.YST: the news day before it.
// Shows the progress message; on the first start of a new day the old news
// becomes yesterday's and a new news day begins with the date and a weather
// line.
void RollOverNews();

// --- Entering the world and the end of the visit --------------------------
// The news log, the character off its square's sleepers list, the main
// screen.
void EnterWorld();
// The end screen, a key, the rankings, and the character put to sleep.
[[noreturn]] void EndVisit();
// Closes every file, saves the character and, when noSleep is 0, puts it to
// sleep on its square; then the program ends.
[[noreturn]] void QuitGame(int16_t noSleep);

// --- Mail delivery and the boss characters' daily turn ----------------------
// Working values of the two, created with the program state.
inline int16_t bossNumber = 0;      // the boss being played, 1-3
inline int16_t replyIndex = 0;      // 0 until the boss answered a stapled note today; then the next reply, 1-10
inline int16_t mailWaiting = 0;     // 1 when the boss's mailbox is present and not empty
inline std::string mailLine;        // the mailbox line just read; after a note's headline, its sender
inline std::string proposalKind;    // fields of a seduce proposal: the kind of night,
inline std::string proposerName;    // the proposer's handle,
inline std::string proposerNumber;  // its user number as written,
inline std::string proposerPronoun; // "he", "she" or "it";
inline std::string proposerTurns;   // and in a boss's mailbox its turns left,
inline std::string proposerSex;     // sex code,
inline std::string proposerLevel;   // level
inline std::string proposerArmour;  // and armour's item number
inline int16_t lineCounter = 0;     // lines counted by the boss's turn
inline std::string replyText;       // the reply a boss staples to a note's sender

// Shows the player's mailbox one message a screen, lets the player answer
// seduce proposals, applies the answers to the player's own proposals and
// deletes the mailbox. Nothing happens without mail.
void DeliverMail();
// One "%s" of the mailbox being delivered: the question, the four fields,
// the answer's screen, mail, news line and experience.
void AnswerProposal();

// The daily turn of users 1, 2 and 3: each whose last play date is not
// today answers its mail, renews its day, is saved, ranked and put to sleep
// on the square of its revive point. userNumber is 3 afterwards.
void PlayBossTurns();
// Answers every proposal and the first stapled note of the mailbox of
// bossNumber, then deletes the mailbox.
void AnswerBossMail();
// mailLine holds a stapled note's headline: the boss's next reply is taken
// from its reply file, the file advances, and the reply goes to the sender.
void ReplyToStapledNote();

// The player's death: back to the revive point with HP 0, a tenth of the
// experience and half the gold lost, the rankings updated, the death screens,
// and the end of the program without a place on a sleepers list.
[[noreturn]] void HandlePlayerDeath();
// One more completed game: the endings, then a restart in a chosen region
// (completions 1 to 4) or the final place "0-000" (from the fifth on); the
// turns are reset, the character saved and the main screen drawn again.
void CompleteGame();

}  // namespace dravenmoor
