// A sleeping character slain in its sleep: the attacker's reward and the
// victim's penalty land together, with the victim's departure from its
// sleepers list, its score entry, the report in its mailbox and the news.
//
// Six files change, one after the other, and a run can stop between any two
// of them (the window closed, the program killed, a disk that fills up). So
// the whole outcome is first written to a journal, data/FIGHT.JNL, in one
// piece, and then carried out; the journal goes when every change has been
// made. A journal found at the next start is carried out again before
// anything else happens. Each change can be made twice without harm:
//
// - a record is replaced only while it still holds what it held before the
//   fight (it is then given its new lines) or already holds its new lines;
//   a record someone changed since is left alone;
// - the victim's other changes follow its record: they are made once its
//   record holds the penalty, and not at all if its record went its own way;
// - leaving the sleepers list and merging the score entry come out the same
//   when made again;
// - the report and the news line are appended only while the file has the
//   length it had before the fight: nothing else writes to the data folder
//   between the fight and the journal's end, so a longer file already has
//   them.
//
// From the players' side the fight is all or nothing: once the journal is
// whole, the reward and the penalty both take effect, now or at the next
// start; before that, neither does, and the victim sleeps on.
#include "records/records.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t JOURNAL_FILE = 38;
constexpr int16_t STEP_FILE = 39;
const std::string JOURNAL = "FIGHT.JNL";
const std::string JOURNAL_HEAD = "A sleeper slain";
const std::string JOURNAL_END = "End of the fight";
constexpr int32_t NO_FILE = -1;

// A user record to be replaced: number 0 is none.
struct RecordChange {
    int16_t number = 0;
    bool existed = false;  // whether the record was there before the fight
    std::vector<std::string> before, after;
};

// Lines to append once to a file that had lengthBefore bytes (NO_FILE: it
// was missing).
struct AppendOnce {
    std::string file;
    int32_t lengthBefore = NO_FILE;
    std::vector<std::string> lines;
};

struct Settlement {
    RecordChange attacker, victim;
    std::string sleepersList, victimHandle;  // the list the victim leaves ("" none)
    RankedCharacter ranking;                 // the victim's entry, listed dead
    AppendOnce report, news;
};

// --- The journal's lines -------------------------------------------------

void PutLines(std::vector<std::string>& out, const std::vector<std::string>& lines) {
    out.push_back(std::to_string(lines.size()));
    out.insert(out.end(), lines.begin(), lines.end());
}

void PutRecord(std::vector<std::string>& out, const RecordChange& change) {
    out.push_back(std::to_string(change.number));
    out.push_back(change.existed ? "1" : "0");
    PutLines(out, change.before);
    PutLines(out, change.after);
}

void PutAppend(std::vector<std::string>& out, const AppendOnce& append) {
    out.push_back(append.file);
    out.push_back(std::to_string(append.lengthBefore));
    PutLines(out, append.lines);
}

std::vector<std::string> JournalLines(const Settlement& settlement) {
    std::vector<std::string> out = {JOURNAL_HEAD};
    PutRecord(out, settlement.attacker);
    PutRecord(out, settlement.victim);
    out.push_back(settlement.sleepersList);
    out.push_back(settlement.victimHandle);
    const RankedCharacter& ranking = settlement.ranking;
    out.insert(out.end(), {ranking.line1, ranking.line2, ranking.handle, std::to_string(ranking.experience),
                           std::to_string(ranking.completions)});
    PutAppend(out, settlement.report);
    PutAppend(out, settlement.news);
    out.push_back(JOURNAL_END);
    return out;
}

// Reads the journal's lines back; false when they are not a whole journal.
class JournalReader {
public:
    explicit JournalReader(const std::vector<std::string>& lines) : lines_(lines) {}

