// The user record: the written form, loading it back, entries without a
// byte of their own, and the failure rules.
#include <gtest/gtest.h>

#include <sstream>

#include "records/data_files.h"
#include "records/user_record.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

// A new character standing on its start square.
void MakeNewCharacter() {
    ResetPlayerState();
    playerName = "Aldric";
    locationCode = "1-003";
    revivePoint = "1-003";
}

// Gives every player variable a value that no record in these tests holds,
// so that a load must set each one.
void ScramblePlayerState() {
    playerName = locationCode = revivePoint = messageText = playerSex = "junk";
    for (int16_t* number : {&turnsLeft, &experience, &level, &hp, &mp, &hpMax, &mpMax, &gold, &evadePct, &expNext,
                            &attackMin, &attackMax, &defense, &weaponElement, &playerResist, &playerWeak, &strength,
                            &gamesCompleted, &playerPreference, &trystToday})
        *number = 4321;
    equipped(1) = equipped(2) = 4321;
    inventory.fill(4321);
    knownSpells.fill(4321);
}

const std::string NEW_LINE_8 =
    " 0            "
    " 1            "
    " 20           "
    " 10           "
    " 20           "
    " 10           "
    " 100          "
    " 5            "
    " 40           "
    " 48 ";
const std::string NEW_LINE_9 =
    " 68           "
    " 0            "
    " 10           "
    " 5            "
    " 0            "
    " 0            "
    " 0            "
    " 0            "
    " 0 ";

std::string NewHoldings() {
    std::string bytes(80, '\x01');
    bytes[1 - 1] = bytes[48 - 1] = bytes[68 - 1] = '\x02';
    return bytes;
}

}  // namespace

TEST(UserRecord, NewCharacterIsWrittenByteForByte) {
    Headless headless("12-14-2026");
    set_skip_on_error();
    MakeNewCharacter();
    messageText = "01-01-2020";  // an old play date never reaches the record
    WriteUserRecord(7);
    ASSERT_EQ(NEW_LINE_8.size(), 130u);
    const std::string expected = "Aldric\r\n"
                                 "1-003\r\n"
                                 "1-003\r\n"
                                 "12-14-2026\r\n"
                                 " 250 \r\n" +
                                 NewHoldings() + "\r\n" +
                                 std::string(23, '\x01') + "\r\n" +
                                 NEW_LINE_8 + "\r\n" +
                                 NEW_LINE_9 + "\r\n"
                                 "M\r\n"
                                 " 1 \r\n"
                                 " 0 \r\n";
    EXPECT_EQ(headless.folder.read("USER7"), expected);
    EXPECT_EQ(headless.folder.files(), std::vector<std::string>{"USER7"});
}

TEST(UserRecord, NewCharacterLoadsBackUnchanged) {
    Headless headless("03-09-2027");
    set_skip_on_error();
    MakeNewCharacter();
    trystToday = 1;
    knownSpells(5) = 2;
    WriteUserRecord(3);
    ScramblePlayerState();
    knownSpells(0) = 9;
    userNumber = 3;
    LoadPlayer();
    EXPECT_EQ(playerName, "Aldric");
    EXPECT_EQ(locationCode, "1-003");
    EXPECT_EQ(revivePoint, "1-003");
    EXPECT_EQ(messageText, "03-09-2027");
    EXPECT_EQ(playerSex, "M");
    const std::vector<std::pair<int16_t, int16_t>> numbers = {
        {turnsLeft, 250}, {experience, 0}, {level, 1}, {hp, 20}, {mp, 10}, {hpMax, 20}, {mpMax, 10},
        {gold, 100}, {evadePct, 5}, {expNext, 40}, {equipped(1), 48}, {equipped(2), 68}, {attackMin, 0},
        {attackMax, 10}, {defense, 5}, {weaponElement, 0}, {playerResist, 0}, {playerWeak, 0}, {strength, 0},
        {gamesCompleted, 0}, {playerPreference, 1}, {trystToday, 1},
    };
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i].first, numbers[i].second) << "number " << i;
    for (int item = 1; item <= 80; ++item)
        EXPECT_EQ(inventory(item), item == 1 || item == 48 || item == 68 ? 1 : 0) << "item " << item;
    for (int spell = 1; spell <= 23; ++spell) EXPECT_EQ(knownSpells(spell), spell == 5 ? 2 : 0) << "spell " << spell;
    EXPECT_EQ(knownSpells(0), 9);  // not part of the record
    EXPECT_EQ(failure_count(), 0u);
}

