// The game takes nothing on its command line: an argument is told, with how
// the game is started, before any window opens (there is no display here to
// open one on), and the game does not start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Ran {
    std::string output;
    int status = -1;
};

// The game with the arguments, without a display; its output and errors.
Ran RunGame(const std::string& arguments) {
    Ran ran;
    std::string command = std::string("env -u DISPLAY '") + DRAVENMOOR_GAME + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) ran.output.append(buffer.data(), got);
    int raw = pclose(pipe);
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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
        {"--data /tmp", 2, "dravenmoor: --data is nothing the game takes.\n"},
        {"play", 2, "dravenmoor: play is nothing the game takes.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Ran ran = RunGame(c.arguments);
        EXPECT_EQ(ran.status, c.status) << ran.output;
        EXPECT_EQ(ran.output.rfind(std::string(c.told) + "usage: dravenmoor\n", 0), 0u) << ran.output;
        EXPECT_NE(ran.output.find("scripts/play"), std::string::npos) << ran.output;
        EXPECT_EQ(ran.output.find("display"), std::string::npos) << "no window was tried: " << ran.output;
    }
}
