// Fights against sleeping characters: the victim's record as the opponent,
// the refusals, the attack report in its mailbox, the news, and the penalty
// of a slain victim.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "combat/combat_support.h"
#include "console/data_disk.h"
#include "records/journal.h"
#include "records/saving.h"
#include "records/score_list.h"
#include "records/user_record.h"
#include "support/door_calls.h"
#include "support/power_cut.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::combat_test;

namespace {

const std::string NEWS = "12-14-2026\r\n|09Sunny.\r\n";
const std::string OLD_MAIL = "|10Tolmund: hello there.\r\n%p\r\n";

// Brannoc (user 1, logged in) and the characters asleep: Zarina (2), Harro
// (3) and Vell (4), each written from a new character's values changed by
// its setter.
struct Sleepers : Battle {
    Sleepers() {
        folder.write("USERS.DAT", "x\r\nx\r\nx\r\nx\r\n");
        folder.write("USERS.HND", "Brannoc\r\nZarina\r\nHarro\r\nVell\r\n");
        folder.write("NEWS.TDY", NEWS);
        WriteSleeper(2, "Zarina", [] {
            playerSex = "F";
            level = 12;
            experience = 1000;
            gold = 300;
            hpMax = 200;
            hp = 3;
            attackMin = 10;
            attackMax = 20;
            strength = 5;
            defense = 25;
            evadePct = 0;
            weaponElement = ELEMENT_ICE;
            playerResist = ELEMENT_FIRE;
            playerWeak = ELEMENT_EARTH;
            equipped(1) = TEST_WEAPON;
        });
        WriteSleeper(3, "Harro", [] {
            hpMax = 5;
            evadePct = 0;
        });
        WriteSleeper(4, "Vell", [] {
            hpMax = 999;
            attackMin = attackMax = 900;
            evadePct = 0;
        });
        // All three asleep on their square.
        folder.write("2-045.SLP", "Zarina\r\nHarro\r\nVell\r\n");
        ResetPlayerState();
        playerName = "Brannoc";
        playerSex = "M";
        hp = hpMax = 200;
        attackMin = attackMax = 300;  // every victim here but Vell falls to one blow
        evadePct = 0;
        defense = 0;
        equipped(1) = TEST_WEAPON;
        userNumber = 1;
        registered = 1;
        locationCode = revivePoint = "1-003";
        SavePlayer();
    }

    static void WriteSleeper(int16_t number, const std::string& name, const std::function<void()>& set) {
        ResetPlayerState();
        playerName = name;
        locationCode = "2-045-3";
        revivePoint = "2-001";
        set();
        WriteUserRecord(number);
    }

