// The title menu and the art viewer.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "records/passwords.h"
#include "visit/visit_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::visit_test;

namespace {

const char* const ARTS[] = {"DRAV-MM.ANS",  "DRAVHIGH.ANS", "QUIKHINT.ANS", "ADM.ANS",      "SLEEP.ANS",
                            "FALLING.ANS",  "WATRFALL.ANS", "RAMP.ANS",     "LADDRDWN.ANS", "LIGHTUP.ANS",
                            "BRIDTUNN.ANS", "SKYFALL1.ANS", "SKYFALL2.ANS", "DIVEDOWN.ANS", "MINECAR.ANS",
                            "PITFALL.ANS",  "GEYSER.ANS",   "NEGLFALL.ANS"};

// What the player saw at one key wait: the start of row 1 ("" when nothing
// was drawn since the wait before) and slowDraw.
struct Seen {
    std::string art;
    int slow;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) { return out << "{" << seen.art << ", " << seen.slow << "}"; }

// A folder whose art files each write their own name at row 1, column 1
// (the rankings screen through its template, from which it is made), and a
// record of the screen at every key wait. After each wait the name is struck
// out, so a wait that follows without a redraw sees "".
struct Menu : Visit {
    Menu() {
        for (const char* art : ARTS) folder.write(art, std::string("\x1b[1;1H") + art);
        folder.write("RANKTEMP.ANS", "\x1b[1;1HDRAVHIGH.ANS");
        folder.write("DRAV.INS", "The instructions\r\n");
        folder.write("DRAV.HIS", "The history\r\n");
        ClearScreen();
        SetKeyWaitHook([this] {
            std::string start = Cells(1, 1, 12);
            std::string art;
            for (const char* name : ARTS)
                if (start.compare(0, std::string(name).size(), name) == 0) art = name;
            seen.push_back({art, slowDraw});
            int16_t row = cursor_row(), column = cursor_column();
            set_cursor_position(1, 1);
            print_text(std::string(12, '-'));
            set_cursor_position(row, column);
        });
    }
    std::vector<Seen> seen;
};

}  // namespace

TEST(TitleMenu, KeysAndWhatTheyShow) {
    struct Case {
        std::string keys;
        Outcome outcome;
        std::vector<Seen> seen;
    };
    const Seen menu{"DRAV-MM.ANS", 0}, same{"", 0};
    const Case cases[] = {
        // Keys outside the menu's set (Enter and the arrows among them) are ignored without a redraw.
        {"x<enter><up>1<down><left><right>E", Outcome::Returned, {menu, same, same, same, same, same, same, same}},
        {"q", Outcome::Ended, {menu}},
        {"<esc>", Outcome::Ended, {menu}},
        {"Q", Outcome::Ended, {menu}},
        // Every key leaves the rankings, the documents and the gallery for the menu.
        {"lee", Outcome::Returned, {menu, {"DRAVHIGH.ANS", 0}, menu}},
        {"lqe", Outcome::Returned, {menu, {"DRAVHIGH.ANS", 0}, menu}},
        {"?<enter>e", Outcome::Returned, {menu, same, menu}},
        {"h<enter>q", Outcome::Ended, {menu, same, menu}},
        // The key that closes the hints acts on the menu.
        {"!e", Outcome::Returned, {menu, {"QUIKHINT.ANS", 0}}},
        {"!<esc>", Outcome::Ended, {menu, {"QUIKHINT.ANS", 0}}},
        {"!xe", Outcome::Returned, {menu, {"QUIKHINT.ANS", 0}, menu}},
        {"!<enter>e", Outcome::Returned, {menu, {"QUIKHINT.ANS", 0}, menu}},
        {"aqe", Outcome::Returned, {menu, {"ADM.ANS", 1}, menu}},
    };
    for (const Case& c : cases) {
        Menu game;
        PushKeys(c.keys);
        EXPECT_EQ(RunGame(RunTitleMenu), c.outcome) << c.keys;
        EXPECT_EQ(game.seen, c.seen) << c.keys;
        EXPECT_EQ(PendingKeys(), 0) << c.keys;
        if (c.outcome == Outcome::Returned) {
            EXPECT_EQ(keyPressed, "e") << c.keys;
        }
    }
}

// The screen's four head rows, then the prompt where it left the cursor.
TEST(TitleMenu, RankingsPromptFollowsTheArt) {
    Menu game;
    PushKeys("l");
    EXPECT_EQ(RunGame(RunTitleMenu), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), "DRAVHIGH.ANS");
    EXPECT_EQ(Row(5), "<press any key to continue>");
    // Without the template either the prompt still shows and waits.
    Menu bare;
    std::remove(bare.folder.dataPath("RANKTEMP.ANS").c_str());
    PushKeys("l");
    EXPECT_EQ(RunGame(RunTitleMenu), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(5), "<press any key to continue>");
}

// The rankings screen is made again from the score list whenever it is
// shown: one that a power cut left empty (it is never flushed) or old shows
// the heroes all the same.
TEST(TitleMenu, TheRankingsScreenIsMadeAgainFromTheScoreList) {
    for (const char* left : {"", "an old screen"}) {
        SCOPED_TRACE(left);
        Menu game;
        game.folder.copyShipped("RANKTEMP.ANS");
        game.folder.write("DRVSCORE.LST",
                          "Alive   M     Aldric                   1     100      Eagle       \r\n          0\r\n");
        game.folder.write("DRAVHIGH.ANS", left);
        PushKeys("l");
        EXPECT_EQ(RunGame(RunTitleMenu), Outcome::WaitingForKeys);
        EXPECT_NE(ScreenText().find("Aldric"), std::string::npos) << ScreenText();
        EXPECT_NE(game.folder.read("DRAVHIGH.ANS").find("Aldric"), std::string::npos);
    }
}

