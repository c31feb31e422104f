/*
 * Reads a data folder into a World and answers what a character can reach in it. The World
 * constructor reads the name, effect and MP-cost lists. It hands every location script to
 * ScriptReader, which turns tagged sections into a Place, and then clears the foe levels of the
 * squares where champions sleep. ReachOf widens a set of places, spells and items from fixed start
 * places until nothing new appears. PlacesWithin counts the fewest turn-costing moves to each
 * place from one start.
 */
#include "balance/balance_world.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/harness.h"

namespace dravenmoor::balance {

namespace fs = std::filesystem;

// The file is read whole in binary, so its CR LF endings reach FileLines unchanged for it to split
// on.
std::vector<std::string> DataLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return harness::FileLines(content.str());
}

namespace {

std::vector<std::string> Lines(const std::string& path) { return DataLines(path); }

// Tags open the sections of a script. Any line beginning "+m" counts as a tag too: it is a
// travel-spell way whose spell number follows.
bool IsTag(const std::string& line) {
    static const std::set<std::string> tags = {"+8", "+2", "+4", "+6", "++", "+-", "+e", "+g", "+f", "+x", "+t", "+r"};
    return tags.count(line) > 0 || line.rfind("+m", 0) == 0;
}
bool IsKeyItemLine(const std::string& line) { return line.size() == 3 && line[0] == 'i'; }
// A place code is five or seven characters, with dashes at positions 1 and 5 and digits elsewhere,
// e.g. "1-003" or "5-037-1".
bool IsPlaceCode(const std::string& line) {
    if (line.size() != 5 && line.size() != 7) return false;
    for (size_t at = 0; at < line.size(); ++at) {
        bool dash = at == 1 || at == 5;
        if (dash ? line[at] != '-' : !std::isdigit(static_cast<unsigned char>(line[at]))) return false;
    }
    return true;
}
// atoi gives 0 for text that does not start with a number, which the callers treat as "none".
int16_t Number(const std::string& text) { return static_cast<int16_t>(std::atoi(text.c_str())); }
// The square of a code, so "5-037-1" and "5-037" share the square "5-037".
std::string Square(const std::string& code) { return code.substr(0, 5); }

// Reads one location script into a Place.
class ScriptReader {
public:
    ScriptReader(const std::string& code, std::vector<std::string> lines, const World& world)
        : lines_(std::move(lines)), world_(world) {
        place_.code = code;
    }

    // Returns a Place with only its code when the script is empty.
    Place Read() {
        if (lines_.empty()) return place_;
        // A four-character first line is the level line, two digits each, e.g. "0512" gives low 5
        // and high 12.
        if (lines_[0].size() == 4) {
            place_.low = Number(lines_[0].substr(0, 2));
            place_.high = Number(lines_[0].substr(2, 2));
        }
        size_t at = 2;
        while (at < lines_.size() && lines_[at] != "/") ++at;
        ++at;
        while (at < lines_.size() && lines_[at] != "/" && lines_[at] != "+g") place_.description.push_back(lines_[at++]);
        if (at < lines_.size() && lines_[at] == "/") ++at;
        // Each tag's section runs up to the next tag line. Lines before the first tag are skipped.
        while (at < lines_.size()) {
            if (!IsTag(lines_[at])) {
                ++at;
                continue;
            }
            size_t end = at + 1;
            while (end < lines_.size() && !IsTag(lines_[end])) ++end;
            Entry(lines_[at], at + 1, end);
            at = end;
        }
        return place_;
    }

private:
    // Targets that are not place codes are dropped, so an art file name or "" read by Destination
    // never becomes a way.
    void AddWay(const std::string& to, const std::string& what, int16_t spell, int gold, std::vector<int16_t> items) {
        if (!IsPlaceCode(to)) return;
        Path path;
        path.to = to;
        // Only a plain exit, with no spell and no toll, to a different square costs a turn. Steps
        // between sub-places of one square, spells, rides and tolls cost 0.
        path.turns = spell == 0 && gold == 0 && what.rfind("exit", 0) == 0 && Square(to) != Square(place_.code) ? 1 : 0;
        path.spell = spell;
        path.mp = spell ? world_.spellCost(spell) : 0;
        path.gold = gold;
        path.items = std::move(items);
        path.what = what;
        place_.ways.push_back(path);
    }

    // A destination or an art step ("a", the art file, the destination).
    std::string Destination(size_t& at, size_t end) {
        if (at >= end) return "";
        if (lines_[at] == "a") {
            // An art step takes three lines ("a", the art file, the destination) and returns the
            // third. When fewer than three lines remain in the section it returns "".
            at += 3;
            return at - 1 < end ? lines_[at - 1] : "";
        }
        return lines_[at++];
    }

