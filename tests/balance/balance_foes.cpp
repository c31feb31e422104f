/*
 * Finds, for each boss and champion in the game's data, the lowest character level at which some
 * outfit and battle plan beats it, by running the game's own battles on a Bench. FoesOf reads the
 * foes, and PursesOf and ArmouryOf work out the gold and the places, spells and items a level
 * reaches. Search builds outfits (weapon, armour, grinding, pack, tomes), screens plans with few
 * fights, climbs from fixed and random starts, and verifies the best plans with many fights.
 * LowestLevels walks the levels upward and repeats a level while foes keep falling, because a
 * fallen boss opens places for the next armoury. StrongestPlays spreads searches over forked
 * processes that send back text lines written by KitCode and read by KitFromCode.
 */
#include "balance/balance_foes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

#include "combat/combat.h"
#include "effects/effects.h"

namespace dravenmoor::balance {

namespace {

std::vector<std::string> Lines(const std::string& path) { return DataLines(path); }

// Commas become spaces, so "3,4 5" gives 3, 4 and 5; reading stops at the first token that is not
// an integer, so a word in the line drops every number after it.
std::vector<int> Numbers(const std::string& line) {
    std::string text = line;
    std::replace(text.begin(), text.end(), ',', ' ');
    std::stringstream in(text);
    std::vector<int> numbers;
    for (int n; in >> n;) numbers.push_back(n);
    return numbers;
}

// The data directory joined with the name EnemyLevelFileName gives for the foe file number.
std::string EnemyFile(const World& world, int16_t file) {
    return world.dataDir() + "/" + EnemyLevelFileName(file);
}

// The items a champion's slaying gives, as the battle's end gives them.
const std::map<std::string, int16_t> CHAMPION_DROPS = {{"Tolmund", 43}, {"Harro", 47}, {"Quillmere", 46}};

// A champion's record: its lines as the game writes them.
struct ChampionRecord {
    std::vector<std::string> lines;
    std::vector<int> eight, nine;  // the numbers of lines 8 and 9
    bool whole() const { return lines.size() >= 9 && eight.size() >= 10 && nine.size() >= 9; }
};
// Reads the file named USER and the number, e.g. USER2 for user 2; the numbers are parsed only
// when there are nine lines or more, so a short file leaves both lists empty and whole() false.
ChampionRecord ReadChampion(const World& world, int16_t user) {
    ChampionRecord record;
    record.lines = Lines(world.dataDir() + "/USER" + std::to_string(user));
    if (record.lines.size() >= 9) {
        record.eight = Numbers(record.lines[7]);
        record.nine = Numbers(record.lines[8]);
    }
    return record;
}

// The buffs of a battle, by the battle effect that gives them.
enum Kind { SHIELD, EVASION, DEFENSE, KEEN, STRENGTH, KINDS };
// -1 for any effect that gives none of the five buffs; every caller tests for >= 0 before using
// the result as an index.
int KindOfEffect(int16_t code) {
    switch (code) {
        case EFFECT_DEATH_SHIELD: return SHIELD;
        case EFFECT_EVADE_PLUS_10: return EVASION;
        case EFFECT_DEFENSE_FOR_STRENGTH: return DEFENSE;
        case EFFECT_OPTIMIZE_WEAPON: return KEEN;
        case EFFECT_STRENGTH_FOR_DEFENSE: return STRENGTH;
        default: return -1;
    }
}
// Woozy counts as an attack here, so it can become a blow or a thrown item, though BlowOn gives it
// no damage.
bool IsAttackEffect(int16_t code) {
    return code == EFFECT_ATTACK_ALL_ELEMENTS || code == EFFECT_ATTACK_FIRE || code == EFFECT_ATTACK_LIGHTNING ||
           code == EFFECT_ATTACK_ICE || code == EFFECT_CATACLYSM || code == EFFECT_ATTACK_EARTH_RECOIL ||
           code == EFFECT_WOOZY;
}
// Effects without an element of their own, such as the Cataclysm and Woozy, give NONE.
int16_t ElementOfAttack(int16_t code) {
    switch (code) {
        case EFFECT_ATTACK_FIRE: return FIRE;
        case EFFECT_ATTACK_ICE: return ICE;
        case EFFECT_ATTACK_LIGHTNING: return LIGHTNING;
        case EFFECT_ATTACK_EARTH_RECOIL: return EARTH;
        case EFFECT_ATTACK_ALL_ELEMENTS: return ALL;
        default: return NONE;
    }
}
// The element value that ElementFactor and ArmourFactor treat as drawn at random and replace by an
// average.
constexpr int16_t RANDOM_ELEMENT = 6;
// The limits Outfit counts strength and defense buffs toward: casts are counted only while the
// doubled value is still below them.
constexpr int16_t STRENGTH_CAP = 300, DEFENSE_CAP = 80;
// HP percentages below which a plan heals, indexed by Plan::heal; 0 turns healing off, since KitOf
// sets Tactic::heals only for a mark above 0.
constexpr int HEAL_MARKS[] = {0, 30, 45, 60, 75};
// The length of HEAL_MARKS; RandomPlan and Neighbours keep Plan::heal below it.
constexpr int HEAL_MARK_COUNT = 5;
// The MP below which a plan drinks a mana item (0: only for a spell's cost).
constexpr int MANA_MARKS[] = {0, 20, 30, 40, 60};
// The length of MANA_MARKS; RandomPlan and Neighbours keep Plan::mana below it.
constexpr int MANA_MARK_COUNT = 5;
// A plan verified over many fights is first fought this many times, and
// fought in full only when it wins 15% of them or more than any before.
constexpr int FIRST_PROOF_FIGHTS = 40;
constexpr size_t MAIN_BLOWS = 4;  // the weapon and the three attack spells the analysis expects most of

// What an element does to a blow against what is blocked and feared, for
// the player's blow on the foe: a block takes it to nothing (a spell) or to
// a fifth (a weapon), a weakness doubles it.
double ElementFactor(int16_t element, int16_t resist, int16_t weak, bool weapon) {
    // A random element is the mean of the factors of every element value from NONE to ALL, divided
    // by six.
    if (element == RANDOM_ELEMENT) {
        double sum = 0;
        for (int16_t e = NONE; e <= ALL; ++e) sum += ElementFactor(e, resist, weak, weapon);
        return sum / 6;
    }
    // An all-element weapon is cut to a fifth by any block (a value above 0) and multiplied by 2.5
    // by any weakness, so both give 0.5. An all-element spell gives 2.5 when the foe neither
    // blocks nor fears anything, else 4 for a weakness divided by 6 for a block, so both give
    // about 0.67.
    if (element == ALL) {
        if (weapon) return (resist > 0 ? 0.2 : 1.0) * (weak > 0 ? 2.5 : 1.0);
        return resist == 0 && weak == 0 ? 2.5 : (weak > 0 ? 4.0 : 1.0) / (resist > 0 ? 6.0 : 1.0);
    }
    // Weakness is tested before the block, so an element that is both doubles.
    if (element == NONE) return 1;
    if (element == weak) return 2;
    if (element == resist) return weapon ? 0.2 : 0;
    return 1;
}

// A blow of the foe through an armour: its element against the armour's
// block and weakness (random ones drawn each round).
double ArmourFactor(int16_t element, int16_t resist, int16_t weak) {
    // A random block or weakness averages over all 36 pairs of the six element values; a fixed one
    // is the same in every pair, so the mean still holds it fixed.
    if (resist == RANDOM_ELEMENT || weak == RANDOM_ELEMENT) {
        double sum = 0;
        for (int16_t r = NONE; r <= ALL; ++r)
            for (int16_t w = NONE; w <= ALL; ++w)
                sum += ArmourFactor(element, resist == RANDOM_ELEMENT ? r : resist, weak == RANDOM_ELEMENT ? w : weak);
        return sum / 36;
    }
    // A random foe element averages over the four elements FIRE to EARTH only, leaving out NONE
    // and ALL.
    if (element == RANDOM_ELEMENT) {
        double sum = 0;
        for (int16_t e = FIRE; e <= EARTH; ++e) sum += ArmourFactor(e, resist, weak);
        return sum / 4;
    }
    // An all-element blow through armour: 4 with any weakness, divided by 6 with any block, so a
    // block alone gives 1/6 and both give about 0.67.
    if (element == ALL) return (weak > 0 ? 4.0 : 1.0) / (resist > 0 ? 6.0 : 1.0);
    if (element == NONE) return 1;
    // A weakness or block of ALL covers every element, and the block wins: an armour blocking fire
    // and weak to all takes 0 from fire.
    double factor = weak == element || weak == ALL ? 2 : 1;
    return resist == element || resist == ALL ? 0 : factor;
}

// What a round of the foe takes on average from a character in an armour:
// each action it may take equally likely, its weapon, its four elements,
// Plasma and the Cataclysm.
double DamageTaken(const FoeRecord& foe, const Gear& armour) {
    // Defense is a percent taken off, so 30 leaves 0.7 of the blow.
    double kept = 1 - armour.defense / 100.0;
    double roll = (foe.attackMin + foe.attackMax) / 2.0;
    double sum = roll * kept * ArmourFactor(foe.element, armour.resist, armour.weak);
    // The plain attack counts as one action, and each slot with a positive weight adds one more,
    // all equally likely whatever the weight.
    int actions = 1;
    const int16_t elements[] = {NONE, FIRE, ICE, LIGHTNING, EARTH, ALL};
    for (int action = 1; action <= 10; ++action) {
        if (foe.actions[action] <= 0) continue;
        ++actions;
        // Slots 1 to 5 are elemental strikes at 1.25 times the roll, with elements[action] giving
        // FIRE, ICE, LIGHTNING, EARTH and ALL in turn.
        if (action <= 5) sum += roll * 1.25 * kept * ArmourFactor(elements[action], armour.resist, armour.weak);
        // Slot 6 is a flat 400 before defense, the same figure BlowOn gives the Cataclysm; slots 7
        // to 10 add an action but no damage. E.g. a foe of 10–20, armour of defense 20 with no
        // elements, slots 1 and 6 used: 12 + 15 + 320 = 347 over 3 actions, about 115.7.
        if (action == 6) sum += 100 * kept * 4;
    }
    return sum / actions;
}

// What a blow takes from the foe on average: the weapon (dodged as often as
// the foe evades) or an attack spell or item (never dodged) of an effect.
double BlowOn(const FoeRecord& foe, int16_t effect, const Gear& weapon, int16_t grains, int strength) {
    // Grinding raises the weapon's least roll by one per grain, never above its most; the mean of
    // that least and the most, plus strength, is the roll. E.g. 10–20 with 4 grains at strength 5:
    // (14 + 20) / 2 + 5 = 22.
    double roll = (std::min<int>(weapon.attackMax, weapon.attackMin + grains) + weapon.attackMax) / 2.0 + strength;
    double kept = 1 - foe.defense / 100.0;
    // The weapon's factor uses the weapon rules of ElementFactor and is scaled by the share of
    // blows the foe does not evade.
    if (effect == 0) return roll * kept * ElementFactor(weapon.element, foe.resist, foe.weak, true) * (1 - foe.evasion / 100.0);
    // The Cataclysm ignores weapon and strength: a flat 400 before the foe's defense.
    if (effect == EFFECT_CATACLYSM) return 100 * kept * 4;
    if (effect == EFFECT_WOOZY) return 0;
    int16_t element = ElementOfAttack(effect);
    // An all-element spell gets no bonus beyond its own factor from ElementFactor, earth recoil
    // gets 4/3 and the other elements 1.25.
    double bonus = element == ALL ? 1 : effect == EFFECT_ATTACK_EARTH_RECOIL ? 4.0 / 3 : 1.25;
    return roll * bonus * kept * ElementFactor(element, foe.resist, foe.weak, false);
}

// A plan of a battle: how often each buff is cast, in which order, the main
// blow, the mark below which it heals and whether it drinks before it
// casts a cure, the mark of MP below which it drinks a mana item, the
// shield kept up, the attack items thrown.
struct Plan {
    // How many times each buff is cast at the start, indexed by Kind; RandomPlan and Neighbours
    // keep each within the fighter's most.
    std::array<int8_t, KINDS> counts{};
    // The order KitOf casts the buffs in; shuffles and swaps only permute it, so each kind stays
    // in it exactly once.
    std::array<int8_t, KINDS> order{SHIELD, EVASION, DEFENSE, KEEN, STRENGTH};
    bool renew = false;
    // 0 for the weapon, else a spell from Fighter::blows.
    int16_t blow = 0;
    int8_t heal = 2;  // index of HEAL_MARKS
    bool itemsFirst = false;
    // When set, KitOf adds every attack item carried to the openers after the buffs.
    bool throws = false;
    int8_t mana = 0;  // index of MANA_MARKS
    // Every field takes part, so two plans are equal only when all of them match; Score's memo,
    // the sets of fought plans and the removal of duplicate starts rely on this.
    auto key() const { return std::tuple(counts, order, renew, blow, heal, itemsFirst, throws, mana); }
    bool operator<(const Plan& other) const { return key() < other.key(); }
};

// An outfit and all it carries, and what its plans may use.
struct Fighter {
    // The gear bought and the pack; KitOf copies it and fills in a tactic.
    Kit kit;
    int16_t mpMax = 0;
    int16_t means[KINDS] = {};                     // the spell of each buff (0: none)
    std::vector<int16_t> meanItems[KINDS];         // the items of each buff, used first
    int most[KINDS] = {};                          // the most casts worth trying
    std::vector<int16_t> blows;                    // 0 for the weapon, then attack spells
    std::vector<int16_t> throws;                   // attack items carried
    bool mana = false;                             // carries a mana item
    // The blow with the highest BlowOn at the character's own strength among the main blows; every
    // start plan uses it.
    int16_t bestBlow = 0;
    double value = 0;                              // what the analysis expects of it
    // Gold the outfit used: weapon, armour, grinding, pack and tomes.
    int32_t spent = 0;
};

// One search for one foe with one armoury: it holds the foe's record, the outfits built from the
// armoury, a memo of screening scores and the seed the screening fights start from.
struct Search {
    Bench& bench;
    const World& world;
    const Foe& foe;
    const Armoury& armoury;
    const FoeBudget& budget;
    int seed;
    FoeRecord record;
    int16_t mpMax;
    std::vector<Fighter> fighters;
    // Screening scores by fighter index and plan; Score stores and reuses them only when no win
    // count is asked for, so verification always fights again.
    std::map<std::pair<size_t, Plan>, double> scores;
    // Every call of Score that fights, verifications included, counts here; Run reports it as
    // FoeTry::plans.
    int tried = 0;

