// The four data-file routines that most of the game's file work goes through,
// and the names of the sleepers lists.
#include "records/data_files.h"

#include <algorithm>
#include <vector>

#include "records/lists.h"
#include "records/saving.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// File numbers of the routines.
constexpr int16_t READ_LINE_FILE = 15;
constexpr int16_t MISSING_TEST_FILE = 222;
constexpr int16_t APPEND_FILE = 25;
constexpr int16_t REMOVE_SCAN_FILE = 27;
constexpr int16_t REMOVE_WRITE_FILE = 93;

}  // namespace

std::string ReadDataLine(const std::string& fileName, int16_t lineNumber) {
    // A file that is there but could not be read is told once, by the open:
    // it is not read as well. (A missing one is read on, and its read fails
    // in turn, as the start's boxes have always shown it.)
    uint64_t before = failure_count();
    open_file(READ_LINE_FILE, fileName, FileMode::Read);
    if (failure_count() != before && IsReadError(last_failure_number())) return "";
    for (int i = 1; i <= lineNumber - 1; ++i) read_line_from_file(READ_LINE_FILE);
    std::string line = read_line_from_file(READ_LINE_FILE);
    close_file(READ_LINE_FILE);
    return line;
}

int16_t IsDataFileMissing(const std::string& fileName) {
    uint64_t before = failure_count();
    open_file(MISSING_TEST_FILE, fileName, FileMode::Append);
    if (failure_count() != before) {
        // A file that cannot be opened for appending is never deleted: it
        // counts as missing only when it really has no bytes, and a file
        // that cannot be looked at is not missing.
        uint64_t looked = failure_count();
        int64_t size = data_file_size(fileName);
        if (failure_count() != looked) return 0;
        return size > 0 ? 0 : -1;
    }
    int32_t length = file_length(MISSING_TEST_FILE);
    close_file(MISSING_TEST_FILE);
    if (length == 0) {
        // An empty list is not kept. The delete reports nothing, like the
        // quiet "del" it stands for, and waits for no flush of its own: an
        // empty file that a power cut brings back is missing all the same.
        // A name that could not be looked at is told once, by the look: no
        // delete follows it.
        uint64_t looked = failure_count();
        if (data_file_exists(fileName) && failure_count() == looked) {
            FileChangeGroup removal;
            delete_file(fileName);
        }
        return -1;
    }
    return 0;
}

bool AppendLine(const std::string& fileName, const std::string& text) {
    uint64_t before = failure_count();
    open_file(APPEND_FILE, fileName, FileMode::Append);
    if (failure_count() != before) return false;
    print_to_file(APPEND_FILE, text);
    close_file(APPEND_FILE);
    return failure_count() == before;
}

std::vector<std::string> ReadDataLines(int16_t fileNumber, const std::string& fileName) {
    std::vector<std::string> lines;
    uint64_t before = failure_count();
    if (!data_file_exists(fileName)) return lines;
    // A file that cannot be looked at is reported once, not read as well.
    if (failure_count() != before) return lines;
    open_file(fileNumber, fileName, FileMode::Read);
    while (!end_of_file(fileNumber)) lines.push_back(read_line_from_file(fileNumber));
    close_file(fileNumber);
    return lines;
}

int64_t CountDataLines(int16_t fileNumber, const std::string& fileName) {
    uint64_t before = failure_count();
    if (!data_file_exists(fileName)) return 0;
    if (failure_count() != before) return 0;
    open_file(fileNumber, fileName, FileMode::Read);
    // The bytes are taken over, not copied, and each line is only passed.
    const std::string bytes = take_rest_of_file(fileNumber);
    close_file(fileNumber);
    int64_t count = 0;
    for (size_t position = 0; position < bytes.size(); ++count) next_line(bytes, position);
    return count;
}

bool WriteDataLines(int16_t fileNumber, const std::string& fileName, const std::vector<std::string>& lines) {
    uint64_t before = failure_count();
    open_file(fileNumber, fileName, FileMode::Write);
    if (failure_count() != before) return false;
    for (const std::string& line : lines) print_to_file(fileNumber, line);
    close_file(fileNumber);
    return failure_count() == before;
}

// The list is read whole, filtered and written back in one piece (the write
// replaces the file only when it is complete), so a failure never loses it;
// a list that cannot be read is left as it is.
bool RemoveLine(const std::string& fileName, const std::string& text) {
    if (IsDataFileMissing(fileName) != 0) return true;
    uint64_t before = failure_count();
    std::vector<std::string> lines = ReadDataLines(REMOVE_SCAN_FILE, fileName);
    if (failure_count() != before) return false;
    if (std::find(lines.begin(), lines.end(), text) == lines.end()) return true;
    if (lines.size() == 1) {
        delete_file(fileName);
        return failure_count() == before;
    }
    lines.erase(std::remove(lines.begin(), lines.end(), text), lines.end());
    return WriteDataLines(REMOVE_WRITE_FILE, fileName, lines);
}

bool SameHandle(const std::string& a, const std::string& b) {
    auto letters = [](const std::string& handle) {
        std::string kept = upper_case(handle);
        std::erase(kept, ' ');
        return kept;
    };
    return letters(a) == letters(b);
}

bool IsLocationCode(const std::string& code) {
    auto digit = [&](size_t i) { return code[i] >= '0' && code[i] <= '9'; };
    if (code.size() != 5 && code.size() != 7) return false;
    if (!digit(0) || code[1] != '-' || !digit(2) || !digit(3) || !digit(4)) return false;
    return code.size() == 5 || (code[5] == '-' && digit(6));
}

std::string SleepersListName(const std::string& location) {
    return IsLocationCode(location) ? location.substr(0, 5) + ".SLP" : "";
}

}  // namespace dravenmoor
