// Every script of scripts/ looks at its arguments before it installs,
// builds or runs anything: a bad one is told in the wording of the game's
// programs ("SCRIPT: why", the usage, "(SCRIPT --help tells more)", exit
// status 2), and --help says what the script does. The scripts run here
// with the commands they would install or build with (cmake, ctest,
// dpkg-query, apt-get, sudo) standing in as stubs that note each call and
// fail: a refusal calls none of them, an argument taken reaches the first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

using namespace dravenmoor::harness;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Ran {
    int status = -1;
    std::string said;   // both streams
    std::string calls;  // the stubs called, one line each
};

// A folder of stubs for the commands that install and build, put first on
// the PATH of the scripts run through it.
class Stubs {
public:
    Stubs() {
        bin_ = fs::path(folder_.path()) / "bin";
        fs::create_directories(bin_);
        for (const char* command : {"cmake", "ctest", "dpkg-query", "apt-get", "sudo"}) {
            const fs::path stub = bin_ / command;
            std::ofstream(stub) << "#!/bin/sh\necho \"" << command << " $*\" >> '" << calls().string() << "'\nexit 1\n";
            fs::permissions(stub, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        }
    }

    Ran run(const std::string& script, const std::vector<std::string>& arguments) const {
        fs::remove(calls());
        const char* path = std::getenv("PATH");
        std::vector<std::string> command = {"PATH=" + bin_.string() + ":" + (path ? path : "/usr/bin:/bin"), "sh",
                                            std::string(DRAVENMOOR_SOURCE_DIR) + "/scripts/" + script};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Ran ran;
        ran.said = RunProgram("env", command, ran.status, true);
        ran.calls = ReadFile(calls());
        return ran;
    }

private:
    fs::path calls() const { return fs::path(folder_.path()) / "calls.txt"; }
    GameFolder folder_;
    fs::path bin_;
};

std::string Call(const std::string& script, const std::vector<std::string>& arguments) {
    std::string call = "scripts/" + script;
    for (const std::string& argument : arguments) call += " " + argument;
    return call;
}

}  // namespace

TEST(ScriptArguments, ABadArgumentIsRefusedBeforeAnythingIsBuilt) {
    struct Case {
        const char* script;
        std::vector<std::string> arguments;
        const char* why;
    };
    const Case cases[] = {
        {"crashtest", {"--bogus"}, "--bogus is no option of scripts/crashtest"},
        {"crashtest", {"abc"}, "KILLS takes a whole number, not abc"},
        {"crashtest", {"10", "x"}, "POWER_CUTS takes a whole number, not x"},
        {"crashtest", {"1", "2", "3", "4", "5"}, "at most four numbers are taken: KILLS, POWER_CUTS, KILL_CUTS and FAILURES"},
        {"crashtest", {"0", "0", "0", "0"}, "no kill, power cut or failure asked for: give one of them a number from 1 up"},
        {"fuzz", {"news", "abc"}, "SECONDS takes a whole number from 1 up, not abc"},
        {"fuzz", {"news", "0"}, "SECONDS takes a whole number from 1 up, not 0"},
        {"fuzz", {"nosuch", "5"}, "NAME takes a harness of fuzz/seeds.txt or all, not nosuch"},
        {"fuzz", {"--bogus"}, "--bogus is no option of scripts/fuzz"},
        {"play", {"--data"}, "--data is no option of scripts/play"},
        {"play", {"here"}, "here is nothing scripts/play takes: it plays in play/"},
        {"bench", {"--bogus"}, "--bogus is no option of scripts/bench"},
        {"bench", {"--benchmark_filter"}, "--benchmark_filter takes its value after =, as --benchmark_filter=VALUE"},
        {"bench", {"--make-world", "1e3", "/tmp"}, "--make-world takes a whole number from 1 up, not 1e3"},
        {"bench", {"--make-world", "10"}, "--make-world takes a number of characters and a folder, and nothing else"},
        {"test", {"all"}, "all is nothing scripts/test takes: it runs every test"},
        {"sanitize", {"--quick"}, "--quick is no option of scripts/sanitize"},
        {"setup", {"gcc;true"}, "PACKAGE takes a Debian package name, not gcc;true"},
        {"balance", {"--bogus"}, "--bogus is no option of scripts/balance"},
        {"balance", {"Harro", "Quillmere"}, "it takes at most one NAME, not also Quillmere"},
    };
    Stubs stubs;
    for (const Case& c : cases) {
        SCOPED_TRACE(Call(c.script, c.arguments));
        Ran ran = stubs.run(c.script, c.arguments);
        EXPECT_EQ(ran.status, 2) << ran.said;
        EXPECT_EQ(ran.calls, "") << "called before the refusal:\n" << ran.calls;
        std::vector<std::string> lines = Lines(ran.said);
        ASSERT_GE(lines.size(), 3u) << ran.said;
        const std::string program = std::string("scripts/") + c.script;
        EXPECT_EQ(lines.front(), program + ": " + c.why) << ran.said;
        EXPECT_TRUE(lines[1].starts_with("usage: " + program)) << ran.said;
        EXPECT_EQ(lines.back(), "(" + program + " --help tells more)") << ran.said;
    }
}