    Search(Bench& b, const World& w, const Foe& f, const Armoury& a, const FoeBudget& bu, int s)
        : bench(b), world(w), foe(f), armoury(a), budget(bu), seed(s) {
        record = RecordOf(world, foe);
        // The MP at the armoury's level from its starting MP; battle spells dearer than this are
        // never listed.
        mpMax = static_cast<int16_t>(MpOfLevel(armoury.level, armoury.startMp));
    }

    // An item without a price counts as free.
    int32_t PriceOf(int16_t item) const {
        auto price = armoury.reach.price.find(item);
        return price == armoury.reach.price.end() ? 0 : price->second;
    }
    bool Has(int16_t item) const { return armoury.reach.items.count(item) > 0; }

    // The spells and items of the armoury, sorted by what they do in battle.
    std::vector<int16_t> weapons, armours, battleSpells, consumables, tomes;
    // The cheapest item whose use grinds a weapon in full; 0 when the armoury has none.
    int16_t engine = 0;
    // The lowest grinding price per grain among the reached places that grind at all; 0 when none
    // does.
    int32_t grainPrice = 0;

    // Fills the lists that Outfit and Pack read, so it runs before any outfit is built; each call
    // appends to them.
    void ReadArmoury() {
        for (int16_t item : armoury.reach.items) {
            World::Effect use = world.itemUse(item), battle = world.itemBattle(item);
            // A use code of -1 marks a weapon and -2 an armour.
            if (use.code == -1) weapons.push_back(item);
            if (use.code == -2) armours.push_back(item);
            if (use.code == EFFECT_SHARPEN_FULL && (engine == 0 || PriceOf(item) < PriceOf(engine))) engine = item;
            if (use.code == EFFECT_IMPRINT_ATTACK_SPELLS || use.code == EFFECT_IMPRINT_HEALING_SPELLS ||
                use.code == EFFECT_EVADE_PLUS_10 || use.code == EFFECT_EVADE_PERMANENT)
                tomes.push_back(item);
            // Items above 47, and those that return to the revive point or give immortality, are
            // never packed.
            if (item > 47 || use.code == EFFECT_RETURN_TO_REVIVE_POINT || use.code == EFFECT_IMMORTALITY) continue;
            int16_t code = battle.code;
            if (code == EFFECT_RESTORE_HP || code == EFFECT_RESTORE_MP || code == EFFECT_FULL_RESTORE ||
                code == EFFECT_FULL_RESTORE_EVADE || KindOfEffect(code) >= 0 || IsAttackEffect(code))
                consumables.push_back(item);
        }
        for (int16_t spell : armoury.reach.spells)
            if (world.spellBattle(spell).code > 0 && world.spellCost(spell) <= mpMax) battleSpells.push_back(spell);
        for (const std::string& code : armoury.reach.places) {
            const Place* place = world.place(code);
            if (place && place->sharpenPrice > 0 && (grainPrice == 0 || place->sharpenPrice < grainPrice))
                grainPrice = place->sharpenPrice;
        }
    }

