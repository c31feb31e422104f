// The rankings screen: the file it writes, what modes 0, 1 and 2 show, and
// a missing or short template.
#include <gtest/gtest.h>

#include <algorithm>

#include "records/score_list.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const std::string ESC = "\x1b";
const std::string TEMPLATE = "Top players\r\nName and rank\r\n-----\r\n\r\nignored fifth line\r\n";
const std::string HEAD = "Top players\r\nName and rank\r\n-----\r\n";  // line 4 is empty
const std::string CLOSING = ESC + "[0m" + ESC + "[255D\r\n";

// A dead character above the player in the list: Bram, 900 experience,
// holding items 33 and 34, 12 completions.
const std::string BRAM_LINE1 =
    "Dead    M     Bram                     5     900      Phorax      ";
const std::string BRAM_LINE2 = std::string("  ") + "\xEB " + "\xEB " + "  " + " " + " 12";

// The player: Aldric, alive, 100 experience, holding items 32 and 35, three
// completions; the template in place, the error box off.
struct RankingsFixture : Headless {
    explicit RankingsFixture(bool withTemplate = true) {
        set_skip_on_error();
        ResetProgramState();  // the region names
        startFailures = failure_count();  // the start-up finds no title count
        ResetPlayerState();
        playerName = "Aldric";
        locationCode = "1-003";
        experience = 100;
        gamesCompleted = 3;
        inventory(32) = 1;
        inventory(35) = 1;
        if (withTemplate) folder.write("RANKTEMP.ANS", TEMPLATE);
    }
    uint64_t startFailures = 0;
};

const std::string ALDRIC_LINE1 =
    "Alive   M     Aldric                   1     100      Eagle       ";
const std::string ALDRIC_LINE2 = std::string("\xEB ") + "  " + "  " + "\xEB " + " " + " 3";

// The screen line of one entry with its status colour.
std::string EntryLine(const std::string& status, const std::string& line1, const std::string& line2) {
    auto part = [&](size_t from, size_t count) { return from < line2.size() ? line2.substr(from, count) : ""; };
    return status + line1 + ESC + "[1;33m" + part(0, 2) + ESC + "[31m" + part(2, 2) + ESC + "[36m" + part(4, 2) +
           ESC + "[0;33m" + part(6, 2) + status + part(8, std::string::npos) + "\r\n";
}

bool ScreenIsBlank() {
    for (int row = 1; row <= 25; ++row)
        if (!Row(row).empty()) return false;
    return true;
}

}  // namespace

TEST(Rankings, ScreenFileHoldsTheHeadTheColouredEntriesAndTheClosingLine) {
    RankingsFixture fixture;
    ASSERT_EQ(BRAM_LINE1.size(), 66u);
    ASSERT_EQ(ALDRIC_LINE1.size(), 66u);
    fixture.folder.write(SCORE_LIST, BRAM_LINE1 + "\r\n" + BRAM_LINE2 + "\r\n");
    print_text("before");
    std::string screenBefore = ScreenText();
    // Mode 2 draws nothing and waits for no key.
    EXPECT_EQ(RunGame([] { ShowRankings(2); }), Outcome::Returned);
    EXPECT_EQ(ScreenText(), screenBefore);
    EXPECT_EQ(fixture.folder.read(SCORE_LIST),
              BRAM_LINE1 + "\r\n" + BRAM_LINE2 + "\r\n" + ALDRIC_LINE1 + "\r\n" + ALDRIC_LINE2 + "\r\n");
    EXPECT_EQ(fixture.folder.read("DRAVHIGH.ANS"),
              HEAD + EntryLine(ESC + "[0;37m", BRAM_LINE1, BRAM_LINE2) +
                  EntryLine(ESC + "[1;37m", ALDRIC_LINE1, ALDRIC_LINE2) + CLOSING);
    EXPECT_EQ(failure_count(), fixture.startFailures);
}

TEST(Rankings, ModeOneShowsTheScreenAndSwallowsTheKey) {
    RankingsFixture fixture;
    PushKeys("x");
    EXPECT_EQ(RunGame([] { ShowRankings(1); }), Outcome::Returned);
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(PendingKeys(), 0);
    // The progress texts, then the art from the row below them.
    EXPECT_EQ(Row(1), "Updating player rankings...");
    EXPECT_EQ(Row(2), "Saving player rankings...");
    EXPECT_EQ(ScreenForeground(1, 1), 10);
    EXPECT_EQ(Row(3), "Top players");
    EXPECT_EQ(Row(5), "-----");
    EXPECT_EQ(Row(6), trim_right(ALDRIC_LINE1 + ALDRIC_LINE2));
    EXPECT_EQ(Row(7), "");  // the closing line prints nothing
    EXPECT_EQ(Row(8), "<press any key to continue>");
    // Line 1 in bright white, the marks of items 32 and 35 in bright yellow
    // and dark yellow, the completion count in bright white again.
    EXPECT_EQ(ScreenForeground(6, 1), 15);
    EXPECT_EQ(ScreenForeground(6, 67), 14);
    EXPECT_EQ(ScreenForeground(6, 73), 6);
    EXPECT_EQ(ScreenForeground(6, 77), 15);
    EXPECT_EQ(ScreenForeground(8, 1), 7);
    // The list was made with the player's entry only.
    EXPECT_EQ(fixture.folder.read(SCORE_LIST), ALDRIC_LINE1 + "\r\n" + ALDRIC_LINE2 + "\r\n");
}

