// The shipped world played to its first ending: a new character walks,
// talks, buys, travels and fights its way through the runner, visit after
// visit, from Highfold to the Varkalen's throne, sees the endings, starts
// again in the region it chooses and finds its deed in the news; and a new
// character of each other start region walks to Highfold, so that each of
// them can go where the first went. The keys and the checks of the roads
// are kept in tests/fixtures/playthrough, one step a line, with the rules
// of those files at the top of first_ending.route.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

using namespace dravenmoor::harness;

namespace {

const std::string ROUTES = std::string(DRAVENMOOR_SOURCE_DIR) + "/tests/fixtures/playthrough/";

// A check of the route: the screen on which the key after `keysBefore`
// keys of its visit is pressed shows a text, or a region and square.
struct Check {
    int line;
    size_t keysBefore;
    std::string text;                 // @see
    std::string region, square;       // @place
};

struct Visit {
    std::string keys;
    size_t keyCount = 0;
    std::vector<std::string> recordChanges;  // NAME=VALUE, made before the visit
    std::vector<Check> checks;
};

struct Route {
    std::vector<std::string> sleepers;
    std::vector<Visit> visits;
};

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The number of keys a piece of key script presses: "<enter>" and the
// other named keys are one key each, "<<" is the key "<".
size_t KeyCount(const std::string& keys) {
    size_t count = 0;
    for (size_t i = 0; i < keys.size(); ++i, ++count) {
        if (keys[i] != '<') continue;
        if (i + 1 < keys.size() && keys[i + 1] == '<')
            ++i;
        else
            i = keys.find('>', i);
    }
    return count;
}

Route ReadRoute(const std::string& file) {
    Route route;
    route.visits.emplace_back();
    std::ifstream in(ROUTES + file);
    EXPECT_TRUE(in) << "cannot read " << ROUTES + file;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        std::string line = Trimmed(raw);
        Visit& visit = route.visits.back();
        if (line.starts_with("@see ")) {
            visit.checks.push_back({number, visit.keyCount, Trimmed(line.substr(5)), "", ""});
            continue;
        }
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::vector<std::string> words = Words(line);
        if (words[0] == "@visit") {
            route.visits.emplace_back();
        } else if (words[0] == "@sleepers") {
            route.sleepers.insert(route.sleepers.end(), words.begin() + 1, words.end());
        } else if (words[0] == "@record") {
            visit.recordChanges.insert(visit.recordChanges.end(), words.begin() + 1, words.end());
        } else if (words[0] == "@place") {
            EXPECT_EQ(words.size(), 3u) << "route line " << number;
            if (words.size() == 3) visit.checks.push_back({number, visit.keyCount, "", words[1], words[2]});
        } else if (words[0].starts_with("@")) {
            ADD_FAILURE() << "route line " << number << ": unknown line " << line;
        } else {
            // Blanks only make the keys easier to read.
            std::string keys;
            for (const std::string& word : words) keys += word;
            visit.keys += keys;
            visit.keyCount += KeyCount(keys);
        }
    }
    return route;
}

// The character's saved record changed as the debug menu would change it:
// the numbers of lines 8 and 9, each line written back in its zoned form.
void ChangeRecord(const GameFolder& folder, const std::vector<std::string>& changes) {
    static const std::map<std::string, std::pair<int, int>> FIELDS = {
        {"exp", {8, 0}},     {"level", {8, 1}},   {"hp", {8, 2}},       {"mp", {8, 3}},
        {"hpmax", {8, 4}},   {"mpmax", {8, 5}},   {"gold", {8, 6}},     {"expnext", {8, 8}},
        {"defense", {9, 3}}, {"strength", {9, 7}},
    };
    if (changes.empty()) return;
    std::string userNumber = Trimmed(folder.read("users.num"));
    std::string name = "USER" + userNumber;
    std::vector<std::string> lines;
    std::istringstream in(folder.read(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    ASSERT_GE(lines.size(), 9u) << name;
    std::map<int, std::vector<std::string>> numbers = {{8, Words(lines[7])}, {9, Words(lines[8])}};
    for (const std::string& change : changes) {
        size_t equals = change.find('=');
        auto field = FIELDS.find(change.substr(0, equals));
        ASSERT_TRUE(equals != std::string::npos && field != FIELDS.end()) << "no record field in " << change;
        numbers[field->second.first].at(field->second.second) = change.substr(equals + 1);
    }
    for (auto& [line, values] : numbers) {
        std::string text;
        for (size_t i = 0; i < values.size(); ++i) {
            std::string item = (values[i].starts_with('-') ? "" : " ") + values[i] + " ";
            if (i + 1 < values.size()) item.resize(14, ' ');
            text += item;
        }
        lines[line - 1] = text;
    }
    std::string record;
    for (const std::string& line : lines) record += line + "\r\n";
    folder.write(name, record);
}

using Screen = std::vector<std::string>;

struct Played {
    std::map<size_t, Screen> atWait;  // the screen at each key wait, by its number
    Screen last;                      // the screen the visit stopped on
    std::string end;                  // "=== ended ===" or "=== waiting ==="
};

Played ReadOutput(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    Played played;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("=== wait ") && i + 25 < lines.size())
            played.atWait[std::stoul(lines[i].substr(9))] = Screen(lines.begin() + long(i) + 1, lines.begin() + long(i) + 26);
        if ((lines[i] == "=== ended ===" || lines[i] == "=== waiting ===") && i >= 25) {
            played.last = Screen(lines.begin() + long(i) - 25, lines.begin() + long(i));
            played.end = lines[i];
        }
    }
    return played;
}

