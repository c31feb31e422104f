// The location scripts: the level line, the art block, the description and
// every entry, read the way the location screen and each command read them.
// What a script names of other files (places, art, enemy levels) is
// gathered for the checks of the world as a whole.
#include <algorithm>

#include "console/console.h"
#include "records/lists.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

namespace {

// Only an exact match counts: "+8" is a tag, but "+8 " or "+80" is not. Travel tags alone are
// matched by their prefix, since they carry a spell number.
bool IsWholeTag(const std::string& line) {
    static const std::set<std::string> tags = {"+8", "+2", "+4", "+6", "++", "+-", "+e", "+g", "+f", "+x", "+t", "+r"};
    return tags.count(line) > 0;
}
// Any line that begins with "+m" is a travel tag, "+m" alone included; CheckTravelSpell then
// checks the two digits that follow.
bool IsTravelTag(const std::string& line) { return line.rfind("+m", 0) == 0; }
bool IsTag(const std::string& line) { return IsWholeTag(line) || IsTravelTag(line); }
// Any three-character line that begins with 'i' passes, digits or not, so "i07" and "ice" both do;
// CheckKeyItem then reports a number that names no item.
bool IsKeyItemLine(const std::string& line) { return line.size() == 3 && line[0] == 'i'; }
// Only the dash after the first character is tested ("2-132-1" passes, and so does "a-b");
// CheckPlace checks the full form of a place code.
bool IsPlace(const std::string& line) { return line.size() >= 2 && line[1] == '-'; }

// One checker reads one script from top to bottom. Besides its own faults, it appends what the
// script names to the shared tables (placeReferences, bossReferences, encounterLevels,
// highestLevels, descriptions, spellsTaught, itemsGiven, travelSpellsCast and the bed, revive and
// win tables). CheckWorld and CheckNewcomers read those tables afterwards.
class ScriptChecker {
public:
    // tagLines_ gets one flag per line. CheckEntry sets the flags, and CheckTagsAreFoundFirst
    // reads them.
    ScriptChecker(const std::string& file, const std::string& code, std::vector<std::string> lines)
        : file_(file), code_(code), lines_(std::move(lines)), tagLines_(lines_.size(), false) {}

    void Check() {
        if (lines_.empty()) {
            Report(file_, 0, "the script is empty");
            return;
        }
        CheckLevelLine();
        size_t next = CheckHead();
        // When the head cannot be delimited, there is no known start for the entries, so none are
        // read and the tag scan is skipped.
        if (next == NOWHERE) return;
        // A stray line between entries is reported and skipped one line at a time, so the next tag
        // is still found.
        while (next < lines_.size()) {
            if (!IsTag(lines_[next])) {
                Report(file_, Line(next), "is not the tag line of an entry");
                ++next;
                continue;
            }
            next = CheckEntry(next);
        }
        CheckTagsAreFoundFirst();
    }

private:
    // The largest size_t, which no real index can equal, so it serves as the head's "no entries"
    // signal.
    static constexpr size_t NOWHERE = static_cast<size_t>(-1);

    // Fault lines count from 1, while indexes into lines_ count from 0.
    int Line(size_t index) const { return static_cast<int>(index) + 1; }
    void Fault(size_t index, const std::string& text) { Report(file_, Line(index), text); }
    // A script cut short is reported at its last line. Callers then return lines_.size(), which
    // ends the entry loop in Check.
    bool Ended(size_t index, const std::string& what) {
        if (index < lines_.size()) return false;
        Report(file_, static_cast<int>(lines_.size()), "the script ends inside " + what);
        return true;
    }

    // A line that the text window prints. A line that is also a tag is
    // taken for an entry by the commands.
    void TextLine(size_t index, size_t width = TEXT_WIDTH) {
        // A printed line that equals a tag would be taken as an entry, so it gets that fault
        // instead of the width and legibility check.
        if (IsTag(lines_[index])) Fault(index, "is taken for the tag line of an entry, since the game looks for tags from the top");
        else CheckTextLine(file_, Line(index), lines_[index], width);
    }

