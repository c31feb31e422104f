// The score list DRVSCORE.LST: two lines per ranked character, in merge
// order, and its previous version DRVSCORE.LBK.
//
// Line 1 (66 columns): status (1-8), sex (9), five blanks, handle (15-38),
// level (39-44), experience (45-54, the sign or a blank in 45), region name
// (55-66). Line 2: the marks of items 32 to 35, two columns each (1-8), a
// blank, and the completion count as number text.
//
// The list is read whole, the backup is written from it, and the merged
// list then replaces the old one in one piece. A crash, a closed window or
// a file that cannot be written at any point leaves a whole list behind:
// the old one or the new one, never a list that lost its entries.
#include "records/score_list.h"

#include <algorithm>
#include <charconv>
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

// Characters from a 1-based column on; "" past the end of the text.
std::string Columns(const std::string& text, size_t first, size_t count = std::string::npos) {
    return first - 1 < text.size() ? text.substr(first - 1, count) : "";
}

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
double OldExperience(const ScoreEntry& entry) { return text_to_number(Columns(entry.first, 46, 9)); }
double OldCompletions(const ScoreEntry& entry) {
    const std::string& line2 = entry.second;
    return text_to_number(line2.size() > 2 ? line2.substr(line2.size() - 2) : line2);
}
std::string OldHandle(const ScoreEntry& entry) { return trim_right(Columns(entry.first, 15, 12)); }

}  // namespace

std::string PadRight(int16_t width, const std::string& text) {
    std::string padded = text;
    if (width > 0 && padded.size() < static_cast<size_t>(width)) padded.resize(static_cast<size_t>(width), ' ');
    return padded;
}

namespace {

// The old entries with the new one merged in: it goes in front of the first
// old entry that beats it in neither experience nor completions, and the
// character's old entry is dropped wherever it stands. A last entry without
// its second line gets an empty one.
std::vector<std::string> Merged(const std::vector<std::string>& oldLines, const ScoreEntry& entry, const std::string& handle,
                                int16_t experienceHeld, int16_t completions) {
    std::vector<std::string> merged;
    merged.reserve(oldLines.size() + 3);
    bool placed = false;
    static const std::string NO_LINE;
    for (size_t i = 0; i < oldLines.size(); i += 2) {
        ScoreEntry old(oldLines[i], i + 1 < oldLines.size() ? oldLines[i + 1] : NO_LINE);
        if (!placed && OldExperience(old) <= experienceHeld && OldCompletions(old) <= completions) {
            merged.insert(merged.end(), {entry.first, entry.second});
            placed = true;
        }
        if (OldHandle(old) != handle) {
            merged.push_back(std::move(old.first));
            merged.push_back(std::move(old.second));
        }
    }
    if (!placed) merged.insert(merged.end(), {entry.first, entry.second});
    return merged;
}

// Merges the characters in turn. The list is read once; the backup is the
// list before the last merge that changed it, and the merged list then
// replaces the old one. What could not be done is added to problems.
bool MergeIntoScoreList(const std::vector<RankedCharacter>& characters, std::vector<std::string>& problems) {
    if (characters.empty()) return true;
    uint64_t before = failure_count();
    std::vector<std::string> lines = ReadDataLines(OLD_LIST_FILE, SCORE_LIST);
    if (failure_count() != before) {
        // A list that cannot be read is never taken for an empty one: it
        // stays as it is.
        problems.push_back(CouldNotBe("read", SCORE_LIST));
        return false;
    }
    const std::vector<std::string> read = lines;
    std::vector<std::string> backup;
    for (const RankedCharacter& character : characters) {
        ScoreEntry entry(character.line1, character.line2);
        std::vector<std::string> merged =
            Merged(lines, entry, character.handle, character.experience, character.completions);
        // An entry the list holds already changes nothing, and the backup
        // keeps the version before the last real change.
        if (merged == lines) continue;
        // The first entry ever (no list, or an empty one) is the backup as well.
        backup = lines.empty() ? std::vector<std::string>{character.line1, character.line2} : std::move(lines);
        lines = std::move(merged);
    }
    if (lines == read) return true;
    // The backup is a copy for whoever looks after the game: a backup that
    // cannot be written does not keep the list from its merge. Both are one
    // change of the folder: their names go on the disk together, once, the
    // backup's first, so that after a power cut the backup is at most one
    // change older than the list.
    FileChangeGroup backupAndList;
    if (!WriteDataLines(NEW_LIST_FILE, SCORE_BACKUP, backup)) problems.push_back(CouldNotBe("written", SCORE_BACKUP));
    if (WriteDataLines(NEW_LIST_FILE, SCORE_LIST, lines)) return true;
    problems.push_back(CouldNotBe("written", SCORE_LIST));
    return false;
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

bool MergeRankings(const std::vector<RankedCharacter>& characters, std::vector<std::string>& problems) {
    // A record without a handle (a missing one reads so) names nobody to rank.
    std::vector<RankedCharacter> named;
    for (const RankedCharacter& character : characters)
        if (!character.handle.empty()) named.push_back(character);
    return MergeIntoScoreList(named, problems);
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
