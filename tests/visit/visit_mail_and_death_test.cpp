// Whole visits on the shipped data: the first start shows the password field
// without an error, and a character that died earlier today reads its mail
// and the news and then dies again.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/passwords.h"
#include "records/user_record.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string TODAY = "03-02-2027";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void CopyShippedData(const harness::GameFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
}

TEST(ShippedVisit, AFreshInstallStartsAtThePasswordField) {
    harness::GameFolder folder;
    CopyShippedData(folder);
    int status = 0;
    std::string out = RunRunner({"--date", TODAY, "--time", "36000", folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(Contains(out, "Unhandled")) << out;
    EXPECT_TRUE(Contains(out, "Password:")) << out;
    EXPECT_TRUE(out.ends_with("=== waiting ===\n"));
    // The boss characters had their day and sleep on their squares.
    EXPECT_EQ(folder.read("6-045.SLP"), "Tolmund\r\n");
    EXPECT_EQ(folder.read("4-072.SLP"), "Harro\r\n");
    EXPECT_EQ(folder.read("5-018.SLP"), "Quillmere\r\n");
}

TEST(ShippedVisit, ACharacterDeadSinceEarlierTodayGetsMailNewsAndDeath) {
    Headless console(TODAY);
    CopyShippedData(console.folder);
    console.folder.write("YOU-DIED.ANS", "\x1b[2JYOU DIED");
    console.folder.write("DRAVEND.ANS", "\x1b[2JTHE END");
    // Zarina, user 4, saved dead today at her revive point.
    ResetPlayerState();
    playerName = "Zarina";
    locationCode = revivePoint = "1-003";
    hp = 0;
    experience = 1000;
    gold = 100;
    WriteUserRecord(4);
    console.folder.write("USERS.DAT", console.folder.read("USERS.DAT") + StoredPasswordForm("ZARINA") + "\r\n");
    console.folder.write("USERS.HND", console.folder.read("USERS.HND") + "Zarina\r\n");
    console.folder.write("MAIL4.ML", "|12Someone was here.\r\n%p\r\n");

    std::vector<std::string> screens;
    SetKeyWaitHook([&] { screens.push_back(Row(1)); });
    // The password, the question, the title menu's "e", then a key each for
    // the mail, the news log and the two death screens.
    PushKeys("zarina<enter>yeaqbc");
    EXPECT_EQ(RunGame(RunMainProgram), Outcome::Ended);
    ASSERT_EQ(screens.size(), 13u);
    EXPECT_EQ(screens[9], "Someone was here.");
    EXPECT_EQ(screens[10], "** ORLAVIAN NEWS LOG FOR " + TODAY + " **");
    EXPECT_EQ(screens[11], "YOU DIED");
    EXPECT_EQ(screens[12], "THE END");

    // One death, one penalty: the losses were taken when Zarina died.
    userNumber = 4;
    LoadPlayer();
    EXPECT_EQ(hp, 0);
    EXPECT_EQ(experience, 1000);
    EXPECT_EQ(gold, 100);
    EXPECT_FALSE(console.folder.exists("MAIL4.ML"));
    EXPECT_FALSE(console.folder.exists("1-003.SLP"));
    EXPECT_TRUE(Contains(console.folder.read("DRVSCORE.LST"), "Dead    "));
}

}  // namespace
