// The key wait and the seconds wait: key translation, type-ahead order, the
// clock across midnight, resting between polls and the closed window.
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "screen/screen_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

namespace {

std::string Scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

TEST(WaitKey, Translation) {
    const std::pair<const char*, std::string> cases[] = {
        {"<esc>", "q"},       {"q", "q"},           {"Q", "q"},          {"<enter>", ""},
        {"<up>", "8"},        {"<down>", "2"},      {"<left>", "4"},     {"<right>", "6"},
        {"8", "8"},           {"A", "a"},           {"?", "?"},          {"<tab>", "\t"},
        {"<bs>", "\b"},       {"<pgdn>", Scan('q')}, {"<home>", Scan('g')}, {"<f1>", Scan(';')},
        {"<del>", Scan('s')},
    };
    for (const auto& [script, wanted] : cases) {
        SCOPED_TRACE(script);
        Visit visit;
        PushKeys(script);
        WaitKey();
        EXPECT_EQ(keyPressed, wanted);
    }
}

TEST(WaitKey, TakesTypedKeysOldestFirstAndHomesTheCursors) {
    Visit visit;
    PushKeys("aB<esc>");
    MoveCursor(12, 30);
    std::string keys;
    for (int i = 0; i < 3; ++i) {
        WaitKey();
        keys += keyPressed + ",";
        EXPECT_EQ(cursorRow, 1);
        EXPECT_EQ(cursorCol, 1);
        EXPECT_EQ(cursor_row(), 1);
        EXPECT_EQ(cursor_column(), 1);
    }
    EXPECT_EQ(keys, "a,b,q,");
    EXPECT_EQ(RunGame(WaitKey), Outcome::WaitingForKeys);
}

// With the window's console: a key typed later is taken when it arrives,
// not when the wait's rest would have ended, and the wait rests meanwhile.
// The rest is made an hour long and the bound is one that no busy machine
// reaches, so that a key the wait misses shows as a key never taken.
TEST(WaitKey, RestsUntilAKeyArrives) {
    Visit visit;
    SetLongestRest(std::chrono::hours(1));
    use_window_console();
    std::atomic<bool> taken = false;
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        push_typed_key("X");
        // A wait that missed the key would rest for the hour: end it.
        auto typed = std::chrono::steady_clock::now();
        while (!taken && std::chrono::steady_clock::now() - typed < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!taken) request_close();
    });
    double cpuBefore = ThreadCpuSeconds();
    auto before = std::chrono::steady_clock::now();
    Outcome outcome = RunGame(WaitKey);
    taken = true;
    auto waited = std::chrono::steady_clock::now() - before;
    double cpu = ThreadCpuSeconds() - cpuBefore;
    typist.join();
    ASSERT_EQ(outcome, Outcome::Returned) << "the key was not taken";
    EXPECT_EQ(keyPressed, "x");
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(cpu, 0.1) << "the wait must not spin";
}

TEST(WaitKey, ClosingTheWindowEndsTheWait) {
    Visit visit;
    use_window_console();
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        request_close();
    });
    Outcome outcome = RunGame(WaitKey);
    closer.join();
    EXPECT_EQ(outcome, Outcome::WindowClosed);
}

TEST(WaitSeconds, CountsOnlyThePartAfterMidnight) {
    Visit visit(86399.5);
    WaitSeconds(1.0f);
    float now = seconds_since_midnight();
    EXPECT_GE(now, 1.0f);
    EXPECT_LT(now, 1.2f);
    EXPECT_EQ(date_string(), "12-15-2026");
}

TEST(WaitSeconds, NeverEndsEarly) {
    for (float seconds : {0.0f, 0.05f, 1.0f, 2.5f}) {
        SCOPED_TRACE(seconds);
        Visit visit(36000);
        float start = seconds_since_midnight();
        WaitSeconds(seconds);
        float now = seconds_since_midnight();
        EXPECT_GE(now, start + seconds);
        EXPECT_LT(now, start + seconds + 0.2f);
    }
}

// Keys typed ahead stay in the buffer during the seconds wait and do not
// make it spin; closing the window ends it.
TEST(WaitSeconds, RestsWithKeysTypedAheadAndEndsWhenTheWindowCloses) {
    Visit visit;
    use_window_console();
    push_typed_key("a");
    double cpuBefore = ThreadCpuSeconds();
    auto before = std::chrono::steady_clock::now();
    WaitSeconds(0.4f);
    auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(ThreadCpuSeconds() - cpuBefore, 0.1) << "the wait must not spin";
    // The clock moves in steps of 1/18.2 second.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_EQ(read_key(), "a");

    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        request_close();
    });
    Outcome outcome = RunGame([] { WaitSeconds(30.0f); });
    closer.join();
    EXPECT_EQ(outcome, Outcome::WindowClosed);
}
