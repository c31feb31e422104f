// The visit: one player's run of the program from start-up to its end.
#pragma once

#include <cstdint>

#include "visit/program_state.h"

namespace dravenmoor {

// --- Passwords and the special modes -----------------------------------------
// A password is kept only in its stored form (passwordCode, the lines of
// data/USERS.DAT): a salted slow hash written as "argon2id:" and 64 hex
// digits. The salt belongs to the data folder (data/PWSALT.DAT, made when
// first needed), so one password has one stored form in one folder. A line
// of USERS.DAT in any other form, such as the boss characters' lines, matches
// nothing that can be typed. "" when the hash cannot be made.
std::string StoredPasswordForm(const std::string& password);

// The special modes a password selects. Their words come from the setting
// file data/PASSMODE.DAT (lines "DEFAULT=COMMONS", "LONGPLAY=MAPLO",
// "HARD=PLINTOK", "GOD=KWO", "DEBUGKIT=FROSTIER CAMPANULA"); a missing or
// empty entry switches its mode off. Default is the word an empty password
// field stands for, owned by one shared character.
enum class PasswordMode { Default, LongPlay, Hard, God, DebugKit };
// The mode's word as the password field gives it (upper case, no outer
// blanks); "" when the mode is off.
std::string ModeWord(PasswordMode mode);
// Whether passwordCode is the stored form of the mode's word; false for a
// mode that is off.
bool PasswordIsMode(PasswordMode mode);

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

// Turns a day: what a new day or a completed game gives, the allowances of
// the long-play and hard modes, and the count that means unlimited turns.
constexpr int16_t TURN_ALLOWANCE_DAILY = 250;
constexpr int16_t TURN_ALLOWANCE_LONG_PLAY = 999;
constexpr int16_t TURN_ALLOWANCE_HARD = 25;
constexpr int16_t TURN_COUNT_UNLIMITED = 1000;
// Makes a new character for a password the list does not hold, saves it for
// the first time and announces it in the news.
void CreateCharacter();

// Start places, chosen with the keys 1 to 4.
inline const std::string START_EAGLE = "1-003";
inline const std::string START_SHAGWOOD = "5-037-1";
inline const std::string START_PHORAX = "3-070";
inline const std::string START_DELIDIA = "2-095";
// Draws INTRO3.ANS, waits for a key from 1 to 4 (left in keyPressed), sets
// locationCode to its start place, draws the place's art and makes it the
// revive point.
void ChooseStartRegion();
// The hard mode's changeling equipment: items 67 and 80 held and worn in
// place of the starting weapon and armour, random elements, damage 0 to 100
// and defense 90. Given at creation and again at every restart after a
// completed game.
void EquipChangeling();

// Start-up: gives every program-wide variable its first value, sets the
// window caption, seeds the generator and chooses the run's title screen.
void InitializeProgram();
// Gives the player variables the values of a new character. A restart after
// a refused login confirmation passes false to keep keyPressed.
void ResetPlayerState(bool fromFirstStep = true);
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
// The lines that tell of a change kept in its journal and not finished.
std::vector<std::string> UnfinishedChangeLines(const std::string& problem);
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
// When a save did not reach the records, tells the player on rows 14 to 22
// why, and that what was done since the last save is not kept, and waits
// for a key; nothing otherwise.
struct SaveResult;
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
// Ends the program like QuitGame, but saves nothing and puts nobody to
// sleep: leaving at the title menu, where the character was only looked at,
// and a new character that the records refused.
[[noreturn]] void LeaveWithoutSaving();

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

// The sleepers list that the character could not leave when it woke (a list
// that could not be rewritten); "" when it left its list. The quit tries
// again, so that it never sleeps on two lists.
inline std::string listNotLeft;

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

// The player's death: back to the revive point with HP 0, a tenth of the
// experience and half the gold lost, the rankings updated, the death screens,
// and the end of the program without a place on a sleepers list.
[[noreturn]] void HandlePlayerDeath();
// Its two halves: the losses taken and saved (whether the save reached the
// records, and why not), and what follows them (the rankings only for a
// death the records hold, the death screens, the end).
SaveResult TakeDeath();
[[noreturn]] void ShowDeathAndLeave(bool deathSaved);
// A character that died earlier today and logs in again: the rankings and
// the death screens once more, without a second penalty, and the end of the
// visit. It plays again once a new day has refilled its HP.
[[noreturn]] void HandleEarlierDeath();
// One more completed game: the endings, then a restart in a chosen region
// (completions 1 to 4) or the final place "0-000" (from the fifth on); the
// turns are reset, the character saved and the main screen drawn again.
void CompleteGame();

}  // namespace dravenmoor
