// The checker's common ground: faults, the data folder read as the game
// reads it, numbers and the texts that the screens print.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

#include "console/console.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

// --- Faults -------------------------------------------------------------------

namespace {
// Kept as a set, so a fault reported twice is stored once, and the set's order (file, then line,
// then text) is the order in which Faults() hands them back.
std::set<Fault> faults;
// Files found missing: told once, as a whole, and none of their lines.
std::set<std::string> missing;
}  // namespace

bool Fault::operator<(const Fault& other) const {
    return std::tie(file, line, text) < std::tie(other.file, other.line, other.text);
}

const std::set<Fault>& Faults() { return faults; }

// Once a file is marked missing, only its line-0 faults still get through; every line fault in
// that file is dropped.
void Report(const std::string& file, int line, const std::string& text) {
    if (line > 0 && missing.count(file)) return;
    faults.insert({file, line, text});
}

void ReportMissing(const std::string& file, const std::string& need) {
    if (!missing.insert(file).second) return;
    Report(file, 0, "the file is missing" + (need.empty() ? "" : ": the game needs it for " + need));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// --- The data folder ----------------------------------------------------------

void ListFolder() {
    // Keys are the upper-cased names, so lookups ignore case; if two stored names differ only in
    // case, one overwrites the other.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) storedNames[upper_case(entry.path().filename().string())] = entry.path().filename().string();
}

bool HasFile(const std::string& name) { return storedNames.count(upper_case(name)) > 0; }

// The lines of a data file, split as the game reads them: CR, LF, CR LF and
// LF CR end a line, byte 26 ends the file.
std::optional<std::vector<std::string>> ReadLines(const std::string& name) {
    // The name is looked up case-blind, but the file is opened under the spelling found on disk.
    auto stored = storedNames.find(upper_case(name));
    if (stored == storedNames.end()) return std::nullopt;
    std::ifstream in(folder / stored->second, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string line;
    // A CR or LF ends a line and swallows one directly following partner; for example
    // "a\r\nb\n\rc" gives "a", "b", "c", while "a\r\r" gives "a" and an empty line.
    for (size_t i = 0; i < bytes.size() && bytes[i] != 26; ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
        char partner = c == '\r' ? '\n' : '\r';
        if (i + 1 < bytes.size() && bytes[i + 1] == partner) ++i;
    }
    // A last line without a terminator is kept, but a final terminator adds no empty line after
    // it.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// --- Numbers and texts --------------------------------------------------------

bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<long> WholeNumber(const std::string& text) {
    // Only one leading minus is stripped, so "-" and "--5" fail; with at most nine digits the
    // value stays within a long. For example, "-042" gives -42.
    std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (!IsDigits(digits) || digits.size() > 9) return std::nullopt;
    long value = std::stol(digits);
    return text[0] == '-' ? -value : value;
}

// Tab counts as a control byte; byte 127 and bytes above it do not.
bool HasControlBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

void CheckTextLine(const std::string& file, int line, const std::string& text, size_t width) {
    std::string shown = text;
    if (!shown.empty() && shown[0] == '|') {
        // Codes 16 to 31 fold onto 0 to 15 through the & 15, so "|17" is checked as blue against
        // black.
        if (shown.size() < 3 || !IsDigits(shown.substr(1, 2)) || std::stoi(shown.substr(1, 2)) > 31) {
            Report(file, line, "the colour code must be \"|\" and two digits from 00 to 31");
            return;
        }
        int colour = std::stoi(shown.substr(1, 2)) & 15;
        if (ContrastRatio(colour, 0) < LEAST_TEXT_CONTRAST)
            Report(file, line, "the colour code prints " + std::string(ColourName(colour)) + " on the black text window, too dark to read");
        // For example, "|14Hello;" is measured as "Hello", five characters, since the colour code
        // and one trailing semicolon are not printed.
        shown = shown.substr(3);
    }
    if (!shown.empty() && shown.back() == ';') shown.pop_back();
    if (HasControlBytes(shown)) Report(file, line, "holds a control byte");
    if (shown.size() > width)
        Report(file, line, "is " + std::to_string(shown.size()) + " characters long; at most " + std::to_string(width) + " fit");
}

void CheckListText(const std::string& file, int line, const std::string& text, size_t width, const std::string& what) {
    // The early return keeps front() and back() from being called on an empty string.
    if (text.empty()) {
        Report(file, line, "the " + what + " is empty");
        return;
    }
    if (HasControlBytes(text)) Report(file, line, "the " + what + " holds a control byte");
    if (text.front() == ' ' || text.back() == ' ') Report(file, line, "the " + what + " begins or ends with a blank");
    if (text.size() > width)
        Report(file, line, "the " + what + " is " + std::to_string(text.size()) + " characters long; at most " +
                               std::to_string(width) + " fit");
}

}  // namespace dravenmoor::world_check
