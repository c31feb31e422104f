// Every program of the game takes only the arguments it names: --help says
// what the program does and what each of its options means, and anything it
// does not take is told in one wording, "PROGRAM: why", with its usage
// (exit status 2), before it reads or writes anything. Each runs in a folder
// of its own, where nothing may appear. The programs that work on a data
// folder take the folder that holds data/ and the data folder itself alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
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

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Program {
    const char* name;
    const char* path;
    const char* does;  // what its help says it does
};

const Program GAME = {"dravenmoor", DRAVENMOOR_GAME, "Plays Dravenmoor in a window"};
const Program RUNNER = {"dravenmoor-run", DRAVENMOOR_RUNNER, "Plays the game headless on a data folder"};
const Program BOSS_DATA = {"dravenmoor-boss-data", DRAVENMOOR_BOSS_DATA_TOOL,
                           "Writes the boss characters' shipped files into a data folder"};
const Program CHECKER = {"dravenmoor-check-world", DRAVENMOOR_CHECK_WORLD_TOOL,
                         "Checks the world files of a data folder"};
const Program BALANCE = {"dravenmoor-balance", DRAVENMOOR_BALANCE_TOOL,
                         "Fights a world's enemies with the game's own battle"};
const Program CRASH_TEST = {"dravenmoor-crashtest", DRAVENMOOR_CRASHTEST_TOOL,
                            "Plays one day of visits on copies of the shipped world, kills them"};
const Program PROGRAMS[] = {GAME, RUNNER, BOSS_DATA, CHECKER, BALANCE, CRASH_TEST};

// The words of the usage lines that the help must describe, each at the
// start of a line of its own: every option, and every argument that is no
// option's value.
std::vector<std::string> UsageWords(const std::string& help, const std::string& name) {
    std::vector<std::string> words;
    for (const std::string& line : Lines(help)) {
        if (!line.starts_with("usage: " + name) && !line.starts_with("       " + name)) continue;
        std::string cleaned = line;
        for (char& c : cleaned)
            if (c == '[' || c == ']' || c == '|' || c == '.') c = ' ';
        std::istringstream in(cleaned);
        bool value = false;
        for (std::string word; in >> word;) {
            bool option = word.starts_with("--");
            bool argument = !option && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
            if (option || (argument && !value)) words.push_back(word);
            value = option;
        }
    }
    return words;
}

// A shipped world in data/ of a folder of its own.
struct ShippedWorld {
    ShippedWorld() {
        for (const auto& entry : fs::directory_iterator(ShippedDataFolder()))
            folder.copyShipped(entry.path().filename().string());
    }
    GameFolder folder;
    std::string data() const { return (fs::path(folder.path()) / "data").string(); }
};

}  // namespace

TEST(ToolArguments, HelpAndWhatNoProgramTakes) {
    for (const Program& program : PROGRAMS) {
        SCOPED_TRACE(program.name);
        GameFolder folder;
        const fs::path here = folder.path();
        fs::remove_all(here / "data");
        const std::string usage = std::string("usage: ") + program.name + " ";
        Ran help = RunIn(here, program.path, {"--help"});
        EXPECT_EQ(help.status, 0) << help.said;
        EXPECT_NE(help.said.find(usage), std::string::npos) << help.said;
        EXPECT_TRUE(Contains(help.said, program.does)) << help.said;
        const std::vector<std::string> words = UsageWords(help.said, program.name);
        EXPECT_FALSE(words.empty()) << help.said;
        for (const std::string& word : words)
            EXPECT_TRUE(Contains(help.said, "\n  " + word + " ")) << word << " is not described:\n" << help.said;
        for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{{"--bogus"}, {"-x"}}) {
            Ran ran = RunIn(here, program.path, refused);
            EXPECT_EQ(ran.status, 2) << refused[0] << ": " << ran.said;
            EXPECT_NE(ran.said.find(usage), std::string::npos) << ran.said;
        }
        // Nothing was made where it ran: no folder named after an option.
        EXPECT_TRUE(fs::is_empty(here)) << fs::directory_iterator(here)->path();
    }
}

