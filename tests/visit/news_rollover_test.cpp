// The news roll-over at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string MESSAGE = "Rekajiggering game data, please wait...";
const std::string WEATHER[3] = {
    "|09It's another beautiful sunny day in the land of Orlavia!",
    "|03It's a bit overcast today. There's an ominous gloom in the air...",
    "|07Another Orlavian citizen vanished today. The Varkalen is blamed.",
};
const std::string OLD_NEWS = "12-13-2026\r\n" + WEATHER[0] + "\r\n|12Bob slew a rat.\r\n";
const std::string OLDER_NEWS = "12-12-2026\r\n" + WEATHER[2] + "\r\n";

// The file's content when it is a new news day of 12-14-2026: the date and
// one of the weather lines; which one, or "" when it is not such a file.
std::string WeatherOfNewDay(const std::string& file) {
    for (const std::string& weather : WEATHER)
        if (file == "12-14-2026\r\n" + weather + "\r\n") return weather;
    return "";
}

// Yesterday's file, whatever the case of its name.
std::string Yesterday(const harness::GameFolder& folder) {
    for (const std::string& name : folder.files())
        if (name == "NEWS.YST" || name == "news.yst") return folder.read(name);
    return "<none>";
}

}  // namespace

TEST(RollOverNews, NewDayTurnsTodayIntoYesterday) {
    struct Case {
        const char* name;
        std::string today;
    };
    // Any other first line is another day: a later date, an earlier one (a
    // clock set back), a damaged line.
    const Case cases[] = {
        {"day before", OLD_NEWS},
        {"later date", "12-15-2026\r\n|12From the future.\r\n"},
        {"trailing blank", "12-14-2026 \r\n|12Same day, damaged.\r\n"},
        {"other form", "2026-12-14\r\n"},
        {"only a date", "12-13-2026\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console;
        console.folder.write("NEWS.TDY", c.today);
        console.folder.write("NEWS.YST", OLDER_NEWS);
        EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
        EXPECT_EQ(failure_count(), 0u);
        EXPECT_EQ(Row(1), MESSAGE);
        EXPECT_EQ(ScreenForeground(1, 1), 7);
        EXPECT_EQ(cursor_row(), 2);
        EXPECT_EQ(Yesterday(console.folder), c.today);
        EXPECT_NE(WeatherOfNewDay(console.folder.read("NEWS.TDY")), "");
        EXPECT_EQ(console.folder.files().size(), 2u);
    }
}

TEST(RollOverNews, SameDayChangesNothing) {
    Headless console;
    const std::string today = "12-14-2026\r\n" + WEATHER[1] + "\r\n|12News of today.\r\n";
    console.folder.write("NEWS.TDY", today);
    console.folder.write("NEWS.YST", OLD_NEWS);
    EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
    EXPECT_EQ(failure_count(), 0u);
    EXPECT_EQ(Row(1), MESSAGE);
    EXPECT_EQ(console.folder.read("NEWS.TDY"), today);
    EXPECT_EQ(console.folder.read("NEWS.YST"), OLD_NEWS);
    EXPECT_EQ(console.folder.files().size(), 2u);
}

TEST(RollOverNews, EveryWeatherOccurs) {
    std::set<std::string> seen;
    for (int day = 0; day < 60; ++day) {
        Headless console;
        seed_random(1000.0 + day * 1234.5);
        console.folder.write("NEWS.TDY", OLD_NEWS);
        EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
        seen.insert(WeatherOfNewDay(console.folder.read("NEWS.TDY")));
    }
    EXPECT_EQ(seen, std::set<std::string>(WEATHER, WEATHER + 3));
}

// A news file that is present but empty is removed, not kept as yesterday's.
TEST(RollOverNews, EmptyYesterdayIsReplaced) {
    Headless console;
    console.folder.write("NEWS.TDY", OLD_NEWS);
    console.folder.write("NEWS.YST", "");
    EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
    EXPECT_EQ(Yesterday(console.folder), OLD_NEWS);
    EXPECT_EQ(console.folder.files().size(), 2u);
}

// Before the first run there is no news: the two boxes of the start-up
// regime, then a new news day.
TEST(RollOverNews, MissingNewsStartsANewDay) {
    Headless console;
    PushKeys("y");
    EXPECT_EQ(RunGame(RollOverNews), Outcome::WaitingForKeys);
    EXPECT_NE(ScreenText().find("Unhandled Error #62"), std::string::npos);

    Headless again;
    PushKeys("yy");
    EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
    EXPECT_EQ(failure_count(), 2u);
    EXPECT_NE(WeatherOfNewDay(again.folder.read("NEWS.TDY")), "");
    EXPECT_EQ(Yesterday(again.folder), "<none>");
}

// A run stopped in the middle of the roll-over, at any of its file changes:
// the next start finishes it without an error box, and neither day's news
// is lost. Only the news of the day before yesterday may go, as it would.
TEST(RollOverNews, AStoppedRollOverIsFinishedWithoutAnError) {
    int changes = 0;
    {
        Headless console;
        console.folder.write("NEWS.TDY", OLD_NEWS);
        console.folder.write("NEWS.YST", OLDER_NEWS);
        ASSERT_EQ(RunGame(RollOverNews), Outcome::Returned);
        changes = FileChangeCount();
    }
    ASSERT_EQ(changes, 3);  // the old yesterday deleted, today renamed, the new day written
    for (int stop = 1; stop <= changes; ++stop) {
        SCOPED_TRACE(stop);
        Headless console;
        console.folder.write("NEWS.TDY", OLD_NEWS);
        console.folder.write("NEWS.YST", OLDER_NEWS);
        EndRunBeforeFileChange(stop);
        ASSERT_EQ(RunGame(RollOverNews), Outcome::WindowClosed);
        uint64_t before = failure_count();
        EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
        EXPECT_EQ(failure_count(), before);
        EXPECT_EQ(ScreenText().find("Unhandled"), std::string::npos);
        EXPECT_EQ(Yesterday(console.folder), OLD_NEWS);
        EXPECT_NE(WeatherOfNewDay(console.folder.read("NEWS.TDY")), "");
        EXPECT_EQ(console.folder.files().size(), 2u);
    }
}

// A new day whose news file cannot be written is told once, by the box of
// the open that names the file: nothing is printed to a file that is not
// open, so no box follows that names nothing.
TEST(RollOverNews, ANewsDayThatCannotBeWrittenIsToldOnce) {
    Headless console;
    console.folder.write("NEWS.YST", OLD_NEWS);
    RefuseWritesTo("NEWS.TDY");
    std::vector<std::string> boxes;
    SetKeyWaitHook([&boxes] {
        if (ScreenText().find("Unhandled Error #") != std::string::npos) boxes.push_back(last_failure_message());
    });
    PushKeys("yyy");
    EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("data/NEWS.TDY could not be written"), std::string::npos) << boxes[0];
    EXPECT_EQ(failure_count(), 1u);
    EXPECT_FALSE(console.folder.exists("NEWS.TDY"));
    EXPECT_EQ(Yesterday(console.folder), OLD_NEWS);
}

