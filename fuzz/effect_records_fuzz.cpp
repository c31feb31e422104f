// Effect records: item.eff and magic.eff, read for every item's and
// spell's use outside battle, and by the inventory screen, the spell book
// and a battle's spell and item menus, in the fixture world's Delidia
// market.
//
// Input: item.eff, magic.eff (the fixture world's when a part is empty),
// the keys, the holdings (see HoldItems; every item once when empty).
//
// Promises: every use line's effect, carried out outside battle, returns
// with no after-effect signal but the maximum damage's (and the evasion for
// the battle's, which is its argument) and leaves the opponent's HP alone; those of PlayCommands after every command.
#include "combat/combat.h"
#include "effects/effects.h"
#include "fuzz/fuzz_support.h"
#include "records/lists.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const std::string EVERY_SCREEN = "iu2\riu5\rmc8\rqm8\rq8m1i1i2aaaaaaaaaaaaaaaaaaaa";

// Every item's and spell's use line carried out, with the keys for the
// screens that some of them open.
void UseEveryLine(const std::string& fileName, int16_t count) {
    for (int16_t id = 1; id <= count; ++id) {
        ReadEffect(id, 0, fileName);
        int16_t effect = effectCode;
        int16_t argument = round_argument(text_to_number(messageText));
        enemyHp = 77;
        PlayKeys("", "q", 5);
        if (Play([&] { ApplyEffect(effect, argument, 0); }) != harness::Outcome::Returned) return;
        // The evasion for the battle is the one effect whose signal is its argument.
        bool signal = effect == EFFECT_EVADE_FOR_BATTLE ? effectCode == argument
                                                        : effectCode == AFTER_EFFECT_NONE || effectCode == AFTER_EFFECT_MAX_DAMAGE;
        Expect(signal,
               "an effect leaves no signal but the maximum damage (effect " + std::to_string(effect) + " of " +
                   fileName + " line " + std::to_string(2 * id - 1) + " leaves " + std::to_string(effectCode) + ")");
        Expect(enemyHp == 77, "an effect leaves the opponent's HP alone");
        ExpectNoOpenFiles();
        ExpectCursorsOnScreen();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 4);
    Run run;
    for (bool sweep : {true, false}) {
        StandInFixtureWorld("2-095");
        if (!parts[0].empty()) Write("item.eff", parts[0]);
        if (!parts[1].empty()) Write("magic.eff", parts[1]);
        HoldItems(parts[3].empty() ? std::string(80, '\x01') : parts[3]);
        if (!sweep) break;
        UseEveryLine("item.eff", 80);
        UseEveryLine("magic.eff", 23);
    }
    encounterLevel(1) = 1;
    PlayCommands(parts[2].empty() ? EVERY_SCREEN : parts[2], LOCATION_MODE_REDRAW);
    return 0;
}
