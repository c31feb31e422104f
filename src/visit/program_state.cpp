// Start-up of the program state and the values of a new character.
#include "combat/combat.h"
#include "effects/effects.h"
#include "records/records.h"
#include "visit/visit.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// Region names by region digit, each exactly 9 characters.
const char* const REGION_NAMES[7] = {
    "?        ", "Eagle    ", "Delidia  ", "Phorax   ", "Labyrinth", "Shagwood ", "Neglif   ",
};

// Sets every global the program keeps to 0 or empty, then has the world, combat and effects code
// reset their own state. InitializeProgram calls it before setting any value that is not zero.
void ResetAllVariables() {
    textColour = textBackground = cursorRow = cursorCol = 0;
    shownRegion = slowDraw = slowDrawCount = 0;
    // Left empty here; InitializeProgram fills digits 0 to 6 from REGION_NAMES afterwards.
    regionName.fill("");
    keyPressed.clear();

    userNumber = registered = 0;
    passwordCode.clear();

    playerName.clear();
    locationCode.clear();
    revivePoint.clear();
    turnsLeft = 0;
    inventory.fill(0);
    knownSpells.fill(0);
    experience = level = hp = mp = hpMax = mpMax = gold = evadePct = expNext = 0;
    equipped.fill(0);
    attackMin = attackMax = defense = weaponElement = playerResist = playerWeak = strength = 0;
    gamesCompleted = 0;
    playerSex.clear();
    playerPreference = trystToday = 0;

    effectCode = effectConsumption = effectResult = 0;
    messageText.clear();

    battleKind = retreatFlag = deathShield = bossId = 0;
    encounterLevel.fill(0);
    enemyDefensePct = enemyResist = enemyWeak = 0;

    ansiParam1.clear();
    ansiParam2.clear();
    ansiParam3.clear();
    ansiCommand.clear();
    ansiFg = ansiBold = ansiBg = ansiBlink = ansiSavedCol = ansiSavedRow = 0;

    titleCountText.clear();
    titleScreenNumber = passwordLineCount = passwordFound = 0;

    bossNumber = replyIndex = mailWaiting = lineCounter = 0;
    listNotLeft.clear();
    for (std::string* text : {&mailLine, &proposalKind, &proposerName, &proposerNumber, &proposerPronoun,
                              &proposerTurns, &proposerSex, &proposerLevel, &proposerArmour, &replyText})
        text->clear();

    ResetWorldState();
    ResetCombatState();
    ResetEffectsState();
}

}  // namespace

void InitializeProgram() {
    // Every variable and every routine's working values start at 0 or empty.
    ResetAllVariables();
    // These overwrite the zeroes just set: the colour-code foreground becomes 7 and the saved
    // cursor becomes row 1, column 1, so the first saved position is a real screen cell.
    bossId = 0;
    ansiFg = 7;
    ansiBold = ansiBg = ansiBlink = 0;
    ansiSavedCol = ansiSavedRow = 1;
    slowDraw = slowDrawCount = 0;
    set_window_title("Dravenmoor");
    // The seed must come before the title draw below, so the title screen depends on the second of
    // the day the program starts.
    seed_random(seconds_since_midnight());
    // The title screen is chosen once per run.
    titleCountText = ReadDataLine("DRAV-TN.DAT", 1);
    titleScreenNumber = RollRandom(1, round_argument(text_to_number(titleCountText)));
    for (int16_t digit = 0; digit <= 6; ++digit) regionName(digit) = REGION_NAMES[digit];
}

// Gives the player the values of a new character: level 1, 20/20 HP, 10/10 MP, 100 gold and 250
// turns. Only a call with fromFirstStep also forgets the last key.
void ResetPlayerState(bool fromFirstStep) {
    if (fromFirstStep) keyPressed.clear();
    playerName.clear();
    messageText.clear();
    gamesCompleted = 0;
    playerSex = "M";
    attackMin = 0;
    attackMax = 10;
    encounterLevel.fill(0);
    expNext = 40;
    defense = 5;
    weaponElement = playerResist = playerWeak = strength = 0;
    evadePct = 5;
    playerPreference = 1;
    experience = 0;
    level = 1;
    hp = 20;
    mp = 10;
    hpMax = 20;
    mpMax = 10;
    // Both starting items are equipped here and also held once each in the inventory below; the
    // starter item is held but not equipped.
    equipped(1) = ITEM_START_WEAPON;
    equipped(2) = ITEM_START_ARMOUR;
    gold = 100;
    textColour = 7;
    textBackground = 0;
    cursorRow = 1;
    cursorCol = 1;
    registered = trystToday = 0;
    turnsLeft = 250;
    shownRegion = 99;
    effectResult = battleKind = deathShield = 0;
    revivePoint.clear();
    locationCode.clear();
    // The inventory is emptied before the three starting items are set, so no item from a
    // character asked about earlier remains.
    inventory.fill(0);
    inventory(ITEM_START_WEAPON) = 1;
    inventory(ITEM_START_ARMOUR) = 1;
    inventory(ITEM_STARTER) = 1;
    for (int16_t spell = 1; spell <= 24; ++spell) knownSpells(spell) = 0;
}

}  // namespace dravenmoor
