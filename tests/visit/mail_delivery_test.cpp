// Mail delivery: mailboxes as fixtures, the screens they give, the answers
// to proposals and the experience changes.
#include <gtest/gtest.h>

#include "records/journal.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "support/harness.h"
#include "visit/visit_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string PRESS_KEY = "<press any key to continue>";
const std::string PROPOSAL_FROM_AL =
    "|15Al tried to seduce you into passionate sex!\r\n%s\r\npassionate\r\nAl\r\n4\r\nhe\r\n";

const std::string NEWS_HEAD = "12-14-2026\r\n|09Sunny\r\n";

// The player Bob, user 5 of five registered users, in the play regime.
struct Delivery {
    Headless console;
    std::vector<std::string> screensAtKeys;  // rows 1-4 at every key wait

    Delivery() {
        set_skip_on_error();
        ResetPlayerState();
        userNumber = 5;
        playerName = "Bob";
        experience = 100;
        textColour = 7;
        console.folder.write("USERS.DAT", "*\r\n*\r\n*\r\nXYZ\r\nABC\r\n");
        console.folder.write("NEWS.TDY", NEWS_HEAD);
        SetKeyWaitHook([this] { screensAtKeys.push_back(Row(1) + "/" + Row(2) + "/" + Row(3) + "/" + Row(4)); });
    }
    Outcome deliver(const std::string& mailbox, const std::string& keys) {
        console.folder.write("MAIL5.ML", mailbox);
        PushKeys(keys);
        return RunGame(DeliverMail);
    }
    // The news lines added to the news file.
    std::string news() const { return console.folder.read("NEWS.TDY").substr(NEWS_HEAD.size()); }
};

TEST(MailDelivery, PlainTextWithoutACodeIsShownWithoutAPause) {
    Delivery mail;
    EXPECT_EQ(mail.deliver("Hello there\r\n", ""), Outcome::Returned);
    EXPECT_EQ(Row(1), "Hello there");
    EXPECT_EQ(ScreenForeground(1, 1), 10);
    EXPECT_TRUE(mail.screensAtKeys.empty());
    EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
}

TEST(MailDelivery, EachEndOfMessageGivesItsOwnScreen) {
    Delivery mail;
    EXPECT_EQ(mail.deliver("|12Line one\r\nLine two\r\n%p\r\n|14Second\r\n%p\r\nAfter the last code\r\n", "ab"),
              Outcome::Returned);
    ASSERT_EQ(mail.screensAtKeys.size(), 2u);
    EXPECT_EQ(mail.screensAtKeys[0], "Line one/Line two//" + PRESS_KEY);
    EXPECT_EQ(mail.screensAtKeys[1], "Second//" + PRESS_KEY + "/");
    // Lines after the last code line are shown without a pause.
    EXPECT_EQ(Row(1), "After the last code");
    EXPECT_EQ(keyPressed, "");
    EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
}

TEST(MailDelivery, LinesKeepTheirColours) {
    Delivery mail;
    EXPECT_EQ(mail.deliver("|12Line one\r\n%p\r\n", ""), Outcome::WaitingForKeys);
    EXPECT_EQ(ScreenForeground(1, 1), 12);
    EXPECT_EQ(ScreenForeground(3, 1), 10);
}

TEST(MailDelivery, AColourCodeBeforeTheEndCodeStillEndsTheMessage) {
    Delivery mail;
    EXPECT_EQ(mail.deliver("Text\r\n|07%p\r\nMore\r\n", "a"), Outcome::Returned);
    ASSERT_EQ(mail.screensAtKeys.size(), 1u);
    // The line itself is printed, then the message ends.
    EXPECT_EQ(mail.screensAtKeys[0], "Text/%p//" + PRESS_KEY);
    EXPECT_EQ(Row(1), "More");
}

TEST(MailDelivery, OnlyAnEndCodeShowsTheKeyPromptOnRowTwo) {
    Delivery mail;
    EXPECT_EQ(mail.deliver("%p\r\n", "a"), Outcome::Returned);
    ASSERT_EQ(mail.screensAtKeys.size(), 1u);
    EXPECT_EQ(mail.screensAtKeys[0], "/" + PRESS_KEY + "//");
}

