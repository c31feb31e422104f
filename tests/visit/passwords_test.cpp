// The stored form of passwords and the words of the special modes.
#include <gtest/gtest.h>

#include "records/passwords.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

// Every test here runs with set_skip_on_error, so a failure can be checked through failure_count
// without pushed keys to answer an error box.
struct Folder : Headless {
    Folder() { set_skip_on_error(); }
};

// Accepts the prefix followed by exactly 64 lowercase hex characters, 73 characters in all;
// uppercase hex, a shorter digest or any other character fails.
bool IsStoredForm(const std::string& text) {
    const std::string prefix = "argon2id:";
    if (text.size() != prefix.size() + 64 || text.compare(0, prefix.size(), prefix) != 0) return false;
    return text.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

}  // namespace

TEST(Passwords, StoredFormIsAHashThatDependsOnPasswordAndFolder) {
    std::string first, again, other;
    {
        Folder game;
        EXPECT_FALSE(game.folder.exists("PWSALT.DAT"));
        // The generator state is taken before the first call so that the check after it can show
        // that making the salt drew nothing from it.
        uint32_t generator = random_state();
        first = StoredPasswordForm("SECRET WORD");
        // The salt is made when first needed, without a draw of the game's generator.
        EXPECT_TRUE(game.folder.exists("PWSALT.DAT"));
        EXPECT_EQ(random_state(), generator);
        again = StoredPasswordForm("SECRET WORD");
        other = StoredPasswordForm("SECRET WORDS");
        EXPECT_EQ(failure_count(), 0u);
    }
    // These checks run after the first folder's scope has closed, so they depend only on the
    // strings it returned.
    EXPECT_TRUE(IsStoredForm(first)) << first;
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(first.find("SECRET"), std::string::npos);

    // Another data folder has another salt, so the same password is stored differently.
    Folder elsewhere;
    EXPECT_NE(StoredPasswordForm("SECRET WORD"), first);
}

TEST(Passwords, TheSaltFileKeepsItsFormsAcrossVisits) {
    Folder game;
    std::string form = StoredPasswordForm("KEEP");
    std::string salt = game.folder.read("PWSALT.DAT");
    // A made salt is 32 characters followed by CRLF; the second call and the reread show it is
    // neither rewritten nor changed by later use.
    EXPECT_EQ(salt.size(), 34u);
    EXPECT_EQ(salt.substr(32), "\r\n");
    EXPECT_EQ(StoredPasswordForm("KEEP"), form);
    EXPECT_EQ(game.folder.read("PWSALT.DAT"), salt);

    // Whatever the salt file holds is the salt; a hand-made one works too.
    game.folder.write("PWSALT.DAT", "any text at all\r\n");
    std::string handMade = StoredPasswordForm("KEEP");
    EXPECT_TRUE(IsStoredForm(handMade));
    EXPECT_NE(handMade, form);
    EXPECT_EQ(game.folder.read("PWSALT.DAT"), "any text at all\r\n");

    // An empty salt file is replaced by a fresh salt.
    game.folder.write("PWSALT.DAT", "");
    StoredPasswordForm("KEEP");
    EXPECT_EQ(game.folder.read("PWSALT.DAT").size(), 34u);
}

TEST(Passwords, ShippedSettingsHoldTheModeWords) {
    Folder game;
    game.folder.copyShipped("PASSMODE.DAT");
    EXPECT_EQ(ModeWord(PasswordMode::Default), "COMMONS");
    EXPECT_EQ(ModeWord(PasswordMode::LongPlay), "MAPLO");
    EXPECT_EQ(ModeWord(PasswordMode::Hard), "PLINTOK");
    EXPECT_EQ(ModeWord(PasswordMode::God), "KWO");
    EXPECT_EQ(ModeWord(PasswordMode::DebugKit), "FROSTIER CAMPANULA");
}

