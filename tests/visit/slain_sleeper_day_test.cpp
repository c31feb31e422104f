// A slain sleeper's next visit: the day it starts is its own.
#include <gtest/gtest.h>

#include "records/data_files.h"
#include "records/penalty_support.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::records_test;

// A sleeper slain in its sleep keeps the date of its own last visit, so its
// next visit on a new day still refills its turns, HP and MP.
TEST(Penalty, TheVictimKeepsItsOwnLastPlayDate) {
    Headless headless("12-13-2026");
    set_skip_on_error();
    ResetProgramState();  // the region names
    WriteVictimRecord();  // last played on 12-13-2026
    SetTestClock("12-14-2026", 36000);
    MakeAttacker();
    PenalizeVictim(5);
    EXPECT_EQ(ReadDataLine("USER5", 4), "12-13-2026");
    EXPECT_EQ(ReadDataLine("USER7", 4), "12-14-2026");

    // The victim's next visit, the same day as the attack.
    userNumber = 5;
    LoadPlayer();
    turnsLeft = 3;
    mp = 0;
    StartPlayerDay();
    EXPECT_EQ(turnsLeft, 250);
    EXPECT_EQ(mp, 30);
}