TEST(MailDelivery, NoMailboxOrAnEmptyOneShowsNothing) {
    Delivery mail;
    PrintLine("left on the screen");
    EXPECT_EQ(RunGame(DeliverMail), Outcome::Returned);
    EXPECT_EQ(Row(1), "left on the screen");
    EXPECT_EQ(mail.deliver("", ""), Outcome::Returned);
    EXPECT_EQ(Row(1), "left on the screen");
    EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
}

TEST(MailDelivery, AnswersToOwnProposalsChangeExperience) {
    struct Case {
        const char* code;
        int16_t before;
        int16_t after;
    };
    const Case cases[] = {
        {"%y", 100, 125}, {"%y", 25470, 25480}, {"%y", 25480, 25480},
        {"%n", 100, 50},  {"%n", 30, 0},        {"%n", 50, 0},
    };
    for (const Case& c : cases) {
        Delivery mail;
        experience = c.before;
        std::string box = std::string("|13You just remembered what happened with Al...\r\n") + c.code + "\r\n";
        EXPECT_EQ(mail.deliver(box, "a"), Outcome::Returned) << c.code << " " << c.before;
        EXPECT_EQ(experience, c.after) << c.code << " " << c.before;
        // The code ends the message like "%p".
        EXPECT_EQ(mail.screensAtKeys.size(), 1u);
    }
}

TEST(MailDelivery, CodesCountOnlyAsWholeLines) {
    Delivery mail;
    EXPECT_EQ(mail.deliver("|05%y\r\n %n\r\n%s \r\n", ""), Outcome::Returned);
    EXPECT_EQ(experience, 100);
    EXPECT_EQ(Row(1), "%y");
    EXPECT_EQ(Row(2), " %n");
    EXPECT_EQ(Row(3), "%s");
}

TEST(MailDelivery, AProposalAnsweredYesOrNo) {
    struct Case {
        const char* keys;  // ignored keys first, then the answer and the key of the pause
        int16_t before;
        int16_t after;
        std::vector<std::string> screen;  // rows 1-3 after the answer
        std::string mailed;
        std::string newsLine;
    };
    const Case cases[] = {
        {"<enter><esc><up>xya", 100, 125,
         {"Mmmm... what a night...", "", "Experience up by 25!"},
         "|13You just remembered what happened with Bob...\r\n|13and it was WILD...\r\n\r\n"
         "|05Experience up by 25!\r\n%y\r\n",
         "|13Bob and Al had wild passionate sex last night!\r\n"},
        {"Ya", 25470, 25480, {"Mmmm... what a night...", "", "Experience up by 25!"}, "", ""},
        {"Na", 100, 150,
         {"How dare he suggest that! Maybe he'll think twice next time...", "", "Experience up by 50!"},
         "|06You just remembered what happened with Bob...\r\n|06and it hurt... it was quite a slap...\r\n\r\n"
         "|01Experience down by 50!\r\n%n\r\n",
         "|06Bob slapped Al for suggesting a night of passionate sex!\r\n"},
        {"na", 25480, 25480, {}, "", ""},
    };
    for (const Case& c : cases) {
        Delivery mail;
        experience = c.before;
        EXPECT_EQ(mail.deliver(PROPOSAL_FROM_AL, c.keys), Outcome::Returned) << c.keys;
        // The question stands under the headline; the ignored keys leave it.
        ASSERT_GE(mail.screensAtKeys.size(), 2u);
        for (size_t i = 0; i + 1 < mail.screensAtKeys.size(); ++i)
            EXPECT_EQ(mail.screensAtKeys[i], "Al tried to seduce you into passionate sex!//Did you accept?  (Y)es  (N)o/");
        if (!c.screen.empty()) {
            EXPECT_EQ(mail.screensAtKeys.back(), c.screen[0] + "/" + c.screen[1] + "/" + c.screen[2] + "/");
        }
        EXPECT_EQ(experience, c.after) << c.keys;
        if (!c.mailed.empty()) {
            EXPECT_EQ(mail.console.folder.read("MAIL4.ML"), c.mailed);
        }
        if (!c.newsLine.empty()) {
            EXPECT_EQ(mail.news(), c.newsLine);
        }
        EXPECT_TRUE(proposalKind.empty() && proposerName.empty() && proposerNumber.empty() && proposerPronoun.empty());
        EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
    }
}