    void CheckLevelLine() {
        const std::string& line = lines_[0];
        // The four-digit check ensures both stoi calls below see two digits each.
        if (line.size() != 4 || !IsDigits(line)) {
            Fault(0, "the level line is four digits: the lowest and the highest enemy level met here");
            return;
        }
        int low = std::stoi(line.substr(0, 2)), high = std::stoi(line.substr(2, 2));
        // This is stored before the range checks, so HighestLevel in the newcomer check sees the
        // written value even when it is faulty.
        highestLevels[code_] = high;
        if (low > high) Fault(0, "the lowest enemy level is above the highest");
        if (high > HIGHEST_ENCOUNTER_LEVEL) Fault(0, "enemy levels above 28 cannot be shown on the play screen");
        // Level 0 is skipped, and levels past the displayable cap are not recorded, so they are
        // not also reported as missing enemy files.
        for (int level = std::max(low, 1); level <= std::min(high, HIGHEST_ENCOUNTER_LEVEL); ++level)
            encounterLevels.push_back({file_, 1, level});
    }

    // The art block and the description; the index of the first entry line.
    size_t CheckHead() {
        if (lines_.size() < 2) {
            Report(file_, 1, "the script ends before its art block");
            return NOWHERE;
        }
        // The search for the "/" starts at the third line, so the second line always belongs to
        // the art block, even when it is itself "/".
        size_t end = 2;
        while (end < lines_.size() && lines_[end] != "/") ++end;
        if (end >= lines_.size()) {
            Fault(1, "the art block has no end line \"/\"");
            return NOWHERE;
        }
        // The art lines lie between the level line and the "/"; the "/" itself is not passed on.
        CheckArt(file_, std::vector<std::string>(lines_.begin() + 1, lines_.begin() + static_cast<long>(end)));
        size_t index = end + 1;
        int rows = 0;
        // Each pass returns the index of the first entry line as soon as the description ends.
        for (; rows < TEXT_ROWS; ++rows, ++index) {
            if (index >= lines_.size()) {
                Report(file_, static_cast<int>(lines_.size()), "the description has no end line \"/\"");
                return lines_.size();
            }
            if (lines_[index] == "/") return index + 1;
            // A "+g" may follow the description directly, with no "/" between them, and begins the
            // entries.
            if (lines_[index] == "+g") return index;
            if (IsTag(lines_[index])) {
                Fault(index, "the description runs into the entries: it needs its end line \"/\" before this tag");
                return index;
            }
            TextLine(index);
            // The stored description lines are what WarnsWithAWayOut searches for a red line
            // naming a way out.
            descriptions[code_].push_back({Line(index), lines_[index]});
        }
        // Once nine rows are full, a closing "/" is still consumed. Any other line is left for
        // Check, which reports it unless it is a tag.
        if (index < lines_.size() && lines_[index] == "/") return index + 1;
        if (index < lines_.size() && lines_[index] == "+g")
            Fault(index, "the item here is never offered on the screen: the description already fills nine rows");
        return index;
    }

