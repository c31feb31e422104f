// The score list: the player's entry merged into it and the rankings screen
// built from it and shown.
//
// Input: the score list, the rankings template (the shipped one when
// empty), and the player's experience (two bytes) and completions (one).
//
// Promises: the list grows by at most one entry; the player stands in it
// exactly once; every other entry is kept, in its order; the backup is the
// list as it was; the rankings screen holds the template's head and at most
// 18 entries; the cursor stays on the screen; no file is left open.
#include "fuzz/fuzz_support.h"
#include "records/score_list.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const std::string HANDLE = "Zarina";

using Entry = std::pair<std::string, std::string>;

std::vector<Entry> Entries(const std::vector<std::string>& lines) {
    std::vector<Entry> entries;
    for (size_t i = 0; i < lines.size(); i += 2) entries.emplace_back(lines[i], i + 1 < lines.size() ? lines[i + 1] : "");
    return entries;
}

// The handle an entry is merged by: columns 15 to 26, trailing blanks cut.
std::string HandleOf(const Entry& entry) {
    return trim_right(entry.first.size() > 14 ? entry.first.substr(14, 12) : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    Run run;
    ResetPlayerState();
    playerName = HANDLE;
    locationCode = revivePoint = "1-003";
    const std::string& numbers = parts[2];
    if (numbers.size() >= 3) {
        experience = static_cast<int16_t>(static_cast<uint8_t>(numbers[0]) << 8 | static_cast<uint8_t>(numbers[1]));
        gamesCompleted = static_cast<uint8_t>(numbers[2]);
    }
    if (!parts[0].empty()) Write(SCORE_LIST, parts[0]);
    if (parts[1].empty())
        CopyShipped({"RANKTEMP.ANS"});
    else
        Write("RANKTEMP.ANS", parts[1]);
    std::vector<std::string> before = Lines(parts[0]);

    PlayKeys("", "x", 1);
    Expect(Play([] { ShowRankings(1); }) == harness::Outcome::Returned, "the rankings wait for one key");
    ExpectCursorsOnScreen();
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();

    std::vector<std::string> after = Lines(Read(SCORE_LIST));
    std::vector<Entry> oldEntries = Entries(before);
    std::vector<Entry> newEntries = Entries(after);
    Expect(newEntries.size() <= oldEntries.size() + 1, "the list grows by at most one entry");
    std::vector<Entry> others;
    size_t mine = 0;
    for (const Entry& entry : newEntries) {
        if (HandleOf(entry) == HANDLE)
            ++mine;
        else
            others.push_back(entry);
    }
    Expect(mine == 1, "the player stands in the list exactly once");
    std::vector<Entry> kept;
    for (const Entry& entry : oldEntries)
        if (HandleOf(entry) != HANDLE) kept.push_back(entry);
    Expect(others == kept, "every other entry is kept, in its order");
    if (!before.empty()) Expect(Lines(Read("DRVSCORE.LBK")) == before, "the backup is the list as it was");
    std::vector<std::string> screen = Lines(Read("DRAVHIGH.ANS"));
    Expect(screen.size() <= 4 + 18 + 1, "the rankings screen holds at most 18 entries");
    return 0;
}
