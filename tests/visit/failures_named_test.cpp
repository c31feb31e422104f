// Every failure of a data file is said with its file and its cause, in the
// start-up error box (its number, line, message and "Continue?" as ever)
// and to the player: a start on an empty data folder, writes that fail in
// the first start's bosses' turns and news roll-over, a save that fails on
// the disk in play, and records cut short, which are damaged.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "stages/stages.h"
#include "support/harness.h"
#include "visit/visit.h"
#include "visit/visit_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The message of the error box on the screen rows, its rows joined by
// blanks; "" when no box is shown. Rows are the runner's lines or the
// harness's screen rows.
std::string BoxMessage(const std::vector<std::string>& rows) {
    size_t top = 0;
    while (top < rows.size() && !Contains(rows[top], "Unhandled Error #")) ++top;
    if (top == rows.size()) return "";
    std::string message;
    // The title, a blank row and "Line:" first; the message runs to "Continue?".
    for (size_t row = top + 3; row < rows.size(); ++row) {
        const std::string& text = rows[row];
        size_t left = text.find("║ ");
        size_t right = text.rfind(" ║");
        if (left == std::string::npos || right == std::string::npos || right <= left) break;
        std::string cell = text.substr(left + std::string("║ ").size(), right - left - std::string("║ ").size());
        cell = cell.substr(0, cell.find_last_not_of(' ') + 1);
        if (cell == "Continue?") break;
        message += (message.empty() ? "" : " ") + cell;
    }
    return message;
}

std::vector<std::string> HeadlessRows() { return ScreenLines(ScreenText()); }

// Every file of the shipped world, the news of the day before the game's
// date: the first start rolls the news over and plays the bosses' turns.
void CopyShippedWorld(const harness::GameFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
}

// The messages of the error boxes a start shows, each answered Yes.
std::vector<std::string> StartBoxes() {
    std::vector<std::string> boxes;
    SetKeyWaitHook([&] {
        std::string message = BoxMessage(HeadlessRows());
        if (!message.empty()) boxes.push_back(message);
    });
    PushKeys("yyyy");
    RunGame(RunMainProgram);
    SetKeyWaitHook(nullptr);
    return boxes;
}

}  // namespace

