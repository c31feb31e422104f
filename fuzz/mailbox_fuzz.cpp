// Mailboxes: the player's mailbox delivered, its proposals answered with
// the player's keys.
//
// Input: the mailbox of user 4 (Zarina, 1000 experience), the keys. Once
// the keys are used up every question is answered yes.
//
// Promises: the delivery returns; what is left of the mailbox is only the
// mail that the delivery sent to its own reader, and a second delivery
// leaves no mailbox; every answer mailed is a whole message, and no more
// answers are mailed or news lines told than the mailbox held proposals;
// the experience stays from 0 to its maximum and the record holds what the
// delivery changed; the cursor stays on the screen; no file is left open.
#include "fuzz/fuzz_support.h"
#include "records/lists.h"
#include "records/user_record.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

constexpr int16_t READER = 4;
const char* const HANDLES[] = {"Tolmund", "Harro", "Quillmere", "Zarina", "Yorick"};

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool EndsEveryLine(const std::string& bytes) { return bytes.empty() || bytes.ends_with("\r\n"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 2);
    Run run;
    std::string passwords, handles;
    for (int16_t user = 1; user <= 5; ++user) {
        passwords += "*\r\n";
        handles += std::string(HANDLES[user - 1]) + "\r\n";
        ResetPlayerState();
        playerName = HANDLES[user - 1];
        locationCode = revivePoint = "1-003";
        experience = 1000;
        WriteUserRecord(user);
    }
    Write(PASSWORD_LIST, passwords);
    Write(HANDLE_LIST, handles);
    Write("NEWS.TDY", "03-02-2027\r\n|09Sunny.\r\n");
    Write("MAIL4.ML", parts[0]);
    std::vector<std::string> mailbox = Lines(parts[0]);
    size_t proposals = Count(mailbox, "%s");

    userNumber = READER;
    LoadPlayer();
    registered = 1;
    PlayKeys(parts[1], "y", 400);
    Expect(Play(DeliverMail) == harness::Outcome::Returned, "the delivery returns");
    ExpectCursorsOnScreen();
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();
    Expect(experience >= 0 && experience <= EXPERIENCE_MAX, "the experience stays from 0 to its maximum");
    int16_t delivered = experience;
    LoadPlayer();
    Expect(experience == delivered, "the record holds what the delivery changed");

    size_t answers = 0;
    for (int16_t user = 1; user <= 5; ++user) {
        std::string bytes = Read("MAIL" + std::to_string(user) + ".ML");
        Expect(EndsEveryLine(bytes), "every message mailed is whole");
        std::vector<std::string> lines = Lines(bytes);
        answers += Count(lines, "%y") + Count(lines, "%n");
    }
    Expect(answers <= proposals, "no more answers are mailed than the mailbox held proposals");
    Expect(Lines(Read("NEWS.TDY")).size() <= 2 + proposals, "no more news is told than there were proposals");
    std::vector<std::string> left = Lines(Read("MAIL4.ML"));
    for (const std::string& line : left)
        Expect(line != "%s" && line != "%p", "only answers mailed to the reader itself are left");

    PlayKeys("", "y", 400);
    Expect(Play(DeliverMail) == harness::Outcome::Returned, "the second delivery returns");
    Expect(!Exists("MAIL4.ML"), "a mailbox delivered twice is gone");
    return 0;
}
