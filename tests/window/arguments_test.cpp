// The game takes nothing on its command line but --help: any other argument
// is told, with how the game is started, before any window opens (there is
// no display here to open one on), and the game does not start.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

struct Ran {
    std::string output;
    int status = -1;
};

// The game with the arguments (words parted by blanks), without a display;
// its output and errors.
Ran RunWithoutDisplay(const std::string& arguments) {
    std::vector<std::string> command = {"-u", "DISPLAY", DRAVENMOOR_GAME};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) command.push_back(word);
    Ran ran;
    ran.output = dravenmoor::harness::RunProgram("env", command, ran.status, true);
    return ran;
}

}  // namespace

TEST(GameArguments, AreToldBeforeAnyWindowOpens) {
    struct Case {
        const char* arguments;
        int status;
        const char* told;
    };
    const Case cases[] = {
        {"--help", 0, ""},
        {"-h", 0, ""},
        {"--data /tmp", 2, "dravenmoor: --data is no option of dravenmoor\n"},
        {"play", 2, "dravenmoor: play is nothing the game takes: start it in the folder that holds data/\n"},
        {"--help play", 2, "dravenmoor: play is nothing the game takes: start it in the folder that holds data/\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Ran ran = RunWithoutDisplay(c.arguments);
        EXPECT_EQ(ran.status, c.status) << ran.output;
        EXPECT_EQ(ran.output.rfind(std::string(c.told) + "usage: dravenmoor [--help]\n", 0), 0u) << ran.output;
        EXPECT_NE(ran.output.find("scripts/play"), std::string::npos) << ran.output;
        // Whoever starts it learns that the special modes' words are to be changed.
        EXPECT_NE(ran.output.find("data/PASSMODE.DAT"), std::string::npos) << ran.output;
        EXPECT_EQ(ran.output.find("display"), std::string::npos) << "no window was tried: " << ran.output;
    }
}
