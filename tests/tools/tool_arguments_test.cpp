// Every program of the game takes only the arguments it names: --help says
// how it is used and ends well, and anything else it does not take is told
// with its usage (exit status 2), before it reads or writes anything. Each
// runs in a folder of its own, where nothing may appear.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

using namespace dravenmoor::harness;

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status = -1;
    std::string said;  // both streams
};

// The program with the arguments, started in the folder.
Ran RunIn(const std::string& folder, const std::string& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-u", "DISPLAY", "-C", folder, program});
    Ran ran;
    ran.said = RunProgram("env", arguments, ran.status, true);
    return ran;
}

struct Program {
    const char* name;
    const char* path;
    const char* usage;  // how its usage begins
};

const Program PROGRAMS[] = {
    {"game", DRAVENMOOR_GAME, "usage: dravenmoor "},
    {"runner", DRAVENMOOR_RUNNER, "usage: dravenmoor-run "},
    {"bosses' data tool", DRAVENMOOR_BOSS_DATA_TOOL, "usage: dravenmoor-boss-data "},
    {"world checker", DRAVENMOOR_CHECK_WORLD_TOOL, "usage: dravenmoor-check-world "},
    {"balance search", DRAVENMOOR_BALANCE_TOOL, "usage: dravenmoor-balance "},
    {"crash test", DRAVENMOOR_CRASHTEST_TOOL, "usage: dravenmoor-crashtest "},
};

}  // namespace

TEST(ToolArguments, HelpAndWhatNoProgramTakes) {
    for (const Program& program : PROGRAMS) {
        SCOPED_TRACE(program.name);
        GameFolder folder;
        const fs::path here = folder.path();
        fs::remove_all(here / "data");
        Ran help = RunIn(here, program.path, {"--help"});
        EXPECT_EQ(help.status, 0) << help.said;
        EXPECT_NE(help.said.find(program.usage), std::string::npos) << help.said;
        for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{{"--bogus"}, {"-x"}}) {
            Ran ran = RunIn(here, program.path, refused);
            EXPECT_EQ(ran.status, 2) << refused[0] << ": " << ran.said;
            EXPECT_NE(ran.said.find(program.usage), std::string::npos) << ran.said;
        }
        // Nothing was made where it ran: no folder named after an option.
        EXPECT_TRUE(fs::is_empty(here)) << fs::directory_iterator(here)->path();
    }
}

// The bosses' data tool writes into DIR/data: given a data folder itself
// (one played on, or the shipped world's copy), it refuses and makes no
// data/ inside it; given the folder that holds one, it goes on as ever.
TEST(ToolArguments, TheBossesDataToolRefusesADataFolderItself) {
    GameFolder played;
    played.copyShipped("USERS.DAT");
    played.copyShipped("USERS.HND");
    GameFolder fresh;
    fs::remove_all(fs::path(fresh.path()) / "data");
    fs::create_directory(fs::path(fresh.path()) / "data");
    for (const std::string& folder : {played.dataPath(""), (fs::path(fresh.path()) / "data").string()}) {
        SCOPED_TRACE(folder);
        Ran ran = RunIn(fresh.path(), DRAVENMOOR_BOSS_DATA_TOOL, {"--no-flush", folder});
        EXPECT_EQ(ran.status, 2) << ran.said;
        EXPECT_NE(ran.said.find("is a data folder itself"), std::string::npos) << ran.said;
        EXPECT_FALSE(fs::exists(fs::path(folder) / "data"));
    }
    Ran ran = RunIn(fresh.path(), DRAVENMOOR_BOSS_DATA_TOOL, {"--no-flush", fresh.path()});
    EXPECT_EQ(ran.status, 0) << ran.said;
    EXPECT_TRUE(fs::exists(fs::path(fresh.path()) / "data" / "USER1"));
}