    size_t CheckEntry(size_t tag) {
        // This marks the line as a real entry tag, so the final scan does not report it as a tag
        // found by accident.
        tagLines_[tag] = true;
        const std::string& line = lines_[tag];
        std::string what = "the " + (IsTravelTag(line) ? std::string("+m") : line) + " entry";
        if (Ended(tag + 1, what)) return tag + 1;
        if (IsTag(lines_[tag + 1])) {
            Fault(tag, what + " is empty: the next line is already a tag");
            return tag + 1;
        }
        // For example, "+m05" gives a travel spell, "+x" a ride, and "+t" or "+r" a toll. Any
        // other tag gives a plain exit, and for exits the tag's second character becomes exitKey_.
        step_ = IsTravelTag(line) ? Step::TravelSpell : line[1] == 'x' ? Step::Ride
                : line[1] == 't' || line[1] == 'r'                   ? Step::Toll
                                                                     : Step::Exit;
        exitKey_ = step_ == Step::Exit ? line[1] : 0;
        // The per-entry state is reset here, so an earlier entry's spell or key items never reach
        // this entry's place references.
        travelSpell_ = 0;
        keyItems_.clear();
        if (IsTravelTag(line)) return CheckTravelSpell(tag);
        switch (line[1]) {
            case 'e': return CheckExamine(tag + 1);
            case 'g': return CheckGet(tag + 1);
            case 'f': return CheckBoss(tag + 1);
            case 'x': return CheckRide(tag + 1);
            case 't':
            case 'r': return CheckTalk(tag + 1, what);
            default: return CheckExitBranch(tag + 1, what);
        }
    }

    // The place reference records the current step_, keyItems_, exitKey_, travelSpell_ and toll_,
    // so callers must set these before the call.
    void CheckPlace(size_t index, const std::string& why) {
        const std::string& code = lines_[index];
        if (!IsLocationCode(code) || code[0] > '6') {
            Fault(index, Quoted(code) + " is no place: a place is R-SSS or R-SSS-K with a region digit 0-6");
            return;
        }
        placeReferences.push_back(
            {file_, Line(index), code, why, code_, Way::Move, step_, keyItems_, exitKey_, travelSpell_, toll_});
    }

    // A destination: a place, or a refusal text shown on the message line.
    void CheckDestination(size_t index) {
        // Any line that is not a place or empty counts as a refusal text and must fit the text
        // window.
        if (IsPlace(lines_[index])) {
            CheckPlace(index, "this line leads there");
        } else if (lines_[index].empty()) {
            Fault(index, "an empty refusal text shows an empty message line");
        } else {
            TextLine(index);
        }
    }

    // Only gift lines pass true here: "00" means nothing is given. Everywhere else, 00 is reported
    // as naming no item.
    void CheckItemNumber(size_t index, const std::string& text, bool nothingAllowed) {
        if (nothingAllowed && text == "00") return;
        auto number = WholeNumber(text);
        if (!number || *number < 1 || *number > ITEM_COUNT) Fault(index, "names no item 1 to 80: " + Quoted(text));
    }

    void CheckKeyItem(size_t index) { CheckItemNumber(index, lines_[index].substr(1), false); }
    // The item a key-item line names, 0 for none.
    int KeyItem(size_t index) {
        auto item = WholeNumber(lines_[index].substr(1));
        return item && *item >= 1 && *item <= ITEM_COUNT ? static_cast<int>(*item) : 0;
    }

    // "a", the art file's name and a destination.
    size_t CheckArtStep(size_t index, const std::string& what) {
        // The "a", the art file's name and the destination take three lines, so the third line
        // must exist before any of them is checked.
        if (Ended(index + 2, what)) return lines_.size();
        if (!HasFile(lines_[index + 1])) Fault(index + 1, "the art file " + Quoted(lines_[index + 1]) + " is missing");
        CheckDestination(index + 2);
        return index + 3;
    }

    // holders is true for the branch taken by those who hold the key item. Either branch is a
    // single destination line or an "a" triple.
    size_t CheckAlternative(size_t index, bool holders, const std::string& what) {
        if (Ended(index, what)) return lines_.size();
        if (lines_[index] == "a") return CheckArtStep(index, what);
        if (holders && IsKeyItemLine(lines_[index]))
            Fault(index, "a key-item line here is shown as a refusal text: key-item splits do not nest");
        CheckDestination(index);
        return index + 1;
    }

