// scripts/play is where a newcomer starts: it builds every program that the
// README and the other guides send the reader to as build/NAME, so that
// each is there once the game has been played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST(PlayScript, BuildsEveryProgramTheGuidesName) {
    const fs::path root = DRAVENMOOR_SOURCE_DIR;
    // The targets of its build.
    const std::string play = Read(root / "scripts" / "play");
    std::smatch build;
    ASSERT_TRUE(std::regex_search(play, build, std::regex("cmake --build build --target ([^\\n]*)"))) << play;
    std::set<std::string> targets;
    std::istringstream words(build[1].str());
    for (std::string word; words >> word;) targets.insert(word);

    std::set<std::string> named;
    const std::regex program("build/(dravenmoor[A-Za-z0-9_-]*)");
    for (const fs::path& guide : {root / "README.md", root / "art" / "README.md", root / "docs" / "oddities.md",
                                  root / "docs" / "world.md"}) {
        const std::string text = Read(guide);
        for (std::sregex_iterator found(text.begin(), text.end(), program), end; found != end; ++found)
            named.insert((*found)[1].str());
    }
    ASSERT_TRUE(named.count("dravenmoor-run")) << "the README names the runner";
    for (const std::string& name : named) EXPECT_TRUE(targets.count(name)) << "scripts/play does not build " << name;
}
