// The menu for another player and the list of the players on a square.
#include <algorithm>
#include <filesystem>

#include "records/lists.h"
#include "screen/screen_support.h"
#include "world/other_players_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;
using namespace dravenmoor::world_test;

namespace {

const std::string CANCELLED = "You decide not to bother anyone.";
const std::string NO_SUCH_USER = "No such user!";
const std::string NOBODY_HERE = "There are no other players in this area.";

std::string Question(const std::string& handle) { return "So you want to bother " + handle + ". What do you want to do?"; }

Outcome Confront(const std::string& handle, const std::string& keys) {
    PushKeys(keys);
    return RunGame([&] { ConfrontPlayer(handle); });
}

Outcome Choose(const std::string& keys) {
    PushKeys(keys);
    keyPressed = "p";
    return RunGame(ChoosePlayerHere);
}

}  // namespace

TEST(ConfrontPlayer, TheMenu) {
    struct Case {
        std::string sex;
        std::vector<std::string> rows;  // rows 15 to 19
    };
    const Case cases[] = {
        {"M", {" (A)ttack", " (!)Seduce", " (M)essage", " (Q)uit", ""}},
        {"F", {" (A)ttack", " (!)Seduce", " (M)essage", " (Q)uit", ""}},
        {"H", {" (A)ttack", " (!)Seduce", " (M)essage", " (Q)uit", ""}},
        {"N", {" (A)ttack", " (M)essage", " (Q)uit", "", ""}},
        {"B", {" (A)ttack", " (M)essage", " (Q)uit", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex);
        Others world;
        playerSex = c.sex;
        EXPECT_EQ(Confront("Ann", ""), Outcome::WaitingForKeys);
        EXPECT_EQ(LineOf(14), Question("Ann"));
        EXPECT_EQ(Foregrounds(14, 1, 1), "A");
        EXPECT_EQ(LinesOf(15, 22), [&] {
            std::vector<std::string> rows = c.rows;
            rows.insert(rows.end(), 3, "");
            return rows;
        }());
        for (int row = 15; row < 15 + (c.sex == "N" || c.sex == "B" ? 3 : 4); ++row)
            EXPECT_EQ(Foregrounds(row, 1, 2), "EE") << row;
    }
}

TEST(ConfrontPlayer, Choices) {
    struct Case {
        const char* name;
        std::string sex;
        std::string keys;
        std::string row14;
        int battles;
    };
    const Case cases[] = {
        {"quit", "M", "q", CANCELLED, 0},
        {"escape", "M", "<esc>", CANCELLED, 0},
        // Enter, arrows, digits and other letters leave the menu waiting.
        {"ignored keys", "M", "<enter><up><down>16x<f1>q", CANCELLED, 0},
        {"seduction not offered", "N", "!q", CANCELLED, 0},
        {"seduction not offered either", "B", "!q", CANCELLED, 0},
        {"attack", "M", "a", "", 1},
        {"attack in capitals", "M", "A", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        playerSex = c.sex;
        EXPECT_EQ(Confront("Ann", c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(battleSeen.count, c.battles);
        if (c.battles > 0) {
            EXPECT_EQ(battleSeen.kind, 105);
            EXPECT_EQ(battleSeen.target, ANN);
        } else {
            EXPECT_EQ(LineOf(14), c.row14);
            EXPECT_EQ(LinesOf(15, 22), std::vector<std::string>(8, ""));
        }
        // The "q" chosen here never ends the visit.
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(battleKind, 0);
        EXPECT_TRUE(world.mailbox(ANN).empty());
    }
}

// A handle is found by its first line in the handle list, byte for byte.
TEST(ConfrontPlayer, FindsTheHandle) {
    struct Case {
        const char* name;
        std::vector<std::string> handleList;  // "" for no list at all
        std::string handle;
        std::string keys;
        int16_t target;  // the user attacked; 0 for "No such user!"
    };
    const std::vector<std::string> twice = {"Tolmund", "Harro", "Quillmere", "Bob", "Eve", "Ann", "Cid", "Dee", "Eve"};
    const std::vector<std::string> withEmptyLine = {"Tolmund", "Harro", "Quillmere", "Bob", "", "Ann"};
    const Case cases[] = {
        {"first of two lines", twice, "Eve", "a", 5},
        {"a boss", twice, "Harro", "a", 2},
        {"letter case counts", twice, "eve", "a", 0},
        {"a trailing blank counts", twice, "Eve ", "a", 0},
        {"not in the list", twice, "Zed", "a", 0},
        // Also the quit ends with the answer for an unknown handle.
        {"not in the list, quit", twice, "Zed", "q", 0},
        {"no handle list", {}, "Ann", "a", 0},
        // An empty handle is nobody, even where the list has an empty line.
        {"empty handle", withEmptyLine, "", "a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        if (c.handleList.empty())
            std::filesystem::remove(world.folder.dataPath(HANDLE_LIST));
        else
            world.lines(HANDLE_LIST, c.handleList);
        EXPECT_EQ(Confront(c.handle, c.keys), Outcome::Returned);
        // The menu waited for the key in every case.
        EXPECT_EQ(PendingKeys(), 0);
        if (c.target == 0) {
            EXPECT_EQ(battleSeen.count, 0);
            EXPECT_EQ(LineOf(14), NO_SUCH_USER);
        } else {
            EXPECT_EQ(battleSeen.count, 1);
            EXPECT_EQ(battleSeen.kind, 100 + c.target);
            EXPECT_EQ(battleSeen.target, c.target);
        }
        EXPECT_EQ(keyPressed, "");
    }
}

// The player's own character is never a target: no menu, no key awaited,
// nothing written.
TEST(ConfrontPlayer, NeverThePlayersOwnCharacter) {
    for (const std::string keys : {"a", "!", "m"}) {
        Others world;
        PushKeys(keys + "hello<enter>/s<enter>y");
        ASSERT_EQ(RunGame([] { ConfrontPlayer("Bob"); }), Outcome::Returned);
        EXPECT_EQ(LineOf(14), "You can't bother yourself!");
        EXPECT_EQ(battleSeen.count, 0);
        EXPECT_TRUE(world.mailbox(BOB).empty());
        EXPECT_EQ(trystToday, 0);
        EXPECT_EQ(keyPressed, "");
    }
}

TEST(ChoosePlayerHere, NobodyHere) {
    struct Case {
        const char* name;
        bool list;
        std::vector<std::string> sleepers;
    };
    const Case cases[] = {
        {"no list", false, {}},
        {"empty list", true, {}},
        // The player's own handle and empty lines name nobody to bother.
        {"only the player", true, {"Bob"}},
        {"only the player, other case", true, {"BOB"}},
        {"empty lines", true, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        if (c.list) world.sleepers(c.sleepers);
        EXPECT_EQ(Choose(""), Outcome::Returned);
        EXPECT_EQ(LineOf(14), NOBODY_HERE);
        EXPECT_EQ(LinesOf(15, 22), std::vector<std::string>(8, ""));
        EXPECT_EQ(keyPressed, "");
        // An empty list is not kept.
        if (c.sleepers.empty()) {
            EXPECT_FALSE(world.folder.exists(HOLLOW + ".SLP"));
        }
        EXPECT_FALSE(FileIsOpen(66));
    }
}

TEST(ChoosePlayerHere, Pages) {
    struct Case {
        const char* name;
        std::vector<std::string> sleepers;
        std::string keys;                // up to the wait that is looked at
        std::vector<std::string> rows;  // rows 14 to 22 at that wait
    };
    const std::string header = "Interact with:";
    const Case cases[] = {
        {"one", {"Ann"}, "", {header, " 1) Ann", " Q) Cancel", "", "", "", "", "", ""}},
        {"two and nobody between",
         {"Ann", "", "Bob", "Cid"},
         "",
         {header, " 1) Ann", " 2) Cid", " Q) Cancel", "", "", "", "", ""}},
        {"five", {"Ann", "Cid", "Dee", "Eve", "Fay"}, "",
         {header, " 1) Ann", " 2) Cid", " 3) Dee", " 4) Eve", " 5) Fay", " Q) Cancel", "", ""}},
        {"six", {"Ann", "Cid", "Dee", "Eve", "Fay", "Gus"}, "",
         {header, " 1) Ann", " 2) Cid", " 3) Dee", " 4) Eve", " 5) Fay", " M) More  Q) Cancel", "", ""}},
        // The next page numbers from 1 again and blanks the old rows.
        {"six, next page", {"Ann", "Cid", "Dee", "Eve", "Fay", "Gus"}, "m",
         {header, " 1) Gus", " Q) Cancel", "", "", "", "", "", ""}},
        {"a handle twice", {"Ann", "Ann"}, "", {header, " 1) Ann", " 2) Ann", " Q) Cancel", "", "", "", "", ""}},
        // "m" on the last page, Enter, 0, 6 to 9 and Up and Right ("8" and
        // "6") leave the prompt standing.
        {"keys that choose nothing", {"Ann"}, "m<enter>06789<up><right>x",
         {header, " 1) Ann", " Q) Cancel", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        world.sleepers(c.sleepers);
        EXPECT_EQ(Choose(c.keys), Outcome::WaitingForKeys);
        EXPECT_EQ(LinesOf(14, 22), c.rows);
        EXPECT_EQ(Foregrounds(14, 1, 1), "D");
        EXPECT_EQ(Foregrounds(15, 1, 2), "EE");
        int prompt = 14 + static_cast<int>(std::find_if(c.rows.begin(), c.rows.end(),
                                                        [](const std::string& row) { return row.find("Cancel") != std::string::npos; }) -
                                           c.rows.begin());
        EXPECT_EQ(Foregrounds(prompt, 1, 2), "BB");
    }
}

TEST(ChoosePlayerHere, Choices) {
    struct Case {
        const char* name;
        std::vector<std::string> sleepers;
        std::string keys;
        int16_t attacked;  // the user attacked; 0 for none
        std::string row14;
    };
    const std::vector<std::string> six = {"Ann", "Cid", "Dee", "Harro", "Quillmere", "Tolmund"};
    const Case cases[] = {
        {"the first", {"Ann", "Cid"}, "1a", ANN, ""},
        {"down arrow is 2", {"Ann", "Cid"}, "<down>a", 6, ""},
        {"left arrow is 4", six, "<left>a", 2, ""},
        {"number on the next page", six, "m1a", 1, ""},
        {"number without a handle", {"Ann", "Cid"}, "4", 0, CANCELLED},
        {"a handle of an earlier page", six, "m2", 0, CANCELLED},
        {"cancel", {"Ann", "Cid"}, "q", 0, CANCELLED},
        {"escape", six, "m<esc>", 0, CANCELLED},
        {"chosen, then left alone", {"Ann"}, "1q", 0, CANCELLED},
        {"a sleeper no longer registered", {"Zed"}, "1a", 0, NO_SUCH_USER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Others world;
        world.sleepers(c.sleepers);
        EXPECT_EQ(Choose(c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(battleSeen.count, c.attacked == 0 ? 0 : 1);
        if (c.attacked != 0) {
            EXPECT_EQ(battleSeen.target, c.attacked);
            EXPECT_EQ(battleSeen.kind, 100 + c.attacked);
        } else {
            EXPECT_EQ(LineOf(14), c.row14);
        }
        EXPECT_EQ(keyPressed, "");
        EXPECT_FALSE(FileIsOpen(66));
    }
}

// A place with a sub-place digit lists the sleepers of its whole square.
TEST(ChoosePlayerHere, SubPlaceListsItsSquare) {
    Others world;
    world.sleepers({"Ann"});
    locationCode = HOLLOW + "-1";
    EXPECT_EQ(Choose("1a"), Outcome::Returned);
    EXPECT_EQ(battleSeen.target, ANN);
}

// A handle list that is there but cannot be read finds nobody, and is told
// as that list's failure, never as "No such user!": no menu, no battle.
TEST(ConfrontPlayer, AHandleListThatCannotBeReadIsTold) {
    Others world;
    std::filesystem::remove(world.folder.dataPath(HANDLE_LIST));
    std::filesystem::create_directory(world.folder.dataPath(HANDLE_LIST));
    ASSERT_EQ(Confront("Mira", "a"), Outcome::Returned);
    EXPECT_EQ(LineOf(14), "data/USERS.HND could not be read: USERS.HND is no plain file.");
    EXPECT_EQ(battleSeen.count, 0);
    EXPECT_EQ(keyPressed, "");
}
