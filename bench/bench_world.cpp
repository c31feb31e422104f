// Bench worlds: the shipped data folder with thousands of characters in it,
// made through the game's own record writer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/bench.h"
#include "records/data_files.h"
#include "records/lists.h"
#include "records/passwords.h"
#include "records/score_list.h"
#include "records/user_record.h"
#include "stages/stages.h"
#include "visit/visit.h"

namespace dravenmoor::bench {

namespace fs = std::filesystem;
namespace chr = std::chrono;

namespace {

// The kept result of each benchmark by name: TableReporter in bench/main.cpp stores into it
// through KeepResult, and the table reads it back through FindResult after every benchmark has
// run.
std::map<std::string, Result> results;

// Joins lines the way the data files hold them, each line followed by a carriage return and a line
// feed, the last line too. An empty vector gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// A handle of letters only, one for each number.
std::string Handle(int number) {
    // The lowest three base-16 digits of the number pick syllables, lowest digit first, and number
    // / 4096 % 26 picks a final letter. For example, number 17 gives "lo" + "lo" + "ka" + 'a',
    // shown as Lolokaa.
    static const char* const SYLLABLES[16] = {"ka", "lo", "mir", "dun", "ve", "tho", "ra", "sel",
                                              "bri", "go", "an", "wyn", "ul", "fe", "dra", "os"};
    std::string handle = std::string(SYLLABLES[number % 16]) + SYLLABLES[number / 16 % 16] + SYLLABLES[number / 256 % 16] +
                         static_cast<char>('a' + number / 4096 % 26);
    // Every syllable starts with a lower-case letter, so shifting the first character upper-cases
    // it.
    handle[0] = static_cast<char>(handle[0] - 'a' + 'A');
    return handle;
}

// The two score-list lines of the character in the player state, in the
// layout the score list keeps.
std::pair<std::string, std::string> ScoreEntry() {
    // The first character of the location code, taken as a digit, picks the region name. A code
    // starting with '3' gives region 3.
    int16_t digit = static_cast<int16_t>(locationCode[0] - '0');
    // A character with hp of 0 or less is listed as dead. The name, level, experience and region
    // are padded to 24, 6, 10 and 12 characters.
    std::string line1 = std::string(hp >= 1 ? "Alive   " : "Dead    ") + playerSex + "     " + PadRight(24, playerName) +
                        PadRight(6, int16_to_text(level)) + PadRight(10, int16_to_text(experience)) +
                        PadRight(12, regionName(digit));
    return {line1, "         " + int16_to_text(gamesCompleted)};
}

}  // namespace

// Counts days forward with sys_days, so a day past a month's end carries into the next month or
// year. The text has leading zeros in every part.
std::string BenchDate(int day) {
    chr::year_month_day date{chr::sys_days(chr::year(BENCH_YEAR) / 3 / 2) + chr::days(day)};
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    return text;
}

// Each call sets all four again, so flushing is back on even after a benchmark turned it off.
void UseFolder(const harness::GameFolder& folder, int day) {
    UseHeadlessConsole();
    // The game flushes what it writes; a benchmark that shows the cost turns
    // it off after this.
    FlushToDisk(true);
    SetGameFolder(folder.path());
    // Every run sees the same clock: BenchDate's date for the day and the fixed time BENCH_TIME.
    SetTestClock(BenchDate(day), BENCH_TIME);
}

// Only the top level of the source data folder is copied, overwriting files of the same name.
// Files that exist only in the target stay.
void CopyData(const harness::GameFolder& from, const harness::GameFolder& to) {
    for (const auto& entry : fs::directory_iterator(fs::path(from.path()) / "data"))
        fs::copy_file(entry.path(), to.dataPath(entry.path().filename().string()), fs::copy_options::overwrite_existing);
}

void MakeWorld(const harness::GameFolder& folder, int characters) {
    for (const auto& entry : fs::directory_iterator(harness::ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    std::vector<std::string> squares;
    for (const auto& entry : fs::directory_iterator(harness::ShippedDataFolder())) {
        std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".LOC" && stem.size() == 5 && IsLocationCode(stem)) squares.push_back(stem);
    }
    // Directory order is unspecified, so without this sort, character i could land on a different
    // square from one machine to the next.
    std::sort(squares.begin(), squares.end());

    // The game must be pointed at the new folder and initialised before its list readers and
    // record writer run.
    UseFolder(folder, 0);
    set_skip_on_error();
    InitializeProgram();
    std::vector<std::string> passwords = ReadDataLines(1, PASSWORD_LIST);
    std::vector<std::string> handles = ReadDataLines(1, HANDLE_LIST);
    std::vector<std::pair<int16_t, std::pair<std::string, std::string>>> entries;
    std::map<std::string, std::vector<std::string>> sleepers;
    for (int i = 0; i < characters; ++i) {
        // Only the last character is the bench's own. It gets the known password and is left out
        // of the sleepers lists.
        bool own = i == characters - 1;
        // The number is one past the password lines so far, and this character's password is
        // pushed at the end of the pass. So record n matches line n of the password list.
        auto number = static_cast<int16_t>(passwords.size() + 1);
        ResetPlayerState();
        playerName = own ? BENCH_HANDLE : Handle(i);
        playerSex = i % 2 ? "M" : "F";
        // Characters take the sorted squares in turn. With 40 squares, characters 0, 40 and 80
        // share the first one.
        locationCode = revivePoint = squares[static_cast<size_t>(i) % squares.size()];
        // Character 5 gets 5 * 7919 % 30000 = 9595 experience, so level 10 and hp 300.
        experience = static_cast<int16_t>(i * 7919 % 30000);
        level = static_cast<int16_t>(1 + experience / 1000);
        hp = hpMax = static_cast<int16_t>(100 + level * 20);
        WriteUserRecord(number);
        // The score lines are taken now, while this character fills the player state.
        entries.push_back({experience, ScoreEntry()});
        if (!own) sleepers[SleepersListName(locationCode)].push_back(playerName);
        char stored[80];
        // The other characters get a stored form built from i alone, padded by %064x to 64 hex
        // digits; the unsigned product wraps.
        std::snprintf(stored, sizeof stored, "argon2id:%064x", static_cast<unsigned>(i * 2654435761u));
        passwords.push_back(own ? StoredPasswordForm(upper_case(BENCH_PASSWORD)) : stored);
        handles.push_back(playerName);
    }
    folder.write(PASSWORD_LIST, Lines(passwords));
    folder.write(HANDLE_LIST, Lines(handles));
    // Highest experience comes first. The sort is stable, so characters of equal experience keep
    // the order they were made in.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> scores;
    for (const auto& [experience, lines] : entries) scores.insert(scores.end(), {lines.first, lines.second});
    folder.write(SCORE_LIST, Lines(scores));
    // Only squares that got a sleeper are written here.
    for (const auto& [list, names] : sleepers) folder.write(list, Lines(names));

    // The day's first visit: the news rolled over, the boss characters played.
    UseFolder(folder, 0);
    RunUntilWaiting(RunMainProgram);
}

std::vector<std::pair<std::string, std::string>> ShippedArt() {
    // Read as the game reads them, from the shipped folder (nothing is
    // written there).
    UseHeadlessConsole();
    SetGameFolder(DRAVENMOOR_SOURCE_DIR);
    set_skip_on_error();
    std::vector<std::pair<std::string, std::string>> art;
    for (const auto& entry : fs::directory_iterator(harness::ShippedDataFolder())) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".ANS") {
            open_file(1, name, FileMode::Read);
            art.push_back({name, take_rest_of_file(1)});
            close_file(1);
        } else if (entry.path().extension() == ".LOC") {
            // A place's picture: the lines after its first, up to the "/".
            std::vector<std::string> lines = ReadDataLines(1, name);
            // first is the second line, or the end for an empty file, so an empty .LOC gives an
            // empty picture.
            auto first = lines.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(1, lines.size()));
            // The search for "/" starts one past first, so the picture's first line is always
            // kept. With lines title, row1, row2, "/", the picture is row1 and row2.
            auto end = first == lines.end() ? first : std::find(first + 1, lines.end(), "/");
            art.push_back({entry.path().stem().string() + ".ART", Lines(std::vector<std::string>(first, end))});
        }
    }
    // Sorting by name keeps the draw order the same from run to run.
    std::sort(art.begin(), art.end());
    return art;
}

