// A sleeping character slain by another player hears of it at its next
// visit: the fight in the game code, then the victim's visit through the
// runner.
#include "combat/combat_support.h"
#include "records/passwords.h"
#include "records/user_record.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

const std::string TODAY = "12-14-2026";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The boss characters as shipped, users 1 to 3, and what a visit needs to
// start without an error box.
const char* const VISIT_FILES[] = {"USER1",    "USER2",    "USER3",    "USERS.DAT", "USERS.HND",
                                   "users.num", "TOLM.RES", "HARR.RES", "QUIL.RES",  "RANKTEMP.ANS"};

// A character after the boss characters: its password and handle in the
// lists and its record written from a new character's values.
void AddCharacter(const harness::GameFolder& folder, int16_t number, const std::string& name,
                  const std::string& password) {
    ResetPlayerState();
    playerName = name;
    locationCode = revivePoint = "1-003";
    evadePct = 0;
    WriteUserRecord(number);
    folder.write("USERS.DAT", folder.read("USERS.DAT") + StoredPasswordForm(password) + "\r\n");
    folder.write("USERS.HND", folder.read("USERS.HND") + name + "\r\n");
}

TEST(SleeperFight, TheVictimsNextVisitDeliversTheAttackReport) {
    Battle battle;
    for (const char* name : VISIT_FILES) battle.folder.copyShipped(name);
    battle.folder.write("DRAV-TN.DAT", "1\r\n");
    battle.folder.write("NEWS.TDY", TODAY + "\r\n|09Sunny.\r\n");
    AddCharacter(battle.folder, 4, "Zarina", "ZARINA");
    AddCharacter(battle.folder, 5, "Brannoc", "BRANNOC");
    battle.folder.write("1-003.SLP", "Zarina\r\n");

    // Brannoc, logged in, slays Zarina in her sleep.
    userNumber = 5;
    LoadPlayer();
    registered = 1;
    attackMin = attackMax = 500;
    battleKind = BATTLE_KIND_PVP_OFFSET + 4;
    PushKeys("a<enter>");
    ASSERT_EQ(RunGame([] {
                  int16_t victim = 4;
                  RunBattle(victim);
              }),
              Outcome::Returned);
    ASSERT_TRUE(battle.folder.exists("MAIL4.ML"));
    EXPECT_FALSE(battle.folder.exists("1-003.SLP"));

    // Zarina logs in: her mail is the attack report, one message.
    int status = 0;
    std::string out =
        RunRunner({"--date", TODAY, "--time", "40000", "--keys", "zarina<enter>ye", battle.folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(Contains(out, "Unhandled")) << out;
    EXPECT_TRUE(Contains(out, "Brannoc has attacked you in your sleep!")) << out;
    EXPECT_TRUE(Contains(out, "And you were, unfortunately, defeated.")) << out;
    EXPECT_TRUE(Contains(out, "to the shrine. You swear that revenge will one day be yours!")) << out;
    EXPECT_TRUE(out.ends_with("=== waiting ===\n")) << out;

    // A key ends the message, and the mailbox is gone.
    out = RunRunner({"--date", TODAY, "--time", "40000", "--keys", "zarina<enter>yex", battle.folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(Contains(out, "has attacked you")) << out;
    EXPECT_FALSE(battle.folder.exists("MAIL4.ML"));
}

}  // namespace