TEST(UserRecord, SavedLocationsLieOnSubPlaceOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1-003-2", "1-003-1"}, {"5-037-1", "5-037-1"}, {"2-095", "2-095"}, {"0-000", "0-000"},
        // No location code: kept as it is, so a record saved again is unchanged.
        {"", ""}, {"-1", "-1"}, {"1-003-", "1-003-"}, {"1-003-23", "1-003-23"}, {"Tower", "Tower"},
    };
    for (const auto& [location, saved] : cases) {
        SCOPED_TRACE("location \"" + location + "\"");
        Headless headless;
        set_skip_on_error();
        MakeNewCharacter();
        locationCode = location;
        revivePoint = location;
        WriteUserRecord(2);
        EXPECT_EQ(locationCode, location);  // the player state itself is not changed
        EXPECT_EQ(ReadDataLine("USER2", 2), saved);
        EXPECT_EQ(ReadDataLine("USER2", 3), saved);
        ScramblePlayerState();
        userNumber = 2;
        LoadPlayer();
        EXPECT_EQ(locationCode, saved);
        EXPECT_EQ(revivePoint, saved);
        EXPECT_EQ(playerSex, "M");
    }
}

// Every number keeps its 14-column zone whatever its value, and the
// extremes of the game come back unchanged.
TEST(UserRecord, NumberZonesHoldForEveryValue) {
    Headless headless;
    set_skip_on_error();
    const std::vector<int16_t> values = {30000, 25480, -1, 0, -32768, 32767, 999, 99, -5, 7};
    MakeNewCharacter();
    gold = 30000;
    experience = 25480;
    turnsLeft = -1;
    for (int16_t value : values) {
        SCOPED_TRACE(value);
        for (int16_t* number : {&level, &hp, &mp, &hpMax, &mpMax, &evadePct, &expNext, &attackMin, &strength})
            *number = value;
        equipped(1) = equipped(2) = value;
        WriteUserRecord(4);
        std::vector<std::string> lines = harness::FileLines(headless.folder.read("USER4"));
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[4], "-1 ");
        std::string text = int16_to_text(value);
        const std::string& line8 = lines[7];
        EXPECT_EQ(line8.substr(0, 14), " 25480        ");
        EXPECT_EQ(line8.substr(14, 14), text + std::string(14 - text.size(), ' '));
        EXPECT_EQ(line8.substr(6 * 14, 14), " 30000        ");
        EXPECT_EQ(line8.substr(9 * 14), text + " ");
        EXPECT_EQ(lines[8].substr(0, 14), text + std::string(14 - text.size(), ' '));
        EXPECT_EQ(lines[8].size(), 8 * 14 + 3u);
        ScramblePlayerState();
        userNumber = 4;
        LoadPlayer();
        EXPECT_EQ(gold, 30000);
        EXPECT_EQ(experience, 25480);
        EXPECT_EQ(turnsLeft, -1);
        EXPECT_EQ(level, value);
        EXPECT_EQ(expNext, value);
        EXPECT_EQ(equipped(1), value);
        EXPECT_EQ(equipped(2), value);
        EXPECT_EQ(attackMin, value);
        EXPECT_EQ(strength, value);
        EXPECT_EQ(attackMax, 10);
        EXPECT_EQ(gamesCompleted, 0);
    }
}

// Every value a holding can reach (a weapon sharpened as far as its damage
// range allows, a full coffer) and every spell value comes back unchanged,
// while the record keeps its twelve lines for readers of single lines.
TEST(UserRecord, EveryEntryValueComesBack) {
    Headless headless;
    set_skip_on_error();
    MakeNewCharacter();
    playerPreference = 3;
    for (int first = -1; first <= 1100; first += 80) {
        SCOPED_TRACE(first);
        for (int item = 1; item <= 80; ++item) inventory(item) = static_cast<int16_t>(first + item - 1);
        for (int spell = 1; spell <= 23; ++spell) knownSpells(spell) = static_cast<int16_t>((first + spell - 1) % 300);
        if (first == -1) {
            inventory(80) = -32768;
            knownSpells(23) = 32767;
        }
        Indexed<int16_t, 1, 80> writtenItems = inventory;
        Indexed<int16_t, 0, 24> writtenSpells = knownSpells;
        WriteUserRecord(5);

        std::vector<std::string> lines = harness::FileLines(headless.folder.read("USER5"));
        ASSERT_GE(lines.size(), 12u);
        EXPECT_LE(lines.size(), 13u);
        EXPECT_EQ(lines[5].size(), 80u);
        EXPECT_EQ(lines[6].size(), 23u);
        EXPECT_EQ(lines[5].find_first_of("\r\n\x1a"), std::string::npos);
        EXPECT_EQ(lines[6].find_first_of("\r\n\x1a"), std::string::npos);
        EXPECT_EQ(ReadDataLine("USER5", 1), "Aldric");
        EXPECT_EQ(ReadDataLine("USER5", 2), "1-003");
        EXPECT_EQ(ReadDataLine("USER5", 10), "M");
        EXPECT_EQ(ReadDataLine("USER5", 11), " 3 ");
        EXPECT_EQ(ReadDataLine("USER5", 12), " 0 ");

        ScramblePlayerState();
        userNumber = 5;
        LoadPlayer();
        for (int item = 1; item <= 80; ++item) ASSERT_EQ(inventory(item), writtenItems(item)) << "item " << item;
        for (int spell = 1; spell <= 23; ++spell)
            ASSERT_EQ(knownSpells(spell), writtenSpells(spell)) << "spell " << spell;
        EXPECT_EQ(playerPreference, 3);
        EXPECT_EQ(trystToday, 0);
    }
    EXPECT_EQ(failure_count(), 0u);
}