const harness::GameFolder& SharedWorld(int characters) {
    // Holding each folder by unique_ptr keeps the returned reference valid as the map grows. Each
    // world is made on its first request and kept until the program ends.
    static std::map<int, std::unique_ptr<harness::GameFolder>> worlds;
    auto& world = worlds[characters];
    if (!world) {
        world = std::make_unique<harness::GameFolder>();
        MakeWorld(*world, characters);
    }
    return *world;
}

harness::Outcome RunUntilWaiting(const std::function<void()>& code) { return harness::RunGame(code); }

long PasswordHashes() { return harness::PasswordHashCount(); }

const Result* FindResult(const std::string& benchmark) {
    auto found = results.find(benchmark);
    return found == results.end() ? nullptr : &found->second;
}

// A later result under the same name replaces the earlier one; the reporter relies on this to let
// a median replace a first repetition.
void KeepResult(const std::string& benchmark, const Result& result) { results[benchmark] = result; }

namespace {
std::map<std::string, std::vector<Pair>> pairs;
std::map<std::string, std::vector<double>> runs;
}  // namespace

void KeepPair(const std::string& benchmark, double first, double second) { pairs[benchmark].push_back({first, second}); }

const std::vector<Pair>* FindPairs(const std::string& benchmark) {
    auto found = pairs.find(benchmark);
    // An empty list also gives nullptr, so a figure built on it shows - instead of a spread of
    // nothing.
    return found == pairs.end() || found->second.empty() ? nullptr : &found->second;
}

void KeepRun(const std::string& benchmark, double seconds) { runs[benchmark].push_back(seconds); }

const std::vector<double>* FindRuns(const std::string& benchmark) {
    auto found = runs.find(benchmark);
    return found == runs.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace dravenmoor::bench