    // The attack on user victim with the keys; how the run ended.
    Outcome Attack(int16_t victim, const std::string& keys) {
        battleKind = static_cast<int16_t>(BATTLE_KIND_PVP_OFFSET + victim);
        PushKeys(keys);
        return RunGame([victim] {
            int16_t target = victim;
            RunBattle(target);
        });
    }
};

TEST(LoadSleeperOpponent, TheVictimsRecordBecomesTheOpponent) {
    Sleepers world;
    LoadSleeperOpponent(2);
    EXPECT_EQ(enemyName, "Zarina");
    EXPECT_EQ(enemyWeaponName, TEST_WEAPON_NAME);
    EXPECT_EQ(enemyHp, 200) << "full HP, whatever it was saved with";
    EXPECT_EQ(enemyHpMax, 200);
    EXPECT_EQ(enemyAttackMin, 15) << "strength added";
    EXPECT_EQ(enemyAttackMax, 25);
    EXPECT_EQ(enemyDefensePct, 25);
    EXPECT_EQ(enemyEvadePct, 0);
    EXPECT_EQ(enemyElement, ELEMENT_ICE);
    EXPECT_EQ(enemyResist, ELEMENT_FIRE);
    EXPECT_EQ(enemyWeak, ELEMENT_EARTH);
    EXPECT_EQ(expRewardMin, 480);
    EXPECT_EQ(expRewardMax, 960);
    EXPECT_EQ(goldRewardMin, 480);
    EXPECT_EQ(goldRewardMax, 480);
    EXPECT_EQ(victimLocation, "2-045-1");
    EXPECT_EQ(victimNumberText, "2");
    EXPECT_EQ(victimSex, "F");
    EXPECT_EQ(enemyHasGodbook, 0);
    EXPECT_EQ(bossId, BOSS_ID_NONE);
    EXPECT_EQ(attackerObjectPronoun, "him");
    EXPECT_FALSE(world.folder.exists("MAIL2.ML")) << "the report is written when the fight ends";
}

TEST(LoadSleeperOpponent, SpellsBecomeActions) {
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, int16_t>> spells;  // spell and value learned
        std::vector<int16_t> flags;                       // actions 1 to 10
    };
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"each spell of the ten",
         {{1, 1}, {2, 1}, {3, 1}, {14, 1}, {4, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {22, 1}},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"earth is spell 14, plasma spell 4", {{14, 1}}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"Life learned for good", {{8, 2}}, {0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        {"spells outside the ten give nothing",
         {{5, 1}, {6, 1}, {11, 1}, {12, 1}, {13, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}, {20, 1}, {21, 1}, {23, 1}},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sleepers world;
        Sleepers::WriteSleeper(2, "Zarina", [&] {
            for (auto [spell, value] : c.spells) knownSpells(spell) = value;
        });
        LoadSleeperOpponent(2);
        for (int16_t action = 1; action <= 10; ++action) EXPECT_EQ(enemySpells(action), c.flags[action - 1]) << action;
    }
}

TEST(LoadSleeperOpponent, AShortSpellLineGivesNoAction) {
    Sleepers world;
    std::vector<std::string> record = Lines(world.folder.read("USER2"));
    record[6] = std::string(3, '\x02');  // spells 1 to 3 learned, the line ends there
    std::string bytes;
    for (const std::string& line : record) bytes += line + "\r\n";
    world.folder.write("USER2", bytes);
    LoadSleeperOpponent(2);
    EXPECT_EQ(enemySpells(3), 1);
    EXPECT_EQ(enemySpells(4), 0);
    EXPECT_EQ(enemySpells(10), 0);
}

TEST(LoadSleeperOpponent, TheGodbookAndTheBossCharacters) {
    struct Case {
        std::string name;
        int16_t turns;
        int16_t godbook, boss;
    };
    const Case cases[] = {
        {"Zarina", 999, 0, BOSS_ID_NONE},   {"Zarina", 1000, 1, BOSS_ID_NONE},  {"Zarina", 5000, 1, BOSS_ID_NONE},
        {"Tolmund", 250, 0, BOSS_ID_TOLMUND}, {"Harro", 250, 0, BOSS_ID_HARRO}, {"Quillmere", 250, 0, BOSS_ID_QUILLMERE},
        {"harro", 250, 0, BOSS_ID_NONE},    {"Harro ", 250, 0, BOSS_ID_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.turns));
        Sleepers world;
        Sleepers::WriteSleeper(2, c.name, [&] { turnsLeft = c.turns; });
        LoadSleeperOpponent(2);
        EXPECT_EQ(enemyHasGodbook, c.godbook);
        EXPECT_EQ(bossId, c.boss);
    }
}

// The attacker's own character, and characters without a readable record or
// a name, are never fought: no battle, no mail, no news. A record cut short
// is told as damaged, with its file.
TEST(RunBattle, SomeSleepersCannotBeAttacked) {
    struct Case {
        const char* what;
        int16_t victim;
        std::function<void(const harness::GameFolder&)> damage;
        std::string message;
    };
    auto cutAfterLine = [](int lines) {
        return [lines](const harness::GameFolder& folder) {
            std::vector<std::string> record = Lines(folder.read("USER2"));
            std::string bytes;
            for (int i = 0; i < lines; ++i) bytes += record[static_cast<size_t>(i)] + "\r\n";
            folder.write("USER2", bytes);
        };
    };
    const Case cases[] = {
        {"the player's own character", 1, nullptr, "You can't attack yourself!"},
        {"no record", 9, nullptr, "That character is nowhere to be found."},
        // A record cut short is damaged, and told with its file.
        {"a record that ends after line 7", 2, cutAfterLine(7),
         "data/USER2 could not be read: it is damaged, cut short before its line 8."},
        {"a record that ends after line 10", 2, cutAfterLine(10),
         "data/USER2 could not be read: it is damaged, cut short before its line 11."},
        {"a record without a name", 2,
         [](const harness::GameFolder& folder) {
             std::string bytes = folder.read("USER2");
             folder.write("USER2", bytes.substr(bytes.find("\r\n")));
         },
         "That character is nowhere to be found."},
        // Only a sleeper, on the list of the square its record holds, can be
        // attacked (the relocator reaches any character).
        {"a character asleep nowhere", 2,
         [](const harness::GameFolder& folder) { folder.write("2-045.SLP", "Harro\r\nVell\r\n"); },
         "Zarina is not asleep anywhere. Only a sleeper can be attacked."},
        {"a character asleep on another square than its record's", 2,
         [](const harness::GameFolder& folder) {
             folder.write("2-045.SLP", "Harro\r\nVell\r\n");
             folder.write("1-003.SLP", "Zarina\r\n");
         },
         "Zarina is not asleep anywhere. Only a sleeper can be attacked."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sleepers world;
        if (c.damage) c.damage(world.folder);
        world.folder.write("MAIL2.ML", OLD_MAIL);
        auto before = world.folder.files();
        std::string victimRecord = world.folder.read("USER2");
        std::string ownRecord = world.folder.read("USER1");
        EXPECT_EQ(world.Attack(c.victim, "aaaa"), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 4) << "no round";
        EXPECT_EQ(Row(14), c.message);
        EXPECT_EQ(ScreenForeground(14, 1), 12);
        EXPECT_EQ(battleKind, 0);
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(world.folder.files(), before);
        EXPECT_EQ(world.folder.read("MAIL2.ML"), OLD_MAIL);
        EXPECT_EQ(world.folder.read("NEWS.TDY"), NEWS);
        EXPECT_EQ(world.folder.read("USER2"), victimRecord);
        EXPECT_EQ(world.folder.read("USER1"), ownRecord);
        EXPECT_FALSE(world.folder.exists("DRVSCORE.LST"));
    }
}

// A character that died today lies dead until tomorrow: no second fight, no
// second penalty, no mail. From the next day on it can be fought again.
TEST(RunBattle, TheDeadRestUntilTomorrow) {
    struct Case {
        const char* diedOn;
        bool fought;
    };
    for (const Case& c : {Case{"12-14-2026", false}, Case{"12-13-2026", true}}) {
        SCOPED_TRACE(c.diedOn);
        Sleepers world;
        ResetPlayerState();
        playerName = "Harro";
        locationCode = "2-045-3";
        revivePoint = "2-001";
        hpMax = 5;
        hp = 0;
        evadePct = 0;
        gold = 100;
        WriteUserRecord(3, c.diedOn);
        ResetPlayerState();
        userNumber = 1;
        LoadPlayer();
        registered = 1;
        const std::string victimRecord = world.folder.read("USER3");
        EXPECT_EQ(world.Attack(3, "aaaa"), Outcome::Returned);
        if (c.fought) {
            EXPECT_LT(PendingKeys(), 4);
            EXPECT_NE(world.folder.read("USER3"), victimRecord);
            continue;
        }
        EXPECT_EQ(PendingKeys(), 4) << "no round";
        EXPECT_EQ(Row(14), "Harro lies dead until tomorrow. Let the dead rest.");
        EXPECT_EQ(world.folder.read("USER3"), victimRecord);
        EXPECT_FALSE(world.folder.exists("MAIL3.ML"));
        EXPECT_EQ(world.folder.read("NEWS.TDY"), NEWS);
        EXPECT_EQ(battleKind, 0);
    }
}

// A character slain in its sleep has left its list: attacked again the same
// day (the relocator finds it anywhere), it is refused, and it was penalised,
// reported and told in the news once. Asleep again after it has played, it
// can be fought again.
TEST(RunBattle, ASleeperIsSlainOnceUntilItSleepsAgain) {
    Sleepers world;
    ASSERT_EQ(world.Attack(2, "a<enter>"), Outcome::Returned);
    const std::string victim = world.folder.read("USER2");
    const std::string mail = world.folder.read("MAIL2.ML");
    const std::string news = world.folder.read("NEWS.TDY");
    ASSERT_EQ(world.Attack(2, "aaaa"), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 4) << "no round";
    EXPECT_EQ(Row(14), "Zarina is not asleep anywhere. Only a sleeper can be attacked.");
    EXPECT_EQ(world.folder.read("USER2"), victim);
    EXPECT_EQ(world.folder.read("MAIL2.ML"), mail);
    EXPECT_EQ(world.folder.read("NEWS.TDY"), news);
    EXPECT_EQ(Occurrences(news, "attacked and killed Zarina"), 1u);

    // She plays and goes to sleep at her revive point.
    world.folder.write("2-001.SLP", "Zarina\r\n");
    ASSERT_EQ(world.Attack(2, "a<enter>"), Outcome::Returned);
    EXPECT_EQ(Occurrences(world.folder.read("NEWS.TDY"), "attacked and killed Zarina"), 2u);
}

TEST(RunBattle, AVictimSlainInItsSleep) {
    Sleepers world;
    world.folder.write("MAIL2.ML", OLD_MAIL);
    world.folder.write("2-045.SLP", "Vell\r\nZarina\r\nHarro\r\n");
    // The enemy waiting south, whose direction is the victim's user number,
    // is no part of the fight and still waits afterwards.
    encounterLevel(2) = 4;
    int16_t experienceBefore = experience;
    int16_t goldBefore = gold;
    ASSERT_EQ(world.Attack(2, "a<enter>"), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 0);

    EXPECT_EQ(world.folder.read("MAIL2.ML"),
              OLD_MAIL + "|12Brannoc has attacked you in your sleep!\r\n"
                         "|04And you were, unfortunately, defeated.\r\n"
                         "|04You lost 1/10 of your experience, 1/2 of your gold, and have been returned\r\n"
                         "|04to the shrine. You swear that revenge will one day be yours!\r\n"
                         "%p\r\n");
    EXPECT_EQ(world.folder.read("NEWS.TDY"), NEWS + "|12Brannoc attacked and killed Zarina!\r\n");
    EXPECT_EQ(world.folder.read("2-045.SLP"), "Vell\r\nHarro\r\n");

    // The victim's penalty, back at its revive point with full HP.
    std::vector<std::string> victim = Lines(world.folder.read("USER2"));
    ASSERT_GE(victim.size(), 9u);
    EXPECT_EQ(victim[1], "2-001");
    EXPECT_EQ(text_to_number(victim[7].substr(0, 14)), 900);
    EXPECT_EQ(text_to_number(victim[7].substr(28, 14)), 200);
    EXPECT_EQ(text_to_number(victim[7].substr(84, 14)), 150);

    // The attacker, rewarded and saved, is the one being played again.
    EXPECT_EQ(playerName, "Brannoc");
    EXPECT_EQ(userNumber, 1);
    EXPECT_GE(expGained, 480);
    EXPECT_LE(expGained, 960);
    EXPECT_EQ(goldGained, 480);
    EXPECT_EQ(experience, experienceBefore + expGained);
    EXPECT_EQ(gold, goldBefore + 480);
    std::vector<std::string> own = Lines(world.folder.read("USER1"));
    EXPECT_EQ(text_to_number(own[7].substr(0, 14)), experience);
    EXPECT_EQ(battleKind, 0);
    EXPECT_EQ(victimNumberText, "");
    EXPECT_EQ(attackerSubjectPronoun, "");
    EXPECT_EQ(encounterLevel(1), 0);
    EXPECT_EQ(encounterLevel(2), 4);
}

TEST(RunBattle, ASleepingBossCharacterDropsItsItemOnce) {
    for (int16_t held : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(held);
        Sleepers world;
        inventory(ITEM_VIAL_OF_ELIXIR) = held;
        ASSERT_EQ(world.Attack(3, "a<enter>"), Outcome::Returned);
        EXPECT_EQ(inventory(ITEM_VIAL_OF_ELIXIR), 1);
        bool shown = false;
        for (int row = 14; row <= 23; ++row)
            if (Row(row) == "A Vial of Elixir fell from the folds of Harro's clothes.") shown = true;
        EXPECT_EQ(shown, held == 0);
        // Saved with the attacker.
        std::vector<std::string> own = Lines(world.folder.read("USER1"));
        EXPECT_EQ(own[5][ITEM_VIAL_OF_ELIXIR - 1], '\x02');
    }
}

TEST(RunBattle, AnAttackerSlainBySleeper) {
    Sleepers world;
    world.folder.write("MAIL4.ML", OLD_MAIL);
    std::string victimRecord = world.folder.read("USER4");
    attackMin = attackMax = 1;
    EXPECT_EQ(world.Attack(4, "axxx"), Outcome::Ended);
    EXPECT_EQ(world.folder.read("MAIL4.ML"), OLD_MAIL +
                                                 "|12Brannoc has attacked you in your sleep!\r\n"
                                                 "|14But, you flicked him away like a pesky gnat.\r\n"
                                                 "%p\r\n");
    EXPECT_EQ(world.folder.read("NEWS.TDY"), NEWS + "|12Brannoc attacked Vell, and was brutally slaughtered!\r\n");
    EXPECT_EQ(world.folder.read("USER4"), victimRecord);
}

// An attacker who leaves the fight (as an effect of this battle may make it),
// by the attacker's sex.
TEST(RunBattle, AnAttackerWhoEscapes) {
    struct Case {
        std::string sex;
        std::string mail, news;
    };
    const Case cases[] = {
        {"M", "|11But, he ran away like a frightened cat.", "|10Brannoc attacked Vell, but feared for his life and ran!"},
        {"F", "|11But, she ran away like a frightened cat.", "|10Brannoc attacked Vell, but feared for her life and ran!"},
        {"N", "|11But, it ran away like a frightened cat.", "|10Brannoc attacked Vell, but feared for its life and ran!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex);
        Sleepers world;
        playerSex = c.sex;
        SetKeyWaitHook([] { retreatFlag = 1; });
        EXPECT_EQ(world.Attack(4, "x"), Outcome::Returned);
        SetKeyWaitHook(nullptr);
        EXPECT_EQ(world.folder.read("MAIL4.ML"), "|12Brannoc has attacked you in your sleep!\r\n" + c.mail + "\r\n%p\r\n");
        EXPECT_EQ(world.folder.read("NEWS.TDY"), NEWS + c.news + "\r\n");
        EXPECT_EQ(Row(14), "You just barely got away...");
        EXPECT_EQ(retreatFlag, 1);
    }
}


}  // namespace

namespace {

// What a won fight against Zarina changes, as the files of the folder.
struct FightFiles {
    std::string attacker, victim, mail, news, sleepers, scores;
    bool operator==(const FightFiles&) const = default;
};

FightFiles FilesOf(const harness::GameFolder& folder) {
    auto read = [&](const char* name) { return folder.exists(name) ? folder.read(name) : "(none)"; };
    return {read("USER1"), read("USER2"), read("MAIL2.ML"), read("NEWS.TDY"), read("2-045.SLP"), read(SCORE_LIST.c_str())};
}

// Zarina asleep on her square, with mail waiting, before the fight.
void PrepareFight(const harness::GameFolder& folder) {
    folder.write("MAIL2.ML", OLD_MAIL);
    folder.write("2-045.SLP", "Vell\r\nZarina\r\nHarro\r\n");
}

// The files after a won fight against Zarina that landed whole; changes, if
// given, gets how many changes to data files the fight made.
FightFiles WonFight(int* changes = nullptr) {
    Sleepers world;
    PrepareFight(world.folder);
    int start = FileChangeCount();
    EXPECT_EQ(world.Attack(2, "a<enter>"), Outcome::Returned);
    if (changes) *changes = FileChangeCount() - start;
    return FilesOf(world.folder);
}

// Whether the folder holds the whole fight as `after` does, and no journal.
// The battle's own last save may not have been made: the attacker's record
// holds the victory as the journal wrote it.
void ExpectTheWholeFight(const harness::GameFolder& folder, const FightFiles& after) {
    FightFiles now = FilesOf(folder);
    EXPECT_EQ(now.victim, after.victim);
    EXPECT_EQ(now.mail, after.mail);
    EXPECT_EQ(now.news, after.news);
    EXPECT_EQ(now.sleepers, after.sleepers);
    EXPECT_EQ(now.scores, after.scores);
    EXPECT_EQ(Lines(now.attacker)[7], Lines(after.attacker)[7]);  // experience, level, gold
    EXPECT_FALSE(folder.exists("CHANGES.JNL"));
}

// The fight against Zarina stopped right after its journal was written.
void LeaveFightJournal(Sleepers& world) {
    PrepareFight(world.folder);
    EndRunBeforeFileChange(2);
    EXPECT_EQ(world.Attack(2, "a<enter>"), Outcome::WindowClosed);
    abandon_open_files();
    EndRunBeforeFileChange(0);
}

}  // namespace

// The fight's outcome is all or nothing whatever moment the run stops: the
// run is ended before each of the fight's changes to a data file in turn,
// and the next start (which finishes a journal left behind) finds either
// the folder as before the fight, or the fight's whole outcome: the reward,
// the penalty, the victim off its square, one report and one news line.
TEST(RunBattle, AFightStoppedAtAnyChangeLandsWholeAtTheNextStart) {
    FightFiles before, after;
    int changes = 0;
    {
        Sleepers world;
        PrepareFight(world.folder);
        before = FilesOf(world.folder);
        int start = FileChangeCount();
        ASSERT_EQ(world.Attack(2, "a<enter>"), Outcome::Returned);
        changes = FileChangeCount() - start;
        after = FilesOf(world.folder);
        EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
    }
    ASSERT_GE(changes, 7);  // the journal, two records, list, score list and its backup, mail, news
    int untouched = 0, whole = 0;
    for (int stop = 1; stop <= changes; ++stop) {
        SCOPED_TRACE(stop);
        Sleepers world;
        PrepareFight(world.folder);
        EndRunBeforeFileChange(stop);
        EXPECT_EQ(world.Attack(2, "a<enter>"), Outcome::WindowClosed);
        abandon_open_files();
        EndRunBeforeFileChange(0);
        bool journal = world.folder.exists("CHANGES.JNL");
        FinishInterruptedChanges();  // the next start
        FightFiles now = FilesOf(world.folder);
        if (now == before) {
            EXPECT_FALSE(journal) << "a journal was left and not carried out";
            ++untouched;
            continue;
        }
        ++whole;
        ExpectTheWholeFight(world.folder, after);
        // A second start changes nothing more.
        FinishInterruptedChanges();
        EXPECT_EQ(FilesOf(world.folder), now);
    }
    // Stopped before the journal: nothing; after it: everything.
    EXPECT_EQ(untouched, 1);
    EXPECT_EQ(whole, changes - 1);
}

namespace {

// What Brannoc's death at the hands of Vell, whom he attacked, changes: his
// record, Vell's mailbox and the news.
struct DeathFiles {
    std::vector<std::string> attacker;
    std::string mail, news;
    bool operator==(const DeathFiles&) const = default;
};

DeathFiles DeathFilesOf(const harness::GameFolder& folder) {
    return {Lines(folder.read("USER1")), folder.exists("MAIL4.ML") ? folder.read("MAIL4.ML") : "(none)",
            folder.read("NEWS.TDY")};
}

// Brannoc's blows do Vell no harm, and Vell's first one slays him.
Outcome AttackVell(Sleepers& world) {
    world.folder.write("MAIL4.ML", OLD_MAIL);
    attackMin = attackMax = 1;
    return world.Attack(4, "axxxxxxx");  // keys to spare for notices
}

// How a run is stopped before the count-th change: killed before its
// count-th change to a data file, or cut off by a power cut before its
// count-th call of the door that changes something (flushing on). Returns
// whether the run was stopped (false: it ended before).
struct Stop {
    const char* what;
    std::function<bool(Sleepers&, int)> run;
};

const Stop STOPS[] = {
    {"killed before a change to a data file",
     [](Sleepers& world, int count) {
         EndRunBeforeFileChange(count);
         const int start = FileChangeCount();
         const Outcome outcome = AttackVell(world);
         EndRunBeforeFileChange(0);
         abandon_open_files();
         EXPECT_TRUE(outcome == Outcome::WindowClosed || FileChangeCount() - start < count);
         return outcome == Outcome::WindowClosed;
     }},
    // In a process of its own, which ends at the cut: nothing more happens.
    {"cut off before a call of the door that changes something",
     [](Sleepers& world, int count) {
         constexpr int CUT = 3, NOT_CUT = 4;
         std::fflush(nullptr);
         const pid_t child = fork();
         if (child == 0) {
             FlushToDisk(true);
             PowerCutDisk disk(console_detail::data_folder());
             disk.beforeEachChange([&](int number, const std::string&) {
                 if (number != count) return;
                 disk.cut();
                 _exit(CUT);
             });
             AttackVell(world);
             _exit(NOT_CUT);
         }
         int status = 0;
         waitpid(child, &status, 0);
         EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == CUT || WEXITSTATUS(status) == NOT_CUT));
         return WIFEXITED(status) && WEXITSTATUS(status) == CUT;
     }},
};

}  // namespace

