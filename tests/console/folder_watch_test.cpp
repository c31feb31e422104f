// The watched data folder: a file read again and a name looked up again
// come from memory, so every change made behind the game's back must be
// seen at the next read or lookup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "console/console_internal.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

namespace fs = std::filesystem;

// The bytes the game reads under the name, or "<missing>".
std::string GameReads(const std::string& name) {
    uint64_t before = failure_count();
    open_file(7, name, FileMode::Read);
    std::string bytes = take_rest_of_file(7);
    close_file(7);
    return failure_count() == before ? bytes : "<missing>";
}

// What another program writes.
void Write(const fs::path& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(path, std::ios::binary | mode);
    out << bytes;
}

}  // namespace

TEST(WatchedFolder, AFileChangedBehindTheGamesBackIsReadAnew) {
    struct Case {
        const char* change;
        std::function<void(const harness::GameFolder&)> prepare;  // besides F.TXT holding "first"
        std::function<void(const harness::GameFolder&)> make;
        std::string read;  // what "F.TXT" reads afterwards
    };
    auto data = [](const harness::GameFolder& folder) { return fs::path(folder.path()) / "data"; };
    const Case cases[] = {
        {"rewritten, same length", nullptr, [&](const harness::GameFolder& f) { Write(data(f) / "F.TXT", "FIRST"); }, "FIRST"},
        {"appended to", nullptr, [&](const harness::GameFolder& f) { Write(data(f) / "F.TXT", " more", std::ios::app); },
         "first more"},
        {"cut short", nullptr, [&](const harness::GameFolder& f) { fs::resize_file(data(f) / "F.TXT", 2); }, "fi"},
        {"deleted", nullptr, [&](const harness::GameFolder& f) { fs::remove(data(f) / "F.TXT"); }, "<missing>"},
        {"another file renamed over it", nullptr,
         [&](const harness::GameFolder& f) {
             Write(data(f) / "NEW.TXT", "second");
             fs::rename(data(f) / "NEW.TXT", data(f) / "F.TXT");
         },
         "second"},
        {"replaced by a name in other letters", nullptr,
         [&](const harness::GameFolder& f) {
             fs::remove(data(f) / "F.TXT");
             Write(data(f) / "f.txt", "lower");
         },
         "lower"},
        {"the exact name appears beside other letters",
         [&](const harness::GameFolder& f) {
             fs::remove(data(f) / "F.TXT");
             Write(data(f) / "f.Txt", "other letters");
         },
         [&](const harness::GameFolder& f) { Write(data(f) / "F.TXT", "exact"); }, "exact"},
        {"written through a link from outside the folder",
         [&](const harness::GameFolder& f) { fs::create_hard_link(data(f) / "F.TXT", fs::path(f.path()) / "LINK.TXT"); },
         [&](const harness::GameFolder& f) { Write(fs::path(f.path()) / "LINK.TXT", "linked"); }, "linked"},
        {"given a second name from outside the folder, then written through it", nullptr,
         [&](const harness::GameFolder& f) {
             fs::create_hard_link(data(f) / "F.TXT", fs::path(f.path()) / "LINK.TXT");
             Write(fs::path(f.path()) / "LINK.TXT", "LINKED");
         },
         "LINKED"},
        {"a link to a file outside the folder put in its place: never followed",
         nullptr,
         [&](const harness::GameFolder& f) {
             Write(fs::path(f.path()) / "TARGET.TXT", "target");
             fs::remove(data(f) / "F.TXT");
             fs::create_symlink(fs::path(f.path()) / "TARGET.TXT", data(f) / "F.TXT");
         },
         "<missing>"},
        {"the whole data folder replaced", nullptr,
         [&](const harness::GameFolder& f) {
             fs::rename(data(f), fs::path(f.path()) / "old data");
             fs::create_directory(data(f));
             Write(data(f) / "F.TXT", "new folder");
         },
         "new folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Headless console;
        set_skip_on_error();
        console.folder.write("F.TXT", "first");
        if (c.prepare) c.prepare(console.folder);
        std::string before = GameReads("F.TXT");
        EXPECT_EQ(GameReads("F.TXT"), before) << "read twice";
        c.make(console.folder);
        EXPECT_EQ(GameReads("F.TXT"), c.read);
    }
}

// A name looked up without regard to case: the answer follows files made,
// removed and renamed by another program.
TEST(WatchedFolder, NamesFollowFilesMadeAndRemovedBehindTheGamesBack) {
    Headless console;
    set_skip_on_error();
    const fs::path data = fs::path(console.folder.path()) / "data";
    EXPECT_FALSE(data_file_exists("MAIL7.ML"));
    Write(data / "mail7.ml", "x");
    EXPECT_TRUE(data_file_exists("MAIL7.ML"));
    fs::rename(data / "mail7.ml", data / "Mail7.ML");
    EXPECT_TRUE(data_file_exists("MAIL7.ML"));
    EXPECT_EQ(GameReads("MAIL7.ML"), "x");
    fs::remove(data / "Mail7.ML");
    EXPECT_FALSE(data_file_exists("MAIL7.ML"));
    EXPECT_EQ(GameReads("MAIL7.ML"), "<missing>");
    // A folder of that name is no file.
    fs::create_directory(data / "mail7.ml");
    EXPECT_FALSE(data_file_exists("MAIL7.ML"));

    // The game's own changes as well.
    open_file(1, "news.tdy", FileMode::Write);
    print_to_file(1, "today");
    close_file(1);
    EXPECT_TRUE(data_file_exists("NEWS.TDY"));
    rename_file("NEWS.TDY", "News.Yst");
    EXPECT_FALSE(data_file_exists("NEWS.TDY"));
    EXPECT_EQ(GameReads("NEWS.YST"), "today\r\n");
    delete_file("NEWS.YST");
    EXPECT_FALSE(data_file_exists("news.yst"));
}

// The first lookup of a name in other letters reads the whole folder; files
// that another program makes meanwhile are found afterwards as well.
TEST(WatchedFolder, FilesMadeWhileTheFolderIsFirstReadAreFound) {
    constexpr int ATTEMPTS = 20;
    constexpr int FILES_AROUND = 2000;  // a folder that takes a while to read
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        SCOPED_TRACE(attempt);
        Headless console;
        const fs::path data = fs::path(console.folder.path()) / "data";
        for (int i = 0; i < FILES_AROUND; ++i) Write(data / ("OLD" + std::to_string(i) + ".TXT"), "x");
        std::atomic<bool> stop = false;
        std::atomic<int> made = 0;
        std::thread other([&] {
            for (int n = 0; !stop; ++n) {
                Write(data / ("late" + std::to_string(n) + ".txt"), "x");
                made = n + 1;
            }
        });
        while (made == 0) std::this_thread::yield();
        EXPECT_FALSE(data_file_exists("NONE.TXT"));
        stop = true;
        other.join();
        for (int n = 0; n < made; ++n)
            ASSERT_TRUE(data_file_exists("LATE" + std::to_string(n) + ".TXT")) << n << " of " << made << " made";
    }
}