    // For example, with "i12", then "1-004", then a refusal text: holders of item 12 reach 1-004,
    // recorded with keyItems_ {12}. Everyone else sees the refusal text.
    size_t CheckExitBranch(size_t index, const std::string& what) {
        const std::string& line = lines_[index];
        if (IsPlace(line)) {
            CheckPlace(index, "this line leads there");
            return index + 1;
        }
        if (IsKeyItemLine(line)) {
            CheckKeyItem(index);
            keyItems_ = {KeyItem(index)};
            size_t others = CheckAlternative(index + 1, true, what);
            // The key items are cleared before the other branch, so a place the others reach is
            // recorded as open without the item.
            keyItems_.clear();
            return CheckAlternative(others, false, what);
        }
        if (line == "a") return CheckArtStep(index, what);
        CheckDestination(index);
        return index + 1;
    }

    size_t CheckTravelSpell(size_t tag) {
        const std::string& line = lines_[tag];
        std::string number = line.substr(2);
        // For example, "+m07" gives the number "07". The size and digit tests make the stoi calls
        // safe.
        if (number.size() != 2 || !IsDigits(number) || std::stoi(number) < 1 || std::stoi(number) > SPELL_COUNT) {
            Fault(tag, "a travel spell's tag is \"+m\" and the spell number 01 to 23");
        } else {
            int spell = std::stoi(number);
            // The spell is set before the branch is read, so every place reference of this entry
            // records the spell it needs.
            travelSpell_ = spell;
            // Only the first "+m" line of a script is ever looked at.
            if (!travelEntrySeen_) travelSpellsCast.insert(spell);
            EffectLine use = SpellUse(spell);
            if (use.wellFormed && use.code >= 1)
                Fault(tag, "spell " + number + " acts in the spell book itself and is never cast here");
        }
        // The flag is set even when the tag is malformed, so a faulty first "+m" still keeps any
        // later "+m" out of travelSpellsCast.
        travelEntrySeen_ = true;
        return CheckExitBranch(tag + 1, "the +m entry");
    }

    size_t CheckExamine(size_t index) {
        size_t titles = 0;
        // Titles run up to the first "/". For example, "Altar", "Door" and "/" give two titles,
        // and each title is then followed by its own text ending in "/".
        for (; index < lines_.size() && lines_[index] != "/"; ++index, ++titles) {
            // The menu prints " k) " and the title in its own colour.
            if (!lines_[index].empty() && lines_[index][0] == '|') Fault(index, "a title's colour code would be shown as text");
            else TextLine(index, TEXT_WIDTH - 4);
        }
        if (Ended(index, "the titles of the +e entry")) return lines_.size();
        // A title list that is only "/" is reported at that line. The text loop below then reads
        // nothing, and the entry ends after the "/".
        if (titles == 0) Fault(index, "the +e entry has no title to examine");
        if (titles > MOST_EXAMINE_TITLES)
            Fault(index, "more than seven titles: the menu's cancel line falls below the text window, and a tenth cannot be chosen");
        ++index;
        for (size_t text = 1; text <= titles; ++text) {
            size_t first = index;
            // Each text runs to its own "/". Text i belongs to title i.
            for (; index < lines_.size() && lines_[index] != "/"; ++index) CheckExamineLine(index);
            if (Ended(index, "text " + std::to_string(text) + " of the +e entry")) return lines_.size();
            // More lines than TEXT_ROWS are reported once, at the text's first line.
            if (index - first > static_cast<size_t>(TEXT_ROWS)) Fault(first, "the text runs below the text window: at most nine lines");
            ++index;
        }
        return index;
    }

    void CheckExamineLine(size_t index) {
        const std::string& line = lines_[index];
        std::string head = line.substr(0, 2);
        if (head == "+@") {
            CheckSpellToLearn(index);
            // An examine text has no key-item splits, so a spell taught here needs no items.
            Teach(index, {});
        } else if (head == "+&") {
        } else if (head == "+*" || head == "!I" || head == "!B" || head == "!g" || head == "-g" || head == "-$" ||
                   head == "!W" || IsKeyItemLine(line)) {
            Fault(index, "is printed as text: an examine text only acts on \"+@\" and \"+&\" lines");
        } else {
            TextLine(index);
        }
    }

