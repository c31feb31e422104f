// The utility and restoration effects: back to the revive point, the
// encounters cleared, the death shield, the magnetic cane, the guru's revive
// point, the unfinished item, the full restores and the immortality tome.
// None of them redraws the place or spends turns; only the full restore of
// a place's text prints.
#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/lists.h"
#include "records/saving.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

const std::string LOCATION_CANE_TREE = "2-132-1";
const std::string LOCATION_CANE_BOX = "2-132-2";

}  // namespace

// In a battle the player leaves it as by a retreat, from a scripted boss
// too, whom the retreat key never escapes.
void ReturnToRevivePoint(int16_t inBattle) {
    locationCode = revivePoint;
    if (inBattle == 1) {
        retreatFlag = 1;
        messageText = "Retreating...";
    } else {
        messageText = "You blinked for just a moment, and here you are back at the shrine!";
    }
}

// The sleepers of the square stay.
void ClearEnemies() {
    for (int16_t direction = 1; direction <= 4; ++direction) encounterLevel(direction) = 0;
    messageText = "There was a flash, and when the dust settled, no enemies were in sight.";
}

// Used outside a battle, the shield waits for the next battle of the visit.
void RaiseDeathShield() {
    deathShield = 1;
    messageText = "You are now shielded from death.";
}

// Only at the tree itself; the box's own place, or another sub-place of
// the square, gets nothing.
void SwingMagneticCane() {
    if (locationCode == LOCATION_CANE_TREE) {
        locationCode = LOCATION_CANE_BOX;
        messageText = "The magnetic cane pulled the metal box from the tree. It opened when it fell.";
    } else {
        messageText = "You hold the magnetic cane in the air, but nothing happens.";
    }
}

// The revive point is the square's first sub-place, as the saved record
// keeps it anyway: rung in an inn's room, the bell marks the inn's square,
// so Recall, a Homing Feather or a death never bring the player back into
// the room, where the bed gives a day's turns, without the innkeeper's toll.
void SetRevivePointHere() {
    revivePoint = locationCode;
    if (revivePoint.size() == 7 && IsLocationCode(revivePoint)) revivePoint[6] = '1';
    messageText = "The guru's voice echoes in your head. If you die, you will be revived here.";
}

void ReportUnfinishedItem() {
    messageText = "How did you get this? This is an unfinished item! You shouldn't have it!";
}

// The restore of a place's talk, read or examine text: its line goes among
// the lines of that text, at the own cursor, and the play screen's readout
// is drawn again; messageText keeps what it held.
void RestoreFromScript() {
    hp = hpMax;
    mp = mpMax;
    PrintLine("|13All health and magic points have been restored.");
    ShowVitals(1, 61, 74);
}

// In a battle evasion is set to 90, also when it stood higher; the battle's
// end gives the old value back.
void RestoreWithEvasion(int16_t inBattle) {
    hp = hpMax;
    mp = mpMax;
    if (inBattle == 1) {
        evadePct = EVADE_CAP;
        messageText = "HP and MP recovered, evasion at 90%!";
    } else {
        messageText = "All health and magic points have been restored!";
    }
}

// In a battle only the message: the battle slays the opponent. Outside, the
// tome works once: the turns are set and saved at once, and the news tells
// of it only once the record holds it.
void AttainImmortality(int16_t inBattle) {
    if (inBattle == 1) {
        messageText = "The enemy has been smitten!";
        return;
    }
    if (turnsLeft == TURN_COUNT_UNLIMITED) {
        messageText = "You've already attained immortality from this tome.";
        return;
    }
    messageText = "The book makes you as a god. You are immortal now, with infinite turns.";
    turnsLeft = TURN_COUNT_UNLIMITED;
    SaveThenAnnounce({"|31" + playerName + " has attained immortality!"});
}

}  // namespace dravenmoor::effects_detail
