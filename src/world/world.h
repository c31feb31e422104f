// Commands and the world: one game command for each key of the command loop,
// the location scripts that the commands read, and the location screen.
//
// Program-wide variables used here (defined in state/program_state.h):
// keyPressed, locationCode, shownRegion, encounterLevel, battleKind,
// slowDrawCount, messageText and the player state.
#pragma once

#include <cstdint>
#include <string>

#include "state/program_state.h"

namespace dravenmoor {

// Gives the world's own program-wide variables their start values; called
// by InitializeProgram.
void ResetWorldState();

// --- The location script reader ---------------------------------------------
// Every place of the world is one text file, data/<locationCode>.LOC, that
// the game only reads. In file order it holds:
//   line 1      the level line: the lowest enemy level met here in its first
//               two characters, the highest in its last two ("0000": none);
//   line 2 on   the art block, up to (not including) the next line "/";
//               line 2 always belongs to it, even when it is "/";
//   then        the description, at most nine lines, ended by "/" or by the
//               get entry's tag "+g";
//   the rest    tagged entries: a tag line ("+8", "+g", "+t", ...) followed
//               by its body, in any order.
// Lines are compared exactly as read: case and blanks count.
//
// The script is read under SCRIPT_FILE_NUMBER. FindScriptEntry opens it
// afresh and scans it from line 1; ReadScriptLine reads on from there;
// CloseLocationScript closes it. A command closes it on every path out, and
// before it calls anything that opens it again (ShowLocation, RunBattle).
// A location code that is not "R-SSS" or "R-SSS-K" names no script, and a
// missing script reads as an empty file. Reading past the end gives "" and
// ScriptAtEnd() answers true: a reader waiting for a "/" line stops there
// (SkipScriptPast does), never loops on.
//
// Key-item lines ("i" and an item number in the last two characters) split a
// body into the lines for players who hold the item and those for the
// others. The readers recognise them and test the holding differently (see
// KeyItemReader). Exit branches (FollowExitBranch) are read the same way by
// the moves and the travel spells; the action lines of talk, read and examine
// texts are told apart by ClassifyActionLine.

// The place's script is read under this file number by the location screen
// and by every command that consults it; it never stays open between two
// commands.
constexpr int16_t SCRIPT_FILE_NUMBER = 10;

// Lines with a meaning of their own.
inline const std::string LOC_END = "/";            // ends the art, the description and many bodies
inline const std::string LOC_ART = "a";            // an exit's art step: "a", art file, destination
inline const std::string LOC_REFRESH = "REFRESH";  // a line of a ride text
inline const std::string LOC_GET_NOTHING = "00";   // a get entry's "nothing for this group"
inline const std::string LOC_KEY_ITEM = "i";       // first character of a key-item line
// Tag lines of the entries; the moves' tags are "+" and the key.
inline const std::string LOC_TAG_EXAMINE = "+e";
inline const std::string LOC_TAG_GET = "+g";
inline const std::string LOC_TAG_BOSS = "+f";
inline const std::string LOC_TAG_TRAVEL = "+m";  // followed by the spell number; matched on its first two characters
inline const std::string LOC_TAG_RIDE = "+x";
inline const std::string LOC_TAG_TALK = "+t";
inline const std::string LOC_TAG_READ = "+r";
// Action lines of talk, read and examine texts (all but the win matched on
// their first two characters).
inline const std::string LOC_ACTION_REVIVE_POINT = "+*";
inline const std::string LOC_ACTION_MERCHANT = "!I";
inline const std::string LOC_ACTION_SHARPENER = "!B";
inline const std::string LOC_ACTION_GIFT = "!g";
inline const std::string LOC_ACTION_TRADE = "-g";
inline const std::string LOC_ACTION_TOLL = "-$";
inline const std::string LOC_ACTION_LEARN_SPELL = "+@";
inline const std::string LOC_ACTION_FULL_RESTORE = "+&";
inline const std::string LOC_ACTION_WIN = "!W";  // the whole line

// The script line read last (by ReadScriptLine or FindScriptEntry); after a
// found entry, its tag line.
inline std::string scriptLine;

// Opens the script of locationCode under SCRIPT_FILE_NUMBER, from line 1.
// False (and nothing open) for a missing script or a text that is no
// location code: the script then reads as empty. A script that is there but
// cannot be read (a failing disk, something that is no plain file) reads as
// empty too, and LocationScriptProblem says why.
bool OpenLocationScript();
// Why the script the last OpenLocationScript looked for is there but could
// not be read, in words for the player ("data/1-003.LOC could not be read:
// the disk failed (input/output error)."); "" when it was read or is missing.
const std::string& LocationScriptProblem();
// When the script could not be read, tells the player so on the message line
// (the file and why) and returns true: a command that found no entry in it
// says that instead of "nothing here", since the entry may well be there.
bool TellLocationScriptProblem();
// Opens the script afresh and reads lines until one matches the tag (its
// first two characters, with prefixOnly) or the script ends. The entry is
// present when the script has not ended: a tag on the last line counts as
// absent. The script stays open in either case; when present, the next read
// gives the body's first line, and scriptLine holds the tag line.
bool FindScriptEntry(const std::string& tag, bool prefixOnly);
// The next line of the open script; "" past its end.
std::string ReadScriptLine();
// Whether every line of the script has been read (true when none is open).
bool ScriptAtEnd();
// Reads lines until one is exactly `line` or the script ends; true when the
// line was found.
bool SkipScriptPast(const std::string& line);
void CloseLocationScript();

// A value written in a script line: its numeric value as a 16-bit number
// (blanks skipped, up to the first character that cannot continue it; 0
// when there is none).
int16_t ScriptNumber(const std::string& text);
// The numeric value of a line's last two characters: the item of a key-item
// line, the spell of a travel tag.
int16_t LastTwoNumber(const std::string& line);
// Whether a number names an item (1 to 80).
bool IsItemNumber(int16_t number);

// The three readers of key-item lines:
//   ExitBranch  moves and travel spells: exactly three characters, the first
//               "i"; held when the holding is exactly 1;
//   GetEntry    the get entry and its offer: any line whose first character
//               is "i"; held when the holding is exactly 1;
//   TalkText    talk and read texts: exactly three characters, the first "i";
//               held when the holding is not 0.
// A sharpened weapon or a coffer holding gold (holding above 1) therefore
// opens a talk text's holders' part but not an exit's or a get entry's. A
// number outside 1-80 counts as held for exits and get entries and as not
// held for texts.
enum class KeyItemReader { ExitBranch, GetEntry, TalkText };
bool IsKeyItemLine(const std::string& line, KeyItemReader reader);
bool HoldsKeyItem(const std::string& line, KeyItemReader reader);

// Where an exit's destination line leads.
enum class Destination {
    Place,    // a location code: the place to go to
    NoPlace,  // looks like a place (second character "-") but is no location code: refused like a missing exit
    Refusal,  // any other line: a text for the message line
};
Destination ClassifyDestination(const std::string& line);

// Reads an exit's or a travel spell's branch after its tag line (the script
// open): a destination; an art step ("a", an art file, a destination); or a
// key-item line followed by the holders' and the others' alternative, each a
// destination or an art step (alternatives do not nest). The art of the
// chosen art step is drawn, slowly with the next art file, when turns are
// left. Closes the script and gives the destination line.
std::string FollowExitBranch();

// The scratch art file that holds the art block of the place drawn last.
inline const std::string CURRENT_PLACE_ART = "CURLOC.ANS";
// Copies the art block from the open script (the level line read) into
// data/CURLOC.ANS, written anew under file number 11: the first line always,
// then every line up to the next "/" or the end of the script.
// Returns the bytes of the art as the file holds them, whether or not the
// file could be written.
std::string CopyArtBlock();

// The action lines of talk, read and examine texts.
enum class ScriptAction {
    None,         // a text line
    RevivePoint,  // "+*"
    Merchant,     // "!I", a stock list follows
    Sharpener,    // "!B", a price line follows
    Gift,         // "!g", an item line follows
    Trade,        // "-g", the item given up and what is received follow
    Toll,         // "-$", the price and the destination follow
    LearnSpell,   // "+@" and the spell number on the same line
    FullRestore,  // "+&"
    Win,          // exactly "!W"
};
ScriptAction ClassifyActionLine(const std::string& line);

// --- The location screen ------------------------------------------------------
// Modes of the location screen.
constexpr int16_t LOCATION_MODE_REDRAW = 0;    // no new encounters, no description
constexpr int16_t LOCATION_MODE_ARRIVE = 1;    // arrival: encounters rolled, description shown
constexpr int16_t LOCATION_MODE_DESCRIBE = 2;  // description shown, no new encounters
// shownRegion holds this while no region name has been printed on the frame.
constexpr int16_t REGION_FORCE_REDRAW = 99;

// Draws the place in locationCode on the play screen in the given mode: the
// region name (when shownRegion differs), the turns, the compass, the square,
// the encounter line or the sleepers notice, the art, the description (modes
// 1 and 2) and the item offer; mode 1 rolls the encounters anew.
void ShowLocation(int16_t mode);
// Rebuilds the play screen: the frame, the readout, and the place in the
// given mode with its region name printed again.
void RedrawMainScreen(int16_t mode);

// --- Commands ----------------------------------------------------------------------
// Directions of the enemies waiting around a place: the index of
// encounterLevel and the target of an ordinary battle.
constexpr int16_t DIRECTION_NORTH = 1;
constexpr int16_t DIRECTION_SOUTH = 2;
constexpr int16_t DIRECTION_EAST = 3;
constexpr int16_t DIRECTION_WEST = 4;

// Carries out the command of the key in keyPressed; a key without a command
// does nothing. Only the player's yes to the quit question leaves "q" in
// keyPressed.
void ProcessCommand();
// Rebuilds the play screen with the place's description after paging
// through the instructions ("?") or the rankings ("l").
void ShowInstructions();
void ListScores();
// The quit question: "q" in keyPressed for yes, "" for no.
void ConfirmQuit();
// The inventory screen, reopened at once while an item used there leaves a
// result; its closing message is shown on the rebuilt play screen.
void OpenInventory();
// The play screen rebuilt with the place's description ("a").
void LookAgain();
// Resting ("s"): 200 HP and 20 MP back, five turns spent, and the player
// wakes in sub-place 1 of the square.
void SleepHere();
// A number key, "+" or "-": the battle against the enemy waiting in that
// direction, or the place's exit for the key.
void MoveOrFight();
// The boss of the place ("f"), fought on the square its boss line names.
void FightBoss();
// Takes the item of the place's get entry ("g").
void GetItemHere();

// The commands of the other keys.
void ExamineHere();       // "e": the things of the place
void ChoosePlayerHere();  // "p": the characters asleep on the square
void ViewStats();         // "v": the character's statistics
void CastMagic();         // "m": the spell book and the travel spells
void RideHere();          // "x": what the place offers to ride
void TalkOrRead();        // "t" and "r": the place's talk and read texts
// The menu for another player, found by its handle in the handle list.
void ConfrontPlayer(const std::string& handle);

// --- The magic command, riding and the statistics -------------------------------
// The "m" command: the spell book, then CastChosenSpell.
void CastMagic();
// Acts on the spell book's answer in effectResult: -2 no spell known (the
// book drew nothing; messageText says so), -1 a spell cast or refused
// (messageText tells), 0 the book closed, 1-23 a spell without an effect of
// its own, tried as the place's travel spell ("+m" and the spell number).
// effectResult is 0 afterwards; after an answer below 1 messageText is
// empty too.
void CastChosenSpell();
// The "x" command: the place's "+x" entry carries the player to a place, or
// shows its text, whose "REFRESH" rows give the day's turns, HP and MP.
void RideHere();
// The "v" command: the character's statistics on rows 14 to 22.
void ViewStats();
// The turns field of the play screen (row 12, column 12): " INF" for
// unlimited turns.
void ShowTurns();

// --- Other players -----------------------------------------------------------------
// The "p" command: the characters asleep on the player's square, five to a
// page; the one chosen by its number gets the menu for another player
// (ConfrontPlayer: attack it in its sleep, seduce it or staple a note to it).
// The player's own character, an empty handle and a handle that the handle
// list does not hold are nobody to bother. Both leave keyPressed empty.
void ChoosePlayerHere();

}  // namespace dravenmoor

