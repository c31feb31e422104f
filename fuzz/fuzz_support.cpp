/*
 * Shared helpers for the fuzz harnesses, built on one game folder that lasts the whole process. A
 * Run empties that folder's data/, sets the clock and starts the program, so a harness writes its
 * data files only after its Run is built. Keys are split from the input, turned into a key script
 * and fed to the game, and Play runs game code under the harness. PlayCommands checks the world
 * after every command, and every check that fails ends in Broken, which prints the screen and
 * aborts. Snapshots, line splitting and file lookup that ignores case support the checks.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "records/lists.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/visit.h"
#include "world/world.h"

namespace dravenmoor::fuzz {

namespace fs = std::filesystem;

namespace {

// One game folder for the whole process; every input empties its data/.
const harness::GameFolder& ProcessFolder() {
    // A function-local static is built on the first call only, so every input in the process
    // reuses the same folder.
    static const harness::GameFolder folder;
    return folder;
}

void EmptyDataFolder() {
    std::error_code error;
    // The error_code overloads never throw: a missing data/ ends the loop, and an entry that
    // cannot be removed is skipped.
    for (const auto& entry : fs::directory_iterator(fs::path(ProcessFolder().path()) / "data", error))
        fs::remove_all(entry.path(), error);
}

// Twenty names, picked by (byte - 128) mod 20: byte 128 gives <up>, 147 gives <f10>, and 148 wraps
// back to <up>.
const char* const NAMED_KEYS[] = {"<up>",  "<down>", "<left>", "<right>", "<home>", "<end>", "<pgup>",
                                  "<pgdn>", "<ins>", "<del>",  "<f1>",    "<f2>",   "<f3>",  "<f4>",
                                  "<f5>",  "<f6>",   "<f7>",   "<f8>",    "<f9>",   "<f10>"};

// The name in data/ that the console would open for a name.
std::string Resolve(const std::string& name) {
    const harness::GameFolder& folder = ProcessFolder();
    // An exact match wins; after that comes the first file whose lower-cased name matches; ""
    // means the file is missing for Read and Exists.
    if (folder.exists(name)) return name;
    for (const std::string& file : folder.files())
        if (lower_case(file) == lower_case(name)) return file;
    return "";
}

}  // namespace

std::vector<std::string> SplitInput(const uint8_t* data, size_t size, size_t count) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop stops one part early, so the last part keeps any later separators: with count 3,
    // "a|b|c|d" (| being the separator) splits to "a", "b", "c|d".
    while (parts.size() + 1 < count) {
        size_t end = input.find(FILE_SEPARATOR, start);
        if (end == std::string::npos) break;
        parts.push_back(input.substr(start, end - start));
        start = end + FILE_SEPARATOR.size();
    }
    parts.push_back(input.substr(start));
    // Pads with empty parts when the input has fewer separators: with count 3, "x" gives "x", "",
    // "". A count of 0 gives no parts.
    parts.resize(count);
    return parts;
}

Run::Run(bool playRegime, const std::string& date, double seconds) : folder(ProcessFolder()) {
    UseHeadlessConsole();
    // The readers are fuzzed, not the disk: nothing needs to outlive a power cut.
    FlushToDisk(false);
    // Emptied before the game folder is set and the program starts, so the start-up sees nothing
    // left from the previous input.
    EmptyDataFolder();
    SetGameFolder(folder.path());
    SetTestClock(date, seconds);
    // The count of title screens, which the start-up reads before anything.
    Write("DRAV-TN.DAT", "1\r\n");
    InitializeProgram();
    // Only the journal harness passes false, so that it can play the start-up itself.
    if (playRegime) set_skip_on_error();
}

void CopyFixtureWorld() { ProcessFolder().copyFixtureWorld(); }

void CopyShipped(const std::vector<std::string>& names) {
    for (const std::string& name : names) ProcessFolder().copyShipped(name);
}

std::string KeyScript(const std::string& bytes) {
    std::string script;
    for (char c : bytes) {
        auto byte = static_cast<uint8_t>(c);
        // A '<' is doubled so it is not read as the start of a key name. CR and LF each give
        // Enter, so CR LF gives two Enters. Bytes 0-7, 127 and any other unlisted byte add
        // nothing.
        if (byte >= 128)
            script += NAMED_KEYS[(byte - 128) % std::size(NAMED_KEYS)];
        else if (c == '<')
            script += "<<";
        else if (c == '\r' || c == '\n')
            script += "<enter>";
        else if (byte == 8)
            script += "<bs>";
        else if (byte == 9)
            script += "<tab>";
        else if (byte == 27)
            script += "<esc>";
        else if (byte >= 32 && byte < 127)
            script += c;
    }
    return script;
}

void PlayKeys(const std::string& keyBytes, const std::string& answer, int times) {
    PushKeys(KeyScript(keyBytes));
    // Every copy of the lambda shares one counter. With times 3 the hook returns the answer three
    // times and an empty string after that.
    auto left = std::make_shared<int>(times);
    SetScriptEndHook([answer, left] { return (*left)-- > 0 ? answer : std::string(); });
}

void StandInFixtureWorld(const std::string& place) {
    CopyFixtureWorld();
    Write("DRAVALPH.ANS", "\x1b[2J\x1b[1;1HMAIN SCREEN");
    Write("USERS.DAT", "*\r\n");
    Write("USERS.HND", "Bob\r\n");
    Write("NEWS.TDY", date_string() + "\r\n|09Sunny.\r\n");
    // Cleared first so that no player state from an earlier input carries over into record 1.
    ResetPlayerState();
    playerName = "Bob";
    userNumber = 1;
    registered = 1;
    gold = 500;
    locationCode = revivePoint = place;
    for (int16_t spell : {1, 5, 6, 8, 12, 13, 21}) knownSpells(spell) = 1;
    // Written after the state is set, so record 1 holds Bob as built above.
    WriteUserRecord(1);
}

void HoldItems(const std::string& bytes) {
    for (int16_t item = 1; item <= 80; ++item)
        inventory(item) = item <= static_cast<int>(bytes.size()) ? static_cast<uint8_t>(bytes[item - 1]) % 3 : 0;
}

namespace {

std::map<std::string, std::string> Scripts() {
    std::map<std::string, std::string> scripts;
    // Only names ending exactly in ".LOC" are kept, by name, so a script that is added, dropped or
    // changed all show up in the comparison.
    for (const std::string& name : ProcessFolder().files())
        if (name.ends_with(".LOC")) scripts[name] = ProcessFolder().read(name);
    return scripts;
}

void ExpectWorldPromises() {
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();
    ExpectCursorsOnScreen();
    Expect(IsLocationCode(locationCode), "the player stands at a place (\"" + locationCode + "\")");
    Expect(battleKind == 0, "no battle is left running");
    Expect(turnsLeft >= 0 && turnsLeft <= TURN_COUNT_UNLIMITED, "the turns are from 0 to unlimited");
    Expect(experience <= EXPERIENCE_MAX && gold <= GOLD_MAX, "the experience and the gold are at most their maxima");
    Expect(hp <= hpMax && mp <= mpMax, "HP and MP are at most their maxima");
}

}  // namespace

void PlayCommands(const std::string& keyBytes, int16_t mode) {
    // Taken before any key is played, so it holds the scripts as they stood before the commands.
    std::map<std::string, std::string> scripts = Scripts();
    PushKeys(KeyScript(keyBytes));
    // With no hook, no answer left from an earlier PlayKeys is fed once the keys run out, so a run
    // that asks for more keys stops.
    SetScriptEndHook(nullptr);
    // The redraw's outcome is not checked, but the world's promises are checked after it either
    // way.
    Play([mode] { RedrawMainScreen(mode); });
    ExpectWorldPromises();
    for (;;) {
        harness::Outcome outcome = Play([] {
            WaitKey();
            ProcessCommand();
        });
        if (outcome != harness::Outcome::Returned) break;
        ExpectWorldPromises();
        // Checked after the promises, so the quitting command is checked too. Only a lower-case
        // "q" ends the loop here.
        if (keyPressed == "q") break;
    }
    Expect(Scripts() == scripts, "the places' scripts are only read");
}

harness::Outcome Play(const std::function<void()>& code) { return harness::RunGame(code); }

void Broken(const std::string& promise) {
    std::fprintf(stderr, "broken promise: %s\nthe screen:\n%s\n", promise.c_str(), ScreenText().c_str());
    // Flushed before abort so the text is not lost in a buffer; libFuzzer keeps the input as a
    // crash.
    std::fflush(stderr);
    std::abort();
}

void ExpectCursorsOnScreen() {
    Expect(cursor_row() >= 1 && cursor_row() <= SCREEN_ROWS && cursor_column() >= 1 &&
               cursor_column() <= SCREEN_COLUMNS,
           "the console cursor stands on the screen");
    // A line kept on its row that ran past the row's end leaves the own
    // column beyond it, where the next print is refused and goes on at the
    // console cursor (a kept rule); its row stays on the screen.
    Expect(cursorRow >= 1 && cursorRow <= SCREEN_ROWS && cursorCol >= 1,
           "the game's own cursor stands on a row of the screen (row " + std::to_string(cursorRow) + ", column " +
               std::to_string(cursorCol) + ")");
}

void ExpectNoOpenFiles() { Expect(OpenFileCount() == 0, "every file is closed again"); }

void ExpectNoScratchFiles() {
    for (const std::string& name : ProcessFolder().files())
        Expect(!name.starts_with("."), "no scratch file is left (" + name + ")");
}

void ExpectScreenColours() {
    // Foreground must be 0 to 31 and background 0 to 7 in every cell, both counted from 1.
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            Expect(ScreenForeground(row, column) >= 0 && ScreenForeground(row, column) <= 31 &&
                       ScreenBackground(row, column) >= 0 && ScreenBackground(row, column) <= 7,
                   "every cell has a colour of the console");
}

PlayerSnapshot TakePlayer() {
    // The order of numbers sets the index that Difference reports: a gold mismatch shows as
    // "number 8".
    PlayerSnapshot player{playerName, locationCode, revivePoint, messageText, playerSex, {}, {}, {}};
    player.numbers = {turnsLeft,   experience,    level,        hp,          mp,        hpMax,          mpMax,
                      gold,        evadePct,      expNext,      equipped(1), equipped(2), attackMin,    attackMax,
                      defense,     weaponElement, playerResist, playerWeak,  strength,  gamesCompleted, playerPreference,
                      trystToday};
    for (int item = 1; item <= 80; ++item) player.items.push_back(inventory(item));
    for (int spell = 1; spell <= 23; ++spell) player.spells.push_back(knownSpells(spell));
    return player;
}

std::string Difference(const PlayerSnapshot& a, const PlayerSnapshot& b) {
    auto texts = [](const PlayerSnapshot& p) {
        return std::vector<std::string>{p.playerName, p.locationCode, p.revivePoint, p.messageText, p.playerSex};
    };
    const char* const textNames[] = {"handle", "location", "revive point", "date", "sex"};
    // Only the first difference is reported, checking texts first, then numbers, items and spells.
    // messageText is named "date".
    for (size_t i = 0; i < 5; ++i)
        if (texts(a)[i] != texts(b)[i]) return std::string(textNames[i]) + " \"" + texts(a)[i] + "\" / \"" + texts(b)[i] + "\"";
    for (size_t i = 0; i < a.numbers.size(); ++i)
        if (a.numbers[i] != b.numbers[i])
            return "number " + std::to_string(i + 1) + ": " + std::to_string(a.numbers[i]) + " / " +
                   std::to_string(b.numbers[i]);
    for (size_t i = 0; i < a.items.size(); ++i)
        if (a.items[i] != b.items[i])
            return "item " + std::to_string(i + 1) + ": " + std::to_string(a.items[i]) + " / " + std::to_string(b.items[i]);
    for (size_t i = 0; i < a.spells.size(); ++i)
        if (a.spells[i] != b.spells[i])
            return "spell " + std::to_string(i + 1) + ": " + std::to_string(a.spells[i]) + " / " +
                   std::to_string(b.spells[i]);
    return "";
}

std::vector<std::string> Lines(const std::string& bytes) {
    // Byte 26 cuts the text off there; when there is none, find gives npos and the whole text is
    // kept.
    std::string text = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end;
        if (at < text.size()) {
            char first = text[at++];
            // Two different line-end bytes together count as one end, while a repeated byte counts
            // as two. "a\r\n\r\nb" and "a\n\nb" both give "a", "", "b", and a final line end adds
            // no empty line.
            if (at < text.size() && (text[at] == '\r' || text[at] == '\n') && text[at] != first) ++at;
        }
    }
    return lines;
}

std::string Read(const std::string& name) {
    std::string found = Resolve(name);
    // A missing file and an empty file both read as ""; Exists tells them apart.
    return found.empty() ? "" : ProcessFolder().read(found);
}

bool Exists(const std::string& name) { return !Resolve(name).empty(); }

// Unlike Read and Exists, this does not go through Resolve: the name is passed on exactly as
// given.
void Write(const std::string& name, const std::string& bytes) { ProcessFolder().write(name, bytes); }

}  // namespace dravenmoor::fuzz
