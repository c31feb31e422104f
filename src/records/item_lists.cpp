// The item and spell lists and their effect records. Nothing is held in
// memory: every call reads its line from the file at that moment.
#include <algorithm>

#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

// Column layout of an effect line.
constexpr size_t CODE_WIDTH = 2;        // characters 1-2: the effect code
constexpr size_t CONSUMPTION_AT = 2;    // character 3: items one use takes
constexpr size_t ARGUMENT_FROM = 3;     // characters 4 on: the argument text

}  // namespace

std::string ReadItemName(int16_t item) { return ReadDataLine("item.lst", item); }

std::string ReadItemDescription(int16_t item) { return ReadDataLine("item.dsc", item); }

std::string ReadSpellName(int16_t spell) { return ReadDataLine("magic.lst", spell); }

std::string ReadSpellDescription(int16_t spell) { return ReadDataLine("magic.dsc", spell); }

std::string ReadSpellCost(int16_t spell) { return ReadDataLine("mp.cst", spell); }

void ReadEffect(int16_t id, int16_t secondLine, const std::string& fileName) {
    int32_t wanted = secondLine == 1 ? 2 * int32_t{id} : 2 * int32_t{id} - 1;
    int16_t lineNumber = 0;
    // An id so far out that its line number overflows has no effect line.
    uint64_t before = failure_count();
    std::string line = store_int16(lineNumber, wanted) ? ReadDataLine(fileName, lineNumber) : "";
    // A list that is there but could not be read has no effect to give,
    // and says why where the effect's message would stand.
    if (failure_count() != before && IsReadError(last_failure_number())) {
        effectCode = 0;
        effectConsumption = 0;
        messageText = "|12" + CouldNotBe("read", fileName);
        return;
    }
    effectCode = real_to_int16(text_to_number(line.substr(0, CODE_WIDTH)));
    effectConsumption = real_to_int16(text_to_number(line.substr(std::min(CONSUMPTION_AT, line.size()), 1)));
    messageText = line.size() > ARGUMENT_FROM ? line.substr(ARGUMENT_FROM) : "";
}

}  // namespace dravenmoor
