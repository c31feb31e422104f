// Seduction and stapled notes: the decision, the proposal in the other
// character's mailbox, the note typed and confirmed, and how the mail
// delivery and the boss characters' daily turn read them back.
#include <algorithm>
#include <filesystem>

#include "records/lists.h"
#include "records/passwords.h"
#include "records/user_record.h"
#include "screen/screen_support.h"
#include "world/other_players_support.h"
#include "world/seduction_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

// The decision for every pair of sexes and each preference. A kind is a
// proposal; anything else is the refusal shown.
TEST(AttemptSeduction, Decisions) {
    const std::string swing = "If you recall, Ann doesn't swing that way.";
    const std::string capable = "Ann isn't actually capable of that.";
    const std::string gay = "Ann is gay, and thus would never agree to it.";
    const std::string passionate = "passionate", herm = "hermaphrodite", gayKind = "gay";
    struct Case {
        std::string player, target;
        std::string byPreference[3];  // preferences 1 to 3
    };
    const Case cases[] = {
        {"M", "M", {swing, gayKind, gayKind}},        {"M", "F", {passionate, passionate, gay}},
        {"M", "H", {herm, herm, gay}},                {"M", "N", {swing, capable, gay}},
        {"M", "B", {swing, capable, gay}},            {"F", "M", {passionate, passionate, gay}},
        {"F", "F", {swing, gayKind, gayKind}},        {"F", "H", {herm, herm, gay}},
        {"F", "N", {swing, capable, gay}},            {"F", "B", {swing, capable, gay}},
        {"H", "M", {herm, herm, herm}},               {"H", "F", {herm, herm, herm}},
        {"H", "H", {herm, herm, herm}},               {"H", "N", {herm, capable, herm}},
        {"H", "B", {herm, capable, herm}},
    };
    for (const Case& c : cases) {
        for (int preference = 1; preference <= 5; ++preference) {
            SCOPED_TRACE(c.player + c.target + " " + std::to_string(preference));
            Others world;
            playerSex = c.player;
            AnnIs(world, c.target, preference);
            Seduce("Ann", ANN);
            std::string outcome = preference == 4   ? "Ann is nonsexual."
                                  : preference == 5 ? "Ann doesn't have normal organs."
                                                    : c.byPreference[preference - 1];
            bool proposal = outcome == passionate || outcome == herm || outcome == gayKind;
            if (proposal) {
                EXPECT_EQ(LineOf(14), Seduced("Ann"));
                ASSERT_EQ(world.mailbox(ANN).size(), 6u);
                EXPECT_EQ(world.mailbox(ANN)[2], outcome);
                EXPECT_EQ(trystToday, 1);
            } else {
                EXPECT_EQ(LineOf(14), outcome);
                EXPECT_TRUE(world.mailbox(ANN).empty());
                EXPECT_EQ(trystToday, 0);
            }
            EXPECT_EQ(proposalKind, "");
        }
    }
}

