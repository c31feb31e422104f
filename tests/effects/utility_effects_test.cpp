// The utility and restoration effects: the revive point, the encounters,
// the death shield, the magnetic cane, the full restores and the tome.
#include "effects/effects_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;

namespace {

// What the utility effects change, side by side.
struct Place {
    // location and revive hold location codes; retreat and shield take retreatFlag and
    // deathShield, so each case checks all four effects at once.
    std::string location, revive;
    int16_t retreat, shield;
    // The defaulted equality lets a single EXPECT_EQ compare the whole snapshot against a case's
    // expected Place.
    bool operator==(const Place&) const = default;
};

// The braces fill the fields in declaration order, so this order must follow Place's fields.
Place Now() { return {locationCode, revivePoint, retreatFlag, deathShield}; }

}  // namespace

TEST(UtilityEffects, PlacesShieldsAndMessages) {
    struct Case {
        int16_t effect, inBattle;
        std::string location;
        // For example, the magnetic cane at "2-132-1" moves the player to "2-132-2" and leaves the
        // revive point "1-003", retreat 0 and shield 0 alone.
        Place after;  // from revive point "1-003", no retreat, no shield
        std::string message;
    };
    // Effects are run both in and out of battle where it matters: only the revive-point return
    // sets the retreat flag in battle, while the cane acts the same either way.
    const Case cases[] = {
        {EFFECT_RETURN_TO_REVIVE_POINT, 0, "3-070", {"1-003", "1-003", 0, 0},
         "You blinked for just a moment, and here you are back at the shrine!"},
        {EFFECT_RETURN_TO_REVIVE_POINT, 1, "3-070", {"1-003", "1-003", 1, 0}, "Retreating..."},
        {EFFECT_DEATH_SHIELD, 0, "3-070", {"3-070", "1-003", 0, 1}, "You are now shielded from death."},
        {EFFECT_MAGNETIC_CANE, 0, "2-132-1", {"2-132-2", "1-003", 0, 0},
         "The magnetic cane pulled the metal box from the tree. It opened when it fell."},
        {EFFECT_MAGNETIC_CANE, 1, "2-132-1", {"2-132-2", "1-003", 0, 0},
         "The magnetic cane pulled the metal box from the tree. It opened when it fell."},
        {EFFECT_MAGNETIC_CANE, 0, "2-132-2", {"2-132-2", "1-003", 0, 0},
         "You hold the magnetic cane in the air, but nothing happens."},
        {EFFECT_MAGNETIC_CANE, 0, "2-132-3", {"2-132-3", "1-003", 0, 0},
         "You hold the magnetic cane in the air, but nothing happens."},
        {EFFECT_MAGNETIC_CANE, 0, "2-132", {"2-132", "1-003", 0, 0},
         "You hold the magnetic cane in the air, but nothing happens."},
        {EFFECT_SET_REVIVE_POINT, 0, "5-037-1", {"5-037-1", "5-037-1", 0, 0},
         "The guru's voice echoes in your head. If you die, you will be revived here."},
        {EFFECT_SET_REVIVE_POINT, 0, "0-000", {"0-000", "0-000", 0, 0},
         "The guru's voice echoes in your head. If you die, you will be revived here."},
        // Rung in an inn's room, the bell marks the square's first sub-place,
        // as the record keeps it: no way back to the bed without the toll.
        {EFFECT_SET_REVIVE_POINT, 0, "2-072-4", {"2-072-4", "2-072-1", 0, 0},
         "The guru's voice echoes in your head. If you die, you will be revived here."},
        {EFFECT_UNFINISHED_ITEM, 1, "3-070", {"3-070", "1-003", 0, 0},
         "How did you get this? This is an unfinished item! You shouldn't have it!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.effect) + " at " + c.location + (c.inBattle ? " in battle" : ""));
        Visit visit;
        locationCode = c.location;
        // Every case starts from the same revive point, so a changed revive point stands out in
        // the snapshot.
        revivePoint = "1-003";
        // turnsLeft is set here and checked after the effect, which shows that none of these
        // effects spends or gives turns.
        turnsLeft = 40;
        EXPECT_EQ(Apply(c.effect, 0, c.inBattle), Outcome::Returned);
        EXPECT_EQ(Now(), c.after);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(turnsLeft, 40);
    }
}

TEST(UtilityEffects, ClearingTheEncountersLeavesTheSleepers) {
    Visit visit;
    locationCode = "1-003";
    visit.folder.write("1-003.SLP", "Mira\r\n");
    // Each direction gets its own nonzero level (1 to 4), so a direction the effect skipped would
    // not read 0.
    for (int16_t direction = 1; direction <= 4; ++direction) encounterLevel(direction) = direction;
    EXPECT_EQ(Apply(EFFECT_CLEAR_ENEMIES, 0, 0), Outcome::Returned);
    for (int16_t direction = 1; direction <= 4; ++direction) EXPECT_EQ(encounterLevel(direction), 0);
    EXPECT_EQ(messageText, "There was a flash, and when the dust settled, no enemies were in sight.");
    // The sleepers file must come back unchanged, byte for byte.
    EXPECT_EQ(visit.folder.read("1-003.SLP"), "Mira\r\n");
}

TEST(UtilityEffects, FullRestoreWithEvasionInBattle) {
    struct Case {
        int16_t inBattle, evadeAfter;
        std::string message;
    };
    const Case cases[] = {
        {1, 90, "HP and MP recovered, evasion at 90%!"},
        {0, 95, "All health and magic points have been restored!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inBattle);
        Visit visit;
        hp = 3;
        hpMax = 80;
        mp = 0;
        mpMax = 30;
        // Evasion starts above 90: in battle the restore sets it to 90, which lowers it here, and
        // outside battle it stays at 95.
        evadePct = 95;
        EXPECT_EQ(Apply(EFFECT_FULL_RESTORE_EVADE, 0, c.inBattle), Outcome::Returned);
        EXPECT_EQ(hp, 80);
        EXPECT_EQ(mp, 30);
        EXPECT_EQ(evadePct, c.evadeAfter);
        EXPECT_EQ(messageText, c.message);
    }
}

// The full restore of a place's text prints its line where the text has
// reached and draws the readout of the play screen again.
TEST(UtilityEffects, FullRestoreOfAPlaceTextPrintsAmongItsLines) {
    Visit visit;
    hp = 5;
    hpMax = 120;
    mp = 2;
    mpMax = 12;
    messageText = "kept";
    // The cursor is put at row 16, column 1, so that is where the restore's line is expected.
    MoveCursor(16, 1);
    EXPECT_EQ(Apply(EFFECT_FULL_RESTORE_SCRIPT, 0, 0), Outcome::Returned);
    EXPECT_EQ(Row(16), "All health and magic points have been restored.");
    EXPECT_EQ(screen_test::Foregrounds(16, 1, 3), "DDD");
    // The readout shows HP as now/max in columns 61 to 67 and MP in columns 74 to 78, both redrawn
    // at their new full values.
    EXPECT_EQ(Cells(1, 61, 67), "120/120");
    EXPECT_EQ(Cells(1, 74, 78), "12/12");
    // This restore prints directly and leaves messageText as it was, unlike the other effects
    // here.
    EXPECT_EQ(messageText, "kept");
    EXPECT_EQ(hp, 120);
    EXPECT_EQ(mp, 12);
}

TEST(UtilityEffects, ImmortalityTomeWorksOnceAndOnlyOutsideBattle) {
    Visit visit;
    playerName = "Bob";
    // The news file already holds one line, so the final read shows exactly one line added after
    // it.
    visit.folder.write("NEWS.TDY", "12-14-2026\r\n");
    turnsLeft = 999;

    // In battle the tome only gives the battle message and leaves the turns alone.
    EXPECT_EQ(Apply(EFFECT_IMMORTALITY, 0, 1), Outcome::Returned);
    EXPECT_EQ(messageText, "The enemy has been smitten!");
    EXPECT_EQ(turnsLeft, 999);

    EXPECT_EQ(Apply(EFFECT_IMMORTALITY, 0, 0), Outcome::Returned);
    EXPECT_EQ(messageText, "The book makes you as a god. You are immortal now, with infinite turns.");
    // The turns are set to 1000, not raised by one: the other test reaches 1000 from 12.
    EXPECT_EQ(turnsLeft, 1000);

    // A second reading outside battle is refused, and the news gains no second line.
    EXPECT_EQ(Apply(EFFECT_IMMORTALITY, 0, 0), Outcome::Returned);
    EXPECT_EQ(messageText, "You've already attained immortality from this tome.");
    EXPECT_EQ(visit.folder.read("NEWS.TDY"), "12-14-2026\r\n|31Bob has attained immortality!\r\n");
}

// The turns come even when the news cannot take the line.
TEST(UtilityEffects, ImmortalityWithoutTheNews) {
    Visit visit;
    // Writes to the news file fail from here until the refusal is cleared at the end.
    RefuseWritesTo("NEWS.TDY");
    turnsLeft = 12;
    // The news that misses it is told, and waits for a key.
    PushKeys("x");
    std::string told;
    // The hook copies rows 14 and 15 at the moment of the key wait, while the notice is still on
    // screen.
    SetKeyWaitHook([&] { told = Row(14) + "|" + Row(15); });
    EXPECT_EQ(Apply(EFFECT_IMMORTALITY, 0, 0), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    EXPECT_EQ(turnsLeft, 1000);
    EXPECT_EQ(told, "The news could not tell of it:|data/NEWS.TDY could not be written: the file is write-protected.");
    RefuseWritesTo("");
}