    void Branch(size_t at, size_t end, const std::string& what, int16_t spell) {
        if (at >= end) return;
        // A key-item line gives two ways: the first destination for a character holding the item,
        // the second for everyone.
        if (IsKeyItemLine(lines_[at])) {
            int16_t item = Number(lines_[at].substr(1));
            ++at;
            AddWay(Destination(at, end), what, spell, 0, {item});
            AddWay(Destination(at, end), what, spell, 0, {});
            return;
        }
        AddWay(Destination(at, end), what, spell, 0, {});
    }

    void Entry(const std::string& tag, size_t at, size_t end) {
        // E.g. "+m23" gives a way named "spell 23" whose MP comes from spellCost(23).
        if (tag.rfind("+m", 0) == 0) return Branch(at, end, "spell " + tag.substr(2), Number(tag.substr(2)));
        switch (tag[1]) {
            case 'f':
                // A seven-character boss line: two digits of level file, two of entry, then three
                // digits that replace the place's own three (positions 2 to 4) to name the lair.
                // E.g. code "2-095" with "0601132" gives file 6, entry 1 and lair "2-132".
                if (at < end && lines_[at].size() == 7) {
                    place_.bossFile = Number(lines_[at].substr(0, 2));
                    place_.bossEntry = Number(lines_[at].substr(2, 2));
                    place_.lair = place_.code;
                    place_.lair.replace(2, 3, lines_[at].substr(4, 3));
                }
                return;
            case 'g':
                // After a key-item line, the next one or two lines are the finds, and non-positive
                // values are skipped. Otherwise the single line is the find.
                if (at < end && IsKeyItemLine(lines_[at])) {
                    for (size_t k = at + 1; k < std::min(at + 3, end); ++k)
                        if (Number(lines_[k]) > 0) place_.found.push_back(Number(lines_[k]));
                } else if (at < end) {
                    place_.found.push_back(Number(lines_[at]));
                }
                return;
            case 'x':
                // A place code makes a ride. Otherwise the section is read up to "/" for REFRESH.
                if (at < end && IsPlaceCode(lines_[at])) return AddWay(lines_[at], "ride", 0, 0, {});
                for (; at < end && lines_[at] != "/"; ++at)
                    if (lines_[at] == "REFRESH") place_.refresh = true;
                return;
            case 't':
            case 'r': return Talk(at, end, {});
            case 'e': return Examine(at, end);
            // The remaining tags are exits, named by their second character, e.g. "+8" gives "exit
            // 8".
            default: return Branch(at, end, std::string("exit ") + tag[1], 0);
        }
    }

    // A talk or read text: every way through it, with the key items that
    // way asks to be held.
    void Talk(size_t at, size_t end, std::vector<int16_t> held) {
        while (at < end) {
            const std::string& line = lines_[at++];
            // A key-item line opens a branch, read recursively with that item added to `held`. The
            // outer pass then skips to the branch's "/" and past it.
            if (IsKeyItemLine(line)) {
                std::vector<int16_t> holders = held;
                holders.push_back(Number(line.substr(1)));
                Talk(at, end, holders);
                while (at < end && lines_[at] != "/") ++at;
                ++at;
                continue;
            }
            std::string head = line.substr(0, 2);
            if (line == "/" || head == "+*") {
                // Revive points, spells, restores, goods, sharpening and gifts count only when no
                // key item is held. A toll instead keeps `held` as the items its way asks for.
                if (head == "+*" && held.empty()) place_.revivePoint = true;
                return;
            }
            if (head == "+@") {
                if (held.empty()) place_.spells.push_back(Number(line.substr(2)));
            } else if (head == "+&") {
                if (held.empty()) place_.freeRestore = true;
            } else if (head == "!I") {
                // Goods come in item, price pairs until "/" or until fewer than two lines remain.
                for (; at + 1 < end && lines_[at] != "/"; at += 2)
                    if (held.empty()) place_.goods.push_back({Number(lines_[at]), Number(lines_[at + 1])});
                return;
            } else if (head == "!B") {
                if (at < end && held.empty()) place_.sharpenPrice = Number(lines_[at]);
                return;
            } else if (head == "!g") {
                if (at < end && held.empty()) place_.found.push_back(Number(lines_[at]));
                return;
            } else if (head == "-g") {
                return;
            } else if (head == "-$") {
                // A toll's price comes first and its destination second.
                if (at + 1 < end) AddWay(lines_[at + 1], "toll", 0, Number(lines_[at]), held);
                return;
            } else if (line == "!W") {
                return;
            }
        }
    }

    // Everything after the first "/" of an examine text is scanned for spells and restores, with
    // no key-item condition.
    void Examine(size_t at, size_t end) {
        while (at < end && lines_[at] != "/") ++at;
        for (++at; at < end; ++at) {
            std::string head = lines_[at].substr(0, 2);
            if (head == "+@") place_.spells.push_back(Number(lines_[at].substr(2)));
            if (head == "+&") place_.freeRestore = true;
        }
    }

