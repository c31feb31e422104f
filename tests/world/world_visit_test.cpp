// Whole visits through the runner on the fixture world: a new character's
// first look at its start place, and its first steps.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "world/visit_runner_support.h"

using namespace dravenmoor::harness;
using namespace dravenmoor::world_test;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The screen rows of the runner's output (row 1 is element 0).
std::vector<std::string> Rows(const std::string& output) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        rows.push_back(output.substr(start, end - start));
    return rows;
}

// A new password, confirmed; the title menu; Bob, a man, confirmed; the
// hints, no story, Eagle and a key; then the news log is left.
const std::vector<std::string> NEW_CHARACTER = {"--keys", "newpass<enter>y", "--keys", "e",
                                                "--keys", "bob<enter>m1y",   "--keys", "xn1x",
                                                "--keys", "q"};

std::string RunVisit(const GameFolder& folder, const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"--date", "12-14-2026", "--time", "36000"};
    arguments.insert(arguments.end(), NEW_CHARACTER.begin(), NEW_CHARACTER.end());
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    arguments.push_back(folder.path());
    int status = 0;
    std::string out = RunRunner(arguments, status);
    EXPECT_EQ(status, 0);
    return out;
}

}  // namespace

TEST(WorldVisit, ANewCharacterSeesItsStartPlace) {
    GameFolder folder;
    PrepareVisit(folder);
    std::string out = RunVisit(folder, {});
    std::vector<std::string> rows = Rows(out);
    ASSERT_EQ(rows.size(), 26u) << out;
    EXPECT_EQ(rows[25], "=== waiting ===");
    EXPECT_TRUE(rows[5].starts_with("    Eagle ")) << rows[5];    // region name, row 6
    EXPECT_TRUE(rows[7].starts_with("    003 ")) << rows[7];      // square, row 8
    EXPECT_TRUE(Contains(rows[11], "Turns:    250")) << rows[11];  // turns, row 12
    EXPECT_TRUE(Contains(rows[4], "       8      ")) << rows[4];   // compass, rows 5, 7 and 9
    EXPECT_TRUE(Contains(rows[6], "4       6")) << rows[6];
    EXPECT_TRUE(Contains(rows[8], "       2      ")) << rows[8];
    EXPECT_TRUE(Contains(rows[2], ".-~~~~~-.")) << rows[2];        // the place's art
    EXPECT_TRUE(Contains(rows[7], "Eagle village green")) << rows[7];
    EXPECT_EQ(rows[13], "The village green of Eagle lies quiet in the morning sun.");
    EXPECT_EQ(rows[14], "An old well stands in the middle of the green.");
    EXPECT_TRUE(rows[10].starts_with("***  You can (G)et the following item here: ")) << rows[10];
    EXPECT_FALSE(Contains(out, "Unhandled"));
}
