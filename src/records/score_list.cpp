// The score list DRVSCORE.LST: two lines per ranked character, in merge
// order, and its previous version DRVSCORE.LBK.
//
// Line 1 (66 columns): status (1-8), sex (9), five blanks, handle (15-38),
// level (39-44), experience (45-54, the sign or a blank in 45), region name
// (55-66). Line 2: the marks of items 32 to 35, two columns each (1-8), a
// blank, and the completion count as number text.
//
// The list is read whole, once, and kept as read: a merge is a list of its
// entries and the merged ones, and the backup and the merged list are
// written from those, each replacing the old file in one piece. A crash, a closed window or
// a file that cannot be written at any point leaves a whole list behind:
// the old one or the new one, never a list that lost its entries.
#include "records/score_list.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "records/data_files.h"
#include "records/saving.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t OLD_LIST_FILE = 64;
constexpr int16_t NEW_LIST_FILE = 65;
// Byte 235 and a blank mark a held item 32, 33, 34 or 35.
const std::string ITEM_MARK = "\xEB ";
const std::string NO_MARK = "  ";
constexpr int16_t FIRST_MARKED_ITEM = 32;
constexpr int16_t LAST_MARKED_ITEM = 35;

using ScoreEntry = std::pair<std::string, std::string>;

// The region name of the location's first character; a character that is
// no region digit (an empty location included) gives region 0, "?".
const std::string& RegionOf(const std::string& location) {
    int16_t digit = round_argument(text_to_number(location.substr(0, 1)));
    return regionName(digit >= 0 && digit <= 6 ? digit : 0);
}

ScoreEntry PlayerEntry() {
    std::string status = hp >= 1 ? "Alive   " : "Dead    ";
    // Exactly one column for the sex code, whatever the code holds.
    std::string sex = PadRight(1, playerSex).substr(0, 1);
    std::string line1 = status + sex + "     " + PadRight(24, playerName) + PadRight(6, int16_to_text(level)) +
                        PadRight(10, int16_to_text(experience)) + PadRight(12, RegionOf(locationCode));
    std::string line2;
    for (int16_t item = FIRST_MARKED_ITEM; item <= LAST_MARKED_ITEM; ++item)
        line2 += inventory(item) > 0 ? ITEM_MARK : NO_MARK;
    line2 += " " + int16_to_text(gamesCompleted);
    return {line1, line2};
}

// What the merge reads back from an old entry. The experience is taken from
// column 46 on, so its sign column is never part of it; the completions are
// the last two characters of line 2; the handle is columns 15-26.
double OldExperience(std::string_view line1) {
    return line1.size() > 45 ? text_to_number(std::string(line1.substr(45, 9))) : 0;
}
double OldCompletions(std::string_view line2) {
    return text_to_number(std::string(line2.size() > 2 ? line2.substr(line2.size() - 2) : line2));
}
std::string_view OldHandle(std::string_view line1) {
    std::string_view handle = line1.size() > 14 ? line1.substr(14, 12) : std::string_view();
    while (!handle.empty() && handle.back() == ' ') handle.remove_suffix(1);
    return handle;
}

}  // namespace

std::string PadRight(int16_t width, const std::string& text) {
    std::string padded = text;
    if (width > 0 && padded.size() < static_cast<size_t>(width)) padded.resize(static_cast<size_t>(width), ' ');
    return padded;
}

namespace {

// The list as read, kept as its bytes, and the entries merged into it. An
// entry is known by its number: the list's own entries first, in the
// order read, then the merged ones.
class ScoreList {
public:
    // Reads the list, as ReadDataLines reads its lines: a missing list has
    // no entries; false when it could not be read (reported).
    bool Read() {
        uint64_t before = failure_count();
        if (!data_file_exists(SCORE_LIST)) return true;
        if (failure_count() != before) return false;
        open_file(OLD_LIST_FILE, SCORE_LIST, FileMode::Read);
        bytes_ = take_rest_of_file(OLD_LIST_FILE);
        close_file(OLD_LIST_FILE);
        if (failure_count() != before) return false;
        size_t lines = 0;
        for (size_t at = 0; at < bytes_.size(); ++lines) {
            starts_.push_back(static_cast<uint32_t>(at));
            next_line(bytes_, at);
        }
        oddLines_ = lines % 2 == 1;
        // The end of the last line: the start of the line after it.
        starts_.push_back(static_cast<uint32_t>(bytes_.size()));
        return true;
    }

    // A list of entry numbers: the list as read, or one that a merge made.
    struct Version {
        std::vector<uint32_t> entries;
        bool asRead = false;  // the list's lines as read: a last line alone stays alone
    };

    Version AsRead() const {
        Version read{std::vector<uint32_t>(OwnEntries()), true};
        for (uint32_t entry = 0; entry < read.entries.size(); ++entry) read.entries[entry] = entry;
        return read;
    }

    uint32_t Add(const RankedCharacter& character) {
        added_.push_back(&character);
        return static_cast<uint32_t>(OwnEntries() + added_.size() - 1);
    }

