// The start-up of the program state: every variable and every routine's
// working values at their first values, the window's caption, the generator
// seeded and the run's title screen chosen.
#include "combat/combat.h"
#include "effects/effects.h"
#include "records/data_files.h"
#include "records/random_integers.h"
#include "records/slain_sleepers.h"
#include "stages/stages.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void InitializeProgram() {
    // Every variable and every routine's working values start at 0 or empty.
    ResetProgramState();
    listNotLeft.clear();
    ForgetDeathToMake();
    ResetWorldState();
    ResetCombatState();
    ResetEffectsState();
    set_window_title("Dravenmoor");
    seed_random(seconds_since_midnight());
    // The title screen is chosen once per run.
    titleCountText = ReadDataLine("DRAV-TN.DAT", 1);
    titleScreenNumber = RollRandom(1, round_argument(text_to_number(titleCountText)));
}

const std::vector<std::string>& WorldFileNames() {
    static const std::vector<std::string> names = {
        "DRAV-TN.DAT", "item.lst",     "item.dsc",    "item.eff",   "magic.lst",          "magic.dsc",
        "magic.eff",   "mp.cst",       "ENEMIES.L01", "DRAVALPH.ANS", "DRAV-MM.ANS",      "DRAV.INS",
        START_EAGLE + ".LOC", START_SHAGWOOD + ".LOC", START_PHORAX + ".LOC", START_DELIDIA + ".LOC"};
    return names;
}

}  // namespace dravenmoor
