// A sleeping character slain in its sleep: the attacker's reward and the
// victim's penalty land together, with the victim's departure from its
// sleepers list, its score entry, the report in its mailbox and the news.
// They are one change of several files (journal.cpp): all of it lands or
// none of it, now or at the next start. The victim's changes follow its
// record: they are made only once its record holds the penalty, and not at
// all if its record went its own way since the fight was worked out.
//
// The attacker slain by the sleeper likewise: its death in its record, the
// report in the sleeper's mailbox and the news line land together, the
// report and the news only once the record holds the death.
#include "records/slain_sleepers.h"

#include <optional>

#include "records/lists.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/user_record.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string REPORT_COLOUR = "|12";
const std::string ATTACK_REPORTED = " has attacked you in your sleep!";
const std::string ATTACKER_SLAIN = ", and was brutally slaughtered!";
const std::string MESSAGE_END = "%p";

// The victim's record penalised, worked out in the player state (which the
// caller puts back): 1/10 of its experience and 1/2 of its gold lost, sent
// to its revive point, listed dead, saved with full HP and its own last play
// date. false when its record cannot be read whole.
struct Penalty {
    std::vector<std::string> record;
    std::string sleepersList, handle;
    RankedCharacter ranking;
};

bool PenalisedVictim(int16_t victimNumber, Penalty& penalty) {
    userNumber = victimNumber;
    uint64_t before = failure_count();
    LoadPlayer();
    if (failure_count() != before) return false;
    const std::string lastPlayDate = messageText;
    penalty.sleepersList = SleepersListName(locationCode);
    penalty.handle = playerName;
    hp = 0;
    mp = mpMax;
    locationCode = revivePoint;
    experience = static_cast<int16_t>(experience - experience / 10);
    gold = static_cast<int16_t>(gold / 2);
    penalty.ranking = PlayerRanking();  // listed dead, with the reduced experience
    hp = hpMax;
    // Being slain in its sleep does not cost it the next day's refill.
    penalty.record = UserRecordLines(lastPlayDate);
    return true;
}

}  // namespace

ChangeOutcome SettleSlainSleeper(int16_t victimNumber, const SleeperKillNotes& notes, std::string& problem) {
    // The attacker: a character not yet in the user lists is registered
    // first; one that cannot be is not rewarded in its records.
    if (registered != 1) SavePlayer();
    ChangeSet changes;
    changes.kind = ChangeKind::SleeperSlain;
    if (registered == 1) changes.replace(UserRecordName(userNumber), UserRecordLines(date_string()));
    const PlayerState attacker = TakePlayerState();
    const int16_t attackerNumber = userNumber;
    Penalty penalty;
    uint64_t before = failure_count();
    bool victimThere = data_file_exists(UserRecordName(victimNumber));
    bool victimFound = victimThere && PenalisedVictim(victimNumber, penalty);
    userNumber = attackerNumber;
    PutPlayerState(attacker);
    // A victim whose record is there but cannot be read (a faulty disk) is
    // no reason to reward the attacker alone: nothing is changed. One that
    // has no record at all is left alone.
    if (!victimFound && (victimThere || failure_count() != before))
        changes.problem = CouldNotBe("read", UserRecordName(victimNumber));
    if (victimFound) {
        int victim = changes.replace(UserRecordName(victimNumber), penalty.record);
        if (!penalty.sleepersList.empty() && !penalty.handle.empty())
            changes.removeLine(penalty.sleepersList, penalty.handle, victim);
        changes.mergeRanking(penalty.ranking, victim);
        changes.append(notes.mailbox, notes.report, victim);
        changes.append(notes.newsFile, notes.news, victim);
    }
    ChangeOutcome outcome = MakeChanges(changes, problem);
    // The player goes on as its record now holds it (a sub-place saved as
    // sub-place 1, the date of the save). A record that cannot be read back
    // is not taken for a missing one, whose empty state a later save would
    // pass over and the quit would neither rank nor put to sleep: the player
    // goes on as it was, which is what the record was just written from.
    if (outcome == ChangeOutcome::Made && registered == 1) {
        uint64_t reading = failure_count();
        LoadPlayer();
        if (failure_count() != reading) PutPlayerState(attacker);
    }
    return outcome;
}

