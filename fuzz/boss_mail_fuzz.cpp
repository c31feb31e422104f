// The boss characters' daily turn: Tolmund's mailbox answered and his reply
// file read, on the shipped boss data with two players (Zarina and Yorick,
// users 4 and 5) who can send them mail.
//
// Input: Tolmund's mailbox, his reply file (the shipped one when empty).
//
// Promises: the turn returns; no proposal is left in a boss's mailbox; a
// reply file is rewritten only when it holds its ten replies and an index,
// and then keeps its replies, gets an index from 1 to 10 and holds no
// promise; Tolmund staples at most one reply to anybody; no more answers are
// mailed or news lines told than the mailbox held proposals; every mailbox
// is whole, and no line of it holds a byte that would end a line or the
// file; each boss sleeps once on its square; no file is left open.
#include "fuzz/fuzz_support.h"
#include "records/lists.h"
#include "records/user_record.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const std::string TODAY = "03-02-2027";
const std::string REPLY_HEADLINE = "|13Tolmund stapled a message to your back while you slept.";

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 2);
    Run run(false, TODAY);
    CopyShipped({"USER1", "USER2", "USER3", "TOLM.RES", "HARR.RES", "QUIL.RES", "NEWS.TDY"});
    Write(PASSWORD_LIST, "*\r\n*\r\n*\r\n*\r\n*\r\n");
    Write(HANDLE_LIST, "Tolmund\r\nHarro\r\nQuillmere\r\nZarina\r\nYorick\r\n");
    for (int16_t user : {4, 5}) {
        ResetPlayerState();
        playerName = user == 4 ? "Zarina" : "Yorick";
        locationCode = revivePoint = "1-003";
        WriteUserRecord(user, "03-01-2027");
    }
    Write("NEWS.TDY", TODAY + "\r\n|09Sunny.\r\n");
    Write("MAIL1.ML", parts[0]);
    if (!parts[1].empty()) Write("TOLM.RES", parts[1]);
    std::vector<std::string> mailbox = Lines(parts[0]);
    std::vector<std::string> replies = Lines(Read("TOLM.RES"));
    size_t proposals = Count(mailbox, "%s");

    // An error box (a reply file too short to read) is answered with yes.
    SetScriptEndHook([] { return std::string("y"); });
    Expect(Play(PlayBossTurns) == harness::Outcome::Returned, "the turn returns");
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();

    for (int16_t boss = 1; boss <= 3; ++boss)
        Expect(Count(Lines(Read("MAIL" + std::to_string(boss) + ".ML")), "%s") == 0,
               "no proposal is left in a boss's mailbox");
    // A reply file is rewritten only whole: its ten replies, the next
    // index, and no promise left once the reply is mailed.
    std::vector<std::string> after = Lines(Read("TOLM.RES"));
    if (after != replies) {
        std::string file;
        for (const std::string& line : after) file += line + "\n";
        Expect(replies.size() >= 11 && after.size() == 11, "a rewritten reply file holds no promise:\n" + file);
        Expect(std::equal(replies.begin(), replies.begin() + 10, after.begin()), "the replies are kept");
        double index = text_to_number(after[10]);
        Expect(index >= 1 && index <= 10 && index == static_cast<int>(index),
               "the next reply is one of the ten (\"" + after[10] + "\")");
    }

    size_t stapled = 0, answers = 0;
    for (int16_t user = 1; user <= 5; ++user) {
        std::string bytes = Read("MAIL" + std::to_string(user) + ".ML");
        Expect(bytes.empty() || bytes.ends_with("\r\n"), "every mailbox ends with a whole line");
        for (size_t at = 0; at < bytes.size(); ++at) {
            char c = bytes[at];
            bool lineEnd = c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
            if (lineEnd) {
                ++at;
                continue;
            }
            Expect(c != '\r' && c != '\n' && c != '\x1a', "no mailed line holds a byte that ends a line or the file");
        }
        std::vector<std::string> lines = Lines(bytes);
        stapled += Count(lines, REPLY_HEADLINE);
        answers += Count(lines, "%y") + Count(lines, "%n");
    }
    Expect(stapled <= 1, "Tolmund staples at most one reply a day");
    Expect(answers <= proposals, "no more answers are mailed than the mailbox held proposals");
    Expect(Lines(Read("NEWS.TDY")).size() <= 2 + proposals, "no more news is told than there were proposals");

    for (int16_t boss = 1; boss <= 3; ++boss) {
        userNumber = boss;
        LoadPlayer();
        Expect(messageText == TODAY, "each boss's turn is done for today");
        std::string list = SleepersListName(revivePoint);
        if (!list.empty()) Expect(Count(Lines(Read(list)), playerName) == 1, "each boss sleeps once on its square");
    }
    return 0;
}
