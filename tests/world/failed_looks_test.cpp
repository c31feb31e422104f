// Commands whose looks and reads of a data file fail, each in turn, as on a
// failing disk or under protection that keeps the game from reading: the
// place's script, the square's sleepers list, the courted or attacked
// character's record and the sleepers list of its square. A file that is there but could not be looked at is never taken
// for one that is not there: the command does what it does, or the player is
// told the file and why, never that there is no way, nobody or nothing.
#include <cerrno>
#include <cstring>
#include <functional>

#include "world/other_players_support.h"
#include "world/world_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::world_test;

namespace {

// A place with a way east and a text for each command that reads one.
const std::vector<std::string> PLACE = {
    "0000", "/", "|11A crossroads.", "+t", "|14Hello there.", "/", "+r", "|14A signpost.", "/",
    "+x",   "1-003", "+g", "12", "+6", "1-003",
};

struct Case {
    const char* name;
    std::function<void(World&)> prepare;  // before the command (no read fails yet)
    std::function<void()> command;
    std::function<bool(const std::string& said)> done;  // whether the command did what it does
    std::string notThere;  // what it says of something that is not there: never for a failed look
};

// What the message row and the text window below it say, as one text.
std::string Said() {
    std::string said;
    for (int row = 14; row <= 22; ++row) said += LineOf(row) + " ";
    return said;
}

auto Saying(const std::string& text) {
    return [text](const std::string& said) { return said.find(text) != std::string::npos; };
}

bool Moved(const std::string&) { return locationCode == "1-003"; }

void AtTheCrossroads(World& world) {
    world.script("1-020", PLACE);
    locationCode = "1-020";
    turnsLeft = 250;
}

// The players here: Ann asleep in the hollow; a sleeper is listed.
void AnnAsleep(World& world) {
    static_cast<Others&>(world).sleepers({"Ann"});
}

void Command(const std::string& key) { Press(key); }

// Whether the last attack asked for was refused before its battle.
bool attackRefused = false;

}  // namespace

TEST(FailedLooks, EveryReadOfACommandFailsInTurnAndIsToldNeverTakenForNothingThere) {
    const std::vector<Case> cases = {
        {"a move", AtTheCrossroads, [] { Command("6"); }, Moved, "Can't go that way!"},
        {"talk", AtTheCrossroads, [] { Command("t"); }, Saying("Hello there."), "Nobody to talk to!"},
        {"read", AtTheCrossroads, [] { Command("r"); }, Saying("A signpost."), "Nothing to read!"},
        {"ride", AtTheCrossroads, [] { Command("x"); }, Moved, "Nothing to ride!"},
        {"get", AtTheCrossroads, [] { Command("g"); }, Saying("Now carrying"), "Nothing to get!"},
        {"the players here", AnnAsleep, [] { Command("p"); }, Saying("Interact with:"),
         "There are no other players in this area."},
        {"a proposal", [](World&) {}, [] { AttemptSeduction("Ann", ANN); }, Saying("You seduced Ann"), ""},
        {"an attack on a sleeper", AnnAsleep, [] { attackRefused = RefuseSleeperAttack(ANN); },
         [](const std::string&) { return !attackRefused; }, "Ann is not asleep anywhere. Only a sleeper can be attacked."},
    };
    const std::pair<int, std::string> failures[] = {
        {EIO, "the disk failed (input/output error)"},
        // (A message longer than the row is cut at its end.)
        {EACCES, "the system does not let the game read it"},
    };
    for (const Case& c : cases) {
        for (const auto& [error, cause] : failures) {
            // The reads the command makes on a disk that works.
            int reads = 0;
            {
                Others world;
                c.prepare(world);
                int before = DataReadCount();
                c.command();
                reads = DataReadCount() - before;
                ASSERT_TRUE(c.done(Said())) << c.name << ": " << Said();
            }
            for (int failing = 1; failing <= reads; ++failing) {
                SCOPED_TRACE(std::string(c.name) + ", read " + std::to_string(failing) + " of " + std::to_string(reads) +
                             " failing: " + std::strerror(error));
                Others world;
                c.prepare(world);
                const std::string where = locationCode;
                FailDataRead(failing, error);
                c.command();
                FailDataRead(0, 0);
                const std::string said = Said();
                if (c.done(said)) continue;
                if (!c.notThere.empty()) {
                    EXPECT_NE(LineOf(14), c.notThere);
                }
                EXPECT_NE(said.find("data/"), std::string::npos) << said;
                EXPECT_NE(said.find(cause), std::string::npos) << said;
                EXPECT_EQ(locationCode, where);
                EXPECT_EQ(world.mailbox(ANN), std::vector<std::string>{});
                EXPECT_EQ(trystToday, 0);
            }
        }
    }
}
