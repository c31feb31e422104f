// The spell command of a battle round: the spells offered and their pages,
// the keys of the menu, the MP paid or refused, and what a cast spell leaves
// for the battle (damage, 1 HP, evasion kept, maximum damage).
#include "combat/combat_support.h"
#include "effects/effects.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

// The fixture world's spells that work in battle, and their names.
const char* SpellName(int spell) {
    static const char* const NAMES[] = {"",        "Firebolt",  "Lightning", "Ice Lance",    "Prism Blast",
                                        "Teleport", "Levitate", "Waterwalk", "Heal",         "Greater Heal",
                                        "Restore", "Blur",      "Homeward",  "Banish",       "Earthquake",
                                        "Cataclysm", "Daze",    "Ward",      "Keen Edge",    "Nimbleness",
                                        "Hone",    "Pathfind",  "Farsight",  "Sanctuary"};
    return NAMES[spell];
}

void Know(std::initializer_list<int> spells) {
    knownSpells.fill(0);
    for (int spell : spells) knownSpells(spell) = 1;
}

// The menu pane's six rows and footer, as the screen shows them at a key wait.
std::vector<std::string> MenuPage() {
    std::vector<std::string> page;
    for (int row = 15; row <= 21; ++row) page.push_back(MenuText(row));
    return page;
}

std::string Entry(int row, int spell) { return " " + std::to_string(row) + ") " + SpellName(spell); }
const std::string ONE_PAGE = "       (0)Cancel";
const std::string MORE = "(M)ore (0)Cancel";

struct MenuCase {
    const char* what;
    std::initializer_list<int> known;
    const char* keys;
    std::vector<std::vector<std::string>> pages;  // at each key wait
    int16_t cast;                                 // the spell cast; 0: none
};

const MenuCase MENUS[] = {
    {"a spell without a battle effect is not offered; row 2 casts the second",
     {1, 5, 9},
     "2",
     {{Entry(1, 1), Entry(2, 9), "", "", "", "", ONE_PAGE}},
     9},
    {"eight spells: (M)ore shows the last two and wraps to the first page",
     {1, 2, 3, 4, 8, 9, 10, 11},
     "mm1",
     {{Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 8), Entry(6, 9), MORE},
      {Entry(1, 10), Entry(2, 11), "", "", "", "", MORE},
      {Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 8), Entry(6, 9), MORE}},
     1},
    {"a row of the second page",
     {1, 2, 3, 4, 8, 9, 10, 11},
     "m2",
     {{Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 8), Entry(6, 9), MORE},
      {Entry(1, 10), Entry(2, 11), "", "", "", "", MORE}},
     11},
    {"(M)ore on a single page draws it again",
     {8},
     "m1",
     {{Entry(1, 8), "", "", "", "", "", ONE_PAGE}, {Entry(1, 8), "", "", "", "", "", ONE_PAGE}},
     8},
    {"an empty row goes back to the first page",
     {1, 2, 3, 4, 8, 9, 10, 11},
     "m5<right>",
     {{Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 8), Entry(6, 9), MORE},
      {Entry(1, 10), Entry(2, 11), "", "", "", "", MORE},
      {Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 8), Entry(6, 9), MORE}},
     9},
    {"other keys are ignored: the up arrow, Escape, q, a letter, 7",
     {1, 2},
     "<up><esc>qx7<down>",
     {{Entry(1, 1), Entry(2, 2), "", "", "", "", ONE_PAGE},
      {Entry(1, 1), Entry(2, 2), "", "", "", "", ONE_PAGE},
      {Entry(1, 1), Entry(2, 2), "", "", "", "", ONE_PAGE},
      {Entry(1, 1), Entry(2, 2), "", "", "", "", ONE_PAGE},
      {Entry(1, 1), Entry(2, 2), "", "", "", "", ONE_PAGE},
      {Entry(1, 1), Entry(2, 2), "", "", "", "", ONE_PAGE}},
     2},
    {"every spell known: seventeen in battle, three pages",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     "mmm3",
     {{Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 8), Entry(6, 9), MORE},
      {Entry(1, 10), Entry(2, 11), Entry(3, 12), Entry(4, 13), Entry(5, 14), Entry(6, 15), MORE},
      {Entry(1, 16), Entry(2, 17), Entry(3, 18), Entry(4, 20), Entry(5, 23), "", MORE},
      {Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 8), Entry(6, 9), MORE}},
     3},
};