// A death at a sleeper's hands is all or nothing whatever moment the run
// stops: killed before any of its changes to a data file, or cut off by a
// power cut before any call of the door that changes something, the next
// start (which finishes a journal left behind) finds either Brannoc as he
// was with Vell's mailbox and the news as before, or his death with one
// report in the mailbox and one line of news.
TEST(RunBattle, ADeathAtASleepersHandsStoppedAnywhereLandsWholeOrNotAtAll) {
    DeathFiles before, after;
    {
        Sleepers world;
        world.folder.write("MAIL4.ML", OLD_MAIL);
        before = DeathFilesOf(world.folder);
        ASSERT_EQ(AttackVell(world), Outcome::Ended);
        after = DeathFilesOf(world.folder);
        EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
    }
    EXPECT_EQ(after.mail, OLD_MAIL + "|12Brannoc has attacked you in your sleep!\r\n"
                                     "|14But, you flicked him away like a pesky gnat.\r\n%p\r\n");
    EXPECT_EQ(after.news, NEWS + "|12Brannoc attacked Vell, and was brutally slaughtered!\r\n");
    for (const Stop& stop : STOPS) {
        int untouched = 0, whole = 0;
        for (int count = 1;; ++count) {
            SCOPED_TRACE(std::string(stop.what) + " " + std::to_string(count));
            Sleepers world;
            if (!stop.run(world, count)) break;  // every change has had its turn
            // The next start.
            UseHeadlessConsole();
            SetGameFolder(world.folder.path());
            set_skip_on_error();
            for (const StartingChanges& found : FinishInterruptedChanges())
                EXPECT_EQ(found.outcome, StartingChanges::Outcome::Finished);
            EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
            DeathFiles now = DeathFilesOf(world.folder);
            // The quit's own save may not have been made: the record holds
            // the death as the journal wrote it.
            if (now.mail == before.mail && now.news == before.news && now.attacker[7] == before.attacker[7]) {
                ++untouched;
                continue;
            }
            ++whole;
            EXPECT_EQ(now.attacker[7], after.attacker[7]);  // no HP, experience and gold lost
            EXPECT_EQ(now.mail, after.mail);
            EXPECT_EQ(now.news, after.news);
        }
        SCOPED_TRACE(stop.what);
        EXPECT_GE(untouched, 1);
        EXPECT_GE(whole, 3);
    }
}

