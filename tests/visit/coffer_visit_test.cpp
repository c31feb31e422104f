// The Enchanted Coffer in whole visits through the runner: a deposit and a
// withdrawal in one visit, and the coffer's gold and the purse as the next
// visit finds them.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects.h"
#include "records/passwords.h"
#include "records/user_record.h"
#include "stages/stages.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string TODAY = "12-14-2026";
constexpr int16_t ZARINA = 4;

// The boss characters as shipped, users 1 to 3, with what the visit needs of
// them.
const char* const BOSS_FILES[] = {"USER1", "USER2", "USER3", "USERS.DAT", "USERS.HND", "users.num",
                                  "TOLM.RES", "HARR.RES", "QUIL.RES", "RANKTEMP.ANS"};

// Logs in as Zarina (password "zarina"), confirms, enters the world from
// the title menu and leaves the news log.
const std::string LOG_IN = "zarina<enter>yeq";

// The fixture world's lists, the boss characters, and Zarina as user 4: a
// new character's things and the Enchanted Coffer (empty), 1000 gold on
// hand. Small stand-ins for the play screen and the inventory's art.
void WriteVisitData(const harness::GameFolder& folder) {
    folder.copyFixtureWorld();
    for (const char* name : BOSS_FILES) folder.copyShipped(name);
    folder.write("DRAV-TN.DAT", "1\r\n");
    folder.write("NEWS.TDY", TODAY + "\r\n|03It's a bit overcast today.\r\n");
    folder.write("DRAVALPH.ANS", "\x1b[2J\x1b[1;1HMAIN SCREEN");
    folder.write("POP-ITEM.ANS", "\x1b[2J\x1b[1;1HINVENTORY");
    folder.write("DRAVEND.ANS", "\x1b[2J\x1b[12;30HFAREWELL");

    Headless console(TODAY);
    SetGameFolder(folder.path());
    InitializeProgram();
    ResetPlayerState();
    playerName = "Zarina";
    gold = 1000;
    inventory(ITEM_ENCHANTED_COFFER) = 1;
    locationCode = revivePoint = "1-003";
    WriteUserRecord(ZARINA);
    folder.write("USERS.DAT", folder.read("USERS.DAT") + StoredPasswordForm("ZARINA") + "\r\n");
    folder.write("USERS.HND", folder.read("USERS.HND") + "Zarina\r\n");
}

std::string Centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

}  // namespace

TEST(CofferVisit, DepositAndWithdrawalKeptForTheNextVisit) {
    harness::GameFolder folder;
    WriteVisitData(folder);
    int status = 0;

    // Zarina holds items 1, 46, 48 and 68: the coffer is the second in the
    // list. 500 gold in, 200 out, and the message of the withdrawal shown.
    const std::string DEPOSIT = "iu2<enter>d500<enter>y";
    const std::string WITHDRAWAL = "iu2<enter>w200<enter>y";
    std::string out =
        RunRunner({"--date", TODAY, "--time", "36000", "--keys", LOG_IN + DEPOSIT + WITHDRAWAL, folder.path()}, status);
    EXPECT_EQ(status, 0);
    std::vector<std::string> screen = ScreenLines(out);
    ASSERT_EQ(screen.size(), 26u) << out;
    EXPECT_EQ(screen[13], "Withdrew 200 gold from Enchanted Coffer. 300 gold remains.");
    EXPECT_EQ(screen[25], "=== waiting ===");

    // The same again, and the quit that saves the character.
    out = RunRunner({"--date", TODAY, "--time", "36000", "--keys", LOG_IN + DEPOSIT + WITHDRAWAL + "qyx", folder.path()},
                    status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ScreenLines(out).back(), "=== ended ===") << out;

    // Logged in again, the coffer tells the gold in it.
    out = RunRunner({"--date", TODAY, "--time", "40000", "--keys", LOG_IN + "if2<enter>", folder.path()}, status);
    EXPECT_EQ(status, 0);
    screen = ScreenLines(out);
    ASSERT_EQ(screen.size(), 26u) << out;
    EXPECT_EQ(screen[17], Centred("Enchanted Coffer (currently holding 300 gold)"));

    // The record holds the purse and the coffer's gold.
    Headless console(TODAY);
    SetGameFolder(folder.path());
    InitializeProgram();
    ResetPlayerState();
    userNumber = ZARINA;
    LoadPlayer();
    EXPECT_EQ(playerName, "Zarina");
    EXPECT_EQ(gold, 700);
    EXPECT_EQ(inventory(ITEM_ENCHANTED_COFFER), 4);
}
