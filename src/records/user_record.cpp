// The user record data/USER<n>: one character's saved state, twelve lines
// ended by CR LF, written by WriteUserRecord and read back by LoadPlayer.
//
//   1 handle                          7 spell knowledge, a byte per spell
//   2 location (sub-place 1)          8 experience ... equipped weapon
//   3 revive point (sub-place 1)      9 equipped armour ... completions
//   4 date of the write              10 sex code
//   5 turns left                     11 preference
//   6 holdings, a byte per item      12 tryst flag (a record may end before it)
//
// Lines 6 and 7 hold each entry as the byte value + 1. Three values have no
// safe byte: 9, 12 and 25 would write a line feed, a carriage return and the
// end-of-file mark, which cut the record short when it is read; and values
// below -1 or above 254 have no byte at all. A weapon sharpened by 8 units
// or a coffer holding 800 gold are ordinary play, so such an entry is kept
// this way:
//
// - in its line it is written as the nearest value that has a safe byte (the
//   lower one on a tie: 9 as 8, 300 as 254, -7 as -1);
// - its exact value goes on one extra line after line 12, as number items in
//   pairs: the entry's key (the item number, or 100 + the spell number) and
//   its value. LoadPlayer reads the line after line 12 and puts the exact
//   values back.
//
// Why this form: lines 1 to 12 keep their number, order and layout, and
// lines 6 and 7 keep exactly one byte per entry at its position. A reader of
// single lines of another character's record (the battle reads lines 1 to
// 11 and takes the spells of line 7 by position, the menu for another player
// lines 10 and 11, the locator line 2) still finds every line where it
// belongs, and the stand-in value is of the same kind as the exact one (a
// held item stays held, a learned spell learned). A record whose entries all
// have their bytes gets no extra line and is exactly the plain form, and no
// byte of the plain form changes its meaning, so earlier records read as
// before.
#include "records/user_record.h"

#include <array>
#include <charconv>

#include "records/data_files.h"
#include "records/lists.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t USER_RECORD_FILE = 30;
constexpr int16_t RECORD_LOCATION_LINE = 2;
constexpr int16_t LOCATION_READ_FILE = 31;
constexpr int ITEM_COUNT = 80;
constexpr int SPELL_COUNT = 23;
// Key of spell s on the exact-values line; items are keyed by their number.
constexpr int16_t ITEM_KEY_BASE = 0;
constexpr int16_t SPELL_KEY_BASE = 100;
// Width of the zones of lines 8 and 9.
constexpr size_t NUMBER_ZONE = 14;
// Entry values that can have a byte of their own.
constexpr int16_t LOWEST_BYTE_VALUE = -1;
constexpr int16_t HIGHEST_BYTE_VALUE = 254;

// Lines 8 and 9, in the order of their numbers.
std::array<int16_t*, 10> LineEightNumbers() {
    return {&experience, &level, &hp, &mp, &hpMax, &mpMax, &gold, &evadePct, &expNext, &equipped(1)};
}
std::array<int16_t*, 9> LineNineNumbers() {
    return {&equipped(2), &attackMin, &attackMax, &defense, &weaponElement,
            &playerResist, &playerWeak, &strength, &gamesCompleted};
}

// --- Writing -----------------------------------------------------------------

// A number as a line item of its own: a blank or "-", the digits, a blank.
std::string NumberItem(int16_t value) { return int16_to_text(value) + " "; }

// Every number but the last as a number item, one more blank and blanks up
// to the next multiple of 14 columns; the last as a plain number item.
template <size_t N>
std::string ZonedNumbers(const std::array<int16_t*, N>& numbers) {
    std::string line;
    for (size_t i = 0; i + 1 < N; ++i) {
        line += NumberItem(*numbers[i]) + " ";
        while (line.size() % NUMBER_ZONE != 0) line += ' ';
    }
    return line + NumberItem(*numbers[N - 1]);
}

// Every saved location lies on sub-place 1 of its square. A text that is no
// location code (a damaged record's) names no square and is kept as it is,
// so that saving it again does not lengthen it.
std::string SavedLocation(const std::string& code) {
    return IsLocationCode(code) && code.size() == 7 ? code.substr(0, 5) + "-1" : code;
}