    std::vector<std::string> lines_;
    const World& world_;
    Place place_;
};

// Two digits of effect code, one of consumption, then the argument, e.g. "0514" gives code 5,
// consumption 1 and argument "4". Shorter lines give code 0.
World::Effect ParseEffect(const std::string& line) {
    World::Effect effect;
    if (line.size() < 3) return effect;
    effect.code = Number(line.substr(0, 2));
    effect.consumption = Number(line.substr(2, 1));
    effect.argument = line.substr(3);
    return effect;
}

}  // namespace

World::World(const std::string& dataDir) : dataDir_(dataDir) {
    itemNames_ = Lines(dataDir + "/item.lst");
    spellNames_ = Lines(dataDir + "/magic.lst");
    itemEffects_ = Lines(dataDir + "/item.eff");
    spellEffects_ = Lines(dataDir + "/magic.eff");
    for (const std::string& cost : Lines(dataDir + "/mp.cst")) spellCosts_.push_back(Number(cost));
    std::vector<std::string> codes;
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().extension() == ".LOC") codes.push_back(entry.path().stem().string());
    // The code of each place is its .LOC file's stem.
    for (const std::string& code : codes)
        places_[code] = ScriptReader(code, Lines(dataDir + "/" + code + ".LOC"), *this).Read();
    // The champions' records: handle, location, revive point. Each is laid
    // asleep on its revive point's square at the first start of a day, and
    // no enemy waits on a square where someone sleeps.
    for (int user = 1; user <= 3; ++user) {
        std::vector<std::string> record = Lines(dataDir + "/USER" + std::to_string(user));
        if (record.size() < 3 || !IsPlaceCode(record[2])) continue;
        sleepers_[Square(record[2])] = record[0];
    }
    // This runs after every script has been read, so each sub-place on a sleeper's square loses
    // its foe levels too.
    for (auto& [code, place] : places_) {
        auto sleeper = sleepers_.find(Square(code));
        if (sleeper == sleepers_.end()) continue;
        place.sleeper = sleeper->second;
        place.low = place.high = 0;
    }
}

const Place* World::place(const std::string& code) const {
    auto found = places_.find(code);
    return found == places_.end() ? nullptr : &found->second;
}

// The lists are 1-based. Out-of-range numbers give "" or cost 0.
std::string World::itemName(int16_t item) const {
    return item >= 1 && static_cast<size_t>(item) <= itemNames_.size() ? itemNames_[item - 1] : "";
}
std::string World::spellName(int16_t spell) const {
    return spell >= 1 && static_cast<size_t>(spell) <= spellNames_.size() ? spellNames_[spell - 1] : "";
}
int16_t World::spellCost(int16_t spell) const {
    return spell >= 1 && static_cast<size_t>(spell) <= spellCosts_.size() ? spellCosts_[spell - 1] : 0;
}

World::Effect World::itemUse(int16_t item) const {
    // Each item has two effect lines, use then battle, e.g. item 3 uses index 4 and battles with
    // index 5.
    size_t at = 2 * static_cast<size_t>(item) - 2;
    return item >= 1 && at < itemEffects_.size() ? ParseEffect(itemEffects_[at]) : Effect{};
}
World::Effect World::itemBattle(int16_t item) const {
    size_t at = 2 * static_cast<size_t>(item) - 1;
    return item >= 1 && at < itemEffects_.size() ? ParseEffect(itemEffects_[at]) : Effect{};
}
World::Effect World::spellUse(int16_t spell) const {
    size_t at = 2 * static_cast<size_t>(spell) - 2;
    return spell >= 1 && at < spellEffects_.size() ? ParseEffect(spellEffects_[at]) : Effect{};
}
World::Effect World::spellBattle(int16_t spell) const {
    size_t at = 2 * static_cast<size_t>(spell) - 1;
    return spell >= 1 && at < spellEffects_.size() ? ParseEffect(spellEffects_[at]) : Effect{};
}

// Code 5 heals by its argument. Codes 58, 32 and 31 count as a full restore (999). Anything else
// gives 0.
int World::healOf(int16_t item) const {
    Effect use = itemUse(item);
    if (use.code == 5) return Number(use.argument);
    if (use.code == 58 || use.code == 32 || use.code == 31) return 999;
    return 0;
}
int World::manaOf(int16_t item) const {
    Effect use = itemUse(item);
    if (use.code == 4) return Number(use.argument);
    if (use.code == 58 || use.code == 32 || use.code == 31) return 999;
    return 0;
}
int World::spellHeal(int16_t spell) const {
    Effect use = spellUse(spell);
    return use.code == 5 ? Number(use.argument) : 0;
}