// A death at a sleeper's hands that the disk refuses in part: one not begun
// (the journal cannot be written) is told, and the end of the visit makes it
// again, whole: the death with the sleeper's report and the news line, never
// the death alone; one whose journal is whole (a change after it fails) is
// told as kept, the visit ends there, and the next start finishes it.
TEST(RunBattle, ADeathAtASleepersHandsThatTheDiskRefusesIsToldAndFinishedLater) {
    DeathFiles before, after;
    int changes = 0;
    {
        Sleepers world;
        world.folder.write("MAIL4.ML", OLD_MAIL);
        before = DeathFilesOf(world.folder);
        const int start = FileChangeCount();
        ASSERT_EQ(AttackVell(world), Outcome::Ended);
        changes = FileChangeCount() - start;
        after = DeathFilesOf(world.folder);
    }
    int kept = 0;
    for (int failing = 1; failing <= changes; ++failing) {
        SCOPED_TRACE(failing);
        Sleepers world;
        FailFileChange(failing, ENOSPC);
        std::string screens;
        SetKeyWaitHook([&] { screens += ScreenText(); });
        const Outcome outcome = AttackVell(world);
        SetKeyWaitHook(nullptr);
        FailFileChange(0, 0);
        EXPECT_EQ(outcome, Outcome::Ended);
        const DeathFiles now = DeathFilesOf(world.folder);
        if (failing == 1) {
            EXPECT_NE(screens.find("Your death could not be saved:"), std::string::npos) << screens;
            EXPECT_NE(screens.find("data/CHANGES.JNL could not be written: the disk is full."), std::string::npos);
            EXPECT_EQ(now.attacker[7], after.attacker[7]);
            EXPECT_EQ(now.mail, after.mail);
            EXPECT_EQ(now.news, after.news);
            EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
            continue;
        }
        if (screens.find("Your death could not be saved in full:") == std::string::npos) continue;
        ++kept;
        EXPECT_NE(screens.find("It is kept, and will be finished when the game next starts."), std::string::npos);
        EXPECT_TRUE(world.folder.exists("CHANGES.JNL"));
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
        const DeathFiles finished = DeathFilesOf(world.folder);
        EXPECT_EQ(finished.attacker[7], after.attacker[7]);
        EXPECT_EQ(finished.mail, after.mail);
        EXPECT_EQ(finished.news, after.news);
    }
    // The record, the report, the news and the journal's removal.
    EXPECT_EQ(kept, 4);
}

