// Start-up of the program state and the values of a new character.
#include <gtest/gtest.h>

#include <cerrno>

#include "stages/stages.h"
#include "state/program_state.h"
#include "support/harness.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

// With no DRAV-TN.DAT in the folder, start-up shows two failure boxes. Only one key is queued, so
// it answers the first box and the run stops at the second, whose number and message are read off
// the screen.
TEST(StartUp, MissingTitleCountShowsTwoBoxes) {
    Headless console;
    PushKeys("y");
    EXPECT_EQ(RunGame(InitializeProgram), Outcome::WaitingForKeys);
    EXPECT_EQ(last_failure_number(), ERR_INPUT_PAST_END);
    EXPECT_NE(ScreenText().find("Unhandled Error #62"), std::string::npos);
    EXPECT_NE(ScreenText().find("Input past end of file"), std::string::npos);
}

// Two keys answer both boxes, so start-up returns. The count text stays empty, the title screen
// number is 0, and the window title is still set.
TEST(StartUp, AnsweredYesTwiceTheTitleScreenIsZero) {
    Headless console;
    PushKeys("yy");
    EXPECT_EQ(RunGame(InitializeProgram), Outcome::Returned);
    EXPECT_EQ(failure_count(), 2u);
    EXPECT_EQ(titleCountText, "");
    EXPECT_EQ(titleScreenNumber, 0);
    EXPECT_EQ(window_title(), "Dravenmoor");
}

// A title count that is there but cannot be read (a failing disk) is told
// once, by the box of its open that names it: it is not read as well.
TEST(StartUp, ATitleCountThatCannotBeReadShowsOneBox) {
    Headless console;
    console.folder.write("DRAV-TN.DAT", "3\r\n");
    // The first data read fails with EIO. A second key is queued though only one box is expected,
    // so the failure count, not the outcome, shows that no second box follows.
    FailDataRead(1, EIO);
    PushKeys("yy");
    EXPECT_EQ(RunGame(InitializeProgram), Outcome::Returned);
    EXPECT_EQ(failure_count(), 1u);
    EXPECT_EQ(last_failure_number(), ERR_DEVICE_IO);
    EXPECT_NE(last_failure_message().find("data/DRAV-TN.DAT could not be read"), std::string::npos);
    EXPECT_EQ(titleScreenNumber, 0);
}

// An empty count file gives one box, which the single key answers, and it leaves the title screen
// at 0.
TEST(StartUp, EmptyTitleCountShowsOneBox) {
    Headless console;
    console.folder.write("DRAV-TN.DAT", "");
    PushKeys("y");
    EXPECT_EQ(RunGame(InitializeProgram), Outcome::Returned);
    EXPECT_EQ(failure_count(), 1u);
    EXPECT_EQ(titleScreenNumber, 0);
}

TEST(StartUp, TitleScreenIsDrawnFromTheCount) {
    // Thirty runs with clocks 37.3 apart (1000, 1037.3, 1074.6, and so on) each draw a screen
    // number that must stay within 1 to the count of 3.
    for (int run = 0; run < 30; ++run) {
        Headless console("12-14-2026", 1000 + run * 37.3);
        console.folder.write("DRAV-TN.DAT", "3\r\n");
        EXPECT_EQ(RunGame(InitializeProgram), Outcome::Returned);
        EXPECT_EQ(titleCountText, "3");
        EXPECT_GE(titleScreenNumber, 1);
        EXPECT_LE(titleScreenNumber, 3);
        EXPECT_EQ(failure_count(), 0u);
    }
    // A count of 1 leaves only screen 1. No box is expected, so InitializeProgram is called
    // outside RunGame.
    Headless console;
    console.folder.write("DRAV-TN.DAT", "1\r\n");
    InitializeProgram();
    EXPECT_EQ(titleScreenNumber, 1);
}