TEST(AttemptSeduction, TheProposal) {
    struct Case {
        const char* name;
        std::string sex;
        std::string handle;
        int16_t user;
        std::vector<std::string> mail;
    };
    const Case cases[] = {
        {"to a player", "M", "Ann", ANN,
         {"|15Bob tried to seduce you into passionate sex!", "%s", "passionate", "Bob", "4", "he"}},
        {"from a woman", "F", "Cid", 6, {"|15Bob tried to seduce you into passionate sex!", "%s", "passionate", "Bob", "4", "she"}},
        {"from a hermaphrodite", "H", "Ann", ANN,
         {"|15Bob tried to seduce you into hermaphrodite sex!", "%s", "hermaphrodite", "Bob", "4", "it"}},
        // A boss character decides on four more fields: turns, sex, level and
        // the armour's item number.
        {"to a boss", "M", "Quillmere", 3,
         {"|15Bob tried to seduce you into passionate sex!", "%s", "passionate", "Bob", "4", "he", "173", "M", "12", "74"}},
        {"to another boss", "F", "Tolmund", 1,
         {"|15Bob tried to seduce you into passionate sex!", "%s", "passionate", "Bob", "4", "she", "173", "F", "12", "74"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        playerSex = c.sex;
        turnsLeft = 173;
        level = 12;
        equipped(2) = 74;
        world.lines("MAIL" + std::to_string(c.user) + ".ML", {"earlier mail", "%p"});
        Seduce(c.handle, c.user);
        std::vector<std::string> mail = {"earlier mail", "%p"};
        mail.insert(mail.end(), c.mail.begin(), c.mail.end());
        EXPECT_EQ(world.mailbox(c.user), mail);
        EXPECT_EQ(LineOf(14), Seduced(c.handle));
        EXPECT_EQ(trystToday, 1);
    }
}

TEST(AttemptSeduction, OnceADay) {
    Others world;
    Seduce("Ann", ANN);
    EXPECT_EQ(LineOf(14), Seduced("Ann"));
    playerSex = "F";
    Seduce("Cid", 6);
    EXPECT_EQ(LineOf(14), EXHAUSTED);
    EXPECT_TRUE(world.mailbox(6).empty());
    EXPECT_EQ(world.mailbox(ANN).size(), 6u);
    EXPECT_EQ(trystToday, 1);
}

TEST(AttemptSeduction, NothingHappens) {
    struct Case {
        const char* name;
        std::string record;  // "" removes Ann's record; else line 11
    };
    const Case cases[] = {
        {"no record", ""},
        {"preference 0", " 0 "},
        {"preference 6", " 6 "},
        {"preference -1", "-1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        if (c.record.empty())
            std::filesystem::remove(world.folder.dataPath(UserRecordName(ANN)));
        else
            SetLine(world, UserRecordName(ANN), 11, c.record);
        FillRow(14);
        Seduce("Ann", ANN);
        EXPECT_EQ(Row(14), std::string(80, '#'));
        EXPECT_TRUE(world.mailbox(ANN).empty());
        EXPECT_FALSE(world.folder.exists(UserRecordName(ANN)) && c.record.empty());
        EXPECT_EQ(trystToday, 0);
    }
}

TEST(AttemptSeduction, TheHug) {
    struct Case {
        std::string name;
        std::string sex;
        std::string handle;
        int16_t tryst;
        std::string row14;
    };
    // Harro is user 2, a man of preference 1.
    const Case cases[] = {
        {"Dawnthorne", "M", "Harro", 0, HUG},
        {"dawn", "M", "Harro", 0, HUG},
        // It comes before the day's limit.
        {"DAWN", "M", "Harro", 1, HUG},
        {"DAWN", "F", "Harro", 0, Seduced("Harro")},
        {"Dawnthorne", "M", "Ann", 0, Seduced("Ann")},
        {"Dawnie", "M", "Harro", 0, "If you recall, Harro doesn't swing that way."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.sex + " " + c.handle);
        Others world;
        playerName = c.name;
        playerSex = c.sex;
        trystToday = c.tryst;
        int16_t user = c.handle == "Harro" ? 2 : ANN;
        Seduce(c.handle, user);
        EXPECT_EQ(LineOf(14), c.row14);
        EXPECT_EQ(world.mailbox(user).empty(), c.row14 != Seduced(c.handle));
        EXPECT_EQ(trystToday, c.row14 == Seduced(c.handle) ? 1 : c.tryst);
    }
}

// The menu's "!" and "m" reach the proposal and the note.
TEST(ConfrontPlayer, SeducesAndStaples) {
    {
        Others world;
        PushKeys("!");
        ASSERT_EQ(RunGame([] { ConfrontPlayer("Ann"); }), Outcome::Returned);
        EXPECT_EQ(LineOf(14), Seduced("Ann"));
        EXPECT_EQ(world.mailbox(ANN).size(), 6u);
        EXPECT_EQ(keyPressed, "");
    }
    {
        Others world;
        PushKeys("mHello<enter>/s<enter>y");
        ASSERT_EQ(RunGame([] { ConfrontPlayer("Ann"); }), Outcome::Returned);
        EXPECT_EQ(LineOf(14), SENT);
        EXPECT_EQ(world.mailbox(ANN), NoteMail({Padded("Hello")}));
        EXPECT_EQ(keyPressed, "");
    }
}

TEST(StapleMessage, TheScreen) {
    Others world;
    EXPECT_EQ(Staple("Hi<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(LineOf(14), NOTE_PROMPT);
    EXPECT_EQ(Cells(15, 1, 6), " 1: Hi");
    EXPECT_EQ(Cells(16, 1, 4), " 2: ");
    EXPECT_EQ(Foregrounds(15, 1, 4) + Foregrounds(16, 1, 4), "22222222");
    // The second line's field of 72 cells from column 5.
    EXPECT_EQ(Cells(16, 5, 76), std::string(72, ' '));
    EXPECT_EQ(Backgrounds(16, 5, 5), "1");
    for (int row = 17; row <= 22; ++row) EXPECT_EQ(LineOf(row), "") << row;
}

TEST(StapleMessage, Notes) {
    struct Case {
        const char* name;
        std::string keys;
        std::vector<std::string> note;  // the note's lines in the mailbox
    };
    const Case cases[] = {
        {"no line", "/s<enter>y", {}},
        {"one line", "Meet me at the well.<enter>/s<enter>y", {Padded("Meet me at the well.")}},
        {"capital S", "one<enter>/S<enter>y", {Padded("one")}},
        {"blanks around it", "one<enter>  /s <enter>y", {Padded("one")}},
        // "/s" with anything else on its line is a line of the note.
        {"blank inside", "/ s<enter>/s<enter>y", {Padded("/ s")}},
        {"letter after", "/sx<enter>/s<enter>y", {Padded("/sx")}},
        {"word before", "go /s<enter>/s<enter>y", {Padded("go /s")}},
        {"a line left empty", "<enter>two<enter>/s<enter>y", {Padded(""), Padded("two")}},
        {"five lines", "1<enter>2<enter>3<enter>4<enter>5<enter>y",
         {Padded("1"), Padded("2"), Padded("3"), Padded("4"), Padded("5")}},
        // A typed mail code stays a padded text line, and no byte below 32
        // gets into a line.
        {"mail codes typed", "%p<enter>%s<enter>|13%p<enter>/s<enter>y", {Padded("%p"), Padded("%s"), Padded("|13%p")}},
        {"control bytes", std::string("a\x1a\x01\tb") + "<enter>/s<enter>y", {Padded("ab")}},
        {"the whole field", std::string(80, 'x') + "<enter>/s<enter>y", {std::string(72, 'x')}},
        // At the question only "y" and "n" count.
        {"keys before the answer", "one<enter>/s<enter><esc><enter>xy", {Padded("one")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        EXPECT_EQ(Staple(c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(LineOf(14), SENT);
        EXPECT_EQ(world.mailbox(ANN), NoteMail(c.note));
        std::string bytes = world.folder.read("MAIL5.ML");
        for (char byte : bytes) EXPECT_TRUE(byte == '\r' || byte == '\n' || static_cast<unsigned char>(byte) >= 32);
    }
}

TEST(StapleMessage, QuestionAndRefusal) {
    {
        Others world;
        EXPECT_EQ(Staple("one<enter>/s<enter>"), Outcome::WaitingForKeys);
        EXPECT_EQ(LineOf(14), "Do you wish to send this message to Ann?  (Y)es  (N)o");
    }
    {
        Others world;
        world.lines("MAIL5.ML", {"earlier", "%p"});
        EXPECT_EQ(Staple("one<enter>/s<enter><esc>n"), Outcome::Returned);
        EXPECT_EQ(LineOf(14), NOT_SENT);
        EXPECT_EQ(world.mailbox(ANN), std::vector<std::string>({"earlier", "%p"}));
    }
    {
        // A note can be sent any number of times a day, after a proposal too.
        Others world;
        trystToday = 1;
        EXPECT_EQ(Staple("one<enter>/s<enter>y"), Outcome::Returned);
        EXPECT_EQ(Staple("two<enter>/s<enter>y"), Outcome::Returned);
        std::vector<std::string> both = NoteMail({Padded("one")});
        std::vector<std::string> second = NoteMail({Padded("two")});
        both.insert(both.end(), second.begin(), second.end());
        EXPECT_EQ(world.mailbox(ANN), both);
    }
}

// A mailbox that cannot be written (write-protected, a full disk): the
// player is told plainly that nothing was delivered, with the mailbox and
// why, and a proposal that did not arrive leaves the day's proposal unused. Once the mailbox takes
// writes again, the same proposal and note arrive.
TEST(OtherPlayersMail, AMailboxThatCannotBeWritten) {
    for (bool earlierMail : {false, true}) {
        SCOPED_TRACE(earlierMail ? "a mailbox with mail" : "no mailbox yet");
        Others world;
        if (earlierMail) world.lines("MAIL5.ML", {"earlier", "%p"});
        const std::vector<std::string> before = world.mailbox(ANN);
        RefuseWritesTo("MAIL5.ML");

        Seduce("Ann", ANN);
        EXPECT_EQ(LineOf(14), "Your proposal could not be delivered to Ann:");
        EXPECT_EQ(LineOf(15), "data/MAIL5.ML could not be written: the file is write-protected.");
        EXPECT_EQ(Foregrounds(14, 1, 1), "C");
        EXPECT_EQ(trystToday, 0);
        EXPECT_EQ(proposalKind, "");

        EXPECT_EQ(Staple("Meet me.<enter>/s<enter>y"), Outcome::Returned);
        EXPECT_EQ(LineOf(14), "The message could not be delivered to Ann:");
        EXPECT_EQ(LineOf(15), "data/MAIL5.ML could not be written: the file is write-protected.");
        EXPECT_EQ(Foregrounds(14, 1, 1), "C");

        EXPECT_EQ(world.mailbox(ANN), before);
        EXPECT_FALSE(FileIsOpen(76));

        RefuseWritesTo("");
        Seduce("Ann", ANN);
        EXPECT_EQ(LineOf(14), Seduced("Ann"));
        EXPECT_EQ(trystToday, 1);
        EXPECT_EQ(Staple("Meet me.<enter>/s<enter>y"), Outcome::Returned);
        EXPECT_EQ(LineOf(14), SENT);
        EXPECT_EQ(world.mailbox(ANN).size(), before.size() + 6 + NoteMail({Padded("Meet me.")}).size());
    }
}

// What players send to one mailbox stops well below the largest data file:
// a note or a proposal that would take the mailbox beyond the limit is
// refused, says so to its sender and changes nothing (the day's proposal is
// not used up). A note that fits to the byte still goes.
TEST(OtherPlayersMail, AMailboxTakesNoMoreThanPlayersMaySend) {
    std::vector<std::string> note = NoteMail({Padded(std::string(72, 'x')), Padded(std::string(72, 'x')),
                                              Padded(std::string(72, 'x')), Padded(std::string(72, 'x')),
                                              Padded(std::string(72, 'x'))});
    int64_t noteBytes = 0;
    for (const std::string& line : note) noteBytes += static_cast<int64_t>(line.size()) + 2;
    std::string keys;
    for (int line = 0; line < 5; ++line) keys += std::string(72, 'x') + "<enter>";
    keys += "y";

    Others world;
    // Mail up to one note short of the limit, in lines of 100 bytes.
    std::vector<std::string> earlier;
    int64_t held = 0;
    while (held + 200 <= PLAYER_MAIL_LIMIT - noteBytes) {
        earlier.push_back(std::string(98, 'm'));
        held += 100;
    }
    const std::string rest(static_cast<size_t>(PLAYER_MAIL_LIMIT - noteBytes - held - 2), 'r');
    earlier.push_back(rest);
    world.lines("MAIL5.ML", earlier);
    ASSERT_EQ(static_cast<int64_t>(world.folder.read("MAIL5.ML").size()) + noteBytes, PLAYER_MAIL_LIMIT);

    EXPECT_EQ(Staple(keys), Outcome::Returned);
    EXPECT_EQ(LineOf(14), SENT);
    const std::string full = world.folder.read("MAIL5.ML");
    EXPECT_EQ(static_cast<int64_t>(full.size()), PLAYER_MAIL_LIMIT);

    EXPECT_EQ(Staple("Hi.<enter>/s<enter>y"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), "The message could not be delivered to Ann:");
    EXPECT_EQ(LineOf(15), "Ann's mailbox is full until Ann reads it.");
    EXPECT_EQ(Foregrounds(14, 1, 1), "C");
    Seduce("Ann", ANN);
    EXPECT_EQ(LineOf(14), "Your proposal could not be delivered to Ann:");
    EXPECT_EQ(LineOf(15), "Ann's mailbox is full until Ann reads it.");
    EXPECT_EQ(trystToday, 0);
    EXPECT_EQ(world.folder.read("MAIL5.ML"), full);
    EXPECT_FALSE(FileIsOpen(76));
}