TEST(MailDelivery, TheAnswerFollowsMailAlreadyWaiting) {
    Delivery mail;
    mail.console.folder.write("MAIL4.ML", "|12Someone has attacked you in your sleep!\r\n");
    mail.deliver(PROPOSAL_FROM_AL, "ya");
    std::string box = mail.console.folder.read("MAIL4.ML");
    EXPECT_EQ(box.rfind("|12Someone has attacked you in your sleep!\r\n|13You just remembered", 0), 0u);
}

TEST(MailDelivery, AProposalToABossShowsItsExtraFieldsAsText) {
    Delivery mail;
    mail.deliver("|15Al tried to seduce you into gay sex!\r\n%s\r\ngay\r\nAl\r\n4\r\nhe\r\n1000\r\nM\r\n30\r\n74\r\n",
                  "ya");
    EXPECT_EQ(Row(1), "1000");
    EXPECT_EQ(Row(4), "74");
}

// A number read from a mailbox names a mailbox only when it is the plain
// number of a registered user.
TEST(MailDelivery, AnAnswerGoesOnlyToARegisteredUser) {
    const char* numbers[] = {"../USERS", "04", "6", "0", "", "4 ", "-4", "99999999"};
    for (const char* number : numbers) {
        Delivery mail;
        std::vector<std::string> before = mail.console.folder.files();
        std::string box = std::string("Headline\r\n%s\r\nwild\r\nAl\r\n") + number + "\r\nhe\r\n";
        EXPECT_EQ(mail.deliver(box, "ya"), Outcome::Returned) << number;
        std::vector<std::string> after = mail.console.folder.files();
        EXPECT_EQ(after, std::vector<std::string>({"NEWS.TDY", "USERS.DAT"})) << number;
        // The news line and the experience still follow the answer.
        EXPECT_EQ(mail.news(), "|13Bob and Al had wild wild sex last night!\r\n") << number;
        EXPECT_EQ(experience, 125) << number;
    }
}

// A proposal cut off after its "%s" is no proposal: no question, no answer,
// no news line and no experience; its headline is shown like any text.
TEST(MailDelivery, AProposalCutShortIsSkipped) {
    for (const char* fields : {"", "passionate\r\n", "passionate\r\nAl\r\n", "passionate\r\nAl\r\n4\r\n"}) {
        SCOPED_TRACE(fields);
        Delivery mail;
        EXPECT_EQ(mail.deliver(std::string("|15Al tried to seduce you into passionate sex!\r\n%s\r\n") + fields, ""),
                  Outcome::Returned);
        EXPECT_TRUE(mail.screensAtKeys.empty());
        EXPECT_EQ(Row(1), "Al tried to seduce you into passionate sex!");
        EXPECT_EQ(Row(3), "");
        EXPECT_FALSE(mail.console.folder.exists("MAIL4.ML"));
        EXPECT_EQ(mail.news(), "");
        EXPECT_EQ(experience, 100);
        EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
    }
}

// The player's own proposal answered in the same delivery: the answer waits
// in a new mailbox for the next visit instead of going with the old one.
TEST(MailDelivery, AnAnswerToTheMailboxBeingReadIsKept) {
    Delivery mail;
    EXPECT_EQ(mail.deliver("Headline\r\n%s\r\nodd\r\nBob\r\n5\r\nhe\r\n", "ya"), Outcome::Returned);
    EXPECT_EQ(mail.console.folder.read("MAIL5.ML"),
              "|13You just remembered what happened with Bob...\r\n|13and it was WILD...\r\n\r\n"
              "|05Experience up by 25!\r\n%y\r\n");
    // The next delivery gives the proposer's share.
    experience = 100;
    mail.screensAtKeys.clear();
    PushKeys("a");
    EXPECT_EQ(RunGame(DeliverMail), Outcome::Returned);
    EXPECT_EQ(experience, 125);
    EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
}

