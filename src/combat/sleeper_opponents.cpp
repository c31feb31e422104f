// Fights against another player's sleeping character: its saved record as
// the opponent, the attack report in its mailbox, the news of the fight, the
// penalty when it is slain, and the player's death when it falls.
//
// The attack report is one block in the victim's mailbox: the line that says
// who attacked, the lines of the outcome and the "%p" that ends the message.
// It is written in one piece when the fight ends, so a fight that never ends
// (the window closed in the middle of it) leaves no report without its
// outcome and its "%p", and the block is only ever appended: mail already in
// the mailbox is never rewritten.
#include <algorithm>
#include <vector>

#include "combat/combat.h"
#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/slain_sleepers.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "stages/stages.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t VICTIM_RECORD_FILE = 36;
constexpr int16_t MAILBOX_FILE = 37;
constexpr int16_t SLEEPERS_LIST_FILE = 34;
const std::string MAIL_CODE_END = "%p";
constexpr double GODBOOK_TURNS = 1000;

// Rewards for a victim of level L: experience L * 40 to L * 80, gold L * 40.
constexpr int16_t REWARD_PER_LEVEL = 40;
constexpr int16_t EXP_REWARD_MAX_PER_LEVEL = 80;

// The spell of the victim that stands for each action 1 to 10.
constexpr int16_t ACTION_SPELL[11] = {0, 1, 2, 3, 14, 4, 7, 8, 9, 10, 22};

// What the fight takes from the victim's record, lines 1 to 11 in order.
struct VictimRecord {
    std::string name;      // line 1
    std::string location;  // line 2
    std::string turns;     // line 5
    std::string spells;    // line 7
    int16_t level = 0, hpMax = 0, evasion = 0, weapon = 0;  // line 8
    int16_t attackMin = 0, attackMax = 0, defense = 0, element = 0, resist = 0, weak = 0, strength = 0;  // line 9
    std::string sex;       // line 10
};

// Reads the record of user number. Returns false when it cannot be read
// whole: a missing file, or one that ends before line 11 (damaged, and
// reported so when it names a character). What was read before the failure
// stays in record, the rest is empty.
bool ReadVictimRecord(int16_t number, VictimRecord& record) {
    record = {};
    uint64_t before = failure_count();
    open_file(VICTIM_RECORD_FILE, UserRecordName(number), FileMode::Read);
    if (failure_count() != before) return false;
    RecordReader lines(VICTIM_RECORD_FILE);
    record.name = lines.text();
    record.location = lines.text();
    lines.text();  // revive point
    lines.text();  // date
    record.turns = lines.text();
    lines.text();  // items
    record.spells = lines.text();
    lines.number();  // experience
    record.level = lines.number();
    lines.number();  // HP
    lines.number();  // MP
    record.hpMax = lines.number();
    lines.number();  // maximum MP
    lines.number();  // gold
    record.evasion = lines.number();
    lines.number();  // next threshold
    record.weapon = lines.number();
    lines.done();
    lines.number();  // armour
    record.attackMin = lines.number();
    record.attackMax = lines.number();
    record.defense = lines.number();
    record.element = lines.number();
    record.resist = lines.number();
    record.weak = lines.number();
    record.strength = lines.number();
    lines.number();  // completions
    lines.done();
    record.sex = lines.text();
    lines.number();  // preference
    close_file(VICTIM_RECORD_FILE);
    if (lines.endedAt() != 0 && !record.name.empty()) ReportDamagedRecord(number, lines.endedAt());
    return lines.endedAt() == 0 && failure_count() == before;
}

// Whether the character of a record sleeps on the list of its record's
// square; readable is false when the list is there but could not be read
// (and the character counts as not asleep).
bool AsleepOnItsSquare(const VictimRecord& record, bool& readable) {
    readable = true;
    const std::string list = SleepersListName(record.location);
    if (list.empty()) return false;
    uint64_t before = failure_count();
    std::vector<std::string> asleep = ReadDataLines(SLEEPERS_LIST_FILE, list);
    readable = failure_count() == before;
    return readable && std::find(asleep.begin(), asleep.end(), record.name) != asleep.end();
}

