// Documents: a text document paged through with the player's keys, with
// the demo page's art playing while it waits.
//
// Input: the document, the demo art, the keys. Once the keys are used up
// the reader is given Q.
//
// Promises: the reader returns with no key left for the caller; its footer
// names a page within the document's pages; the cursor stays on the
// screen; no file is left open; the document and the art are only read.
#include "fuzz/fuzz_support.h"
#include "screen/screen.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

// The page numbers of a footer "... Page n of m".
bool FooterPages(const std::string& row, long& page, long& pages) {
    size_t at = row.rfind("Page ");
    if (at == std::string::npos) return false;
    return std::sscanf(row.c_str() + at, "Page %ld of %ld", &page, &pages) == 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    Run run;
    Write("DOC.TXT", parts[0]);
    if (!parts[1].empty()) Write("EXAMPLE.ANS", parts[1]);
    PlayKeys(parts[2], "q", 3);
    // Every page key is checked on the page it is pressed on.
    SetKeyWaitHook([] {
        long page = 0, pages = 0;
        if (!FooterPages(harness::Row(21), page, pages)) return;
        Expect(page >= 1 && page <= pages, "the footer names a page of the document");
    });
    Expect(Play([] { ReadDocument("DOC.TXT"); }) == harness::Outcome::Returned, "Q ends the reading");
    Expect(keyPressed.empty(), "no key is left for the caller");
    ExpectCursorsOnScreen();
    ExpectNoOpenFiles();
    Expect(Read("DOC.TXT") == parts[0] && Read("EXAMPLE.ANS") == parts[1], "the document and the art are only read");
    return 0;
}
