// What the whole-visit tests of the world share: a data folder with the
// shipped screens and settings and the fixture world in place of the
// shipped one, a new character's keys, and a visit through the runner.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"
#include "world/visit_runner_support.h"

namespace dravenmoor::world_visit_test {

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The folder of a visit: the shipped screens, settings and boss characters
// with the fixture world in place of the shipped one.
using world_test::PrepareVisit;

// A new password, confirmed; the title menu; Bob, a man, confirmed; the
// hints, no story, the start region's key (1 Eagle, 4 Delidia) and a key;
// then the news log is left.
inline std::vector<std::string> NewCharacter(const std::string& startRegion) {
    return {"--keys", "newpass<enter>y", "--keys", "e", "--keys", "bob<enter>m1y", "--keys", "xn" + startRegion + "x",
            "--keys", "q"};
}

// The same password again, the title menu, and the news log left.
inline const std::vector<std::string> LOG_IN_AGAIN = {"--keys", "newpass<enter>y", "--keys", "e", "--keys", "q"};

// One visit through the runner at the test clock's start: the given login
// keys, then the given keys of play.
inline std::string RunVisit(const harness::GameFolder& folder, const std::vector<std::string>& login,
                            const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"--date", "12-14-2026", "--time", "36000"};
    arguments.insert(arguments.end(), login.begin(), login.end());
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    arguments.push_back(folder.path());
    int status = 0;
    std::string out = harness::RunRunner(arguments, status);
    EXPECT_EQ(status, 0);
    return out;
}

}  // namespace dravenmoor::world_visit_test
