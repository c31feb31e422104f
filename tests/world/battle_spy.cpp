#include "world/battle_spy.h"

#include "combat/combat.h"
#include "world/world.h"

// The linker sends every call of dravenmoor::RunBattle(short) here, and
// __real_ to the battle itself (see the link options of the test binary).
extern "C" bool __real__ZN10dravenmoor9RunBattleEs(int16_t target);
extern "C" bool __wrap__ZN10dravenmoor9RunBattleEs(int16_t target);

namespace dravenmoor::harness {

namespace {

BattleSpy* activeSpy = nullptr;

// Whether a file number is open, asked without a failure: a file open for
// reading has a length, and only an open file can be asked for it.
bool ScriptIsOpen() {
    if (!skip_on_error_armed()) return false;
    uint64_t before = failure_count();
    file_length(SCRIPT_FILE_NUMBER);
    return failure_count() == before;
}

}  // namespace

bool RecordBattle(int16_t target) {
    BattleSpy& spy = *activeSpy;
    BattleCall call;
    call.target = target;
    call.battleKind = battleKind;
    for (int direction = 1; direction <= 4; ++direction) call.encounterLevel[direction - 1] = encounterLevel(direction);
    call.locationCode = locationCode;
    call.turnsLeft = turnsLeft;
    call.scriptOpen = ScriptIsOpen();
    spy.calls_.push_back(call);
    if (battleKind == BATTLE_KIND_BOSS) {
        encounterLevel(1) = 0;
        encounterLevel(2) = 0;
    } else if (battleKind == BATTLE_KIND_NORMAL && target >= 1 && target <= 4) {
        encounterLevel(target) = 0;
    }
    battleKind = BATTLE_KIND_NORMAL;
    keyPressed.clear();
    if (spy.outcome_) spy.outcome_();
    // A victory, as a battle whose save reached the records returns it.
    return retreatFlag != 1 && hp >= 1;
}

BattleSpy::BattleSpy(std::function<void()> outcome) : outcome_(std::move(outcome)) { activeSpy = this; }

BattleSpy::~BattleSpy() {
    if (activeSpy == this) activeSpy = nullptr;
}

}  // namespace dravenmoor::harness

extern "C" bool __wrap__ZN10dravenmoor9RunBattleEs(int16_t target) {
    if (dravenmoor::harness::activeSpy) return dravenmoor::harness::RecordBattle(target);
    return __real__ZN10dravenmoor9RunBattleEs(target);
}
