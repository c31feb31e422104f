// A spy on the battle for the tests of the code that starts battles. The
// test binary is linked so that every call of RunBattle passes through it:
// while a BattleSpy lives, each call is recorded with the state it was made
// in and answered as a finished battle would leave things, without drawing
// or reading anything; otherwise the call goes on to the battle itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dravenmoor::harness {

struct BattleCall {
    int16_t target = 0;
    int16_t battleKind = 0;
    int16_t encounterLevel[4] = {};  // north, south, east, west
    std::string locationCode;
    int16_t turnsLeft = 0;
    bool scriptOpen = false;         // the place's script still open at the call
};

class BattleSpy {
public:
    // outcome runs at the end of each battle, after what every battle does
    // (battleKind 0, the direction fought cleared, a boss's two elements
    // cleared, keyPressed emptied): for a boss's name in messageText or a
    // retreat in retreatFlag.
    explicit BattleSpy(std::function<void()> outcome = {});
    ~BattleSpy();
    BattleSpy(const BattleSpy&) = delete;
    BattleSpy& operator=(const BattleSpy&) = delete;

    const std::vector<BattleCall>& calls() const { return calls_; }

private:
    friend bool RecordBattle(int16_t target);
    std::function<void()> outcome_;
    std::vector<BattleCall> calls_;
};

}  // namespace dravenmoor::harness
