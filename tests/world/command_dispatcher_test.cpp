// The command dispatcher: the quit question, and keys without a command.
#include "screen/screen_support.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

namespace {

// Tests the command dispatcher's quit question and its handling of keys bound to no command. Each
// case starts a fresh Visit, queues keys with PushKeys, runs game code through RunGame, then
// checks the outcome, the leftover keys, keyPressed and the screen rows.
const std::string QUESTION = "Quit for now?  (Y)es  (N)o";
const std::string REFUSAL = "Didn't think so. (:";

}  // namespace

TEST(QuitQuestion, Answers) {
    struct Case {
        const char* command;  // "q", or Escape, which the key wait turns into "q"
        const char* answer;
        std::string key;      // keyPressed afterwards
        std::string message;  // row 14 afterwards
    };
    const Case cases[] = {
        {"q", "y", "q", QUESTION},
        {"q", "Y", "q", QUESTION},
        {"<esc>", "y", "q", QUESTION},
        {"q", "n", "", REFUSAL},
        {"<esc>", "N", "", REFUSAL},
        // Escape, Enter, other letters and arrows do not answer it.
        {"q", "<esc><enter>xq<up>y", "q", QUESTION},
        {"q", "<esc><enter>x<f1>n", "", REFUSAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.answer);
        Visit visit;
        // The command key and its answer share one queue: WaitKey takes the command first, so the
        // question reads only the keys after it.
        PushKeys(std::string(c.command) + c.answer);
        EXPECT_EQ(RunGame([] {
                      WaitKey();
                      ProcessCommand();
                  }),
                  Outcome::Returned);
        // Every queued key is used up, which shows that keys other than y or n are passed over
        // until an answer comes.
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(keyPressed, c.key);
        EXPECT_EQ(Row(14), c.message);
        EXPECT_EQ(Foregrounds(14, 1, 1), "A");
        for (int row = 15; row <= 22; ++row) EXPECT_EQ(Row(row), "");
    }
}

TEST(QuitQuestion, WaitsForAnAnswer) {
    Visit visit;
    keyPressed = "q";
    PushKeys("<esc>x<enter>");
    // With no y or n among the queued keys, the question stays open and the run stops waiting for
    // more keys.
    EXPECT_EQ(RunGame(ProcessCommand), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(14), QUESTION);
}

TEST(ProcessCommand, KeyWithoutACommandDoesNothing) {
    // The keys are an empty key, a letter, a digit and a two-byte key that starts with a zero
    // byte; each must leave the screen and keyPressed unchanged.
    for (const std::string& key : {std::string(), std::string("w"), std::string("1"), std::string("\0;", 2)}) {
        SCOPED_TRACE(key);
        Visit visit;
        FillRow(14);
        std::string before = ScreenText();
        keyPressed = key;
        EXPECT_EQ(RunGame(ProcessCommand), Outcome::Returned);
        EXPECT_EQ(keyPressed, key);
        EXPECT_EQ(ScreenText(), before);
    }
}
