// The item and retreat commands of a battle round: the items offered and
// the pages of a long list, the holding used up, the sharpener's and the
// immortality tome's own rules, the after-effects, the retreat, and a whole
// battle with a spell, an item and a retreat.
#include <map>
#include <set>

#include "combat/combat_support.h"
#include "effects/effects.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

constexpr int16_t SHORT_SWORD = 49;  // 5 to 12 in the fixture world

// item.eff with the given battle line for every item 1-80 and empty use
// lines, and battle lines of their own for some items.
void WriteItemEffects(Battle& battle, const std::string& everyBattleLine, const std::map<int, std::string>& own = {}) {
    std::string lines;
    for (int item = 1; item <= 80; ++item) {
        auto found = own.find(item);
        lines += "000\r\n" + (found == own.end() ? everyBattleLine : found->second) + "\r\n";
    }
    battle.folder.write("item.eff", lines);
}

void Hold(std::initializer_list<int> items) {
    inventory.fill(0);
    for (int item : items) inventory(item) = 1;
}

// The battle as it stands after its snapshot of the player's stats.
void BattleStarted() {
    savedPlayerResist = playerResist;
    savedPlayerWeak = playerWeak;
    savedWeaponElement = weaponElement;
    savedEvadePct = evadePct;
    savedStrength = strength;
    savedDefense = defense;
    savedAttackMin = attackMin;
    savedAttackMax = attackMax;
    maxDamageFlag = 0;
}

std::string Entry(int row, int item) { return " " + std::to_string(row) + ") Item " + std::to_string(item); }

// The item shown on each of the six rows (0: an empty row), and whether the
// footer offers (M)ore.
struct ShownPage {
    std::vector<int> items;
    bool more;
    bool operator==(const ShownPage&) const = default;
};

ShownPage ReadPage() {
    ShownPage page{{}, MenuText(21) == "(M)ore (0)Cancel"};
    for (int row = 15; row <= 20; ++row) {
        std::string text = MenuText(row);
        int item = 0;
        if (!text.empty()) {
            EXPECT_EQ(text.substr(0, 9), " " + std::to_string(row - 14) + ") Item ") << text;
            item = std::stoi(text.substr(9));
        }
        page.items.push_back(item);
    }
    return page;
}

// The page that starts at a position of a list of the items 1 to count.
ShownPage PageFrom(int first, int count) {
    ShownPage page{{}, count > 6};
    for (int item = first; item < first + 6; ++item) page.items.push_back(item <= count ? item : 0);
    return page;
}

