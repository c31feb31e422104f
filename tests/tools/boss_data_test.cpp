// The bosses' data tool on folders other than a new one: it writes the
// bosses' files only where no run plays and no other character stands, and
// leaves every byte of any other folder as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The day by the local clock, MM-DD-YYYY, as the game dates a news day.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

// The days a run of the tool may have taken its date from: the day it
// started and the day it ended (a run across midnight).
std::vector<std::string> runDays;

ToolRun RunBossDataTool(const harness::GameFolder& folder) {
    runDays = {Today()};
    ToolRun run;
    // The tool flushes as this process does: not in the tests.
    std::vector<std::string> arguments = {folder.path()};
    if (!FlushingToDisk()) arguments.insert(arguments.begin(), "--no-flush");
    run.output = RunProgram(DRAVENMOOR_BOSS_DATA_TOOL, arguments, run.status, true);
    runDays.push_back(Today());
    return run;
}

// The same files as before, byte for byte, each one named where it differs.
void ExpectUnchanged(const harness::GameFolder& folder, const std::map<std::string, std::string>& before) {
    const auto after = folder.contents();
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

const std::string TODAY = "03-02-2027";

// The shipped bosses after their first day's turn, played on the headless
// console's folder, with the day's news: their records, reply files and the
// news differ from what the tool writes, so that a file it rewrites shows.
void BossesAfterTheirFirstDay(const harness::GameFolder& folder) {
    for (const char* name : BOSS_FILES) folder.copyShipped(name);
    folder.copyShipped("RANKTEMP.ANS");
    for (int16_t boss = 1; boss <= 3; ++boss)
        folder.write("MAIL" + std::to_string(boss) + ".ML",
                     "|13Bob stapled a message to your back while you slept.\r\n%p\r\n");
    EXPECT_EQ(RunGame(PlayBossTurns), Outcome::Returned);
    folder.write("NEWS.TDY", TODAY + "\r\n|09It's another beautiful sunny day in the land of Orlavia!\r\n");
    harness::GameFolder shipped;
    for (const char* name : {"USER1", "USER2", "USER3", "TOLM.RES", "HARR.RES", "QUIL.RES", "NEWS.TDY"}) {
        shipped.copyShipped(name);
        EXPECT_NE(folder.read(name), shipped.read(name)) << name;
    }
}

// The news day the tool wrote last: the shipped one's lines, dated the day
// the tool ran.
void ExpectFirstNewsDay(const std::string& news) {
    harness::GameFolder shipped;
    shipped.copyShipped("NEWS.TDY");
    std::vector<std::string> lines = FileLines(news), shippedLines = FileLines(shipped.read("NEWS.TDY"));
    ASSERT_FALSE(lines.empty());
    ASSERT_FALSE(shippedLines.empty());
    EXPECT_TRUE(lines.front() == runDays.front() || lines.front() == runDays.back()) << lines.front();
    lines.erase(lines.begin());
    shippedLines.erase(shippedLines.begin());
    EXPECT_EQ(lines, shippedLines);
    EXPECT_TRUE(news.ends_with("\r\n"));
}

// Whether the boss files are the shipped ones, byte for byte, and the news
// day the shipped one but for its date, the day the tool ran.
void ExpectShippedBossFiles(const harness::GameFolder& folder) {
    harness::GameFolder shipped;
    for (const char* name : BOSS_FILES) {
        if (std::string(name) == "NEWS.TDY") {
            ExpectFirstNewsDay(folder.read(name));
            continue;
        }
        shipped.copyShipped(name);
        EXPECT_EQ(folder.read(name), shipped.read(name)) << name;
    }
}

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
    Headless console{TODAY};
    BossesAfterTheirFirstDay(console.folder);
    const auto before = console.folder.contents();
    {
        RunOnFolder run(console.folder);
        ASSERT_TRUE(run.holdsFolder());
        ToolRun tool = RunBossDataTool(console.folder);
        EXPECT_EQ(tool.status, 1) << tool.output;
        EXPECT_NE(tool.output.find("the game is being played on this data folder"), std::string::npos) << tool.output;
        EXPECT_NE(tool.output.find("nothing was changed in "), std::string::npos) << tool.output;
        ExpectUnchanged(console.folder, before);
    }
    ToolRun tool = RunBossDataTool(console.folder);
    EXPECT_EQ(tool.status, 0) << tool.output;
    ExpectShippedBossFiles(console.folder);
}