    // The pack bought with what is left: the brews and the feather (cheap,
    // and a battle's worth each), full restores, heals from the largest,
    // mana, then attack items.
    std::vector<int16_t> Pack(int32_t& left) const {
        // Sorted by rank, then by amount largest first (amounts are negated), then by item number;
        // e.g. heals of 50 and 100 give -100 before -50, so the larger is bought first.
        std::vector<std::tuple<int, int, int16_t>> ranked;
        for (int16_t item : consumables) {
            World::Effect battle = world.itemBattle(item);
            int amount = std::atoi(battle.argument.c_str());
            int rank = KindOfEffect(battle.code) >= 0                                            ? 0
                       : battle.code == EFFECT_FULL_RESTORE || battle.code == EFFECT_FULL_RESTORE_EVADE ? 1
                       : battle.code == EFFECT_RESTORE_HP                                          ? 2
                       : battle.code == EFFECT_RESTORE_MP                                          ? 3
                                                                                                   : 4;
            ranked.push_back({rank, -amount, item});
        }
        std::sort(ranked.begin(), ranked.end());
        std::vector<int16_t> pack;
        // Greedy: each item is bought once if it still fits, so a dear item passed over leaves
        // room for cheaper ones later in the order.
        for (const auto& [rank, amount, item] : ranked)
            if (PriceOf(item) <= left) {
                left -= PriceOf(item);
                pack.push_back(item);
            }
        return pack;
    }

    // The lasting evasion that the tomes bought with what is left give,
    // through the game's own effects.
    int16_t Evasion(int32_t& left) const {
        // Works on the game's global player state: it is reset, and evasion set to 5 before any
        // tome, so the result is only what the tomes add to that base.
        ResetPlayerState();
        evadePct = 5;
        for (int16_t item : tomes) {
            World::Effect use = world.itemUse(item);
            // Each tome is used up to 40 times while gold lasts; a use that no longer raises
            // evasion ends that tome and is not paid for.
            for (int n = 0; n < 40 && PriceOf(item) <= left; ++n) {
                int16_t before = evadePct;
                itemInUse = item;
                ApplyEffect(use.code, static_cast<int16_t>(std::atoi(use.argument.c_str())), 0);
                if (evadePct == before) break;
                left -= PriceOf(item);
            }
        }
        // Cleared so no later effect sees this tome as the item in use.
        itemInUse = 0;
        return evadePct;
    }

    // Half the level, rounded down; e.g. level 15 gives 7.
    int16_t Strength() const { return static_cast<int16_t>(armoury.level / 2); }

    // The outfit of a weapon and an armour, ground and packed with the gold
    // left, the grinding first or the pack first; false when the two are
    // more than the gold.
    bool Outfit(int16_t weapon, int16_t armour, Fighter& f, bool packFirst = false) const {
        int32_t left = armoury.gold - PriceOf(weapon) - PriceOf(armour);
        if (left < 0) return false;
        Gear gear = WeaponOf(world, weapon);
        // Reset so a Fighter reused across calls keeps nothing of an earlier outfit.
        f = Fighter{};
        if (packFirst) f.kit.pack = Pack(left);
        int gap = gear.attackMax - gear.attackMin;
        int16_t grains = 0;
        // Grinding the whole gap grain by grain, or INT32_MAX when no place grinds, so only the
        // engine can then grind in full.
        int32_t full = grainPrice > 0 ? gap * grainPrice : INT32_MAX;
        if (engine && gap > 0 && PriceOf(engine) < full) full = PriceOf(engine);
        // Full grinding when it fits, else as many grains as the gold pays for at the place price;
        // e.g. a 10–20 weapon, 15 gold a grain and 100 left: 150 is too much, so 6 grains and 10
        // gold back. With no place price a partial grind is not possible.
        if (gap > 0 && full <= left) {
            grains = static_cast<int16_t>(gap);
            left -= full;
        } else if (grainPrice > 0) {
            grains = static_cast<int16_t>(std::min<int32_t>(gap, left / grainPrice));
            left -= grains * grainPrice;
        }
        f.kit.level = armoury.level;
        f.kit.startMp = armoury.startMp;
        f.kit.weapon = weapon;
        f.kit.armour = armour;
        f.kit.grains = grains;
        if (!packFirst) f.kit.pack = Pack(left);
        // Tomes come last, so they only get what grinding and the pack left.
        f.kit.evasion = Evasion(left);
        f.spent = armoury.gold - left;
        f.kit.spells = battleSpells;
        f.mpMax = mpMax;
        // The buffs: the cheapest spell of each, and the items that give it.
        for (int16_t spell : battleSpells) {
            int kind = KindOfEffect(world.spellBattle(spell).code);
            if (kind >= 0 && (f.means[kind] == 0 || world.spellCost(spell) < world.spellCost(f.means[kind])))
                f.means[kind] = spell;
            if (IsAttackEffect(world.spellBattle(spell).code)) f.blows.push_back(spell);
        }
        for (int16_t item : f.kit.pack) {
            int16_t code = world.itemBattle(item).code;
            if (KindOfEffect(code) >= 0) f.meanItems[KindOfEffect(code)].push_back(item);
            if (IsAttackEffect(code)) f.throws.push_back(item);
            // Any packed item that gives mana and has a battle effect lets plans drink for mana.
            if (world.manaOf(item) > 0 && code != 0) f.mana = true;
        }
        auto can = [&](int kind) { return f.means[kind] > 0 || !f.meanItems[kind].empty(); };
        int16_t least = static_cast<int16_t>(std::min<int>(gear.attackMax, gear.attackMin + grains));
        // A shield or keen buff is worth one cast at most, and none when the fighter has no means
        // of it.
        f.most[SHIELD] = can(SHIELD) ? 1 : 0;
        f.most[KEEN] = can(KEEN) ? 1 : 0;
        // As many evasion casts as SpeedCastsToCap gives from the evasion the tomes bought.
        f.most[EVASION] = can(EVASION) ? SpeedCastsToCap(f.kit.evasion) : 0;
        Gear worn = ArmourOf(world, armour);
        // One defense cast per doubling of the armour's defense while it is below 80; e.g. 15, 30,
        // 60 gives 3 casts before 120. An armour of defense 0 gets none.
        for (int d = worn.defense; can(DEFENSE) && d < DEFENSE_CAP && d > 0; d *= 2) ++f.most[DEFENSE];
        // Each strength cast doubles strength and adds the least weapon roll (at least 1), counted
        // while below 300; e.g. strength 7 and least roll 14: 7, 28, 70, 154 give 4 casts before
        // 322.
        for (int s = Strength(); can(STRENGTH) && s < STRENGTH_CAP; s = 2 * s + std::max<int>(least, 1)) ++f.most[STRENGTH];
        // The main blows: the weapon, and the attack spells that the
        // analysis expects most of (at the strength the character has and
        // at the cap a rage takes it to), the best first.
        f.blows.insert(f.blows.begin(), int16_t{0});
        auto valueOf = [&](int16_t blow, int strength) {
            return BlowOn(record, blow ? world.spellBattle(blow).code : 0, gear, grains, strength);
        };
        std::vector<std::pair<double, int16_t>> ranked;
        for (int16_t blow : f.blows)
            ranked.push_back({-std::max(valueOf(blow, Strength()), valueOf(blow, STRENGTH_CAP) / 4), blow});
        std::stable_sort(ranked.begin(), ranked.end());
        // The weapon always stays first; up to three spells that do some damage follow, which is
        // MAIN_BLOWS in all.
        f.blows = {0};
        for (const auto& [value, blow] : ranked)
            if (blow != 0 && value < 0 && f.blows.size() < MAIN_BLOWS) f.blows.push_back(blow);
        double best = -1;
        for (int16_t blow : f.blows)
            if (valueOf(blow, Strength()) > best) {
                best = valueOf(blow, Strength());
                f.bestBlow = blow;
            }
        // The damage dealt per damage taken, with damage taken floored at 1 so a foe that barely
        // hurts does not divide by near zero.
        f.value = best / std::max(1.0, DamageTaken(record, worn));
        return true;
    }

