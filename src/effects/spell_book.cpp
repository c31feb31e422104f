// The spell book outside battle: the known spells with their MP costs in two
// columns of slots over the book's art, the player's MP, and F (a spell's
// name and description), C (cast) and Q (close). A spell with an effect is
// paid and cast here; one without is handed back by its number, for the
// command to try as a travel spell of the place.
#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/lists.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

using namespace effects_detail;

constexpr int16_t SPELL_BOOK_LEFT_COLUMN = 16;
constexpr int16_t SPELL_BOOK_RIGHT_COLUMN = 48;
constexpr int16_t FIRST_SLOT_ROW = 4;
constexpr int16_t LAST_SLOT_ROW = 14;  // the left column has one row more
constexpr int16_t COST_OFFSET = 20;    // the cost stands 20 columns right of the name
constexpr int16_t MP_ROW = 16;
constexpr int16_t MP_COLUMN = 44;
constexpr int16_t INFO_ROW = 18;
constexpr int16_t PROMPT_ROW = 19;
constexpr int16_t PROMPT_COLUMN = 22;
constexpr int16_t NAME_COLOUR = 7;
constexpr int16_t COST_COLOUR = 14;
constexpr int16_t MP_COLOUR = 12;
constexpr int16_t TITLE_COLOUR = 14;
constexpr int16_t DESCRIPTION_COLOUR = 10;
constexpr int16_t PROMPT_COLOUR = 7;
constexpr int16_t NO_SPELL = SPELL_COUNT + 1;  // the listing's end

Indexed<int16_t, 1, SPELL_COUNT> spellBookSlots;  // the spell in each slot; 0: empty
int16_t spellSlotCount = 0;                       // the highest filled slot
int16_t spellInfoShown = 0;                       // 1 while a spell's information stands on rows 18-19

// The player's MP in two columns: " 7", "25", "No" for none.
void ShowBookMp() {
    MoveCursor(MP_ROW, MP_COLUMN);
    textColour = MP_COLOUR;
    std::string mpText = int16_to_text(mp);
    if (mpText.size() > 2 && mpText[0] == ' ') mpText.erase(0, 1);
    if (mpText == " 0") mpText = "No";
    PrintPlain(mpText);
}

// The known spells fill slots 1, 2, 3, ... in spell-number order without
// gaps, the left column (slots 1-12, rows 4-15) first, then the right
// (slots 13-23, rows 4-14).
void ListKnownSpells() {
    spellBookSlots.fill(0);
    int16_t listedSpell = 0;
    for (int16_t slotColumn : {SPELL_BOOK_LEFT_COLUMN, SPELL_BOOK_RIGHT_COLUMN}) {
        int16_t columnExtraRow = slotColumn == SPELL_BOOK_LEFT_COLUMN ? 1 : 0;
        for (int16_t slotRow = FIRST_SLOT_ROW; slotRow <= LAST_SLOT_ROW + columnExtraRow; ++slotRow) {
            do {
                ++listedSpell;
            } while (knownSpells(listedSpell) <= 0 && listedSpell < NO_SPELL);
            if (knownSpells(listedSpell) <= 0) return;
            MoveCursor(slotRow, slotColumn);
            textColour = NAME_COLOUR;
            PrintPlain(ReadSpellName(listedSpell));
            MoveCursor(slotRow, static_cast<int16_t>(slotColumn + COST_OFFSET));
            textColour = COST_COLOUR;
            PrintPlain(ReadSpellCost(listedSpell));
            int16_t slot = columnExtraRow == 1 ? slotRow - (FIRST_SLOT_ROW - 1) : slotRow + 9;
            spellBookSlots(slot) = listedSpell;
        }
    }
}

int16_t AskSlot() {
    textColour = PROMPT_COLOUR;
    return AskNumber(PROMPT_ROW, PROMPT_COLUMN, "Spell number", 1, spellSlotCount);
}

void ShowSpellInfo(int16_t spell) {
    PrintCentred(INFO_ROW, ReadSpellName(spell), TITLE_COLOUR);
    PrintCentred(PROMPT_ROW, ReadSpellDescription(spell), DESCRIPTION_COLOUR);
    spellInfoShown = 1;
}

// A spell with an effect is paid before it acts and answers -1, cast or
// refused. The answer is set again after the effect, since the attack
// effects leave their damage in effectResult, which the command would
// otherwise take for a travel spell's number.
void CastFromBook(int16_t spell) {
    effectResult = spell;
    ReadEffect(spell, 0, SPELL_EFFECTS);
    if (effectCode < 1) return;
    int16_t castCost = real_to_int16(text_to_number(ReadSpellCost(spell)));
    effectResult = MAGIC_RESULT_CAST;
    if (mp < castCost) {
        messageText = "|12You don't have enough MP to cast that spell!";
        return;
    }
    store_int16(mp, int32_t{mp} - castCost);
    int16_t castEffect = effectCode;
    ApplyEffect(castEffect, ArgumentValue(messageText), 0);
    effectResult = MAGIC_RESULT_CAST;
}

// A spell counts as known when its value is above 0.
bool KnowsAnySpell() {
    for (int16_t spell = 1; spell <= SPELL_COUNT; ++spell)
        if (knownSpells(spell) > 0) return true;
    return false;
}

}  // namespace

void RunMagicScreen() {
    effectResult = MAGIC_RESULT_NONE;
    if (!KnowsAnySpell()) {
        effectResult = MAGIC_RESULT_NO_SPELLS;
        messageText = "You don't know any magic yet!";
        return;
    }
    ShowArt("POP-MAGC.ANS");
    ShowBookMp();
    ListKnownSpells();
    spellSlotCount = SPELL_COUNT;
    while (spellSlotCount > 1 && spellBookSlots(spellSlotCount) == 0) --spellSlotCount;
    spellInfoShown = 0;

    do {
        WaitKey();
        // The information goes with the next key, whatever it is.
        if (spellInfoShown == 1) {
            MoveCursor(INFO_ROW, 1);
            PrintLine(" ");
            MoveCursor(PROMPT_ROW, 1);
            PrintLine(" ");
            spellInfoShown = 0;
        }
        if (keyPressed == "f") {
            int16_t spellBookIndex = AskSlot();
            if (spellBookIndex > 0) ShowSpellInfo(spellBookSlots(spellBookIndex));
        } else if (keyPressed == "c") {
            int16_t spellBookIndex = AskSlot();
            if (spellBookIndex > 0) {
                CastFromBook(spellBookSlots(spellBookIndex));
                keyPressed = "q";  // the book closes after any spell chosen, cast or not
            }
        }
    } while (keyPressed != "q");
    // The command loop ends on a "q" left here.
    keyPressed = "";
    spellBookSlots.fill(0);
}

}  // namespace dravenmoor
