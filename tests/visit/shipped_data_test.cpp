// The boss characters' data that a fresh game starts with: written by the
// tool that checks it, and good for a first day's turn without an error.
#include <gtest/gtest.h>

#include "records/data_files.h"
#include "records/passwords.h"
#include "records/user_record.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

// These ten files are both compared against the tool's output and copied into the first day's
// folder.
const char* const BOSS_FILES[] = {"USER1", "USER2", "USER3", "USERS.DAT", "USERS.HND", "users.num",
                                  "TOLM.RES", "HARR.RES", "QUIL.RES", "NEWS.TDY"};

TEST(ShippedData, IsWhatTheBossDataToolWrites) {
    harness::GameFolder written;
    int status = -1;
    // The tool writes into a fresh folder with --no-flush. The status starts at -1, so a run that
    // never sets it fails the check.
    harness::RunProgram(DRAVENMOOR_BOSS_DATA_TOOL, {"--no-flush", written.path()}, status);
    ASSERT_EQ(status, 0);
    harness::GameFolder shipped;
    for (const char* name : BOSS_FILES) {
        shipped.copyShipped(name);
        EXPECT_EQ(shipped.read(name), written.read(name)) << name;
    }
}

struct FirstDay {
    // The console's clock is set to the first day, which each boss's messageText must equal once
    // LoadPlayer has run.
    Headless console{"03-02-2027"};
    FirstDay() {
        for (const char* name : BOSS_FILES) console.folder.copyShipped(name);
        console.folder.copyShipped("RANKTEMP.ANS");
    }
};

TEST(ShippedData, TheBossesPlayTheirFirstDayWithoutAnError) {
    FirstDay day;
    ASSERT_EQ(RunGame(PlayBossTurns), Outcome::Returned);
    EXPECT_EQ(failure_count(), 0u);
    const char* handles[] = {"Tolmund", "Harro", "Quillmere"};
    const char* squares[] = {"6-045.SLP", "4-072.SLP", "5-018.SLP"};
    // Each boss's record is loaded by number: it holds full hp and at least 250 turns, and the
    // boss lies alone on its square's sleepers list.
    for (int16_t boss = 1; boss <= 3; ++boss) {
        userNumber = boss;
        LoadPlayer();
        EXPECT_EQ(playerName, handles[boss - 1]);
        EXPECT_EQ(messageText, "03-02-2027");
        EXPECT_EQ(hp, hpMax);
        EXPECT_GE(turnsLeft, 250);
        EXPECT_EQ(day.console.folder.read(squares[boss - 1]), std::string(handles[boss - 1]) + "\r\n");
    }
    EXPECT_TRUE(day.console.folder.exists("DRVSCORE.LST"));
}

TEST(ShippedData, EachBossAnswersANoteWithItsFirstReply) {
    FirstDay day;
    // A password line and a handle for a fourth user, Bob, give the bosses someone to answer in
    // MAIL4.ML.
    day.console.folder.write("USERS.DAT", day.console.folder.read("USERS.DAT") + "XYZ\r\n");
    day.console.folder.write("USERS.HND", day.console.folder.read("USERS.HND") + "Bob\r\n");
    const char* handles[] = {"Tolmund", "Harro", "Quillmere"};
    for (int16_t boss = 1; boss <= 3; ++boss)
        day.console.folder.write("MAIL" + std::to_string(boss) + ".ML",
                                 "|13Bob stapled a message to your back while you slept.\r\n%p\r\n");
    ASSERT_EQ(RunGame(PlayBossTurns), Outcome::Returned);
    EXPECT_EQ(failure_count(), 0u);
    std::string mail = day.console.folder.read("MAIL4.ML");
    for (const char* handle : handles) {
        std::string file = upper_case(std::string(handle).substr(0, 4)) + ".RES";
        std::string reply = DecodePassword(ReadDataLine(file, 1));
        EXPECT_GT(reply.size(), 10u) << handle;
        EXPECT_NE(mail.find("\r\n" + reply + "\r\n"), std::string::npos) << handle;
        EXPECT_EQ(ReadDataLine(file, 11), " 2") << handle;
    }
}

}  // namespace