// An entry without a safe byte stands in its line as the nearest value that
// has one, a held item staying held; its exact value follows line 12.
TEST(UserRecord, EntriesWithoutASafeByteForm) {
    Headless headless("12-14-2026");
    set_skip_on_error();
    MakeNewCharacter();
    inventory(46) = 9;    // the coffer holding 800 gold
    inventory(48) = 25;   // the weapon sharpened by 24
    inventory(50) = 12;
    inventory(51) = 300;
    knownSpells(2) = -3;
    WriteUserRecord(6);
    std::vector<std::string> lines = harness::FileLines(headless.folder.read("USER6"));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[5][46 - 1], '\x09');
    EXPECT_EQ(lines[5][48 - 1], '\x19');
    EXPECT_EQ(lines[5][50 - 1], '\x0c');
    EXPECT_EQ(lines[5][51 - 1], '\xff');
    EXPECT_EQ(lines[6][2 - 1], '\x00');
    EXPECT_EQ(lines[11], " 0 ");
    EXPECT_EQ(lines[12], " 46  9  48  25  50  12  51  300  102 -3 ");
}

// Values next to the ones without a byte keep the plain form: their byte in
// place and no line after line 12.
TEST(UserRecord, ValuesWithABytePlainForm) {
    Headless headless;
    set_skip_on_error();
    MakeNewCharacter();
    const std::vector<int16_t> values = {-1, 8, 10, 11, 13, 24, 26, 254, 0};
    for (size_t i = 0; i < values.size(); ++i) inventory(static_cast<int>(i) + 1) = values[i];
    knownSpells(1) = -1;
    knownSpells(2) = 254;
    WriteUserRecord(11);
    std::vector<std::string> lines = harness::FileLines(headless.folder.read("USER11"));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[5].substr(0, 9), std::string("\x00\x09\x0b\x0c\x0e\x19\x1b\xff\x01", 9));
    EXPECT_EQ(lines[6].substr(0, 3), std::string("\x00\xff\x01", 3));
}

// Keys on the line after line 12 that name no entry are passed over.
TEST(UserRecord, ExactValuesWithForeignKeysAreSkipped) {
    Headless headless;
    set_skip_on_error();
    MakeNewCharacter();
    WriteUserRecord(8);
    headless.folder.write("USER8", headless.folder.read("USER8") + " 0  5  81  5  124  5  46  9  100  5 \r\n");
    ScramblePlayerState();
    userNumber = 8;
    LoadPlayer();
    EXPECT_EQ(inventory(46), 9);
    EXPECT_EQ(inventory(1), 1);
    EXPECT_EQ(inventory(80), 0);
    EXPECT_EQ(knownSpells(1), 0);
    EXPECT_EQ(knownSpells(23), 0);
    EXPECT_EQ(failure_count(), 0u);
}

TEST(UserRecord, ElevenLineRecordKeepsTheTrystFlag) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("USER9", "Brenna\r\n3-070\r\n3-070\r\n12-13-2026\r\n 40 \r\n" + NewHoldings() + "\r\n" +
                                       std::string(23, '\x02') + "\r\n" + NEW_LINE_8 + "\r\n" + NEW_LINE_9 +
                                       "\r\nF\r\n 4 \r\n");
    ScramblePlayerState();
    trystToday = 1;
    userNumber = 9;
    LoadPlayer();
    EXPECT_EQ(trystToday, 1);
    EXPECT_EQ(playerName, "Brenna");
    EXPECT_EQ(messageText, "12-13-2026");
    EXPECT_EQ(turnsLeft, 40);
    EXPECT_EQ(knownSpells(23), 1);
    EXPECT_EQ(equipped(1), 48);
    EXPECT_EQ(gamesCompleted, 0);
    EXPECT_EQ(playerSex, "F");
    EXPECT_EQ(playerPreference, 4);
    EXPECT_EQ(failure_count(), 0u);
}

