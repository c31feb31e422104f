// The news log: its pages, footers, keys, the switch between today's and
// yesterday's news, and what it hands back.
#include "effects/effects.h"
#include "screen/screen_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

namespace {

const std::string HEADING = "** ORLAVIAN NEWS LOG FOR ";

// A news file: the date line, then news lines "<prefix> 1" to "<prefix> n".
std::string NewsFile(const std::string& date, int count, const std::string& prefix = "news") {
    std::string text = date + "\r\n";
    for (int i = 1; i <= count; ++i) text += prefix + " " + std::to_string(i) + "\r\n";
    return text;
}

Outcome ReadNews(const std::string& keys) {
    PushKeys(keys);
    return RunGame([] { ApplyEffect(EFFECT_NEWS_LOG, 0, 0); });
}

}  // namespace

TEST(NewsLog, PageOfSeventeenLinesAndTheMoreOffer) {
    struct Case {
        int lines;
        std::string footer;
        int lastRow;  // the row of the page's last news line
    };
    const Case cases[] = {
        {0, "(Q)uit (Y)esterday", 2},
        {1, "(Q)uit (Y)esterday", 3},
        {17, "(Q)uit (Y)esterday", 19},
        {18, "(M)ore (Q)uit (Y)esterday", 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Visit visit;
        visit.folder.write("NEWS.TDY", NewsFile("12-14-2026", c.lines));
        EXPECT_EQ(ReadNews(""), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(1), HEADING + "12-14-2026 **");
        EXPECT_EQ(Foregrounds(1, 1, 1), "F");
        EXPECT_EQ(Row(2), "");
        for (int row = 3; row <= 19; ++row)
            EXPECT_EQ(Row(row), row <= c.lastRow ? "news " + std::to_string(row - 2) : "") << "row " << row;
        EXPECT_EQ(Row(20), "");
        EXPECT_EQ(Row(21), c.footer);
        EXPECT_EQ(Foregrounds(21, 1, 1), "F");
    }
}

TEST(NewsLog, MorePagesCarryTheFileDate) {
    Visit visit;
    visit.folder.write("NEWS.TDY", NewsFile("12-13-2026", 35));
    EXPECT_EQ(ReadNews("m"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), HEADING + "12-13-2026 **");
    EXPECT_EQ(Row(3), "news 18");
    EXPECT_EQ(Row(19), "news 34");
    EXPECT_EQ(Row(21), "(M)ore (Q)uit (Y)esterday");

    // A new reading starts at the first page again.
    EXPECT_EQ(ReadNews("mm"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), HEADING + "12-13-2026 **");
    EXPECT_EQ(Row(3), "news 35");
    EXPECT_EQ(Row(4), "");
    EXPECT_EQ(Row(21), "(Q)uit (Y)esterday");
}

// The first title takes the clock's date even when the file is of the day
// before (a visit that has run past midnight).
TEST(NewsLog, FirstTitleTakesTheClockDate) {
    Visit visit;
    visit.folder.write("NEWS.TDY", NewsFile("12-13-2026", 2));
    EXPECT_EQ(ReadNews(""), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), HEADING + "12-14-2026 **");
}

TEST(NewsLog, KeysThatMeanNothingOnThePageAreIgnored) {
    Visit visit;
    visit.folder.write("NEWS.TDY", NewsFile("12-14-2026", 3));
    // "m" at the file's end, "t" while today's news is shown, Enter, a letter
    // and a function key: the page and its footer stay.
    EXPECT_EQ(ReadNews("mt<enter>x<f1>"), Outcome::WaitingForKeys);
    EXPECT_EQ(PendingKeys(), 0);
    EXPECT_EQ(Row(1), HEADING + "12-14-2026 **");
    EXPECT_EQ(Row(5), "news 3");
    EXPECT_EQ(Row(21), "(Q)uit (Y)esterday");
}

TEST(NewsLog, YesterdayAndBackToToday) {
    Visit visit;
    visit.folder.write("NEWS.TDY", NewsFile("12-13-2026", 20, "today"));
    // The date is the first field of line 1, without blanks and tabs around it.
    visit.folder.write("NEWS.YST", " \t12-12-2026 , later\r\n|12red line\r\nplain line\r\n");

    EXPECT_EQ(ReadNews("y"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), HEADING + "12-12-2026 **");
    EXPECT_EQ(Row(3), "red line");
    EXPECT_EQ(Foregrounds(3, 1, 3), "CCC");
    EXPECT_EQ(Row(4), "plain line");
    EXPECT_EQ(Foregrounds(4, 1, 3), "AAA");
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(Row(21), "(Q)uit (T)oday");

    // "y" and "m" mean nothing here; "t" shows today's news from its first
    // news line, under the date of the file rather than the clock's.
    EXPECT_EQ(ReadNews("ymt"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), HEADING + "12-13-2026 **");
    EXPECT_EQ(Row(3), "today 1");
    EXPECT_EQ(Row(19), "today 17");
    EXPECT_EQ(Row(21), "(M)ore (Q)uit (Y)esterday");
}

// Before the first roll-over there is no yesterday's file: an empty page
// under an empty date.
TEST(NewsLog, MissingYesterdayReadsAsEmpty) {
    Visit visit;
    visit.folder.write("NEWS.TDY", NewsFile("12-14-2026", 2));
    EXPECT_EQ(ReadNews("y"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), HEADING + " **");
    for (int row = 2; row <= 20; ++row) EXPECT_EQ(Row(row), "");
    EXPECT_EQ(Row(21), "(Q)uit (T)oday");
}

TEST(NewsLog, LeavingHandsBackTheMessageAndAnEmptyKey) {
    for (const char* keys : {"q", "<esc>", "yq", "mq"}) {
        SCOPED_TRACE(keys);
        Visit visit;
        visit.folder.write("NEWS.TDY", NewsFile("12-14-2026", 30));
        visit.folder.write("NEWS.YST", NewsFile("12-13-2026", 1));
        effectCode = 28;
        EXPECT_EQ(ReadNews(keys), Outcome::Returned);
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(messageText, "You pocket the news log.");
        EXPECT_EQ(effectCode, 0);
        // The last page stays on the screen; no file is left open.
        EXPECT_EQ(Row(1).rfind(HEADING, 0), 0u);
        open_file(88, "NEWS.TDY", FileMode::Read);
        EXPECT_EQ(read_line_from_file(88), "12-14-2026");
        // The reader never writes the news.
        EXPECT_EQ(visit.folder.read("NEWS.TDY"), NewsFile("12-14-2026", 30));
    }
}

TEST(NewsLog, MissingTodayReadsAsEmpty) {
    Visit visit;
    EXPECT_EQ(ReadNews(""), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), HEADING + "12-14-2026 **");
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(Row(21), "(Q)uit (Y)esterday");
}

TEST(ApplyEffect, CodeWithoutAnEffectOnlyClearsTheSignal) {
    for (int16_t code : {0, 24, 60, -1}) {
        SCOPED_TRACE(code);
        Visit visit;
        visit.folder.write("NEWS.TDY", NewsFile("12-14-2026", 2));
        effectCode = 12;
        messageText = "the line's own text";
        keyPressed = "i";
        std::string before = ScreenText();
        EXPECT_EQ(RunGame([code] { ApplyEffect(code, 5, 1); }), Outcome::Returned);
        EXPECT_EQ(effectCode, 0);
        EXPECT_EQ(messageText, "the line's own text");
        EXPECT_EQ(keyPressed, "i");
        EXPECT_EQ(ScreenText(), before);
    }
}
