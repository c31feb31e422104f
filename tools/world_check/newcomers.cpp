// The first steps of a new character. It starts at level 1 with the
// knife, the jerkin, 10 or 15 MP and 100 gold, and the foes of the
// roadsides (level 1) are the ones it can beat. Within two moves of its
// start (two moves to other squares, and on the way every step that costs
// no turn: between sub-places, a travel spell, a ride, a toll it can pay,
// the magnetic cane) it holds and knows everything it can have for nothing
// anywhere: the items given or found and the spells taught on the places
// reached from the start places without a boss fight, a toll or a purchase.
// A place of that reach whose foes are above the roadsides' level must say
// so on arrival, in red ("|12"), and name a "+" or "-" way (which no waiting
// foe can bar, since neither starts a battle) to a place whose foes are of
// the roadsides' level at most. The balance tests hold the places of level
// 1 to the same with the game's own battle: a new character beats their
// foes nine times in ten.
#include <algorithm>
#include <deque>

#include "stages/stages.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

namespace {

constexpr int NEWCOMER_MOVES = 2;
constexpr int NEWCOMER_MP = 15;  // a start in Shagwood or Delidia; 10 elsewhere
constexpr long NEWCOMER_GOLD = 100;
constexpr int ROADSIDE_LEVEL = 1;
constexpr int MAGNETIC_CANE_EFFECT = 20;
const char* const CANE_TREE = "2-132-1";
const char* const UNDER_THE_TREE = "2-132-2";

struct Having {
    std::set<int> items, spells;
    bool Holds(const std::vector<int>& keyItems) const {
        return std::all_of(keyItems.begin(), keyItems.end(), [&](int item) { return items.count(item) > 0; });
    }
};

bool HoldsACane(const Having& having) {
    for (int item : having.items)
        if (ItemUse(item).code == MAGNETIC_CANE_EFFECT) return true;
    return false;
}

// Whether a character with what it has and `gold` may take a way: no boss
// fight, the key items held, a travel spell known and its MP there.
bool Open(const PlaceReference& way, const Having& having, long gold) {
    if (way.step == Step::Boss || !having.Holds(way.keyItems) || !scriptFiles.count(way.code)) return false;
    if (way.step == Step::TravelSpell &&
        (!having.spells.count(way.spell) || SpellCost(way.spell) < 1 || SpellCost(way.spell) > NEWCOMER_MP))
        return false;
    return way.step != Step::Toll || way.toll <= gold;
}

// The ways out of every place, and the steps that no script names: resting
// to sub-place 1 and the magnetic cane at its tree (on `CANE_TREE` only).
std::map<std::string, std::vector<const PlaceReference*>> WaysFrom() {
    std::map<std::string, std::vector<const PlaceReference*>> ways;
    for (const PlaceReference& way : placeReferences) ways[way.from].push_back(&way);
    return ways;
}

// Everything a character can have for nothing: the places reached from the
// start places without a boss fight, a toll or a purchase, and what they
// give and teach; gone round until nothing more is reached.
Having ForNothing(const std::vector<std::string>& starts) {
    auto ways = WaysFrom();
    Having having;
    std::set<std::string> reached(starts.begin(), starts.end());
    for (bool more = true; more;) {
        more = false;
        std::set<std::string> now = reached;
        for (const std::string& code : now) {
            for (const Gift& spell : spellsTaught[code])
                if (having.Holds(spell.keyItems)) more |= having.spells.insert(spell.number).second;
            for (const Gift& item : itemsGiven[code])
                if (having.Holds(item.keyItems)) more |= having.items.insert(item.number).second;
            for (const PlaceReference* way : ways[code])
                if (Open(*way, having, 0)) more |= reached.insert(way->code).second;
            if (code.size() == 7 && scriptFiles.count(code.substr(0, 5) + "-1"))
                more |= reached.insert(code.substr(0, 5) + "-1").second;
            if (code == CANE_TREE && HoldsACane(having) && scriptFiles.count(UNDER_THE_TREE))
                more |= reached.insert(UNDER_THE_TREE).second;
        }
    }
    return having;
}

// A place within the moves, and how it is reached from the start.
struct Reached {
    int moves = 0;
    std::string route;
};

// The places within NEWCOMER_MOVES moves of a start: a move to another
// square counts one, every other way none.
std::map<std::string, Reached> PlacesNear(const std::string& start, const Having& having) {
    auto ways = WaysFrom();
    std::map<std::string, Reached> within = {{start, {0, ""}}};
    std::deque<std::string> waiting = {start};
    while (!waiting.empty()) {
        std::string code = waiting.front();
        waiting.pop_front();
        Reached here = within[code];
        auto step = [&](const std::string& to, int cost, const std::string& how) {
            if (!scriptFiles.count(to) || here.moves + cost > NEWCOMER_MOVES) return;
            auto known = within.find(to);
            if (known != within.end() && known->second.moves <= here.moves + cost) return;
            within[to] = {here.moves + cost, here.route + (here.route.empty() ? "" : ", ") + how};
            waiting.push_back(to);
        };
        for (const PlaceReference* way : ways[code]) {
            if (!Open(*way, having, NEWCOMER_GOLD)) continue;
            std::string how = way->step == Step::TravelSpell ? SpellName(way->spell) + " to " + way->code
                              : way->step == Step::Ride       ? "the ride to " + way->code
                              : way->step == Step::Toll       ? "the toll to " + way->code
                                                              : way->code;
            step(way->code, CostsNoTurn(*way) ? 0 : 1, how);
        }
        if (code.size() == 7) step(code.substr(0, 5) + "-1", 0, code.substr(0, 5) + "-1");
        if (code == CANE_TREE && HoldsACane(having)) step(UNDER_THE_TREE, 0, std::string("the cane to ") + UNDER_THE_TREE);
    }
    return within;
}

int HighestLevel(const std::string& code) {
    auto found = highestLevels.find(code);
    return found == highestLevels.end() ? 0 : found->second;
}

// A red line of the description that names a "+" or "-" way, which never
// starts a battle, to a place whose foes are of the roadsides' level at most.
bool WarnsWithAWayOut(const std::string& code) {
    for (const DescriptionLine& line : descriptions[code]) {
        if (line.text.rfind("|12", 0) != 0) continue;
        for (const PlaceReference& way : placeReferences) {
            if (way.from != code || way.step != Step::Exit || (way.key != '+' && way.key != '-')) continue;
            if (!way.keyItems.empty() || !scriptFiles.count(way.code) || HighestLevel(way.code) > ROADSIDE_LEVEL) continue;
            if (line.text.find(std::string("(") + way.key + ")") != std::string::npos) return true;
        }
    }
    return false;
}

}  // namespace