    // An entry's two lines; "" for the second line of a last one without it.
    std::pair<std::string_view, std::string_view> Lines(uint32_t entry) const {
        if (entry >= OwnEntries()) {
            const RankedCharacter& character = *added_[entry - OwnEntries()];
            return {character.line1, character.line2};
        }
        return {Line(2 * entry), Line(2 * entry + 1)};
    }

    // The version with an entry merged in: it goes in front of the first
    // entry that beats it in neither experience nor completions, and the
    // character's old entry is dropped wherever it stands. A last entry
    // without its second line gets an empty one.
    Version Merged(const Version& old, uint32_t entry, const RankedCharacter& character) const {
        Version merged;
        merged.entries.reserve(old.entries.size() + 1);
        bool placed = false;
        for (uint32_t oldEntry : old.entries) {
            auto [line1, line2] = Lines(oldEntry);
            if (!placed && OldExperience(line1) <= character.experience &&
                OldCompletions(line2) <= character.completions) {
                merged.entries.push_back(entry);
                placed = true;
            }
            if (OldHandle(line1) != character.handle) merged.entries.push_back(oldEntry);
        }
        if (!placed) merged.entries.push_back(entry);
        return merged;
    }

    // Whether two versions hold the same lines.
    bool Same(const Version& a, const Version& b) const {
        // A last line alone makes an odd count of lines, which no merged
        // version has.
        if (a.asRead != b.asRead && oddLines_) return false;
        if (a.entries.size() != b.entries.size()) return false;
        for (size_t i = 0; i < a.entries.size(); ++i)
            if (a.entries[i] != b.entries[i] && Lines(a.entries[i]) != Lines(b.entries[i])) return false;
        return true;
    }

    // A version's lines as the file holds them, each with its line end.
    std::string Bytes(const Version& version) const {
        std::string bytes;
        size_t size = 0;
        EachLine(version, [&](std::string_view line) { size += line.size() + 2; });
        bytes.reserve(size);
        EachLine(version, [&](std::string_view line) {
            bytes += line;
            bytes += "\r\n";
        });
        return bytes;
    }

    // A version's first lines, as they read from the file that holds it.
    std::vector<std::string> Head(const Version& version, size_t lineCount) const {
        std::vector<std::string> head;
        EachLine(version, [&](std::string_view line) {
            if (head.size() < lineCount) head.emplace_back(line);
        });
        return head;
    }

    // Whether every merged entry reads back as the lines it was written
    // with: no line end or byte 26 in it.
    bool AddedReadBack() const {
        auto plain = [](std::string_view line) { return line.find_first_of("\r\n\x1a") == std::string_view::npos; };
        return std::all_of(added_.begin(), added_.end(),
                           [&](const RankedCharacter* character) { return plain(character->line1) && plain(character->line2); });
    }

private:
    // The list's own entries: its lines two by two, a last line alone too.
    size_t OwnEntries() const { return starts_.size() / 2; }

    // Line n of the list as read (from 0); "" past its last line. A line
    // runs up to the start of the next less its line end, one or two bytes
    // of CR and LF (a line holds neither).
    std::string_view Line(size_t n) const {
        if (n + 1 >= starts_.size()) return {};
        size_t start = starts_[n], end = starts_[n + 1];
        if (end > start && IsLineEnd(bytes_[end - 1])) {
            --end;
            if (end > start && IsLineEnd(bytes_[end - 1]) && bytes_[end - 1] != bytes_[end]) --end;
        }
        return std::string_view(bytes_).substr(start, end - start);
    }

    static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

    template <typename Each>
    void EachLine(const Version& version, Each each) const {
        for (size_t i = 0; i < version.entries.size(); ++i) {
            auto [line1, line2] = Lines(version.entries[i]);
            each(line1);
            bool alone = version.asRead && oddLines_ && i + 1 == version.entries.size();
            if (!alone) each(line2);
        }
    }

