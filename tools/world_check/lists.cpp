// The item and spell lists: names, descriptions, costs and the two effect
// lines of each item and spell, checked against what the effect engine, the
// inventory, the spell book and the battle make of them.
#include <algorithm>

#include "world_check/world_check.h"

namespace dravenmoor::world_check {

namespace {

// Effect codes that have a handler.
bool HasHandler(int code) {
    return (code >= 1 && code <= 23) || (code >= 25 && code <= 33) || (code >= 57 && code <= 59);
}
// Codes that only act on the running battle or its opponent.
bool OnlyInBattle(int code) {
    return (code >= 11 && code <= 15) || code == 23 || code == 25 || code == 28 || code == 30;
}
// Codes that open screens, move the player or do nothing when used in a battle.
bool UselessInBattle(int code) {
    return code == 1 || code == 2 || code == 6 || code == 7 || code == 20 || code == 26 || code == 31 || code == 57;
}
// The item that a code gives back or takes, whatever carries it.
int TiedItem(int code, const std::string& argument) {
    switch (code) {
        case 3: return 4;                        // the sharpener comes back when already sharp
        case 6: return argument == "1" ? 9 : 8;  // the locators come back when nobody is found
        case 7: return 10;                       // the relocator likewise
        case 57: return 43;                      // the debug menu takes the kit
        case 59: return 46;                      // the coffer works on item 46
        default: return 0;
    }
}

std::vector<std::string> itemNames, itemDescriptions, itemEffects, spellNames, spellDescriptions, spellCosts,
    spellEffects;

// Reads a list that must hold exactly count lines; a missing or short list
// is one fault, and its lines read as empty (a missing list's are not told).
std::vector<std::string> LoadList(const std::string& name, int count) {
    auto lines = ReadLines(name);
    if (!lines) {
        ReportMissing(name);
        return std::vector<std::string>(count);
    }
    if (static_cast<int>(lines->size()) != count)
        Report(name, 0, "holds " + std::to_string(lines->size()) + " lines, not " + std::to_string(count));
    lines->resize(count);
    return *lines;
}

// Columns 1-2: the code as two digits, or -1 / -2; column 3: the
// consumption digit; column 4 on: the argument. A line that does not follow
// the layout leaves its problem in the result.
struct ParsedEffect {
    EffectLine effect;
    std::string problem;
};
ParsedEffect ParseEffect(const std::string& text) {
    ParsedEffect parsed;
    if (text.size() < 3) {
        parsed.problem = "an effect line needs the code (columns 1-2) and the consumption (column 3)";
        return parsed;
    }
    std::string code = text.substr(0, 2);
    if (!IsDigits(code) && code != "-1" && code != "-2") {
        parsed.problem = "columns 1-2 must hold the effect code as two digits, or -1 or -2; not " + Quoted(code);
        return parsed;
    }
    if (!IsDigits(text.substr(2, 1))) {
        parsed.problem = "column 3 must hold the consumption digit; not " + Quoted(text.substr(2, 1));
        return parsed;
    }
    parsed.effect.wellFormed = true;
    parsed.effect.code = std::stoi(code);
    parsed.effect.consumption = text[2] - '0';
    parsed.effect.argument = text.substr(3);
    return parsed;
}

EffectLine ParseEffectLine(const std::string& file, int line, const std::string& text) {
    ParsedEffect parsed = ParseEffect(text);
    if (!parsed.problem.empty()) Report(file, line, parsed.problem);
    return parsed.effect;
}

// The argument of an effect code: a number in range for the codes that read
// one, nothing for the others.
void CheckArgument(const std::string& file, int line, const EffectLine& effect) {
    auto number = WholeNumber(effect.argument);
    auto inRange = [&](long low, long high, const std::string& what) {
        if (!number || *number < low || *number > high)
            Report(file, line,
                   "effect " + std::to_string(effect.code) + " takes " + what + " from " + std::to_string(low) + " to " +
                       std::to_string(high) + " as its argument; not " + Quoted(effect.argument));
    };
    switch (effect.code) {
        case 4: inRange(1, 99, "the MP restored"); break;
        case 5: inRange(1, 999, "the HP restored"); break;
        case 6: inRange(0, 1, "0 (the locator) or 1 (the video locator)"); break;
        case 28:
        case 29: inRange(1, 90, "the evasion gained"); break;
        default:
            if (!effect.argument.empty())
                Report(file, line, "effect " + std::to_string(effect.code) + " takes no argument; " + Quoted(effect.argument) +
                                       " is never used");
    }
}

bool IsWeapon(const EffectLine& use) { return use.wellFormed && use.code == -1; }
bool IsArmour(const EffectLine& use) { return use.wellFormed && use.code == -2; }

// The battle line of a weapon: "000" and the WeaponStats minimum (3 digits),
// maximum (3 digits) and element (1 digit, 0-6).
void CheckWeaponStats(const std::string& file, int line, const EffectLine& stats) {
    const std::string& a = stats.argument;
    if (stats.code != 0 || stats.consumption != 0 || a.size() != 7 || !IsDigits(a)) {
        Report(file, line, "a weapon's battle line is \"000\" and its minimum (3 digits), maximum (3 digits) and element");
        return;
    }
    if (std::stoi(a.substr(0, 3)) > std::stoi(a.substr(3, 3))) Report(file, line, "the minimum damage is above the maximum");
    if (a[6] > '6') Report(file, line, "the element must be 0 to 6");
}

// The battle line of an armour: "000" and the ArmourStats block (2 digits),
// element blocked and element of its weakness (1 digit each, 0-6).
void CheckArmourStats(const std::string& file, int line, const EffectLine& stats) {
    const std::string& a = stats.argument;
    if (stats.code != 0 || stats.consumption != 0 || a.size() != 4 || !IsDigits(a)) {
        Report(file, line, "an armour's battle line is \"000\" and its block (2 digits), element blocked and weakness");
        return;
    }
    if (a[2] > '6' || a[3] > '6') Report(file, line, "the elements must be 0 to 6");
}

// What an effect line does where it is used; which says "the use line" or
// "the battle line".
void CheckEffect(const std::string& file, int line, const EffectLine& effect, bool battle, int owner, bool spell) {
    if (effect.code == 0) {
        if (battle && !effect.argument.empty()) Report(file, line, "a battle line without an effect holds nothing after column 3");
        if (!battle && !spell && effect.consumption != 0)
            Report(file, line, "an item without an effect of its own must consume nothing: using it would only throw it away");
        return;
    }
    if (effect.code < 0) {
        Report(file, line, spell || battle ? "only an item's use line can mark a weapon (-1) or an armour (-2)"
                                           : "only -1 (a weapon) and -2 (an armour) are codes below 0");
        return;
    }
    if (!HasHandler(effect.code)) {
        Report(file, line, "no effect has the code " + std::to_string(effect.code));
        return;
    }
    CheckArgument(file, line, effect);
    if (spell && effect.consumption != 0) Report(file, line, "a spell consumes nothing: column 3 must be 0");
    if (!battle && OnlyInBattle(effect.code))
        Report(file, line, "effect " + std::to_string(effect.code) + " only acts in a battle; outside one it must not be used");
    if (battle && UselessInBattle(effect.code))
        Report(file, line, "effect " + std::to_string(effect.code) + " does nothing useful in a battle");
    if (battle && !spell && owner > ITEM_BATTLE_LAST)
        Report(file, line, "items above 47 are never offered in battle; this line's effect is never used");
    int tied = TiedItem(effect.code, effect.argument);
    if (tied != 0 && (spell || owner != tied))
        Report(file, line, "effect " + std::to_string(effect.code) + " gives back or takes item " + std::to_string(tied) +
                               ", so only that item may carry it");
    if (effect.code == 59 && effect.consumption != 0)
        Report(file, line, "the coffer must consume nothing: each unit would cost 100 of its gold");
    if (battle && !spell && effect.code == 32)
        Report(file, line, "effect 32 sets evasion to 90 for the whole battle: an item bought again before every fight "
                           "leaves the foes nothing to hit");
    if (spell && (effect.code == 4 || effect.code == 32 || effect.code == 33 || effect.code == 58))
        Report(file, line, "effect " + std::to_string(effect.code) + " is for items: a spell would pay for itself or make its caster a god");
}

// Whether an item is offered in the battle menu.
bool IsBattleItem(int item) {
    if (item > ITEM_BATTLE_LAST) return false;
    EffectLine battle = ParseEffect(itemEffects[2 * item - 1]).effect;
    return battle.wellFormed && battle.code >= 1;
}

// The two effect lines of item or spell n: the use line 2n - 1 and the
// battle line 2n, each checked for its layout.
struct EffectRecord {
    int useLine, battleLine;
    EffectLine use, battle;
};
EffectRecord ReadEffectRecord(const std::string& file, const std::vector<std::string>& lines, int n) {
    EffectRecord record{2 * n - 1, 2 * n, {}, {}};
    record.use = ParseEffectLine(file, record.useLine, lines[record.useLine - 1]);
    record.battle = ParseEffectLine(file, record.battleLine, lines[record.battleLine - 1]);
    return record;
}

}  // namespace

std::string SpellName(int spell) {
    return spell >= 1 && static_cast<size_t>(spell) <= spellNames.size() ? spellNames[spell - 1] : "";
}
int SpellCost(int spell) {
    bool listed = spell >= 1 && static_cast<size_t>(spell) <= spellCosts.size();
    auto cost = listed ? WholeNumber(spellCosts[spell - 1]) : std::nullopt;
    return cost ? static_cast<int>(*cost) : 0;
}

EffectLine ItemUse(int item) { return ParseEffect(itemEffects[2 * item - 2]).effect; }
EffectLine SpellUse(int spell) { return ParseEffect(spellEffects[2 * spell - 2]).effect; }
EffectLine SpellBattle(int spell) { return ParseEffect(spellEffects[2 * spell - 1]).effect; }

void CheckItems() {
    itemNames = LoadList("item.lst", ITEM_COUNT);
    itemDescriptions = LoadList("item.dsc", ITEM_COUNT);
    itemEffects = LoadList("item.eff", 2 * ITEM_COUNT);
    for (int item = 1; item <= ITEM_COUNT; ++item) {
        auto [useLine, battleLine, use, battle] = ReadEffectRecord("item.eff", itemEffects, item);
        if (IsWeapon(use) || IsArmour(use)) {
            if (use.consumption != 0 || !use.argument.empty())
                Report("item.eff", useLine, "a weapon's or armour's use line is exactly \"-10\" or \"-20\": using it must consume nothing");
            if (battle.wellFormed) (IsWeapon(use) ? CheckWeaponStats : CheckArmourStats)("item.eff", battleLine, battle);
        } else {
            if (use.wellFormed) CheckEffect("item.eff", useLine, use, false, item, false);
            if (battle.wellFormed) CheckEffect("item.eff", battleLine, battle, true, item, false);
        }
        size_t width = IsBattleItem(item) ? BATTLE_MENU_NAME_WIDTH : ITEM_NAME_WIDTH;
        CheckListText("item.lst", item, itemNames[item - 1], width, "name");
        CheckListText("item.dsc", item, itemDescriptions[item - 1], TEXT_WIDTH, "description");
    }
}

void CheckSpells() {
    spellNames = LoadList("magic.lst", SPELL_COUNT);
    spellDescriptions = LoadList("magic.dsc", SPELL_COUNT);
    spellCosts = LoadList("mp.cst", SPELL_COUNT);
    spellEffects = LoadList("magic.eff", 2 * SPELL_COUNT);
    for (int spell = 1; spell <= SPELL_COUNT; ++spell) {
        auto [useLine, battleLine, use, battle] = ReadEffectRecord("magic.eff", spellEffects, spell);
        if (use.wellFormed) CheckEffect("magic.eff", useLine, use, false, spell, true);
        if (battle.wellFormed) CheckEffect("magic.eff", battleLine, battle, true, spell, true);
        bool battleSpell = battle.wellFormed && battle.code >= 1;
        CheckListText("magic.lst", spell, spellNames[spell - 1], battleSpell ? BATTLE_MENU_NAME_WIDTH : SPELL_NAME_WIDTH,
                      "name");
        CheckListText("magic.dsc", spell, spellDescriptions[spell - 1], TEXT_WIDTH, "description");
        auto cost = WholeNumber(spellCosts[spell - 1]);
        if (!cost || *cost < 1 || *cost > 99 || spellCosts[spell - 1].size() > 2)
            Report("mp.cst", spell, "the cost must be a whole number of MP from 1 to 99; not " + Quoted(spellCosts[spell - 1]));
    }
}

}  // namespace dravenmoor::world_check
