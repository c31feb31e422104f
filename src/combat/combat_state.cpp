// The battle's own program-wide variables and their start values.
#include "combat/combat.h"

#include "console/no_platform.h"

namespace dravenmoor {

// Zeroes or empties every battle variable that combat.h declares, so no opponent, menu or reward
// of an earlier battle carries over.
void ResetCombatState() {
    enemyName.clear();
    enemyWeaponName.clear();
    enemyHp = enemyHpMax = enemyAttackMin = enemyAttackMax = enemyElement = enemyEvadePct = 0;
    enemySpells.fill(0);
    enemyHasGodbook = enemyLifeShield = enemyLifeCasts = enemyCataclysmCast = 0;
    expRewardMin = expRewardMax = goldRewardMin = goldRewardMax = 0;

    maxDamageFlag = 0;
    battleMenu.fill(0);
    // The eight texts of a sleeper fight are cleared through pointers, so one loop covers them
    // all.
    for (std::string* text : {&victimNumberText, &attackerObjectPronoun, &attackerSubjectPronoun,
                              &attackerPossessivePronoun, &victimLocation, &attackerSex, &victimSpellsText,
                              &victimSex})
        text->clear();
    victimWeapon = victimStrength = 0;

    menuPosition = pageOffset = chosenSpell = spellCost = spellEffect = 0;
    chosenItem = itemEffect = stashedAttackMax = 0;

    armourFactor = 0;
    blowDamage = 0;
    enemyHpText.clear();
    enemyHpMaxText.clear();

    // enemyAction starts at 0, which is ENEMY_ACTION_ATTACK, not the -1 of ENEMY_ACTION_NONE.
    enemyAction = enemyActionRoll = enemyActionElement = 0;

    expGained = goldGained = levelUpHp = levelUpMp = levelUpStrength = blankFromRow = 0;
    levelUpText.clear();

    // StartRound copies savedWeaponElement, savedPlayerResist and savedPlayerWeak into the live
    // values every round, so these zeros hold only until a battle stores the player's stats.
    savedPlayerResist = savedPlayerWeak = savedWeaponElement = savedEvadePct = 0;
    savedStrength = savedDefense = savedAttackMin = savedAttackMax = 0;
}

}  // namespace dravenmoor