// Every refusal is one line, "PROGRAM: why", then the usage and where to
// read more; nothing is made where the program ran.
TEST(ToolArguments, ARefusedArgumentIsToldInOneWordingWithItsReason) {
    struct Case {
        Program program;
        std::vector<std::string> arguments;
        const char* why;
    };
    const Case cases[] = {
        {GAME, {"--data"}, "--data is no option of dravenmoor"},
        {GAME, {"play"}, "play is nothing the game takes: start it in the folder that holds data/"},
        {RUNNER, {"--frobnicate", "."}, "--frobnicate is no option of dravenmoor-run"},
        {RUNNER, {}, "no folder given"},
        {RUNNER, {"--date"}, "--date needs a date, MM-DD-YYYY"},
        {RUNNER, {"--time", "abc", "."}, "--time takes seconds from 0 to 86399, not abc"},
        {RUNNER, {"--date", "2026-12-14", "."}, "--date takes a date MM-DD-YYYY, not 2026-12-14"},
        {RUNNER, {".", "."}, "only one folder may be given: . and ."},
        {RUNNER, {"nothing-here"}, "nothing-here is no folder"},
        {BOSS_DATA, {"--bogus"}, "--bogus is no option of dravenmoor-boss-data"},
        {BOSS_DATA, {}, "no folder given"},
        {CHECKER, {"--bogus"}, "--bogus is no option of dravenmoor-check-world"},
        {CHECKER, {}, "no folder given"},
        {CHECKER, {"a", "b"}, "only one folder may be given: a and b"},
        {BALANCE, {"--bogus"}, "--bogus is no option of dravenmoor-balance"},
        {BALANCE, {".", "x"}, "SEED takes a whole number, not x"},
        {BALANCE, {".", "1", "at", "Harro", "high"}, "LEVEL takes a level from 1 up, not high"},
        {CRASH_TEST, {"--bogus"}, "--bogus is no option of dravenmoor-crashtest"},
        {CRASH_TEST, {"stray"}, "stray is no option of dravenmoor-crashtest"},
        {CRASH_TEST, {"--kills"}, "--kills needs a number"},
        {CRASH_TEST, {"--kills", "abc"}, "--kills takes a whole number, not abc"},
        {CRASH_TEST, {"--workers", "0"}, "--workers takes a whole number from 1 up, not 0"},
        {CRASH_TEST, {"--failure", "abc"}, "--failure takes VISIT:CALL:ERROR:once|lasting, not abc"},
        {CRASH_TEST, {"--failure", "2:0:EIO:once"},
         "--failure takes VISIT:CALL:ERROR:once|lasting with CALL a whole number from 1 up, not 2:0:EIO:once"},
        {CRASH_TEST, {"--failure", "2:5:EIO:twice"},
         "--failure takes VISIT:CALL:ERROR:once|lasting ending in once or lasting, not 2:5:EIO:twice"},
        {CRASH_TEST, {"--failure", "99:1:EIO:once"}, "--failure takes a VISIT of the sweep, 1 to 13, not 99"},
        {CRASH_TEST, {"--sweep-visit", "99"},
         "--sweep-visit chooses the visit of the failure sweep: give --failures a number from 1 up as well"},
        {CRASH_TEST, {"--sweep-visit", "99", "--failures", "5"}, "--sweep-visit takes a visit of the sweep, 1 to 13, not 99"},
        {CRASH_TEST, {"--failure", "2:5:EIO:once", "--failures", "5"},
         "--failure plays one run of the sweep alone: it takes no --failures or --sweep-visit"},
    };
    for (const Case& c : cases) {
        std::string call = c.program.name;
        for (const std::string& argument : c.arguments) call += " " + argument;
        SCOPED_TRACE(call);
        GameFolder folder;
        const fs::path here = folder.path();
        fs::remove_all(here / "data");
        Ran ran = RunIn(here, c.program.path, c.arguments);
        EXPECT_EQ(ran.status, 2) << ran.said;
        // The crash test tells the day it planned on the world before it
        // looks at the visit asked for, and plays nothing.
        EXPECT_FALSE(Contains(ran.said, "crashtest: clean visit")) << ran.said;
        std::vector<std::string> lines;
        for (const std::string& line : Lines(ran.said))
            if (!line.starts_with("crashtest: the attacks on ")) lines.push_back(line);
        ASSERT_GE(lines.size(), 3u) << ran.said;
        EXPECT_EQ(lines.front(), std::string(c.program.name) + ": " + c.why) << ran.said;
        EXPECT_TRUE(lines[1].starts_with(std::string("usage: ") + c.program.name + " ")) << ran.said;
        EXPECT_EQ(lines.back(), std::string("(") + c.program.name + " --help tells more)") << ran.said;
        EXPECT_TRUE(fs::is_empty(here)) << fs::directory_iterator(here)->path();
    }
}

