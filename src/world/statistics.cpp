// The character's statistics: nine rows over the text window, rows 14 to
// 22, below the place's art. Nothing changes and no key is awaited.
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {


// The texts of an element code: the weapon's power, what the armour blocks
// and what it is weak to. The random element and unknown codes have a text
// of their own.
struct ElementTexts {
    const char* weapon;
    const char* block;
    const char* weakness;
};
const ElementTexts ELEMENT_TEXTS[] = {
    {"no elemental power", "no strength", "no weakness"},
    {"imbued with fire", "blocks fire", "weakness to fire"},
    {"imbued with ice", "blocks ice", "weakness to ice"},
    {"imbued with lightning", "blocks lightning", "weakness to lightning"},
    {"imbued with earth", "blocks earth", "weakness to earth"},
    {"multi-elemental", "blocks all elements", "weakness to all elements"},
};
const ElementTexts UNKNOWN_ELEMENT = {"element unknown", "strength unknown", "weakness unknown"};

const ElementTexts& TextsOf(int16_t element) {
    constexpr int16_t known = sizeof ELEMENT_TEXTS / sizeof ELEMENT_TEXTS[0];
    return element >= 0 && element < known ? ELEMENT_TEXTS[element] : UNKNOWN_ELEMENT;
}

std::string N(int16_t value) { return int16_to_text(value); }

}  // namespace

// The labels put every colon in column 14.
void ViewStats() {
    MoveCursor(MESSAGE_ROW, 1);
    PrintLine("|14Stats for " + playerName + " (level" + N(level) + ")");
    PrintLine("");
    // The figure after "need" is the total at which the next level comes.
    if (experience < EXPERIENCE_MAX)
        PrintLine("Experience   :" + N(experience) + ", need" + N(expNext) + " for level-up");
    else
        PrintLine("Experience   : MASTERED!");
    PrintLine("Health       :" + N(hp) + " /" + N(hpMax));
    PrintLine("Magic        :" + N(mp) + " /" + N(mpMax));
    PrintLine("Strength     : base" + N(strength) + ", damage range" + N(attackMin) + " to" + N(attackMax) + ", " +
              TextsOf(weaponElement).weapon);
    PrintLine("Defense      :" + N(defense) + "% blocking," + N(evadePct) + "% evasion");
    PrintLine("Armor stats  : " + std::string(TextsOf(playerResist).block) + ", " + TextsOf(playerWeak).weakness);
    PrintLine("Gold on hand :" + N(gold));
}

}  // namespace dravenmoor
