// Whole battles replayed against their kept screens and saved record
// (tests/fixtures/battles). Each replay is made by the fixture world, the
// clock, the keys and the player's stats below.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "combat/combat_support.h"
#include "records/saving.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

namespace fs = std::filesystem;

// The path is rooted at the source tree, so fixtures are read from there and a missing expectation
// is written back beside them.
const fs::path BATTLES = fs::path(DRAVENMOOR_SOURCE_DIR) / "tests" / "fixtures" / "battles";

// Binary reading keeps the CR LF bytes as they are; a file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One kept battle. The player function runs after ResetPlayerState and before SavePlayer, so the
// record on disk and the battle start from the same stats.
struct Replayed {
    const char* name;     // the fixture folder
    double seconds;       // the clock
    int16_t target;       // RunBattle's argument
    int16_t kind;         // battleKind
    int16_t level, entry; // the enemy level, and the boss entry (0 for an encounter)
    std::function<void()> player;  // the player's stats beyond a new character's
};

const Replayed REPLAYS[] = {
    {"battle-level01-north-t36000", 36000, 1, BATTLE_KIND_NORMAL, 1, 0,
     [] {
         hp = hpMax = 40;
         attackMin = 2;
         attackMax = 7;
     }},
    {"battle-level01-north-t41002", 41002, 1, BATTLE_KIND_NORMAL, 1, 0,
     [] {
         hp = 25;
         hpMax = 40;
         mp = 3;
         mpMax = 10;
         attackMin = 1;
         attackMax = 2;
         knownSpells(1) = 1;  // Firebolt, 3 MP
         inventory(2) = 1;    // a heal of 20
     }},
    {"battle-level12-entry10-t50000", 50000, BOSS_BATTLE_ARGUMENT, BATTLE_KIND_BOSS, 12, 10,
     [] {
         level = 30;
         experience = 9000;
         expNext = 9900;
         hp = hpMax = 999;
         mp = mpMax = 99;
         attackMin = 300;
         attackMax = 420;
         strength = 15;
         defense = 40;
         evadePct = 10;
         weaponElement = ELEMENT_RANDOM;
         playerResist = ELEMENT_RANDOM;
         playerWeak = ELEMENT_ICE;
     }},
};

// The screens of the battle: one at every key wait and the last one.
TEST(BattleReplay, KeptBattlesPlayTheSame) {
    for (const Replayed& r : REPLAYS) {
        SCOPED_TRACE(r.name);
        Battle battle(r.seconds);
        // A one-user roster and the shared BATTLE.ANS are written into the test's folder before
        // the player is saved as user 1.
        battle.folder.write("USERS.DAT", "x\r\n");
        battle.folder.write("USERS.HND", "Brannoc\r\n");
        battle.folder.write("BATTLE.ANS", ReadFile(BATTLES / "BATTLE.ANS"));
        ResetPlayerState();
        playerName = "Brannoc";
        equipped(1) = TEST_WEAPON;
        locationCode = revivePoint = "1-003";
        userNumber = 1;
        registered = 1;
        r.player();
        SavePlayer();
        // An encounter stores the enemy level at the slot named by the target; a boss battle puts
        // the level in slot 1 and the boss entry in slot 2.
        if (r.entry == 0) {
            encounterLevel(r.target) = r.level;
        } else {
            encounterLevel(1) = r.level;
            encounterLevel(2) = r.entry;
        }
        battleKind = r.kind;

        fs::path folder = BATTLES / r.name;
        std::string keys = ReadFile(folder / "keys");
        while (!keys.empty() && (keys.back() == '\n' || keys.back() == '\r')) keys.pop_back();
        ASSERT_FALSE(keys.empty()) << "no keys in " << (folder / "keys");
        std::string screens;
        int wait = 0;
        // Each key wait appends a numbered header and the screen, so the kept text also pins how
        // many waits the battle makes.
        SetKeyWaitHook([&] { screens += "=== wait " + std::to_string(++wait) + " ===\n" + ScreenText(); });
        PushKeys(keys);
        int16_t target = r.target;
        Outcome outcome = RunGame([&] { RunBattle(target); });
        SetKeyWaitHook(nullptr);
        screens += outcome == Outcome::Returned ? "=== returned ===\n" : "=== ended ===\n";
        screens += ScreenText();
        // USER1 as RunBattle left it, compared with the kept record.
        std::string record = battle.folder.read("USER1");

        for (auto [file, actual] : {std::pair<const char*, const std::string&>{"screens.txt", screens},
                                    std::pair<const char*, const std::string&>{"USER1", record}}) {
            fs::path expected = folder / file;
            // A missing expectation is written from this run and the test fails, so a new fixture
            // must be read before it is committed; otherwise the bytes must match exactly.
            if (!fs::exists(expected)) {
                WriteFile(expected, actual);
                ADD_FAILURE() << "wrote " << expected << ": read it, then commit it";
                continue;
            }
            EXPECT_EQ(ReadFile(expected), actual) << file;
        }
    }
}

}  // namespace
