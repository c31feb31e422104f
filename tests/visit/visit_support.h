// What the login, title menu and creation tests share: a data folder with the
// shipped mode words and one title screen, the program state of a visit that
// has armed the play regime and reset its player state, and a way to put
// characters into the user lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "support/harness.h"
#include "visit/visit.h"

namespace dravenmoor::visit_test {

// The boss characters' lines of the password list: no stored form.
inline const std::string BOSS_PASSWORD_LINE = "*";

struct Visit : harness::Headless {
    explicit Visit(const std::string& date = "12-14-2026") : harness::Headless(date, 36000) {
        folder.write("DRAV-TN.DAT", "1\r\n");
        folder.write("DRAV-T1.ANS", "TITLE SCREEN ONE");
        folder.write("DRAV-T2.ANS", "TITLE SCREEN TWO");
        folder.copyShipped("PASSMODE.DAT");
        set_skip_on_error();
        InitializeProgram();
        ResetPlayerState();
    }

    // Appends a character to the password and handle lists and writes its
    // record; the player state is a new character's again afterwards.
    // Returns its user number.
    int16_t AddCharacter(const std::string& passwordLine, const std::string& handle, int16_t goldHeld = 100) {
        passwords.push_back(passwordLine);
        handles.push_back(handle);
        std::string list, names;
        for (const std::string& line : passwords) list += line + "\r\n";
        for (const std::string& line : handles) names += line + "\r\n";
        folder.write("USERS.DAT", list);
        folder.write("USERS.HND", names);
        auto number = static_cast<int16_t>(passwords.size());
        ResetPlayerState();
        playerName = handle;
        gold = goldHeld;
        locationCode = revivePoint = "1-003";
        WriteUserRecord(number);
        ResetPlayerState();
        return number;
    }

    // The three boss characters as users 1 to 3.
    void AddBosses() {
        for (const char* boss : {"Tolmund", "Harro", "Quillmere"}) AddCharacter(BOSS_PASSWORD_LINE, boss);
    }

    std::vector<std::string> passwords;
    std::vector<std::string> handles;
};

// The lines of a data file's bytes, split at CR LF.
inline std::vector<std::string> Lines(const std::string& bytes) { return harness::FileLines(bytes); }
using harness::Occurrences;

// A row's text centred as the login and creation texts are: on the text's
// whole length, trailing blanks included; trailing blanks of the row cut.
inline std::string CentredRow(const std::string& text) {
    std::string row = std::string((80 - text.size()) / 2, ' ') + text;
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The foreground of the first cell of a centred text.
inline int CentredColour(int row, const std::string& text) {
    return ScreenForeground(row, static_cast<int>((80 - text.size()) / 2 + 1));
}

}  // namespace dravenmoor::visit_test
