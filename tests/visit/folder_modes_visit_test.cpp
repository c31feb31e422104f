// Who may read and change what the game makes: whole first visits through
// the runner on a fresh copy of the shipped world, in a folder of one player
// and in a folder shared by a group, as the README sets one up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "console/data_disk.h"
#include "visit/visit_support.h"

using namespace dravenmoor::harness;
using dravenmoor::visit_test::Lines;

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A new character's first visit: its password, the title menu, the
// character (name and sex), the hints, no story, Eagle, the news log and
// the quit.
std::vector<std::string> FirstVisit(const std::string& name, const std::string& sex) {
    return {"--keys", name + "pass<enter>y", "--keys", "e", "--keys", name + "<enter>" + sex + "1y",
            "--keys", "xn1x", "--keys", "q", "--keys", "qyx"};
}

// A fresh copy of the shipped world, with yesterday's news.
void CopyWorld(const GameFolder& folder) {
    for (const auto& entry : fs::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    folder.write("NEWS.TDY", "12-13-2026\r\n|09It's another beautiful sunny day in the land of Orlavia!\r\n");
}

struct Status {
    mode_t mode;  // the permission bits, setgid and the like
    gid_t group;
};

// Every name in data/, hidden ones too, with its permissions and group.
std::map<std::string, Status> Statuses(const GameFolder& folder) {
    std::map<std::string, Status> all;
    for (const auto& entry : fs::directory_iterator(folder.dataPath(""))) {
        struct stat status {};
        if (lstat(entry.path().c_str(), &status) == 0)
            all[entry.path().filename().string()] = {status.st_mode & 07777, status.st_gid};
    }
    return all;
}

}  // namespace

// A first visit on a fresh folder of one player, copied as scripts/play
// copies it (for its owner alone), makes every file it makes (the password
// salt, the records, the lists, the news, the sleepers list, the lock's
// file, as a mailbox) for its owner alone, whatever the umask gives: other
// users of the computer read no hash, no salt and no private mail.
TEST(FolderModes, AFreshFoldersFirstVisitMakesFilesForItsOwnerAlone) {
    GameFolder folder;
    CopyWorld(folder);
    for (const auto& entry : fs::directory_iterator(folder.dataPath("")))
        ASSERT_EQ(chmod(entry.path().c_str(), 0600), 0);
    const auto before = Statuses(folder);
    int status = 0;
    std::vector<std::string> arguments = {"--date", "12-14-2026", "--time", "36000"};
    for (const std::string& key : FirstVisit("bob", "m")) arguments.push_back(key);
    arguments.push_back(folder.path());
    std::string out = RunRunner(arguments, status);
    ASSERT_TRUE(out.ends_with("=== ended ===\n")) << out;
    ASSERT_TRUE(Contains(folder.read("NEWS.TDY"), "A man named Bob has arrived in Orlavia!"));
    std::set<std::string> made;
    for (const auto& [name, now] : Statuses(folder)) {
        if (!before.contains(name)) made.insert(name);
        EXPECT_EQ(now.mode, 0600u) << name;
    }
    for (const char* name : {"PWSALT.DAT", "USER4", "1-003.SLP", dravenmoor::console_detail::LOCK_FILE})
        EXPECT_TRUE(made.contains(name)) << name;
}

// A folder shared by a group as the README sets one up (the folder's group,
// group-writable, setgid): each player plays under a user of their own, with
// a umask that gives the group nothing, and every file one of them makes is
// the group's to read and change, so the next player's visit is whole (its
// registration, its arrival in the news, its sleep on the square), and no
// file is other users'.
TEST(FolderModes, TheNextPlayerOfAGroupPlaysOnWhatTheFirstMade) {
    if (geteuid() != 0) GTEST_SKIP() << "playing as two users needs root";
    int status = 0;
    RunProgram("setpriv", {"--version"}, status);
    if (status != 0) GTEST_SKIP() << "setpriv is not there";
    constexpr gid_t GROUP = 100;
    GameFolder folder;
    CopyWorld(folder);
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    // chgrp -R GROUP data; chmod -R g+rwX,o-rwx data; chmod g+s data
    const std::string data = folder.dataPath("");
    ASSERT_EQ(chown(data.c_str(), static_cast<uid_t>(-1), GROUP), 0);
    ASSERT_EQ(chmod(data.c_str(), 02770), 0);
    for (const auto& entry : fs::directory_iterator(data)) {
        ASSERT_EQ(chown(entry.path().c_str(), static_cast<uid_t>(-1), GROUP), 0);
        ASSERT_EQ(chmod(entry.path().c_str(), 0660), 0);
    }
    const auto before = Statuses(folder);

    const auto visitAs = [&](uid_t user, const std::string& name, const std::string& sex) {
        std::vector<std::string> arguments = {"--reuid=" + std::to_string(user), "--regid=" + std::to_string(GROUP),
                                              "--clear-groups", "--", "sh", "-c", "umask 077 && exec \"$0\" \"$@\"",
                                              DRAVENMOOR_RUNNER};
        if (!dravenmoor::FlushingToDisk()) arguments.push_back("--no-flush");
        for (const char* argument : {"--date", "12-14-2026", "--time", "36000"}) arguments.push_back(argument);
        for (const std::string& key : FirstVisit(name, sex)) arguments.push_back(key);
        arguments.push_back(folder.path());
        std::string out = RunProgram("setpriv", arguments, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(out.ends_with("=== ended ===\n")) << out;
        EXPECT_FALSE(Contains(out, "could not")) << out;
    };
    visitAs(4001, "ann", "f");
    visitAs(4002, "bob", "m");

    EXPECT_EQ(Lines(folder.read("USERS.HND")), (std::vector<std::string>{"Tolmund", "Harro", "Quillmere", "Ann", "Bob"}));
    EXPECT_EQ(Lines(folder.read("USERS.DAT")).size(), 5u);
    EXPECT_TRUE(Contains(folder.read("NEWS.TDY"), "A woman named Ann has arrived in Orlavia!"));
    EXPECT_TRUE(Contains(folder.read("NEWS.TDY"), "A man named Bob has arrived in Orlavia!"));
    EXPECT_EQ(Lines(folder.read("1-003.SLP")), (std::vector<std::string>{"Ann", "Bob"}));
    std::set<std::string> made;
    for (const auto& [name, now] : Statuses(folder)) {
        if (!before.contains(name)) made.insert(name);
        EXPECT_EQ(now.group, GROUP) << name;
        EXPECT_EQ(now.mode, 0660u) << name;
    }
    for (const char* name : {"PWSALT.DAT", "USER4", "USER5", "1-003.SLP", dravenmoor::console_detail::LOCK_FILE})
        EXPECT_TRUE(made.contains(name)) << name;
}
