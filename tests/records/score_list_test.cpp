// The score list: the entry's columns, the merge order, the backup, and a
// list that is never lost.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/data_files.h"
#include "records/score_list.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

// The headless console with the error box off and the region names set.
struct ScoreFixture : Headless {
    ScoreFixture() {
        set_skip_on_error();
        ResetProgramState();  // the region names
        startFailures = failure_count();  // the start-up finds no title count
        ResetPlayerState();
        locationCode = "1-003";
    }
    uint64_t startFailures = 0;
};

// An old entry written out column by column: alive, sex "M", level 1, in
// Eagle, no item marks. The experience text is as the list holds it
// (" 500", "-50"), the completion count likewise (" 0", " 12").
std::string OldEntry(const std::string& handle, const std::string& experienceText,
                     const std::string& completionsText = " 0") {
    std::string line1 = "Alive   M     " + handle;
    line1.resize(38, ' ');
    line1 += " 1    " + experienceText;
    line1.resize(54, ' ');
    line1 += "Eagle       ";
    return line1 + "\r\n" + "         " + completionsText + "\r\n";
}

// The handles of a list's entries, in order (columns 15-26 of line 1).
std::vector<std::string> Handles(const std::string& list) {
    std::vector<std::string> handles;
    size_t start = 0;
    for (int line = 0; start < list.size(); ++line) {
        size_t end = list.find("\r\n", start);
        if (end == std::string::npos) end = list.size();
        if (line % 2 == 0) handles.push_back(trim_right(list.substr(start + 14, 12)));
        start = end + 2;
    }
    return handles;
}

}  // namespace

TEST(ScoreList, PadRightFillsButNeverCuts) {
    EXPECT_EQ(PadRight(6, "abc"), "abc   ");
    EXPECT_EQ(PadRight(3, "abcde"), "abcde");
    EXPECT_EQ(PadRight(3, "abc"), "abc");
    EXPECT_EQ(PadRight(0, "ab"), "ab");
    EXPECT_EQ(PadRight(-4, "ab"), "ab");
    EXPECT_EQ(PadRight(2, ""), "  ");
}

TEST(ScoreList, EntryIsWrittenColumnByColumn) {
    ScoreFixture fixture;
    playerName = "Aldric";
    playerSex = "F";
    hp = 5;
    level = 3;
    experience = 1234;
    locationCode = "5-037-1";
    gamesCompleted = 12;
    inventory(32) = 1;
    inventory(34) = 3;  // a sharpened holding counts as held
    inventory(35) = 0;
    UpdateScoreList();
    const std::string line1 = "Alive   "
                              "F"
                              "     "
                              "Aldric                  "
                              " 3    "
                              " 1234     "
                              "Shagwood    ";
    ASSERT_EQ(line1.size(), 66u);
    const std::string line2 = "\xEB "
                              "  "
                              "\xEB "
                              "  "
                              " "
                              " 12";
    EXPECT_EQ(fixture.folder.read(SCORE_LIST), line1 + "\r\n" + line2 + "\r\n");
    // The first list ever: the backup holds the same entry.
    EXPECT_EQ(fixture.folder.read("DRVSCORE.LBK"), fixture.folder.read(SCORE_LIST));
}

// Status, sex and region always keep their columns.
TEST(ScoreList, StatusSexAndRegionColumns) {
    struct Case {
        int16_t hp;
        std::string sex, location;
        std::string status, sexColumn, region;
    };
    const std::vector<Case> cases = {
        {0, "M", "2-095", "Dead    ", "M", "Delidia     "},
        {-4, "M", "6-001", "Dead    ", "M", "Neglif      "},
        {1, "", "0-000", "Alive   ", " ", "?           "},
        {1, "MF", "", "Alive   ", "M", "?           "},
        {1, "H", "9-001", "Alive   ", "H", "?           "},
        {1, "N", "X-001", "Alive   ", "N", "?           "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hp " + std::to_string(c.hp) + " sex \"" + c.sex + "\" location \"" + c.location + "\"");
        ScoreFixture fixture;
        playerName = "Aldric";
        hp = c.hp;
        playerSex = c.sex;
        locationCode = c.location;
        UpdateScoreList();
        std::string line1 = ReadDataLine(SCORE_LIST, 1);
        ASSERT_EQ(line1.size(), 66u);
        EXPECT_EQ(line1.substr(0, 8), c.status);
        EXPECT_EQ(line1.substr(8, 6), c.sexColumn + "     ");
        EXPECT_EQ(line1.substr(14, 6), "Aldric");
        EXPECT_EQ(line1.substr(54), c.region);
        EXPECT_EQ(failure_count(), fixture.startFailures);
    }
}