TEST(TitleMenu, QuitForANewPasswordLeavesNoTrace) {
    Menu game;
    std::vector<std::string> before = game.folder.files();
    PushKeys("q");
    EXPECT_EQ(RunGame(RunTitleMenu), Outcome::Ended);
    EXPECT_EQ(game.folder.files(), before);
}

TEST(ArtViewer, KeyMapDrawsSlowlyUntilQ) {
    Menu game;
    PushKeys("a");
    PushKeys("123456789abcdeE");
    PushKeys("<up><down><left><right>");
    PushKeys("x<enter>0");
    PushKeys("<esc>q");
    EXPECT_EQ(RunGame(RunTitleMenu), Outcome::Ended);
    const std::vector<Seen> expected = {
        {"DRAV-MM.ANS", 0},
        {"ADM.ANS", 1},
        {"SLEEP.ANS", 1},
        {"FALLING.ANS", 1},
        {"WATRFALL.ANS", 1},
        {"RAMP.ANS", 1},
        {"LADDRDWN.ANS", 1},
        {"LIGHTUP.ANS", 1},
        {"BRIDTUNN.ANS", 1},
        {"SKYFALL1.ANS", 1},
        {"SKYFALL2.ANS", 1},
        {"DIVEDOWN.ANS", 1},
        {"MINECAR.ANS", 1},
        {"PITFALL.ANS", 1},
        {"GEYSER.ANS", 1},
        {"NEGLFALL.ANS", 1},  // "e" draws a picture and stays in the viewer
        {"NEGLFALL.ANS", 1},  // so does "E"
        {"SKYFALL1.ANS", 1},  // up is "8"
        {"FALLING.ANS", 1},   // down is "2"
        {"RAMP.ANS", 1},      // left is "4"
        {"LIGHTUP.ANS", 1},   // right is "6"
        {"", 1},              // other keys draw nothing
        {"", 1},
        {"", 1},
        // Escape leaves the viewer only; the menu is drawn again at full speed.
        {"DRAV-MM.ANS", 0},
    };
    EXPECT_EQ(game.seen, expected);
    EXPECT_EQ(slowDraw, 0);
}

TEST(ArtViewer, PicturesAreDrawnWithAPauseTheViewerArtIsNot) {
    Menu game;
    const std::string picture = std::string("\x1b[1;1H") + std::string(100, 'x');
    game.folder.write("SLEEP.ANS", picture);
    game.folder.write("ADM.ANS", picture);
    std::vector<float> clock;
    SetKeyWaitHook([&] { clock.push_back(seconds_since_midnight()); });
    keyPressed = "x";
    PushKeys("1q");
    float start = seconds_since_midnight();
    EXPECT_EQ(RunGame(RunArtViewer), Outcome::Returned);
    ASSERT_EQ(clock.size(), 2u);
    // 106 steps of 0.002 s: about 0.2 s on the clock for the picture, none for the viewer's art.
    EXPECT_LT(clock[0] - start, 0.06f);
    EXPECT_GT(clock[1] - clock[0], 0.15f);
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(slowDraw, 0);
}

// The player's day starts only when the game is entered: leaving at the
// menu leaves the record exactly as it was, so the day's refill still comes
// at the next visit, and a character that died yesterday is not dead again.
TEST(TitleMenu, LeavingChangesNothingInTheRecord) {
    for (const char* keys : {"q", "<esc>", "!q", "lxq"}) {
        SCOPED_TRACE(keys);
        Menu game;
        SetTestClock("12-13-2026", 36000);
        int16_t user = game.AddCharacter(StoredPasswordForm("ALICE"), "Alice");
        userNumber = user;
        LoadPlayer();
        hp = 0;
        WriteUserRecord(user);  // died yesterday
        std::string record = game.folder.read("USER1");
        SetTestClock("12-14-2026", 36000);
        registered = 1;
        LoadPlayer();
        PushKeys(keys);
        EXPECT_EQ(RunGame(RunTitleMenu), Outcome::Ended);
        EXPECT_EQ(game.folder.read("USER1"), record);
        EXPECT_FALSE(game.folder.exists("1-003.SLP"));
    }
}

namespace {

// The shipped instructions as the reader shows them: colour codes off, the
// lines joined with blanks.
std::string ShippedInstructionsText() {
    std::string text;
    std::ifstream in(ShippedDataFolder() + "/DRAV.INS", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    for (const std::string& line : Lines(bytes.str())) text += (line.size() >= 3 && line[0] == '|' ? line.substr(3) : line) + " ";
    return text;
}

}  // namespace

// The instructions say what the game does: the key they name for entering
// the game at the title menu enters it, and the key they say starts the
// creation of a new character is that same key.
TEST(TitleMenu, TheInstructionsNameTheKeyThatStartsTheGame) {
    const std::string text = ShippedInstructionsText();
    std::smatch entry, creation;
    ASSERT_TRUE(std::regex_search(text, entry, std::regex("  ([A-Z!?])   enter the game")));
    ASSERT_TRUE(std::regex_search(text, creation, std::regex("([A-Z]) starts the creation")));
    EXPECT_EQ(creation[1].str(), entry[1].str());
    Menu game;
    PushKeys(entry[1].str());
    EXPECT_EQ(RunGame(RunTitleMenu), Outcome::Returned);
    EXPECT_EQ(keyPressed, "e");
}