int16_t BossIdOf(const std::string& name) {
    if (name == "Tolmund") return BOSS_ID_TOLMUND;
    if (name == "Harro") return BOSS_ID_HARRO;
    if (name == "Quillmere") return BOSS_ID_QUILLMERE;
    return BOSS_ID_NONE;
}

// The victim's flag for an action: the value of the spell that stands for
// it, 0 when the spell line is too short to hold it.
int16_t ActionFlag(int16_t action) {
    size_t place = static_cast<size_t>(ACTION_SPELL[action]);
    if (place > victimSpellsText.size()) return 0;
    return static_cast<int16_t>(char_code(victimSpellsText.substr(place - 1, 1)) - 1);
}

void SetAttackerPronouns() {
    if (attackerSex == "M") {
        attackerObjectPronoun = "him";
        attackerSubjectPronoun = "he";
        attackerPossessivePronoun = "his";
    } else if (attackerSex == "F") {
        attackerObjectPronoun = "her";
        attackerSubjectPronoun = "she";
        attackerPossessivePronoun = "her";
    } else {
        attackerObjectPronoun = "it";
        attackerSubjectPronoun = "it";
        attackerPossessivePronoun = "its";
    }
}

int16_t TimesLevel(int16_t level, int16_t perLevel) {
    int16_t value = 0;
    store_int16(value, int32_t{level} * perLevel);
    return value;
}

// The attack line and the outcome's lines, appended as one block; a
// mailbox that does not take them is told.
void MailAttackReport(const std::vector<std::string>& outcome) {
    const std::string mailbox = "MAIL" + victimNumberText + ".ML";
    uint64_t before = failure_count();
    open_file(MAILBOX_FILE, mailbox, FileMode::Append);
    print_to_file(MAILBOX_FILE, AttackReportHead(playerName));
    for (const std::string& line : outcome) print_to_file(MAILBOX_FILE, line);
    print_to_file(MAILBOX_FILE, MAIL_CODE_END);
    close_file(MAILBOX_FILE);
    if (failure_count() != before) TellUnwritten(enemyName + " could not be told of the fight:", mailbox);
}

}  // namespace

bool RefuseSleeperAttack(int16_t target) {
    if (target == userNumber) {
        ShowMessage("|12You can't attack yourself!");
        return true;
    }
    // A character without a readable record, or without a name, is no
    // opponent: no free victory, no made-up record, no mail. A record that
    // is there but cannot be read is told with its file and why.
    VictimRecord record;
    uint64_t before = failure_count();
    if (!ReadVictimRecord(target, record) || record.name.empty()) {
        if (failure_count() != before && IsReadError(last_failure_number()))
            ShowMessage("|12" + CouldNotBe("read", UserRecordName(target)));
        else
            ShowMessage("|12That character is nowhere to be found.");
        return true;
    }
    // Slain today, it lies dead until tomorrow: it cannot be slain again.
    if (LiesDeadToday(target)) {
        ShowMessage("|12" + record.name + " lies dead until tomorrow. Let the dead rest.");
        return true;
    }
    // Only a sleeper can be attacked, however it was found: one asleep on
    // the list of the square its record holds. One slain in its sleep has
    // left its list, and cannot be slain again until it has played and slept
    // once more.
    bool readable = true;
    if (!AsleepOnItsSquare(record, readable)) {
        if (readable)
            ShowMessage("|12" + record.name + " is not asleep anywhere. Only a sleeper can be attacked.");
        else
            ShowMessage("|12" + CouldNotBe("read", SleepersListName(record.location)));
        return true;
    }
    return false;
}