// Where the merge puts the player's entry, and which old entries it keeps.
TEST(ScoreList, MergeTable) {
    struct Case {
        const char* name;
        std::string oldList;
        int16_t experience, completions;
        std::vector<std::string> order;  // handles after the merge; "Aldric" is the player
    };
    const std::vector<Case> cases = {
        {"in front of an equal entry", OldEntry("Bram", " 900") + OldEntry("Celia", " 500") + OldEntry("Dorn", " 100"),
         500, 0, {"Bram", "Aldric", "Celia", "Dorn"}},
        {"last when all beat it", OldEntry("Bram", " 900") + OldEntry("Celia", " 700"), 20, 0,
         {"Bram", "Celia", "Aldric"}},
        {"own old entry first is dropped", OldEntry("Aldric", " 800") + OldEntry("Bram", " 700") +
         OldEntry("Celia", " 600") + OldEntry("Dorn", " 100"), 600, 0, {"Bram", "Aldric", "Celia", "Dorn"}},
        {"own old entry where the new one goes", OldEntry("Bram", " 900") + OldEntry("Aldric", " 500") +
         OldEntry("Dorn", " 100"), 500, 0, {"Bram", "Aldric", "Dorn"}},
        {"own old entry below the new place", OldEntry("Bram", " 900") + OldEntry("Celia", " 300") +
         OldEntry("Aldric", " 200"), 400, 0, {"Bram", "Aldric", "Celia"}},
        {"more completions hold their place", OldEntry("Bram", " 300", " 3") + OldEntry("Dorn", " 100"), 900, 1,
         {"Bram", "Aldric", "Dorn"}},
        {"two-digit completions are read whole", OldEntry("Bram", " 300", " 12") + OldEntry("Dorn", " 100", " 9"),
         900, 10, {"Bram", "Aldric", "Dorn"}},
        {"ninety-nine completions", OldEntry("Bram", " 300", " 99"), 900, 99, {"Aldric", "Bram"}},
        // The sign column is not read back: -50 counts as 50.
        {"a sign is not read back", OldEntry("Bram", "-50"), 10, 0, {"Bram", "Aldric"}},
        {"handles differ in case", OldEntry("aldric", " 100"), 500, 0, {"Aldric", "aldric"}},
        // Only columns 15-26 hold the handle: a longer one never matches.
        {"a handle of 13 characters stays", OldEntry("Aldricsonnnn1", " 100"), 500, 0,
         {"Aldric", "Aldricsonnnn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreFixture fixture;
        fixture.folder.write(SCORE_LIST, c.oldList);
        playerName = "Aldric";
        experience = c.experience;
        gamesCompleted = c.completions;
        UpdateScoreList();
        std::string list = fixture.folder.read(SCORE_LIST);
        EXPECT_EQ(Handles(list), c.order);
        // The backup is the list before the merge; a merge that changed
        // nothing writes neither (the entry stood where it goes already).
        EXPECT_EQ(fixture.folder.read("DRVSCORE.LBK"), list == c.oldList ? "" : c.oldList);
        // Every old entry of another character is carried over byte for byte.
        for (size_t at = 0; at < c.oldList.size();) {
            size_t end = c.oldList.find("\r\n", c.oldList.find("\r\n", at) + 2) + 2;
            std::string entry = c.oldList.substr(at, end - at);
            if (Handles(entry).front() != "Aldric") {
                EXPECT_NE(list.find(entry), std::string::npos) << entry;
            }
            at = end;
        }
    }
}

TEST(ScoreList, DeadEntryTurnsAliveAtTheNextMerge) {
    ScoreFixture fixture;
    playerName = "Aldric";
    hp = 0;
    UpdateScoreList();
    EXPECT_EQ(ReadDataLine(SCORE_LIST, 1).substr(0, 8), "Dead    ");
    hp = 3;
    UpdateScoreList();
    EXPECT_EQ(ReadDataLine(SCORE_LIST, 1).substr(0, 8), "Alive   ");
    EXPECT_EQ(ReadDataLine(SCORE_LIST, 3), "");
    EXPECT_EQ(ReadDataLine("DRVSCORE.LBK", 1).substr(0, 8), "Dead    ");
}

// An odd last line is an entry without its second line: its completions
// count as 0 and it is written back with an empty line. A byte 26 ends the
// list: what follows is not carried over.
TEST(ScoreList, DamagedListsAreReadAsFarAsTheyGo) {
    ScoreFixture fixture;
    std::string bram = OldEntry("Bram", " 900");
    std::string celia = OldEntry("Celia", " 50");
    fixture.folder.write(SCORE_LIST, bram + celia.substr(0, celia.find("\r\n") + 2));
    playerName = "Aldric";
    experience = 100;
    gamesCompleted = 0;
    UpdateScoreList();
    std::string list = fixture.folder.read(SCORE_LIST);
    std::string celiaLine1 = celia.substr(0, celia.find("\r\n") + 2);
    EXPECT_EQ(list.substr(list.size() - celiaLine1.size() - 2), celiaLine1 + "\r\n");
    EXPECT_EQ(Handles(fixture.folder.read(SCORE_LIST)), (std::vector<std::string>{"Bram", "Aldric", "Celia"}));

    fixture.folder.write(SCORE_LIST, bram + "\x1a" + celia);
    UpdateScoreList();
    EXPECT_EQ(Handles(fixture.folder.read(SCORE_LIST)), (std::vector<std::string>{"Bram", "Aldric"}));
}

// The list is never lost: a backup that cannot be written still lets the
// merge through.
TEST(ScoreList, ListSurvivesABackupThatCannotBeWritten) {
    ScoreFixture fixture;
    std::string old = OldEntry("Bram", " 900") + OldEntry("Celia", " 50");
    fixture.folder.write(SCORE_LIST, old);
    std::filesystem::create_directory(fixture.folder.dataPath("DRVSCORE.LBK"));
    playerName = "Aldric";
    experience = 100;
    UpdateScoreList();
    EXPECT_EQ(Handles(fixture.folder.read(SCORE_LIST)), (std::vector<std::string>{"Bram", "Aldric", "Celia"}));
}

// An empty list is no list: the merge starts a new one.
TEST(ScoreList, EmptyListIsTheFirstList) {
    ScoreFixture fixture;
    fixture.folder.write(SCORE_LIST, "");
    playerName = "Aldric";
    UpdateScoreList();
    EXPECT_EQ(Handles(fixture.folder.read(SCORE_LIST)), std::vector<std::string>{"Aldric"});
    EXPECT_EQ(fixture.folder.read("DRVSCORE.LBK"), fixture.folder.read(SCORE_LIST));
}

// Characters ranked together (the bosses' day): the backup is the list
// before the last merge that changed it, never the new list itself.
TEST(ScoreList, RankedTogetherTheBackupIsTheListBeforeTheLastChange) {
    auto ranked = [](const std::string& handle, int16_t points) {
        playerName = handle;
        experience = points;
        return PlayerRanking();
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int16_t>> characters;
        std::vector<std::string> list, backup;  // handles
    };
    const Case cases[] = {
        {"the last one unchanged", {{"Aldric", 100}, {"Bram", 900}}, {"Bram", "Aldric", "Celia"}, {"Bram", "Celia"}},
        {"the first one unchanged", {{"Bram", 900}, {"Aldric", 100}}, {"Bram", "Aldric", "Celia"}, {"Bram", "Celia"}},
        {"both changed", {{"Aldric", 100}, {"Dorn", 10}}, {"Bram", "Aldric", "Celia", "Dorn"},
         {"Bram", "Aldric", "Celia"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreFixture fixture;
        std::vector<std::string> problems;
        // The list as the game wrote it, so that an entry ranked again as it
        // was changes nothing.
        ASSERT_TRUE(MergeRankings({ranked("Bram", 900), ranked("Celia", 50)}, problems));
        std::vector<RankedCharacter> characters;
        for (const auto& [handle, points] : c.characters) characters.push_back(ranked(handle, points));
        EXPECT_TRUE(MergeRankings(characters, problems));
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(Handles(fixture.folder.read(SCORE_LIST)), c.list);
        EXPECT_EQ(Handles(fixture.folder.read("DRVSCORE.LBK")), c.backup);
    }
}

// A record without a handle (a missing record reads so) names nobody: it is
// never ranked, neither alive nor dead, and the list stays as it was.
TEST(ScoreList, ACharacterWithoutAHandleIsNeverRanked) {
    for (int16_t health : {20, 0}) {
        ScoreFixture fixture;
        const std::string list = OldEntry("Bram", " 500");
        fixture.folder.write(SCORE_LIST, list);
        playerName.clear();
        hp = health;
        UpdateScoreList();
        EXPECT_EQ(fixture.folder.read(SCORE_LIST), list) << health;
        EXPECT_FALSE(fixture.folder.exists("DRVSCORE.LBK")) << health;
    }
}

// The list and its backup are one change of the folder: each on the disk
// before it takes its name, the backup first, and the folder's names once
// for both.
TEST(ScoreList, TheListAndItsBackupPutTheFolderOnTheDiskOnce) {
    ScoreFixture fixture;
    fixture.folder.write(SCORE_LIST, OldEntry("Harro", " 500"));
    playerName = "Zarina";
    experience = 900;
    FlushToDisk(true);
    TakeFlushes(fixture.folder);
    EXPECT_TRUE(MergeRanking(PlayerRanking()));
    std::vector<std::string> flushed = TakeFlushes(fixture.folder);
    FlushToDisk(false);
    const std::vector<std::string> expected = {".DRVSCORE.LBK.~new", ".DRVSCORE.LST.~new", "(folder)"};
    EXPECT_EQ(flushed, expected);
    EXPECT_EQ(fixture.folder.read(SCORE_BACKUP), OldEntry("Harro", " 500"));
}
