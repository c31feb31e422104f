// The effect handlers and helpers shared by the source files of the effects
// folder. Not for other folders.
#pragma once

#include <cstdint>
#include <string>

namespace dravenmoor::effects_detail {

constexpr int16_t ITEM_COUNT = 80;
constexpr int16_t SPELL_COUNT = 23;
constexpr int16_t EVADE_CAP = 90;  // the highest evasion the tomes and restores give

// Values of knownSpells.
constexpr int16_t SPELL_UNKNOWN = 0;
constexpr int16_t SPELL_KNOWN = 1;
constexpr int16_t SPELL_IMPRINTED = 2;

// A number in a message without the blank in front of a value of 0 or more.
std::string NumberText(int32_t value);
// The number an effect line's argument text spells, as a whole number (0
// when it spells none).
int16_t ArgumentValue(const std::string& argumentText);
// The number typed into a digit field (in keyPressed), read wide: 0 for an
// empty field, at most 99999, never a number wrapped to 16 bits.
int32_t TypedAmount();

// Effect 1: pages through today's news, and yesterday's, until Q.
void ShowNewsLog();

// Effect 3 and the restores 4 and 5.
void SharpenWeapon(int16_t inBattle);
void RestoreMp(int16_t argument);
void RestoreHp(int16_t argument);

// The attack effects 11-15, 23 and 25: damage in effectResult, the report in
// messageText.
void AttackWithElement(int16_t effect);
void AttackAllElements();
void MakeWoozy();
void SummonCataclysm();

// The spell imprints and stat effects 8-10, 18, 21, 22, 28-30.
void RaiseEvasion(int16_t effect);
void ImprintAllSpells();
void TradeDefenseForStrength();
void TradeStrengthForDefense();
void RaiseEvasionForBattle(int16_t argument);
void RaiseEvasionForGood(int16_t argument);
void OptimizeWeapon();

// The utility and restoration effects 16, 17, 19, 20, 26, 27, 31-33.
void ReturnToRevivePoint(int16_t inBattle);
void ClearEnemies();
void RaiseDeathShield();
void SwingMagneticCane();
void SetRevivePointHere();
void ReportUnfinishedItem();
void RestoreFromScript();
void RestoreWithEvasion(int16_t inBattle);
void AttainImmortality(int16_t inBattle);

// Effect 2: the region maps and the world map, switched by key until Q.
void ShowMaps();

// Effects 6 and 7: where another character is, and the menu for it.
void LocatePlayer(int16_t argument);
void RelocateToPlayer();
// A line of the handle list found for a typed handle: its user number (0
// when no line matched) and the handle as the list stores it. A list that
// is there but could not be read finds nobody, and unreadable says why in
// words for the player ("data/USERS.HND could not be read: ...").
struct FoundHandle {
    int16_t userNumber = 0;
    std::string handle;
    std::string unreadable;
};
// The first line of the handle list equal to the typed handle, compared in
// upper case without the blanks around the typed text. An empty typed
// handle finds nobody.
FoundHandle SearchHandleList(const std::string& typedHandle);

// Effect 57: the developer's menu, only outside a battle and only from the
// Debug Kit.
void RunDebugMenu(int16_t inBattle);

// Effect 58, the elixir's full restore, and effect 59, the Enchanted
// Coffer's bank.
void RestoreFullyWithMessage(int16_t inBattle);
void RunCofferBank();

// Fills elementNames.
void FillElementNames();
// The name of an item, or "" for a number that names no item (no weapon or
// armour worn).
std::string ItemNameOf(int16_t item);

}  // namespace dravenmoor::effects_detail
