// The item and spell lists and the effect records.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "records/lists.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

struct ListReader {
    const char* file;
    std::function<std::string(int16_t)> read;
};

}  // namespace

// Each reader reads its own file, with the line arithmetic of the data-file
// routines: a number of 1 or less reads line 1, one past the end gives "".
TEST(ItemLists, EachReaderReadsLineNOfItsFile) {
    Headless headless;
    set_skip_on_error();
    const std::vector<ListReader> readers = {
        {"item.lst", ReadItemName},          {"item.dsc", ReadItemDescription},
        {"magic.lst", ReadSpellName},        {"magic.dsc", ReadSpellDescription},
        {"mp.cst", ReadSpellCost},
    };
    for (const ListReader& reader : readers) {
        std::string name = reader.file;
        headless.folder.write(name, name + " one\r\n" + name + " two\r\n" + name + " three\r\n");
    }
    for (const ListReader& reader : readers) {
        SCOPED_TRACE(reader.file);
        std::string name = reader.file;
        EXPECT_EQ(reader.read(1), name + " one");
        EXPECT_EQ(reader.read(0), name + " one");
        EXPECT_EQ(reader.read(-4), name + " one");
        EXPECT_EQ(reader.read(3), name + " three");
        EXPECT_EQ(reader.read(4), "");
    }
}

TEST(ItemLists, MissingListGivesEmptyText) {
    Headless headless;
    set_skip_on_error();
    EXPECT_EQ(ReadItemName(1), "");
    EXPECT_EQ(ReadSpellCost(5), "");
    EXPECT_TRUE(headless.folder.files().empty());
}

TEST(ItemLists, SpellCostKeepsTheTextOfItsLine) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("MP.CST", "3\r\n 12\r\n");
    EXPECT_EQ(ReadSpellCost(2), " 12");
}

namespace {

struct EffectCase {
    int16_t id;
    int16_t secondLine;
    int16_t code;
    int16_t consumption;
    const char* argument;
};

}  // namespace

TEST(EffectRecords, LineArithmeticAndColumns) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("item.eff",
                          "311Hello there\r\n"  // 1: item 1 use line
                          "-2 050 2 0\r\n"      // 2: item 1 battle line (armour stats)
                          "05\r\n"              // 3: item 2 use line, two characters only
                          "1A9xyz\r\n"          // 4: item 2 battle line
                          " 52 30\r\n"          // 5: item 3 use line
                          "-1 010020 1\r\n"     // 6: item 3 battle line (weapon stats)
                          ".5\r\n"              // 7: item 4 use line
                          "\r\n");              // 8: item 4 battle line, empty
    const std::vector<EffectCase> cases = {
        {1, 0, 31, 1, "Hello there"},
        {1, 5, 31, 1, "Hello there"},   // any second-line value but 1 reads the use line
        {1, 1, -2, 0, "050 2 0"},
        {0, 0, 31, 1, "Hello there"},   // line -1 reads line 1
        {0, 1, 31, 1, "Hello there"},   // line 0 reads line 1
        {2, 0, 5, 0, ""},
        {2, 1, 1, 9, "xyz"},            // "1A": the letter ends the number
        {3, 0, 5, 2, " 30"},            // a blank before the digit is skipped
        {3, 1, -1, 0, "010020 1"},
        {4, 0, 0, 0, ""},               // ".5" rounds to the even 0
        {4, 1, 0, 0, ""},
        {5, 1, 0, 0, ""},               // past the last line: no effect
        {-20000, 1, 0, 0, ""},          // a line number beyond the integer range
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", second line " << c.secondLine);
        effectCode = 77;
        effectConsumption = 77;
        messageText = "left over";
        effectResult = 5;
        ReadEffect(c.id, c.secondLine, "item.eff");
        EXPECT_EQ(effectCode, c.code);
        EXPECT_EQ(effectConsumption, c.consumption);
        EXPECT_EQ(messageText, c.argument);
        EXPECT_EQ(effectResult, 5);
    }
}

TEST(EffectRecords, ItemsAndSpellsKeepTheirOwnFiles) {
    Headless headless;
    set_skip_on_error();
    headless.folder.write("item.eff", "111item use\r\n121item battle\r\n");
    headless.folder.write("MAGIC.EFF", "210spell use\r\n220spell battle\r\n");
    ReadEffect(1, 1, "magic.eff");
    EXPECT_EQ(effectCode, 22);
    EXPECT_EQ(messageText, "spell battle");
    ReadEffect(1, 0, "item.eff");
    EXPECT_EQ(effectCode, 11);
    EXPECT_EQ(messageText, "item use");
}

TEST(EffectRecords, MissingFileGivesNoEffect) {
    Headless headless;
    set_skip_on_error();
    effectCode = 12;
    effectConsumption = 3;
    messageText = "stale";
    ReadEffect(7, 1, "magic.eff");
    EXPECT_EQ(effectCode, 0);
    EXPECT_EQ(effectConsumption, 0);
    EXPECT_EQ(messageText, "");
}

// An effect file that is there but cannot be read (a failing disk, a file
// the system does not let the game read) gives no effect and uses nothing
// up, and its message says so, with the file and why: an item or spell that
// silently does nothing is never taken for one without an effect.
TEST(EffectRecords, AFileThatCannotBeReadGivesNoEffectAndSaysWhy) {
    const std::pair<int, std::string> failures[] = {
        {EIO, "the disk failed (input/output error)"},
        {EACCES, "the system does not let the game read it (permission denied)"},
    };
    for (const char* file : {"item.eff", "magic.eff"}) {
        for (int16_t battleLine : {0, 1}) {
            for (const auto& [error, cause] : failures) {
                SCOPED_TRACE(std::string(file) + (battleLine ? ", battle line, " : ", use line, ") + cause);
                Headless headless;
                set_skip_on_error();
                headless.folder.write(file, "1111\r\n1211\r\n");
                FailDataRead(1, error);
                ReadEffect(1, battleLine, file);
                EXPECT_EQ(effectCode, 0);
                EXPECT_EQ(effectConsumption, 0);
                EXPECT_EQ(messageText, "|12data/" + std::string(file) + " could not be read: " + cause + ".");
            }
        }
    }
}
