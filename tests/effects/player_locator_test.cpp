// The player locators and the relocator: the handle prompt, the search of
// the handle list, the reports, the items given back, and what the video
// locator and the relocator leave behind.
#include <filesystem>

#include "effects/effects_internal.h"
#include "effects/effects_support.h"
#include "records/user_record.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;
using screen_test::Foregrounds;

namespace {

const std::string NOBODY = "No such person! Check the scores (L)ist for peoples' names.";

// Five characters: the boss characters, Mira in the Labyrinth and the
// player, Zarina, saved in Eagle; Quillmere has no record. The player
// stands in Phorax.
void WriteCharacters(const harness::GameFolder& folder) {
    folder.write("USERS.HND", "Tolmund\r\nHarro\r\nQuillmere\r\nMira\r\nZarina\r\n");
    folder.write("USER1", "Tolmund\r\n1-003\r\n1-003\r\n");
    folder.write("USER2", "Harro\r\n5-037-1\r\n5-037\r\n");
    folder.write("USER4", "Mira\r\n4-120-1\r\n1-003\r\n");
    folder.write("USER5", "Zarina\r\n1-017\r\n1-003\r\n");
    playerName = "Zarina";
    locationCode = "3-070";
}

Outcome Locate(int16_t effect, int16_t argument, const std::string& keys) {
    PushKeys(keys);
    return Apply(effect, argument, 0);
}

}  // namespace

