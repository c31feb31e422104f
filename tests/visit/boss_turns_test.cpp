// The boss characters' daily turn: proposals answered by each boss's rule,
// stapled notes answered from the reply files, the day renewed, the save,
// the ranking and the sleepers lists.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <map>

#include "records/journal.h"
#include "records/lists.h"
#include "records/passwords.h"
#include "records/user_record.h"
#include "support/harness.h"
#include "visit/visit_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string TODAY = "12-14-2026";
const std::string EARLIER = "12-13-2026";
const char* const BOSSES[] = {"Tolmund", "Harro", "Quillmere"};
const char* const REVIVE_POINTS[] = {"6-045", "4-072", "5-037-1"};
const std::string NEWS_HEAD = TODAY + "\r\n|09Sunny\r\n";
const std::string NOTE_ENDING = " stapled a message to your back while you slept.";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A reply file of "Reply 1" to "Reply 10" in stored form and the given
// index line.
std::string ReplyFile(const std::string& indexLine) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i) lines.push_back(EncodePassword("Reply " + std::to_string(i)));
    lines.push_back(indexLine);
    return Lines(lines);
}

// Three bosses last played on EARLIER, and two players, Bob (4) and Al (5).
struct BossDay {
    Headless console{EARLIER};

    BossDay() {
        for (int16_t boss = 1; boss <= 3; ++boss) {
            ResetPlayerState();
            playerName = BOSSES[boss - 1];
            revivePoint = locationCode = REVIVE_POINTS[boss - 1];
            experience = 1000;
            turnsLeft = 100;
            hp = 3;
            mp = 1;
            hpMax = 500;
            mpMax = 90;
            trystToday = 1;
            WriteUserRecord(boss);
        }
        ResetPlayerState();
        SetTestClock(TODAY, 36000);
        console.folder.write("USERS.DAT", "*\r\n*\r\n*\r\nXYZ\r\nABC\r\n");
        console.folder.write("USERS.HND", "Tolmund\r\nHarro\r\nQuillmere\r\nBob\r\nAl\r\n");
        console.folder.write("NEWS.TDY", NEWS_HEAD);
        for (const char* name : {"Tolm.RES", "Harr.RES", "Quil.RES"}) console.folder.write(name, ReplyFile(" 1"));
        console.folder.copyShipped("RANKTEMP.ANS");
    }
    // As the start plays them: after a change that a stopped run left half
    // made is finished.
    Outcome play() {
        return RunGame([] {
            FinishInterruptedChanges();
            PlayBossTurns();
        });
    }
    std::string news() const { return console.folder.read("NEWS.TDY").substr(NEWS_HEAD.size()); }
    // The handles in the score list, sorted, each with its status.
    std::vector<std::string> ranked() const {
        std::vector<std::string> entries;
        std::string list = console.folder.read("DRVSCORE.LST");
        for (size_t at = 0, line = 0; at < list.size(); ++line) {
            size_t end = list.find("\r\n", at);
            if (line % 2 == 0) entries.push_back(trim_right(list.substr(at + 14, 24)) + " " + trim_right(list.substr(at, 8)));
            at = end + 2;
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }
    // Loads a boss's record into the player variables.
    void load(int16_t boss) {
        userNumber = boss;
        LoadPlayer();
    }
};

std::string Proposal(const std::string& turns, const std::string& sex, const std::string& level,
                     const std::string& armour) {
    return Lines({"|15Al tried to seduce you into passionate sex!", "%s", "passionate", "Al", "5", "she", turns, sex,
                  level, armour});
}

std::string Note(const std::string& sender, const std::string& text) {
    return Lines({"|13" + sender + NOTE_ENDING, "|13It reads as follows:", "", text, "",
                  "|13To write a response, you must first locate " + sender + "!", "%p"});
}

TEST(BossTurns, EachBossAcceptsByItsOwnRule) {
    struct Case {
        int16_t boss;
        const char* turns;
        const char* sex;
        const char* level;
        const char* armour;
        bool accepted;
    };
    const Case cases[] = {
        {1, "1000", "M", "1", "68", true},  {1, "999", "F", "30", "74", false}, {1, "2500", "N", "1", "68", true},
        {2, "250", "F", "23", "68", true},  {2, "250", "F", "38", "68", true},  {2, "250", "F", "22", "68", false},
        {2, "250", "F", "39", "68", false}, {2, "250", "M", "30", "68", false}, {2, "1000", "f", "30", "68", false},
        {3, "250", "M", "1", "74", true},   {3, "250", "M", "1", "73", false},  {3, "250", "F", "1", "74", false},
    };
    for (const Case& c : cases) {
        BossDay day;
        day.console.folder.write("MAIL" + std::to_string(c.boss) + ".ML", Proposal(c.turns, c.sex, c.level, c.armour));
        ASSERT_EQ(day.play(), Outcome::Returned);
        std::string boss = BOSSES[c.boss - 1];
        std::string where = boss + " " + c.turns + " " + c.sex + " " + c.level + " " + c.armour;
        std::string answer = day.console.folder.read("MAIL5.ML");
        if (c.accepted) {
            EXPECT_EQ(answer, Lines({"|13You just remembered what happened with " + boss + "...", "|13and it was WILD...",
                                     "", "|05Experience up by 25!", "%y"}))
                << where;
            EXPECT_EQ(day.news(), "|13" + boss + " and Al had wild passionate sex last night!\r\n") << where;
        } else {
            EXPECT_EQ(answer, Lines({"|06You just remembered what happened with " + boss + "...",
                                     "|06and it hurt... it was quite a slap...", "", "|01Experience down by 50!", "%n"}))
                << where;
            EXPECT_EQ(day.news(), "|06" + boss + " slapped Al for suggesting a night of passionate sex!\r\n") << where;
        }
        day.load(c.boss);
        EXPECT_EQ(experience, c.accepted ? 1025 : 1050) << where;
        EXPECT_FALSE(day.console.folder.exists("MAIL" + std::to_string(c.boss) + ".ML")) << where;
    }
}

TEST(BossTurns, ExperienceIsCappedEitherWay) {
    for (bool accepted : {true, false}) {
        BossDay day;
        day.load(1);
        experience = 25470;
        SetTestClock(EARLIER, 0);
        WriteUserRecord(1);
        SetTestClock(TODAY, 36000);
        day.console.folder.write("MAIL1.ML", Proposal(accepted ? "1000" : "10", "M", "1", "1"));
        ASSERT_EQ(day.play(), Outcome::Returned);
        day.load(1);
        EXPECT_EQ(experience, 25480);
    }
}

TEST(BossTurns, EveryProposalIsAnswered) {
    BossDay day;
    day.console.folder.write("MAIL2.ML", Proposal("1", "F", "30", "1") + Proposal("1", "M", "30", "1"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    std::string answers = day.console.folder.read("MAIL5.ML");
    EXPECT_NE(answers.find("%y\r\n|06You just remembered"), std::string::npos);
    EXPECT_EQ(day.news(), "|13Harro and Al had wild passionate sex last night!\r\n"
                          "|06Harro slapped Al for suggesting a night of passionate sex!\r\n");
    day.load(2);
    EXPECT_EQ(experience, 1075);
}

TEST(BossTurns, AStapledNoteGetsTheNextReply) {
    struct Case {
        const char* indexLine;
        int reply;
        const char* next;
    };
    // Indexes that are no number from 1 to 10 start the replies again.
    const Case cases[] = {{" 3", 3, " 4"}, {" 10", 10, " 1"}, {"1", 1, " 2"}, {" 0", 1, " 2"},
                          {" 11", 1, " 2"}, {"abc", 1, " 2"}, {"", 1, " 2"},  {" 99999", 1, " 2"},
                          // Rounded first, ties to even: 0.5 is 0, 10.5 is 10.
                          {" 0.5", 1, " 2"}, {" 10.5", 10, " 1"}, {" 2.5", 2, " 3"}};
    for (const Case& c : cases) {
        BossDay day;
        day.console.folder.write("Harr.RES", ReplyFile(c.indexLine));
        day.console.folder.write("MAIL2.ML", Note("Bob", "Hello Harro"));
        ASSERT_EQ(day.play(), Outcome::Returned) << c.indexLine;
        std::string reply = "Reply " + std::to_string(c.reply);
        EXPECT_EQ(day.console.folder.read("MAIL4.ML"),
                  Lines({"|13Harro" + NOTE_ENDING, "|13It reads as follows:", "", reply, "",
                         "|13To write a response, you must first locate Harro!", "%p"}))
            << c.indexLine;
        EXPECT_EQ(day.console.folder.read("Harr.RES"), ReplyFile(c.next)) << c.indexLine;
        EXPECT_EQ(replyText, reply);
        EXPECT_EQ(mailLine, "");
        // Nothing else is written beside the reply file.
        EXPECT_FALSE(day.console.folder.exists("backup.res"));
    }
}

TEST(BossTurns, LinesAfterTheIndexAreDropped) {
    BossDay day;
    day.console.folder.write("Quil.RES", ReplyFile(" 4") + "stray line\r\n");
    day.console.folder.write("MAIL3.ML", Note("Al", "Hi"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(day.console.folder.read("Quil.RES"), ReplyFile(" 5"));
}

TEST(BossTurns, OnlyTheFirstNoteIsAnswered) {
    BossDay day;
    day.console.folder.write("MAIL1.ML", Note("Bob", "First") + Note("Al", "Second"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_TRUE(day.console.folder.exists("MAIL4.ML"));
    EXPECT_FALSE(day.console.folder.exists("MAIL5.ML"));
    EXPECT_FALSE(day.console.folder.exists("MAIL1.ML"));
    EXPECT_EQ(day.console.folder.read("Tolm.RES"), ReplyFile(" 2"));
}

TEST(BossTurns, ANoteFromAnUnknownSenderAdvancesTheRepliesOnly) {
    for (const char* sender : {"bob", "Zed"}) {
        BossDay day;
        day.console.folder.write("MAIL1.ML", Note(sender, "Who am I?") + Note("Bob", "Too late"));
        ASSERT_EQ(day.play(), Outcome::Returned);
        EXPECT_FALSE(day.console.folder.exists("MAIL4.ML")) << sender;
        EXPECT_EQ(day.console.folder.read("Tolm.RES"), ReplyFile(" 2")) << sender;
    }
}

// A user number from the handle list becomes a mailbox only for a user
// whose registration was completed (its password line exists).
TEST(BossTurns, ASenderWithoutAPasswordLineGetsNoReply) {
    BossDay day;
    day.console.folder.write("USERS.HND", "Tolmund\r\nHarro\r\nQuillmere\r\nBob\r\nAl\r\nCy\r\n");
    day.console.folder.write("MAIL1.ML", Note("Cy", "Half made"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_FALSE(day.console.folder.exists("MAIL6.ML"));
}

TEST(BossTurns, AHeadlineTooShortForANameIsNoNote) {
    BossDay day;
    day.console.folder.write("MAIL1.ML", Lines({"|13" + NOTE_ENDING, NOTE_ENDING, NOTE_ENDING.substr(1), "%p"}) +
                                             Note("Bob", "Real one"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(day.console.folder.read("Tolm.RES"), ReplyFile(" 2"));
    EXPECT_TRUE(day.console.folder.exists("MAIL4.ML"));
}

TEST(BossTurns, AMissingReplyFileIsReportedAndNothingIsWritten) {
    BossDay day;
    std::remove(day.console.folder.dataPath("Harr.RES").c_str());
    day.console.folder.write("MAIL2.ML", Note("Bob", "Anyone there?"));
    PushKeys("y");
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(last_failure_number(), ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(day.console.folder.exists("Harr.RES"));
    EXPECT_FALSE(day.console.folder.exists("MAIL4.ML"));
    // The rest of the turn still runs.
    day.load(2);
    EXPECT_EQ(messageText, TODAY);
}

TEST(BossTurns, AShortReplyFileIsReportedOnceAndKept) {
    BossDay day;
    std::string shortFile = Lines({EncodePassword("Only"), EncodePassword("two")});
    day.console.folder.write("Harr.RES", shortFile);
    day.console.folder.write("MAIL2.ML", Note("Bob", "Hi") + Note("Al", "Hi"));
    PushKeys("y");
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(failure_count(), 1u);
    EXPECT_EQ(last_failure_number(), ERR_INPUT_PAST_END);
    EXPECT_EQ(day.console.folder.read("Harr.RES"), shortFile);
    EXPECT_FALSE(day.console.folder.exists("MAIL4.ML"));
    EXPECT_FALSE(day.console.folder.exists("MAIL5.ML"));
}

// Each boss's replies stay its own: a stale file of another boss's replies
// under the old scratch name changes nothing.
TEST(BossTurns, RepliesOfTwoBossesStayApart) {
    BossDay day;
    day.console.folder.write("backup.res", ReplyFile(" 7"));
    day.console.folder.write("Tolm.RES", Lines({"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", " 2"}));
    day.console.folder.write("MAIL1.ML", Note("Bob", "To Tolmund"));
    day.console.folder.write("MAIL2.ML", Note("Al", "To Harro"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_NE(day.console.folder.read("MAIL4.ML").find("\r\n" + DecodePassword("T2") + "\r\n"), std::string::npos);
    EXPECT_NE(day.console.folder.read("MAIL5.ML").find("\r\nReply 1\r\n"), std::string::npos);
    EXPECT_EQ(day.console.folder.read("backup.res"), ReplyFile(" 7"));
}

TEST(BossTurns, ABossAlreadyPlayedTodayIsLeftAlone) {
    BossDay day;
    day.load(2);
    WriteUserRecord(2);  // today's date
    std::string record = day.console.folder.read("USER2");
    day.console.folder.write("MAIL2.ML", Note("Bob", "Wait for tomorrow"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(day.console.folder.read("USER2"), record);
    EXPECT_TRUE(day.console.folder.exists("MAIL2.ML"));
    EXPECT_FALSE(day.console.folder.exists("MAIL4.ML"));
    EXPECT_FALSE(day.console.folder.exists("4-072.SLP"));
    EXPECT_EQ(day.ranked(), std::vector<std::string>({"Quillmere Alive", "Tolmund Alive"}));
}

TEST(BossTurns, ABossWithoutMailRenewsItsDay) {
    struct Case {
        int16_t turns;
        int16_t after;
    };
    for (const Case c : {Case{100, 250}, Case{300, 300}, Case{1000, 1000}}) {
        BossDay day;
        day.load(3);
        turnsLeft = c.turns;
        SetTestClock(EARLIER, 0);
        WriteUserRecord(3);
        SetTestClock(TODAY, 36000);
        ASSERT_EQ(day.play(), Outcome::Returned);
        EXPECT_EQ(userNumber, 3);
        day.load(3);
        EXPECT_EQ(turnsLeft, c.after);
        EXPECT_EQ(hp, 500);
        EXPECT_EQ(mp, 90);
        EXPECT_EQ(trystToday, 0);
        EXPECT_EQ(messageText, TODAY);
        EXPECT_EQ(experience, 1000);
    }
}

TEST(BossTurns, EachBossIsRankedAndSleepsOnItsSquareOnce) {
    BossDay day;
    day.console.folder.write("5-037.SLP", "Bob\r\nQuillmere\r\n");
    day.console.folder.write("4-072.SLP", "Bob\r\n");
    ASSERT_EQ(day.play(), Outcome::Returned);
    // Ranked with their HP refilled, and nothing drawn.
    EXPECT_EQ(day.ranked(), std::vector<std::string>({"Harro Alive", "Quillmere Alive", "Tolmund Alive"}));
    EXPECT_TRUE(day.console.folder.exists("DRAVHIGH.ANS"));
    EXPECT_EQ(ScreenText().find_first_not_of("\n"), std::string::npos);
    EXPECT_EQ(day.console.folder.read("6-045.SLP"), "Tolmund\r\n");
    EXPECT_EQ(day.console.folder.read("4-072.SLP"), "Bob\r\nHarro\r\n");
    EXPECT_EQ(day.console.folder.read("5-037.SLP"), "Bob\r\nQuillmere\r\n");
    // The next day adds nothing.
    SetTestClock("12-15-2026", 36000);
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(day.console.folder.read("6-045.SLP"), "Tolmund\r\n");
    EXPECT_EQ(day.console.folder.read("4-072.SLP"), "Bob\r\nHarro\r\n");
}

// A proposal whose third field names the boss's own mailbox keeps its
// answer for the boss's next turn.
TEST(BossTurns, AnAnswerToTheBossesOwnMailboxIsKept) {
    BossDay day;
    day.console.folder.write("MAIL1.ML", Lines({"Headline", "%s", "odd", "Tolmund", "1", "he", "1000", "M", "1", "1"}));
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(day.console.folder.read("MAIL1.ML"),
              Lines({"|13You just remembered what happened with Tolmund...", "|13and it was WILD...", "",
                     "|05Experience up by 25!", "%y"}));
}

TEST(BossTurns, AMissingBossRecordIsReportedAndLeftAlone) {
    BossDay day;
    std::remove(day.console.folder.dataPath("USER1").c_str());
    PushKeys("y");
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(last_failure_number(), ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(day.console.folder.exists("USER1"));
    EXPECT_EQ(day.ranked(), std::vector<std::string>({"Harro Alive", "Quillmere Alive"}));
    EXPECT_FALSE(day.console.folder.exists("6-045.SLP"));
}

}  // namespace

namespace {

// Harro's mail: a proposal from Al (5), a note from Bob (4), a proposal from
// Bob. Harro refuses both proposals.
void HarrosMail(const BossDay& day) {
    day.console.folder.write("MAIL2.ML", Proposal("1", "M", "30", "1") + Note("Bob", "Hello Harro") +
                                             Lines({"|15Bob tried to seduce you into passionate sex!", "%s", "passionate",
                                                    "Bob", "4", "he", "1", "M", "30", "1"}));
}

}  // namespace

// The turn stopped at each of its file changes (as a killed run stops), and
// the next run: each proposal is answered at most once and never again, the
// note gets exactly one reply, and the replies advance by exactly one.
TEST(BossTurns, ATurnStoppedAnywhereAnswersOnceAndRepliesExactlyOnce) {
    int changes = 0;
    {
        BossDay day;
        HarrosMail(day);
        int before = FileChangeCount();
        ASSERT_EQ(day.play(), Outcome::Returned);
        changes = FileChangeCount() - before;
    }
    ASSERT_GT(changes, 5);
    for (int stop = 1; stop <= changes; ++stop) {
        SCOPED_TRACE(stop);
        BossDay day;
        HarrosMail(day);
        EndRunBeforeFileChange(stop);
        ASSERT_EQ(day.play(), Outcome::WindowClosed);
        ASSERT_EQ(day.play(), Outcome::Returned);
        std::string toAl = day.console.folder.read("MAIL5.ML");
        std::string toBob = day.console.folder.read("MAIL4.ML");
        EXPECT_LE(visit_test::Occurrences(toAl, "%n"), 1u);
        EXPECT_LE(visit_test::Occurrences(toBob, "%n"), 1u);
        EXPECT_LE(visit_test::Occurrences(day.news(), "Harro slapped Al"), 1u);
        EXPECT_LE(visit_test::Occurrences(day.news(), "Harro slapped Bob"), 1u);
        EXPECT_EQ(visit_test::Occurrences(toBob, "|13Harro" + NOTE_ENDING), 1u);
        EXPECT_EQ(visit_test::Occurrences(toBob, "\r\nReply 1\r\n"), 1u);
        EXPECT_EQ(day.console.folder.read("Harr.RES"), ReplyFile(" 2"));
        EXPECT_FALSE(day.console.folder.exists("MAIL2.ML"));
        // Every mailbox holds whole messages.
        for (const std::string& box : {toAl, toBob}) {
            EXPECT_TRUE(box.empty() || box.ends_with("%n\r\n") || box.ends_with("%p\r\n")) << box;
        }
        // Every boss finished its turn: ranked and asleep on its square once.
        EXPECT_EQ(day.ranked(), std::vector<std::string>({"Harro Alive", "Quillmere Alive", "Tolmund Alive"}));
        EXPECT_EQ(day.console.folder.read("6-045.SLP"), "Tolmund\r\n");
        EXPECT_EQ(day.console.folder.read("4-072.SLP"), "Harro\r\n");
        EXPECT_EQ(day.console.folder.read("5-037.SLP"), "Quillmere\r\n");
    }
}

// A boss's answer left in its journal by a turn stopped right after the
// journal was written, and the boss's record changed by hand before the
// next start: every step of the answer follows the record, so nothing of
// it is carried out (the proposal stays for the next turn, no mail, no
// news).
TEST(BossTurns, AnAnswerLeftBehindIsCarriedOutOnlyWithTheBossesRecord) {
    BossDay day;
    const std::string mailbox = Proposal("1000", "M", "1", "68");
    day.console.folder.write("MAIL1.ML", mailbox);
    EndRunBeforeFileChange(2);
    ASSERT_EQ(day.play(), Outcome::WindowClosed);
    abandon_open_files();
    EndRunBeforeFileChange(0);
    ASSERT_TRUE(day.console.folder.exists("CHANGES.JNL"));
    std::string record = day.console.folder.read("USER1");
    ASSERT_NE(record.find("\r\n 1000 "), std::string::npos);
    record.replace(record.find("\r\n 1000 "), 8, "\r\n 1111 ");
    day.console.folder.write("USER1", record);

    std::vector<StartingChanges> found;
    EXPECT_EQ(RunGame([&] { found = FinishInterruptedChanges(); }), Outcome::Returned);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
    EXPECT_EQ(day.console.folder.read("USER1"), record);
    EXPECT_EQ(day.console.folder.read("MAIL1.ML"), mailbox);
    EXPECT_FALSE(day.console.folder.exists("MAIL5.ML"));
    EXPECT_EQ(day.news(), "");
}

// A proposal cut off before its eight fields is skipped: no answer, no news
// line, no experience. The turn reports the short mailbox and goes on.
TEST(BossTurns, AProposalCutShortIsSkipped) {
    BossDay day;
    day.console.folder.write("MAIL1.ML", Lines({"|15Al tried to seduce you into passionate sex!", "%s", "passionate", "Al",
                                                "5", "she", "1000"}));
    PushKeys("y");
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(last_failure_number(), ERR_INPUT_PAST_END);
    EXPECT_FALSE(day.console.folder.exists("MAIL5.ML"));
    EXPECT_EQ(day.news(), "");
    day.load(1);
    EXPECT_EQ(experience, 1000);
    EXPECT_FALSE(day.console.folder.exists("MAIL1.ML"));
}

// A damaged reply whose stored bytes decode to a line feed, a carriage
// return or byte 26 is mailed without them: the reply stays one line, and
// the mail that was waiting in the receiver's mailbox, and what comes after
// the reply, is all read at the next delivery.
TEST(BossTurns, AReplyNeverCarriesALineEndOrAnEndOfFileByte) {
    BossDay day;
    std::vector<std::string> lines;
    lines.push_back(std::string("Ok\x05Mf\x08\x15Lmj"));  // decodes to "Tp", LF, "Rk", CR, byte 26, "Qro"
    for (int i = 2; i <= 10; ++i) lines.push_back(EncodePassword("Reply " + std::to_string(i)));
    lines.push_back(" 1");
    day.console.folder.write("Harr.RES", Lines(lines));
    day.console.folder.write("MAIL4.ML", Lines({"|12Al has attacked you in your sleep!", "%p"}));
    day.console.folder.write("MAIL2.ML", Note("Bob", "Hello Harro"));
    ASSERT_EQ(day.play(), Outcome::Returned);
    std::string box = day.console.folder.read("MAIL4.ML");
    EXPECT_EQ(box, Lines({"|12Al has attacked you in your sleep!", "%p", "|13Harro" + NOTE_ENDING,
                          "|13It reads as follows:", "", "TpRkQro", "",
                          "|13To write a response, you must first locate Harro!", "%p"}));
    EXPECT_EQ(box.find_first_of(std::string("\x1a") + '\0'), std::string::npos);
}

// A promise of a reply that the run before could not keep (it stopped after
// the reply file was rewritten) is kept by the next turn, which answers no
// other note that day; a promise whose reply already arrived is only taken
// off. Any other twelfth line is no promise. The file is left with the
// reply after the promised one as its next, also where its index line was
// damaged.
TEST(BossTurns, AReplyPromisedByAStoppedTurnIsKeptOnce) {
    struct Case {
        const char* name;
        std::string promise;
        bool arrived;
        size_t replies;  // replies in Bob's mailbox afterwards
        std::string indexLine = " 4";
    };
    const std::string reply3 = Lines({"|13Harro" + NOTE_ENDING, "|13It reads as follows:", "", "Reply 3", "",
                                      "|13To write a response, you must first locate Harro!", "%p"});
    const Case cases[] = {
        {"not yet mailed", "%r 4 2 3", false, 1},
        {"mailed already", "%r 4 2 3", true, 1},
        {"no promise", "%r 4 2", false, 0},
        {"a damaged index", "%r 4 2 3", false, 1, "\"4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BossDay day;
        day.console.folder.write("Harr.RES", ReplyFile(c.indexLine) + c.promise + "\r\n");
        std::string waiting = Lines({"|12Al has attacked you in your sleep!", "%p"});
        day.console.folder.write("MAIL4.ML", waiting + (c.arrived ? reply3 : ""));
        // The note that was being answered is still in Harro's mailbox.
        day.console.folder.write("MAIL2.ML", Note("Bob", "Hello Harro") + Note("Al", "Me too"));
        ASSERT_EQ(day.play(), Outcome::Returned);
        std::string box = day.console.folder.read("MAIL4.ML");
        EXPECT_EQ(visit_test::Occurrences(box, "Reply 3"), c.replies);
        EXPECT_EQ(box.rfind(waiting, 0), 0u);
        if (c.replies == 1) {
            EXPECT_EQ(box, waiting + reply3);
            EXPECT_EQ(day.console.folder.read("Harr.RES"), ReplyFile(" 4"));
            EXPECT_FALSE(day.console.folder.exists("MAIL5.ML"));
        } else {
            // Not a promise: the first note is answered as usual.
            EXPECT_EQ(visit_test::Occurrences(box, "Reply 4"), 1u);
            EXPECT_EQ(day.console.folder.read("Harr.RES"), ReplyFile(" 5"));
        }
    }
}

// A run stopped between two bosses' turns (the first saved, the next not yet
// begun), and the next run: every file comes out as from a run never
// stopped, the score list's backup included.
TEST(BossTurns, ARunStoppedBetweenBossesLeavesTheFilesOfARunNeverStopped) {
    std::map<std::string, std::string> whole;
    int changes = 0;
    {
        BossDay day;
        HarrosMail(day);
        int before = FileChangeCount();
        ASSERT_EQ(day.play(), Outcome::Returned);
        changes = FileChangeCount() - before;
        whole = day.console.folder.contents();
    }
    bool stoppedBetween = false;
    for (int stop = 1; stop <= changes && !stoppedBetween; ++stop) {
        BossDay day;
        HarrosMail(day);
        EndRunBeforeFileChange(stop);
        ASSERT_EQ(day.play(), Outcome::WindowClosed);
        day.load(1);
        if (messageText != TODAY) continue;
        // The first stop after Tolmund's save.
        stoppedBetween = true;
        SCOPED_TRACE(stop);
        ASSERT_EQ(day.play(), Outcome::Returned);
        EXPECT_EQ(day.console.folder.contents(), whole);
    }
    EXPECT_TRUE(stoppedBetween);
}

// With flushing on, the bosses' ranks and sleepers lists are on the disk,
// names and all, before any record that marks a turn done; a disk that fails
// that flush leaves every turn to be played again, and the next start makes
// the day as an undisturbed one does.
TEST(BossTurns, TheRecordsThatEndTheTurnsFollowTheRanksAndSleepersOnTheDisk) {
    auto isRecord = [](const std::string& name) { return name.starts_with(".USER"); };
    auto files = [](const BossDay& day) {
        std::map<std::string, std::string> all;
        for (const std::string& name : day.console.folder.files()) all[name] = day.console.folder.read(name);
        return all;
    };
    std::map<std::string, std::string> whole;
    int folderBeforeRecords = 0;  // its place among the flushes, from 1
    {
        BossDay day;
        FlushToDisk(true);
        TakeFlushes(day.console.folder);
        ASSERT_EQ(day.play(), Outcome::Returned);
        FlushToDisk(false);
        std::vector<std::string> flushed = TakeFlushes(day.console.folder);
        auto firstRecord = std::find_if(flushed.begin(), flushed.end(), isRecord);
        ASSERT_NE(firstRecord, flushed.end());
        EXPECT_EQ(*(firstRecord - 1), "(folder)");
        folderBeforeRecords = static_cast<int>(firstRecord - flushed.begin());
        EXPECT_TRUE(std::none_of(firstRecord, flushed.end(), [&](const std::string& name) {
            return name != "(folder)" && !isRecord(name);
        })) << "a rank or a sleepers list after a record";
        whole = files(day);
    }
    BossDay day;
    TakeFlushes(day.console.folder);
    FlushToDisk(true);
    FailFlush(folderBeforeRecords);
    set_skip_on_error();
    ASSERT_EQ(day.play(), Outcome::Returned);
    FailFlush(0);
    FlushToDisk(false);
    for (int16_t boss = 1; boss <= 3; ++boss) {
        day.load(boss);
        EXPECT_EQ(messageText, EARLIER) << "boss " << boss << "'s turn is not done";
    }
    // The next start: a run of its own.
    UseHeadlessConsole();
    SetGameFolder(day.console.folder.path());
    SetTestClock(TODAY, 36000);
    ASSERT_EQ(day.play(), Outcome::Returned);
    EXPECT_EQ(files(day), whole);
}

// A file the turn must read to answer its mail that is there but cannot be
// read (memory whose read fails, as a faulty disk fails, mounted over it) is never
// taken for a missing or empty one: the note, the proposal and the rest of
// the mailbox wait for the next turn, no reply or answer goes out on a
// guess, and once the file reads again each is answered exactly once.
TEST(BossTurns, AFileThatCannotBeReadLeavesTheMailForTheNextTurn) {
    for (const char* unreadable : {"MAIL4.ML", "USERS.HND", "USERS.DAT", "Harr.RES"}) {
        SCOPED_TRACE(unreadable);
        BossDay day;
        set_skip_on_error();
        const std::string mail = Note("Bob", "Hello Harro") +
                                 Lines({"|15Bob tried to seduce you into passionate sex!", "%s", "passionate", "Bob",
                                        "4", "he", "1", "M", "30", "1"});
        day.console.folder.write("MAIL2.ML", mail);
        day.console.folder.write("MAIL4.ML", "|12An old note\r\n%p\r\n");
        const std::string path = day.console.folder.dataPath(unreadable);
        std::filesystem::rename(path, path + ".kept");
        std::optional<harness::UnreadableFile> unreadableFile(std::in_place, day.console.folder, unreadable);
        if (!unreadableFile->made()) GTEST_SKIP() << "memory cannot be mounted over a file here (not root)";
        ASSERT_EQ(day.play(), Outcome::Returned);
        EXPECT_EQ(day.console.folder.read("MAIL2.ML"), mail);
        unreadableFile.reset();
        std::filesystem::remove(path);
        std::filesystem::rename(path + ".kept", path);
        EXPECT_EQ(day.console.folder.read("MAIL4.ML"), "|12An old note\r\n%p\r\n");
        EXPECT_EQ(day.console.folder.read("Harr.RES"), ReplyFile(" 1"));
        EXPECT_EQ(day.news(), "");

        // The next day's turn reads them, and answers each once.
        SetTestClock("12-16-2026", 36000);
        ASSERT_EQ(day.play(), Outcome::Returned);
        std::string toBob = day.console.folder.read("MAIL4.ML");
        EXPECT_EQ(visit_test::Occurrences(toBob, "\r\nReply 1\r\n"), 1u);
        EXPECT_EQ(visit_test::Occurrences(toBob, "%n"), 1u);
        EXPECT_EQ(visit_test::Occurrences(day.news(), "Harro slapped Bob"), 1u);
        EXPECT_FALSE(day.console.folder.exists("MAIL2.ML"));
    }
}

// Every read of the turn failing in turn, as on a failing disk: a boss whose
// record says its turn is done sleeps on its square, once; one that could
// not be put to sleep (its list could not be looked at or read) keeps its
// turn for the next start, which puts it to sleep.
TEST(BossTurns, EveryReadOfTheTurnFailsInTurnAndABossWhoseTurnIsDoneSleeps) {
    auto sleepsOnce = [](const BossDay& day, int16_t boss) {
        std::string list = SleepersListName(REVIVE_POINTS[boss - 1]);
        if (!day.console.folder.exists(list)) return false;
        return visit_test::Occurrences(day.console.folder.read(list), std::string(BOSSES[boss - 1]) + "\r\n") == 1;
    };
    int reads = 0;
    {
        BossDay day;
        set_skip_on_error();
        int before = DataReadCount();
        ASSERT_EQ(day.play(), Outcome::Returned);
        reads = DataReadCount() - before;
    }
    for (int failing = 1; failing <= reads; ++failing) {
        SCOPED_TRACE("read " + std::to_string(failing) + " of " + std::to_string(reads) + " failing");
        BossDay day;
        set_skip_on_error();
        FailDataRead(failing, EIO);
        ASSERT_EQ(day.play(), Outcome::Returned);
        FailDataRead(0, 0);
        for (int16_t boss = 1; boss <= 3; ++boss) {
            day.load(boss);
            if (messageText == TODAY) {
                EXPECT_TRUE(sleepsOnce(day, boss)) << BOSSES[boss - 1] << "'s turn is done";
            }
        }
        ASSERT_EQ(day.play(), Outcome::Returned);
        for (int16_t boss = 1; boss <= 3; ++boss) {
            day.load(boss);
            EXPECT_EQ(messageText, TODAY);
            EXPECT_TRUE(sleepsOnce(day, boss)) << BOSSES[boss - 1];
        }
    }
}

// Every read and every change of the turn failing in turn while a boss
// answers a note: a reply that could not be sent (its sender's number not
// found, its mailbox not written) keeps its promise and the note, and the
// next day's turn sends it; the sender gets the reply exactly once.
TEST(BossTurns, AReplyThatCouldNotBeSentIsSentByTheNextTurn) {
    struct Fault {
        const char* name;
        int (*count)();
        void (*fail)(int, int);
    };
    const Fault faults[] = {{"read", DataReadCount, FailDataRead}, {"change", FileChangeCount, FailFileChange}};
    for (const Fault& fault : faults) {
        int calls = 0;
        {
            BossDay day;
            set_skip_on_error();
            day.console.folder.write("MAIL2.ML", Note("Bob", "Hello Harro"));
            int before = fault.count();
            ASSERT_EQ(day.play(), Outcome::Returned);
            calls = fault.count() - before;
        }
        for (int failing = 1; failing <= calls; ++failing) {
            SCOPED_TRACE(std::string(fault.name) + " " + std::to_string(failing) + " of " + std::to_string(calls));
            BossDay day;
            set_skip_on_error();
            day.console.folder.write("MAIL2.ML", Note("Bob", "Hello Harro"));
            fault.fail(failing, EIO);
            ASSERT_EQ(day.play(), Outcome::Returned);
            fault.fail(0, 0);
            SetTestClock("12-16-2026", 36000);
            ASSERT_EQ(day.play(), Outcome::Returned);
            std::string toBob = day.console.folder.exists("MAIL4.ML") ? day.console.folder.read("MAIL4.ML") : "";
            EXPECT_EQ(visit_test::Occurrences(toBob, "\r\nReply 1\r\n"), 1u);
            EXPECT_EQ(visit_test::Occurrences(toBob, "\r\nReply 2\r\n"), 0u);
        }
    }
}
