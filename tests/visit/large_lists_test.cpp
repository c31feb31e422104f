// User lists of a great many lines (a damaged password list of bare line
// ends, many megabytes long) cost the game no more memory than their bytes
// where it only counts their lines: the name prompt of a new character
// counts the users and compares the handles one line at a time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

extern char** environ;

namespace {

// The largest resident memory of the runner playing the keys on the folder,
// in kilobytes (-1 when it could not be run).
long RunnerMemory(const harness::GameFolder& folder, const std::string& keys) {
    std::vector<std::string> arguments = {DRAVENMOOR_RUNNER, "--no-flush", "--date", "03-02-2027", "--time", "36000",
                                          "--keys", keys, folder.path()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int error = posix_spawn(&child, DRAVENMOOR_RUNNER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

TEST(LargeLists, TheNamePromptCountsAPasswordListOfManyLinesWithoutHoldingThem) {
    harness::GameFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    // Sixteen million empty lines: as lines, half a gigabyte.
    constexpr long LINES = 16L * 1024 * 1024;
    folder.write("USERS.DAT", std::string(LINES, '\n'));
    // At the name prompt, and after a name is typed there.
    long atPrompt = RunnerMemory(folder, "NEWPASS<enter>ye");
    long afterName = RunnerMemory(folder, "NEWPASS<enter>yeAldric<enter>");
    ASSERT_GT(atPrompt, 0);
    ASSERT_GT(afterName, 0);
    // The list's bytes may be held once more at most.
    EXPECT_LT(afterName - atPrompt, LINES / 1024) << "kilobytes: " << atPrompt << " at the prompt, " << afterName
                                                    << " after the name";
}
