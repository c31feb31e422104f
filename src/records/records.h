// Game data and player records: the data-file routines, the sleepers lists
// and random integers.
#pragma once

#include <cstdint>
#include <string>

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
// one line is deleted.
void RemoveLine(const std::string& fileName, const std::string& text);

// --- Sleepers lists ---------------------------------------------------------
// Whether a text is a location code "R-SSS" or "R-SSS-K" (digits).
bool IsLocationCode(const std::string& code);
// The sleepers list of the square of a location code ("1-003.SLP" for
// "1-003-2"), or "" for a text that is no location code, which no file
// operation accepts.
std::string SleepersListName(const std::string& location);

// --- Random integers --------------------------------------------------------
// A whole number from low to high; always takes one draw. high < low gives high.
int16_t RollRandom(int16_t low, int16_t high);

}  // namespace dravenmoor
