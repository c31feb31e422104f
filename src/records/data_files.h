// The data-file routines that every reader and writer of the game's files
// uses: a line, a whole file, an appended line, a line taken out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravenmoor {

// --- Data-file routines (names are plain file names inside data/) ----------
// Line lineNumber of a file, counted from 1 (0 or less reads line 1); "" for
// a missing file or a line beyond its end.
std::string ReadDataLine(const std::string& fileName, int16_t lineNumber);
// -1 when the file is missing or empty (an empty file is deleted), else 0.
int16_t IsDataFileMissing(const std::string& fileName);
// Adds text and a line end at the end of a file, creating it when missing.
// Stops at a file that cannot be opened, so that the failure reported is
// the open's; returns whether the line was added.
bool AppendLine(const std::string& fileName, const std::string& text);
// Takes every line equal to text out of a file; a file that was only that
// one line is deleted. Returns whether the file no longer holds the line
// (false: it could not be read or rewritten).
bool RemoveLine(const std::string& fileName, const std::string& text);

// Every line of a data file, read under the given file number; a missing
// file has no lines and is no failure.
std::vector<std::string> ReadDataLines(int16_t fileNumber, const std::string& fileName);
// How many lines ReadDataLines would give, counted without keeping them: a
// file of many short lines costs no more memory than its bytes. 0 for a
// missing file; a failure is reported as ReadDataLines reports it.
int64_t CountDataLines(int16_t fileNumber, const std::string& fileName);
// Replaces a data file with the given lines, written under the given file
// number. The old file stays unless the new one was written whole; returns
// whether the new file is in place.
bool WriteDataLines(int16_t fileNumber, const std::string& fileName, const std::vector<std::string>& lines);

// Whether a line is one a data file can hold: no byte that ends a line (CR,
// LF) or the file (byte 26) inside it.
inline bool LineCanBeHeld(const std::string& line) {
    return line.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string::npos;
}

// Today's news: the date on the first line, then the day's news lines.
inline const std::string TODAYS_NEWS_FILE = "NEWS.TDY";

}  // namespace dravenmoor
