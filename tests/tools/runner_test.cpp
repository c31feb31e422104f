// The headless runner: its help, and runs on a data folder with nothing in it.
#include <gtest/gtest.h>

#include "support/harness.h"

using namespace dravenmoor::harness;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// --help names every option and every key name of the script on standard
// output, runs nothing and succeeds, wherever it stands among the arguments.
TEST(Runner, HelpListsEveryOption) {
    GameFolder folder;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--keys", "y", "--help", folder.path()}}) {
        SCOPED_TRACE(arguments.front());
        int status = -1;
        std::string out = RunRunner(arguments, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(out.starts_with("usage: dravenmoor-run ")) << out;
        for (const char* part : {"--date MM-DD-YYYY", "--time SECONDS", "--keys TEXT", "--keys-file F", "--every",
                                 "--colours", "DIR/data", "<enter> <esc> <tab> <bs> <up> <down> <left>",
                                 "<right> <home> <end> <pgup> <pgdn> <ins> <del> <f1>..<f10>", "<< is a \"<\"",
                                 "=== waiting ===", "=== ended ===", "=== wait N ===", "=== timeout ==="})
            EXPECT_TRUE(contains(out, part)) << part;
        EXPECT_FALSE(contains(out, "Unhandled")) << "the game ran";
        EXPECT_TRUE(folder.files().empty());
    }
}

// A data folder with one file of the world and nothing else: the start-up's
// error boxes, each answered by the script.
TEST(Runner, AFolderWithoutMostFilesShowsTheStartUpBox) {
    GameFolder folder;
    folder.copyShipped("item.lst");
    int status = 0;
    std::string out = RunRunner({"--date", "12-14-2026", "--time", "36000", folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(contains(out, "Unhandled Error #53"));
    EXPECT_TRUE(contains(out, "File not found"));
    EXPECT_TRUE(contains(out, "Continue?"));
    EXPECT_TRUE(out.ends_with("=== waiting ===\n"));

    // Yes to the two boxes of the title count, the two of the missing news
    // and the three of the missing boss records: the run goes on to the
    // login, where a password is new.
    out = RunRunner({"--date", "12-14-2026", "--time", "36000", "--keys", "yyyyyyyx<enter>", folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.ends_with("=== waiting ===\n"));
    EXPECT_FALSE(contains(out, "Unhandled"));
    EXPECT_TRUE(contains(out, "This is a NEW PASSWORD. OK to create a new character?"));

    // A folder without a world is refused at once, and nothing is made in it.
    GameFolder untouched;
    out = RunRunner({"--keys", "n", untouched.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.ends_with("=== ended ===\n"));
    EXPECT_TRUE(untouched.files().empty());
}

TEST(Runner, EveryWaitAndColours) {
    GameFolder folder;
    int status = 0;
    std::string out = RunRunner({"--every", "--colours", "--keys", "y", folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(contains(out, "=== wait 1 ===\n"));
    EXPECT_FALSE(contains(out, "=== wait 2 ==="));
    // 25 screen rows, 25 foreground rows and 25 background rows per screen.
    size_t lines = std::count(out.begin(), out.end(), '\n');
    EXPECT_EQ(lines, 2 * 75 + 2u);
    EXPECT_TRUE(contains(out, std::string(80, '7') + "\n"));
}

TEST(Runner, BadOptions) {
    GameFolder folder;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--date", "2026-12-14", folder.path()},
        {"--time", "90000", folder.path()},
        {"--keys", "<nokey>", folder.path()},
        {"--frobnicate", folder.path()},
        {folder.path() + "/nothing-here"},
        {"--keys-file", folder.path() + "/no-such-file", folder.path()},
    };
    for (const auto& arguments : cases) {
        int status = 0;
        RunRunner(arguments, status);
        EXPECT_EQ(status, 2) << (arguments.empty() ? "(none)" : arguments[0]);
    }
}
