// The gift, the teaching of a spell, the full restore and the win: four
// actions of the talk and read texts (the spell and the restore also of the
// examine texts). None costs a turn or saves; the win saves through the
// completion of the game.
#include <cmath>

#include "effects/effects.h"
#include "records/lists.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t FIRST_SPELL = 1;
constexpr int16_t LAST_SPELL = 23;

// The whole part of the number written from the line's third character on.
// A number beyond the 16-bit range names no spell and reads as the nearest
// 16-bit number.
int16_t SpellNumberOf(const std::string& line) {
    double whole = std::trunc(text_to_number(line.size() > 2 ? line.substr(2) : std::string()));
    if (whole > INT16_MAX) return INT16_MAX;
    if (whole < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(whole);
}

}  // namespace

// An item already held, whatever its value (a sharpened weapon, the coffer
// with gold), is not given again and keeps its value; one used up or traded
// away is given again. A number that names no item gives nothing and gets
// the refusal.
void GiveGift() {
    textLine = ReadScriptLine();
    int16_t item = ScriptNumber(textLine);
    if (!IsItemNumber(item) || inventory(item) > 0) {
        PrintBelowActionLine("But, you already have the " + ReadItemName(item) + "!");
    } else {
        inventory(item) = 1;
        PrintBelowActionLine("Received " + ReadItemName(item) + "!");
    }
    textRow = TEXT_WINDOW_LAST;
}

// A spell learned for good (2) stays so. A number that names no spell
// stores nothing, though the line says it was learned.
void LearnSpell() {
    MoveCursor(textRow, 1);
    int16_t spell = SpellNumberOf(textLine);
    bool isSpell = spell >= FIRST_SPELL && spell <= LAST_SPELL;
    if (!isSpell || knownSpells(spell) == 0) {
        if (isSpell) knownSpells(spell) = 1;
        PrintLine("|15** Learned " + ReadSpellName(spell) + " magic! **");
    } else {
        PrintLine("But, you already know the " + ReadSpellName(spell) + " spell.");
    }
}

// The effect prints its message on this row and redraws the HP/MP readout.
void RestoreFully() {
    MoveCursor(textRow, 1);
    ApplyEffect(EFFECT_FULL_RESTORE_SCRIPT, 0, 0);
}

void WinGame() {
    PrintBelowActionLine("<press any key to continue>");
    WaitKey();
    // The completion draws the new place, whose script is read under the
    // same file number.
    CloseLocationScript();
    CompleteGame();
    textRow = TEXT_WINDOW_LAST;
}

}  // namespace dravenmoor