    void CheckSpellToLearn(size_t index) {
        // Spaces around the number are trimmed, so "+@ 05 " still names spell 5.
        std::string number = trim_left(trim_right(lines_[index].substr(2)));
        auto spell = WholeNumber(number);
        if (!spell || *spell < 1 || *spell > SPELL_COUNT) Fault(index, "teaches no spell 1 to 23: " + Quoted(number));
    }
    // The spell of a "+@" line, taught to those who hold the key items.
    void Teach(size_t index, const std::vector<int>& held) {
        auto spell = WholeNumber(trim_left(trim_right(lines_[index].substr(2))));
        // Only valid numbers are recorded, so a faulty line is reported once and adds nothing to
        // what ForNothing counts.
        if (spell && *spell >= 1 && *spell <= SPELL_COUNT) spellsTaught[code_].push_back({static_cast<int>(*spell), Holding(held)});
    }
    // An item line of a gift or a "+g" entry ("00": nothing).
    void Give(size_t index, const std::vector<int>& held) {
        auto item = WholeNumber(lines_[index]);
        if (item && *item >= 1 && *item <= ITEM_COUNT) itemsGiven[code_].push_back({static_cast<int>(*item), Holding(held)});
    }
    // The key items a way through a text has found held (0 marks a split
    // where the player held nothing).
    static std::vector<int> Holding(const std::vector<int>& held) {
        std::vector<int> items;
        for (int item : held)
            if (item > 0) items.push_back(item);
        return items;
    }

    size_t CheckGet(size_t index) {
        const std::string& line = lines_[index];
        // For example, "i05", "07", "00": holders of item 5 get item 7, and everyone else gets
        // nothing. The three lines must all exist.
        if (!line.empty() && line[0] == 'i') {
            if (!IsKeyItemLine(line)) Fault(index, "a key-item line is \"i\" and the item number in two digits");
            else CheckKeyItem(index);
            if (Ended(index + 2, "the +g entry")) return lines_.size();
            CheckItemNumber(index + 1, lines_[index + 1], true);
            CheckItemNumber(index + 2, lines_[index + 2], true);
            // If the key-item line is faulty, KeyItem gives 0 and the holders' gift is recorded as
            // needing nothing.
            Give(index + 1, {KeyItem(index)});
            Give(index + 2, {});
            if (lines_[index + 1] == "00" && lines_[index + 2] == "00") Fault(index, "the +g entry gives nothing to anyone");
            return index + 3;
        }
        CheckItemNumber(index, line, false);
        Give(index, {});
        return index + 1;
    }

    size_t CheckBoss(size_t index) {
        const std::string& line = lines_[index];
        // The seven digits are read below: two for the level file, two for the entry, and three
        // for the square.
        if (line.size() != 7 || !IsDigits(line)) {
            Fault(index, "a boss line is seven digits: the level file, the entry and the square of the fight");
            return index + 1;
        }
        // For example, "1105042" gives level 11 and entry 5. The level is not range-checked here,
        // because CheckWorld reports a level with no enemy file.
        int level = std::stoi(line.substr(0, 2)), entry = std::stoi(line.substr(2, 2));
        if (entry < 1 || entry > ENEMY_ENTRIES) Fault(index, "the entry must be 01 to 10");
        bossReferences.push_back({file_, Line(index), level, entry});
        bool final = level == FINAL_BOSS_LEVEL && entry == FINAL_BOSS_ENTRY;
        if (final) finalBossFound = true;
        std::string square = code_;
        // The square keeps this place's region and sub-place: in "2-132-1", "1105042" replaces 132
        // with 042, giving "2-042-1".
        square.replace(2, 3, line.substr(4, 3));
        // The fight is recorded as a way to its square, marked FinalBoss when both the level and
        // the entry match the final boss, so the way checks can find where the game is won.
        placeReferences.push_back(
            {file_, Line(index), square, "the boss is fought there", code_, final ? Way::FinalBoss : Way::Boss, Step::Boss,
             {}, 0, 0, 0});
        return index + 1;
    }