    // The outfits worth fighting with: every weapon the gold buys, each with
    // the armours the analysis expects most of beside it; the weapons that
    // strike hardest by each measure (their blows as the character is, in a
    // rage at the strength cap, and their least blow, which a rage doubles)
    // with every armour the gold buys beside them; and an armour that none
    // of those leaves the gold for with the best weapon that does. What is
    // left buys the pack and the grinding, the one or the other first, so a
    // cheap armour goes with a full pack.
    void Outfits() {
        ReadArmoury();
        if (weapons.empty() || armours.empty()) return;
        // The cheapest armour is the test of whether a weapon is affordable at all; a weapon that
        // cannot be bought with it is dropped from every pair.
        int16_t cheapestArmour = *std::min_element(armours.begin(), armours.end(),
                                                   [&](int16_t a, int16_t b) { return PriceOf(a) < PriceOf(b); });
        std::vector<std::array<double, 3>> measures;
        std::vector<int16_t> affordable;
        for (int16_t weapon : weapons) {
            Fighter f;
            if (!Outfit(weapon, cheapestArmour, f)) continue;
            Gear gear = WeaponOf(world, weapon);
            std::array<double, 3> m{};
            for (int16_t blow : f.blows) {
                int16_t code = blow ? world.spellBattle(blow).code : 0;
                m[0] = std::max(m[0], BlowOn(record, code, gear, f.kit.grains, Strength()));
                m[1] = std::max(m[1], BlowOn(record, code, gear, f.kit.grains, STRENGTH_CAP));
            }
            // The third measure is the least roll after grinding.
            m[2] = std::min<int>(gear.attackMax, gear.attackMin + f.kit.grains);
            measures.push_back(m);
            affordable.push_back(weapon);
        }
        std::set<int16_t> keptWeapons;
        // For each of the three measures the top budget.weapons weapons are kept, so a weapon high
        // on any one measure is kept.
        for (int measure = 0; measure < 3; ++measure) {
            std::vector<size_t> order(affordable.size());
            for (size_t n = 0; n < order.size(); ++n) order[n] = n;
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return measures[a][measure] > measures[b][measure]; });
            for (size_t n = 0; n < std::min(order.size(), budget.weapons); ++n) keptWeapons.insert(affordable[order[n]]);
        }
        std::set<std::pair<int16_t, int16_t>> pairs;
        // Each affordable weapon is paired with its budget.armoursEach armours of highest value.
        for (int16_t weapon : affordable) {
            std::vector<std::pair<double, int16_t>> fits;
            for (int16_t armour : armours) {
                Fighter f;
                if (Outfit(weapon, armour, f)) fits.push_back({-f.value, armour});
            }
            std::stable_sort(fits.begin(), fits.end());
            for (size_t n = 0; n < std::min(fits.size(), budget.armoursEach); ++n) pairs.insert({weapon, fits[n].second});
        }
        // Each armour goes with every kept weapon the gold buys beside it; when none fits, with
        // the affordable weapon of highest value, so an armour is left out only when no weapon
        // fits beside it.
        for (int16_t armour : armours) {
            Fighter f;
            bool fits = false;
            for (int16_t weapon : keptWeapons)
                if (Outfit(weapon, armour, f)) {
                    pairs.insert({weapon, armour});
                    fits = true;
                }
            if (fits) continue;
            double bestValue = -1;
            int16_t bestWeapon = 0;
            for (int16_t other : affordable)
                if (Outfit(other, armour, f) && f.value > bestValue) {
                    bestValue = f.value;
                    bestWeapon = other;
                }
            if (bestWeapon) pairs.insert({bestWeapon, armour});
        }
        // Each pair gives a grinding-first fighter and, when packing first leaves a different
        // grinding, a pack-first fighter too.
        for (const auto& [weapon, armour] : pairs) {
            Fighter ground, packed;
            if (!Outfit(weapon, armour, ground)) continue;
            fighters.push_back(ground);
            if (Outfit(weapon, armour, packed, true) && packed.kit.grains != ground.kit.grains) fighters.push_back(packed);
        }
    }

    // Copies the fighter's kit and writes the plan into a fresh tactic; openers are the buffs in
    // the plan's order, then the thrown items, trimmed to what MP allows.
    Kit KitOf(const Fighter& f, const Plan& plan) const {
        Kit kit = f.kit;
        Tactic& tactic = kit.tactic;
        tactic = Tactic{};
        tactic.heals = HEAL_MARKS[plan.heal] > 0;
        tactic.healBelow = HEAL_MARKS[plan.heal];
        tactic.itemsFirst = plan.itemsFirst;
        tactic.renewsShield = plan.renew;
        tactic.blow = plan.blow;
        // No mana mark when the fighter carries no mana item, whatever the plan says.
        tactic.manaBelow = f.mana ? MANA_MARKS[plan.mana] : 0;
        std::set<int16_t> used;
        // Each buff cast uses a packed item of that buff not yet used, written as 100 plus its
        // number, else the buff's spell; with neither, the cast is dropped.
        for (int8_t kind : plan.order)
            for (int n = 0; n < plan.counts[kind]; ++n) {
                int16_t item = 0;
                for (int16_t candidate : f.meanItems[kind])
                    if (!used.count(candidate)) {
                        item = candidate;
                        break;
                    }
                if (item) {
                    used.insert(item);
                    tactic.openers.push_back(static_cast<int16_t>(100 + item));
                } else if (f.means[kind]) {
                    tactic.openers.push_back(f.means[kind]);
                }
            }
        if (plan.throws)
            for (int16_t item : f.throws) tactic.openers.push_back(static_cast<int16_t>(100 + item));
        // Spells that the MP and the packed mana cannot pay for are dropped here.
        DropWhatCannotBeCast(kit);
        return kit;
    }

    // The openers' spells as the battle casts them, from full MP: a mana
    // item drunk first when one is short (one that restores MP alone, the
    // smallest that covers the cost, else one that restores everything); a
    // spell that none covers is passed over, so it is left out.
    void DropWhatCannotBeCast(Kit& kit) const {
        int mp = mpMax;
        std::set<int16_t> drunk;
        std::vector<int16_t> cast;
        for (int16_t opener : kit.tactic.openers) {
            // Values above 100 are items, which cost no MP and are always kept.
            if (opener > 100) {
                cast.push_back(opener);
                continue;
            }
            int cost = world.spellCost(opener);
            if (mp < cost) {
                int16_t drink = 0;
                int drinkMana = 0;
                for (int16_t item : kit.pack) {
                    // A restore-MP item counts for its argument, an item whose manaOf is at least
                    // 999 and that has a battle effect counts as 999, any other as nothing.
                    int mana = world.itemBattle(item).code == EFFECT_RESTORE_MP ? std::atoi(world.itemBattle(item).argument.c_str())
                               : world.manaOf(item) >= 999 && world.itemBattle(item).code != 0 ? 999
                                                                                               : 0;
                    if (mana <= 0 || drunk.count(item)) continue;
                    bool full = mana >= 999, bestFull = drinkMana >= 999;
                    // A partial restore is preferred to a full one, and among the same kind the
                    // smallest; e.g. items of 25 and 50 and a full restore: the 25 is picked, and
                    // the spell is cast only if MP plus 25 reaches its cost.
                    if (drink == 0 || (bestFull && !full) || (full == bestFull && mana < drinkMana)) {
                        drink = item;
                        drinkMana = mana;
                    }
                }
                // The spell is passed over and the item stays undrunk for a later spell.
                if (drink == 0 || mp + drinkMana < cost) continue;
                drunk.insert(drink);
                // Drinking never raises MP above the character's most.
                mp = std::min<int>(mpMax, mp + drinkMana);
            }
            mp -= cost;
            cast.push_back(opener);
        }
        kit.tactic.openers = cast;
    }