void PenalizeVictim(int16_t victimNumber) {
    std::string problem;
    SettleSlainSleeper(victimNumber, {}, problem);
}

namespace {

// A death at a sleeper's hands whose change could not be begun: the end of
// the visit makes it again, whole.
std::optional<SleeperKillNotes> deathToMake;

}  // namespace

void ForgetDeathToMake() { deathToMake.reset(); }

ChangeOutcome SettleSlainAttacker(const SleeperKillNotes& notes, std::string& problem) {
    deathToMake.reset();
    ChangeSet changes;
    changes.kind = ChangeKind::AttackerSlain;
    // A character not yet in the user lists is registered in the same change
    // as its death: a registration kept in a journal of its own would land
    // at the next start without the report and the news.
    int16_t number = userNumber;
    const bool registering = registered != 1;
    int attacker = -1;
    if (!registering) {
        attacker = changes.replace(UserRecordName(userNumber), UserRecordLines(date_string()));
    } else if (!revivePoint.empty()) {
        attacker = static_cast<int>(changes.steps.size());
        if (!AddRegistration(changes, number, problem)) {
            deathToMake = notes;
            return ChangeOutcome::NotBegun;
        }
    }
    if (attacker < 0) {
        // An unfinished character is never saved.
        problem.clear();
        deathToMake = notes;
        return ChangeOutcome::NotBegun;
    }
    changes.append(notes.mailbox, notes.report, attacker);
    changes.append(notes.newsFile, notes.news, attacker);
    const ChangeOutcome outcome = MakeChanges(changes, problem);
    if (outcome == ChangeOutcome::NotBegun) deathToMake = notes;
    if (outcome == ChangeOutcome::Made && registering) {
        userNumber = number;
        registered = 1;
    }
    return outcome;
}

SaveResult SaveAtVisitEnd() {
    if (!deathToMake) return SavePlayer();
    // The death is saved with the report and the news, or not at all: a
    // record saved alone would keep the death and lose the rest for good.
    const SleeperKillNotes notes = *deathToMake;
    std::string problem;
    const ChangeOutcome outcome = SettleSlainAttacker(notes, problem);
    if (outcome == ChangeOutcome::Made) return {};
    return {false, problem, outcome};
}

std::string AttackReportHead(const std::string& attacker) { return REPORT_COLOUR + attacker + ATTACK_REPORTED; }

std::vector<std::string> SlainSleeperReport(const std::string& attacker) {
    return {AttackReportHead(attacker), "|04And you were, unfortunately, defeated.",
            "|04You lost 1/10 of your experience, 1/2 of your gold, and have been returned",
            "|04to the shrine. You swear that revenge will one day be yours!", MESSAGE_END};
}

std::string SlainSleeperNews(const std::string& attacker, const std::string& sleeper) {
    return REPORT_COLOUR + attacker + " attacked and killed " + sleeper + "!";
}

std::vector<std::string> SlainAttackerReport(const std::string& attacker, const std::string& objectPronoun) {
    return {AttackReportHead(attacker), "|14But, you flicked " + objectPronoun + " away like a pesky gnat.",
            MESSAGE_END};
}

bool IsSlainAttackerReport(const std::vector<std::string>& lines, const std::string& attacker) {
    for (const char* pronoun : {"him", "her", "it"})
        if (lines == SlainAttackerReport(attacker, pronoun)) return true;
    return false;
}

std::string SlainAttackerNews(const std::string& attacker, const std::string& sleeper) {
    return REPORT_COLOUR + attacker + " attacked " + sleeper + ATTACKER_SLAIN;
}

bool IsSlainAttackerNews(const std::string& line, const std::string& attacker) {
    return !SleeperInSlainAttackerNews(line, attacker).empty();
}

std::string SleeperInSlainAttackerNews(const std::string& line, const std::string& attacker) {
    const std::string head = REPORT_COLOUR + attacker + " attacked ";
    if (line.size() <= head.size() + ATTACKER_SLAIN.size() || !line.starts_with(head) || !line.ends_with(ATTACKER_SLAIN))
        return "";
    return line.substr(head.size(), line.size() - head.size() - ATTACKER_SLAIN.size());
}

}  // namespace dravenmoor