TEST(Rankings, DeadEntryIsShownInWhite) {
    RankingsFixture fixture;
    fixture.folder.write(SCORE_LIST, BRAM_LINE1 + "\r\n" + BRAM_LINE2 + "\r\n");
    PushKeys("<enter>");
    EXPECT_EQ(RunGame([] { ShowRankings(1); }), Outcome::Returned);
    EXPECT_EQ(Row(6), trim_right(BRAM_LINE1 + BRAM_LINE2));
    EXPECT_EQ(ScreenForeground(6, 1), 7);
    EXPECT_EQ(ScreenForeground(6, 69), 12);  // item 33: bright red
    EXPECT_EQ(ScreenForeground(6, 71), 11);  // item 34: bright cyan
    EXPECT_EQ(ScreenForeground(6, 76), 7);
    EXPECT_EQ(Row(7), trim_right(ALDRIC_LINE1 + ALDRIC_LINE2));
    EXPECT_EQ(ScreenForeground(7, 1), 15);
}

// The three modes leave the same files behind; mode 0 ends on a cleared
// screen, mode 2 leaves the screen as it was.
TEST(Rankings, ModesDifferOnlyInWhatTheyShow) {
    std::vector<std::string> results;
    for (int16_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        RankingsFixture fixture;
        fixture.folder.write(SCORE_LIST, BRAM_LINE1 + "\r\n" + BRAM_LINE2 + "\r\n");
        print_text("before");
        PushKeys("x");
        EXPECT_EQ(RunGame([mode] { ShowRankings(mode); }), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), mode == 1 ? 0 : 1);
        if (mode == 0) {
            EXPECT_TRUE(ScreenIsBlank());
        }
        if (mode == 2) {
            EXPECT_EQ(Row(1), "before");
        }
        results.push_back(fixture.folder.read(SCORE_LIST) + fixture.folder.read("DRVSCORE.LBK") +
                          fixture.folder.read("DRAVHIGH.ANS"));
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

TEST(Rankings, MissingOrShortTemplateGivesEmptyHeadLines) {
    struct Case {
        const char* name;
        bool present;
        std::string templateBytes, head;
    };
    const std::vector<Case> cases = {
        {"missing", false, "", "\r\n\r\n\r\n"},
        {"two lines", true, "One\r\nTwo\r\n", "One\r\nTwo\r\n\r\n"},
        {"empty", true, "", "\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RankingsFixture fixture(false);
        if (c.present) fixture.folder.write("RANKTEMP.ANS", c.templateBytes);
        ShowRankings(2);
        EXPECT_EQ(fixture.folder.read("DRAVHIGH.ANS"),
                  c.head + EntryLine(ESC + "[1;37m", ALDRIC_LINE1, ALDRIC_LINE2) + CLOSING);
    }
}

// An entry that lost its second line is shown with an empty coloured one.
TEST(Rankings, EntryWithoutSecondLine) {
    RankingsFixture fixture;
    fixture.folder.write(SCORE_LIST, BRAM_LINE1 + "\r\n");
    ShowRankings(2);
    EXPECT_EQ(fixture.folder.read("DRAVHIGH.ANS"),
              HEAD + EntryLine(ESC + "[0;37m", BRAM_LINE1, "") + EntryLine(ESC + "[1;37m", ALDRIC_LINE1, ALDRIC_LINE2) +
                  CLOSING);
}

// However many characters are ranked, the screen never scrolls: the head of
// the shipped template and the leaders stay in view, the prompt stands
// below the last entry shown, and the list itself keeps everyone.
TEST(Rankings, ALongListShowsTheLeadersThatFitUnderTheHead) {
    for (int others : {10, 17, 24, 40}) {
        SCOPED_TRACE(others);
        RankingsFixture fixture;
        fixture.folder.copyShipped("RANKTEMP.ANS");
        std::string list;
        for (int i = 0; i < others; ++i) {
            std::string line1 = "Alive   M     Hero" + std::to_string(i);
            line1.resize(38, ' ');
            line1 += " 9     " + std::to_string(20000 - i);
            line1.resize(54, ' ');
            list += line1 + "Eagle       \r\n          0\r\n";
        }
        fixture.folder.write(SCORE_LIST, list);
        PushKeys("x");
        EXPECT_EQ(RunGame([] { ShowRankings(1); }), Outcome::Returned);
        EXPECT_NE(Row(1).find("THE HEROES OF ORLAVIA"), std::string::npos);
        EXPECT_EQ(Row(3).substr(0, 6), "Status");
        EXPECT_EQ(Cells(5, 15, 19), "Hero0");
        const int shown = std::min(others + 1, 18);
        EXPECT_EQ(Row(5 + shown + 1), "<press any key to continue>");
        for (int row = 5 + shown + 2; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
        // Aldric, with the least experience, is last in the list.
        std::string scores = fixture.folder.read(SCORE_LIST);
        EXPECT_EQ(std::count(scores.begin(), scores.end(), '\n'), 2 * (others + 1));
        EXPECT_NE(scores.find("Aldric"), std::string::npos);
    }
}