bool HasSafeByte(int16_t value) {
    if (value < LOWEST_BYTE_VALUE || value > HIGHEST_BYTE_VALUE) return false;
    char byte = static_cast<char>(value + 1);
    return LineCanBeHeld(std::string{byte});
}

// The nearest value with a safe byte, the lower one on a tie.
int16_t StandInValue(int16_t value) {
    if (value < LOWEST_BYTE_VALUE) return LOWEST_BYTE_VALUE;
    if (value > HIGHEST_BYTE_VALUE) return HIGHEST_BYTE_VALUE;
    return static_cast<int16_t>(value - 1);  // 9, 12 and 25: the value below has a safe byte
}

// The bytes of line 6 or 7; entries without a safe byte add their key and
// exact value to exactValues.
template <typename Entries>
std::string EntryBytes(const Entries& entries, int count, int16_t keyBase, std::string& exactValues) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        int16_t value = entries(i);
        if (!HasSafeByte(value)) {
            exactValues += NumberItem(static_cast<int16_t>(keyBase + i)) + NumberItem(value);
            value = StandInValue(value);
        }
        bytes += char_string(static_cast<int16_t>(value + 1));
    }
    return bytes;
}

// --- Reading -----------------------------------------------------------------

// Entry i is byte i of line 6 or 7 minus 1; entries beyond the line's end
// are -1, bytes beyond the last entry are ignored.
template <typename Entries>
void SetEntries(Entries& entries, int count, const std::string& bytes) {
    for (int i = 1; i <= count; ++i)
        entries(i) = static_cast<size_t>(i) <= bytes.size() ? char_code(bytes.substr(i - 1, 1)) - 1 : -1;
}

// The exact values after line 12, in pairs of key and value, to the end of
// the file. A key that names no entry is passed over.
void ReadExactValues() {
    for (int pair = 0; pair < ITEM_COUNT + SPELL_COUNT && !end_of_file(USER_RECORD_FILE); ++pair) {
        int16_t key = read_number_field(USER_RECORD_FILE);
        if (end_of_file(USER_RECORD_FILE)) break;
        int16_t value = read_number_field(USER_RECORD_FILE);
        if (key > ITEM_KEY_BASE && key <= ITEM_KEY_BASE + ITEM_COUNT)
            inventory(key - ITEM_KEY_BASE) = value;
        else if (key > SPELL_KEY_BASE && key <= SPELL_KEY_BASE + SPELL_COUNT)
            knownSpells(key - SPELL_KEY_BASE) = value;
    }
}

// What a missing record reads as: texts empty, numbers 0, every holding and
// spell -1.
void LoadEmptyState() {
    playerName.clear();
    locationCode.clear();
    revivePoint.clear();
    messageText.clear();
    playerSex.clear();
    turnsLeft = 0;
    for (int16_t* number : LineEightNumbers()) *number = 0;
    for (int16_t* number : LineNineNumbers()) *number = 0;
    playerPreference = 0;
    trystToday = 0;
    SetEntries(inventory, ITEM_COUNT, "");
    SetEntries(knownSpells, SPELL_COUNT, "");
}

// --- Checking -----------------------------------------------------------------

// The numbers of a line of number items (blanks between them), each a whole
// number of the 16-bit range; false for any other text. Their form is
// checked by writing them again.
bool NumberItems(const std::string& line, std::vector<int16_t>& numbers) {
    numbers.clear();
    for (size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        int32_t value = 0;
        auto [stop, error] = std::from_chars(line.data() + at, line.data() + end, value);
        if (error != std::errc() || stop != line.data() + end || value < INT16_MIN || value > INT16_MAX) return false;
        numbers.push_back(static_cast<int16_t>(value));
        at = end;
    }
    return true;
}

constexpr size_t RECORD_LINES = 12;

}  // namespace

