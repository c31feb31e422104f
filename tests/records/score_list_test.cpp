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

// The merge on the list's lines, one character after the other, as the
// list's rules state it: what the game's merge is held to. The list's and
// the backup's bytes, "" for a file not written.
std::pair<std::string, std::string> ModelMerge(const std::vector<std::string>& read,
                                               const std::vector<RankedCharacter>& characters) {
    auto number = [](const std::string& line, size_t from, size_t count) {
        return from < line.size() ? text_to_number(line.substr(from, count)) : 0.0;
    };
    std::vector<std::string> lines = read, backup;
    for (const RankedCharacter& character : characters) {
        std::vector<std::string> merged;
        bool placed = false;
        for (size_t i = 0; i < lines.size(); i += 2) {
            std::string line1 = lines[i], line2 = i + 1 < lines.size() ? lines[i + 1] : "";
            if (!placed && number(line1, 45, 9) <= character.experience &&
                number(line2, line2.size() > 2 ? line2.size() - 2 : 0, 2) <= character.completions) {
                merged.insert(merged.end(), {character.line1, character.line2});
                placed = true;
            }
            if (trim_right(line1.size() > 14 ? line1.substr(14, 12) : "") != character.handle)
                merged.insert(merged.end(), {line1, line2});
        }
        if (!placed) merged.insert(merged.end(), {character.line1, character.line2});
        if (merged == lines) continue;
        backup = lines.empty() ? merged : lines;
        lines = merged;
    }
    if (lines == read) return {"", ""};
    auto bytes = [](const std::vector<std::string>& text) {
        std::string all;
        for (const std::string& line : text) all += line + "\r\n";
        return all;
    };
    return {bytes(lines), bytes(backup)};
}

// Characters ranked together leave the list and its backup as the list's
// rules, one character after the other, make them, and the rankings screen
// as the list on the disk makes it: on lists as the game writes them and on
// damaged ones (other line ends, an entry that lost its second line, odd
// numbers, a byte 26, a character listed twice).
TEST(ScoreList, RankedTogetherAsRankedOneAfterTheOther) {
    struct Ranked {
        std::string handle;
        int16_t points, completions;
    };
    const std::string bram = OldEntry("Bram", " 900"), celia = OldEntry("Celia", " 500", " 3");
    const std::string aldric = OldEntry("Aldric", " 300"), dorn = OldEntry("Dorn", " 100");
    auto with = [](std::string list, const std::string& from, const std::string& to) {
        for (size_t at = list.find(from); at != std::string::npos; at = list.find(from, at + to.size()))
            list.replace(at, from.size(), to);
        return list;
    };
    const std::string common = bram + celia + aldric + dorn;
    const std::vector<std::pair<std::string, std::string>> lists = {
        {"as written", common},
        {"no list", ""},
        {"an empty list", ""},
        {"an empty line", "\r\n"},
        {"LF", with(common, "\r\n", "\n")},
        {"LF CR", with(common, "\r\n", "\n\r")},
        {"CR", with(common, "\r\n", "\r")},
        {"a last line alone", common + "Alive   M     Erin                     1     50"},
        {"a last line alone with its end", common + OldEntry("Erin", " 50").substr(0, 56)},
        {"no last line end", common.substr(0, common.size() - 2)},
        {"blank lines", "\r\n\r\n" + bram + "\r\n\r\n" + celia},
        {"CR CR and LF LF", "\r\r" + with(bram, "\r\n", "\n\n") + celia},
        {"odd numbers", with(with(common, " 900", "9.5E2"), " 500", "x")},
        {"a byte 26", bram + celia + "\x1a" + aldric},
        {"listed twice", aldric + common + aldric},
        {"short lines", "Alive\r\n\r\nAlive   M     Aldric\r\n" + dorn},
    };
    const std::vector<std::pair<std::string, std::vector<Ranked>>> rankings = {
        {"one, unchanged", {{"Aldric", 300, 0}}},
        {"one, up", {{"Aldric", 950, 0}}},
        {"three", {{"Tolmund", 400, 0}, {"Harro", 50, 1}, {"Quillmere", 900, 0}}},
        {"moving and new", {{"Dorn", 600, 2}, {"Aldric", 20, 0}, {"Fenna", 100, 0}}},
        {"two unchanged", {{"Celia", 500, 3}, {"Bram", 900, 0}}},
        // A line the list cannot hold as it is: the screen shows what the
        // list then reads.
        {"a byte 26 in a handle", {{"Ze\x1a" "d", 950, 0}}},
    };
    for (const auto& [listName, list] : lists) {
        for (const auto& [rankingName, ranked] : rankings) {
            SCOPED_TRACE(listName + ", " + rankingName);
            ScoreFixture game, fromDisk;
            std::vector<RankedCharacter> characters;
            for (const Ranked& character : ranked) {
                playerName = character.handle;
                experience = character.points;
                gamesCompleted = character.completions;
                characters.push_back(PlayerRanking());
            }
            for (ScoreFixture* fixture : {&game, &fromDisk}) {
                fixture->folder.copyShipped("RANKTEMP.ANS");
                if (listName != "no list") fixture->folder.write(SCORE_LIST, list);
            }
            SetGameFolder(game.folder.path());
            auto [expectedList, expectedBackup] = ModelMerge(ReadDataLines(1, SCORE_LIST), characters);
            EXPECT_TRUE(RankCharacters(characters).empty());
            if (expectedList.empty()) {
                EXPECT_EQ(game.folder.exists(SCORE_LIST), listName != "no list");
                if (listName != "no list") {
                    EXPECT_EQ(game.folder.read(SCORE_LIST), list);
                }
                EXPECT_FALSE(game.folder.exists(SCORE_BACKUP));
            } else {
                EXPECT_EQ(game.folder.read(SCORE_LIST), expectedList);
                EXPECT_EQ(game.folder.read(SCORE_BACKUP), expectedBackup);
            }
            // The rankings screen made from the list on the disk.
            SetGameFolder(fromDisk.folder.path());
            if (!expectedList.empty()) fromDisk.folder.write(SCORE_LIST, expectedList);
            EXPECT_TRUE(RankCharacters({}).empty());
            EXPECT_EQ(game.folder.read("DRAVHIGH.ANS"), fromDisk.folder.read("DRAVHIGH.ANS"));
        }
    }
}
