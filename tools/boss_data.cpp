// dravenmoor-boss-data: writes the data that a fresh game starts with for its
// three boss characters, users 1 to 3, into DIR/data:
//
//   USER1 to USER3            their user records (by the game's own writer)
//   USERS.DAT                 one line each that no typed password matches
//   USERS.HND, users.num      the handle list and the newest user number
//   TOLM.RES, HARR.RES,       each boss's ten replies to stapled notes in
//   QUIL.RES                  their stored form, and the next reply, 1
//   NEWS.TDY                  the first news day, the bosses' arrival, dated
//                             the day the tool runs, as the game dates a news
//                             day it begins
//
//   dravenmoor-boss-data [--no-flush] DIR
//   dravenmoor-boss-data --help
//
// It takes the data folder's lock as a run of the game does, and writes
// only into a folder that holds no character but the bosses. A folder that a
// run plays on is refused and left as it was, and so is one with any other
// character's user list line or record: a line beyond the bosses' three in
// USERS.DAT or USERS.HND, a record USER4 or later, or one of the first three
// lines or records that is not the boss's. The rewritten lists would lose
// that character's lines, and the bosses' records would overwrite theirs.
//
// DIR is the folder that holds data/ (made when missing), or the data folder
// itself when it is named data, as for every program of the game; a data
// folder of another name is refused (the tool would make a data/ inside it).
//
// Every reply is checked: it must come back whole through DecodePassword
// (blanks, letters, digits and most marks do; "%", "|", "{", "[", ":" and a
// few others do not), fit on one screen line and read back from the written
// file. Exit status 0 when everything was written and checked (and for
// --help), 1 otherwise (a refused folder among them), 2 for bad arguments:
// an option it does not take, and a DIR that is a data folder of another
// name.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "arguments/program_arguments.h"
#include "console/console.h"
#include "records/data_files.h"
#include "records/lists.h"
#include "records/passwords.h"
#include "records/saving.h"
#include "records/user_record.h"