bool IsUserRecordAsWritten(const std::vector<std::string>& lines) {
    if (lines.size() != RECORD_LINES && lines.size() != RECORD_LINES + 1) return false;
    for (const std::string& line : lines)
        if (!LineCanBeHeld(line)) return false;
    std::vector<int16_t> turns, eight, nine, preference, tryst, exact;
    if (!NumberItems(lines[4], turns) || turns.size() != 1 || !NumberItems(lines[7], eight) ||
        eight.size() != LineEightNumbers().size() || !NumberItems(lines[8], nine) ||
        nine.size() != LineNineNumbers().size() || !NumberItems(lines[10], preference) || preference.size() != 1 ||
        !NumberItems(lines[11], tryst) || tryst.size() != 1)
        return false;
    if (lines[5].size() != static_cast<size_t>(ITEM_COUNT) || lines[6].size() != static_cast<size_t>(SPELL_COUNT))
        return false;
    if (lines.size() > RECORD_LINES && (!NumberItems(lines[RECORD_LINES], exact) || exact.size() % 2 != 0))
        return false;
    // The record's state is made in the player variables (put back after)
    // and written again: the lines are a record as written when they come
    // out the same.
    const PlayerState player = TakePlayerState();
    playerName = lines[0];
    locationCode = lines[1];
    revivePoint = lines[2];
    turnsLeft = turns[0];
    SetEntries(inventory, ITEM_COUNT, lines[5]);
    SetEntries(knownSpells, SPELL_COUNT, lines[6]);
    auto eightNumbers = LineEightNumbers();
    for (size_t i = 0; i < eightNumbers.size(); ++i) *eightNumbers[i] = eight[i];
    auto nineNumbers = LineNineNumbers();
    for (size_t i = 0; i < nineNumbers.size(); ++i) *nineNumbers[i] = nine[i];
    playerSex = lines[9];
    playerPreference = preference[0];
    trystToday = tryst[0];
    bool keysKnown = true;
    for (size_t i = 0; i < exact.size(); i += 2) {
        int16_t key = exact[i];
        if (key > ITEM_KEY_BASE && key <= ITEM_KEY_BASE + ITEM_COUNT)
            inventory(key - ITEM_KEY_BASE) = exact[i + 1];
        else if (key > SPELL_KEY_BASE && key <= SPELL_KEY_BASE + SPELL_COUNT)
            knownSpells(key - SPELL_KEY_BASE) = exact[i + 1];
        else
            keysKnown = false;
    }
    const bool asWritten = keysKnown && UserRecordLines(lines[3]) == lines;
    PutPlayerState(player);
    return asWritten;
}

std::string UserRecordName(int16_t number) { return "USER" + std::to_string(number); }

void WriteUserRecord(int16_t number) { WriteUserRecord(number, date_string()); }

std::vector<std::string> UserRecordLines(const std::string& lastPlayDate) {
    std::string exactValues;
    std::vector<std::string> lines = {
        playerName,
        SavedLocation(locationCode),
        SavedLocation(revivePoint),
        lastPlayDate,
        NumberItem(turnsLeft),
        EntryBytes(inventory, ITEM_COUNT, ITEM_KEY_BASE, exactValues),
        EntryBytes(knownSpells, SPELL_COUNT, SPELL_KEY_BASE, exactValues),
        ZonedNumbers(LineEightNumbers()),
        ZonedNumbers(LineNineNumbers()),
        playerSex,
        NumberItem(playerPreference),
        NumberItem(trystToday),
    };
    if (!exactValues.empty()) lines.push_back(exactValues);
    return lines;
}

void WriteUserRecord(int16_t number, const std::string& lastPlayDate) {
    uint64_t before = failure_count();
    open_file(USER_RECORD_FILE, UserRecordName(number), FileMode::Write);
    if (failure_count() != before) return;  // the earlier record stays
    for (const std::string& line : UserRecordLines(lastPlayDate)) print_to_file(USER_RECORD_FILE, line);
    close_file(USER_RECORD_FILE);
}