TEST(CastBattleSpell, TheMenuOffersPagesAndCastsTheRowChosen) {
    for (const MenuCase& c : MENUS) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(500);
        Know(c.known);
        mp = mpMax = 99;
        std::vector<std::vector<std::string>> pages;
        std::vector<std::string> titles;
        SetKeyWaitHook([&] {
            pages.push_back(MenuPage());
            titles.push_back(MenuText(14));
        });
        PushKeys(c.keys);
        ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
        SetKeyWaitHook(nullptr);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(titles, std::vector<std::string>(c.pages.size(), "Magic"));
        EXPECT_EQ(chosenSpell, c.cast);
        EXPECT_EQ(PaneText(18), std::string("You cast the spell of ") + SpellName(c.cast) + "!");
        // The row digit stays, so the opponent takes its turn.
        EXPECT_EQ(keyPressed.size(), 1u);
        EXPECT_NE(keyPressed, KEY_NO_TURN);
        // The menu pane is blank again, the cursor where the opponent goes on.
        for (int row = 14; row <= 21; ++row) EXPECT_EQ(MenuText(row), "") << row;
        EXPECT_EQ(cursorRow, 20);
        EXPECT_EQ(cursorCol, 24);
    }
}

TEST(CastBattleSpell, TheMenuColours) {
    Battle battle;
    PlainOpponent(500);
    Know({1});
    std::vector<int> colours;
    SetKeyWaitHook([&] {
        if (colours.empty()) colours = {ScreenForeground(14, 2), ScreenForeground(15, 3), ScreenForeground(21, 9)};
    });
    PushKeys("0");
    ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    EXPECT_EQ(colours, (std::vector<int>{12, 4, 12}));
}

