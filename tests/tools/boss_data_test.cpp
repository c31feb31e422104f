// The bosses' data tool on folders other than a new one: it writes the
// bosses' files only where no run plays, and leaves every byte of any other
// folder as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

const char* const BOSS_FILES[] = {"USER1", "USER2", "USER3", "USERS.DAT", "USERS.HND", "users.num",
                                  "TOLM.RES", "HARR.RES", "QUIL.RES", "NEWS.TDY"};

struct ToolRun {
    int status = -1;
    std::string output;  // what it said on either stream
};

ToolRun RunBossDataTool(const harness::GameFolder& folder) {
    ToolRun run;
    std::string command = std::string("'") + DRAVENMOOR_BOSS_DATA_TOOL + "' '" + folder.path() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), got);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Every file of the data folder, hidden ones too, with its bytes.
std::map<std::string, std::string> Contents(const harness::GameFolder& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : folder.files()) contents[name] = folder.read(name);
    return contents;
}

// The same files as before, byte for byte, each one named where it differs.
void ExpectUnchanged(const harness::GameFolder& folder, const std::map<std::string, std::string>& before) {
    const auto after = Contents(folder);
    for (const auto& [name, bytes] : before) {
        auto found = after.find(name);
        if (found == after.end())
            ADD_FAILURE() << name << " is gone";
        else
            EXPECT_TRUE(found->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after)
        if (!before.contains(name)) ADD_FAILURE() << name << " was made";
}

// The shipped bosses after the first day's turn, with the day's news: their
// records, reply files and the news differ from what the tool writes, so
// that a file it rewrites shows.
struct BossesAfterTheirFirstDay {
    Headless console{"03-02-2027"};
    BossesAfterTheirFirstDay() {
        for (const char* name : BOSS_FILES) console.folder.copyShipped(name);
        console.folder.copyShipped("RANKTEMP.ANS");
        for (int16_t boss = 1; boss <= 3; ++boss)
            console.folder.write("MAIL" + std::to_string(boss) + ".ML",
                                 "|13Bob stapled a message to your back while you slept.\r\n%p\r\n");
        EXPECT_EQ(RunGame(PlayBossTurns), Outcome::Returned);
        console.folder.write("NEWS.TDY", "03-02-2027\r\n|09It's another beautiful sunny day in the land of Orlavia!\r\n");
        for (const char* name : {"USER1", "USER2", "USER3", "TOLM.RES", "HARR.RES", "QUIL.RES", "NEWS.TDY"}) {
            harness::GameFolder shipped;
            shipped.copyShipped(name);
            EXPECT_NE(console.folder.read(name), shipped.read(name)) << name;
        }
    }
};

// A run of the game on a folder, in a process of its own: it claims the
// folder as the game's start does and says over a pipe when it holds it, so
// nothing waits on how fast the machine is. It plays until it is ended.
class RunOnFolder {
public:
    explicit RunOnFolder(const harness::GameFolder& folder) {
        int said[2];
        if (pipe(said) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(said[0]);
            UseHeadlessConsole();
            SetGameFolder(folder.path());
            int reason = 0;
            char answer = claim_data_folder(reason) == FolderClaim::Claimed ? 'y' : 'n';
            if (write(said[1], &answer, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        close(said[1]);
        if (child_ > 0 && read(said[0], &answer_, 1) != 1) answer_ = 0;
        close(said[0]);
    }
    ~RunOnFolder() { end(); }
    RunOnFolder(const RunOnFolder&) = delete;
    RunOnFolder& operator=(const RunOnFolder&) = delete;
    bool holdsFolder() const { return answer_ == 'y'; }
    void end() {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    char answer_ = 0;
};

}  // namespace

// While a run plays on the folder, the tool says so, exits with an error and
// changes nothing: the run may be registering a player into the lists it
// would rewrite. Once the run has ended it writes the bosses' files again.
TEST(BossDataTool, AFolderInPlayIsRefusedAndKeptByteForByte) {
    BossesAfterTheirFirstDay folder;
    release_data_folder();
    const auto before = Contents(folder.console.folder);
    {
        RunOnFolder run(folder.console.folder);
        ASSERT_TRUE(run.holdsFolder());
        ToolRun tool = RunBossDataTool(folder.console.folder);
        EXPECT_EQ(tool.status, 1) << tool.output;
        EXPECT_NE(tool.output.find("the game is being played on this data folder"), std::string::npos) << tool.output;
        EXPECT_NE(tool.output.find("nothing was changed in "), std::string::npos) << tool.output;
        ExpectUnchanged(folder.console.folder, before);
    }
    ToolRun tool = RunBossDataTool(folder.console.folder);
    EXPECT_EQ(tool.status, 0) << tool.output;
    harness::GameFolder shipped;
    for (const char* name : BOSS_FILES) {
        shipped.copyShipped(name);
        EXPECT_EQ(folder.console.folder.read(name), shipped.read(name)) << name;
    }
}