    size_t CheckRide(size_t index) {
        // A ride either goes to a place or shows a text; a text ride records no destination.
        if (IsPlace(lines_[index])) {
            CheckPlace(index, "the ride leads there");
            return index + 1;
        }
        for (int row = 1;; ++row) {
            if (lines_[index] != "REFRESH") TextLine(index);
            else refreshBeds.emplace(code_, WinLine{file_, Line(index)});
            ++index;
            if (Ended(index, "the +x entry")) return lines_.size();
            if (lines_[index] == "/") return index + 1;
            // After nine printed rows the next line must be "/". Otherwise that line is reported
            // and left for Check as the next entry line.
            if (row == TEXT_ROWS) {
                Fault(index, "is never shown: a ride text has at most nine rows before its \"/\"");
                return index;
            }
        }
    }

    // --- Talk and read texts: every way through the text, one for each
    // choice of the key items it asks about.

    size_t CheckTalk(size_t start, const std::string& what) {
        // A talk text runs to the next tag. Returning end lets Check start the next entry there,
        // even when the walks stopped earlier.
        size_t end = start;
        while (end < lines_.size() && !IsTag(lines_[end])) ++end;
        // The read flags start fresh for each talk entry, because the walks mark only the lines
        // that some path reaches.
        readLines_.assign(lines_.size(), false);
        WalkTalk(start, FIRST_TEXT_ROW, false, what, {});
        for (size_t index = start; index < end; ++index)
            if (!readLines_[index]) Fault(index, "is never shown: no way through the text reads it");
        return end;
    }

    void Read(size_t index) { readLines_[index] = true; }

    // afterSplit: the line at index follows a key-item split and is not
    // tested for a key-item line again. held: the key items that this way
    // through the text has found the player holding.
    void WalkTalk(size_t index, int row, bool afterSplit, const std::string& what, const std::vector<int>& held) {
        while (row <= LAST_TEXT_ROW) {
            if (Ended(index, what)) return;
            size_t at = index++;
            Read(at);
            const std::string& line = lines_[at];
            if (!afterSplit && IsKeyItemLine(line)) {
                CheckKeyItem(at);
                // The check stops a walk whose path has already passed more than ten splits, which
                // keeps the doubling bounded.
                if (held.size() > 10) {
                    Fault(at, "too many key-item lines in one text");
                    return;
                }
                std::vector<int> holding = held;
                holding.push_back(KeyItem(at));
                WalkTalk(index, row, true, what, holding);  // a holder reads on
                // The others pass over the holders' lines, which count as
                // shown only where a holder reaches them.
                size_t skip = index;
                while (skip < lines_.size() && lines_[skip] != "/") ++skip;
                if (Ended(skip, what + " (no \"/\" ends the holders' lines of the key item on line " + std::to_string(Line(at)) + ")"))
                    return;
                Read(skip);
                std::vector<int> others = held;
                others.push_back(0);  // one more split on the way, but nothing held
                WalkTalk(skip + 1, row, true, what, others);  // the others read on after the "/"
                return;
            }
            if (afterSplit && IsKeyItemLine(line)) Fault(at, "a key-item line right after another key-item split is printed as text");
            afterSplit = false;
            // A "/" ends the text for this path only; other paths may still read on past it.
            if (line == "/") return;
            // Every line that TalkAction lets through, "+@" and "+&" included, uses up one row.
            if (!TalkAction(at, index, row, what, held)) return;
            ++row;
        }
        // Nine rows are full; the runner reads no further line.
        if (index < lines_.size() && lines_[index] == "/") Read(index);
    }