void LoadPlayer() {
    uint64_t before = failure_count();
    open_file(USER_RECORD_FILE, UserRecordName(userNumber), FileMode::Read);
    if (failure_count() != before) {
        // Reported once, at the open; every read would only fail again.
        LoadEmptyState();
        return;
    }
    // Every read of lines 1 to 11 finds its line: a record that ends before
    // one of them is damaged (cut short by a faulty disk or by hand).
    RecordReader record(USER_RECORD_FILE);
    playerName = record.text();
    locationCode = record.text();
    revivePoint = record.text();
    messageText = record.text();  // the last play date
    turnsLeft = record.number();
    record.done();
    SetEntries(inventory, ITEM_COUNT, record.text());
    SetEntries(knownSpells, SPELL_COUNT, record.text());
    for (int16_t* value : LineEightNumbers()) *value = record.number();
    record.done();
    for (int16_t* value : LineNineNumbers()) *value = record.number();
    record.done();
    playerSex = record.text();
    playerPreference = record.number();
    const int endedAt = record.endedAt();
    // A record of eleven lines leaves the tryst flag as it was.
    if (endedAt == 0 && !end_of_file(USER_RECORD_FILE)) trystToday = read_number_field(USER_RECORD_FILE);
    if (endedAt == 0) ReadExactValues();
    close_file(USER_RECORD_FILE);
    if (endedAt == 0) return;
    // A record cut short reads as missing when it names nobody (as an empty
    // one does); one that names a character is damaged: it is reported as
    // there but not readable, so that it is never played, nor saved over
    // with the values it lacks.
    const bool named = !playerName.empty();
    LoadEmptyState();
    if (named) ReportDamagedRecord(userNumber, endedAt);
}

bool RecordReader::ended() {
    if (endedAt_ == 0 && end_of_file(file_)) endedAt_ = line_;
    return endedAt_ != 0;
}

std::string RecordReader::text() {
    std::string line = ended() ? std::string() : read_line_from_file(file_);
    ++line_;
    return line;
}

int16_t RecordReader::number() { return ended() ? int16_t{0} : read_number_field(file_); }

void ReportDamagedRecord(int16_t number, int line) {
    report_file_failure(
        ERR_ACCESS, "Path/File access error",
        {UserRecordName(number), "read", "it is damaged, cut short before its line " + std::to_string(line)});
}

bool LiesDeadToday(int16_t number) {
    // The record is loaded in place of the player's state, which comes back.
    const PlayerState player = TakePlayerState();
    const int16_t playerNumber = userNumber;
    userNumber = number;
    uint64_t before = failure_count();
    LoadPlayer();
    bool dead = failure_count() == before && hp <= 0 && messageText == date_string();
    userNumber = playerNumber;
    PutPlayerState(player);
    return dead;
}

std::string RecordedLocation(int16_t number) {
    // A record that could not be opened is not read on, so that the failure
    // told is the open's (missing, or there but unreadable).
    uint64_t before = failure_count();
    open_file(LOCATION_READ_FILE, UserRecordName(number), FileMode::Read);
    if (failure_count() != before) return "";
    std::string line;
    for (int16_t n = 1; n <= RECORD_LOCATION_LINE; ++n) {
        // A record without the line has no location.
        if (end_of_file(LOCATION_READ_FILE)) {
            line.clear();
            break;
        }
        line = read_line_from_file(LOCATION_READ_FILE);
    }
    close_file(LOCATION_READ_FILE);
    return line;
}

PlayerState TakePlayerState() {
    return {playerName,   locationCode,   revivePoint, messageText, playerSex,     turnsLeft,
            experience,   level,          hp,          mp,          hpMax,         mpMax,
            gold,         evadePct,       expNext,     attackMin,   attackMax,     defense,
            weaponElement, playerResist,  playerWeak,  strength,    gamesCompleted, playerPreference,
            trystToday,   inventory,      knownSpells, equipped};
}

void PutPlayerState(const PlayerState& state) {
    playerName = state.playerName;
    locationCode = state.locationCode;
    revivePoint = state.revivePoint;
    messageText = state.messageText;
    playerSex = state.playerSex;
    turnsLeft = state.turnsLeft;
    experience = state.experience;
    level = state.level;
    hp = state.hp;
    mp = state.mp;
    hpMax = state.hpMax;
    mpMax = state.mpMax;
    gold = state.gold;
    evadePct = state.evadePct;
    expNext = state.expNext;
    attackMin = state.attackMin;
    attackMax = state.attackMax;
    defense = state.defense;
    weaponElement = state.weaponElement;
    playerResist = state.playerResist;
    playerWeak = state.playerWeak;
    strength = state.strength;
    gamesCompleted = state.gamesCompleted;
    playerPreference = state.playerPreference;
    trystToday = state.trystToday;
    inventory = state.inventory;
    knownSpells = state.knownSpells;
    equipped = state.equipped;
}


}  // namespace dravenmoor