    bool read(Settlement& settlement) {
        if (take() != JOURNAL_HEAD) return false;
        takeRecord(settlement.attacker);
        takeRecord(settlement.victim);
        settlement.sleepersList = take();
        settlement.victimHandle = take();
        RankedCharacter& ranking = settlement.ranking;
        ranking.line1 = take();
        ranking.line2 = take();
        ranking.handle = take();
        ranking.experience = static_cast<int16_t>(number());
        ranking.completions = static_cast<int16_t>(number());
        takeAppend(settlement.report);
        takeAppend(settlement.news);
        return ok_ && take() == JOURNAL_END && next_ == lines_.size();
    }

private:
    std::string take() {
        if (next_ >= lines_.size()) {
            ok_ = false;
            return "";
        }
        return lines_[next_++];
    }
    int32_t number() {
        std::string text = take();
        if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) ok_ = false;
        return ok_ ? static_cast<int32_t>(text_to_number(text)) : 0;
    }
    std::vector<std::string> takeLines() {
        int32_t count = number();
        std::vector<std::string> lines;
        if (count < 0 || static_cast<size_t>(count) > lines_.size()) ok_ = false;
        for (int32_t i = 0; ok_ && i < count; ++i) lines.push_back(take());
        return lines;
    }
    void takeRecord(RecordChange& change) {
        change.number = static_cast<int16_t>(number());
        change.existed = number() == 1;
        change.before = takeLines();
        change.after = takeLines();
    }
    void takeAppend(AppendOnce& append) {
        append.file = take();
        append.lengthBefore = number();
        append.lines = takeLines();
    }

    const std::vector<std::string>& lines_;
    size_t next_ = 0;
    bool ok_ = true;
};

// --- Carrying it out -----------------------------------------------------

enum class Step { Done, Skipped, Failed };

int32_t FileLength(const std::string& name) {
    if (!data_file_exists(name)) return NO_FILE;
    open_file(STEP_FILE, name, FileMode::Read);
    int32_t length = file_length(STEP_FILE);
    close_file(STEP_FILE);
    return length;
}

Step ReplaceRecord(const RecordChange& change) {
    if (change.number == 0) return Step::Skipped;
    const std::string name = UserRecordName(change.number);
    bool exists = data_file_exists(name);
    std::vector<std::string> now = ReadDataLines(STEP_FILE, name);
    if (exists && now == change.after) return Step::Done;
    bool untouched = change.existed ? exists && now == change.before : !exists;
    if (!untouched) return Step::Skipped;  // changed since: its own later state wins
    return WriteDataLines(STEP_FILE, name, change.after) ? Step::Done : Step::Failed;
}

Step AppendOnceTo(const AppendOnce& append) {
    if (append.file.empty() || append.lines.empty()) return Step::Skipped;
    if (FileLength(append.file) != append.lengthBefore) return Step::Done;
    uint64_t before = failure_count();
    open_file(STEP_FILE, append.file, FileMode::Append);
    if (failure_count() != before) return Step::Failed;
    for (const std::string& line : append.lines) print_to_file(STEP_FILE, line);
    close_file(STEP_FILE);
    return failure_count() == before ? Step::Done : Step::Failed;
}

// Every change of the settlement; true when the records, the list and the
// score list hold it. A report or news line that cannot be appended (a
// mailbox that cannot be written) is lost, never sent twice, and does not
// hold the settlement up.
bool CarryOut(const Settlement& settlement) {
    bool whole = ReplaceRecord(settlement.attacker) != Step::Failed;
    Step victim = ReplaceRecord(settlement.victim);
    if (victim == Step::Failed) return false;
    if (victim == Step::Done) {
        uint64_t before = failure_count();
        if (!settlement.sleepersList.empty()) RemoveLine(settlement.sleepersList, settlement.victimHandle);
        MergeRanking(settlement.ranking);
        if (failure_count() != before) whole = false;
        AppendOnceTo(settlement.report);
        AppendOnceTo(settlement.news);
    }
    return whole;
}