namespace {

// A character on its first visit, Aldric (not yet in the user lists: he
// would be user 5), whose blows do Vell no harm.
Outcome NewcomerAttacksVell(Sleepers& world) {
    ResetPlayerState();
    playerName = "Aldric";
    playerSex = "M";
    passwordCode = "XYZ";
    hp = hpMax = 200;
    attackMin = attackMax = 1;
    evadePct = 0;
    defense = 0;
    equipped(1) = TEST_WEAPON;
    userNumber = 5;
    registered = 0;
    locationCode = revivePoint = "1-003";
    return AttackVell(world);
}

// The files that a newcomer's death at Vell's hands changes.
struct NewcomerDeath {
    std::string handles, passwords, record, mail, news;
};

NewcomerDeath NewcomerDeathOf(const harness::GameFolder& folder) {
    auto read = [&](const std::string& name) { return folder.exists(name) ? folder.read(name) : "(none)"; };
    return {read("USERS.HND"), read("USERS.DAT"), read("USER5"), read("MAIL4.ML"), read("NEWS.TDY")};
}

}  // namespace

// A character slain by the sleeper it attacked on its first visit is
// registered with its death, as one change: whatever flush the disk fails
// on the way, the character is never registered without the report in the
// sleeper's mailbox and the news of its death. A death whose change is kept
// in its journal is told so, and the next start finishes it whole.
TEST(RunBattle, ANewcomersDeathAtASleepersHandsIsRegisteredWithItsReportAndNews) {
    const std::string report = "|12Aldric has attacked you in your sleep!\r\n"
                               "|14But, you flicked him away like a pesky gnat.\r\n%p\r\n";
    const std::string news = "|12Aldric attacked Vell, and was brutally slaughtered!\r\n";
    NewcomerDeath after;
    {
        Sleepers world;
        ASSERT_EQ(NewcomerAttacksVell(world), Outcome::Ended);
        after = NewcomerDeathOf(world.folder);
        EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
    }
    EXPECT_EQ(after.handles, "Brannoc\r\nZarina\r\nHarro\r\nVell\r\nAldric\r\n");
    EXPECT_EQ(after.mail, OLD_MAIL + report);
    EXPECT_EQ(after.news, NEWS + news);
    EXPECT_EQ(Lines(after.record)[0], "Aldric");
    int kept = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        Sleepers world;
        std::string screens;
        int failures = 0;
        {
            FlushToDisk(true);
            DoorCalls calls(false);
            calls.fail(failing, EIO, {"fsync", "fdatasync"});
            SetKeyWaitHook([&] { screens += ScreenText(); });
            NewcomerAttacksVell(world);
            SetKeyWaitHook(nullptr);
            failures = calls.failures();
        }
        FlushToDisk(false);
        abandon_open_files();
        if (failures == 0) break;  // every flush has had its turn
        const bool journal = world.folder.exists("CHANGES.JNL");
        if (journal) {
            ++kept;
            EXPECT_NE(screens.find("Your death could not be saved in full:"), std::string::npos) << screens;
            EXPECT_NE(screens.find("It is kept, and will be finished when the game next starts."), std::string::npos);
            // The next start.
            UseHeadlessConsole();
            SetGameFolder(world.folder.path());
            set_skip_on_error();
            const std::vector<StartingChanges> found = FinishInterruptedChanges();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished) << found[0].problem;
        }
        const NewcomerDeath now = NewcomerDeathOf(world.folder);
        // Registered, he is registered dead with the report and the news.
        if (now.handles == after.handles) {
            EXPECT_EQ(now.passwords, after.passwords);
            EXPECT_EQ(Lines(now.record)[7], Lines(after.record)[7]);  // no HP
            EXPECT_EQ(now.mail, after.mail);
            EXPECT_EQ(now.news, after.news);
        } else {
            EXPECT_EQ(now.record, "(none)");
            EXPECT_EQ(now.mail, OLD_MAIL);
            EXPECT_EQ(now.news, NEWS);
        }
    }
    // The journal's own flush and the folder's after it fail with the change
    // kept, and more.
    EXPECT_GE(kept, 2);
}

