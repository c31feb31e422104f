// The opponent's choice of action: one draw after another from 0 (its
// weapon) to 10 until an action it may take comes up, and the lines that
// announce it.
#include "combat/combat.h"
#include "records/random_integers.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// Whether the opponent may take an action now: its flag, and the limits of
// the Cataclysm (once a battle) and of Life (not while a shield is up, three
// casts at most).
bool ActionAllowed(int16_t action) {
    if (action == ENEMY_ACTION_ATTACK) return true;
    if (enemySpells(action) <= 0) return false;
    if (action == ENEMY_ACTION_CATACLYSM) return enemyCataclysmCast == 0;
    if (action == ENEMY_ACTION_LIFE) return enemyLifeShield == 0 && enemyLifeCasts < ENEMY_LIFE_CASTS_MAX;
    return true;
}

void Say(const std::string& text) { PrintBattleLine(MESSAGE_PANE, text); }

// A random weapon element comes out as one of the four true elements.
void AnnounceWeaponAttack() {
    Say("|10" + enemyName + " attacks with " + enemyWeaponName + "!");
    enemyActionElement = enemyElement;
    if (enemyElement == ELEMENT_RANDOM) enemyActionElement = RollRandom(ELEMENT_FIRE, ELEMENT_EARTH);
}

// The Godbook overcomes a player without unlimited turns, death shield or not.
void GodbookBlow() {
    Say("|12" + enemyName + " holds aloft the Orlavia Godbook.");
    Say("|04  Its power overcomes you instantly.");
    hp = INSTANT_KILL_HP;
    deathShield = 0;
}

// How each spell is announced, and the element of its blow.
struct SpellAnnouncement {
    const char* words;
    int16_t element;
};
const SpellAnnouncement SPELL_ANNOUNCEMENTS[] = {
    {"", ELEMENT_NONE},  // the weapon attack is announced on its own
    {" conjures Fire!", ELEMENT_FIRE},
    {" conjures Ice!", ELEMENT_ICE},
    {" conjures Lightning!", ELEMENT_LIGHTNING},
    {" shakes the earth!", ELEMENT_EARTH},
    {" casts 'Plasma'!", ELEMENT_ALL},
    {" summons a powerful Cataclysm!", ELEMENT_NONE},
    {" casts 'Life'!", ELEMENT_NONE},
    {" casts 'Cure1'!", ELEMENT_NONE},
    {" casts 'Cure2'!", ELEMENT_NONE},
    {" casts 'Speed'!", ELEMENT_NONE},
};

void AnnounceAction() {
    if (enemyAction == ENEMY_ACTION_ATTACK) {
        if (enemyHasGodbook == 1 && turnsLeft < TURN_COUNT_UNLIMITED)
            GodbookBlow();
        else
            AnnounceWeaponAttack();
        return;
    }
    const SpellAnnouncement& spell = SPELL_ANNOUNCEMENTS[enemyAction];
    Say("|10" + enemyName + spell.words);
    enemyActionElement = spell.element;
    if (enemyAction == ENEMY_ACTION_CATACLYSM) enemyCataclysmCast = 1;
    if (enemyAction == ENEMY_ACTION_LIFE) {
        enemyLifeShield = 1;
        ++enemyLifeCasts;
        Say("|13  " + enemyName + " is now protected.");
    }
}

}  // namespace

void ChooseEnemyAction() {
    enemyActionElement = ELEMENT_NONE;
    enemyAction = ENEMY_ACTION_NONE;
    // Every refused draw uses up a value of the generator; the weapon is
    // always allowed, so the loop ends.
    do {
        enemyActionRoll = RollRandom(ENEMY_ACTION_ATTACK, ENEMY_ACTION_SPEED);
        if (ActionAllowed(enemyActionRoll)) enemyAction = enemyActionRoll;
    } while (enemyAction == ENEMY_ACTION_NONE);
    AnnounceAction();
}

}  // namespace dravenmoor