TEST(RollOverNews, EmptyTodayBecomesYesterday) {
    Headless console;
    console.folder.write("NEWS.TDY", "");
    console.folder.write("NEWS.YST", OLDER_NEWS);
    PushKeys("y");
    EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
    EXPECT_EQ(failure_count(), 1u);
    EXPECT_EQ(last_failure_number(), ERR_INPUT_PAST_END);
    EXPECT_EQ(Yesterday(console.folder), "");
    EXPECT_NE(WeatherOfNewDay(console.folder.read("NEWS.TDY")), "");
}

// When today's news cannot take yesterday's name (here a folder stands in
// the way), it is not overwritten by a new day: every start tries again.
TEST(RollOverNews, FailedRenameKeepsTodaysNews) {
    Headless console;
    set_skip_on_error();
    console.folder.write("NEWS.TDY", OLD_NEWS);
    std::filesystem::create_directory(console.folder.dataPath("news.yst"));
    EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
    EXPECT_GT(failure_count(), 0u);
    EXPECT_EQ(console.folder.read("NEWS.TDY"), OLD_NEWS);
    EXPECT_EQ(console.folder.files(), (std::vector<std::string>{"NEWS.TDY", "news.yst"}));
}

// Today's news that is there but cannot be read (memory whose read fails,
// as a faulty disk fails, mounted over it) has a news day of its own,
// unknown: it is not taken for another day's, and neither day is touched.
// The failure is told by the start-up's error box.
TEST(RollOverNews, TodaysNewsThatCannotBeReadIsLeftAsItIs) {
    Headless console;
    UnreadableFile unreadable(console.folder, "NEWS.TDY");
    if (!unreadable.made()) GTEST_SKIP() << "memory cannot be mounted over a file here (not root)";
    console.folder.write("NEWS.YST", OLD_NEWS);
    set_skip_on_error();
    EXPECT_EQ(RunGame(RollOverNews), Outcome::Returned);
    EXPECT_EQ(last_failure_number(), ERR_DEVICE_IO);
    EXPECT_EQ(console.folder.read("NEWS.YST"), OLD_NEWS);
    EXPECT_EQ(console.folder.files(), (std::vector<std::string>{"NEWS.TDY", "NEWS.YST"}));
}
