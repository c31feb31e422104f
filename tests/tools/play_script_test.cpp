// scripts/play is where a newcomer starts: it builds every program that the
// README and the other guides send the reader to as build/NAME, so that
// each is there once the game has been played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/harness.h"

using dravenmoor::harness::ReadFile;

namespace fs = std::filesystem;

TEST(PlayScript, BuildsEveryProgramTheGuidesName) {
    const fs::path root = DRAVENMOOR_SOURCE_DIR;
    // The targets of its build.
    const std::string play = ReadFile(root / "scripts" / "play");
    std::smatch build;
    ASSERT_TRUE(std::regex_search(play, build, std::regex("cmake --build build --target ([^\\n]*)"))) << play;
    std::set<std::string> targets;
    std::istringstream words(build[1].str());
    for (std::string word; words >> word;) targets.insert(word);

    std::set<std::string> named;
    const std::regex program("build/(dravenmoor[A-Za-z0-9_-]*)");
    for (const fs::path& guide : {root / "README.md", root / "art" / "README.md", root / "docs" / "oddities.md",
                                  root / "docs" / "world.md"}) {
        const std::string text = ReadFile(guide);
        for (std::sregex_iterator found(text.begin(), text.end(), program), end; found != end; ++found)
            named.insert((*found)[1].str());
    }
    ASSERT_TRUE(named.count("dravenmoor-run")) << "the README names the runner";
    for (const std::string& name : named) EXPECT_TRUE(targets.count(name)) << "scripts/play does not build " << name;
}

// Its copy of the shipped world is its player's alone, whatever the umask:
// other users of the computer read no password hash or salt, no word of a
// special mode and no mailbox in it. The script runs here in a tree of its
// own, with the setup, the build and the game standing in as programs that
// do nothing.
TEST(PlayScript, MakesItsCopyForItsPlayerAlone) {
    const fs::path root = DRAVENMOOR_SOURCE_DIR;
    char name[] = "/tmp/dravenmoor-play-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path tree = name;
    const auto doingNothing = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\nexit 0\n";
        fs::permissions(path, fs::perms::owner_all);
    };
    fs::create_directories(tree / "scripts");
    fs::copy_file(root / "scripts" / "play", tree / "scripts" / "play");
    // What every script says of its arguments.
    fs::copy_file(root / "scripts" / "arguments.sh", tree / "scripts" / "arguments.sh");
    doingNothing(tree / "scripts" / "setup");
    doingNothing(tree / "bin" / "cmake");
    doingNothing(tree / "build" / "dravenmoor");
    fs::create_directories(tree / "data");
    for (const char* file : {"PASSMODE.DAT", "USERS.DAT", "USERS.HND", "USER1"})
        fs::copy_file(root / "data" / file, tree / "data" / file);
    const std::string command = "cd '" + tree.string() + "' && umask 022 && PATH='" + (tree / "bin").string() +
                                "':\"$PATH\" scripts/play >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(fs::is_directory(tree / "play" / "data"));
    EXPECT_EQ(fs::status(tree / "play" / "data").permissions(), fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(tree / "play" / "data"))
        EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
    fs::remove_all(tree);
}