// Every other file, including 0, falls to stage 11, beyond all the named ones.
int StageOfBossFile(int16_t file) {
    switch (file) {
        case 6: return 6;
        case 12: return 8;
        case 13: return 9;
        case 14: return 10;
        default: return 11;
    }
}

Reach ReachOfStage(const World& world, int stage, int budget) {
    // 99 MP lets every known travel spell be cast, so only the spells and bosses of the stage
    // limit the reach.
    Reach reach = ReachOf(
        world, [stage](const Place& place) { return StageOfBossFile(place.bossFile) <= stage; }, budget, 99);
    reach.stage = stage;
    return reach;
}

Reach ReachOf(const World& world, const std::function<bool(const Place&)>& beaten, int budget, int16_t mp) {
    Reach reach;
    reach.budget = budget;
    // A new character holds items 1, 48 and 68 and may start from any of these four places.
    reach.items = {1, 48, 68};
    std::deque<std::string> waiting = {"1-003", "2-095", "3-070", "5-037-1"};
    for (const std::string& start : waiting) reach.places.insert(start);
    auto holds = [&](const std::vector<int16_t>& items) {
        return std::all_of(items.begin(), items.end(), [&](int16_t item) { return reach.items.count(item) > 0; });
    };
    // Items and spells open ways that were passed over before: go round
    // until nothing more is reached.
    for (bool more = true; more;) {
        // Each pass walks every place in map order. A place reached later in the order is handled
        // in the same pass, an earlier one in the next pass, and passes repeat until one adds
        // nothing.
        more = false;
        for (const auto& [code, place] : world.places()) {
            if (!reach.places.count(code)) continue;
            auto learn = [&](std::set<int16_t>& set, int16_t value) { more |= set.insert(value).second; };
            for (int16_t spell : place.spells) learn(reach.spells, spell);
            for (int16_t item : place.found) learn(reach.items, item);
            for (const Good& good : place.goods)
                if (good.price <= budget) {
                    // Only goods priced within `budget` are counted, and the cheapest shop price
                    // of each is kept.
                    learn(reach.items, good.item);
                    auto price = reach.price.find(good.item);
                    if (price == reach.price.end() || price->second > good.price) reach.price[good.item] = good.price;
                }
            auto arrive = [&](const std::string& to) {
                if (world.place(to) && reach.places.insert(to).second) more = true;
            };
            for (const Path& path : place.ways)
                if (holds(path.items) && (path.spell == 0 || (reach.spells.count(path.spell) && path.mp <= mp)) &&
                    path.gold <= budget)
                    arrive(path.to);
            // A lair is reached only through its place's boss line, and only once `beaten` accepts
            // that place.
            if (place.bossFile > 0 && beaten(place)) arrive(place.lair);
            // From any sub-place the square's "-1" sub-place is reached as well.
            if (code.size() == 7) arrive(code.substr(0, 5) + "-1");
            // Item 24 opens "2-132-2" from "2-132-1"; no script way leads there.
            if (code == "2-132-1" && reach.items.count(24)) arrive("2-132-2");
        }
    }
    return reach;
}

std::map<std::string, int> PlacesWithin(const World& world, const std::string& from, int moves, const Reach& has,
                                        int16_t mp, int gold) {
    // `from` always appears at 0 moves, even when it names no place.
    std::map<std::string, int> within = {{from, 0}};
    std::deque<std::string> waiting = {from};
    while (!waiting.empty()) {
        std::string code = waiting.front();
        waiting.pop_front();
        const Place* place = world.place(code);
        if (!place) continue;
        int here = within[code];
        // A place is queued again whenever a cheaper count reaches it. Zero-cost steps can improve
        // on an entry already found, so the final counts are the fewest moves even though the
        // queue is FIFO.
        auto step = [&](const std::string& to, int cost) {
            // Places farther than `moves` are never recorded, e.g. with moves 1 a second
            // square-changing exit is cut off.
            if (!world.place(to) || here + cost > moves) return;
            auto known = within.find(to);
            if (known != within.end() && known->second <= here + cost) return;
            within[to] = here + cost;
            waiting.push_back(to);
        };
        for (const Path& path : place->ways) {
            bool open = std::all_of(path.items.begin(), path.items.end(), [&](int16_t item) { return has.items.count(item) > 0; });
            if (path.spell > 0 && (!has.spells.count(path.spell) || path.mp > mp)) open = false;
            // Tolls are checked against `gold` without deducting it, so the same gold can pay
            // every toll on a route.
            if (open && path.gold <= gold) step(path.to, path.turns);
        }
        // The same item-24 step as in ReachOf, at no cost.
        if (code == "2-132-1" && has.items.count(24)) step("2-132-2", 0);
    }
    return within;
}

}  // namespace dravenmoor::balance
