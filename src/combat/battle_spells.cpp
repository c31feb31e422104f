// The spell command of a battle round: the known spells that work in battle
// in the battle menu, the MP paid, the spell's effect and what it leaves
// for the battle. A spell is never used up, and no effect gets a rule of
// its own here: the sharpener's and the immortality tome's rules belong to
// the items.
#include "combat/combat.h"
#include "effects/effects.h"
#include "records/lists.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t SPELL_COUNT = 23;
constexpr int16_t BATTLE_LINE = 1;
constexpr int16_t IN_BATTLE = 1;

int16_t KnownSpell(int16_t spell) { return knownSpells(spell); }

// The spell of the chosen row, paid before it acts; too little MP refuses
// it without a turn.
void CastChosenSpell(int16_t row) {
    chosenSpell = BattleMenuEntry(static_cast<int16_t>(pageOffset + row));
    spellCost = real_to_int16(text_to_number(ReadSpellCost(chosenSpell)));
    ReadEffect(chosenSpell, BATTLE_LINE, SPELL_EFFECTS);
    spellEffect = effectCode;
    effectResult = 0;
    if (mp < spellCost) {
        effectCode = AFTER_EFFECT_NONE;
        RefuseCommand("|13Not enough MP to cast that spell!");
        return;
    }
    store_int16(mp, int32_t{mp} - spellCost);
    ApplyEffect(spellEffect, round_argument(text_to_number(messageText)), IN_BATTLE);
    ApplyBattleEffect("You cast the spell of " + ReadSpellName(chosenSpell) + "!");
}

}  // namespace

void CastBattleSpell() {
    ListBattleMenu(SPELL_COUNT, SPELL_EFFECTS, KnownSpell);
    if (BattleMenuEntry(1) == 0) {
        RefuseCommand("|13Don't know any battle spells!");
    } else {
        int16_t row = ChooseFromBattleMenu("Magic", ReadSpellName);
        if (row > 0) CastChosenSpell(row);
    }
    CloseBattleMenu();
}

}  // namespace dravenmoor
