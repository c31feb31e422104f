// The journal of a change of several files, found at the start: carried
// out, set aside as damaged, or kept for the next start.
//
// Input: the journal's bytes (data/CHANGES.JNL); a second part whose first
// byte, when odd, has the harness sign the journal anew (its check line
// replaced by the right one), so that damaged contents get past the check
// and reach the reader of its lines and names.
//
// Promises: a journal that fails its check is set aside whole and changes
// nothing else; no file is made but the game's own data files that a change
// may write (user records, mailboxes, sleepers lists, today's news, the
// score list and its backup) and the set-aside journal; a journal carried
// out is gone, and a second start changes nothing; one that could not be
// finished is kept as it was; no file is left open and no scratch file.
#include <zlib.h>

#include <cstdio>
#include <map>

#include "fuzz/fuzz_support.h"
#include "records/data_files.h"
#include "records/journal.h"
#include "records/lists.h"
#include "records/score_list.h"
#include "records/user_record.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const std::string JOURNAL = "CHANGES.JNL";

// The journal's body (up to its last line) with the right check line.
std::string Signed(const std::string& bytes) {
    std::string body = bytes;
    if (body.ends_with("\r\n")) body.resize(body.size() - 2);
    size_t last = body.rfind("\r\n");
    body = last == std::string::npos ? std::string() : body.substr(0, last + 2);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    char check[32];
    std::snprintf(check, sizeof check, "Check %08lX\r\n", crc);
    return body + check;
}

bool DigitsOnly(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a change may make a file of this name.
bool MayBeMade(const std::string& name) {
    if (name == TODAYS_NEWS_FILE || name == SCORE_LIST || name == "DRVSCORE.LBK") return true;
    if (name.starts_with("USER") && DigitsOnly(name.substr(4))) return true;
    if (name.starts_with("MAIL") && name.ends_with(".ML") && DigitsOnly(name.substr(4, name.size() - 7))) return true;
    if (name.size() == 9 && name.ends_with(".SLP") && IsLocationCode(name.substr(0, 5))) return true;
    return name.starts_with("CHANGES.BAD");
}

std::map<std::string, std::string> Folder(const harness::GameFolder& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.files()) files[name] = folder.read(name);
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 2);
    Run run(false);
    ResetPlayerState();
    for (int16_t user = 1; user <= 2; ++user) {
        ResetPlayerState();
        playerName = user == 1 ? "Brannoc" : "Zarina";
        locationCode = revivePoint = "1-003";
        WriteUserRecord(user);
    }
    Write("MAIL2.ML", "|12An old note\r\n%p\r\n");
    Write(TODAYS_NEWS_FILE, "03-02-2027\r\n|03Sunny\r\n");
    Write("1-003.SLP", "Zarina\r\nHarro\r\n");
    std::string journal = parts[0];
    if (!parts[1].empty() && (static_cast<uint8_t>(parts[1][0]) & 1) != 0) journal = Signed(journal);
    Write(JOURNAL, journal);
    const std::map<std::string, std::string> before = Folder(run.folder);

    std::vector<StartingChanges> found;
    Expect(Play([&] { found = FinishInterruptedChanges(); }) == harness::Outcome::Returned, "the start returns");
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();
    const std::map<std::string, std::string> after = Folder(run.folder);
    for (const auto& [name, bytes] : after)
        Expect(before.count(name) != 0 || MayBeMade(name), "only the game's own data files are made: " + name);
    Expect(found.size() <= 1, "one journal, one outcome");
    if (found.empty()) {
        Expect(after == before, "without a journal to finish nothing changes");
        return 0;
    }
    const StartingChanges& outcome = found.front();
    switch (outcome.outcome) {
        case StartingChanges::Outcome::SetAside: {
            std::map<std::string, std::string> expected = before;
            expected.erase(JOURNAL);
            expected[outcome.setAsideAs] = journal;
            Expect(after == expected, "a damaged journal is set aside whole and changes nothing else");
            break;
        }
        case StartingChanges::Outcome::Finished: {
            Expect(after.count(JOURNAL) == 0, "a journal carried out is gone");
            std::vector<StartingChanges> again;
            Play([&] { again = FinishInterruptedChanges(); });
            Expect(again.empty() && Folder(run.folder) == after, "a second start changes nothing");
            break;
        }
        case StartingChanges::Outcome::Blocked:
            Expect(after.count(JOURNAL) != 0 && after.at(JOURNAL) == journal, "an unfinished journal is kept as it was");
            Expect(!outcome.problem.empty(), "an unfinished journal says why");
            break;
        case StartingChanges::Outcome::None:
            Broken("a journal that is there has an outcome");
    }
    return 0;
}