    // Carries out one line of a talk text on the given row; false when the
    // line ends the text.
    bool TalkAction(size_t at, size_t& index, int row, const std::string& what, const std::vector<int>& held) {
        const std::string& line = lines_[at];
        std::string head = line.substr(0, 2);
        auto asks = [&]() {
            if (row == LAST_TEXT_ROW) Fault(at, "on the ninth row its question or message falls below the text window");
        };
        auto next = [&](const std::string& purpose) -> std::optional<size_t> {
            if (Ended(index, what + " (" + purpose + ")")) return std::nullopt;
            Read(index);
            return index++;
        };
        if (head == "+*") {
            // A revive point text is recorded in revivePointTexts and ends the text; no line after
            // it is read.
            revivePointTexts.emplace(code_, WinLine{file_, Line(at)});
            return false;
        }
        if (head == "!I") {
            asks();
            // The goods start on the line after "!I". CheckStock gets a copy of the cursor,
            // because the text ends there anyway.
            CheckStock(at, index, what);
            return false;
        }
        if (head == "!B") {
            asks();
            if (auto price = next("the sharpener's price")) {
                auto value = WholeNumber(lines_[*price]);
                // The sharpener's price per unit is limited to 1 to 30000, unlike a toll or a shop
                // price, which may be 0.
                if (!value || *value < 1 || *value > 30000) Fault(*price, "the price per unit must be 1 to 30000 gold");
            }
            return false;
        }
        if (head == "!g") {
            asks();
            if (auto item = next("the gift")) {
                CheckItemNumber(*item, lines_[*item], false);
                // The gift is recorded with the key items this path found held, so ForNothing
                // counts it only once the character holds them.
                Give(*item, held);
            }
            return false;
        }
        if (head == "-g") {
            asks();
            if (auto given = next("the item given up")) {
                CheckItemNumber(*given, lines_[*given], false);
                // The trade takes the item whether it is held or not: offered
                // to anyone, it gives its goods for nothing.
                auto item = WholeNumber(lines_[*given]);
                // For example, a trade for item 9 on a path whose held list is {0} or empty lacks
                // 9 and is reported. On the holders' path of "i09" it passes.
                if (item && std::find(held.begin(), held.end(), *item) == held.end())
                    Fault(at, "the trade is offered to players without the item it takes, who get its goods for nothing: "
                              "put it among the holders' lines of a key-item line for the item");
            }
            if (auto received = next("what is received")) {
                auto value = WholeNumber(lines_[*received]);
                // The received value has one range for both cases: 1 to 80 names an item, and 81
                // to 32767 is gold.
                if (!value || *value < 1 || *value > 32767)
                    Fault(*received, "what is received is an item 1 to 80 or an amount of gold 81 to 32767");
            }
            return false;
        }
        if (head == "-$") {
            asks();
            if (auto price = next("the toll")) {
                auto value = WholeNumber(lines_[*price]);
                if (!value || *value < 0 || *value > 30000) Fault(*price, "the toll must be 0 to 30000 gold");
                // toll_ must be set before CheckPlace reads it below, and it is reset to 0
                // afterwards so later references cost nothing. For example, "-$", "50", "1-020"
                // records a 50-gold toll to 1-020.
                toll_ = value ? *value : 0;
            }
            if (auto place = next("the toll's destination")) {
                // The toll's way records the key items this path holds; step_ is already Toll,
                // since only "+t" and "+r" entries run talk texts.
                keyItems_ = Holding(held);
                if (IsPlace(lines_[*place])) CheckPlace(*place, "the toll leads there");
                else Fault(*place, "the toll's destination must be a place");
                keyItems_.clear();
            }
            toll_ = 0;
            return false;
        }
        if (head == "+@") {
            CheckSpellToLearn(at);
            Teach(at, held);
            return true;
        }
        if (head == "+&") return true;
        // Only an exact "!W" wins the game. It is recorded in winPlaces for this place, and the
        // text ends there.
        if (line == "!W") {
            asks();
            winFound = true;
            winPlaces.emplace(code_, WinLine{file_, Line(at)});
            return false;
        }
        // A longer line that begins with "!W" is printed as text, so it is both reported here and
        // checked as a text line.
        if (head == "!W") Fault(at, "is printed as text: only a line of exactly \"!W\" completes the game");
        TextLine(at);
        return true;
    }