// Nothing to cast, or cancelled: no turn, nothing paid, and the opponent's
// HP as it was.
TEST(CastBattleSpell, NoSpellCastTakesNoTurn) {
    struct Case {
        const char* what;
        std::initializer_list<int> known;
        const char* keys;
        std::string message;
    };
    const Case cases[] = {
        {"no spell known", {}, "", "Don't know any battle spells!"},
        {"known spells without a battle effect", {5, 19, 21}, "", "Don't know any battle spells!"},
        {"cancelled with 0", {1, 2}, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        Know(c.known);
        PushKeys(c.keys);
        ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(keyPressed, KEY_NO_TURN);
        EXPECT_EQ(PaneText(18), c.message);
        for (int row = 19; row <= 21; ++row) EXPECT_EQ(PaneText(row), "") << row;
        if (!c.message.empty()) {
            EXPECT_EQ(ScreenForeground(18, 24), 13);
        }
        EXPECT_EQ(mp, 20);
        EXPECT_EQ(enemyHp, 100);
        for (int row = 14; row <= 21; ++row) EXPECT_EQ(MenuText(row), "") << row;
    }
}

// MP equal to the cost is enough and leaves 0; a point short refuses the
// spell without a turn and pays nothing.
TEST(CastBattleSpell, TooLittleMpRefusesTheSpell) {
    struct Case {
        const char* what;
        int spell;
        int16_t mpBefore;
        bool cast;
    };
    const Case cases[] = {
        {"Firebolt, 3 MP of 3", 1, 3, true},
        {"Firebolt, 2 MP of 3", 1, 2, false},
        {"Cataclysm, 30 MP of 30", 15, 30, true},
        {"Cataclysm, 29 MP of 30", 15, 29, false},
        {"Firebolt, no MP", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(1000);
        Know({c.spell});
        mp = c.mpBefore;
        mpMax = 99;
        effectCode = 12;
        PushKeys("1");
        ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
        if (c.cast) {
            EXPECT_EQ(mp, 0);
            EXPECT_LT(enemyHp, 1000);
            EXPECT_EQ(PaneText(18), std::string("You cast the spell of ") + SpellName(c.spell) + "!");
            EXPECT_EQ(keyPressed, "1");
        } else {
            EXPECT_EQ(mp, c.mpBefore);
            EXPECT_EQ(enemyHp, 1000);
            EXPECT_EQ(PaneText(18), "Not enough MP to cast that spell!");
            EXPECT_EQ(ScreenForeground(18, 24), 13);
            for (int row = 19; row <= 21; ++row) EXPECT_EQ(PaneText(row), "") << row;
            EXPECT_EQ(keyPressed, KEY_NO_TURN);
            EXPECT_EQ(effectCode, AFTER_EFFECT_NONE);
        }
    }
}

TEST(CastBattleSpell, AMissingCostCostsNothing) {
    Battle battle;
    battle.folder.write("mp.cst", "3\r\n");
    PlainOpponent(100);
    Know({2});
    mp = 0;
    PushKeys("1");
    ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
    EXPECT_EQ(PaneText(18), "You cast the spell of Lightning!");
    EXPECT_EQ(mp, 0);
    EXPECT_LT(enemyHp, 100);
}

// The item command's own rules have no counterpart for spells: a spell of
// the immortality code only reports, and one of the sharpening code works
// on the battle's bounds, not on those the battle gives back at its end.
TEST(CastBattleSpell, NoEffectCodeGetsARuleOfItsOwn) {
    Battle battle;
    std::string lines;
    for (int spell = 1; spell <= 23; ++spell)
        lines += "000\r\n" + std::string(spell == 1 ? "330" : spell == 2 ? "030" : "000") + "\r\n";
    battle.folder.write("magic.eff", lines);
    PlainOpponent(100);
    enemyLifeShield = 1;
    Know({1, 2});
    mp = mpMax = 20;
    turnsLeft = 20;
    PushKeys("1");
    ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
    EXPECT_EQ(PaneText(19), "  The enemy has been smitten!");
    EXPECT_EQ(enemyHp, 100);
    EXPECT_EQ(enemyLifeShield, 1);
    EXPECT_EQ(knownSpells(1), 1) << "a spell is never used up";

    // The Short Sword (5 to 12), its bounds halved earlier in this battle.
    equipped(1) = 49;
    inventory(49) = 1;
    savedAttackMin = 5;
    savedAttackMax = 12;
    attackMin = 2;
    attackMax = 6;
    PushKeys("2");
    ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
    EXPECT_EQ(inventory(49), 5);
    EXPECT_EQ(attackMin, 6);
    EXPECT_EQ(attackMax, 6);
    EXPECT_EQ(savedAttackMin, 5);
    EXPECT_EQ(savedAttackMax, 12);
}

// What the battle does with the effect's answer. The fixed blow of 10 and no
// armour: Firebolt deals 10 + 10 \ 4.
TEST(CastBattleSpell, TheEffectsAnswerActsOnTheBattle) {
    struct Case {
        const char* what;
        int spell;
        int16_t enemyBefore;
        std::string report;
        int16_t enemyAfter;
        int16_t evasion;    // evadePct and savedEvadePct afterwards, from 5
        int16_t maxDamage;  // maxDamageFlag afterwards
    };
    const Case cases[] = {
        {"damage", 1, 100, "12 damage!", 88, 5, 0},
        {"damage past 0", 1, 7, "12 damage!", -5, 5, 0},
        {"the opponent left at 1 HP", 16, 100, "The enemy seems a bit woozy...", 1, 5, 0},
        {"1 HP also when it has 1 already", 16, 1, "The enemy seems a bit woozy...", 1, 5, 0},
        {"a heal leaves the opponent alone", 8, 100, "Health restored by 20.", 100, 5, 0},
        {"evasion kept beyond the battle", 11, 100, "Your evade% is raised by 10!", 100, 15, 0},
        {"maximum damage", 18, 100, TEST_WEAPON_NAME + "'s strength has been optimized!", 100, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(c.enemyBefore);
        Know({c.spell});
        mp = mpMax = 20;
        evadePct = savedEvadePct = 5;
        hp = 100;
        PushKeys("1");
        ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
        EXPECT_EQ(PaneText(18), std::string("You cast the spell of ") + SpellName(c.spell) + "!");
        EXPECT_EQ(ScreenForeground(18, 24), 10);
        EXPECT_EQ(PaneText(19), "  " + c.report);
        EXPECT_EQ(ScreenForeground(19, 24), 15);
        EXPECT_EQ(enemyHp, c.enemyAfter);
        EXPECT_EQ(evadePct, c.evasion);
        EXPECT_EQ(savedEvadePct, c.evasion);
        EXPECT_EQ(maxDamageFlag, c.maxDamage);
        EXPECT_EQ(keyPressed, "1");
    }
}

// Whatever else an effect does stays the effect's: Homeward leaves the
// battle as a retreat, from a boss too.
TEST(CastBattleSpell, AnEffectThatLeavesTheBattle) {
    Battle battle;
    PlainOpponent(100);
    battleKind = BATTLE_KIND_BOSS;
    revivePoint = "1-003";
    locationCode = "1-004";
    Know({12});
    PushKeys("1");
    ASSERT_EQ(RunGame(CastBattleSpell), Outcome::Returned);
    EXPECT_EQ(PaneText(19), "  Retreating...");
    EXPECT_EQ(retreatFlag, 1);
    EXPECT_EQ(locationCode, "1-003");
    EXPECT_EQ(mp, 10);
}

}  // namespace