namespace {

using namespace dravenmoor;

// The last play date the records carry: long past, so that the first run of
// a new game plays the bosses' turn.
const std::string SHIPPED_DATE = "01-01-2000";
// The longest reply that a mail line shows whole.
constexpr size_t LONGEST_REPLY = 79;
constexpr int REPLY_COUNT = 10;
constexpr int16_t DATA_FILE = 60;

struct Boss {
    std::string handle;
    std::string sex;
    std::string place;  // location and revive point: the square it sleeps on
    int16_t turns;
    int16_t level;
    int16_t experience;
    int16_t gold;
    int16_t evade;
    int16_t weapon, armour;
    int16_t attackMin, attackMax, defense;
    int16_t weaponElement, resist, weak;
    int16_t completions;
    std::vector<int16_t> items;   // held, besides item 1 and the weapon and armour
    std::vector<int16_t> spells;  // known for good
    std::vector<std::string> replies;
};

// Tolmund holds the Godbook and with it unlimited turns; he takes to those
// who have them too. Harro answers women of middle levels; Quillmere men who
// wear the armour she likes (item 74). Harro and Quillmere strike like the
// deep thrones and wear armour that little gets through (Harro's Cinderplate,
// Quillmere the Changeling Harness of her fourth completion): no character
// slays them before the falconer's Speed keeps it out of the way of their
// blows.
const std::vector<Boss> BOSSES = {
    {"Tolmund", "M", "6-045", 1000, 45, 21000, 20000, 20, 66, 79, 40, 110, 60, 3, 0, 0, 4,
     {3, 32, 33, 34, 35}, {1, 2, 3, 4, 7, 8, 9, 10, 14, 22},
     {"Another note? I have outlived a thousand scribblers like you.",
      "The Godbook whispers your name, little one. It is not impressed.",
      "You woke me for THIS? Come back when your turns never end.",
      "I have read every page of eternity. Yours is a short one.",
      "Sleep is the one fight I never lose. Go away.",
      "Your handwriting is dreadful. Your sword arm, I suspect, is worse.",
      "Death has asked for me by name eleven times. I declined each time.",
      "If you want an answer, bring a gift. Something that lasts forever.",
      "I keep your notes in a drawer marked 'Kindling'.",
      "Neglif is cold, but my patience is colder. Let me rest."}},
    {"Harro", "M", "4-072", 250, 28, 8200, 6000, 30, 63, 77, 200, 300, 80, 1, 1, 0, 2,
     {32, 33}, {1, 2, 3, 4, 8, 10, 14},
     {"Notes are for cowards. Say it to my face in the Labyrinth.",
      "I read your note. Then I used it to wipe my axe.",
      "Harro does not write back. Harro hits back.",
      "Staple something to my back again and I staple you to a wall.",
      "If you can find me, you can fight me. If you fight me, you lose.",
      "Lost in the Labyrinth? Good. Stay there.",
      "My mother taught me to answer my letters. This is your answer - no.",
      "You spelled my name right. That is the only thing you did right.",
      "Strong arms, sharp blade, no time for pen pals.",
      "Come closer next time. My fists are better at conversation."}},
    {"Quillmere", "F", "5-018", 250, 27, 7800, 15000, 40, 58, 80, 200, 300, 90, 2, 6, 6, 4,
     {35}, {1, 2, 3, 4, 10, 14, 22},
     {"How sweet, a love letter! I shall add it to my collection of fools.",
      "The trees of Shagwood told me you were coming. They laughed.",
      "My coffer is full of gold, and my heart is full of nothing for you.",
      "If you want my attention, wear something more fetching.",
      "I read your note by candlelight. Then I let the candle have it.",
      "Darling, the next one who staples anything to me becomes a toad.",
      "Flattery may get you somewhere. Threats will get you turned into moss.",
      "You write like a troll. You probably fight like one, too.",
      "Sleep well tonight. I know where you rest.",
      "Bring me gold, or bring me silence. I accept either."}},
};

// The first news day: the bosses arrive in the world on the day it is made.
// The first run on a later day makes it yesterday's news.
const std::vector<std::string> NEWS_LINES = {
    "|09It's another beautiful sunny day in the land of Orlavia!",
    "|11A man named Tolmund has arrived in Orlavia!",
    "|11A man named Harro has arrived in Orlavia!",
    "|11A woman named Quillmere has arrived in Orlavia!",
};

// A line no typed password can match: the password field takes letters
// and blanks only.
const std::string UNMATCHABLE_PASSWORD = "*";

const char* const USAGE =
    "usage: dravenmoor-boss-data [--no-flush] DIR\n"
    "       dravenmoor-boss-data --help\n";
const char* const HELP =
    "Writes the boss characters' shipped files into a data folder: their records\n"
    "USER1-3, their lines of USERS.DAT and USERS.HND, users.num, their reply files\n"
    "TOLM.RES, HARR.RES and QUIL.RES, and the first news day (the bosses' arrival,\n"
    "dated today).\n"
    "It refuses, and changes nothing in, a folder that a run of the game plays on,\n"
    "and one that holds any other character: a line of USERS.DAT or USERS.HND\n"
    "beyond the bosses' three, a record USER4 or later, or one of the first three\n"
    "lines or records that is not the boss's.\n"
    "\n"
    "  DIR          the folder that holds data/ (made when missing), or the data\n"
    "               folder itself when it is named data (one of another name is\n"
    "               refused: the game plays only on a folder named data)\n"
    "  --no-flush   do not wait for the written files to reach the disk (for\n"
    "               tests and scratch folders that need not outlast a power cut)\n"
    "  --help       print this text\n";

bool failed = false;

// The day the tool runs by the local clock, MM-DD-YYYY: the date the game
// gives a news day it begins.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

// Tells why the folder was left as it was.
void Refuse(const std::string& why) {
    std::cerr << "dravenmoor-boss-data: " << why << "\n"
              << "dravenmoor-boss-data: nothing was changed in " << data_folder_path() << "\n";
}

// Takes the data folder as a run of the game does: while a run plays on it,
// the files it would write are the run's to change (a boss's record, a user
// list that a registration is about to extend), and no run starts on it
// while they are being written. False, the reason told, when it is not had.
bool ClaimFolder() {
    int reason = 0;
    switch (claim_data_folder(reason)) {
        case FolderClaim::Claimed: return true;
        case FolderClaim::InUse:
            Refuse("the game is being played on this data folder; run this again when no window plays on it");
            return false;
        case FolderClaim::Unavailable:
            Refuse("cannot make sure that no game plays on this data folder (" + system_error_words(reason) + ")");
            return false;
        case FolderClaim::NoFolder:
            Refuse("the data folder is missing");
            return false;
        case FolderClaim::WriteProtected:
            Refuse("the data folder cannot be written (" + system_error_words(reason) + ")");
            return false;
    }
    return false;
}

// The number of the user record that the game reads under a file name
// (USER and a number from 1, whatever the case); 0 for any other name.
int UserRecordNumber(const std::string& name) {
    std::string number = upper_case(name);
    if (!number.starts_with("USER")) return 0;
    number.erase(0, 4);
    if (number.empty() || number.size() > 5 || number[0] == '0') return 0;
    for (char c : number)
        if (c < '0' || c > '9') return 0;
    int value = std::stoi(number);
    return value <= INT16_MAX ? value : 0;
}

// Whose record a file is, in words: "the record of Bob".
std::string RecordOwner(const std::string& name) {
    uint64_t before = failure_count();
    std::string owner = ReadDataLine(name, 1);
    if (failure_count() != before) return "a record that cannot be read (" + FailureReason() + ")";
    return owner.empty() ? "a record without a name" : "the record of " + owner;
}

// What in the data folder belongs to other characters than the bosses, one
// line a finding that names its file: lines of the user lists and records
// that the bosses' own would cut off or overwrite. A file that cannot be
// read is a finding too: the tool cannot tell whose it is.
std::vector<std::string> OtherCharacters() {
    std::vector<std::string> found;
    for (const std::string& list : {HANDLE_LIST, PASSWORD_LIST}) {
        uint64_t before = failure_count();
        std::vector<std::string> lines = ReadDataLines(DATA_FILE, list);
        if (failure_count() != before) {
            found.push_back(list + " cannot be read (" + FailureReason() + ")");
            continue;
        }
        for (size_t line = 0; line < lines.size(); ++line) {
            std::string where = list + " line " + std::to_string(line + 1) + ": ";
            bool handles = list == HANDLE_LIST;
            std::string handle = lines[line].empty() ? "an empty line" : lines[line];
            if (line >= BOSSES.size())
                found.push_back(where + (handles ? handle + " (user " + std::to_string(line + 1) + ")"
                                                 : "the password line of user " + std::to_string(line + 1)));
            else if (handles && lines[line] != BOSSES[line].handle)
                found.push_back(where + handle + ", not " + BOSSES[line].handle);
            else if (!handles && lines[line] != UNMATCHABLE_PASSWORD)
                found.push_back(where + "a password, not " + BOSSES[line].handle + "'s line");
        }
    }
    std::vector<std::pair<int, std::string>> records;
    std::error_code error;
    std::filesystem::directory_iterator entry(data_folder_path(), error), end;
    for (; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (int number = UserRecordNumber(name)) records.emplace_back(number, name);
    }
    if (error) found.push_back("the data folder cannot be listed (" + error.message() + ")");
    std::sort(records.begin(), records.end());
    for (const auto& [number, name] : records) {
        std::string owner = RecordOwner(name);
        if (number > static_cast<int>(BOSSES.size()))
            found.push_back(name + ": " + owner);
        else if (owner != "the record of " + BOSSES[number - 1].handle)
            found.push_back(name + ": " + owner + ", not " + BOSSES[number - 1].handle + "'s");
    }
    return found;
}

void Fail(const std::string& problem) {
    std::cerr << "dravenmoor-boss-data: " << problem << "\n";
    failed = true;
}

void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    uint64_t before = failure_count();
    open_file(DATA_FILE, name, FileMode::Write);
    for (const std::string& line : lines) print_to_file(DATA_FILE, line);
    close_file(DATA_FILE);
    if (failure_count() != before) Fail("cannot write data/" + name);
}