// A fight that cannot be settled at all (the journal cannot be written, or
// a file it would change is write-protected) changes nothing: the victim
// sleeps on, the rewards are taken back, and the player is told why.
TEST(RunBattle, AFightThatCannotBeSettledTakesTheRewardsBack) {
    for (const char* refused : {"CHANGES.JNL", "USER2", "MAIL2.ML", "2-045.SLP", "DRVSCORE.LST"}) {
        SCOPED_TRACE(refused);
        Sleepers world;
        PrepareFight(world.folder);
        const FightFiles before = FilesOf(world.folder);
        const int16_t experienceBefore = experience;
        const int16_t goldBefore = gold;
        RefuseWritesTo(refused);
        std::vector<std::string> shown;
        SetKeyWaitHook([&] { shown.push_back(ScreenText()); });
        EXPECT_EQ(world.Attack(2, "a<enter>xx"), Outcome::Returned);
        SetKeyWaitHook(nullptr);
        RefuseWritesTo("");
        std::string screens;
        for (const std::string& screen : shown) screens += screen;
        EXPECT_NE(screens.find("The fight could not be settled:"), std::string::npos);
        EXPECT_NE(screens.find("data/" + std::string(refused) + " could not be written: the file is write-protected."),
                  std::string::npos);
        EXPECT_EQ(experience, experienceBefore);
        EXPECT_EQ(gold, goldBefore);
        FightFiles now = FilesOf(world.folder);
        EXPECT_EQ(now.victim, before.victim);
        EXPECT_EQ(now.mail, before.mail);
        EXPECT_EQ(now.news, before.news);
        EXPECT_EQ(now.sleepers, before.sleepers);
        EXPECT_EQ(now.scores, before.scores);
        EXPECT_EQ(Lines(now.attacker)[7], Lines(before.attacker)[7]);
        EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
    }
}

