// Game data and player records: the data-file routines, the sleepers lists,
// the item and spell lists, password encoding, the user record, saving and
// registration, random integers, the score list and the rankings screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "visit/program_state.h"

namespace dravenmoor {

// --- Data-file routines (names are plain file names inside data/) ----------
// Line lineNumber of a file, counted from 1 (0 or less reads line 1); "" for
// a missing file or a line beyond its end.
std::string ReadDataLine(const std::string& fileName, int16_t lineNumber);
// -1 when the file is missing or empty (an empty file is deleted), else 0.
int16_t IsDataFileMissing(const std::string& fileName);
// Adds text and a line end at the end of a file, creating it when missing.
void AppendLine(const std::string& fileName, const std::string& text);
// Takes every line equal to text out of a file; a file that was only that
// one line is deleted. Returns whether the file no longer holds the line
// (false: it could not be read or rewritten).
bool RemoveLine(const std::string& fileName, const std::string& text);

// Every line of a data file, read under the given file number; a missing
// file has no lines and is no failure.
std::vector<std::string> ReadDataLines(int16_t fileNumber, const std::string& fileName);
// Replaces a data file with the given lines, written under the given file
// number. The old file stays unless the new one was written whole; returns
// whether the new file is in place.
bool WriteDataLines(int16_t fileNumber, const std::string& fileName, const std::vector<std::string>& lines);

// Today's news: the date on the first line, then the day's news lines.
inline const std::string TODAYS_NEWS_FILE = "NEWS.TDY";

// --- Sleepers lists ---------------------------------------------------------
// Whether a text is a location code "R-SSS" or "R-SSS-K" (digits).
bool IsLocationCode(const std::string& code);
// The sleepers list of the square of a location code ("1-003.SLP" for
// "1-003-2"), or "" for a text that is no location code, which no file
// operation accepts.
std::string SleepersListName(const std::string& location);

// --- Item and spell lists, effect records -----------------------------------
// Line n of item.lst, item.dsc, magic.lst, magic.dsc and mp.cst: "" when the
// file is missing or shorter; a number of 1 or less reads line 1.
std::string ReadItemName(int16_t item);
std::string ReadItemDescription(int16_t item);
std::string ReadSpellName(int16_t spell);
std::string ReadSpellDescription(int16_t spell);
std::string ReadSpellCost(int16_t spell);  // the cost as the file writes it
// The effect lists of the items and the spells: two lines each.
inline const std::string ITEM_EFFECTS = "item.eff";
inline const std::string SPELL_EFFECTS = "magic.eff";
// Reads one effect line of fileName (ITEM_EFFECTS or SPELL_EFFECTS): the battle
// line 2 * id when secondLine is 1, else the use line 2 * id - 1. Sets
// effectCode (characters 1-2), effectConsumption (character 3) and
// messageText (the argument text from character 4 on).
void ReadEffect(int16_t id, int16_t secondLine, const std::string& fileName);

// --- Password encoding ------------------------------------------------------
// Letters and digits rotate within their class, blanks stay, every other
// byte is shifted without wrapping. Same length as the argument.
std::string EncodePassword(const std::string& text);
std::string DecodePassword(const std::string& text);

// --- User record (data/USER<n>) ------------------------------------------------
// "USER" and the number in decimal without blanks.
std::string UserRecordName(int16_t number);
// Writes the player state as the record of user number, with today's date.
void WriteUserRecord(int16_t number);
// The same with the given last play date on line 4: a slain sleeper's record
// keeps its own date.
void WriteUserRecord(int16_t number, const std::string& lastPlayDate);
// The lines that WriteUserRecord writes for the player state.
std::vector<std::string> UserRecordLines(const std::string& lastPlayDate);
// Reads the record of userNumber into the player state; its last play date
// goes into messageText.
void LoadPlayer();
// Whether the record of user number is of a character that died today: it
// lies dead until tomorrow (no HP, saved today), and nobody can reach it.
// A record that cannot be read whole is not.
bool LiesDeadToday(int16_t number);
// Line 2 of the record of user number: where the character was last saved;
// "" when the record cannot be read.
std::string RecordedLocation(int16_t number);
// The player variables that a record holds, with the last play date
// (messageText): taken aside while another character's record fills them,
// and put back.
struct PlayerState {
    std::string playerName, locationCode, revivePoint, messageText, playerSex;
    int16_t turnsLeft, experience, level, hp, mp, hpMax, mpMax, gold, evadePct, expNext, attackMin, attackMax,
        defense, weaponElement, playerResist, playerWeak, strength, gamesCompleted, playerPreference, trystToday;
    decltype(dravenmoor::inventory) inventory;
    decltype(dravenmoor::knownSpells) knownSpells;
    decltype(dravenmoor::equipped) equipped;
};
PlayerState TakePlayerState();
void PutPlayerState(const PlayerState& state);

// --- Saving, registration and the victim's penalty ---------------------------
// The user lists: line n of each is user n.
inline const std::string PASSWORD_LIST = "USERS.DAT";  // passwordCode of each user
inline const std::string HANDLE_LIST = "USERS.HND";    // handle of each user
// What a save did: whether the records hold the character as it is now,
// and if not, why, in words for the player ("data/USER5 could not be
// written: the disk is full.").
struct SaveResult {
    bool saved = true;
    std::string problem;
};
// Saves the character being played: nothing while revivePoint is empty (an
// unfinished character is never saved, and that is no failure); the first
// save registers it as user userNumber (registered becomes 1 only when the
// record and both lists hold it); later saves write its record.
SaveResult SavePlayer();
// Why the last failing file operation failed, in words for the player:
// "the disk is full", "the data folder cannot be written", ...
std::string FailureReason();
// Whether a failure's number is that of a file that is there but could not
// be read (a faulty disk, one far too large, something that is no file): a
// reader never takes it for a missing or empty file.
bool IsReadError(int number);

// --- Changes of several files that land whole (journal data/CHANGES.JNL) -----
// One step of a change: a file replaced by new lines (or deleted), lines
// appended to a file, a line taken out of a sleepers list, an entry merged
// into the score list. A step with onlyAfter >= 0 is made only when that
// earlier step was made (not passed over because its file changed since).
// A character's entry of the score list (its two lines) with what the merge
// places it by.
struct RankedCharacter {
    std::string line1, line2, handle;
    int16_t experience = 0;
    int16_t completions = 0;
};
struct ChangeStep {
    enum class Kind { Replace, Append, RemoveLine, Ranking };
    Kind kind = Kind::Replace;
    std::string file;
    bool existedBefore = true, existsAfter = true;  // Replace: whether the file is there
    std::vector<std::string> before;                // Replace: its lines when worked out
    std::vector<std::string> after;                 // its new lines, the lines appended, the line taken out
    int64_t lengthBefore = -1;                      // Append: its length when worked out (-1: missing)
    int onlyAfter = -1;
    RankedCharacter ranking;                        // Ranking: the entry merged
};
// A change worked out against the files as they are now. problem says why
// it cannot be made (a file that could not be read), "" when it can.
struct ChangeSet {
    std::string what;  // what the change is, for whoever reads the journal
    std::vector<ChangeStep> steps;
    std::string problem;
    // Each returns the step's number (-1: no step).
    int replace(const std::string& file, const std::vector<std::string>& after, bool existsAfter = true,
                int onlyAfter = -1);
    int append(const std::string& file, const std::vector<std::string>& lines, int onlyAfter = -1);
    int removeLine(const std::string& file, const std::string& line, int onlyAfter = -1);
    int mergeRanking(const RankedCharacter& ranking, int onlyAfter = -1);

private:
    int add(ChangeStep step);
};
enum class ChangeOutcome {
    Made,        // every step made
    NotBegun,    // nothing changed (a file that cannot be read or written, the journal not written)
    Unfinished,  // the journal is whole: the rest is made when the game next starts
};
// Makes a change whole: written to the journal first, then carried out.
// problem says why when the outcome is not Made.
ChangeOutcome MakeChanges(const ChangeSet& changes, std::string& problem);
// What the start did with a journal that a stopped run left behind.
struct StartingChanges {
    enum class Outcome { None, Finished, SetAside, Blocked };
    Outcome outcome = Outcome::None;
    std::string journal;     // its name in data/
    std::string what;        // Finished: what the change was
    std::string setAsideAs;  // SetAside: the name it was given
    std::string problem;     // Blocked: why it could not be finished, or set aside
    bool damaged = false;    // it failed its check (set aside, or Blocked when it could not be)
};
// The journal that an earlier version of the game kept for a fight: it has
// no check, and is set aside.
inline const std::string EARLIER_FIGHT_JOURNAL = "FIGHT.JNL";
// Carries out the journals that stopped runs left behind, before anything
// else reads or writes the data folder. A Blocked one is kept: nobody may
// play until it can be finished.
std::vector<StartingChanges> FinishInterruptedChanges();
std::string JournalFileName();

// --- A sleeping character slain ---------------------------------------------------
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

// --- Score list (data/DRVSCORE.LST, previous version DRVSCORE.LBK) ----------
inline const std::string SCORE_LIST = "DRVSCORE.LST";
// Merges the player's entry into the score list in place of its older one.
// A character without a handle is never ranked.
void UpdateScoreList();
// The entry of the player state.
RankedCharacter PlayerRanking();
// Merges an entry as UpdateScoreList merges the player's; false when the
// list could not be read or rewritten.
bool MergeRanking(const RankedCharacter& character);
// text followed by blanks to width characters; a longer text is not cut.
std::string PadRight(int16_t width, const std::string& text);

// --- Rankings screen (data/DRAVHIGH.ANS from data/RANKTEMP.ANS) -------------
// Merges the player into the score list and rebuilds the rankings screen
// with the entries that fit on it, from the top of the list.
// Mode 0 ends on a cleared screen, mode 1 shows the screen and waits for a
// key (keyPressed is "" afterwards), 2 and above leave the screen alone.
void ShowRankings(int16_t mode);

// --- Random integers --------------------------------------------------------
// A whole number from low to high; always takes one draw. high < low gives high.
int16_t RollRandom(int16_t low, int16_t high);

}  // namespace dravenmoor
