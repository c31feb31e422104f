// Screen and keyboard: the game's own text cursor and colours on the console,
// the line printers, the battle panes and the vitals readout, the key wait,
// the seconds wait, the field editor and the number prompt.
//
// The printers place the console cursor on the game's own cursor (cursorRow,
// cursorCol), print in the game's own colours (textColour, textBackground),
// move the own cursor on by their own rules and put the console cursor there
// again. A printed line never leaves the own cursor below row 23.
//
// Program-wide variables used here (defined in state/program_state.h):
// cursorRow, cursorCol, textColour, textBackground, keyPressed, slowDraw,
// slowDrawCount and the ANSI interpreter's state (ansiParam1-3, ansiCommand,
// ansiFg, ansiBold, ansiBg, ansiBlink, ansiSavedRow, ansiSavedCol), which is
// never reset: each art file starts with the colours and the saved position
// that the one before left.
#pragma once

#include <cstdint>
#include <string>

#include "state/program_state.h"

namespace dravenmoor {

// Layout the callers follow.
constexpr int16_t MESSAGE_ROW = 14;       // the message line
constexpr int16_t TEXT_WINDOW_LAST = 22;  // rows 15-22: the text window below it
constexpr int16_t LOWEST_PRINT_ROW = 23;  // a printed line never leaves the own cursor lower
constexpr int16_t LINE_WIDTH = 79;        // PrintLine fills its item to this width

// --- Own text cursor and line printers -------------------------------------
// Sets the own cursor (whatever it is given) and moves the console cursor
// there (refused by the console outside the screen).
void MoveCursor(int16_t row, int16_t column);
// Chooses the own colours; the console's colours change with the next print.
void SetPrintColours(int16_t foreground, int16_t background);
// Blanks the screen in the colours of the last print; both cursors to 1,1.
void ClearScreen();
// One line at the own cursor: an optional colour code "|nn" (colour 10
// without one), filled with blanks to 79 columns; a trailing ";" is dropped
// and keeps the own cursor on the row, after the text. A text variable loses
// its colour code; the const form is for literals and temporaries.
void PrintLine(std::string& text);
void PrintLine(const std::string& text);
// The text as it is, in the own colours; the trailing ";" rule as PrintLine.
void PrintPlain(const std::string& text);
// The text centred on the row, the whole row (79 columns) in the colour.
void PrintCentred(int16_t row, const std::string& text, int16_t colour);
// The text on the message line (row 14) and rows 15-22 blanked. Like
// PrintLine, a text variable loses its colour code.
void ShowMessage(std::string& text);
void ShowMessage(const std::string& text);

// --- Battle panes and the vitals readout -----------------------------------
constexpr int16_t MESSAGE_PANE = 1;  // any other pane number is the menu pane
// One line into the message pane (pane 1, columns 24-76, ends the console
// line) or the menu pane (columns 2-21); moves down one row.
void PrintBattleLine(int16_t pane, const std::string& text);
// HP and MP as current/maximum with leading zeros; a current value that has
// fallen to a tenth of its maximum or less shows in colour 2.
void ShowVitals(int16_t row, int16_t hpColumn, int16_t mpColumn);

// --- Key wait and seconds wait ----------------------------------------------
// Waits for one key: keyPressed gets it lower case, the arrows as "8", "2",
// "4", "6", Escape as "q" and Enter as "". Both cursors go to 1,1 first.
void WaitKey();
// Waits until the key is one of the table's keys (each row's field key);
// others are ignored. Returns the row of the key.
template <typename Row, size_t N>
const Row& WaitForKeyOf(const Row (&table)[N]) {
    for (;;) {
        WaitKey();
        for (const Row& row : table)
            if (keyPressed == row.key) return row;
    }
}
// Waits the given seconds by the time of day; the part of a wait before
// midnight is not counted.
void WaitSeconds(float seconds);

// --- Field editor and number prompt ------------------------------------------
// Character sets of EditLine.
constexpr int16_t CHARSET_LETTERS = 1;  // A-Z, a-z and the blank
constexpr int16_t CHARSET_DIGITS = 2;   // 0-9
constexpr int16_t CHARSET_ANY = 3;      // bytes 32-254
// Modes of EditLine.
constexpr int16_t EDIT_CAPITAL_FIRST = 0;  // letters: the first one upper case
constexpr int16_t EDIT_PASSWORD = 1;       // letters upper case; shown as stars until Tab
constexpr int16_t EDIT_PLAIN = 2;
// A field of maxLength cells at the console cursor, edited until Enter; the
// text is left in keyPressed (trimmed for charsets below 3).
void EditLine(int16_t maxLength, int16_t charset, int16_t mode);
// Asks for a number from low to high on the row until one is given, or 0
// (cancel, also an empty answer).
int16_t AskNumber(int16_t row, int16_t column, const std::string& prompt, int16_t low, int16_t high);

// --- ANSI art -----------------------------------------------------------------
// Draws the art file data/fileName.
void ShowArt(const std::string& fileName);
// Draws the art file byte by byte (slowly while slowDraw or slowDrawCount is
// 1 or more; each file lowers slowDrawCount by one), then hands the console
// cursor and the ANSI colours to the own cursor and colours. A missing file
// draws nothing.
void RenderAnsiFile(const std::string& fileName);
// The same for art held in memory, drawn exactly as from a file.
void RenderAnsiBytes(const std::string& art);
// One step of the interpreter for the byte just read from the open file
// fileNumber: an ESC reads and carries out its whole sequence from the file,
// a CR is dropped, any other byte is drawn in the ANSI colours.
void InterpretAnsiEscape(const std::string& byte, int16_t fileNumber);

// --- Document reader ---------------------------------------------------------
// Pages the text document data/fileName, 19 lines a page, until Q, or Enter
// on the last page; a page holding the line "**ANSIDEMO" plays
// data/EXAMPLE.ANS below its footer while it waits. keyPressed is "" after.
void ReadDocument(const std::string& fileName);

}  // namespace dravenmoor
