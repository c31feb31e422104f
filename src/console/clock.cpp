// The clock: today's date, the seconds since midnight and pauses. Headless
// runs use a test clock that moves only by the game's own pauses and by a
// small step at each reading, so that a loop that waits on the clock ends and
// a run is repeatable.
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "console/console_internal.h"

namespace dravenmoor {

namespace {

namespace chr = std::chrono;

constexpr double TICKS_PER_SECOND = 18.2;
constexpr double SECONDS_PER_DAY = 86400.0;
// How far the test clock moves at each reading of the time of day.
constexpr double READING_STEP = 0.01;

bool testClock = true;
chr::sys_days testDay{};
double testSeconds = 0.0;

void real_now(chr::sys_days& day, double& seconds) {
    auto now = chr::system_clock::now();
    std::time_t whole = chr::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    day = chr::sys_days(chr::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday);
    double fraction = chr::duration<double>(now.time_since_epoch()).count();
    fraction -= std::floor(fraction);
    seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void advance_test_clock(double seconds) {
    if (!(seconds > 0)) return;
    testSeconds += seconds;
    while (testSeconds >= SECONDS_PER_DAY) {
        testSeconds -= SECONDS_PER_DAY;
        testDay += chr::days(1);
    }
}

std::string format_date(chr::sys_days day) {
    chr::year_month_day ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
    return text;
}

float to_ticks(double seconds) {
    return static_cast<float>(std::floor(seconds * TICKS_PER_SECOND) / TICKS_PER_SECOND);
}

}  // namespace

namespace console_detail {

void clock_reset_headless() {
    testClock = true;
    real_now(testDay, testSeconds);
}

void clock_use_real() { testClock = false; }

}  // namespace console_detail

bool SetTestClock(const std::string& date, double seconds) {
    unsigned month = 0, dayOfMonth = 0;
    int year = 0;
    char dash1 = 0, dash2 = 0;
    if (date.size() != 10 || std::sscanf(date.c_str(), "%2u%c%2u%c%4d", &month, &dash1, &dayOfMonth, &dash2, &year) != 5 ||
        dash1 != '-' || dash2 != '-')
        return false;
    chr::year_month_day ymd{chr::year(year), chr::month(month), chr::day(dayOfMonth)};
    if (!ymd.ok() || !(seconds >= 0 && seconds < SECONDS_PER_DAY)) return false;
    testClock = true;
    testDay = chr::sys_days(ymd);
    testSeconds = seconds;
    return true;
}

bool UsingTestClock() { return testClock; }

std::string date_string() {
    if (testClock) return format_date(testDay);
    chr::sys_days day;
    double seconds;
    real_now(day, seconds);
    return format_date(day);
}

float seconds_since_midnight() {
    if (testClock) {
        float now = to_ticks(testSeconds);
        advance_test_clock(READING_STEP);
        return now;
    }
    chr::sys_days day;
    double seconds;
    real_now(day, seconds);
    return to_ticks(seconds);
}

void delay_seconds(double seconds) {
    console_detail::throw_if_close_requested();
    if (testClock) {
        advance_test_clock(seconds);
        return;
    }
    // Sleeps in short slices so that closing the window ends a long pause.
    auto end = chr::steady_clock::now() + chr::duration_cast<chr::steady_clock::duration>(chr::duration<double>(std::max(0.0, seconds)));
    for (;;) {
        auto now = chr::steady_clock::now();
        if (now >= end) break;
        std::this_thread::sleep_for(std::min<chr::steady_clock::duration>(end - now, chr::milliseconds(50)));
        console_detail::throw_if_close_requested();
    }
}

}  // namespace dravenmoor