// A file made unchangeable on the disk itself (the immutable flag, which
// only root can set), taken off again at the end; made() says whether the
// file system took it.
class Unchangeable {
public:
    explicit Unchangeable(const std::string& path) : path_(path) { made_ = flag(true); }
    ~Unchangeable() {
        if (made_) flag(false);
    }
    bool made() const { return made_; }

private:
    bool flag(bool on) const {
        int file = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) return false;
        int flags = 0;
        bool done = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(file);
        return done;
    }
    std::string path_;
    bool made_ = false;
};

// A victim's record made unchangeable on the disk is found, fought and
// told as write-protected: nothing is changed, and it is never "nowhere to
// be found".
TEST(RunBattle, AnUnchangeableRecordIsWriteProtected) {
    Sleepers world;
    PrepareFight(world.folder);
    const FightFiles before = FilesOf(world.folder);
    Unchangeable record(world.folder.dataPath("USER2"));
    if (!record.made()) GTEST_SKIP() << "files cannot be made unchangeable here (not root, or not on this disk)";
    std::string screens;
    SetKeyWaitHook([&] { screens += ScreenText(); });
    EXPECT_EQ(world.Attack(2, "a<enter>xx"), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    EXPECT_EQ(screens.find("nowhere to be found"), std::string::npos) << screens;
    EXPECT_NE(screens.find("The fight could not be settled:"), std::string::npos) << screens;
    EXPECT_NE(screens.find("data/USER2 could not be written: the file is write-protected."), std::string::npos)
        << screens;
    EXPECT_EQ(FilesOf(world.folder).victim, before.victim);
    EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
}

// On a full disk the fight cannot be settled, and the battle's own save
// fails as well: both are told in one notice, once.
TEST(RunBattle, AFightThatCannotBeSettledOnAFullDiskIsToldOnce) {
    Sleepers world;
    PrepareFight(world.folder);
    // Gold the attacker found since its last save: the battle's save has
    // something to write (a record that holds its bytes already is no write
    // at all, on a full disk too).
    gold += 1;
    SimulateDiskFault(DiskFault::Full);
    std::string screens;
    SetKeyWaitHook([&] { screens += ScreenText(); });
    EXPECT_EQ(world.Attack(2, "a<enter>xxxx"), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    SimulateDiskFault(DiskFault::None);
    EXPECT_EQ(Occurrences(screens, "The fight could not be settled:"), 1u);
    EXPECT_EQ(Occurrences(screens, "data/CHANGES.JNL could not be written: the disk is full."), 1u);
    EXPECT_EQ(Occurrences(screens, "Your character could not be saved either:"), 1u);
    EXPECT_EQ(Occurrences(screens, "data/USER1 could not be written: the disk is full."), 1u);
    EXPECT_EQ(screens.find("Your character could not be saved:"), std::string::npos);
}

// A fight that lands only in part (a change after the journal fails, as on
// a disk that fails for a moment) keeps its journal and ends the visit; the
// next start finishes it. Any failure stops the journal: a change made
// later than a failed one would be out of step with it.
TEST(RunBattle, AFightSettledInPartIsFinishedByTheNextStart) {
    int changes = 0;
    const FightFiles after = WonFight(&changes);
    // Change 1 is the journal itself; after the journal come the battle's
    // own save and the place's picture, told or passed over as in any
    // battle. The score list's backup is only a copy: a backup that cannot
    // be written holds nothing up.
    int kept = 0;
    for (int failing = 2; failing <= changes; ++failing) {
        SCOPED_TRACE(failing);
        Sleepers world;
        PrepareFight(world.folder);
        FailFileChange(failing, ENOSPC);
        std::vector<std::string> shown;
        SetKeyWaitHook([&] { shown.push_back(ScreenText()); });
        Outcome outcome = world.Attack(2, "a<enter>xx");
        SetKeyWaitHook(nullptr);
        if (outcome != Outcome::Ended) {
            EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
            EXPECT_EQ(FilesOf(world.folder).victim, after.victim);
            continue;
        }
        ++kept;
        EXPECT_EQ(outcome, Outcome::Ended);
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.back().find("The fight could not be settled in full:"), std::string::npos);
        EXPECT_NE(shown.back().find(": the disk is full."), std::string::npos);
        EXPECT_TRUE(world.folder.exists("CHANGES.JNL"));
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
        ExpectTheWholeFight(world.folder, after);
    }
    // Both records, the list, the score list, the report, the news and the
    // journal's removal.
    EXPECT_EQ(kept, 7);
}

// A read that fails anywhere in a fight with a sleeper (each look at a file
// and each read, in turn) leaves the attacker playing on as its record holds
// it: a fight refused or settled, a save told, but never a record read back
// after the fight taken for a missing one, whose empty state the quit would
// neither save, rank nor put to sleep.
TEST(RunBattle, AReadErrorInAFightLeavesThePlayerAsItsRecordHoldsIt) {
    int settled = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        Sleepers world;
        PrepareFight(world.folder);
        const std::string victimBefore = world.folder.read("USER2");
        int reads = DataReadCount();
        FailDataRead(failing, EIO);
        Outcome outcome = world.Attack(2, "a<enter>xxxx");
        bool failed = DataReadCount() - reads >= failing;
        FailDataRead(0, 0);
        if (!failed) break;  // every read has had its turn
        if (outcome == Outcome::Ended) continue;  // settled in part: the visit ended there
        ASSERT_EQ(outcome, Outcome::Returned);
        if (world.folder.read("USER2") != victimBefore) ++settled;
        EXPECT_EQ(playerName, "Brannoc");
        EXPECT_EQ(UserRecordLines(date_string()), Lines(world.folder.read("USER1")));
    }
    EXPECT_GE(settled, 5);
}