// The values a character of the boss's level has gained: 20 HP and 5 MP a
// level, a point of strength on every even level, and the experience mark
// of the next level.
void WriteBossRecord(int16_t number, const Boss& boss) {
    ResetPlayerState();
    playerName = boss.handle;
    playerSex = boss.sex;
    playerPreference = 1;
    locationCode = revivePoint = boss.place;
    turnsLeft = boss.turns;
    level = boss.level;
    experience = boss.experience;
    expNext = static_cast<int16_t>(10 * (boss.level + 1) * (boss.level + 2) - 20);
    hpMax = hp = static_cast<int16_t>(20 * boss.level);
    mpMax = mp = static_cast<int16_t>(std::min(99, 5 * boss.level + 5));
    strength = static_cast<int16_t>(boss.level / 2);
    gold = boss.gold;
    evadePct = boss.evade;
    inventory(ITEM_START_WEAPON) = 0;
    inventory(ITEM_START_ARMOUR) = 0;
    inventory(boss.weapon) = 1;
    inventory(boss.armour) = 1;
    for (int16_t item : boss.items) inventory(item) = 1;
    for (int16_t spell : boss.spells) knownSpells(spell) = 2;
    equipped(1) = boss.weapon;
    equipped(2) = boss.armour;
    attackMin = boss.attackMin;
    attackMax = boss.attackMax;
    defense = boss.defense;
    weaponElement = boss.weaponElement;
    playerResist = boss.resist;
    playerWeak = boss.weak;
    gamesCompleted = boss.completions;
    uint64_t before = failure_count();
    WriteUserRecord(number);
    if (failure_count() != before) Fail("cannot write data/" + UserRecordName(number));
}