// A start on a data folder that holds one file of the world and nothing
// else: every box names the file it could not read and the folder it looked
// in, and the reads after a failed open name the file too.
TEST(FailuresNamed, AStartOnAFolderWithoutMostFilesNamesEachFileAndTheFolder) {
    harness::GameFolder folder;
    folder.copyShipped("item.lst");
    const std::string where = std::filesystem::canonical(folder.dataPath("")).string();
    int status = 0;
    std::string out = RunRunner({"--every", "--keys", std::string(12, 'y'), folder.path()}, status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> boxes;
    std::vector<std::string> screen;
    for (const std::string& line : ScreenLines(out)) {
        if (line.starts_with("=== ")) {
            std::string message = BoxMessage(screen);
            if (!message.empty()) boxes.push_back(message);
            screen.clear();
        } else {
            screen.push_back(line);
        }
    }
    ASSERT_GE(boxes.size(), 7u) << out;
    for (const std::string& message : boxes) {
        SCOPED_TRACE(message);
        EXPECT_TRUE(Contains(message, ": data/")) << "the file is named";
        if (message.starts_with("File not found:"))
            EXPECT_TRUE(message.ends_with(" could not be read: there is no such file in " + where));
        else
            EXPECT_TRUE(message.starts_with("Input past end of file: data/") &&
                        message.ends_with(" could not be read further: it could not be opened"));
    }
    EXPECT_EQ(boxes[0], "File not found: data/DRAV-TN.DAT could not be read: there is no such file in " + where);
}

// A write, rename or delete that fails on the disk in the first start of a
// day (the news roll-over and the bosses' turns) is shown in the start-up
// box with its file, what was being done and the failing disk.
TEST(FailuresNamed, AChangeThatFailsAtTheStartIsToldWithItsFile) {
    int changes = 0;
    {
        Headless console("12-14-2026");
        CopyShippedWorld(console.folder);
        ASSERT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
        EXPECT_EQ(failure_count(), 0u);
        changes = FileChangeCount();
    }
    ASSERT_GE(changes, 10);
    for (int failing = 1; failing <= changes; ++failing) {
        SCOPED_TRACE(failing);
        Headless console("12-14-2026");
        CopyShippedWorld(console.folder);
        FailFileChange(failing, EIO);
        std::vector<std::string> boxes = StartBoxes();
        FailFileChange(0, 0);
        ASSERT_FALSE(boxes.empty());
        const std::string& box = boxes.front();
        EXPECT_TRUE(box.starts_with("Path/File access error: data/")) << box;
        EXPECT_TRUE(box.ends_with(": the disk failed (input/output error)")) << box;
        EXPECT_TRUE(Contains(box, " could not be written:") || Contains(box, " could not be appended to:") ||
                    Contains(box, " could not be renamed data/") || Contains(box, " could not be deleted:"))
            << box;
    }
}

// A save that the disk fails in play is told as a failing disk, with the
// file, not as an access error.
TEST(FailuresNamed, ASaveTheDiskFailsIsToldAsAFailingDisk) {
    visit_test::Visit visit;
    visit.folder.write("NEWS.TDY", "12-14-2026\r\n|03Sunny\r\n");
    int16_t number = visit.AddCharacter("x", "Zarina");
    userNumber = number;
    registered = 1;
    playerName = "Zarina";
    locationCode = revivePoint = "1-003";
    gold = 5;
    std::string screens;
    SetKeyWaitHook([&] { screens += ScreenText(); });
    FailFileChange(1, EIO);
    PushKeys("aaaa");
    RunGame([] { QuitGame(1); });
    FailFileChange(0, 0);
    SetKeyWaitHook(nullptr);
    EXPECT_TRUE(Contains(screens, "Your character could not be saved:")) << screens;
    EXPECT_TRUE(Contains(screens, "data/USER1 could not be written: the disk failed (input/output error).")) << screens;
}

// A record cut short (a faulty disk, or by hand) lacks its lines: the login
// says it is damaged, with its file, and never plays it, so nothing saves
// it over with a level, HP, experience, gold and weapon of 0. Whole again,
// it plays as before.
TEST(FailuresNamed, ARecordCutShortIsDamagedToldAndNeverSavedOver) {
    harness::GameFolder folder;
    CopyShippedWorld(folder);
    folder.write("NEWS.TDY", "12-13-2026\r\n|09It's another beautiful sunny day in the land of Orlavia!\r\n");
    int status = 0;
    RunRunner({"--date", "12-14-2026", "--time", "36000", "--keys", "newpass<enter>ye", "--keys", "bob<enter>m1y",
               "--keys", "xn1x", "--keys", "q", "--keys", "qyx", folder.path()},
              status);
    ASSERT_EQ(status, 0);
    const std::string record = folder.read("USER4");
    ASSERT_TRUE(record.starts_with("Bob\r\n")) << record;
    for (size_t cut : {size_t{100}, size_t{40}, record.size() - 40}) {
        SCOPED_TRACE(cut);
        folder.write("USER4", record.substr(0, cut));
        std::string out = RunRunner({"--every", "--date", "12-15-2026", "--time", "36000", "--keys", "newpass<enter>x",
                                     "--keys", "newpass<enter>y", "--keys", "e", "--keys", "qyx", folder.path()},
                                    status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(Contains(out, "data/USER4 could not be read: it is damaged, cut short before its line"))
            << out;
        EXPECT_FALSE(Contains(out, "OK to log in as")) << out;
        EXPECT_EQ(folder.read("USER4"), record.substr(0, cut));
    }
    folder.write("USER4", record);
    std::string out = RunRunner({"--date", "12-15-2026", "--time", "36000", "--keys", "newpass<enter>", folder.path()},
                                status);
    EXPECT_TRUE(Contains(out, "OK to log in as Bob?")) << out;
}

// A boss's record cut short is damaged: the start's box says so with its
// file, the boss plays no turn, and its record is not saved over.
TEST(FailuresNamed, ABossRecordCutShortIsToldAndLeftAsItIs) {
    Headless console("12-14-2026");
    CopyShippedWorld(console.folder);
    const std::string cut = console.folder.read("USER2").substr(0, 100);
    console.folder.write("USER2", cut);
    std::vector<std::string> boxes = StartBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(
        "Path/File access error: data/USER2 could not be read: it is damaged, cut short before its line"))
        << boxes[0];
    EXPECT_EQ(console.folder.read("USER2"), cut);
    EXPECT_FALSE(Contains(console.folder.read("4-072.SLP"), "Harro"));
}

// Every flush of the first start of a day (the lock's file and the folder at
// the claim, the news day, the bosses' ranks, sleepers lists and records)
// that the disk fails is told in the start-up box, with the file it was to
// keep or the data folder: none waits for a later ask in play, where a
// caller that looks only at its own file would pass it over untold.
TEST(FailuresNamed, EveryFlushThatFailsAtTheStartIsToldInItsBox) {
    size_t flushes = 0;
    {
        Headless console("12-14-2026");
        CopyShippedWorld(console.folder);
        FlushToDisk(true);
        TakeFlushes(console.folder);
        ASSERT_EQ(RunGame(RunMainProgram), Outcome::WaitingForKeys);
        FlushToDisk(false);
        EXPECT_EQ(failure_count(), 0u);
        flushes = TakeFlushes(console.folder).size();
    }
    ASSERT_GE(flushes, 10u);
    for (size_t failing = 1; failing <= flushes; ++failing) {
        SCOPED_TRACE(failing);
        Headless console("12-14-2026");
        CopyShippedWorld(console.folder);
        FlushToDisk(true);
        FailFlush(static_cast<int>(failing));
        std::vector<std::string> boxes = StartBoxes();
        FailFlush(0);
        FlushToDisk(false);
        ASSERT_EQ(boxes.size(), 1u);
        const std::string& box = boxes.front();
        EXPECT_TRUE(box.starts_with("Device I/O error: data/") || box.starts_with("Path/File access error: data/") ||
                    box.starts_with("Device I/O error: the data folder "))
            << box;
        EXPECT_TRUE(box.ends_with(": the disk failed (input/output error)")) << box;
    }
}