namespace dravenmoor {

// --- Talk and read texts, and examining --------------------------------------
// "t" and "r" show the place's talk or read text, the body of its "+t" or
// "+r" entry, one line a row on rows 14 to 22. A key-item line (KeyItemReader
// TalkText) is followed by the holders' lines, "/", and the others' lines.
// The text ends at "/", after row 22, or at an action line that ends it;
// "+@" (learn a spell) and "+&" (full restore) take a row and let it go on.
// Every action follows one contract: on entry textRow is the row of the
// action line, textLine holds it and the script stands just after it; the
// action reads its further lines into textLine, and one that ends the text
// sets textRow to 22 (after blanking its own row and printing its question
// or message on the row below, the rows below that blanked). An action that
// redraws the location screen closes the script first.
inline int16_t textRow = 0;    // the text window row being handled, 14 to 22
inline std::string textLine;   // the script line being handled

// The place's talk text (keyPressed "t") or read text ("r"). keyPressed stays
// as it was unless an action changes it.
void TalkOrRead();
// "e": the menu of the things to look at ("+e" titles), then the chosen
// text. keyPressed is "" once the menu has been shown.
void ExamineHere();

// The actions of the texts.
void SetRevivePoint();  // "+*": revivePoint becomes the place; ends the text
void GiveGift();        // "!g" and an item line: the item, once
void LearnSpell();      // "+@" and the spell number on the same line
void RestoreFully();    // "+&": HP and MP to their maxima
void WinGame();         // "!W": a key, then the completion of the game
void RunMerchant();     // "!I" and a stock list: the shop
void RunSharpener();    // "!B" and a price line: sharpening the weapon
void OfferTrade();      // "-g", the item given up and the item or gold received
void PayToll();         // "-$", a price and a destination

// The next number field of the open script: the number up to the first
// blank or comma, rounded; 0 past the end of the script, for a field
// without a number and for one beyond the 16-bit range.
int16_t ReadScriptNumberField();

// The answer to a yes/no question: waits until the key is "y" or "n"; every
// other key, Escape included, is passed over.
void WaitForYesOrNo();

// Blanks the text window rows from `fromRow` to 22 (none when it is below).
void BlankTextRows(int16_t fromRow);
// What an action that asks or reports leaves: its own row blank, the text on
// the row below (row 23 for an action line on row 22) and the rows below
// that blank.
void PrintBelowActionLine(const std::string& text);
// Ends the text with nothing offered: the action's own row and every row
// below it blanked, textRow 22.
void EndTextHere();

// The most units one sharpening sells.
constexpr int16_t SHARPEN_UNITS_MAX = 200;

}  // namespace dravenmoor
