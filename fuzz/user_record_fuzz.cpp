// User records: a record read as the player's own, written back and read
// again; then the same record as a sleeping victim's, read by the battle
// and penalized when it is slain.
//
// Input: the record.
//
// Promises: a record the game wrote itself reads back as the state it was
// written from, and writing that again gives the same bytes (12 lines, or
// 13 with the exact values); the saved locations lie on sub-place 1 of
// their square; the battle reads a record the game wrote as the player's
// own load reads it; a slain victim's record is either left alone (when it
// cannot be read whole) or holds the penalty (a tenth of the experience and
// half the gold lost, HP full, its own date kept), and the attacker's state
// is as it was; the score list grows by at most one entry.
#include "combat/combat.h"
#include "fuzz/fuzz_support.h"
#include "records/lists.h"
#include "records/score_list.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

constexpr int16_t PLAYER = 4;
constexpr int16_t VICTIM = 5;

PlayerSnapshot Load(int16_t user) {
    userNumber = user;
    LoadPlayer();
    return TakePlayer();
}

// A location as its record keeps it.
std::string OnSubPlaceOne(const std::string& code) {
    return IsLocationCode(code) && code.size() == 7 ? code.substr(0, 6) + "1" : code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string record(reinterpret_cast<const char*>(data), size);
    Run run;
    ResetPlayerState();
    Write("USERS.DAT", "*\r\n*\r\n*\r\n*\r\n*\r\n");
    Write("USERS.HND", "Tolmund\r\nHarro\r\nQuillmere\r\nZarina\r\nYorick\r\n");
    Write(UserRecordName(PLAYER), record);

    // The record as the player's own, written back and read again.
    PlayerSnapshot loaded = Load(PLAYER);
    std::string date = loaded.messageText;
    WriteUserRecord(PLAYER, date);
    std::string written = Read(UserRecordName(PLAYER));
    size_t lines = Lines(written).size();
    Expect(lines == 12 || lines == 13, "a record is 12 lines, or 13 with the exact values");
    PlayerSnapshot again = Load(PLAYER);
    if (IsLocationCode(loaded.locationCode))
        Expect(again.locationCode == OnSubPlaceOne(loaded.locationCode), "the location is kept on sub-place 1");
    if (IsLocationCode(loaded.revivePoint))
        Expect(again.revivePoint == OnSubPlaceOne(loaded.revivePoint), "the revive point is kept on sub-place 1");
    loaded.locationCode = again.locationCode;
    loaded.revivePoint = again.revivePoint;
    Expect(again == loaded, "a record written and read again is unchanged: " + Difference(loaded, again));
    WriteUserRecord(PLAYER, date);
    Expect(Read(UserRecordName(PLAYER)) == written,
           "a record written twice from one state has the same bytes:\n" + written + "\n" + Read(UserRecordName(PLAYER)));

    // The battle reads the record the game wrote as the load does.
    Write(UserRecordName(VICTIM), written);
    Load(PLAYER);
    registered = 1;
    // Asleep on the list of its record's square, a named record is an
    // opponent; nowhere asleep, it is not.
    const std::string list = SleepersListName(again.locationCode);
    if (!again.playerName.empty() && !list.empty()) {
        Expect(Play([] { Expect(RefuseSleeperAttack(VICTIM), "a character asleep nowhere is no opponent"); }) ==
                   harness::Outcome::Returned,
               "the refusal returns");
        Write(list, again.playerName + "\r\n");
        Expect(Play([] { Expect(!RefuseSleeperAttack(VICTIM), "a named record asleep is an opponent"); }) ==
                   harness::Outcome::Returned,
               "the refusal returns");
        LoadSleeperOpponent(VICTIM);
        Expect(enemyName == again.playerName && victimLocation == again.locationCode &&
                   enemyHpMax == again.numbers[5] && enemyEvadePct == again.numbers[8] &&
                   victimWeapon == again.numbers[10] && enemyDefensePct == again.numbers[14] &&
                   enemyElement == again.numbers[15] && enemyResist == again.numbers[16] &&
                   enemyWeak == again.numbers[17] && victimStrength == again.numbers[18],
               "the battle reads the victim's record as the load reads it");
    }

    // The fuzzed record slain in its sleep.
    Write(UserRecordName(VICTIM), record);
    PlayerSnapshot attacker = Load(PLAYER);
    registered = 1;
    size_t entriesBefore = (Lines(Read(SCORE_LIST)).size() + 1) / 2;
    uint64_t failures = failure_count();
    userNumber = VICTIM;
    LoadPlayer();
    bool readable = failure_count() == failures;
    PlayerSnapshot victim = TakePlayer();
    Load(PLAYER);
    registered = 1;
    Expect(Play([] { PenalizeVictim(VICTIM); }) == harness::Outcome::Returned, "the penalty returns");
    // The date is the text the load leaves; the attacker's save today changed it.
    attacker.messageText = messageText;
    Expect(TakePlayer() == attacker, "the attacker's state is as it was: " + Difference(attacker, TakePlayer()));
    Expect(userNumber == PLAYER, "the attacker's user number is back");
    if (!readable) {
        Expect(Read(UserRecordName(VICTIM)) == record, "an unreadable victim is left alone");
    } else {
        PlayerSnapshot penalized = Load(VICTIM);
        Expect(penalized.playerName == victim.playerName, "the victim keeps its handle");
        Expect(penalized.messageText == victim.messageText, "the victim keeps its own date");
        Expect(penalized.numbers[1] == victim.numbers[1] - victim.numbers[1] / 10, "a tenth of the experience is lost");
        Expect(penalized.numbers[7] == victim.numbers[7] / 2, "half the gold is lost");
        Expect(penalized.numbers[3] == penalized.numbers[5], "the victim's HP are full");
    }
    size_t entriesAfter = (Lines(Read(SCORE_LIST)).size() + 1) / 2;
    Expect(entriesAfter <= entriesBefore + 1, "the score list grows by at most one entry");
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();
    return 0;
}