    // Fights one battle with the kit on the bench; progress is set in both branches, 1 for a win.
    bool Fight(const Kit& kit, int fightSeed, double& progress) {
        SetUpKit(bench, world, kit);
        expNext = INT16_MAX;
        bool won = foe.champion() ? bench.FightSleeper(foe.user, kit.tactic, fightSeed)
                                  : bench.Fight(foe.file, foe.entry, kit.tactic, fightSeed);
        if (won) {
            progress = 1;
        } else {
            // How far it got: the lives the foe lost and the share of the
            // last one it took.
            bool lives = record.actions[7] > 0;
            // The lives lost are enemyLifeCasts less enemyLifeShield, never below 0; e.g. one lost
            // and the foe at 300 of 1000 HP: (1 + 0.7) / 4 = 0.425.
            int revived = std::max(0, enemyLifeCasts - enemyLifeShield);
            double share = enemyHpMax > 0 ? double(enemyHpMax - std::max<int16_t>(enemyHp, 0)) / enemyHpMax : 0;
            progress = (revived + share) / (lives ? 4.0 : 1.0);
        }
        return won;
    }

    // Victories, and a part of one for how far the fights got, so that a
    // climb finds its way where no fight is won yet.
    double Score(size_t fighter, const Plan& plan, int fights, int seedBase, int* won = nullptr) {
        auto key = std::pair(fighter, plan);
        // The memo is used only when no win count is asked for.
        if (!won) {
            auto known = scores.find(key);
            if (known != scores.end()) return known->second;
        }
        ++tried;
        Kit kit = KitOf(fighters[fighter], plan);
        int wins = 0;
        double progress = 0;
        for (int n = 0; n < fights; ++n) {
            double p = 0;
            // Fight n uses seedBase + 101n, so the same plan and seed always fight the same
            // battles.
            wins += Fight(kit, seedBase + 101 * n, p);
            progress += p;
        }
        if (won) *won = wins;
        // Progress of a won fight is 1, so e.g. 3 wins of 10 with progress summing 5.2 scores 3 +
        // 0.99 × 0.52, about 3.51; the extra stays under 1, so it never outranks one more win.
        double score = wins + 0.99 * progress / fights;
        if (!won) scores[key] = score;
        return score;
    }

    // Seven fixed plans with the best blow: no buffs, every buff at its most, evasion and shield,
    // keen and strength, defense with up to two strength healing below 60%, the last two together,
    // and one defense cast with keen and shield.
    std::vector<Plan> Starts(const Fighter& f) const {
        Plan none, all, quick, rage, guard, quickRage, turtle;
        none.blow = all.blow = quick.blow = rage.blow = guard.blow = quickRage.blow = turtle.blow = f.bestBlow;
        for (int kind = 0; kind < KINDS; ++kind) all.counts[kind] = static_cast<int8_t>(f.most[kind]);
        all.renew = f.most[SHIELD] > 0;
        quick.counts[EVASION] = static_cast<int8_t>(f.most[EVASION]);
        quick.counts[SHIELD] = static_cast<int8_t>(f.most[SHIELD]);
        quick.renew = f.most[SHIELD] > 0;
        rage.counts[KEEN] = static_cast<int8_t>(f.most[KEEN]);
        rage.counts[STRENGTH] = static_cast<int8_t>(f.most[STRENGTH]);
        guard.counts[DEFENSE] = static_cast<int8_t>(f.most[DEFENSE]);
        guard.counts[STRENGTH] = static_cast<int8_t>(std::min(f.most[STRENGTH], 2));
        guard.heal = 3;
        quickRage = quick;
        quickRage.counts[KEEN] = rage.counts[KEEN];
        quickRage.counts[STRENGTH] = rage.counts[STRENGTH];
        turtle.counts[DEFENSE] = static_cast<int8_t>(std::min(f.most[DEFENSE], 1));
        turtle.counts[KEEN] = static_cast<int8_t>(f.most[KEEN]);
        turtle.counts[SHIELD] = static_cast<int8_t>(f.most[SHIELD]);
        turtle.renew = f.most[SHIELD] > 0;
        std::vector<Plan> starts = {none, all, quick, rage, guard, quickRage, turtle};
        // Each healing late as well; those that keep Life up drinking a mana
        // item below 30 MP as well, so that Life is cast again on the mana.
        for (size_t n = 0, listed = starts.size(); n < listed; ++n) {
            Plan late = starts[n];
            late.heal = 1;
            starts.push_back(late);
        }
        for (size_t n = 0, listed = starts.size(); f.mana && n < listed; ++n)
            if (starts[n].renew) {
                Plan drinks = starts[n];
                drinks.mana = 2;
                starts.push_back(drinks);
            }
        // Sorted and duplicates removed, since a fighter with few means gives several identical
        // starts.
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end(),
                                 [](const Plan& a, const Plan& b) { return !(a < b) && !(b < a); }),
                     starts.end());
        return starts;
    }

    // A plan drawn at random among those the fighter can carry out: each
    // buff cast from none to its most, in any order, any main blow, heal
    // mark and heal order, the shield kept up and the flasks thrown or not.
    Plan RandomPlan(const Fighter& f, std::mt19937& draws) const {
        // A draw from 0 to most inclusive; a negative most draws 0.
        auto upTo = [&](int most) { return std::uniform_int_distribution<int>(0, std::max(most, 0))(draws); };
        Plan plan;
        for (int kind = 0; kind < KINDS; ++kind) plan.counts[kind] = static_cast<int8_t>(upTo(f.most[kind]));
        std::shuffle(plan.order.begin(), plan.order.end(), draws);
        // The shield is kept up half the time, and only when the fighter has some means of it.
        plan.renew = (f.means[SHIELD] || !f.meanItems[SHIELD].empty()) && upTo(1);
        plan.blow = f.blows[static_cast<size_t>(upTo(static_cast<int>(f.blows.size()) - 1))];
        plan.heal = static_cast<int8_t>(upTo(HEAL_MARK_COUNT - 1));
        plan.itemsFirst = !f.kit.pack.empty() && upTo(1);
        plan.throws = !f.throws.empty() && upTo(1);
        plan.mana = static_cast<int8_t>(f.mana ? upTo(MANA_MARK_COUNT - 1) : 0);
        return plan;
    }

    // Every plan one step away: a buff count up or down within bounds, the shield renewal flipped,
    // another blow, the heal mark up or down, items first flipped, throws flipped, the mana mark
    // up or down, or two cast buffs swapped.
    std::vector<Plan> Neighbours(const Fighter& f, const Plan& plan) const {
        std::vector<Plan> next;
        for (int kind = 0; kind < KINDS; ++kind)
            for (int step : {1, -1}) {
                Plan other = plan;
                other.counts[kind] = static_cast<int8_t>(other.counts[kind] + step);
                if (other.counts[kind] >= 0 && other.counts[kind] <= f.most[kind]) next.push_back(other);
            }
        if (f.means[SHIELD] || !f.meanItems[SHIELD].empty()) {
            Plan other = plan;
            other.renew = !other.renew;
            next.push_back(other);
        }
        for (int16_t blow : f.blows)
            if (blow != plan.blow) {
                Plan other = plan;
                other.blow = blow;
                next.push_back(other);
            }
        for (int step : {1, -1}) {
            Plan other = plan;
            other.heal = static_cast<int8_t>(other.heal + step);
            if (other.heal >= 0 && other.heal < HEAL_MARK_COUNT) next.push_back(other);
        }
        if (!f.kit.pack.empty()) {
            Plan other = plan;
            other.itemsFirst = !other.itemsFirst;
            next.push_back(other);
        }
        if (!f.throws.empty()) {
            Plan other = plan;
            other.throws = !other.throws;
            next.push_back(other);
        }
        for (int step : {1, -1}) {
            Plan other = plan;
            other.mana = static_cast<int8_t>(other.mana + step);
            if (f.mana && other.mana >= 0 && other.mana < MANA_MARK_COUNT) next.push_back(other);
        }
        // Another order: two buffs that are both cast change places.
        for (int a = 0; a < KINDS; ++a)
            for (int b = a + 1; b < KINDS; ++b)
                if (plan.counts[plan.order[a]] > 0 && plan.counts[plan.order[b]] > 0) {
                    Plan other = plan;
                    std::swap(other.order[a], other.order[b]);
                    next.push_back(other);
                }
        return next;
    }

    // From a plan to better ones, one neighbour at a time, while one of
    // them scores better.
    Plan Climb(size_t n, Plan plan, int steps) {
        double score = Score(n, plan, budget.screenFights, seed);
        // Each neighbour scored costs a step, cached or not; the climb moves to the first
        // neighbour that beats the score by more than 1e-9 and starts over from it, and stops at a
        // plan no neighbour beats or when the steps run out.
        for (bool better = true; better && steps > 0;) {
            better = false;
            for (const Plan& next : Neighbours(fighters[n], plan)) {
                if (--steps < 0) break;
                double s = Score(n, next, budget.screenFights, seed);
                if (s > score + 1e-9) {
                    plan = next;
                    score = s;
                    better = true;
                    break;
                }
            }
        }
        return plan;
    }

    // With no fighter it returns an empty FoeTry; with stopWhenItFalls it returns as soon as a
    // verified plan makes best.falls() true.
    FoeTry Run(int fights, bool stopWhenItFalls) {
        FoeTry best;
        best.fights = fights;
        Outfits();
        if (fighters.empty()) return best;
        int bestFirst = -1;  // the most victories of the first proof fights
        auto verify = [&](size_t n, const Plan& plan) {
            int won = 0;
            if (fights > FIRST_PROOF_FIGHTS) {
                Score(n, plan, FIRST_PROOF_FIGHTS, seed + 7, &won);
                // A plan winning fewer than 15% of the 40 (under 6) and no more than an earlier
                // first proof is not fought in full.
                if (20 * won < 3 * FIRST_PROOF_FIGHTS && won <= bestFirst) return false;
                bestFirst = std::max(bestFirst, won);
            }
            // The full fights reuse seed + 7, so their first 40 are the same battles as the first
            // proof.
            Score(n, plan, fights, seed + 7, &won);
            // The first verified plan is always kept, then only one that wins more.
            if (won > best.won || best.how.empty()) {
                best.won = won;
                best.kit = KitOf(fighters[n], plan);
                best.how = KitInWords(world, best.kit);
            }
            return stopWhenItFalls && best.falls();
        };
        // The outfits, screened with the plans every climb starts from;
        // those that screen best climbed a little from their best start and
        // ranked again by where that led.
        std::vector<std::pair<double, size_t>> ranked;
        std::vector<Plan> bestStart(fighters.size());
        for (size_t n = 0; n < fighters.size(); ++n) {
            double top = -1;
            for (const Plan& plan : Starts(fighters[n])) {
                double s = Score(n, plan, budget.screenFights, seed);
                if (s > top) {
                    top = s;
                    bestStart[n] = plan;
                }
                // An early verify is tried for any start that screens at a quarter of the
                // screening fights or better.
                if (stopWhenItFalls && s >= budget.screenFights / 4.0 && verify(n, plan)) {
                    best.plans = tried;
                    return best;
                }
            }
            ranked.push_back({-top, n});
        }
        std::sort(ranked.begin(), ranked.end());
        // Three times budget.keepPairs fighters get a short climb of a quarter of the climbing
        // steps.
        ranked.resize(std::min(ranked.size(), 3 * budget.keepPairs));
        for (auto& [score, n] : ranked) {
            Plan top = Climb(n, bestStart[n], budget.climbSteps / 4);
            score = -Score(n, top, budget.screenFights, seed);
            if (stopWhenItFalls && -score >= budget.screenFights / 4.0 && verify(n, top)) {
                best.plans = tried;
                return best;
            }
        }
        std::sort(ranked.begin(), ranked.end());
        ranked.resize(std::min(ranked.size(), budget.keepPairs));
        // The random plans are drawn from a stream mixed from the seed and the foe's file, entry
        // and user, so each foe draws its own repeatable plans.
        std::mt19937 draws(static_cast<unsigned>(seed) * 7919u + static_cast<unsigned>(foe.file * 131 + foe.entry + foe.user * 17));
        for (const auto& [screened, n] : ranked) {
            std::vector<std::pair<double, Plan>> found;
            std::vector<Plan> starts = Starts(fighters[n]);
            for (int k = 0; k < budget.randomStarts; ++k) starts.push_back(RandomPlan(fighters[n], draws));
            for (const Plan& start : starts) {
                Plan top = Climb(n, start, budget.climbSteps);
                found.push_back({-Score(n, top, budget.screenFights, seed), top});
            }
            std::sort(found.begin(), found.end());
            std::set<Plan> fought;
            for (const auto& [score, plan] : found) {
                // Up to budget.keepPlans different plans per fighter are verified, the best
                // screened first.
                if (fought.size() >= budget.keepPlans || !fought.insert(plan).second) continue;
                if (verify(n, plan)) {
                    best.plans = tried;
                    return best;
                }
            }
        }
        best.plans = tried;
        return best;
    }
};