TEST(HandleSearch, FindsTheFirstLineEqualToTheTypedHandle) {
    struct Case {
        std::string list, typed;
        int16_t userNumber;
        std::string handle;
    };
    const std::string LIST = "Tolmund\r\nHarro\r\nQuillmere\r\nMira\r\n\r\nMIRA\r\n";
    const Case cases[] = {
        {LIST, "tolmund", 1, "Tolmund"},
        {LIST, "TOLMUND", 1, "Tolmund"},
        {LIST, "  harro ", 2, "Harro"},
        {LIST, "Mira", 4, "Mira"},  // the first of two lines that match wins
        {LIST, "Mir", 0, ""},
        {LIST, "Mira Vell", 0, ""},
        // No handle is empty, even when the list holds an empty line.
        {LIST, "", 0, ""},
        {LIST, "   ", 0, ""},
        {"", "Mira", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        Visit visit;
        if (!c.list.empty()) visit.folder.write("USERS.HND", c.list);
        effects_detail::FoundHandle found = effects_detail::SearchHandleList(c.typed);
        EXPECT_EQ(found.userNumber, c.userNumber);
        EXPECT_EQ(found.handle, c.handle);
    }
}

TEST(PlayerLocator, ReportsWhereACharacterWasLastSaved) {
    struct Case {
        std::string keys;
        int16_t argument;
        std::string message;
        int16_t plainLocator, videoLocator;  // holdings afterwards, both 0 before
    };
    const Case cases[] = {
        {"tolmund<enter>", 0, "That person is located in Eagle 003.", 0, 0},
        {"harro<enter>", 2, "That person is located in Shagwood 037.", 0, 0},
        {"mira<enter>", 0, "That person is located in Labyrinth 120.", 0, 0},
        // The player's own handle reports its last save, not where it stands.
        {"zarina<enter>", 0, "That person is located in Eagle 017.", 0, 0},
        // A handle without a readable record.
        {"quillmere<enter>", 0, "That person is located in ? .", 0, 0},
        // Nobody found: the locator of the argument comes back.
        {"<enter>", 0, NOBODY, 1, 0},
        {"nobody<enter>", 0, NOBODY, 1, 0},
        {"nobody<enter>", 1, NOBODY, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + " " + std::to_string(c.argument));
        Visit visit;
        WriteCharacters(visit.folder);
        EmptyInventory();
        EXPECT_EQ(Locate(EFFECT_LOCATE_PLAYER, c.argument, c.keys), Outcome::Returned);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(inventory(ITEM_PLAYER_LOCATOR), c.plainLocator);
        EXPECT_EQ(inventory(ITEM_VIDEO_LOCATOR), c.videoLocator);
        EXPECT_EQ(inventory(ITEM_RELOCATOR), 0);
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(locationCode, "3-070");
    }
}

// The report names the region of the first character, "?" for one that is
// no region digit, and the square of characters 3 to 5.
TEST(PlayerLocator, ReportsOddSavedLocations) {
    struct Case {
        std::string saved, place;
    };
    const Case cases[] = {
        {"6-200", "Neglif 200"}, {"0-001", "? 001"}, {"7-003", "? 003"},
        {"x", "? "},             {"2-", "Delidia "}, {"2-04", "Delidia 04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Visit visit;
        WriteCharacters(visit.folder);
        visit.folder.write("USER4", "Mira\r\n" + c.saved + "\r\n");
        EXPECT_EQ(Locate(EFFECT_LOCATE_PLAYER, 0, "mira<enter>"), Outcome::Returned);
        EXPECT_EQ(messageText, "That person is located in " + c.place + ".");
    }
}

TEST(PlayerLocator, PromptsOnRowNineteen) {
    struct Case {
        int16_t effect;
        int column;
        std::string prompt;
    };
    const Case cases[] = {
        {EFFECT_LOCATE_PLAYER, 32, "Locate whom? "},
        {EFFECT_RELOCATE_TO_PLAYER, 31, "Relocate whom? "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        Visit visit;
        WriteCharacters(visit.folder);
        screen_test::FillRow(19);
        EXPECT_EQ(Locate(c.effect, 0, "mi"), Outcome::WaitingForKeys);
        EXPECT_EQ(Cells(19, 1, c.column - 1), std::string(c.column - 1, ' '));
        EXPECT_EQ(Cells(19, c.column, c.column + static_cast<int>(c.prompt.size()) + 1), c.prompt + "Mi");
        EXPECT_EQ(Foregrounds(19, c.column, c.column), "7");
    }
}

// The found place is shown until a key; the player's own place is back
// before the wait, and the locator is spent.
TEST(PlayerLocator, VideoLocatorShowsThePlaceOnceAndPutsTheOwnPlaceBack) {
    struct Case {
        std::string saved, place;
    };
    const Case cases[] = {
        {"4-120-1", "Labyrinth 120"},
        // A saved location that is no location code is shown as the
        // report reads it, and drawn as no place at all.
        {"../USERS", "? /US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Visit visit;
        WriteCharacters(visit.folder);
        visit.folder.write("USER4", "Mira\r\n" + c.saved + "\r\n");
        EmptyInventory();
        messageText = "the line's own text";
        EXPECT_EQ(Locate(EFFECT_LOCATE_PLAYER, 1, "mira<enter>"), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(14), "That person is here, in " + c.place + ".");
        EXPECT_EQ(Row(15), "");
        EXPECT_EQ(Row(16), "<press any key to continue>");
        EXPECT_EQ(locationCode, "3-070");
        EXPECT_EQ(messageText, "");

        EXPECT_EQ(Locate(EFFECT_LOCATE_PLAYER, 1, "mira<enter>x"), Outcome::Returned);
        EXPECT_EQ(Row(14), "The video locator sparks and explodes.");
        for (int row = 15; row <= 22; ++row) EXPECT_EQ(Row(row), "") << "row " << row;
        EXPECT_EQ(messageText, "");
        EXPECT_EQ(locationCode, "3-070");
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(inventory(ITEM_VIDEO_LOCATOR), 0);
    }
}

TEST(Relocator, OpensTheMenuForAnotherCharacterOnly) {
    struct Case {
        std::string keys;
        std::string message;
        int16_t relocator;  // holding afterwards, 0 before
        std::string key;    // keyPressed afterwards when no menu was opened
    };
    const std::string YOURSELF = "That's you! The relocator cannot lead you to yourself.";
    const Case cases[] = {
        // Found: the menu for that character opens (and is left with Q).
        {"tolmund<enter>q", "", 0, ""},
        {"mira<enter>q", "", 0, ""},
        {"quillmere<enter>q", "", 0, ""},
        {"<enter>", NOBODY, 1, ""},
        {"nobody<enter>", NOBODY, 1, "Nobody"},
        // Never the player's own character, in any letter case.
        {"zarina<enter>", YOURSELF, 1, "Zarina"},
        {"ZARINA<enter>", YOURSELF, 1, "ZARINA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Visit visit;
        WriteCharacters(visit.folder);
        EmptyInventory();
        messageText = "the line's own text";
        EXPECT_EQ(Locate(EFFECT_RELOCATE_TO_PLAYER, 0, c.keys), Outcome::Returned);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(inventory(ITEM_RELOCATOR), c.relocator);
        // After the menu keyPressed is what the menu left there.
        if (c.relocator == 1) {
            EXPECT_EQ(keyPressed, c.key);
        }
        EXPECT_EQ(locationCode, "3-070");
    }
}

// The relocator never leads to a character that died today: it lies dead
// until tomorrow. The relocator is kept and the record is left alone.
TEST(Relocator, NeverLeadsToTheDeadOfToday) {
    Visit visit;
    WriteCharacters(visit.folder);
    PlayerState player = TakePlayerState();
    ResetPlayerState();
    playerName = "Mira";
    locationCode = revivePoint = "4-012";
    hp = 0;
    WriteUserRecord(4);
    PutPlayerState(player);
    const std::string record = visit.folder.read("USER4");
    EmptyInventory();
    EXPECT_EQ(Locate(EFFECT_RELOCATE_TO_PLAYER, 0, "mira<enter>"), Outcome::Returned);
    EXPECT_EQ(messageText, "Mira lies dead until tomorrow. The relocator will not lead you there.");
    EXPECT_EQ(inventory(ITEM_RELOCATOR), 1);
    EXPECT_EQ(visit.folder.read("USER4"), record);
    EXPECT_EQ(locationCode, "3-070");
}

// The menu gets the handle as the list stores it, whatever letter case was
// typed: the menu looks the handle up exactly.
TEST(Relocator, HandsTheStoredHandleToTheMenu) {
    for (const char* typed : {"tolmund", "TOLMUND", "  Tolmund"}) {
        SCOPED_TRACE(typed);
        Visit visit;
        WriteCharacters(visit.folder);
        EXPECT_EQ(Locate(EFFECT_RELOCATE_TO_PLAYER, 0, std::string(typed) + "<enter>"), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(14), "So you want to bother Tolmund. What do you want to do?");
        EXPECT_EQ(locationCode, "3-070");
    }
}

// A handle list that is there but cannot be read is told with its file and
// why, not taken for a handle nobody has; the item comes back.
TEST(PlayerLocator, AHandleListThatCannotBeReadIsTold) {
    for (int16_t effect : {EFFECT_LOCATE_PLAYER, EFFECT_RELOCATE_TO_PLAYER}) {
        SCOPED_TRACE(effect);
        Visit visit;
        WriteCharacters(visit.folder);
        std::filesystem::remove(visit.folder.dataPath("USERS.HND"));
        std::filesystem::create_directory(visit.folder.dataPath("USERS.HND"));
        EmptyInventory();
        EXPECT_EQ(Locate(effect, 0, "mira<enter>"), Outcome::Returned);
        EXPECT_EQ(messageText, "data/USERS.HND could not be read: USERS.HND is no plain file.");
        EXPECT_EQ(inventory(effect == EFFECT_RELOCATE_TO_PLAYER ? ITEM_RELOCATOR : ITEM_PLAYER_LOCATOR), 1);
    }
}