    std::string bytes_;
    std::vector<uint32_t> starts_;  // where each line of the list starts in bytes_, and where the last one ends
    bool oddLines_ = false;         // the list's last entry is a line alone
    std::vector<const RankedCharacter*> added_;
};

// Writes a data file whole from its bytes; false when it could not be.
bool WriteDataBytes(int16_t fileNumber, const std::string& fileName, std::string bytes) {
    uint64_t before = failure_count();
    open_file(fileNumber, fileName, FileMode::Write);
    if (failure_count() != before) return false;
    print_to_file(fileNumber, std::move(bytes), false);
    close_file(fileNumber);
    return failure_count() == before;
}

// Merges the characters in turn. The list is read once; the backup is the
// list before the last merge that changed it, and the merged list then
// replaces the old one. What could not be done is added to problems; the
// head of the list as it stands after the merge goes to head.
bool MergeIntoScoreList(const std::vector<RankedCharacter>& characters, std::vector<std::string>& problems,
                        ScoreListHead* head) {
    if (characters.empty()) return true;
    ScoreList list;
    if (!list.Read()) {
        // A list that cannot be read is never taken for an empty one: it
        // stays as it is.
        problems.push_back(CouldNotBe("read", SCORE_LIST));
        return false;
    }
    const ScoreList::Version read = list.AsRead();
    ScoreList::Version lines = read, backup;
    for (const RankedCharacter& character : characters) {
        ScoreList::Version merged = list.Merged(lines, list.Add(character), character);
        // An entry the list holds already changes nothing, and the backup
        // keeps the version before the last real change.
        if (list.Same(merged, lines)) continue;
        // The first entry ever (no list, or an empty one) is the backup as well.
        backup = lines.entries.empty() ? merged : std::move(lines);
        lines = std::move(merged);
    }
    bool unchanged = list.Same(lines, read);
    if (!unchanged) {
        // The backup is a copy for whoever looks after the game: a backup
        // that cannot be written does not keep the list from its merge. Both
        // are one change of the folder: their names go on the disk together,
        // once, the backup's first, so that after a power cut the backup is
        // at most one change older than the list.
        FileChangeGroup backupAndList;
        if (!WriteDataBytes(NEW_LIST_FILE, SCORE_BACKUP, list.Bytes(backup)))
            problems.push_back(CouldNotBe("written", SCORE_BACKUP));
        if (!WriteDataBytes(NEW_LIST_FILE, SCORE_LIST, list.Bytes(lines))) {
            problems.push_back(CouldNotBe("written", SCORE_LIST));
            return false;
        }
        // A list that the disk did not take may come back as it was after a
        // power cut (within a larger change, its end decides).
        if (!backupAndList.end()) {
            problems.push_back("The data folder could not be put on the disk: " + FailureReason() + ".");
            return false;
        }
    }
    if (head && (unchanged || list.AddedReadBack())) {
        head->lines = list.Head(unchanged ? read : lines, 2 * head->entries);
        head->known = true;
    }
    return true;
}

}  // namespace

RankedCharacter PlayerRanking() {
    ScoreEntry entry = PlayerEntry();
    return {entry.first, entry.second, playerName, experience, gamesCompleted};
}

bool MergeRanking(const RankedCharacter& character) {
    std::vector<std::string> problems;
    return MergeRanking(character, problems);
}

bool MergeRanking(const RankedCharacter& character, std::vector<std::string>& problems) {
    return MergeRankings({character}, problems);
}

bool MergeRankings(const std::vector<RankedCharacter>& characters, std::vector<std::string>& problems,
                   ScoreListHead* head) {
    // A record without a handle (a missing one reads so) names nobody to rank.
    std::vector<RankedCharacter> named;
    for (const RankedCharacter& character : characters)
        if (!character.handle.empty()) named.push_back(character);
    return MergeIntoScoreList(named, problems, head);
}

void UpdateScoreList() { MergeRanking(PlayerRanking()); }

bool IsRankingAsWritten(const RankedCharacter& character) {
    const std::string& line1 = character.line1;
    const std::string& line2 = character.line2;
    for (const std::string* line : {&line1, &line2, &character.handle})
        if (!LineCanBeHeld(*line)) return false;
    // Line 2: the four marks, a blank and the completions.
    const size_t marks = 2 * static_cast<size_t>(LAST_MARKED_ITEM - FIRST_MARKED_ITEM + 1);
    if (line2.size() < marks) return false;
    for (size_t at = 0; at < marks; at += 2)
        if (line2.compare(at, 2, ITEM_MARK) != 0 && line2.compare(at, 2, NO_MARK) != 0) return false;
    if (line2.substr(marks) != " " + int16_to_text(character.completions)) return false;
    // Line 1: the status, the sex code's one column, five blanks, the handle,
    // the level, the experience and the region's name.
    const std::string handle = PadRight(24, character.handle);
    const size_t handleAt = 14;
    if (line1.size() < handleAt || (line1.compare(0, 8, "Alive   ") != 0 && line1.compare(0, 8, "Dead    ") != 0) ||
        line1.compare(9, 5, "     ") != 0 || line1.compare(handleAt, handle.size(), handle) != 0)
        return false;
    const std::string rest = line1.substr(std::min(line1.size(), handleAt + handle.size()));
    constexpr size_t LEVEL = 6, EXPERIENCE = 10;
    if (rest.size() < LEVEL + EXPERIENCE) return false;
    // The level: any number of the 16-bit range, as int16_to_text writes it.
    const std::string levelText = trim_right(rest.substr(0, LEVEL));
    const size_t digits = levelText.starts_with(" ") ? 1 : 0;
    int32_t level = 0;
    auto [stop, error] = std::from_chars(levelText.data() + digits, levelText.data() + levelText.size(), level);
    if (error != std::errc() || stop != levelText.data() + levelText.size() || level < INT16_MIN || level > INT16_MAX ||
        rest.compare(0, LEVEL, PadRight(LEVEL, int16_to_text(static_cast<int16_t>(level)))) != 0 ||
        rest.compare(LEVEL, EXPERIENCE, PadRight(EXPERIENCE, int16_to_text(character.experience))) != 0)
        return false;
    const std::string region = rest.substr(LEVEL + EXPERIENCE);
    for (int16_t digit = 0; digit <= 6; ++digit)
        if (region == PadRight(12, regionName(digit))) return true;
    return false;
}

}  // namespace dravenmoor
