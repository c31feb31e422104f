// The ways between the places, as a map of which place leads to which:
// exits, travel spells, rides and tolls, the boss fights that carry the
// player to their squares, resting (which brings a player to sub-place 1 of
// the square) and the magnetic cane at its tree. A key item on a way is
// taken as something the player can earn, so every branch of a way counts.
#include <deque>

#include "stages/stages.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

namespace {

const char* const REGION_NAMES[] = {"the final place", "Eagle", "Delidia", "Phorax", "the Labyrinth", "Shagwood", "Neglif"};

struct Step {
    std::string to;
    Way way;
};
using Map = std::map<std::string, std::vector<Step>>;

Map WaysBetweenPlaces() {
    Map ways;
    for (const auto& [code, stored] : scriptFiles) ways[code];
    auto add = [&](const std::string& from, const std::string& to, Way way) {
        if (scriptFiles.count(from) && scriptFiles.count(to)) ways[from].push_back({to, way});
    };
    for (const PlaceReference& reference : placeReferences) add(reference.from, reference.code, reference.way);
    for (const auto& [code, stored] : scriptFiles)
        if (code.size() == 7) add(code, code.substr(0, 5) + "-1", Way::Move);
    for (int item = 1; item <= ITEM_COUNT; ++item)
        if (ItemUse(item).code == 20) add("2-132-1", "2-132-2", Way::Move);
    return ways;
}

// Every place reached from the given places; with finalBoss false the
// fight against the final boss is no way.
std::set<std::string> Reached(const Map& ways, const std::vector<std::string>& from, bool finalBoss = true) {
    std::set<std::string> reached;
    std::deque<std::string> waiting;
    for (const std::string& code : from)
        if (ways.count(code) && reached.insert(code).second) waiting.push_back(code);
    while (!waiting.empty()) {
        std::string code = waiting.front();
        waiting.pop_front();
        for (const Step& step : ways.at(code))
            if ((finalBoss || step.way != Way::FinalBoss) && reached.insert(step.to).second) waiting.push_back(step.to);
    }
    return reached;
}

Map Reversed(const Map& ways) {
    Map reversed;
    for (const auto& [code, steps] : ways) {
        reversed[code];
        for (const Step& step : steps) reversed[step.to].push_back({code, step.way});
    }
    return reversed;
}

}  // namespace

void CheckWays() {
    if (scriptFiles.empty()) return;
    const std::vector<std::string> starts = {START_EAGLE, START_SHAGWOOD, START_PHORAX, START_DELIDIA};
    // The game itself puts players on the start places and, after the last
    // ending, on the final place.
    std::vector<std::string> entrances = starts;
    entrances.push_back("0-000");
    Map ways = WaysBetweenPlaces();

    std::set<std::string> reached = Reached(ways, entrances);
    std::set<std::string> homeward = Reached(Reversed(ways), starts);
    for (const auto& [code, stored] : scriptFiles) {
        if (!reached.count(code)) Report(stored, 0, "no way leads here from a start place");
        if (!homeward.count(code))
            Report(stored, 0, "a player who comes here is stranded: no way leads from here back to a start place");
    }

    std::set<int> regions;
    for (const auto& [code, stored] : scriptFiles)
        if (code[0] >= '1' && code[0] <= '6') regions.insert(code[0] - '0');
    for (const std::string& start : starts) {
        if (!scriptFiles.count(start)) continue;
        std::set<int> open;
        for (const std::string& code : Reached(ways, {start})) open.insert(code[0] - '0');
        for (int region : regions)
            if (!open.count(region))
                Report(scriptFiles.at(start), 0, std::string("a character who starts here can never reach ") + REGION_NAMES[region]);
    }

    std::set<std::string> beforeTheFinalBoss = Reached(ways, entrances, false);
    for (const auto& [code, win] : winPlaces)
        if (beforeTheFinalBoss.count(code))
            Report(win.file, win.line, "the game is won here without beating the final boss: a way leads here that passes no fight against it");
}

}  // namespace dravenmoor::world_check