// --help says what the script does, and what its arguments and its exit
// status mean, without building; arguments it takes go on to the build.
TEST(ScriptArguments, HelpSaysWhatTheScriptDoesAndWhatItTakesGoesOn) {
    struct Case {
        const char* script;
        const char* does;                 // what its help says it does
        std::vector<std::string> taken;   // arguments it takes
    };
    const Case cases[] = {
        {"crashtest", "runs build/dravenmoor-crashtest", {"10", "0", "0", "5"}},
        {"fuzz", "Builds the fuzz harnesses", {"news", "5"}},
        {"play", "starts the game in its window in play/", {}},
        {"bench", "Installs what is missing, builds build/dravenmoor_bench", {"--benchmark_filter=art/"}},
        {"test", "runs every test", {}},
        {"sanitize", "sanitizers", {}},
        {"setup", "Installs from Debian's packages", {"xvfb"}},
        {"balance", "runs the strongest player's full proof", {"Harro"}},
    };
    Stubs stubs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string program = std::string("scripts/") + c.script;
        for (const char* asking : {"--help", "-h"}) {
            Ran help = stubs.run(c.script, {asking});
            EXPECT_EQ(help.status, 0) << help.said;
            EXPECT_EQ(help.calls, "") << help.calls;
            EXPECT_TRUE(help.said.starts_with("usage: " + program)) << help.said;
            EXPECT_NE(help.said.find(c.does), std::string::npos) << help.said;
            EXPECT_NE(help.said.find("Exit status"), std::string::npos) << help.said;
        }
        Ran taken = stubs.run(c.script, c.taken);
        EXPECT_NE(taken.status, 2) << taken.said;
        EXPECT_TRUE(taken.calls.starts_with("dpkg-query ")) << Call(c.script, c.taken) << ": " << taken.said;
    }
}

// The art compiler says what each of its options does, and refuses what it
// does not take in the same wording, before it compiles or writes anything.
TEST(ScriptArguments, TheArtCompilerSaysWhatEachOptionDoes) {
    const std::string compiler = std::string(DRAVENMOOR_SOURCE_DIR) + "/tools/ansi_compile.py";
    int status = -1;
    const std::string help = RunProgram("python3", {compiler, "--help"}, status, true);
    EXPECT_EQ(status, 0) << help;
    EXPECT_TRUE(help.starts_with("usage: tools/ansi_compile.py ")) << help;
    // Each option with what it does on its line or the next.
    for (const char* option : {"--check ", "--show NAME ", "--under OTHER ", "--colours ", "--png FILE "}) {
        const std::vector<std::string> lines = Lines(help);
        bool described = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].starts_with(std::string("  ") + option)) continue;
            const std::string rest = lines[i].substr(2 + std::string(option).size());
            const std::string next = i + 1 < lines.size() ? lines[i + 1] : "";
            described = rest.find_first_not_of(" []OTHER.") != std::string::npos ||
                        (next.starts_with("      ") && next.find_first_not_of(' ') != std::string::npos);
        }
        EXPECT_TRUE(described) << option << "is not described:\n" << help;
    }
    EXPECT_NE(help.find("Exit status"), std::string::npos) << help;
    struct Case {
        std::vector<std::string> arguments;
        const char* why;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus is no option of tools/ansi_compile.py"},
        {{"--check", "--colours"}, "--under, --colours and --png go with --show NAME"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {compiler};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const std::string said = RunProgram("python3", arguments, status, true);
        EXPECT_EQ(status, 2) << said;
        const std::vector<std::string> lines = Lines(said);
        ASSERT_GE(lines.size(), 3u) << said;
        EXPECT_EQ(lines.front(), std::string("tools/ansi_compile.py: ") + c.why) << said;
        EXPECT_EQ(lines.back(), "(tools/ansi_compile.py --help tells more)") << said;
    }
}