std::string Field(const Screen& screen, size_t row, size_t column, size_t width) {
    if (screen.size() < row) return "";
    const std::string& text = screen[row - 1];
    return text.size() < column ? "" : Trimmed(text.substr(column - 1, width));
}

std::string Shown(const Screen& screen) {
    std::string text;
    for (const std::string& row : screen) text += row + "\n";
    return text;
}

// Walks a road of the route file on a copy of the shipped world, checking
// the screens as the file says.
void WalkRoute(const std::string& file) {
    SCOPED_TRACE(file);
    Route route = ReadRoute(file);
    ASSERT_FALSE(route.visits.front().keys.empty());
    GameFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    for (const std::string& square : route.sleepers) folder.write(square + ".SLP", "Nobody\r\n");

    for (size_t v = 0; v < route.visits.size(); ++v) {
        const Visit& visit = route.visits[v];
        ChangeRecord(folder, visit.recordChanges);
        if (::testing::Test::HasFatalFailure()) return;
        std::string keyFile = folder.path() + "/visit" + std::to_string(v) + ".keys";
        std::ofstream(keyFile) << visit.keys;
        int status = 0;
        std::string output = RunRunner({"--date", "12-14-2026", "--time", "36000", "--every", "--keys-file", keyFile,
                                        folder.path()},
                                       status);
        ASSERT_EQ(status, 0) << "visit " << v + 1 << "\n" << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
        Played played = ReadOutput(output);
        for (const Check& check : visit.checks) {
            auto at = played.atWait.find(check.keysBefore + 1);
            const Screen& screen = at != played.atWait.end() ? at->second : played.last;
            std::string where = "visit " + std::to_string(v + 1) + ", route line " + std::to_string(check.line);
            if (check.text.empty()) {
                EXPECT_EQ(Field(screen, 6, 5, 9), check.region) << where << "\n" << Shown(screen);
                EXPECT_EQ(Field(screen, 8, 5, 3), check.square) << where << "\n" << Shown(screen);
            } else {
                EXPECT_NE(Shown(screen).find(check.text), std::string::npos)
                    << where << ": no \"" << check.text << "\" on the screen\n" << Shown(screen);
            }
        }
        // Every visit ends by quitting, which saves the character; a visit
        // that still waits for keys, or ended before its last key, left the
        // road somewhere.
        EXPECT_EQ(played.end, "=== ended ===") << "visit " << v + 1 << "\n" << Shown(played.last);
        EXPECT_EQ(played.atWait.size(), visit.keyCount) << "visit " << v + 1 << " did not press every key of its road";
    }
}

}  // namespace

TEST(Playthrough, ANewCharacterWalksTheShippedWorldToTheFirstEndingAndStartsAgain) { WalkRoute("first_ending.route"); }

// With the road above, each start region reaches every region: the checker
// proves it for every way of the world, these walks show it in play.
TEST(Playthrough, ANewCharacterOfEachOtherStartRegionWalksToHighfold) {
    for (const char* file : {"from_shagwood.route", "from_phorax.route", "from_delidia.route"}) WalkRoute(file);
}

// The checker follows every way from each start place and names any region
// that a character who starts there can never reach; over the shipped world
// it names none, and the rule covers every region, since each of the six has
// places and each start place is there.
TEST(Playthrough, ACharacterOfEachStartRegionOfTheShippedWorldCanReachEveryRegion) {
    std::set<char> regions;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        if (entry.path().extension() == ".LOC") regions.insert(entry.path().filename().string()[0]);
    EXPECT_EQ(regions, (std::set<char>{'0', '1', '2', '3', '4', '5', '6'}));
    for (const char* start : {"1-003", "5-037-1", "3-070", "2-095"})
        EXPECT_TRUE(std::filesystem::exists(ShippedDataFolder() + "/" + start + ".LOC")) << start;

    int status = -1;
    std::string report = RunProgram(DRAVENMOOR_CHECK_WORLD_TOOL, {ShippedDataFolder()}, status, true);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report.find("can never reach"), std::string::npos) << report;
    EXPECT_NE(report.find(": 0 faults in"), std::string::npos) << report;
}