void LoadSleeperOpponent(int16_t target) {
    attackerSex = playerSex;
    SetAttackerPronouns();
    victimNumberText = trim_left(int16_to_text(target));

    VictimRecord record;
    ReadVictimRecord(target, record);
    enemyName = record.name;
    bossId = BossIdOf(enemyName);
    victimLocation = record.location;
    enemyHasGodbook = text_to_number(record.turns) >= GODBOOK_TURNS ? 1 : 0;
    victimSpellsText = record.spells;
    for (int16_t action : {1, 2, 3, 7, 8, 9, 4, 5, 6, 10}) enemySpells(action) = ActionFlag(action);
    enemyHp = record.hpMax;  // the victim fights with its full HP
    enemyEvadePct = record.evasion;
    victimWeapon = record.weapon;
    enemyAttackMin = record.attackMin;
    enemyAttackMax = record.attackMax;
    enemyDefensePct = record.defense;
    enemyElement = record.element;
    enemyResist = record.resist;
    enemyWeak = record.weak;
    victimStrength = record.strength;
    victimSex = record.sex;

    enemyWeaponName = ReadItemName(victimWeapon);
    enemyHpMax = enemyHp;
    store_int16(enemyAttackMin, int32_t{enemyAttackMin} + victimStrength);
    store_int16(enemyAttackMax, int32_t{enemyAttackMax} + victimStrength);
    expRewardMin = TimesLevel(record.level, REWARD_PER_LEVEL);
    expRewardMax = TimesLevel(record.level, EXP_REWARD_MAX_PER_LEVEL);
    goldRewardMin = goldRewardMax = TimesLevel(record.level, REWARD_PER_LEVEL);
}

SaveResult TakeDeathAtSleepersHands() {
    TakeDeathLosses();
    SleeperKillNotes notes;
    notes.mailbox = "MAIL" + victimNumberText + ".ML";
    notes.report = SlainAttackerReport(playerName, attackerObjectPronoun);
    notes.newsFile = TODAYS_NEWS_FILE;
    notes.news = {SlainAttackerNews(playerName, enemyName)};
    std::string problem;
    const ChangeOutcome outcome = SettleSlainAttacker(notes, problem);
    if (outcome == ChangeOutcome::Made) return {};
    // Nothing of it reached the records: the end of the visit tries the
    // save once more.
    if (outcome == ChangeOutcome::NotBegun) return {false, problem};
    // The death is in the journal, whole: the next start finishes it (once
    // whoever looks after the game has mended a file that refuses it for
    // good). The visit ends here, so that no save after it can cross it.
    std::vector<std::string> lines = {"|12Your death could not be saved in full:", "|14" + problem};
    for (const std::string& line : KeptChangeLines(outcome)) lines.push_back(line);
    TellProblem(lines);
    LeaveWithoutSaving();
}

void ReportAttackerEscaped() {
    MailAttackReport({"|11But, " + attackerSubjectPronoun + " ran away like a frightened cat."});
    AnnounceNews("|10" + playerName + " attacked " + enemyName + ", but feared for " + attackerPossessivePronoun +
                 " life and ran!");
}

std::vector<std::string> SettleSleeperKill(int16_t target, const PlayerState& beforeRewards) {
    SleeperKillNotes notes;
    notes.mailbox = "MAIL" + victimNumberText + ".ML";
    notes.report = SlainSleeperReport(playerName);
    notes.newsFile = TODAYS_NEWS_FILE;
    notes.news = {SlainSleeperNews(playerName, enemyName)};
    std::string problem;
    const ChangeOutcome outcome = SettleSlainSleeper(target, notes, problem);
    switch (outcome) {
        case ChangeOutcome::Made:
            // Made, with the score list's backup not written: told as the
            // rankings are.
            if (problem.empty()) return {};
            return RankingProblemLines({problem});
        case ChangeOutcome::NotBegun:
            // Nothing of the fight reached the records: the victim sleeps on,
            // and the rewards are taken back.
            PutPlayerState(beforeRewards);
            return {"|12The fight could not be settled:", "|14" + problem,
                    "|07Nothing of it is kept: " + enemyName + " sleeps on, and your rewards are gone."};
        case ChangeOutcome::Unfinished:
        case ChangeOutcome::Stuck: {
            // The outcome is in the journal, whole: the next start finishes
            // it (once whoever looks after the game has mended a file that
            // refuses it for good). The visit ends here, so that nothing
            // played after it can cross it.
            std::vector<std::string> lines = {"|12The fight could not be settled in full:", "|14" + problem};
            for (const std::string& line : KeptChangeLines(outcome)) lines.push_back(line);
            TellProblem(lines);
            LeaveWithoutSaving();
        }
    }
    return {};
}

}  // namespace dravenmoor
