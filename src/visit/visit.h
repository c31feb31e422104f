// The visit: one player's run of the program from start-up to its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/program_state.h"

namespace dravenmoor {

// --- Login, title menu, the player's day and character creation ---------------
// The title screen, the password, the search of data/USERS.DAT and the
// confirmation; a no resets the player state and asks again. Ends with
// keyPressed "y", passwordCode, passwordFound and passwordLineCount set and,
// for a found password, the character loaded.
void LogIn();
// The title menu until "e" (returns) or "q" (the program ends; the character
// is left as it was loaded).
void RunTitleMenu();
// Draws the gallery's pictures slowly, one per key, until "q".
void RunArtViewer();
// On a new day (messageText, the last play date, is not today): turns up to
// the day's allowance, HP and MP full, the tryst flag cleared. messageText is
// emptied in every case.
void StartPlayerDay();

// Makes a new character for a password the list does not hold, saves it for
// the first time and announces it in the news.
void CreateCharacter();

// The whole run; returns only by ProgramEnd.
void RunMainProgram();
// Before anyone plays: the data folder must be this run's alone and one that
// can be written, and a change that a stopped run left half made (its
// journal) is finished first. Whatever keeps the game from starting is
// told, and the program ends.
void PrepareDataFolder();
// Tells on a cleared screen why nobody can play now, waits for a key and
// ends the program, changing nothing more.
[[noreturn]] void RefuseToPlay(const std::vector<std::string>& lines);
// Whether this run ended in RefuseToPlay, its screen left by a key or by
// the window's close: the game then ends with a status that says nobody
// played.
bool PlayRefused();
// The lines that tell of a change kept in its journal and not finished:
// one that the next start finishes, and one that cannot be finished until
// whoever looks after the game mends what the problem names (the remedy
// says what to do; none: mend what is named).
std::vector<std::string> UnfinishedChangeLines(const std::string& problem);
std::vector<std::string> StuckChangeLines(const std::string& problem, const std::vector<std::string>& remedy);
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
// The quit: the character saved, put to sleep and ranked; then the end
// screen and a key.
[[noreturn]] void EndVisit();
// --- Mail delivery and the boss characters' daily turn ----------------------
// Shows the player's mailbox one message a screen, lets the player answer
// seduce proposals, applies the answers to the player's own proposals and
// deletes the mailbox. Each message leaves the mailbox once handled, and
// the character is saved after every change. Nothing happens without mail.
void DeliverMail();
// One "%s" of the mailbox being delivered: the four fields, the question,
// the answer's screen, mail, news line and experience, and the save. False
// for a proposal cut off before its fields, which is skipped.
bool AnswerProposal();

// The daily turn of users 1, 2 and 3: each whose last play date is not
// today answers its mail, renews its day, is saved, ranked and put to sleep
// on the square of its revive point. userNumber is 3 afterwards.
void PlayBossTurns();
// Answers every proposal and the first stapled note of the mailbox of
// bossNumber, then deletes the mailbox.
void AnswerBossMail();
// mailLine holds a stapled note's headline: the boss's next reply is taken
// from its reply file, the file advances, and the reply goes to the sender.
// False when a file it needs is there but could not be read: the note is
// left where it is, unanswered, for the next turn.
bool ReplyToStapledNote();

}  // namespace dravenmoor