TEST(MailDelivery, AnAttackReportEndsAtItsEndCode) {
    Delivery mail;
    std::string report =
        "|12Al has attacked you in your sleep!\r\n|04And you were, unfortunately, defeated.\r\n"
        "|04You lost 1/10 of your experience, 1/2 of your gold, and have been returned\r\n"
        "|04to the shrine. You swear that revenge will one day be yours!\r\n%p\r\n"
        "|12Cy has attacked you in your sleep!\r\n";
    EXPECT_EQ(mail.deliver(report, "a"), Outcome::Returned);
    ASSERT_EQ(mail.screensAtKeys.size(), 1u);
    EXPECT_EQ(mail.screensAtKeys[0],
              "Al has attacked you in your sleep!/And you were, unfortunately, defeated./"
              "You lost 1/10 of your experience, 1/2 of your gold, and have been returned/"
              "to the shrine. You swear that revenge will one day be yours!");
    // A fight cut short leaves its headline without an end: shown, no pause.
    EXPECT_EQ(Row(1), "Cy has attacked you in your sleep!");
}

}  // namespace

namespace {

// Bob as a saved character: registered, with his record on disk.
struct SavedDelivery : Delivery {
    SavedDelivery() {
        registered = 1;
        locationCode = revivePoint = "1-003";
        WriteUserRecord(5);
        console.folder.write("USERS.DAT", "*\r\n*\r\n*\r\nXYZ\r\nABC\r\nDEF\r\n");
    }
    // Answers the mail as it comes: yes to a question, a key at a pause.
    void answerEverything() {
        SetScriptEndHook([] { return ScreenText().find("Did you accept?") != std::string::npos ? "y" : "x"; });
    }
    int16_t savedExperience() const {
        int16_t inMemory = experience;
        userNumber = 5;
        LoadPlayer();
        int16_t saved = experience;
        experience = inMemory;
        return saved;
    }
};


const std::string MIXED_MAILBOX =
    "|14A note\r\n%p\r\n" + PROPOSAL_FROM_AL +
    "|13You just remembered what happened with Di...\r\n%y\r\n"
    "|15Cy tried to seduce you into gay sex!\r\n%s\r\ngay\r\nCy\r\n6\r\nhe\r\n";

}  // namespace

// A delivery that stops at any of its key waits (the window closed, keys
// run out) and is taken up again at the next visit answers every proposal
// once and applies every answer once, and what it changed is kept.
TEST(MailDelivery, ADeliveryStoppedAnywhereAnswersEachProposalOnce) {
    for (int keys = 0; keys <= 6; ++keys) {
        SCOPED_TRACE(keys);
        SavedDelivery mail;
        mail.console.folder.write("MAIL5.ML", MIXED_MAILBOX);
        std::string script;
        for (int key = 0; key < keys; ++key) script += key == 1 || key == 4 ? "y" : "x";
        PushKeys(script);
        EXPECT_EQ(RunGame(DeliverMail), keys == 6 ? Outcome::Returned : Outcome::WaitingForKeys);
        // The next visit: the player is loaded again from the record.
        userNumber = 5;
        LoadPlayer();
        mail.answerEverything();
        EXPECT_EQ(RunGame(DeliverMail), Outcome::Returned);
        EXPECT_EQ(visit_test::Occurrences(mail.console.folder.read("MAIL4.ML"), "%y"), 1u);
        EXPECT_EQ(visit_test::Occurrences(mail.console.folder.read("MAIL6.ML"), "%y"), 1u);
        EXPECT_EQ(mail.news(), "|13Bob and Al had wild passionate sex last night!\r\n"
                               "|13Bob and Cy had wild gay sex last night!\r\n");
        EXPECT_EQ(experience, 175);
        EXPECT_EQ(mail.savedExperience(), 175);
        EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
    }
}

// What the delivery changed is in the record as soon as the delivery is
// over, before the news log that follows can be closed on it.
TEST(MailDelivery, WhatTheDeliveryChangedIsSaved) {
    struct Case {
        const char* mailbox;
        const char* keys;
        int16_t saved;
    };
    const Case cases[] = {
        {"Di says\r\n%y\r\n", "x", 125},
        {"Di says\r\n%n\r\n", "x", 50},
        {"Headline\r\n%s\r\nwild\r\nAl\r\n4\r\nhe\r\n", "nx", 150},
        {"Just words\r\n%p\r\n", "x", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mailbox);
        SavedDelivery mail;
        EXPECT_EQ(mail.deliver(c.mailbox, c.keys), Outcome::Returned);
        EXPECT_EQ(mail.savedExperience(), c.saved);
    }
}

