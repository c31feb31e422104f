// Proposals and stapled notes as their receivers meet them: a player's mail
// delivery and the boss characters' daily turn.
#include <gtest/gtest.h>

#include "records/lists.h"
#include "records/passwords.h"
#include "screen/screen_support.h"
#include "visit/visit.h"
#include "world/other_players_support.h"
#include "world/seduction_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

// Ann's next visit shows the note as Bob typed it, one message with one
// pause: a typed "%p" does not end it.
TEST(StapleMessage, ReadByTheMailDelivery) {
    Others world;
    ASSERT_EQ(Staple("Meet me at the well.<enter>%p<enter>|12Come alone.<enter>/s<enter>y"), Outcome::Returned);
    std::vector<std::vector<std::string>> screens;
    std::vector<std::string> colours;
    SetKeyWaitHook([&] {
        screens.push_back(LinesOf(1, 11));
        colours.push_back(Foregrounds(1, 1, 1) + Foregrounds(4, 1, 1) + Foregrounds(6, 1, 1));
    });
    ResetPlayerState();
    userNumber = ANN;
    playerName = "Ann";
    PushKeys("x");
    ASSERT_EQ(RunGame(DeliverMail), Outcome::Returned);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0], std::vector<std::string>({
                              "Bob stapled a message to your back while you slept.",
                              "It reads as follows:",
                              "",
                              "Meet me at the well.",
                              "%p",
                              "Come alone.",
                              "",
                              "To write a response, you must first locate Bob!",
                              "",
                              "<press any key to continue>",
                              "",
                          }));
    EXPECT_EQ(colours[0], "DAC");
    EXPECT_FALSE(world.folder.exists("MAIL5.ML"));
}

namespace {

// The bosses' next day: their records were saved today, so the clock moves
// on a day; their reply files hold "Reply 1" to "Reply 10", next reply 1.
void PlayTheBossesNextDay(const Others& world) {
    for (const char* name : {"TOLM.RES", "HARR.RES", "QUIL.RES"}) {
        std::vector<std::string> lines;
        for (int i = 1; i <= 10; ++i) lines.push_back(EncodePassword("Reply " + std::to_string(i)));
        lines.push_back(" 1");
        world.lines(name, lines);
    }
    world.folder.copyShipped("RANKTEMP.ANS");
    SetTestClock("12-15-2026", 36000);
    ASSERT_EQ(RunGame(PlayBossTurns), Outcome::Returned);
}

}  // namespace

// Each boss decides on the four extra fields of a proposal; the answer
// reaches the proposer's mailbox.
TEST(AttemptSeduction, AnsweredByTheBosses) {
    struct Case {
        const char* name;
        std::string boss;
        int16_t user;
        std::string sex;
        int16_t turns;
        int16_t level;
        int16_t armour;
        std::string answer;
    };
    const Case cases[] = {
        {"unlimited turns", "Tolmund", 1, "F", 1000, 1, 68, "%y"},
        {"limited turns", "Tolmund", 1, "F", 999, 1, 68, "%n"},
        {"a woman of level 23", "Harro", 2, "F", 250, 23, 68, "%y"},
        {"a woman of level 39", "Harro", 2, "F", 250, 39, 68, "%n"},
        {"a man in armour 74", "Quillmere", 3, "M", 250, 1, 74, "%y"},
        {"a man in armour 73", "Quillmere", 3, "M", 250, 1, 73, "%n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        world.lines(PASSWORD_LIST, {"*", "*", "*", "bob", "ann", "cid", "dee"});
        playerSex = c.sex;
        turnsLeft = c.turns;
        level = c.level;
        equipped(2) = c.armour;
        Seduce(c.boss, c.user);
        ASSERT_EQ(world.mailbox(c.user).size(), 10u);
        PlayTheBossesNextDay(world);
        std::vector<std::string> answer = world.mailbox(BOB);
        ASSERT_EQ(answer.size(), 5u);
        EXPECT_EQ(answer[0].substr(3), "You just remembered what happened with " + c.boss + "...");
        EXPECT_EQ(answer[4], c.answer);
        EXPECT_FALSE(world.folder.exists("MAIL" + std::to_string(c.user) + ".ML"));
    }
}

// A boss answers the first note of its day with its next reply.
TEST(StapleMessage, AnsweredByABoss) {
    Others world;
    world.lines(PASSWORD_LIST, {"*", "*", "*", "bob", "ann", "cid", "dee"});
    ASSERT_EQ(Staple("Give back my sword!<enter>/s<enter>y", "Harro", 2), Outcome::Returned);
    PlayTheBossesNextDay(world);
    EXPECT_EQ(world.mailbox(BOB), NoteMail({"Reply 1"}, "Harro"));
    EXPECT_EQ(world.folder.read("HARR.RES").substr(world.folder.read("HARR.RES").size() - 4), " 2\r\n");
}