TEST(StartUp, InitialValues) {
    Headless console;
    console.folder.write("DRAV-TN.DAT", "1\r\n");
    // These left-over values are set before start-up to show that it overwrites them rather than
    // counting on a fresh process.
    playerName = "left over";
    inventory(5) = 3;
    ansiSavedRow = 9;
    InitializeProgram();
    EXPECT_EQ(playerName, "");
    EXPECT_EQ(inventory(5), 0);
    EXPECT_EQ(ansiFg, 7);
    EXPECT_EQ(ansiBold + ansiBg + ansiBlink, 0);
    EXPECT_EQ(ansiSavedCol, 1);
    EXPECT_EQ(ansiSavedRow, 1);
    EXPECT_EQ(textColour + textBackground + cursorRow + cursorCol, 0);
    // Each region name is padded to nine characters, and digit 0 gives a question mark.
    const char* names[] = {"?        ", "Eagle    ", "Delidia  ", "Phorax   ", "Labyrinth", "Shagwood ", "Neglif   "};
    for (int digit = 0; digit <= 6; ++digit) {
        EXPECT_EQ(regionName(digit), names[digit]);
        EXPECT_EQ(regionName(digit).size(), 9u);
    }
}

TEST(StartUp, ResetPlayerStateGivesANewCharacter) {
    Headless console;
    console.folder.write("DRAV-TN.DAT", "1\r\n");
    InitializeProgram();
    // What a loaded character might hold.
    userNumber = 7;
    passwordCode = "code";
    playerName = "Bob";
    keyPressed = "x";
    locationCode = "1-003-1";
    revivePoint = "1-003";
    inventory(2) = 4;
    knownSpells(5) = 2;
    encounterLevel(3) = 6;
    slowDraw = 1;
    effectCode = 12;

    // With its default argument, ResetPlayerState also clears keyPressed, which is checked below;
    // the last test shows that passing false keeps it.
    ResetPlayerState();

    struct Value {
        const char* name;
        int actual, expected;
    };
    // Each row pairs a name with the value read after the reset, so a failing EXPECT names the
    // field.
    const Value values[] = {
        {"textColour", textColour, 7},   {"textBackground", textBackground, 0}, {"cursorRow", cursorRow, 1},
        {"cursorCol", cursorCol, 1},     {"shownRegion", shownRegion, 99},      {"registered", registered, 0},
        {"turnsLeft", turnsLeft, 250},   {"experience", experience, 0},         {"level", level, 1},
        {"hp", hp, 20},                  {"mp", mp, 10},                        {"hpMax", hpMax, 20},
        {"mpMax", mpMax, 10},            {"gold", gold, 100},                   {"evadePct", evadePct, 5},
        {"expNext", expNext, 40},        {"equipped(1)", equipped(1), 48},      {"equipped(2)", equipped(2), 68},
        {"attackMin", attackMin, 0},     {"attackMax", attackMax, 10},          {"defense", defense, 5},
        {"weaponElement", weaponElement, 0}, {"playerResist", playerResist, 0}, {"playerWeak", playerWeak, 0},
        {"strength", strength, 0},       {"gamesCompleted", gamesCompleted, 0}, {"playerPreference", playerPreference, 1},
        {"trystToday", trystToday, 0},   {"effectResult", effectResult, 0},     {"battleKind", battleKind, 0},
        {"deathShield", deathShield, 0}, {"encounterLevel(3)", encounterLevel(3), 0},
        // Left alone:
        {"userNumber", userNumber, 7},   {"slowDraw", slowDraw, 1},             {"effectCode", effectCode, 12},
    };
    for (const auto& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
    EXPECT_EQ(passwordCode, "code");
    EXPECT_EQ(playerName, "");
    EXPECT_EQ(playerSex, "M");
    EXPECT_EQ(keyPressed, "");
    EXPECT_EQ(locationCode, "");
    EXPECT_EQ(revivePoint, "");
    EXPECT_EQ(messageText, "");
    // After the reset only items 1, 48 and 68 hold one each; 48 and 68 are the values that
    // equipped(1) and equipped(2) are checked against above.
    for (int item = 1; item <= 80; ++item)
        EXPECT_EQ(inventory(item), (item == 1 || item == 48 || item == 68) ? 1 : 0) << item;
    for (int spell = 0; spell <= 24; ++spell) EXPECT_EQ(knownSpells(spell), 0) << spell;
}

TEST(StartUp, RestartAfterARefusedConfirmationKeepsTheKey) {
    Headless console;
    keyPressed = "n";
    // Passing false keeps the key, for a restart after a refused confirmation.
    ResetPlayerState(false);
    EXPECT_EQ(keyPressed, "n");
}