// The window closed on the pause after an answer: the answer was mailed and
// saved already, and nothing of it happens again.
TEST(MailDelivery, ClosingTheWindowAfterAnAnswerKeepsItOnce) {
    SavedDelivery mail;
    SetKeyWaitHook([] {
        if (ScreenText().find("what a night") != std::string::npos) request_close();
    });
    EXPECT_EQ(mail.deliver(PROPOSAL_FROM_AL + "Later\r\n%p\r\n", "yx"), Outcome::WindowClosed);
    EXPECT_EQ(mail.console.folder.read("MAIL5.ML"), "Later\r\n%p\r\n");
    EXPECT_EQ(visit_test::Occurrences(mail.console.folder.read("MAIL4.ML"), "%y"), 1u);
    EXPECT_EQ(mail.savedExperience(), 125);
}

// An answer left in its journal by a visit stopped right after the journal
// was written, and the answerer's record changed by hand before the next
// start: every step of the answer follows its record, so nothing of it is
// carried out. The message stays in the mailbox, no mail goes to the
// proposer, and the news tells nothing. So for an answer to a proposal and
// for the answer to one's own proposal read.
TEST(MailDelivery, AnAnswerLeftBehindIsCarriedOutOnlyWithItsRecord) {
    struct Case {
        std::string mailbox, keys;
    };
    const Case cases[] = {
        {PROPOSAL_FROM_AL + "Later\r\n%p\r\n", "y"},
        {"|13You just remembered what happened with Di...\r\n%y\r\nLater\r\n%p\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mailbox);
        SavedDelivery mail;
        mail.console.folder.write("MAIL5.ML", c.mailbox);
        EndRunBeforeFileChange(2);
        PushKeys(c.keys);
        EXPECT_EQ(RunGame(DeliverMail), Outcome::WindowClosed);
        abandon_open_files();
        EndRunBeforeFileChange(0);
        ASSERT_TRUE(mail.console.folder.exists("CHANGES.JNL"));
        std::string record = mail.console.folder.read("USER5");
        ASSERT_NE(record.find("\r\n 100 "), std::string::npos);
        record.replace(record.find("\r\n 100 "), 7, "\r\n 777 ");
        mail.console.folder.write("USER5", record);

        std::vector<StartingChanges> found;
        EXPECT_EQ(RunGame([&] { found = FinishInterruptedChanges(); }), Outcome::Returned);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
        EXPECT_EQ(mail.console.folder.read("USER5"), record);
        EXPECT_EQ(mail.console.folder.read("MAIL5.ML"), c.mailbox);
        EXPECT_FALSE(mail.console.folder.exists("MAIL4.ML"));
        EXPECT_EQ(mail.news(), "");
    }
}

// A proposal at the top of a mailbox of many megabytes (about 20 MB here;
// a data file may reach 64 MB) is answered like any other: the change holds
// only what the mailbox's cut needs, not the mailbox.
TEST(MailDelivery, AProposalInAMailboxOfManyMegabytesIsAnswered) {
    SavedDelivery mail;
    std::string note;
    for (int i = 0; i < 60; ++i) note += "|14A long note, line after line, that fills the mailbox up to its brim.\r\n";
    note += "%p\r\n";
    std::string rest;
    while (rest.size() < 20u * 1024 * 1024) rest += note;
    mail.console.folder.write("MAIL5.ML", PROPOSAL_FROM_AL + rest);
    PushKeys("y");
    EXPECT_EQ(RunGame(DeliverMail), Outcome::WaitingForKeys);
    EXPECT_TRUE(mail.console.folder.read("MAIL5.ML") == rest);
    EXPECT_EQ(visit_test::Occurrences(mail.console.folder.read("MAIL4.ML"), "%y"), 1u);
    EXPECT_EQ(mail.news(), "|13Bob and Al had wild passionate sex last night!\r\n");
    EXPECT_EQ(mail.savedExperience(), 125);
    EXPECT_FALSE(mail.console.folder.exists("CHANGES.JNL"));
}

// The limit on what players send to a mailbox does not hold the game's own
// mail: an answer reaches a proposer whose mailbox other players filled
// beyond it.
TEST(MailDelivery, AnAnswerReachesAMailboxPlayersFilled) {
    SavedDelivery mail;
    std::string filled;
    while (filled.size() < 100u * 1024) filled += "|14A note of another player, one of very many.\r\n%p\r\n";
    mail.console.folder.write("MAIL4.ML", filled);
    EXPECT_EQ(mail.deliver(PROPOSAL_FROM_AL, "y"), Outcome::WaitingForKeys);
    const std::string box = mail.console.folder.read("MAIL4.ML");
    EXPECT_EQ(box.substr(0, filled.size()), filled);
    EXPECT_EQ(visit_test::Occurrences(box.substr(filled.size()), "%y"), 1u);
}

// A mailbox is written once as it is read out, not once a message: a
// reading costs in proportion to the mailbox, not to its square. A message
// that was only shown leaves the file with the reading's end (or with the
// next answer), so a delivery stopped before shows it again at the next
// visit.
TEST(MailDelivery, AMailboxIsWrittenOnceAReadingNotOnceAMessage) {
    std::string mailbox;
    for (int note = 1; note <= 200; ++note) mailbox += "|14Note " + std::to_string(note) + "\r\n%p\r\n";
    {
        Delivery mail;
        const int changes = FileChangeCount();
        EXPECT_EQ(mail.deliver(mailbox, std::string(200, 'x')), Outcome::Returned);
        EXPECT_EQ(mail.screensAtKeys.size(), 200u);
        EXPECT_EQ(FileChangeCount() - changes, 1) << "the mailbox removed, once";
        EXPECT_FALSE(mail.console.folder.exists("MAIL5.ML"));
    }
    {
        Delivery mail;
        const int changes = FileChangeCount();
        EXPECT_EQ(mail.deliver(mailbox, std::string(120, 'x')), Outcome::WaitingForKeys);
        EXPECT_EQ(FileChangeCount(), changes);
        EXPECT_EQ(mail.console.folder.read("MAIL5.ML"), mailbox);
    }
    {
        // An answer takes what was shown before it out with it.
        SavedDelivery mail;
        mail.console.folder.write("MAIL5.ML", "|14Note 1\r\n%p\r\n|14Note 2\r\n%p\r\n" + PROPOSAL_FROM_AL +
                                                  "|14Note 3\r\n%p\r\n");
        PushKeys("xxy");
        EXPECT_EQ(RunGame(DeliverMail), Outcome::WaitingForKeys);
        EXPECT_EQ(mail.console.folder.read("MAIL5.ML"), "|14Note 3\r\n%p\r\n");
        EXPECT_EQ(mail.savedExperience(), 125);
    }
}

// A mailbox read out that cannot be brought up to date (a folder that takes
// no change, the whole delivery long): its mail would be shown again at the
// next visit, so the player is told, once, with the file and why; the mail
// itself stays as it was.
TEST(MailDelivery, AMailboxThatCannotBeBroughtUpToDateIsToldOnce) {
    Delivery mail;
    const std::string mailbox = "|12Note one\r\n%p\r\n|14Note two\r\n%p\r\n";
    int notices = 0;
    std::string notice;
    SetKeyWaitHook([&] {
        std::string screen = ScreenText();
        if (screen.find("Your mailbox could not be brought up to date:") == std::string::npos) return;
        ++notices;
        notice = screen;
    });
    SimulateDiskFault(DiskFault::ReadOnly);
    EXPECT_EQ(mail.deliver(mailbox, "abcdef"), Outcome::Returned);
    SimulateDiskFault(DiskFault::None);
    EXPECT_EQ(notices, 1);
    EXPECT_NE(notice.find("data/MAIL5.ML could not be changed: "), std::string::npos) << notice;
    EXPECT_NE(notice.find("may be shown to you again"), std::string::npos) << notice;
    EXPECT_EQ(mail.console.folder.read("MAIL5.ML"), mailbox);
}