// Lists of 6 to 47 items, every one with a battle effect, and items 48-80
// held with battle lines too, which are never offered.
TEST(UseBattleItem, PagesOfFullListsWrapAndNeverReadPastTheEnd) {
    struct Case {
        const char* what;
        int count;  // items 1 to count held
        const char* keys;
        std::vector<int> pageStarts;  // the page at each key wait
        int16_t used;                 // 0: cancelled
    };
    const Case cases[] = {
        {"one page: (M)ore draws it again", 6, "m6", {1, 1}, 6},
        {"seven: the second page holds one", 7, "mm0", {1, 7, 1}, 0},
        {"21 items: four pages, then the first", 21, "mmmm0", {1, 7, 13, 19, 1}, 0},
        {"21 items: row 3 of the last page", 21, "mmm3", {1, 7, 13, 19}, 21},
        {"21 items: an empty row of the last page", 21, "mmm4<right>", {1, 7, 13, 19, 1}, 6},
        {"41 items: seven pages, then the first", 41, "mmmmmmm0", {1, 7, 13, 19, 25, 31, 37, 1}, 0},
        {"41 items: row 5 of the last page", 41, "mmmmmm5", {1, 7, 13, 19, 25, 31, 37}, 41},
        {"47 items: eight pages, then the first", 47, "mmmmmmmm0", {1, 7, 13, 19, 25, 31, 37, 43, 1}, 0},
        {"47 items: item 47 on row 5 of the last page", 47, "mmmmmmm5", {1, 7, 13, 19, 25, 31, 37, 43}, 47},
        {"47 items: row 6 of the last page is past the end", 47, "mmmmmmm61",
         {1, 7, 13, 19, 25, 31, 37, 43, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        WriteItemEffects(battle, "05010");  // a heal of 10 that uses nothing up
        PlainOpponent(100);
        BattleStarted();
        inventory.fill(0);
        for (int item = 1; item <= c.count; ++item) inventory(item) = 1;
        for (int item = 48; item <= 80; ++item) inventory(item) = 1;
        std::vector<ShownPage> pages;
        SetKeyWaitHook([&] { pages.push_back(ReadPage()); });
        uint64_t failures = failure_count();
        PushKeys(c.keys);
        ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
        SetKeyWaitHook(nullptr);
        EXPECT_EQ(failure_count(), failures) << "a position outside the menu was read";
        std::vector<ShownPage> expected;
        for (int first : c.pageStarts) expected.push_back(PageFrom(first, c.count));
        EXPECT_EQ(pages, expected);
        if (c.used == 0) {
            EXPECT_EQ(keyPressed, KEY_NO_TURN);
            EXPECT_EQ(PaneText(18), "");
        } else {
            EXPECT_EQ(chosenItem, c.used);
            EXPECT_EQ(PaneText(18), "** Used Item " + std::to_string(c.used) + "! **");
            EXPECT_EQ(PaneText(19), "  Health restored by 10.");
        }
        for (int row = 14; row <= 21; ++row) EXPECT_EQ(MenuText(row), "") << row;
    }
}

TEST(UseBattleItem, OnlyHeldItemsWithABattleEffectAreOffered) {
    Battle battle;
    PlainOpponent(100);
    BattleStarted();
    // 2 heals in battle, 6 has no battle effect, 11 attacks, 49 is a weapon.
    Hold({2, 6, 11, SHORT_SWORD});
    std::vector<std::string> rows;
    SetKeyWaitHook([&] {
        for (int row = 14; row <= 21; ++row) rows.push_back(MenuText(row));
    });
    PushKeys("<down>");
    ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    EXPECT_EQ(rows, (std::vector<std::string>{"Items", Entry(1, 2), Entry(2, 11), "", "", "", "", "       (0)Cancel"}));
    EXPECT_EQ(chosenItem, 11);
    EXPECT_EQ(PaneText(18), "** Used Item 11! **");
    EXPECT_EQ(ScreenForeground(18, 24), 10);
    EXPECT_EQ(PaneText(19), "  25 damage!");  // 10, two and a half times: no weakness, no block
    EXPECT_EQ(ScreenForeground(19, 24), 15);
    EXPECT_EQ(enemyHp, 75);
    EXPECT_EQ(keyPressed, "2");
}

TEST(UseBattleItem, NothingUsedTakesNoTurn) {
    struct Case {
        const char* what;
        std::initializer_list<int> held;
        const char* keys;
        std::string message;
    };
    const Case cases[] = {
        {"nothing held", {}, "", "Don't own any battle items!"},
        {"only items without a battle effect, and weapons", {1, 6, 8, 10, 48, SHORT_SWORD}, "",
         "Don't own any battle items!"},
        {"cancelled with 0 after Escape and q", {2, 5}, "<esc>q0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        BattleStarted();
        Hold(c.held);
        hp = 50;
        PushKeys(c.keys);
        ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(keyPressed, KEY_NO_TURN);
        EXPECT_EQ(PaneText(18), c.message);
        for (int row = 19; row <= 21; ++row) EXPECT_EQ(PaneText(row), "") << row;
        EXPECT_EQ(hp, 50);
        for (int item : c.held) EXPECT_EQ(inventory(item), 1) << item;
        for (int row = 14; row <= 21; ++row) EXPECT_EQ(MenuText(row), "") << row;
        EXPECT_EQ(cursorRow, 20);
        EXPECT_EQ(cursorCol, 24);
    }
}

// The consumption is taken before the effect acts, never below 0; an item
// whose effect has a screen of its own, which does nothing in a battle,
// keeps its holding and still takes the turn.
TEST(UseBattleItem, TheHoldingUsedUp) {
    struct Case {
        const char* what;
        std::string battleLine;
        int16_t holding;
        int16_t left;
        std::string report;
    };
    const Case cases[] = {
        {"the last one used up", "05120", 1, 0, "Health restored by 20."},
        {"one of three", "05120", 3, 2, "Health restored by 20."},
        {"consumption 0", "05020", 1, 1, "Health restored by 20."},
        {"a consumption above the holding leaves 0", "05920", 2, 0, "Health restored by 20."},
        {"a code without an effect is used up, its own text shown", "241It rattles.", 1, 0, "It rattles."},
        {"the news log", "011It rattles.", 1, 1, "It rattles."},
        {"the maps", "021It rattles.", 1, 1, "It rattles."},
        {"the locator", "061It rattles.", 1, 1, "It rattles."},
        {"the relocator", "071It rattles.", 1, 1, "It rattles."},
        {"the coffer", "591It rattles.", 1, 1, "It rattles."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        WriteItemEffects(battle, "000", {{12, c.battleLine}});
        PlainOpponent(100);
        BattleStarted();
        Hold({12});
        inventory(12) = c.holding;
        hp = 100;
        PushKeys("1");
        ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
        EXPECT_EQ(inventory(12), c.left);
        EXPECT_EQ(PaneText(18), "** Used Item 12! **");
        EXPECT_EQ(PaneText(19), "  " + c.report);
        EXPECT_EQ(keyPressed, "1");
    }
}

TEST(UseBattleItem, AnItemUsedUpIsNotOfferedAgain) {
    Battle battle;
    PlainOpponent(100);
    BattleStarted();
    Hold({2});
    PushKeys("1");
    ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
    EXPECT_EQ(inventory(2), 0);
    PushKeys("");
    ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
    EXPECT_EQ(PaneText(18), "Don't own any battle items!");
    EXPECT_EQ(keyPressed, KEY_NO_TURN);
}

// What the battle does with the effect's answer, as for spells.
TEST(UseBattleItem, TheEffectsAnswerActsOnTheBattle) {
    struct Case {
        const char* what;
        int item;
        std::string report;
        int16_t enemyAfter;  // from 100
        int16_t evasion;     // evadePct and savedEvadePct afterwards, from 5
        int16_t maxDamage;
    };
    const Case cases[] = {
        {"the opponent left at 1 HP", 15, "The enemy seems a bit woozy...", 1, 5, 0},
        {"a full heal", 7, "Health fully restored.", 100, 5, 0},
        {"evasion kept beyond the battle", 28, "Your evade% is raised by 10!", 100, 15, 0},
        {"maximum damage", 30, TEST_WEAPON_NAME + "'s strength has been optimized!", 100, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        BattleStarted();
        Hold({c.item});
        evadePct = savedEvadePct = 5;
        hp = 20;
        PushKeys("1");
        ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
        EXPECT_EQ(PaneText(19), "  " + c.report);
        EXPECT_EQ(enemyHp, c.enemyAfter);
        EXPECT_EQ(evadePct, c.evasion);
        EXPECT_EQ(savedEvadePct, c.evasion);
        EXPECT_EQ(maxDamageFlag, c.maxDamage);
    }
}

// The tome slays a monster at once, past its Life spell; a sleeper with the
// Godbook is immune and takes its turn.
TEST(UseBattleItem, TheImmortalityTome) {
    struct Case {
        const char* what;
        int16_t godbook;
        std::string report;
        int16_t enemyAfter;
    };
    const Case cases[] = {
        {"a monster under its Life spell", 0, "The enemy has been smitten!", 0},
        {"an opponent with the Godbook", 1, "But, your opponent is immune to its effects!", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        BattleStarted();
        enemyHasGodbook = c.godbook;
        enemyLifeShield = 1;
        Hold({3});
        turnsLeft = 20;
        PushKeys("1");
        ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
        EXPECT_EQ(PaneText(18), "** Used Item 3! **");
        EXPECT_EQ(PaneText(19), "  " + c.report);
        EXPECT_EQ(enemyHp, c.enemyAfter);
        EXPECT_EQ(enemyLifeShield, c.godbook);
        EXPECT_EQ(inventory(3), 0);
        EXPECT_EQ(turnsLeft, 20) << "in a battle the tome gives no turns";
    }
    // The slain monster does not rise again.
    Battle battle;
    PlainOpponent(100);
    BattleStarted();
    enemyLifeShield = 1;
    Hold({3});
    PushKeys("1 ");
    ASSERT_EQ(RunGame([] {
                  UseBattleItem();
                  ReviveOrSlayEnemy();
              }),
              Outcome::Returned);
    EXPECT_EQ(PaneText(20), "You have killed Test Dummy!");
    EXPECT_EQ(enemyHp, 0);
}

// An encounter to the north with enemy level 2, whose ten monsters are all
// the one given (its three lines), for Brannoc, user 1, on the village
// green; the battle saves his record there.
void MeetOnLevelTwo(Battle& battle, const std::string& monster) {
    battle.folder.write("USERS.DAT", "x\r\n");
    battle.folder.write("USERS.HND", "Brannoc\r\n");
    std::string monsters = "5, 10, 3, 8\r\n";
    for (int entry = 1; entry <= 10; ++entry) monsters += monster + "\r\n";
    battle.folder.write("ENEMIES.L02", monsters);
    userNumber = 1;
    registered = 1;
    locationCode = revivePoint = "1-003";
    encounterLevel(1) = 2;
    battleKind = BATTLE_KIND_NORMAL;
}

// The Short Sword (5 to 12) held once and sharpened in a battle: its holding
// becomes 8, every blow of the rest of the battle is 12, and after the
// battle both bounds are 12.
TEST(UseBattleItem, TheSharpenerInABattle) {
    Battle battle;
    MeetOnLevelTwo(battle, "Straw Man\r\nStraw Fist\r\n60, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
    Hold({ITEM_SHARPENER, SHORT_SWORD});
    equipped(1) = SHORT_SWORD;
    attackMin = 5;
    attackMax = 12;

    std::vector<std::string> blows;
    std::string sharpened;
    SetKeyWaitHook([&] {
        if (PaneText(18).rfind("You attack", 0) == 0) blows.push_back(PaneText(19));
        if (PaneText(18).rfind("** Used", 0) == 0 && sharpened.empty()) sharpened = PaneText(19);
    });
    PushKeys("i1aaaaa ");
    int16_t north = 1;
    ASSERT_EQ(RunGame([&] { RunBattle(north); }), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    EXPECT_EQ(PendingKeys(), 0);

    EXPECT_EQ(sharpened, "  Your Item 49 has been fully sharpened!");
    EXPECT_EQ(blows, std::vector<std::string>(5, "  12 damage!"));
    EXPECT_EQ(enemyHp, 0);
    EXPECT_EQ(inventory(SHORT_SWORD), 8);
    EXPECT_EQ(inventory(ITEM_SHARPENER), 0);
    EXPECT_EQ(attackMin, 12);
    EXPECT_EQ(attackMax, 12);
    std::vector<std::string> record = Lines(battle.folder.read("USER1"));
    ASSERT_GE(record.size(), 9u);
    EXPECT_EQ(record[5][SHORT_SWORD - 1], static_cast<char>(8 + 1));
    EXPECT_EQ(text_to_number(record[8].substr(14, 14)), 12);
    EXPECT_EQ(text_to_number(record[8].substr(28, 14)), 12);
}

// The sharpener's rules around its effect, one use after another.
TEST(UseBattleItem, TheSharpenerAfterOtherEffectsOfTheBattle) {
    Battle battle;
    PlainOpponent(1000);
    Hold({2, ITEM_SHARPENER, 22, SHORT_SWORD});
    inventory(2) = 2;
    equipped(1) = SHORT_SWORD;
    attackMin = 10;
    attackMax = 12;
    BattleStarted();

    // The tonic halves both bounds: 5 to 6.
    PushKeys("3");
    ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
    EXPECT_EQ(PaneText(19), "  Defense doubled, strength halved!");
    EXPECT_EQ(attackMin, 5);
    EXPECT_EQ(attackMax, 6);
    // Any other item puts the minimum back: 10 to 6 for the rest of the battle.
    PushKeys("1");
    ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
    EXPECT_EQ(attackMin, 10);
    EXPECT_EQ(attackMax, 6);
    // The sharpener sharpens the saved bounds and leaves the halved maximum
    // as both bounds of this battle.
    PushKeys("2");
    ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
    EXPECT_EQ(PaneText(19), "  Your Item 49 has been fully sharpened!");
    EXPECT_EQ(inventory(SHORT_SWORD), 3);
    EXPECT_EQ(savedAttackMin, 12);
    EXPECT_EQ(savedAttackMax, 12);
    EXPECT_EQ(attackMin, 6);
    EXPECT_EQ(attackMax, 6);
    EXPECT_EQ(inventory(ITEM_SHARPENER), 0);
}

// Nothing to sharpen, or sharp already: the sharpener comes back, the
// weapon's holding and the battle's bounds stay.
TEST(UseBattleItem, TheSharpenerWithNothingToSharpen) {
    struct Case {
        const char* what;
        int16_t worn;
        int16_t wornHeld;
        int16_t low, high;
        std::string report;
    };
    const Case cases[] = {
        {"no weapon worn", 0, 0, 3, 9, "You have no weapon to sharpen."},
        {"the worn weapon no longer held", SHORT_SWORD, 0, 3, 9, "You have no weapon to sharpen."},
        {"a worn number past the items", 99, 0, 3, 9, "You have no weapon to sharpen."},
        {"sharp already", SHORT_SWORD, 1, 12, 12, "Your weapon is already fully sharpened!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle battle;
        PlainOpponent(100);
        Hold({ITEM_SHARPENER});
        inventory(SHORT_SWORD) = c.wornHeld;
        equipped(1) = c.worn;
        attackMin = c.low;
        attackMax = c.high;
        BattleStarted();
        uint64_t failures = failure_count();
        PushKeys("1");
        ASSERT_EQ(RunGame(UseBattleItem), Outcome::Returned);
        EXPECT_EQ(failure_count(), failures);
        EXPECT_EQ(PaneText(19), "  " + c.report);
        EXPECT_EQ(inventory(ITEM_SHARPENER), 1);
        EXPECT_EQ(inventory(SHORT_SWORD), c.wornHeld);
        EXPECT_EQ(attackMin, c.low);
        EXPECT_EQ(attackMax, c.high);
        EXPECT_EQ(savedAttackMin, c.low);
        EXPECT_EQ(savedAttackMax, c.high);
    }
}

// --- The retreat ----------------------------------------------------------------

// Seeds the generator so that its next draw from 1 to 100 is the roll.
void SeedForRoll(int16_t roll) {
    for (int seed = 1; seed < 1000000; ++seed) {
        seed_random(seed);
        Replay replay{random_state()};
        if (replay.Roll(1, 100) == roll) return;
    }
    FAIL() << "no seed draws " << roll;
}

TEST(TryRetreat, HalfTheRollsEscapeButNeverFromABoss) {
    struct Kind {
        const char* what;
        int16_t kind;
    };
    const Kind kinds[] = {
        {"an encounter", BATTLE_KIND_NORMAL},
        {"a scripted boss", BATTLE_KIND_BOSS},
        {"the boss character Tolmund asleep", BATTLE_KIND_PVP_OFFSET + 1},
        {"a sleeping player", BATTLE_KIND_PVP_OFFSET + 7},
    };
    for (const Kind& k : kinds) {
        for (int16_t roll : {1, 50, 51, 100}) {
            SCOPED_TRACE(std::string(k.what) + ", roll " + std::to_string(roll));
            Battle battle;
            PlainOpponent(100);
            battleKind = k.kind;
            retreatFlag = 0;
            keyPressed = "r";
            SeedForRoll(roll);
            Replay replay{random_state()};
            replay.Roll(1, 100);
            TryRetreat();
            EXPECT_EQ(random_state(), replay.state) << "one draw, also against a boss";
            EXPECT_EQ(keyPressed, "r");
            bool escapes = roll <= 50 && k.kind != BATTLE_KIND_BOSS;
            EXPECT_EQ(retreatFlag, escapes ? 1 : 0);
            if (escapes) {
                EXPECT_EQ(PaneText(18), "");
            } else {
                EXPECT_EQ(PaneText(18), "You attempt a retreat...");
                EXPECT_EQ(ScreenForeground(18, 24), 10);
                EXPECT_EQ(PaneText(19), k.kind == BATTLE_KIND_BOSS ? "  ...but you can't run from bosses!"
                                                                    : "  ...and fail!");
                EXPECT_EQ(ScreenForeground(19, 24), 12);
            }
        }
    }
}

// --- A whole battle ----------------------------------------------------------------

// The player casts Firebolt, uses the Healing Herb and retreats, failing
// once first (the clock is chosen so): every message of the three commands
// shows on the way, and the battle ends as an escape.
TEST(RunBattle, ASpellAnItemAndARetreat) {
    Battle battle(41001);
    MeetOnLevelTwo(battle, "Old Oak\r\nGnarled Branch\r\n300, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
    hp = 150;
    knownSpells(1) = 1;
    Hold({2, TEST_WEAPON});

    std::set<std::string> seen;
    auto look = [&] {
        for (int row = 14; row <= 21; ++row) seen.insert(MenuText(row));
        for (int row = 18; row <= 23; ++row) seen.insert(PaneText(row));
    };
    SetKeyWaitHook(look);
    PushKeys("m1i1rrrrrrrrrr");
    int16_t north = 1;
    ASSERT_EQ(RunGame([&] { RunBattle(north); }), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    look();

    for (const char* message :
         {"Magic", " 1) Firebolt", "       (0)Cancel", "You cast the spell of Firebolt!", "  12 damage!", "Items",
          " 1) Item 2", "** Used Item 2! **", "  Health restored by 20.", "You attempt a retreat...",
          "  ...and fail!", "Old Oak attacks with Gnarled Branch!"})
        EXPECT_TRUE(seen.count(message)) << message;
    EXPECT_EQ(Row(14), "You just barely got away...");
    EXPECT_EQ(retreatFlag, 1);
    EXPECT_EQ(enemyHp, 288);
    EXPECT_EQ(mp, 17);
    EXPECT_EQ(inventory(2), 0);
    EXPECT_EQ(encounterLevel(1), 0);
    EXPECT_EQ(battleKind, 0);
}

}  // namespace
