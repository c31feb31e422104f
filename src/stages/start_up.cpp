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

// Runs ResetProgramState first, then resets values kept outside program_state.h. Only once
// everything is at its first value does it set the caption, seed the generator and roll the title
// screen. listNotLeft is one of those outside values: it is declared in stages.h. A name left in
// it would make the next quit try to take the player off that list before it lies down.
void InitializeProgram() {
    // Every variable and every routine's working values start at 0 or empty.
    ResetProgramState();
    listNotLeft.clear();
    ForgetDeathToMake();
    ResetWorldState();
    ResetCombatState();
    ResetEffectsState();
    set_window_title("Dravenmoor");
    // The generator is seeded from the time of day in seconds before the title screen number is
    // rolled from it below, so runs started in different seconds of a day get different seeds.
    seed_random(seconds_since_midnight());
    // The title screen is chosen once per run.
    titleCountText = ReadDataLine("DRAV-TN.DAT", 1);
    // The count is the first line of DRAV-TN.DAT as text; it is turned into a number, rounded, and
    // used as the upper bound of the roll, so a line reading 4 gives the bounds 1 and 4.
    // titleCountText keeps the text as read for later steps.
    titleScreenNumber = RollRandom(1, round_argument(text_to_number(titleCountText)));
}

// The list is a function-local static, built on the first call and returned by reference, so every
// caller shares one copy that lives until the program ends. The four start places take their names
// from the START_ constants with ".LOC" added: START_EAGLE "1-003" gives "1-003.LOC", and a start
// place moved in stages.h moves its file with it. Entries flagged true are listed first, though
// only the flag decides what WorldFileNames keeps.
const std::vector<WorldFile>& WorldFiles() {
    static const std::vector<WorldFile> files = {
        // Read at the start of every run and visit: a world holds them all.
        {"DRAV-TN.DAT", "the number of title screens, read at every start", true},
        {"item.lst", "the items' names", true},
        {"item.dsc", "the items' descriptions", true},
        {"item.eff", "the items' effects", true},
        {"magic.lst", "the spells' names", true},
        {"magic.dsc", "the spells' descriptions", true},
        {"magic.eff", "the spells' effects", true},
        {"mp.cst", "the spells' costs in MP", true},
        {"ENEMIES.L01", "the enemies of level 1, met on the roadsides", true},
        {"DRAVALPH.ANS", "the play screen", true},
        {"DRAV-MM.ANS", "the title menu", true},
        {"DRAV.INS", "the instructions, read from the title menu and in play", true},
        {START_EAGLE + ".LOC", "the start place of key 1", true},
        {START_SHAGWOOD + ".LOC", "the start place of key 2", true},
        {START_PHORAX + ".LOC", "the start place of key 3", true},
        {START_DELIDIA + ".LOC", "the start place of key 4", true},
        // Shown or read when a player comes to them.
        {"0-000.LOC", "the place where a character stays from its fifth completed game on", false},
        {"DRAV.HIS", "the history, read from the title menu", false},
        {"QUIKHINT.ANS", "the hints, shown from the title menu and to a new character", false},
        {"ADM.ANS", "the gallery of pictures, shown from the title menu", false},
        {"SLEEP.ANS", "a picture of the gallery, shown when a character rests", false},
        {"FALLING.ANS", "a picture of the gallery", false},
        {"WATRFALL.ANS", "a picture of the gallery", false},
        {"RAMP.ANS", "a picture of the gallery", false},
        {"LADDRDWN.ANS", "a picture of the gallery", false},
        {"LIGHTUP.ANS", "a picture of the gallery", false},
        {"BRIDTUNN.ANS", "a picture of the gallery", false},
        {"SKYFALL1.ANS", "a picture of the gallery", false},
        {"SKYFALL2.ANS", "a picture of the gallery", false},
        {"DIVEDOWN.ANS", "a picture of the gallery", false},
        {"MINECAR.ANS", "a picture of the gallery", false},
        {"PITFALL.ANS", "a picture of the gallery", false},
        {"GEYSER.ANS", "a picture of the gallery", false},
        {"NEGLFALL.ANS", "a picture of the gallery", false},
        {"RANKTEMP.ANS", "the frame of the rankings screen, filled in from the score list", false},
        {"GIVESEX.ANS", "a new character's first question", false},
        {"GIVEPREF.ANS", "a new character's second question", false},
        {"GIVENAME.ANS", "a new character's question for its name", false},
        {"INTRO1.ANS", "the first page of a new character's introduction", false},
        {"INTRO2.ANS", "the second page of a new character's introduction", false},
        {"INTRO3.ANS", "the start screen, where a character chooses its start place", false},
        {"EAGLE.ANS", "the picture of the start place of key 1", false},
        {"SHAGWOOD.ANS", "the picture of the start place of key 2", false},
        {"PHORAX.ANS", "the picture of the start place of key 3", false},
        {"DELIDIA.ANS", "the picture of the start place of key 4", false},
        {"BATTLE.ANS", "the battle screen", false},
        {"MERCHANT.ANS", "the merchant's screen", false},
        {"POP-ITEM.ANS", "the inventory's window", false},
        {"POP-MAGC.ANS", "the spell book's window", false},
        {"EQP-WEPN.ANS", "the screen of a weapon being put on", false},
        {"EQP-ARMR.ANS", "the screen of armour being put on", false},
        {"MAP-EAGL.ANS", "the map of Eagle", false},
        {"MAP-DELI.ANS", "the map of Delidia", false},
        {"MAP-PHOR.ANS", "the map of Phorax", false},
        {"MAP-SHAG.ANS", "the map of Shagwood", false},
        {"MAP-FULL.ANS", "the map of the whole world", false},
        {"YOU-DIED.ANS", "the screen of a death", false},
        {"DRAVEND.ANS", "the farewell screen, after a quit or a death", false},
        {"ENDING1.ANS", "the ending of the game", false},
        {"ENDING2.ANS", "the screen of a character waking up after a completed game", false},
        {"ENDING3.ANS", "the screen of the fifth completed game, which brings peace", false},
        {"SUDDENLY.ANS", "the screen after the ending", false},
        {"WINITEM1.ANS", "the reward of the first completed game", false},
        {"WINITEM2.ANS", "the reward of the second completed game", false},
        {"WINITEM3.ANS", "the reward of the third completed game", false},
        {"WINITEM4.ANS", "the reward of the fourth completed game", false},
    };
    return files;
}

// Built once, on the first call, by a lambda that runs at once. It walks WorldFiles in order and
// keeps the name of each entry whose everyStart is true, which gives the sixteen names from
// DRAV-TN.DAT to the start place of key 4. Callers share the returned reference.
const std::vector<std::string>& WorldFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> read;
        for (const WorldFile& file : WorldFiles())
            if (file.everyStart) read.push_back(file.name);
        return read;
    }();
    return names;
}

}  // namespace dravenmoor