// A folder of many names is listed once: the clearing of what stopped runs
// left and every later lookup in other letters, there or missing, are
// answered from that one listing, which the notes keep current.
TEST(WatchedFolder, AFolderOfManyNamesIsListedOnceForNamesInAnyCase) {
    constexpr int MANY = 3000;
    Headless console;
    set_skip_on_error();
    const fs::path data = fs::path(console.folder.path()) / "data";
    for (int i = 0; i < MANY; ++i) Write(data / ("USER" + std::to_string(i)), "x");
    Write(data / "Tolm.RES", "replies");
    Write(data / "mail7.ml", "mail");
    Write(data / ".USER7.~new", "half written");
    const console_detail::FolderIndexCounts before = console_detail::folder_index_counts();

    int reason = 0;
    ASSERT_EQ(claim_data_folder(reason), FolderClaim::Claimed);
    EXPECT_FALSE(fs::exists(data / ".USER7.~new"));
    struct Look {
        const char* name;
        bool there;
    };
    for (const Look& look : {Look{"USER0", true}, Look{"user2999", true}, Look{"User1500", true},
                             Look{"TOLM.RES", true}, Look{"tolm.res", true}, Look{"MAIL7.ML", true},
                             Look{"USER3000", false}, Look{"NONE.TXT", false}, Look{".user7.~NEW", false}})
        EXPECT_EQ(data_file_exists(look.name), look.there) << look.name;
    EXPECT_EQ(GameReads("TOLM.RES"), "replies");

    // Changes made behind the game's back and by the game itself.
    Write(data / "Late.Txt", "late");
    EXPECT_EQ(GameReads("LATE.TXT"), "late");
    fs::remove(data / "Late.Txt");
    EXPECT_FALSE(data_file_exists("LATE.TXT"));
    fs::rename(data / "USER5", data / "user5");
    EXPECT_EQ(GameReads("USER5"), "x");
    rename_file("USER6", "User6.Old");
    EXPECT_FALSE(data_file_exists("user6"));
    EXPECT_TRUE(data_file_exists("USER6.OLD"));
    Write(data / "USER6", "again");
    EXPECT_EQ(GameReads("user6"), "again");
    // Most of the names gone at once, the rest still found.
    for (int i = 1000; i < MANY; ++i) fs::remove(data / ("USER" + std::to_string(i)));
    for (const Look& look : {Look{"user999", true}, Look{"user1000", false}, Look{"user2999", false},
                             Look{"tolm.res", true}, Look{"user6.old", true}})
        EXPECT_EQ(data_file_exists(look.name), look.there) << look.name;

    const console_detail::FolderIndexCounts after = console_detail::folder_index_counts();
    EXPECT_EQ(after.listings - before.listings, 1u);
    release_data_folder();
}
