// The magic command outside battle: the spell book casts every spell that has
// an effect of its own; a spell without one comes back by its number and
// works only as the travel spell of a place ("+m" and the spell number in
// two digits), carrying the player along the entry's exit branch.
#include "effects/effects.h"
#include "records/lists.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// The spell book's answers below the spell numbers.
constexpr int16_t SPELL_BOOK_CAST = -1;      // a spell with an effect was cast or refused
constexpr int16_t SPELL_BOOK_NO_SPELLS = -2;  // nothing known: the book drew nothing
constexpr int16_t SPELL_BOOK_CLOSED = 0;

const std::string NO_REASON = "There's no reason to cast that spell here.";
const std::string NOT_ENOUGH_MP = "|12You don't have enough MP to cast that spell!";

// A travel spell is a move that costs MP instead of a turn: no turn is
// charged, a player without turns still goes (the art is then not drawn),
// and the enemies on the square do not hold the player back. The MP are paid
// as soon as the place's entry answers to the spell, before its branch is
// read, so a branch that ends in a refusal has cost them too.
void CastTravelSpell(int16_t spell) {
    RedrawMainScreen(LOCATION_MODE_REDRAW);
    int16_t cost = real_to_int16(text_to_number(ReadSpellCost(spell)));
    // Only the first "+m" line of the script counts; a one-digit number
    // without its leading zero matches no spell.
    bool present = FindScriptEntry(LOC_TAG_TRAVEL, true);
    if (present && LastTwoNumber(scriptLine) == spell && mp >= cost) {
        ShowMessage("|13Casting " + ReadSpellName(spell) + " spell...");
        store_int16(mp, mp - cost);
        ShowVitals(1, 61, 74);
        const std::string destination = FollowExitBranch();
        switch (ClassifyDestination(destination)) {
            case Destination::Place:
                locationCode = destination;
                ShowLocation(LOCATION_MODE_ARRIVE);
                break;
            // A line that only looks like a place never becomes the
            // player's location: the player would stand nowhere.
            case Destination::NoPlace: ShowMessage(NO_REASON); break;
            case Destination::Refusal: ShowMessage(destination); break;
        }
    } else {
        CloseLocationScript();
        // Too few MP are reported whether the place answers to the spell
        // or not; a script that could not be read is told as such.
        if (mp >= cost && TellLocationScriptProblem()) return;
        ShowMessage(mp < cost ? NOT_ENOUGH_MP : NO_REASON);
    }
}

}  // namespace

void CastMagic() {
    RunMagicScreen();
    CastChosenSpell();
}

void CastChosenSpell() {
    if (effectResult >= 1) {
        CastTravelSpell(effectResult);
        effectResult = 0;
        return;
    }
    if (effectResult == SPELL_BOOK_CAST) {
        RedrawMainScreen(LOCATION_MODE_REDRAW);
        ShowMessage(messageText);
    } else if (effectResult == SPELL_BOOK_NO_SPELLS) {
        // The play screen is still there: the book drew nothing.
        ShowMessage(messageText);
    } else if (effectResult == SPELL_BOOK_CLOSED) {
        RedrawMainScreen(LOCATION_MODE_REDRAW);
        ShowMessage("You decide not to cast any spells right now.");
    }
    effectResult = 0;
    messageText.clear();
}

}  // namespace dravenmoor