// Carries out the journal's settlement and removes the journal once every
// change is made.
bool CarryOutJournal(const Settlement& settlement) {
    if (!CarryOut(settlement)) return false;
    uint64_t before = failure_count();
    delete_file(JOURNAL);
    return failure_count() == before;
}

// --- Working it out --------------------------------------------------------

// The victim's record penalised, worked out in the player state (which the
// caller puts back): 1/10 of its experience and 1/2 of its gold lost, sent
// to its revive point, listed dead, saved with full HP and its own last play
// date. false when its record cannot be read whole: it is left alone.
bool PenalisedVictim(int16_t victimNumber, Settlement& settlement) {
    userNumber = victimNumber;
    uint64_t before = failure_count();
    LoadPlayer();
    if (failure_count() != before) return false;
    const std::string lastPlayDate = messageText;
    settlement.victim.number = victimNumber;
    settlement.victim.existed = true;
    settlement.victim.before = ReadDataLines(STEP_FILE, UserRecordName(victimNumber));
    settlement.sleepersList = SleepersListName(locationCode);
    settlement.victimHandle = playerName;
    hp = 0;
    mp = mpMax;
    locationCode = revivePoint;
    experience = static_cast<int16_t>(experience - experience / 10);
    gold = static_cast<int16_t>(gold / 2);
    settlement.ranking = PlayerRanking();  // listed dead, with the reduced experience
    hp = hpMax;
    // Being slain in its sleep does not cost it the next day's refill.
    settlement.victim.after = UserRecordLines(lastPlayDate);
    return true;
}

AppendOnce Appended(const std::string& file, const std::vector<std::string>& lines) {
    return lines.empty() ? AppendOnce{} : AppendOnce{file, FileLength(file), lines};
}

}  // namespace

SettlementOutcome SettleSlainSleeper(int16_t victimNumber, const SleeperKillNotes& notes) {
    // The attacker: a character not yet in the user lists is registered
    // first; one that cannot be is not rewarded in its records.
    if (registered != 1) SavePlayer();
    Settlement settlement;
    if (registered == 1) {
        const std::string name = UserRecordName(userNumber);
        settlement.attacker.number = userNumber;
        settlement.attacker.existed = data_file_exists(name);
        settlement.attacker.before = ReadDataLines(STEP_FILE, name);
        settlement.attacker.after = UserRecordLines(date_string());
    }
    const PlayerState attacker = TakePlayerState();
    const int16_t attackerNumber = userNumber;
    bool victimFound = PenalisedVictim(victimNumber, settlement);
    userNumber = attackerNumber;
    PutPlayerState(attacker);
    if (victimFound) {
        settlement.report = Appended(notes.mailbox, notes.report);
        settlement.news = Appended(notes.newsFile, notes.news);
    }

    if (!WriteDataLines(JOURNAL_FILE, JOURNAL, JournalLines(settlement))) {
        saveProblem = "data/" + JOURNAL + " could not be written: " + FailureReason() + ".";
        return SettlementOutcome::NotBegun;
    }
    if (!CarryOutJournal(settlement)) {
        saveProblem = FailureReason();
        return SettlementOutcome::Unfinished;
    }
    saveProblem.clear();
    // The player goes on as its record now holds it (a sub-place saved as
    // sub-place 1, the date of the save).
    if (settlement.attacker.number != 0) LoadPlayer();
    return SettlementOutcome::Settled;
}

void PenalizeVictim(int16_t victimNumber) { SettleSlainSleeper(victimNumber, {}); }

void FinishInterruptedSettlement() {
    if (!data_file_exists(JOURNAL)) return;
    std::vector<std::string> lines = ReadDataLines(JOURNAL_FILE, JOURNAL);
    Settlement settlement;
    // A journal is written in one piece, so one that does not read whole was
    // damaged by hand: there is nothing sure to carry out, and it goes.
    if (!JournalReader(lines).read(settlement)) {
        delete_file(JOURNAL);
        return;
    }
    CarryOutJournal(settlement);
}

}  // namespace dravenmoor
