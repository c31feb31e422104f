// The effect engine's dispatch, the sharpening machine and the two restores,
// and the effects that open screens of their own, which stay shut in battle.
#include "effects/effects_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;

namespace {

constexpr int16_t SHORT_SWORD = 49;

}  // namespace

TEST(SharpenWeapon, RaisesTheHoldingByTheGapAndTheMinimumToTheMaximum) {
    struct Case {
        const char* what;
        int16_t weapon;  // equipped(1)
        int16_t holding;
        int16_t min, max;
        int16_t inBattle;
        int16_t holdingAfter, minAfter, sharpenerAfter;
        std::string message;
    };
    const Case cases[] = {
        {"out of battle", SHORT_SWORD, 1, 5, 12, 0, 8, 12, 0,
         "The machine sharpened your weapon to its maximum potential."},
        {"in battle", SHORT_SWORD, 1, 5, 12, 1, 8, 12, 0, "Your Short Sword has been fully sharpened!"},
        {"sharpened before", SHORT_SWORD, 3, 7, 12, 0, 8, 12, 0,
         "The machine sharpened your weapon to its maximum potential."},
        {"already sharp", SHORT_SWORD, 8, 12, 12, 1, 8, 12, 1, "Your weapon is already fully sharpened!"},
        {"no weapon worn", 0, 0, 5, 12, 0, 0, 5, 1, "You have no weapon to sharpen."},
        {"weapon no longer held", SHORT_SWORD, 0, 5, 12, 1, 0, 5, 1, "You have no weapon to sharpen."},
        {"holding at its limit", SHORT_SWORD, 32760, 0, 100, 0, 32767, 100, 0,
         "The machine sharpened your weapon to its maximum potential."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Visit visit;
        equipped(1) = c.weapon;
        inventory(SHORT_SWORD) = c.holding;
        inventory(ITEM_SHARPENER) = 0;  // taken by the use before the effect
        attackMin = c.min;
        attackMax = c.max;
        effectCode = 12;
        EXPECT_EQ(Apply(EFFECT_SHARPEN_FULL, 0, c.inBattle), Outcome::Returned);
        EXPECT_EQ(inventory(SHORT_SWORD), c.holdingAfter);
        EXPECT_EQ(attackMin, c.minAfter);
        EXPECT_EQ(attackMax, c.max);
        EXPECT_EQ(inventory(ITEM_SHARPENER), c.sharpenerAfter);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(effectCode, 0);
    }
}

// Equipping the sharpened weapon again gives the same minimum as the
// sharpening left.
TEST(SharpenWeapon, SharpeningStaysInTheHoldingForTheNextEquip) {
    Visit visit;
    inventory(SHORT_SWORD) = 1;
    equipped(1) = SHORT_SWORD;
    attackMin = 5;
    attackMax = 12;
    Apply(EFFECT_SHARPEN_FULL, 0, 0);
    // Wear another weapon, then the sword again, through the inventory.
    PushKeys("e2<enter>y" "e3<enter>yq");  // the list: 1, 48, 49, 68
    EXPECT_EQ(RunGame(RunInventoryScreen), Outcome::Returned);
    EXPECT_EQ(equipped(1), SHORT_SWORD);
    EXPECT_EQ(attackMin, 12);
    EXPECT_EQ(attackMax, 12);
}

TEST(RestoreEffects, AddTheAmountUpToTheMaximumAndReportTheAmount) {
    struct Case {
        int16_t effect, before, maximum, argument, after;
        std::string message;
    };
    const Case cases[] = {
        {EFFECT_RESTORE_MP, 90, 99, 20, 99, "Magic points restored by 20."},
        {EFFECT_RESTORE_MP, 10, 99, 20, 30, "Magic points restored by 20."},
        {EFFECT_RESTORE_MP, 10, 99, 99, 99, "Magic points fully restored."},
        {EFFECT_RESTORE_MP, 0, 99, 98, 98, "Magic points restored by 98."},
        {EFFECT_RESTORE_MP, 10, 99, -15, -5, "Magic points restored by-15."},
        {EFFECT_RESTORE_HP, 100, 500, 999, 500, "Health fully restored."},
        {EFFECT_RESTORE_HP, 100, 999, 998, 999, "Health restored by 998."},
        {EFFECT_RESTORE_HP, 600, 500, 5, 500, "Health restored by 5."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.effect) + " with " + std::to_string(c.argument));
        Visit visit;
        int16_t& value = c.effect == EFFECT_RESTORE_MP ? mp : hp;
        int16_t& maximum = c.effect == EFFECT_RESTORE_MP ? mpMax : hpMax;
        value = c.before;
        maximum = c.maximum;
        effectResult = -1;
        EXPECT_EQ(Apply(c.effect, c.argument, 1), Outcome::Returned);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(effectResult, -1);
    }
}

// A news log, a map, a locator, the relocator (and through it another
// player's menu and a battle) or the coffer opened in the middle of a battle
// would wreck it: there they do nothing at all, and read no key.
TEST(ApplyEffect, EffectsWithScreensOfTheirOwnDoNothingInBattle) {
    for (int16_t effect : {EFFECT_NEWS_LOG, EFFECT_MAP, EFFECT_LOCATE_PLAYER, EFFECT_RELOCATE_TO_PLAYER, EFFECT_COFFER}) {
        SCOPED_TRACE(effect);
        Visit visit;
        visit.folder.write("NEWS.TDY", "12-14-2026\r\nnews\r\n");
        inventory(ITEM_ENCHANTED_COFFER) = 5;
        gold = 1000;
        locationCode = "1-003";
        effectCode = 7;
        effectResult = 0;
        messageText = "the line's own text";
        keyPressed = "4";
        PushKeys("qdwy");
        std::string screen = ScreenText();
        EXPECT_EQ(Apply(effect, 1, 1), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 4);
        EXPECT_EQ(ScreenText(), screen);
        EXPECT_EQ(messageText, "the line's own text");
        EXPECT_EQ(keyPressed, "4");
        EXPECT_EQ(effectCode, 0);
        EXPECT_EQ(effectResult, 0);
        EXPECT_EQ(inventory(ITEM_ENCHANTED_COFFER), 5);
        EXPECT_EQ(gold, 1000);
        EXPECT_EQ(locationCode, "1-003");
        EXPECT_EQ(battleKind, 0);
    }
}

// Only the attack effects write effectResult: every other code leaves what
// its caller put there (the battle's 0, the spell book's -1).
TEST(ApplyEffect, OnlyAttackEffectsWriteTheResult) {
    const int16_t effects[] = {3, 4, 5, 8, 9, 10, 16, 17, 18, 19, 20, 21, 22, 26, 27, 28, 29, 30, 31, 32, 33};
    for (int16_t effect : effects) {
        for (int16_t inBattle : {0, 1}) {
            SCOPED_TRACE(std::to_string(effect) + (inBattle ? " in battle" : ""));
            Visit visit;
            locationCode = revivePoint = "1-003";
            userNumber = 1;
            registered = 1;
            effectResult = -1;
            EXPECT_EQ(Apply(effect, 10, inBattle), Outcome::Returned);
            EXPECT_EQ(effectResult, -1);
        }
    }
}
