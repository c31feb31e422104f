// The test clock, the key script and type-ahead buffer, and the generator.
#include <gtest/gtest.h>

#include <cmath>

#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

TEST(Clock, TestClockMovesByPausesAndReadings) {
    Headless console("12-31-2026", 86399.0);
    EXPECT_EQ(date_string(), "12-31-2026");
    float first = seconds_since_midnight();
    // The tolerance is one clock tick of 1/18.2 second.
    EXPECT_NEAR(first, 86399.0, 1.0 / 18.2);
    // Readings come in steps of 1/18.2 second.
    EXPECT_FLOAT_EQ(first, static_cast<float>(std::floor(86399.0 * 18.2) / 18.2));
    // 86399 plus 1.5 seconds crosses midnight and leaves about 0.5 second, so the date rolls over
    // to the first day of the next year.
    delay_seconds(1.5);
    EXPECT_EQ(date_string(), "01-01-2027");
    EXPECT_LT(seconds_since_midnight(), 1.0f);
}

TEST(Clock, SetTestClockRefusesBadDates) {
    Headless console("02-28-2027", 10);
    // There is no February 30, a year-first date is refused, and 86400 is one past the last second
    // of a day.
    EXPECT_FALSE(SetTestClock("02-30-2027", 10));
    EXPECT_FALSE(SetTestClock("2027-02-01", 10));
    EXPECT_FALSE(SetTestClock("02-01-2027", 86400));
    // A refused setting leaves the clock as it was.
    EXPECT_EQ(date_string(), "02-28-2027");
    // 2028 is a leap year, so February 29 is accepted.
    EXPECT_TRUE(SetTestClock("02-29-2028", 0));
    EXPECT_EQ(date_string(), "02-29-2028");
}

TEST(Keys, ScriptSyntax) {
    Headless console;
    // The script "<<" yields a literal "<", named extended keys yield two bytes (NUL then a code),
    // and raw line breaks add no key.
    ASSERT_TRUE(PushKeys("aQ<enter><esc><tab><bs><<<up><down><left><right><home><end><pgup><pgdn><ins><del><f1><F10>\r\nz"));
    const std::vector<std::string> expected = {
        "a", "Q", "\r", "\x1b", "\t", "\b", "<",
        std::string("\0H", 2), std::string("\0P", 2), std::string("\0K", 2), std::string("\0M", 2),
        std::string("\0G", 2), std::string("\0O", 2), std::string("\0I", 2), std::string("\0Q", 2),
        std::string("\0R", 2), std::string("\0S", 2), std::string("\0;", 2), std::string("\0D", 2), "z",
    };
    for (const auto& key : expected) EXPECT_EQ(read_key(), key);
    // With the script used up, a key read waits, and RunGame reports that instead of blocking.
    EXPECT_EQ(RunGame([] { read_key(); }), Outcome::WaitingForKeys);
    // A bad key name or an unclosed bracket refuses the whole script, so nothing is queued.
    EXPECT_FALSE(PushKeys("<nokey>"));
    EXPECT_FALSE(PushKeys("a<enter"));
    EXPECT_EQ(PendingKeys(), 0);
}

TEST(Keys, TypeAheadHoldsFifteenKeysOldestFirst) {
    Headless console;
    use_window_console();
    // Twenty keys are pushed, but only the first fifteen, 'a' to 'o', are kept.
    for (int i = 0; i < 20; ++i) push_typed_key(std::string(1, static_cast<char>('a' + i)));
    std::string taken;
    // In the window console, an empty key means nothing is waiting.
    for (std::string key = read_key(); !key.empty(); key = read_key()) taken += key;
    EXPECT_EQ(taken, "abcdefghijklmno");
}

TEST(Keys, ClosingTheWindowEndsAKeyWait) {
    Headless console;
    use_window_console();
    // The close is requested before any wait, and each kind of wait then ends with WindowClosed.
    request_close();
    EXPECT_EQ(RunGame([] { idle_wait(); }), Outcome::WindowClosed);
    EXPECT_EQ(RunGame([] { read_key(); }), Outcome::WindowClosed);
    EXPECT_EQ(RunGame([] { delay_seconds(0.01); }), Outcome::WindowClosed);
}

TEST(Random, GeneratorSequence) {
    Headless console;
    EXPECT_EQ(random_state(), RANDOM_START_STATE);
    uint32_t state = RANDOM_START_STATE;
    for (int i = 0; i < 5; ++i) {
        // Each step is state times 16598013 plus 12820163, modulo 2^24, and the number returned is
        // that state over 2^24.
        state = (state * 16598013u + 12820163u) % 16777216u;
        EXPECT_FLOAT_EQ(random_number(), static_cast<float>(state) / 16777216.0f);
        EXPECT_EQ(random_state(), state);
    }
}

TEST(Random, SeedingDependsOnTheTime) {
    Headless console;
    // 36000 seconds is 10:00, and one tick later must give another state, still below 2^24.
    seed_random(36000.0f);
    uint32_t ten = random_state();
    seed_random(36000.0f + 1.0f / 18.2f);
    EXPECT_NE(random_state(), ten);
    EXPECT_LT(random_state(), 16777216u);
}
