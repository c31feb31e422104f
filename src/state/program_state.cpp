// The program-wide variables at their first values, and the values of a new
// character.
#include "state/program_state.h"

namespace dravenmoor {

namespace {

// Region names by region digit, each exactly 9 characters.
const char* const REGION_NAMES[7] = {
    "?        ", "Eagle    ", "Delidia  ", "Phorax   ", "Labyrinth", "Shagwood ", "Neglif   ",
};

}  // namespace

// Clears the groups in the order the header declares them. Not everything ends up 0: the ANSI
// interpreter starts with foreground 7 and its saved cursor at column 1, row 1, and the region
// names are copied in last.
void ResetProgramState() {
    textColour = textBackground = cursorRow = cursorCol = 0;
    shownRegion = slowDraw = slowDrawCount = 0;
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
    ansiFg = 7;
    ansiBold = ansiBg = ansiBlink = 0;
    ansiSavedCol = ansiSavedRow = 1;

    bossNumber = replyIndex = mailWaiting = lineCounter = 0;
    for (std::string* text : {&mailLine, &proposalKind, &proposerName, &proposerNumber, &proposerPronoun,
                              &proposerTurns, &proposerSex, &proposerLevel, &proposerArmour, &replyText})
        text->clear();

    titleCountText.clear();
    titleScreenNumber = passwordLineCount = passwordFound = 0;

    // Digits 0 to 6 match both the bounds of regionName and the seven entries of REGION_NAMES;
    // digit 0 gets the "?" name.
    for (int16_t digit = 0; digit <= 6; ++digit) regionName(digit) = REGION_NAMES[digit];
}

// Sets only the figures and the two equipped slots; the items themselves go into inventory at the
// callers, as ResetPlayerState does with items 48 and 68.
void WearStartingGear() {
    attackMin = 0;
    attackMax = 10;
    defense = 5;
    weaponElement = playerResist = playerWeak = 0;
    equipped(1) = ITEM_START_WEAPON;
    equipped(2) = ITEM_START_ARMOUR;
}

void ResetPlayerState(bool fromFirstStep) {
    if (fromFirstStep) keyPressed.clear();
    playerName.clear();
    messageText.clear();
    gamesCompleted = 0;
    playerSex = "M";
    WearStartingGear();
    encounterLevel.fill(0);
    expNext = 40;
    strength = 0;
    evadePct = 5;
    playerPreference = 1;
    experience = 0;
    level = 1;
    hp = 20;
    mp = 10;
    hpMax = 20;
    mpMax = 10;
    gold = 100;
    textColour = 7;
    textBackground = 0;
    cursorRow = 1;
    cursorCol = 1;
    registered = trystToday = 0;
    turnsLeft = TURN_ALLOWANCE_DAILY;
    // 99 is no region digit, so the region name is printed again on the first draw.
    shownRegion = 99;
    effectResult = battleKind = deathShield = 0;
    revivePoint.clear();
    locationCode.clear();
    // The inventory is emptied before the three starting items are given, so nothing from an
    // earlier character is kept.
    inventory.fill(0);
    inventory(ITEM_START_WEAPON) = 1;
    inventory(ITEM_START_ARMOUR) = 1;
    inventory(ITEM_STARTER) = 1;
    // Spells 1 to 24 are cleared here; knownSpells index 0 is left as it was.
    for (int16_t spell = 1; spell <= 24; ++spell) knownSpells(spell) = 0;
}

}  // namespace dravenmoor