// Champions are never bosses; a boss is the foe whose file and entry are those of its place.
bool BossOf(const Foe& foe, const Place& place) {
    return !foe.champion() && foe.place == place.code && foe.file == place.bossFile && foe.entry == place.bossEntry;
}

}  // namespace

// A row whose foes value is 0 has no enemy file: GoldPerExperience skips it and StageOfEnemyLevel
// never matches it.
const std::vector<StageRow>& StageTable() {
    static const std::vector<StageRow> table = {
        {1, 1, 1},  {2, 2, 3},  {3, 3, 5},  {4, 4, 7},   {5, 5, 9},   {6, 0, 11},
        {7, 7, 13}, {8, 8, 16}, {9, 9, 19}, {10, 10, 23}, {11, 0, 28},
    };
    return table;
}

// 0 when no row matches, and always for a level of 0 or below.
int StageOfEnemyLevel(int16_t level) {
    for (const StageRow& row : StageTable())
        if (row.foes == level && level > 0) return row.stage;
    return 0;
}

std::vector<Foe> FoesOf(const World& world) {
    std::vector<Foe> foes;
    // A stage not in the table takes the last row's lowest level.
    auto lowestOf = [](int stage) {
        for (const StageRow& row : StageTable())
            if (row.stage == stage) return row.lowestLevel;
        return StageTable().back().lowestLevel;
    };
    for (const auto& [code, place] : world.places()) {
        if (place.bossFile <= 0) continue;
        Foe foe;
        foe.place = code;
        foe.file = place.bossFile;
        foe.entry = place.bossEntry;
        std::vector<std::string> lines = Lines(EnemyFile(world, foe.file));
        size_t at = 1 + 3 * static_cast<size_t>(foe.entry - 1);
        foe.name = at < lines.size() ? lines[at] : "";
        // The foes around it: its square's, or for a square without any,
        // those of the squares one way from it.
        int around = StageOfEnemyLevel(place.low);
        // Only for a place without foes of its own, the highest stage among its neighbours that
        // have foes.
        if (place.low < 1)
            for (const Path& path : place.ways)
                if (const Place* to = world.place(path.to); to && to->low > 0)
                    around = std::max(around, StageOfEnemyLevel(to->low));
        foe.stage = std::max(StageOfBossFile(foe.file), around);
        // The bound is the lowest level of the foe's stage less BOSS_MARGIN.
        foe.bound = static_cast<int16_t>(lowestOf(foe.stage) - BOSS_MARGIN);
        foes.push_back(foe);
    }
    for (int16_t user = 1; user <= 3; ++user) {
        ChampionRecord record = ReadChampion(world, user);
        if (!record.whole()) continue;
        Foe foe;
        foe.user = user;
        foe.name = record.lines[0];
        std::string square = record.lines[2].substr(0, 5);
        foe.place = world.place(square) ? square : square + "-1";
        foe.level = static_cast<int16_t>(record.eight[1]);
        foe.bound = static_cast<int16_t>(foe.level - CHAMPION_MARGIN);
        auto drop = CHAMPION_DROPS.find(foe.name);
        if (drop != CHAMPION_DROPS.end()) foe.drops.push_back(drop->second);
        foes.push_back(foe);
    }
    return foes;
}