namespace {

void Append(const harness::GameFolder& folder, const std::string& name, const std::string& line) {
    folder.write(name, folder.read(name) + line + "\r\n");
}

// A user record of the character: Tolmund's with the name changed.
std::string RecordOf(const harness::GameFolder& folder, const std::string& handle) {
    std::string record = folder.read("USER1");
    return handle + record.substr(record.find("\r\n"));
}

const std::string PASSWORD_LINE = "argon2id:" + std::string(64, 'c');

struct OtherCharacters {
    const char* what;
    std::function<void(const harness::GameFolder&)> add;
    std::vector<std::string> named;  // each finding the tool must name
};

}  // namespace

// A folder with any other character than the bosses is refused, each of
// its lines and records named, and left byte for byte as it was: the lists
// written for the bosses alone would lose the other's lines, the bosses'
// records overwrite theirs. A file that cannot be read may hold one too.
TEST(BossDataTool, AFolderWithOtherCharactersIsRefusedAndKeptByteForByte) {
    const OtherCharacters cases[] = {
        {"a player",
         [](const auto& folder) {
             Append(folder, "USERS.DAT", PASSWORD_LINE);
             Append(folder, "USERS.HND", "Bob");
             folder.write("USER4", RecordOf(folder, "Bob"));
         },
         {"USERS.DAT line 4: the password line of user 4", "USERS.HND line 4: Bob (user 4)",
          "USER4: the record of Bob"}},
        {"a registration stopped after the record",
         [](const auto& folder) { folder.write("USER4", RecordOf(folder, "Bob")); },
         {"USER4: the record of Bob"}},
        {"a registration stopped after the handle",
         [](const auto& folder) {
             Append(folder, "USERS.HND", "Bob");
             folder.write("USER4", RecordOf(folder, "Bob"));
         },
         {"USERS.HND line 4: Bob (user 4)", "USER4: the record of Bob"}},
        {"a password line alone",
         [](const auto& folder) { Append(folder, "USERS.DAT", PASSWORD_LINE); },
         {"USERS.DAT line 4: the password line of user 4"}},
        {"a later record, its name in small letters",
         [](const auto& folder) { folder.write("user12", RecordOf(folder, "Zed")); },
         {"user12: the record of Zed"}},
        {"players in the bosses' places (a game begun without them)",
         [](const auto& folder) {
             const char* players[] = {"Ann", "Bob", "Cyd"};
             std::string handles, passwords;
             for (int user = 1; user <= 3; ++user) {
                 handles += std::string(players[user - 1]) + "\r\n";
                 passwords += PASSWORD_LINE + "\r\n";
                 folder.write("USER" + std::to_string(user), RecordOf(folder, players[user - 1]));
             }
             folder.write("USERS.HND", handles);
             folder.write("USERS.DAT", passwords);
         },
         {"USERS.HND line 1: Ann, not Tolmund", "USERS.HND line 3: Cyd, not Quillmere",
          "USERS.DAT line 2: a password, not Harro's line", "USER1: the record of Ann, not Tolmund's",
          "USER3: the record of Cyd, not Quillmere's"}},
        {"a user list that cannot be read",
         [](const auto& folder) {
             std::filesystem::remove(folder.dataPath("USERS.DAT"));
             std::filesystem::create_symlink("USERS.DAT", folder.dataPath("USERS.DAT"));
         },
         {"USERS.DAT cannot be read"}},
    };
    for (const OtherCharacters& c : cases) {
        SCOPED_TRACE(c.what);
        Headless console{TODAY};
        BossesAfterTheirFirstDay(console.folder);
        c.add(console.folder);
        const auto before = console.folder.contents();
        ToolRun tool = RunBossDataTool(console.folder);
        EXPECT_EQ(tool.status, 1) << tool.output;
        EXPECT_NE(tool.output.find("holds characters besides the boss characters"), std::string::npos) << tool.output;
        for (const std::string& finding : c.named)
            EXPECT_NE(tool.output.find("\n  " + finding), std::string::npos) << finding << "\n" << tool.output;
        EXPECT_NE(tool.output.find("nothing was changed in "), std::string::npos) << tool.output;
        ExpectUnchanged(console.folder, before);
    }
}

