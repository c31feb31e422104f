// The location script reader: the one place where a place's script is opened
// and read, the tag scan, the key-item lines, the exit branches, the copy of
// the art block and the kinds of action line.
#include "records/lists.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t ART_COPY_FILE_NUMBER = 11;
const std::string SCRIPT_EXTENSION = ".LOC";

std::string FirstTwo(const std::string& line) { return line.substr(0, 2); }

std::string scriptProblem;

}  // namespace

bool OpenLocationScript() {
    CloseLocationScript();
    scriptLine.clear();
    scriptProblem.clear();
    // Only a location code becomes a file name; anything else reads as a
    // missing script.
    if (!IsLocationCode(locationCode)) return false;
    const std::string name = locationCode + SCRIPT_EXTENSION;
    uint64_t before = failure_count();
    bool there = data_file_exists(name);
    if (failure_count() == before) {
        if (!there) return false;
        open_file(SCRIPT_FILE_NUMBER, name, FileMode::Read);
    }
    // A script that is there but could not be looked at or read: reported
    // once, and not read on.
    if (failure_count() != before) {
        if (IsReadError(last_failure_number())) scriptProblem = CouldNotBe("read", name);
        return false;
    }
    return true;
}

const std::string& LocationScriptProblem() { return scriptProblem; }

bool TellLocationScriptProblem() {
    if (scriptProblem.empty()) return false;
    ShowMessage("|12" + scriptProblem);
    return true;
}

bool FindScriptEntry(const std::string& tag, bool prefixOnly) {
    OpenLocationScript();
    while (!ScriptAtEnd()) {
        const std::string& line = ReadScriptLine();
        if (prefixOnly ? FirstTwo(line) == tag : line == tag) break;
    }
    // The tag read as the script's very last line counts as absent.
    return !ScriptAtEnd();
}

std::string ReadScriptLine() {
    scriptLine = ScriptAtEnd() ? std::string() : read_line_from_file(SCRIPT_FILE_NUMBER);
    return scriptLine;
}

bool ScriptAtEnd() { return end_of_file(SCRIPT_FILE_NUMBER); }

bool SkipScriptPast(const std::string& line) {
    while (!ScriptAtEnd())
        if (ReadScriptLine() == line) return true;
    return false;
}

void CloseLocationScript() { close_file(SCRIPT_FILE_NUMBER); }

int16_t ReadScriptNumberField() { return ScriptAtEnd() ? 0 : read_number_field(SCRIPT_FILE_NUMBER); }

int16_t ScriptNumber(const std::string& text) { return real_to_int16(text_to_number(text)); }

int16_t LastTwoNumber(const std::string& line) {
    return ScriptNumber(line.size() > 2 ? line.substr(line.size() - 2) : line);
}

bool IsItemNumber(int16_t number) { return number >= inventory.low && number <= inventory.high; }

bool IsKeyItemLine(const std::string& line, KeyItemReader reader) {
    if (line.empty() || line.substr(0, 1) != LOC_KEY_ITEM) return false;
    return reader == KeyItemReader::GetEntry || line.size() == 3;
}

bool HoldsKeyItem(const std::string& line, KeyItemReader reader) {
    int16_t item = LastTwoNumber(line);
    if (!IsItemNumber(item)) return reader != KeyItemReader::TalkText;
    return reader == KeyItemReader::TalkText ? inventory(item) != 0 : inventory(item) == 1;
}

Destination ClassifyDestination(const std::string& line) {
    if (line.size() < 2 || line[1] != '-') return Destination::Refusal;
    return IsLocationCode(line) ? Destination::Place : Destination::NoPlace;
}

std::string FollowExitBranch() {
    std::string line = ReadScriptLine();
    if (ClassifyDestination(line) != Destination::Refusal) {
        CloseLocationScript();
        return line;
    }
    if (IsKeyItemLine(line, KeyItemReader::ExitBranch)) {
        if (!HoldsKeyItem(line, KeyItemReader::ExitBranch)) {
            // The holders' alternative is passed over: one line, or the three
            // of an art step.
            if (ReadScriptLine() == LOC_ART) {
                ReadScriptLine();
                ReadScriptLine();
            }
        }
        // A second key-item line here is no split but a refusal text.
        line = ReadScriptLine();
    }
    if (line == LOC_ART) {
        std::string art = ReadScriptLine();
        line = ReadScriptLine();
        // Tested before any turn is charged: a player without turns sees no
        // art, as the move will be refused.
        if (turnsLeft > 0) {
            slowDrawCount = 2;
            ShowArt(art);
        }
    }
    CloseLocationScript();
    return line;
}

std::string CopyArtBlock() {
    open_file(ART_COPY_FILE_NUMBER, CURRENT_PLACE_ART, FileMode::Remake);
    std::string art;
    // The first line belongs to the art even when it is "/". A script that
    // ends without the closing "/" ends the art there: nothing past the
    // script's own lines is copied.
    if (!ScriptAtEnd()) {
        std::string line = ReadScriptLine();
        for (;;) {
            print_to_file(ART_COPY_FILE_NUMBER, line);
            art += line + "\r\n";
            if (ScriptAtEnd()) break;
            line = ReadScriptLine();
            if (line == LOC_END) break;
        }
    }
    close_file(ART_COPY_FILE_NUMBER);
    return art;
}

ScriptAction ClassifyActionLine(const std::string& line) {
    if (line == LOC_ACTION_WIN) return ScriptAction::Win;
    const std::string head = FirstTwo(line);
    if (head == LOC_ACTION_REVIVE_POINT) return ScriptAction::RevivePoint;
    if (head == LOC_ACTION_MERCHANT) return ScriptAction::Merchant;
    if (head == LOC_ACTION_SHARPENER) return ScriptAction::Sharpener;
    if (head == LOC_ACTION_GIFT) return ScriptAction::Gift;
    if (head == LOC_ACTION_TRADE) return ScriptAction::Trade;
    if (head == LOC_ACTION_TOLL) return ScriptAction::Toll;
    if (head == LOC_ACTION_LEARN_SPELL) return ScriptAction::LearnSpell;
    if (head == LOC_ACTION_FULL_RESTORE) return ScriptAction::FullRestore;
    return ScriptAction::None;
}

}  // namespace dravenmoor
