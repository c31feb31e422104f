// Sleepers lists and sleeping characters: the players asleep on the
// player's square, chosen from the list and attacked, seduced or sent a
// note, in the fixture world; the victim's record is read by the battle and
// penalized when the victim is slain.
//
// Input: the sleepers list of 1-003, Yorick's record (user 5; a new
// character's when empty), the keys. With no keys the player staples a
// note to the first sleeper, courts it and attacks it.
//
// Promises: those of PlayCommands after every command; the sleepers list
// only loses lines (a slain victim leaves it); every mailbox ends with a
// whole line.
#include "fuzz/fuzz_support.h"
#include "records/lists.h"
#include "records/user_record.h"
#include "world/world.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const char* const HANDLES[] = {"Bob", "Harro", "Quillmere", "Zarina", "Yorick"};
const std::string EVERY_CHOICE = "p1mHello there\rp1!1yp1aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

// Whether the lines of `part` stand in `whole` in the same order.
bool KeptInOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    size_t at = 0;
    for (const std::string& line : part) {
        while (at < whole.size() && whole[at] != line) ++at;
        if (at++ >= whole.size()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    Run run;
    StandInFixtureWorld("1-003");
    std::string passwords, handles;
    for (int16_t user = 2; user <= 5; ++user) {
        ResetPlayerState();
        playerName = HANDLES[user - 1];
        locationCode = revivePoint = "1-003";
        WriteUserRecord(user);
    }
    for (const char* handle : HANDLES) {
        passwords += "*\r\n";
        handles += std::string(handle) + "\r\n";
    }
    Write(PASSWORD_LIST, passwords);
    Write(HANDLE_LIST, handles);
    if (!parts[1].empty()) Write(UserRecordName(5), parts[1]);
    Write("1-003.SLP", parts[0]);
    std::vector<std::string> sleepers = Lines(parts[0]);
    userNumber = 1;
    LoadPlayer();
    registered = 1;

    PlayCommands(parts[2].empty() ? EVERY_CHOICE : parts[2], LOCATION_MODE_REDRAW);
    Expect(KeptInOrder(Lines(Read("1-003.SLP")), sleepers), "the sleepers list only loses lines");
    for (int16_t user = 1; user <= 5; ++user) {
        std::string mailbox = Read("MAIL" + std::to_string(user) + ".ML");
        Expect(mailbox.empty() || mailbox.ends_with("\r\n"), "every mailbox ends with a whole line");
    }
    return 0;
}