// A new folder, a copy of the shipped data folder, and the bosses after a
// day of play get the shipped boss files, and every other file stays as it
// was: names the game never reads as a record (USER0, USER04) are nobody's.
TEST(BossDataTool, AFolderWithTheBossesAloneGetsTheShippedFiles) {
    const std::pair<const char*, std::function<void(const harness::GameFolder&)>> cases[] = {
        {"a new folder", [](const auto&) {}},
        {"the shipped data folder",
         [](const auto& folder) {
             for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
                 folder.copyShipped(entry.path().filename().string());
         }},
        {"the bosses after their first day", BossesAfterTheirFirstDay},
        {"names that are no record",
         [](const auto& folder) {
             BossesAfterTheirFirstDay(folder);
             for (const char* name : {"USER0", "USER04", "USERS.OLD"}) folder.write(name, "Bob\r\n");
         }},
    };
    for (const auto& [what, prepare] : cases) {
        SCOPED_TRACE(what);
        Headless console{TODAY};
        prepare(console.folder);
        auto before = console.folder.contents();
        ToolRun tool = RunBossDataTool(console.folder);
        EXPECT_EQ(tool.status, 0) << tool.output;
        ExpectShippedBossFiles(console.folder);
        for (const char* name : BOSS_FILES) before[name] = console.folder.read(name);
        ExpectUnchanged(console.folder, before);
    }
}

// The first news day, the bosses' arrival, is dated the day the tool wrote
// it, as the game dates a news day it begins: the first start on a later day
// shows it as yesterday's news under that date, a day the world was there,
// and the shipped world's is such a day too.
TEST(BossDataTool, TheFirstNewsDayIsDatedTheDayItWasWritten) {
    Headless console{TODAY};
    ToolRun tool = RunBossDataTool(console.folder);
    ASSERT_EQ(tool.status, 0) << tool.output;
    const std::string news = console.folder.read("NEWS.TDY");
    ExpectFirstNewsDay(news);
    const std::string written = FileLines(news).front();

    // A later day's first start rolls it over, and the news log's yesterday
    // shows it under its date.
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        if (!console.folder.exists(entry.path().filename().string()))
            console.folder.copyShipped(entry.path().filename().string());
    int status = -1;
    std::string screen = RunRunner({"--date", "12-31-2099", "--time", "36000", console.folder.path()}, status);
    EXPECT_EQ(status, 0) << screen;
    EXPECT_EQ(FileLines(console.folder.read("news.yst")).front(), written);

    // The shipped first news day: a day by the calendar, not after today.
    harness::GameFolder shipped;
    shipped.copyShipped("NEWS.TDY");
    const std::string date = FileLines(shipped.read("NEWS.TDY")).front();
    ASSERT_EQ(date.size(), 10u) << date;
    const std::string asSorted = date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2);
    const std::string today = Today();
    EXPECT_LE(asSorted, today.substr(6, 4) + today.substr(0, 2) + today.substr(3, 2)) << date;
    EXPECT_GE(asSorted, "20261201") << date << ": before the world was made";
}
