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
