// What a start costs a folder of many characters: one listing of the folder,
// whatever names it looks for, and no name asked in other letters than the
// game gives it on the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/console_internal.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

namespace fs = std::filesystem;

// The shipped world with many more character files than its lists name.
struct ManyNames : Headless {
    static constexpr int EXTRA_CHARACTERS = 2000;
    ManyNames() : Headless("03-02-2027") {
        for (const auto& entry : fs::directory_iterator(ShippedDataFolder()))
            folder.copyShipped(entry.path().filename().string());
        for (int number = 4; number < 4 + EXTRA_CHARACTERS; ++number) {
            folder.write("USER" + std::to_string(number), "");
            folder.write("MAIL" + std::to_string(number) + ".ML", "");
        }
    }
};

}  // namespace

TEST(StartNames, AStartListsTheFolderOnceAndAsksEveryNameAsItStands) {
    ManyNames world;
    const std::string newsBefore = world.folder.read("NEWS.TDY");
    for (const char* start : {"the day's first", "a later one"}) {
        SCOPED_TRACE(start);
        // A process of its own: nothing of the last start's watch is kept.
        UseHeadlessConsole();
        SetGameFolder(world.folder.path());
        SetTestClock("03-02-2027", 36000);
        const console_detail::FolderIndexCounts before = console_detail::folder_index_counts();
        ASSERT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
        EXPECT_NE(ScreenText().find("Password:"), std::string::npos);
        const console_detail::FolderIndexCounts after = console_detail::folder_index_counts();
        EXPECT_EQ(after.listings - before.listings, 1u);
        EXPECT_EQ(after.otherCaseNames - before.otherCaseNames, 0u);
    }
    // The first start was the day's first: the bosses played and the news
    // rolled over.
    EXPECT_NE(world.folder.read("NEWS.TDY"), newsBefore);
    EXPECT_TRUE(world.folder.exists("DRVSCORE.LST"));
}