TEST(Passwords, SettingFileEntries) {
    Folder game;
    // No setting file: every mode is off.
    EXPECT_EQ(ModeWord(PasswordMode::Default), "");
    EXPECT_EQ(failure_count(), 0u);

    // Keys seem to match without regard to case or surrounding blanks, values come back
    // uppercased, and a line starting with a semicolon holds no entry.
    game.folder.write("PASSMODE.DAT",
                      "; a note, no entry\r\n"
                      " longplay =  slow  river \r\n"
                      "HARD=\r\n"
                      "GOD=FIRST\r\n"
                      "GOD=SECOND\r\n"
                      "DEBUG=NOT A KEY\r\n");
    EXPECT_EQ(ModeWord(PasswordMode::LongPlay), "SLOW  RIVER");  // outer blanks go, inner stay
    EXPECT_EQ(ModeWord(PasswordMode::Hard), "");                 // empty entry
    EXPECT_EQ(ModeWord(PasswordMode::God), "SECOND");            // the last entry counts
    EXPECT_EQ(ModeWord(PasswordMode::DebugKit), "");             // missing entry
    EXPECT_EQ(ModeWord(PasswordMode::Default), "");
}

TEST(Passwords, ModeIsTheStoredFormOfItsWord) {
    Folder game;
    game.folder.copyShipped("PASSMODE.DAT");
    const PasswordMode modes[] = {PasswordMode::Default, PasswordMode::LongPlay, PasswordMode::Hard,
                                  PasswordMode::God, PasswordMode::DebugKit};
    const char* words[] = {"COMMONS", "MAPLO", "PLINTOK", "KWO", "FROSTIER CAMPANULA"};
    for (int typed = 0; typed < 5; ++typed) {
        // passwordCode is the stored form that PasswordIsMode compares against; each word should
        // select its own mode and no other, so only the diagonal is true.
        passwordCode = StoredPasswordForm(words[typed]);
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ(PasswordIsMode(modes[mode]), typed == mode) << words[typed] << " as mode " << mode;
    }
    // Near misses and the old letter rotation select nothing.
    for (const std::string& text : {StoredPasswordForm("MAPL O"), StoredPasswordForm("FROSTIERCAMPANULA"),
                                    EncodePassword("MAPLO"), std::string("MAPLO"), std::string()}) {
        // Plain text, an empty string and a form of a near miss all fail, so only the exact stored
        // form of the mode word counts.
        passwordCode = text;
        for (PasswordMode mode : modes) EXPECT_FALSE(PasswordIsMode(mode)) << text;
    }
    EXPECT_EQ(failure_count(), 0u);
}

TEST(Passwords, AModeTestWritesNothing) {
    Folder game;
    game.folder.copyShipped("PASSMODE.DAT");
    // Testing a mode needs the stored form of its word, yet the folder still lists only
    // PASSMODE.DAT afterwards, so the check leaves no salt file or other file behind.
    passwordCode = "argon2id:" + std::string(64, '0');
    EXPECT_FALSE(PasswordIsMode(PasswordMode::LongPlay));
    EXPECT_EQ(game.folder.files(), std::vector<std::string>{"PASSMODE.DAT"});
    EXPECT_EQ(failure_count(), 0u);
}

TEST(Passwords, AChangedSettingChangesWhichWordSelectsAMode) {
    Folder game;
    game.folder.copyShipped("PASSMODE.DAT");
    std::string maplo = StoredPasswordForm("MAPLO");
    std::string tide = StoredPasswordForm("LONG TIDE");
    passwordCode = maplo;
    EXPECT_TRUE(PasswordIsMode(PasswordMode::LongPlay));

    // The setting file is read again on each check, so the rewrite takes effect at once; the
    // lowercase entry still matches the form of the uppercase LONG TIDE.
    game.folder.write("PASSMODE.DAT", "LONGPLAY=long tide\r\n");
    EXPECT_FALSE(PasswordIsMode(PasswordMode::LongPlay));
    passwordCode = tide;
    EXPECT_TRUE(PasswordIsMode(PasswordMode::LongPlay));

    // Switched off, no password selects it.
    game.folder.write("PASSMODE.DAT", "LONGPLAY=\r\n");
    EXPECT_FALSE(PasswordIsMode(PasswordMode::LongPlay));
}
