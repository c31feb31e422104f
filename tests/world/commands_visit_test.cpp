// Whole visits through the runner on the fixture world: the statistics,
// riding, the magic command and a note stapled to a sleeping character.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "world/visit_runner_support.h"

using namespace dravenmoor::harness;
using namespace dravenmoor::world_test;

namespace {

// A new character: its password confirmed, the title menu, its handle, sex
// and preference confirmed, the hints, no story, the start region and a
// key; then the news log is left.
std::vector<std::string> NewCharacter(const std::string& password, const std::string& handle, const std::string& sex,
                                      const std::string& region) {
    return {"--keys", password + "<enter>y", "--keys", "e",      "--keys", handle + "<enter>" + sex + "1y",
            "--keys", "xn" + region + "x",   "--keys", "q"};
}

// An existing character logs in and enters the world; its mail comes first.
std::vector<std::string> LogIn(const std::string& password) {
    return {"--keys", password + "<enter>y", "--keys", "e"};
}

// The quit question answered yes, and a key for the end screen.
const std::vector<std::string> QUIT = {"--keys", "qy", "--keys", "x"};

// One visit on 12-14-2026 from 10:00; returns the screen rows of the
// runner's output (row 1 is element 0) and its last line.
std::vector<std::string> RunVisit(const GameFolder& folder, std::vector<std::string> keys) {
    std::vector<std::string> arguments = {"--date", "12-14-2026", "--time", "36000"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    arguments.push_back(folder.path());
    int status = 0;
    std::string out = RunRunner(arguments, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find("Unhandled"), std::string::npos) << out;
    return ScreenLines(out);
}

std::vector<std::string> Plus(std::vector<std::string> keys, const std::vector<std::string>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

}  // namespace

TEST(CommandsVisit, ANewCharacterViewsItsStatistics) {
    GameFolder folder;
    PrepareVisit(folder);
    std::vector<std::string> rows = RunVisit(folder, Plus(NewCharacter("newpass", "bob", "m", "1"), {"--keys", "v"}));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[25], "=== waiting ===");
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 13, rows.begin() + 22),
              std::vector<std::string>({
                  "Stats for Bob (level 1)",
                  "",
                  "Experience   : 0, need 40 for level-up",
                  "Health       : 20 / 20",
                  "Magic        : 10 / 10",
                  "Strength     : base 0, damage range 0 to 10, no elemental power",
                  "Defense      : 5% blocking, 5% evasion",
                  "Armor stats  : no strength, no weakness",
                  "Gold on hand : 100",
              }));
}

// The Phorax gate's cart goes to the stone circle without a turn.
TEST(CommandsVisit, ANewCharacterRidesTheCart) {
    GameFolder folder;
    PrepareVisit(folder);
    std::vector<std::string> rows = RunVisit(folder, Plus(NewCharacter("newpass", "bob", "m", "3"), {"--keys", "x"}));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[25], "=== waiting ===");
    EXPECT_NE(rows[3].find("STONE CIRCLE"), std::string::npos) << rows[3];
    EXPECT_TRUE(rows[5].starts_with("    Phorax ")) << rows[5];
    EXPECT_TRUE(rows[7].starts_with("    071 ")) << rows[7];
    EXPECT_NE(rows[11].find("Turns:    250"), std::string::npos) << rows[11];
    EXPECT_EQ(rows[13], "A ring of old stones hums with power.");
}

TEST(CommandsVisit, ANewCharacterKnowsNoMagic) {
    GameFolder folder;
    PrepareVisit(folder);
    std::vector<std::string> rows = RunVisit(folder, Plus(NewCharacter("newpass", "bob", "m", "1"), {"--keys", "m"}));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[25], "=== waiting ===");
    EXPECT_EQ(rows[13], "You don't know any magic yet!");
    // The place's art is still on the screen: the book drew nothing.
    EXPECT_NE(rows[7].find("Eagle village green"), std::string::npos) << rows[7];
}

// Ann goes to sleep at the Phorax gate; Bob, new there, finds her asleep and
// staples a note to her back; her next visit shows it.
TEST(CommandsVisit, ANoteStapledToASleeperIsReadAtItsNextVisit) {
    GameFolder folder;
    PrepareVisit(folder);
    std::vector<std::string> rows = RunVisit(folder, Plus(NewCharacter("annpass", "ann", "f", "3"), QUIT));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "=== ended ===");
    EXPECT_EQ(folder.read("3-070.SLP"), "Ann\r\n");

    rows = RunVisit(folder, Plus(NewCharacter("bobpass", "bob", "m", "3"), {"--keys", "p"}));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[13], "Interact with:");
    EXPECT_EQ(rows[14], " 1) Ann");
    EXPECT_EQ(rows[15], " Q) Cancel");

    rows = RunVisit(folder, Plus(Plus(LogIn("bobpass"), {"--keys", "q", "--keys", "p1m",
                                                         "--keys", "Wake up, Ann!<enter>/s<enter>y"}),
                                 QUIT));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "=== ended ===");

    rows = RunVisit(folder, LogIn("annpass"));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[25], "=== waiting ===");
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 9),
              std::vector<std::string>({
                  "Bob stapled a message to your back while you slept.",
                  "It reads as follows:",
                  "",
                  "Wake up, Ann!",
                  "",
                  "To write a response, you must first locate Bob!",
                  "",
                  "<press any key to continue>",
                  "",
              }));
}
