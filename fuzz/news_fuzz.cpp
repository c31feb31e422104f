// The news: the roll-over at the day's first start, then the news log paged
// through with the player's keys.
//
// Input: today's news file, yesterday's, the keys. Once the keys are used
// up the log is given Q.
//
// Promises of the roll-over: a today's file of another day becomes
// yesterday's byte for byte and a new day begins with the date and a
// weather line; a today's file of today changes nothing; without a today's
// file yesterday's stays; neither day's news is lost; a second start on the
// same day changes nothing; no error box while there is news to roll over
// (a today's file with a line, or only yesterday's).
// Promises of the log: it returns with its farewell and no key left for the
// caller, its footer stands on row 21 at every wait, the cursor stays on
// the screen, no file is left open and the news is only read.
#include "effects/effects.h"
#include "fuzz/fuzz_support.h"
#include "visit/visit.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

const std::string TODAY = "03-02-2027";

struct NewsFiles {
    bool today = false, yesterday = false;
    std::string todayBytes, yesterdayBytes;
};

NewsFiles Current() { return {Exists("NEWS.TDY"), Exists("NEWS.YST"), Read("NEWS.TDY"), Read("NEWS.YST")}; }

bool Same(const NewsFiles& a, const NewsFiles& b) {
    return a.today == b.today && a.yesterday == b.yesterday && a.todayBytes == b.todayBytes &&
           a.yesterdayBytes == b.yesterdayBytes;
}

int errorBoxes = 0;
std::string errorBox;  // the screen of the last error box

void RollOver() {
    errorBoxes = 0;
    SetKeyWaitHook([] {
        if (ScreenText().find("Unhandled Error") == std::string::npos) return;
        ++errorBoxes;
        errorBox = ScreenText();
    });
    SetScriptEndHook([] { return std::string("y"); });
    Expect(Play(RollOverNews) == harness::Outcome::Returned, "the roll-over returns");
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    Run run(false, TODAY);
    if (!parts[0].empty()) Write("NEWS.TDY", parts[0]);
    if (!parts[1].empty()) Write("NEWS.YST", parts[1]);
    NewsFiles before = Current();

    RollOver();
    NewsFiles after = Current();
    std::vector<std::string> oldToday = Lines(before.todayBytes);
    bool ofToday = before.today && !oldToday.empty() && oldToday[0] == TODAY;
    if (ofToday) {
        Expect(Same(before, after), "a today's file of today changes nothing");
    } else {
        std::vector<std::string> newToday = Lines(after.todayBytes);
        Expect(after.today && newToday.size() == 2 && newToday[0] == TODAY, "a new day begins with its date and weather");
        if (before.today)
            Expect(after.yesterday && after.yesterdayBytes == before.todayBytes, "today's news becomes yesterday's");
        else
            Expect(after.yesterday == before.yesterday && after.yesterdayBytes == before.yesterdayBytes,
                   "without a today's file yesterday's stays");
    }
    // An empty today's file (no date to read) is reported: that box is kept.
    bool news = before.today ? !oldToday.empty() : before.yesterday;
    if (news) Expect(errorBoxes == 0, "no error box while there is news:\n" + errorBox);
    RollOver();
    Expect(Same(after, Current()), "a second start on the same day changes nothing");

    set_skip_on_error();
    PlayKeys(parts[2], "q", 3);
    SetKeyWaitHook([] { Expect(harness::Row(21).find("(Q)uit") != std::string::npos, "the footer stands on row 21"); });
    Expect(Play([] { ApplyEffect(EFFECT_NEWS_LOG, 0, 0); }) == harness::Outcome::Returned, "Q closes the log");
    Expect(messageText == "You pocket the news log." && keyPressed.empty(), "the log ends with its farewell");
    ExpectCursorsOnScreen();
    ExpectNoOpenFiles();
    Expect(Same(after, Current()), "the log only reads the news");
    return 0;
}