// The programs that work on a data folder take the folder that holds data/
// and the data folder itself alike, and do the same with either.
TEST(ToolArguments, EveryProgramTakesTheDataFolderOrTheFolderThatHoldsIt) {
    ShippedWorld world;
    const std::string holder = world.folder.path();
    for (const std::string& given : {holder, world.data()}) {
        SCOPED_TRACE(given);
        Ran checked = RunIn(holder, CHECKER.path, {given});
        EXPECT_EQ(checked.status, 0) << checked.said;
        EXPECT_TRUE(Contains(checked.said, "dravenmoor-check-world: 0 faults in " + world.data())) << checked.said;
        Ran measured = RunIn(holder, BALANCE.path, {given, "1", "at", "Nobody", "1"});
        EXPECT_EQ(measured.status, 0) << measured.said;
        int status = -1;
        std::string played = RunRunner({"--date", "12-14-2026", "--time", "36000", given}, status);
        EXPECT_EQ(status, 0) << played;
        EXPECT_TRUE(Contains(played, "Rekajiggering") || played.ends_with("=== waiting ===\n")) << played;
        EXPECT_FALSE(Contains(played, "There is no data folder here")) << played;
        EXPECT_FALSE(Contains(played, "There is no world")) << played;
    }
    // The bosses' data tool writes into the data folder it is given, or into
    // data/ of the folder given, and never makes a data/ inside a data folder.
    GameFolder fresh;
    const fs::path data = fs::path(fresh.path()) / "data";
    Ran written = RunIn(fresh.path(), BOSS_DATA.path, {"--no-flush", data.string()});
    EXPECT_EQ(written.status, 0) << written.said;
    EXPECT_TRUE(fs::exists(data / "USER1"));
    EXPECT_FALSE(fs::exists(data / "data"));
    GameFolder other;
    fs::remove_all(fs::path(other.path()) / "data");
    written = RunIn(other.path(), BOSS_DATA.path, {"--no-flush", other.path()});
    EXPECT_EQ(written.status, 0) << written.said;
    EXPECT_TRUE(fs::exists(fs::path(other.path()) / "data" / "USER1"));
}

// Given a folder they cannot take, they say so in one line and what to give
// instead: the game plays only on a folder named data, so a data folder of
// another name cannot be played on or written for it (the world checker
// reads it all the same); a folder without a world has nothing to check or
// measure.
TEST(ToolArguments, AFolderTheyCannotTakeIsToldInOneLine) {
    GameFolder holder;
    const fs::path named = fs::path(holder.path()) / "world";
    fs::copy(ShippedDataFolder(), named, fs::copy_options::recursive);
    GameFolder empty;
    const std::string why = named.string() + " is a data folder, but the game plays only on one named data: give a "
                                             "folder that holds it as data/";
    const std::string noWorld = empty.path() + "/data holds no world (none of DRAV-TN.DAT, item.lst, item.dsc, ...): "
                                               "give the game's data folder or the folder that holds it";
    struct Case {
        Program program;
        std::vector<std::string> arguments;
        std::string why;
    };
    const Case cases[] = {
        {RUNNER, {named.string()}, why},
        {BOSS_DATA, {"--no-flush", named.string()}, why},
        {CHECKER, {empty.path()}, noWorld},
        {CHECKER, {empty.path() + "/data"}, noWorld},
        {BALANCE, {empty.path(), "1", "at", "Nobody", "1"}, noWorld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program.name) + " " + c.arguments.back());
        const auto before = empty.contents();
        Ran ran = RunIn(holder.path(), c.program.path, c.arguments);
        EXPECT_EQ(ran.status, 2) << ran.said;
        std::vector<std::string> lines = Lines(ran.said);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), std::string(c.program.name) + ": " + c.why) << ran.said;
        EXPECT_FALSE(fs::exists(named / "data"));
        EXPECT_EQ(empty.contents(), before);
    }
    Ran checked = RunIn(holder.path(), CHECKER.path, {named.string()});
    EXPECT_EQ(checked.status, 0) << checked.said;
}

// A folder that the program may not look at (one that another user locked,
// or one inside it) is told with why, never as a folder that is not there:
// whoever reads it learns to ask for the right to look, not to look for a
// folder that is there.
TEST(ToolArguments, AFolderThatCannotBeLookedAtIsToldWithWhy) {
    GameFolder outer;
    const fs::path guard = fs::path(outer.path()) / "guard";
    const fs::path world = guard / "world";
    fs::create_directories(world / "data");
    fs::permissions(outer.path(), fs::perms::all);
    fs::permissions(guard, fs::perms::owner_all);
    struct Case {
        Program program;
        std::vector<std::string> arguments;
        std::string given;  // the folder among them
    };
    const std::string holder = world.string(), data = (world / "data").string();
    const Case cases[] = {
        {RUNNER, {holder}, holder},
        {RUNNER, {data}, data},
        {BOSS_DATA, {"--no-flush", holder}, holder},
        {CHECKER, {holder}, holder},
        {CHECKER, {data}, data},
        {BALANCE, {data, "1", "at", "Nobody", "1"}, data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program.name) + " " + c.given);
        std::vector<std::string> arguments = {"-u", "DISPLAY", "-C", "/"};
        if (geteuid() == 0) {
            // Root looks into every folder: the program runs as another user.
            arguments.insert(arguments.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        } else {
            fs::permissions(guard, fs::perms::none);
        }
        arguments.push_back(c.program.path);
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        Ran ran;
        ran.said = RunProgram("env", arguments, ran.status, true);
        fs::permissions(guard, fs::perms::owner_all);
        EXPECT_EQ(ran.status, 2) << ran.said;
        std::vector<std::string> lines = Lines(ran.said);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), std::string(c.program.name) + ": " + c.given + " cannot be looked at (Permission denied)")
            << ran.said;
        EXPECT_TRUE(fs::is_empty(world / "data"));
    }
}