void WriteReplyFile(const Boss& boss) {
    std::string name = upper_case(boss.handle.substr(0, 4)) + ".RES";
    if (boss.replies.size() != REPLY_COUNT) Fail(name + ": not ten replies");
    std::vector<std::string> lines;
    for (const std::string& reply : boss.replies) {
        std::string stored = EncodePassword(reply);
        if (reply.empty() || reply.size() > LONGEST_REPLY) Fail(name + ": no reply, or too long: " + reply);
        if (DecodePassword(stored) != reply) Fail(name + ": does not come back through decoding: " + reply);
        lines.push_back(stored);
    }
    lines.push_back(int16_to_text(1));
    WriteLines(name, lines);
    for (int line = 1; line <= REPLY_COUNT && !failed; ++line)
        if (DecodePassword(ReadDataLine(name, static_cast<int16_t>(line))) != boss.replies[line - 1])
            Fail(name + ": line " + std::to_string(line) + " does not read back");
}

}  // namespace

// Tells what is wrong with the arguments, and how the tool is used.
int BadArguments(const std::string& problem) { return arguments::Refuse("dravenmoor-boss-data", problem, USAGE); }

int main(int argc, char** argv) {
    bool flush = true;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << USAGE << HELP;
            return 0;
        }
        if (argument == "--no-flush")
            flush = false;
        else if (argument.starts_with("-"))
            return BadArguments(arguments::NoOption("dravenmoor-boss-data", argument));
        else if (folder.empty())
            folder = argument;
        else
            return BadArguments("only one folder may be given: " + folder + " and " + argument);
    }
    if (folder.empty()) return BadArguments("no folder given");
    const arguments::DataFolder found = arguments::FindGameFolder(folder);
    if (!found.problem.empty()) return BadArguments(found.problem);
    std::error_code error;
    std::filesystem::create_directories(found.data, error);
    if (error) {
        std::cerr << "dravenmoor-boss-data: cannot make " << found.data << " (" << error.message() << ")\n";
        return 1;
    }
    FlushToDisk(flush);
    UseHeadlessConsole();
    set_skip_on_error();
    SetGameFolder(found.game);
    SetTestClock(SHIPPED_DATE, 0);
    if (!ClaimFolder()) return 1;
    std::vector<std::string> others = OtherCharacters();
    if (!others.empty()) {
        std::string findings;
        for (const std::string& finding : others) findings += "\n  " + finding;
        Refuse("the data folder holds characters besides the boss characters (or cannot be read to tell), "
               "and the bosses' files are written only into a folder without them:" + findings);
        return 1;
    }

    std::vector<std::string> handles, passwords;
    for (size_t i = 0; i < BOSSES.size(); ++i) {
        WriteBossRecord(static_cast<int16_t>(i + 1), BOSSES[i]);
        WriteReplyFile(BOSSES[i]);
        handles.push_back(BOSSES[i].handle);
        passwords.push_back(UNMATCHABLE_PASSWORD);
    }
    WriteLines("USERS.HND", handles);
    WriteLines("USERS.DAT", passwords);
    WriteLines("users.num", {int16_to_text(static_cast<int16_t>(BOSSES.size())) + " "});
    std::vector<std::string> news = {Today()};
    news.insert(news.end(), NEWS_LINES.begin(), NEWS_LINES.end());
    WriteLines("NEWS.TDY", news);
    release_data_folder();
    return failed ? 1 : 0;
}
