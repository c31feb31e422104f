// What the ways between the places must not give away: a day's turns from
// a bed that no toll was paid for, and arrivals without a turn. A bed's
// "REFRESH" sets the turns back to the day's allowance, so a way to it that
// costs nothing (an exit, a travel spell, a ride, a boss fight, resting or
// saving, which put a player on sub-place 1, or a revive point beside it)
// would give days of turns for nothing. Every arrival on a place with
// enemies draws them anew, so a way that costs no turn between two such
// places, with a way back, brings two arrivals a turn, or, when neither way
// costs a turn, fights without end.
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

bool CostsNoTurn(const PlaceReference& reference) {
    if (reference.step != Step::Exit) return true;
    return reference.from.substr(0, 5) == reference.code.substr(0, 5);
}

void CheckTurns() {
    for (const auto& [code, bed] : refreshBeds) {
        if (code.size() != 7 || code[6] == '1')
            Report(bed.file, bed.line,
                   "a bed that gives a day's turns must stand in a sub-place other than 1: resting and saving put a player "
                   "on sub-place 1 for nothing");
        if (revivePointTexts.count(code))
            Report(revivePointTexts.at(code).file, revivePointTexts.at(code).line,
                   "a revive point beside a bed that gives a day's turns brings a player back to it for nothing");
        for (const PlaceReference& way : placeReferences)
            if (way.code == code && way.step != Step::Toll)
                Report(way.file, way.line,
                       "this way leads to a bed that gives a day's turns: only a toll, paid for every night, may lead there");
    }
    auto enemies = [](const std::string& code) {
        auto found = highestLevels.find(code);
        return found != highestLevels.end() && found->second >= 1;
    };
    for (const PlaceReference& there : placeReferences) {
        if (!CostsNoTurn(there) || there.step == Step::Boss || !enemies(there.from) || !enemies(there.code)) continue;
        for (const PlaceReference& back : placeReferences)
            if (back.from == there.code && back.code == there.from && back.step != Step::Boss) {
                Report(there.file, there.line,
                       "this way costs no turn between two places with enemies, and a way leads back: every turn brings "
                       "two arrivals, each drawing its enemies anew");
                break;
            }
    }
}

}  // namespace dravenmoor::world_check