FoeRecord RecordOf(const World& world, const Foe& foe) {
    FoeRecord r;
    r.name = foe.name;
    if (foe.champion()) {
        ChampionRecord record = ReadChampion(world, foe.user);
        // An unreadable champion record gives a record with only the name set.
        if (!record.whole()) return r;
        const std::vector<int>& e = record.eight;
        const std::vector<int>& n = record.nine;
        r.hp = static_cast<int16_t>(e[4]);
        r.evasion = static_cast<int16_t>(e[7]);
        // Both attack rolls are raised by n[7].
        r.attackMin = static_cast<int16_t>(n[1] + n[7]);
        r.attackMax = static_cast<int16_t>(n[2] + n[7]);
        r.defense = static_cast<int16_t>(n[3]);
        r.element = static_cast<int16_t>(n[4]);
        r.resist = static_cast<int16_t>(n[5]);
        r.weak = static_cast<int16_t>(n[6]);
        r.godbook = std::atof(record.lines[4].c_str()) >= 1000;
        // The spell that stands for each action, as the battle reads it.
        const int ACTION_SPELL[11] = {0, 1, 2, 3, 14, 4, 7, 8, 9, 10, 22};
        const std::string& spells = record.lines[6];
        for (int action = 1; action <= 10; ++action) {
            size_t at = static_cast<size_t>(ACTION_SPELL[action]) - 1;
            r.actions[action] = at < spells.size() ? static_cast<int16_t>(static_cast<unsigned char>(spells[at]) - 1) : 0;
        }
        return r;
    }
    std::vector<std::string> lines = Lines(EnemyFile(world, foe.file));
    size_t at = 3 + 3 * static_cast<size_t>(foe.entry - 1);
    if (at >= lines.size()) return r;
    std::vector<int> n = Numbers(lines[at]);
    // Eight stats and ten action weights make the 18 numbers needed.
    if (n.size() < 18) return r;
    r.hp = static_cast<int16_t>(n[0]);
    r.attackMin = static_cast<int16_t>(n[1]);
    r.attackMax = static_cast<int16_t>(n[2]);
    r.element = static_cast<int16_t>(n[3]);
    r.defense = static_cast<int16_t>(n[4]);
    r.evasion = static_cast<int16_t>(n[5]);
    r.resist = static_cast<int16_t>(n[6]);
    r.weak = static_cast<int16_t>(n[7]);
    for (int action = 1; action <= 10; ++action) r.actions[action] = static_cast<int16_t>(n[7 + action]);
    return r;
}

double GoldPerExperience(const World& world, int16_t level) {
    double rate = 0;
    for (const StageRow& row : StageTable()) {
        // Stages whose lowest level is more than two above this level are skipped.
        if (row.foes <= 0 || row.lowestLevel > level + 2) continue;
        std::vector<std::string> lines = Lines(EnemyFile(world, row.foes));
        std::vector<int> reward = lines.empty() ? std::vector<int>{} : Numbers(lines[0]);
        if (reward.size() < 4 || reward[0] + reward[1] <= 0) continue;
        // The highest rate over the stages left; e.g. a first line of 10 20 30 60 gives (30 + 60)
        // / (10 + 20) = 3.
        rate = std::max(rate, double(reward[2] + reward[3]) / (reward[0] + reward[1]));
    }
    return rate;
}

int32_t GoldByLevel(const World& world, int16_t level) {
    // A base of 100 plus the rate times the most experience of the level.
    return static_cast<int32_t>(100 + GoldPerExperience(world, level) * MostExperienceOfLevel(level));
}

int32_t DeathDayGold(const World& world, int16_t level) {
    // A tenth of the level's most experience, divided as integers, times the rate; e.g. 95
    // experience at rate 3 gives 27.
    return static_cast<int32_t>(GoldPerExperience(world, level) * (MostExperienceOfLevel(level) / 10));
}

// 0 for a level that has no entry.
int Purses::DeathsAt(int16_t level) const {
    auto found = deaths.find(level);
    return found == deaths.end() ? 0 : found->second;
}

int32_t Purses::GoldOf(const World& world, int16_t level) const {
    // The level's gold plus that of each death day counted for it.
    return GoldByLevel(world, level) + DeathsAt(level) * DeathDayGold(world, level);
}

Purses PursesOf(Bench& bench, const World& world, int seed) {
    Purses purses;
    Road road = PlayRoad(bench, world, seed);
    for (const auto& [level, turn] : road.levelTurn)
        purses.deaths[level] = static_cast<int>(std::ceil(road.DaysUntilPast(level) - 1e-9));
    return purses;
}

Armoury ArmouryOf(const World& world, const Purses& purses, int16_t level, const std::vector<Foe>& foes,
                  const std::function<bool(const Foe&)>& beaten) {
    Armoury armoury;
    armoury.level = level;
    // The reach spends at most PURSE_CAP and uses the MP of the level; a place counts as open once
    // its boss is beaten.
    armoury.gold = purses.GoldOf(world, level);
    armoury.reach = ReachOf(
        world,
        [&](const Place& place) {
            return std::any_of(foes.begin(), foes.end(), [&](const Foe& foe) { return BossOf(foe, place) && beaten(foe); });
        },
        std::min(armoury.gold, PURSE_CAP), static_cast<int16_t>(MpOfLevel(level)));
    // A beaten champion's drops join the items only when its square is reached.
    for (const Foe& foe : foes)
        if (foe.champion() && beaten(foe) && armoury.reach.places.count(foe.place))
            for (int16_t item : foe.drops) armoury.reach.items.insert(item);
    return armoury;
}

FoeTry StrongestPlay(Bench& bench, const World& world, const Foe& foe, const Armoury& armoury, int fights, int seed,
                     const FoeBudget& budget, bool stopWhenItFalls) {
    Search search(bench, world, foe, armoury, budget, seed);
    return search.Run(fights, stopWhenItFalls);
}

std::vector<std::pair<int16_t, int16_t>> OutfitsTried(Bench& bench, const World& world, const Foe& foe,
                                                      const Armoury& armoury, const FoeBudget& budget) {
    // Builds the outfits with seed 1 and fights nothing.
    Search search(bench, world, foe, armoury, budget, 1);
    search.Outfits();
    std::vector<std::pair<int16_t, int16_t>> tried;
    for (const Fighter& f : search.fighters) tried.push_back({f.kit.weapon, f.kit.armour});
    return tried;
}

int16_t ClaimOf(const Claims& claims, const Foe& foe) {
    // A foe without a claim takes its own bound.
    auto claim = claims.find(foe.name);
    return claim == claims.end() ? foe.bound : claim->second;
}

FoeBudget CheckBudget() {
    // The other fields keep their default values.
    FoeBudget budget;
    budget.keepPairs = 6;
    budget.climbSteps = 80;
    budget.keepPlans = 4;
    budget.randomStarts = 6;
    return budget;
}

BoundCheck CheckBelowClaim(Bench& bench, const World& world, const Purses& purses, const std::vector<Foe>& foes,
                           const Claims& claims, const Foe& foe, int fights, int seed, const FoeBudget& budget) {
    BoundCheck check;
    check.foe = foe;
    // One level below the claim, at least 1.
    check.level = static_cast<int16_t>(std::max(1, ClaimOf(claims, foe) - 1));
    Armoury armoury = ArmouryOf(world, purses, check.level, foes, [&](const Foe& other) {
        // Other foes claimed at or below that level count as beaten; the foe itself is kept out by
        // place and user.
        return ClaimOf(claims, other) <= check.level && !(other.place == foe.place && other.user == foe.user);
    });
    check.reached = armoury.reach.places.count(foe.place) > 0;
    // When its place is not reached at that level, best stays empty.
    if (check.reached) check.best = StrongestPlay(bench, world, foe, armoury, fights, seed, budget);
    return check;
}

