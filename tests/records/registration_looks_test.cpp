// A registration whose looks at the data folder fail: every look it makes
// (whether a file is there, how large, whether it may be written) fails in
// turn, with a failing disk's error and with protection's. Whichever fails,
// the game does not fall over, the character is registered whole or not at
// all and the failure is told with its file, and the next attempt, on a
// disk that works again, registers it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "records/data_files.h"
#include "records/journal.h"
#include "records/lists.h"
#include "records/penalty_support.h"
#include "records/saving.h"
#include "records/user_record.h"
#include "support/door_calls.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::records_test;

namespace {

const std::string PASSWORDS = "AAA\r\nBBB\r\nCCC\r\n";
const std::string HANDLES = "Tolmund\r\nHarro\r\nQuillmere\r\n";

// The calls of the door that look at a name or a file without reading it.
const std::set<std::string> LOOKS = {"faccessat", "fstatat", "fstat"};

// Aldric registered as user 4, whole.
void ExpectRegistered(const harness::GameFolder& folder) {
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(folder.read("USERS.DAT"), PASSWORDS + "XYZQ\r\n");
    EXPECT_EQ(folder.read("USERS.HND"), HANDLES + "Aldric\r\n");
    EXPECT_EQ(folder.read("users.num"), " 4 \r\n");
    EXPECT_EQ(ReadDataLine(UserRecordName(4), 1), "Aldric");
}

}  // namespace

TEST(RegistrationLooks, EveryLookFailsInTurnAndTheRegistrationIsWholeOrToldAndMadeLater) {
    for (int error : {EIO, EACCES}) {
        for (int look = 1;; ++look) {
            SCOPED_TRACE(std::string(std::strerror(error)) + ", look " + std::to_string(look));
            Headless headless;
            set_skip_on_error();
            headless.folder.write("USERS.DAT", PASSWORDS);
            headless.folder.write("USERS.HND", HANDLES);
            MakeNewCharacter(4, "Aldric", "XYZQ");
            SaveResult save;
            std::string failed;
            {
                DoorCalls calls;
                calls.fail(look, error, LOOKS);
                save = SavePlayer();
                failed = calls.failed();
            }
            if (failed.empty()) break;  // every look of the registration has failed once
            if (save.saved) {
                ExpectRegistered(headless.folder);
                continue;
            }
            // Not registered: told with the file, and a journal kept whole
            // is carried out by the next start, which a new attempt stands
            // in for here.
            EXPECT_NE(save.problem.find("data/"), std::string::npos) << save.problem;
            if (save.registration == ChangeOutcome::NotBegun) {
                EXPECT_EQ(headless.folder.read("USERS.DAT"), PASSWORDS);
                EXPECT_EQ(headless.folder.read("USERS.HND"), HANDLES);
                EXPECT_FALSE(headless.folder.exists(UserRecordName(4)));
                EXPECT_TRUE(SavePlayer().saved);
                ExpectRegistered(headless.folder);
            }
        }
    }
}

// The look that the registration makes at a user list while it works out
// its change, failing: the list was not read, so no line of it is kept, and
// the change is refused with the list named.
TEST(RegistrationLooks, AUserListWhoseLookFailsKeepsNoLineOfIt) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("USERS.HND", HANDLES);
    ChangeSet changes;
    changes.kind = ChangeKind::Registration;
    // The first look finds the list; the read's own look fails.
    FailDataRead(2, EIO);
    changes.listLine(HANDLE_LIST, 3, "Aldric");
    ASSERT_EQ(changes.steps.size(), 1u);
    EXPECT_EQ(changes.steps[0].linesKept, 0);
    EXPECT_NE(changes.problem.find("data/USERS.HND"), std::string::npos) << changes.problem;
}