void CheckNewcomers() {
    const std::vector<std::string> starts = {START_EAGLE, START_DELIDIA, START_PHORAX, START_SHAGWOOD};
    Having having = ForNothing(starts);
    // Each place with the start it is nearest to.
    std::map<std::string, std::pair<std::string, Reached>> nearest;
    for (const std::string& start : starts) {
        if (!scriptFiles.count(start)) continue;
        for (const auto& [code, reached] : PlacesNear(start, having)) {
            auto known = nearest.find(code);
            if (known == nearest.end() || known->second.second.moves > reached.moves) nearest[code] = {start, reached};
        }
    }
    for (const auto& [code, near] : nearest) {
        const auto& [start, reached] = near;
        int level = HighestLevel(code);
        if (level <= ROADSIDE_LEVEL || WarnsWithAWayOut(code)) continue;
        const char* moves = reached.moves == 0 ? "without a move" : reached.moves == 1 ? "in one move" : "in two moves";
        Report(scriptFiles.at(code), 1,
               std::string("a new character reaches this place ") + moves + " from the start place " + start + " (by " +
                   reached.route + "), but its foes of level " + std::to_string(level) +
                   " are above the roadsides' and no red (\"|12\") line of its description names a \"+\" or \"-\" "
                   "way, which no waiting foe can bar, to a place of level 1 at most");
    }
}

}  // namespace dravenmoor::world_check