    void CheckStock(size_t at, size_t index, const std::string& what) {
        int goods = 0;
        // Goods come in pairs of an item line and a price line until a "/". For example, "12",
        // "40", "15", "90", "/" holds two goods.
        for (;;) {
            if (Ended(index, what + " (the merchant's goods)")) return;
            Read(index);
            if (lines_[index] == "/") break;
            CheckItemNumber(index, lines_[index], false);
            ++goods;
            ++index;
            if (Ended(index, what + " (the merchant's goods)")) return;
            Read(index);
            if (lines_[index] == "/") {
                Fault(index, "a good without a price: its price line is the list's end");
                break;
            }
            auto price = WholeNumber(lines_[index]);
            if (!price || *price < 0 || *price > 30000) Fault(index, "a price must be 0 to 30000 gold");
            ++index;
        }
        // Both limits are reported at the "!I" line, not at the goods.
        if (goods == 0) Fault(at, "the merchant has nothing to sell");
        if (goods > 4) Fault(at, "a merchant's shop shows at most four goods");
    }

    // The game finds an entry by reading from the top: the first line that
    // matches a tag is taken, wherever it stands.
    void CheckTagsAreFoundFirst() {
        std::set<std::string> seen;
        bool travelSeen = false;
        for (size_t index = 0; index < lines_.size(); ++index) {
            const std::string& line = lines_[index];
            if (!IsTag(line)) continue;
            if (!tagLines_[index]) {
                Fault(index, "is taken for the tag line of an entry, since the game looks for tags from the top");
                continue;
            }
            // All "+m" tags count as one kind, whatever their spell, because the game takes only
            // the first.
            bool repeated = IsTravelTag(line) ? travelSeen : seen.count(line) > 0;
            if (repeated)
                Fault(index, "a second " + (IsTravelTag(line) ? std::string("+m") : line) + " entry is never reached: the first one counts");
            if (IsTravelTag(line)) travelSeen = true;
            seen.insert(line);
        }
    }

    std::string file_, code_;
    std::vector<std::string> lines_;
    std::vector<bool> tagLines_, readLines_;
    // This flag lives for the whole script, not one entry, so only the first "+m" entry adds to
    // travelSpellsCast.
    bool travelEntrySeen_ = false;
    Step step_ = Step::Exit;
    // What the place references of the entry being read ask and cost.
    char exitKey_ = 0;
    // These are set per entry in CheckEntry, except toll_, which only a "-$" line sets and which
    // is 0 otherwise.
    int travelSpell_ = 0;
    long toll_ = 0;
    std::vector<int> keyItems_;
};

}  // namespace

void CheckScripts() {
    // storedNames maps each upper-cased name to the name as stored on disk. Only ".LOC" files are
    // taken, and a badly named one is reported and skipped.
    for (const auto& [upper, stored] : storedNames) {
        if (upper.size() < 4 || upper.substr(upper.size() - 4) != ".LOC") continue;
        std::string code = upper.substr(0, upper.size() - 4);
        if (!IsLocationCode(code) || code[0] > '6') {
            Report(stored, 0, "a location script is named by its place, R-SSS or R-SSS-K, and \".LOC\"");
            continue;
        }
        // Every script is entered in scriptFiles before any script is checked. The map is ordered
        // by code, so scripts are checked in code order.
        scriptFiles[code] = stored;
    }
    // This must run before CheckWorld, CheckWays, CheckTurns and CheckNewcomers, which read the
    // tables that the checkers fill, as main orders them.
    for (const auto& [code, stored] : scriptFiles) ScriptChecker(stored, code, *ReadLines(stored)).Check();
}

}  // namespace dravenmoor::world_check
