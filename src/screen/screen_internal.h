// Helpers shared by the source files of the screen folder. Not for other folders.
#pragma once

#include <cstdint>
#include <string>

namespace dravenmoor::screen_detail {

// The file number under which art files are read.
constexpr int16_t ART_FILE = 111;

// Prints one item at the console cursor the way every print goes: the
// line-fit check, then the item, with or without a line end.
void PrintItem(const std::string& item, bool lineBreak = false);

// Reads the colour code of a text that begins with "|": the two characters
// after the bar read as a number, rounded; the text loses the three
// characters of the code. A text without a bar gives colour 10 and stays.
int16_t TakeColourCode(std::string& text);

// Decimal without blanks ("5", "-5").
std::string NumberText(int16_t value);

// Asks read_key until a key comes, resting between two polls; closing the
// window ends the wait.
std::string ReadKeyWaiting();

// The own cursor's row after a printed line: one lower, at most row 23.
void StepCursorDown();

}  // namespace dravenmoor::screen_detail
