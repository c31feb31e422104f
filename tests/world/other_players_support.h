// What the tests of the other players share: a square of the fixture world
// with characters in the user lists, the player Bob among them, and a
// recorder in place of the battle.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/lists.h"
#include "records/user_record.h"
#include "world/other_players_internal.h"
#include "world/world_support.h"

namespace dravenmoor::world_test {

// The battle the menu started, as the recorder saw it.
struct BattleSeen {
    int count = 0;
    int16_t kind = 0;
    int16_t target = 0;
};
inline BattleSeen battleSeen;

inline bool RecordBattle(int16_t target) {
    ++battleSeen.count;
    battleSeen.kind = battleKind;
    battleSeen.target = target;
    // A battle ends with its kind back at 0.
    battleKind = 0;
    return false;
}

// The sleeping hollow of the fixture world.
inline const std::string HOLLOW = "3-080";

struct Character {
    std::string handle;
    std::string sex;
    int16_t preference;
};

// Users 1 to 3 are the boss characters, 4 is Bob, the player, 5 Ann, 6 Cid
// and 7 Dee; every one has a record with its sex and preference.
inline const std::vector<Character> CHARACTERS = {
    {"Tolmund", "M", 1}, {"Harro", "M", 1}, {"Quillmere", "F", 1}, {"Bob", "M", 1},
    {"Ann", "F", 1},     {"Cid", "M", 2},   {"Dee", "H", 3},
};
constexpr int16_t BOB = 4;
constexpr int16_t ANN = 5;

struct Others : World {
    Others() {
        std::vector<std::string> handles;
        for (size_t i = 0; i < CHARACTERS.size(); ++i) {
            const Character& c = CHARACTERS[i];
            handles.push_back(c.handle);
            ResetPlayerState();
            playerName = c.handle;
            playerSex = c.sex;
            playerPreference = c.preference;
            locationCode = revivePoint = HOLLOW;
            WriteUserRecord(static_cast<int16_t>(i + 1));
        }
        lines(HANDLE_LIST, handles);
        ResetPlayerState();
        playerName = "Bob";
        userNumber = BOB;
        registered = 1;
        locationCode = revivePoint = HOLLOW;
        battleSeen = {};
        startPlayerBattle = RecordBattle;
    }
    ~Others() { startPlayerBattle = RunBattle; }

    // The sleepers list of the hollow.
    void sleepers(const std::vector<std::string>& handles) const { lines(HOLLOW + ".SLP", handles); }
    // The lines of a user's mailbox; none when it has no mailbox.
    std::vector<std::string> mailbox(int16_t user) const {
        std::string name = "MAIL" + std::to_string(user) + ".ML";
        if (!folder.exists(name)) return {};
        return harness::FileLines(folder.read(name));
    }
};

// Rows from..to, each as LineOf gives it.
inline std::vector<std::string> LinesOf(int from, int to) {
    std::vector<std::string> rows;
    for (int row = from; row <= to; ++row) rows.push_back(LineOf(row));
    return rows;
}

}  // namespace dravenmoor::world_test