// Numbers are read by the number-field rule: blanks and one comma or line
// end close a field, decimals round to even, a field without a number or
// out of range reads as 0. Short byte lines give -1 past their end.
TEST(UserRecord, HandWrittenRecordReadsByTheFieldRules) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("USER12", "Cade\r\n4-010\r\n4-001\r\n12-01-2026\r\n   251.5\r\n"
                                    "\x02\x05\x03\r\n"
                                    "\x03\x02" + std::string(28, '\x04') + "\r\n"
                                    "100,2,40000,abc, 2.5  ,3.5 1e2 -7 8 9\r\n"
                                    " 70 1 12 15 2 3 4 5 6\n"
                                    "H\n"
                                    " 5\r\n"
                                    " 1");
    ScramblePlayerState();
    userNumber = 12;
    LoadPlayer();
    EXPECT_EQ(turnsLeft, 252);
    EXPECT_EQ(inventory(1), 1);
    EXPECT_EQ(inventory(2), 4);
    EXPECT_EQ(inventory(3), 2);
    EXPECT_EQ(inventory(4), -1);
    EXPECT_EQ(inventory(80), -1);
    EXPECT_EQ(knownSpells(1), 2);
    EXPECT_EQ(knownSpells(23), 3);
    EXPECT_EQ(knownSpells(24), 4321);  // bytes past the last spell are ignored
    EXPECT_EQ(experience, 100);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(hp, 0);   // 40000 is out of range
    EXPECT_EQ(mp, 0);   // no number
    EXPECT_EQ(hpMax, 2);
    EXPECT_EQ(mpMax, 4);
    EXPECT_EQ(gold, 100);
    EXPECT_EQ(evadePct, -7);
    EXPECT_EQ(expNext, 8);
    EXPECT_EQ(equipped(1), 9);
    EXPECT_EQ(equipped(2), 70);
    EXPECT_EQ(defense, 15);
    EXPECT_EQ(gamesCompleted, 6);
    EXPECT_EQ(playerSex, "H");
    EXPECT_EQ(playerPreference, 5);
    EXPECT_EQ(trystToday, 1);
}

TEST(UserRecord, MissingRecordLoadsTheEmptyState) {
    Headless headless;
    set_skip_on_error();
    ScramblePlayerState();
    userNumber = 99;
    LoadPlayer();
    EXPECT_EQ(playerName, "");
    EXPECT_EQ(locationCode, "");
    EXPECT_EQ(revivePoint, "");
    EXPECT_EQ(messageText, "");
    EXPECT_EQ(playerSex, "");
    for (int16_t number : {turnsLeft, experience, level, hp, mp, hpMax, mpMax, gold, evadePct, expNext, equipped(1),
                           equipped(2), attackMin, attackMax, defense, weaponElement, playerResist, playerWeak,
                           strength, gamesCompleted, playerPreference, trystToday})
        EXPECT_EQ(number, 0);
    for (int item = 1; item <= 80; ++item) EXPECT_EQ(inventory(item), -1) << "item " << item;
    for (int spell = 1; spell <= 23; ++spell) EXPECT_EQ(knownSpells(spell), -1) << "spell " << spell;
    EXPECT_EQ(knownSpells(0), 4321);
    EXPECT_EQ(knownSpells(24), 4321);
    EXPECT_TRUE(headless.folder.files().empty());
}

// Before the error policy is armed a missing record is reported once, in
// the error box; after a Yes the empty state is loaded.
TEST(UserRecord, MissingRecordAtStartUpShowsOneBox) {
    Headless headless;
    PushKeys("y");
    ScramblePlayerState();
    userNumber = 1;
    EXPECT_EQ(RunGame(LoadPlayer), Outcome::Returned);
    EXPECT_EQ(failure_count(), 1u);
    EXPECT_EQ(last_failure_number(), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(playerName, "");
    EXPECT_EQ(inventory(46), -1);
}

// A record written for another character carries today's date and replaces
// the earlier file whole.
TEST(UserRecord, RewriteReplacesTheEarlierRecord) {
    Headless headless("06-30-2027");
    set_skip_on_error();
    MakeNewCharacter();
    inventory(46) = 9;
    WriteUserRecord(10);
    inventory(46) = 2;
    WriteUserRecord(10);
    std::vector<std::string> lines = harness::FileLines(headless.folder.read("USER10"));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[3], "06-30-2027");
    EXPECT_EQ(lines[5][46 - 1], '\x03');
    EXPECT_EQ(headless.folder.files(), std::vector<std::string>{"USER10"});
}