// A read that fails while a journal is carried out at the start (each of its
// looks at a file and reads, in turn) stops it where it is: the journal is
// kept and the start says why; nothing is taken for a missing or empty file
// and nothing is done twice; the next start that can read finishes it whole.
TEST(RunBattle, AReadErrorWhileAJournalIsCarriedOutKeepsIt) {
    const FightFiles after = WonFight();
    int kept = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        Sleepers world;
        LeaveFightJournal(world);
        const std::string journal = world.folder.read("CHANGES.JNL");
        int reads = DataReadCount();
        FailDataRead(failing, failing % 2 == 0 ? EIO : EMFILE);
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        bool failed = DataReadCount() - reads >= failing;
        FailDataRead(0, 0);
        if (!failed) break;  // every read has had its turn
        ASSERT_EQ(found.size(), 1u);
        if (found[0].outcome == StartingChanges::Outcome::Blocked) {
            ++kept;
            EXPECT_EQ(world.folder.read("CHANGES.JNL"), journal);
            EXPECT_NE(found[0].problem.find("could not be read"), std::string::npos) << found[0].problem;
            EXPECT_LE(Occurrences(world.folder.read("MAIL2.ML"), "has attacked you"), 1u);
            EXPECT_LE(Occurrences(world.folder.read("NEWS.TDY"), "attacked and killed"), 1u);
            found = FinishInterruptedChanges();
            ASSERT_EQ(found.size(), 1u);
        }
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::Finished);
        ExpectTheWholeFight(world.folder, after);
    }
    EXPECT_GE(kept, 10);
}

// A change that the disk fails while a journal is carried out at the start
// stops it where it is, and is told with the step's file, what was being
// done to it and the failing disk, in the box and in what the start says.
TEST(RunBattle, AChangeThatFailsWhileAJournalIsCarriedOutIsNamed) {
    int told = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        Sleepers world;
        LeaveFightJournal(world);
        int changes = FileChangeCount();
        FailFileChange(failing, EIO);
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        bool failed = FileChangeCount() - changes >= failing;
        FailFileChange(0, 0);
        if (!failed) break;  // every change has had its turn
        ASSERT_EQ(found.size(), 1u);
        if (found[0].outcome != StartingChanges::Outcome::Blocked) continue;
        ++told;
        EXPECT_TRUE(last_failure_message().starts_with("Path/File access error: data/")) << last_failure_message();
        EXPECT_TRUE(last_failure_message().ends_with(": the disk failed (input/output error)"))
            << last_failure_message();
        EXPECT_TRUE(found[0].problem.starts_with("data/")) << found[0].problem;
        EXPECT_TRUE(found[0].problem.ends_with(": the disk failed (input/output error).")) << found[0].problem;
    }
    EXPECT_GE(told, 5);
}

// A journal damaged by hand (cut short, a byte changed) holds nothing sure
// to carry out: the next start sets it aside under another name, for
// whoever looks after the game, and changes nothing else.
TEST(RunBattle, AJournalDamagedByHandIsSetAsideUnread) {
    for (int damage = 0; damage < 2; ++damage) {
        SCOPED_TRACE(damage);
        Sleepers world;
        PrepareFight(world.folder);
        const FightFiles before = FilesOf(world.folder);
        LeaveFightJournal(world);
        std::string journal = world.folder.read("CHANGES.JNL");
        if (damage == 0) {
            journal.resize(journal.size() - 40);
        } else {
            size_t experience = journal.find("Replace\r\n-1\r\nUSER2");
            journal[journal.size() / 2] ^= 1;
            (void)experience;
        }
        world.folder.write("CHANGES.JNL", journal);
        std::vector<StartingChanges> found = FinishInterruptedChanges();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, StartingChanges::Outcome::SetAside);
        EXPECT_EQ(found[0].setAsideAs, "CHANGES.BAD");
        EXPECT_FALSE(world.folder.exists("CHANGES.JNL"));
        EXPECT_EQ(world.folder.read("CHANGES.BAD"), journal);
        EXPECT_EQ(FilesOf(world.folder), before);
    }
}