std::vector<FoeTry> StrongestPlays(const World& world, const std::vector<std::pair<Foe, Armoury>>& tries, int fights,
                                   int seed, const FoeBudget& budget, bool stopWhenItFalls, int jobs) {
    std::vector<FoeTry> results(tries.size());
    // At least one job and no more than one per try.
    jobs = std::max(1, std::min<int>(jobs, static_cast<int>(tries.size())));
    std::vector<std::pair<pid_t, int>> children;
    for (int job = 0; job < jobs; ++job) {
        int pipeEnds[2];
        // A failed pipe skips the job, so its tries keep a default FoeTry.
        if (pipe(pipeEnds) != 0) continue;
        // Flushed before the fork, so output still buffered is not written again by the child.
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            std::string out;
            {
                Bench bench(world.dataDir());
                // Job k takes tries k, k + jobs, k + 2·jobs and so on, each with its own Bench.
                for (size_t n = static_cast<size_t>(job); n < tries.size(); n += static_cast<size_t>(jobs)) {
                    FoeTry t = StrongestPlay(bench, world, tries[n].first, tries[n].second, fights, seed, budget,
                                             stopWhenItFalls);
                    // One line per try: index, wins, fights, plans and the kit code, then a tab
                    // and the kit in words.
                    out += std::to_string(n) + " " + std::to_string(t.won) + " " + std::to_string(t.fights) + " " +
                           std::to_string(t.plans) + " " + KitCode(t.kit) + "\t" + t.how + "\n";
                    // Told as each search ends: the whole of them takes minutes.
                    std::fprintf(stderr, "  (%s at %d: %d of %d)\n", tries[n].first.name.c_str(), tries[n].second.level,
                                 t.won, t.fights);
                }
            }
            for (size_t written = 0; written < out.size();) {
                ssize_t n = write(pipeEnds[1], out.data() + written, out.size() - written);
                if (n <= 0) break;
                written += static_cast<size_t>(n);
            }
            // _exit leaves without the parent's atexit work or stream flushing.
            _exit(0);
        }
        // The parent closes its write end, so the read below ends when the child closes its own.
        close(pipeEnds[1]);
        children.push_back({child, pipeEnds[0]});
    }
    for (const auto& [child, from] : children) {
        std::string text;
        char buffer[4096];
        // Each child's whole output is read before waiting on it, so a child never blocks on a
        // full pipe.
        for (ssize_t n; (n = read(from, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        close(from);
        waitpid(child, nullptr, 0);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            size_t n = 0;
            FoeTry t;
            fields >> n >> t.won >> t.fights >> t.plans;
            std::string code;
            // The kit code runs up to the tab and the rest of the line is the kit in words.
            std::getline(fields, code, '\t');
            KitFromCode(code, t.kit);
            std::getline(fields, t.how);
            // A line with an index beyond the tries is ignored.
            if (n < results.size()) results[n] = t;
        }
    }
    return results;
}

std::vector<FoeLevel> LowestLevels(Bench& bench, const World& world, int16_t highest, int fights, int seed,
                                   const FoeBudget& budget, const std::function<int16_t(const Foe&)>& from,
                                   const std::function<void(const FoeLevel&)>& found, int jobs) {
    std::vector<Foe> foes = FoesOf(world);
    Purses purses = PursesOf(bench, world, seed);
    std::vector<FoeLevel> levels;
    for (const Foe& foe : foes) levels.push_back({foe, 0, {}});
    // A foe has fallen once it has a lowest level; foes are told apart by place and user.
    auto fallen = [&](const Foe& foe) {
        for (const FoeLevel& l : levels)
            if (l.foe.place == foe.place && l.foe.user == foe.user) return l.lowest > 0;
        return false;
    };
    for (int16_t level = 1; level <= highest; ++level) {
        // A level is repeated while any foe falls, since fallen bosses open places for the next
        // armoury.
        for (bool opened = true; opened;) {
            opened = false;
            Armoury armoury = ArmouryOf(world, purses, level, foes, fallen);
            std::vector<size_t> tried;
            std::vector<std::pair<Foe, Armoury>> tries;
            for (size_t n = 0; n < levels.size(); ++n) {
                const FoeLevel& l = levels[n];
                // Skipped: foes already fallen, levels below from, places not reached, and godbook
                // foes.
                if (l.lowest > 0 || level < from(l.foe) || !armoury.reach.places.count(l.foe.place) ||
                    RecordOf(world, l.foe).godbook)
                    continue;
                tried.push_back(n);
                tries.push_back({l.foe, armoury});
            }
            std::vector<FoeTry> results;
            if (jobs > 1) {
                results = StrongestPlays(world, tries, fights, seed, budget, true, jobs);
            } else {
                for (const auto& [foe, with] : tries) results.push_back(StrongestPlay(bench, world, foe, with, fights, seed, budget, true));
            }
            for (size_t k = 0; k < tried.size(); ++k) {
                if (!results[k].falls()) continue;
                FoeLevel& l = levels[tried[k]];
                l.lowest = level;
                l.plan = results[k];
                // The callback is told of each foe as it falls.
                if (found) found(l);
                opened = true;
            }
        }
    }
    return levels;
}

std::string KitInWords(const World& world, const Kit& kit) {
    std::ostringstream text;
    text << "level " << kit.level << ", " << world.itemName(kit.weapon);
    if (kit.grains) text << " +" << kit.grains;
    text << ", " << world.itemName(kit.armour);
    // The base evasion of 5 is not written.
    if (kit.evasion != 5) text << ", evasion " << kit.evasion << "%";
    text << OpenersInWords(world, kit.tactic.openers);
    if (kit.tactic.renewsShield) text << ", keeps Life up";
    text << ", then " << (kit.tactic.blow ? world.spellName(kit.tactic.blow) + " every round" : "the weapon");
    if (kit.tactic.heals) text << ", heals below " << kit.tactic.healBelow << "%" << (kit.tactic.itemsFirst ? ", drinking first" : "");
    if (kit.tactic.manaBelow > 0) text << ", a mana item below " << kit.tactic.manaBelow << " MP";
    if (!kit.pack.empty()) {
        text << " (carries";
        for (size_t n = 0; n < kit.pack.size(); ++n) text << (n ? ", " : " ") << world.itemName(kit.pack[n]);
        text << ")";
    }
    return text.str();
}

// Keys each followed by a value, and the names spells, pack and openers followed by their numbers;
// KitFromCode reads it back.
std::string KitCode(const Kit& kit) {
    std::ostringstream text;
    text << "level " << kit.level << " weapon " << kit.weapon << " grains " << kit.grains << " armour " << kit.armour
         << " evasion " << kit.evasion << " start " << kit.startMp;
    auto list = [&](const char* name, const std::vector<int16_t>& values) {
        text << " " << name;
        for (int16_t value : values) text << " " << value;
    };
    list("spells", kit.spells);
    list("pack", kit.pack);
    list("openers", kit.tactic.openers);
    text << " heal " << (kit.tactic.heals ? kit.tactic.healBelow : 0) << " first " << kit.tactic.itemsFirst << " life "
         << kit.tactic.renewsShield << " blow " << kit.tactic.blow << " mana " << kit.tactic.manaBelow;
    return text.str();
}

bool KitFromCode(const std::string& code, Kit& kit) {
    std::istringstream in(code);
    kit = Kit{};
    std::vector<int16_t>* list = nullptr;
    std::set<std::string> seen;
    for (std::string word; in >> word;) {
        if (word == "spells" || word == "pack" || word == "openers") {
            list = word == "spells" ? &kit.spells : word == "pack" ? &kit.pack : &kit.tactic.openers;
            seen.insert(word);
            continue;
        }
        char* end = nullptr;
        long number = std::strtol(word.c_str(), &end, 10);
        // Only a word that is wholly an integer counts as a list number.
        if (end != word.c_str() && *end == '\0') {
            // A number outside a list fails the reading.
            if (!list) return false;
            list->push_back(static_cast<int16_t>(number));
            continue;
        }
        // Any other word ends the list and takes the next word as its value.
        list = nullptr;
        int value = 0;
        if (!(in >> value)) return false;
        seen.insert(word);
        int16_t v = static_cast<int16_t>(value);
        if (word == "level") kit.level = v;
        else if (word == "weapon") kit.weapon = v;
        else if (word == "grains") kit.grains = v;
        else if (word == "armour") kit.armour = v;
        else if (word == "evasion") kit.evasion = v;
        else if (word == "start") kit.startMp = v;
        else if (word == "heal") {
            kit.tactic.heals = value > 0;
            // A heal of 0 turns healing off with the mark left at 45.
            kit.tactic.healBelow = value > 0 ? value : 45;
        } else if (word == "first") kit.tactic.itemsFirst = value != 0;
        else if (word == "life") kit.tactic.renewsShield = value != 0;
        else if (word == "blow") kit.tactic.blow = v;
        else if (word == "mana") kit.tactic.manaBelow = value;
        else return false;
    }
    // The kit is read only when level, weapon and armour all appear.
    return seen.count("level") && seen.count("weapon") && seen.count("armour");
}

int KitVictories(Bench& bench, const World& world, const Foe& foe, const Kit& kit, int fights, int seed) {
    int won = 0;
    for (int fight = 0; fight < fights; ++fight) {
        SetUpKit(bench, world, kit);
        expNext = INT16_MAX;
        // Fight n uses seed + 101n, the same battles Score fights for that seed.
        won += foe.champion() ? bench.FightSleeper(foe.user, kit.tactic, seed + 101 * fight)
                              : bench.Fight(foe.file, foe.entry, kit.tactic, seed + 101 * fight);
    }
    return won;
}

}  // namespace dravenmoor::balance
