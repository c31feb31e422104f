// The document reader: pages, footers, keys and the demo page.
#include "screen/screen_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::screen_test;

namespace {

const std::string LAST = "(P)rev  (Q)uit  (ENTER=Quit)" + std::string(38, ' ') + "Page ";
const std::string MIDDLE = "(N)ext  (P)rev  (Q)uit  (ENTER=Next)" + std::string(30, ' ') + "Page ";
const std::string FIRST = "(N)ext  (Q)uit  (ENTER=Next)" + std::string(38, ' ') + "Page ";

// Lines "line 1" to "line n", each ended by CR LF.
std::string Lines(int count, int from = 1) {
    std::string text;
    for (int i = from; i < from + count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// Reads DOC.TXT with the keys; the run stops at the wait after the last key
// or returns when the reader is left.
Outcome Read(const std::string& keys) {
    PushKeys(keys);
    return RunGame([] { ReadDocument("DOC.TXT"); });
}

}  // namespace

TEST(ReadDocument, PageCountAndFirstFooter) {
    struct Case {
        const char* name;
        bool present;
        std::string text;
        std::string footer;
    };
    const Case cases[] = {
        {"missing", false, "", LAST + "1 of 1"},
        {"empty", true, "", LAST + "1 of 1"},
        {"one line", true, Lines(1), LAST + "1 of 1"},
        {"19 lines", true, Lines(19), LAST + "1 of 1"},
        {"19 lines without a last line end", true, Lines(18) + "line 19", LAST + "1 of 1"},
        {"20 lines", true, Lines(20), FIRST + "1 of 2"},
        {"38 lines", true, Lines(38), FIRST + "1 of 2"},
        {"39 lines", true, Lines(39), FIRST + "1 of 3"},
        {"byte 26 ends the document", true, Lines(19) + "\x1a" + Lines(30), LAST + "1 of 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visit visit;
        if (c.present) visit.folder.write("DOC.TXT", c.text);
        EXPECT_EQ(Read(""), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(21), c.footer);
        EXPECT_EQ(Foregrounds(21, 1, 1), "F");
        EXPECT_EQ(Row(20), "");
        if (c.text.empty()) {
            EXPECT_EQ(Row(1), "");
        }
    }
}

TEST(ReadDocument, PagesForwardAndBack) {
    struct Case {
        const char* keys;  // from the start of the reader
        std::string row1, row7, row8, row19, footer;
    };
    const Case cases[] = {
        {"", "line 1", "line 7", "line 8", "line 19", FIRST + "1 of 3"},
        {"x<esc><up>p<enter>", "line 20", "line 26", "line 27", "line 38", MIDDLE + "2 of 3"},
        {"<enter>N", "line 39", "line 45", "", "", LAST + "3 of 3"},
        {"<enter>Nn<enter>", "line 39", "line 45", "", "", LAST + "3 of 3"},  // but Q leaves
        {"<enter>NnP", "line 20", "line 26", "line 27", "line 38", MIDDLE + "2 of 3"},
        {"<enter>NnPp", "line 1", "line 7", "line 8", "line 19", FIRST + "1 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Visit visit;
        visit.folder.write("DOC.TXT", Lines(45));
        Outcome outcome = Read(c.keys);
        EXPECT_EQ(PendingKeys(), 0);
        if (std::string(c.keys) == "<enter>Nn<enter>") {
            EXPECT_EQ(outcome, Outcome::Returned) << "Enter on the last page leaves";
        } else {
            EXPECT_EQ(outcome, Outcome::WaitingForKeys);
        }
        EXPECT_EQ(Row(1), c.row1);
        EXPECT_EQ(Row(7), c.row7);
        EXPECT_EQ(Row(8), c.row8);
        EXPECT_EQ(Row(19), c.row19);
        EXPECT_EQ(Row(21), c.footer);
        EXPECT_EQ(ScreenForeground(1, 1), 10);
    }
}

TEST(ReadDocument, SecondPageOfTwenty) {
    Visit visit;
    visit.folder.write("DOC.TXT", Lines(20));
    EXPECT_EQ(Read("<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), "line 20");
    for (int row = 2; row <= 20; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_EQ(Row(21), LAST + "2 of 2");
    EXPECT_EQ(Read("p"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(19), "line 19");
}

TEST(ReadDocument, LeavingKeys) {
    struct Case {
        int lines;
        const char* keys;
    };
    const Case cases[] = {
        {19, "np<enter>"},  // one page: N and P are ignored, Enter leaves
        {19, "q"},
        {40, "Q"},
        {40, "<enter><enter><enter>"},
        {40, "n<enter>pq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Visit visit;
        visit.folder.write("DOC.TXT", Lines(c.lines));
        keyPressed = "z";
        EXPECT_EQ(Read(c.keys), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(textColour, 15);
        EXPECT_EQ(cursorRow, 22);
        EXPECT_EQ(cursorCol, 1);
        EXPECT_EQ(cursor_row(), 22);
        EXPECT_NE(Row(21), "") << "the last page stays on the screen";
        // Both files are closed again: their numbers can be opened.
        uint64_t before = failure_count();
        open_file(88, "DOC.TXT", FileMode::Read);
        open_file(111, "DOC.TXT", FileMode::Read);
        EXPECT_EQ(failure_count(), before);
    }
}

TEST(ReadDocument, MarkerLines) {
    Visit visit;
    visit.folder.write("DOC.TXT", "first\r\n**ANSIDEMO\r\n**ansidemo\r\n**ANSIDEMO \r\n|12**ANSIDEMO\r\nlast\r\n");
    EXPECT_EQ(Read(""), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(1), "first");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "**ansidemo");
    EXPECT_EQ(Row(4), "**ANSIDEMO");
    EXPECT_EQ(Row(5), "**ANSIDEMO");
    EXPECT_EQ(ScreenForeground(5, 1), 12);
    EXPECT_EQ(Row(6), "last");
}

TEST(ReadDocument, DemoPagePlaysTheArtOneStepPerPass) {
    const std::string doc = "**ANSIDEMO\r\n" + Lines(18) + "**ANSIDEMO\r\n" + Lines(5, 19);
    {
        // Each pass draws one step, then reads a key: five ignored keys and
        // the wait for a sixth make six steps, each sequence being one; the
        // art starts again at its end.
        Visit visit;
        visit.folder.write("DOC.TXT", doc);
        visit.folder.write("EXAMPLE.ANS", "\x1b[31mABC");
        EXPECT_EQ(Read("xxxxx"), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(22), "ABCA");
        EXPECT_EQ(ScreenForeground(22, 1), 4);
        EXPECT_EQ(ansiFg, 4);
    }
    {
        // The next page is a demo page too: its art starts from the first byte.
        Visit visit;
        visit.folder.write("DOC.TXT", doc);
        visit.folder.write("EXAMPLE.ANS", "\x1b[31mABC");
        EXPECT_EQ(Read("xxxxx<enter>xx"), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(1), "");
        EXPECT_EQ(Row(2), "line 19");
        EXPECT_EQ(Row(22), "AB");
    }
    {
        // Leaving: the art is closed and the console colours are 10 on 0.
        Visit visit;
        visit.folder.write("DOC.TXT", doc);
        visit.folder.write("EXAMPLE.ANS", "\x1b[31mABC");
        EXPECT_EQ(Read("xxq"), Outcome::Returned);
        EXPECT_EQ(Row(22), "AB");
        print_text("x");
        EXPECT_EQ(ScreenForeground(22, 3), 10);
        EXPECT_EQ(ScreenBackground(22, 3), 0);
        EXPECT_EQ(textColour, 15);
        EXPECT_EQ(ansiFg, 4) << "the demo leaves its colours in the interpreter";
    }
}

TEST(ReadDocument, DemoRestartsWhenThePageIsShownAgain) {
    Visit visit;
    visit.folder.write("DOC.TXT", "**ANSIDEMO\r\n" + Lines(30));
    visit.folder.write("EXAMPLE.ANS", "ABCDEF");
    EXPECT_EQ(Read("x<enter>p"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(22), "A");
    EXPECT_EQ(Read("x"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(22), "AB");
}

TEST(ReadDocument, DemoArtThatClearsTheScreenClearsThePage) {
    Visit visit;
    visit.folder.write("DOC.TXT", "**ANSIDEMO\r\nline\r\n");
    visit.folder.write("EXAMPLE.ANS", "\x1b[2JZ");
    EXPECT_EQ(Read("xq"), Outcome::Returned);
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(21), "");
    EXPECT_EQ(Row(1), "Z");
    EXPECT_EQ(cursorRow, 1);
    EXPECT_EQ(cursorCol, 1);
}

TEST(ReadDocument, DemoPausesEveryPassAndSurvivesAMissingArt) {
    for (bool artPresent : {true, false}) {
        SCOPED_TRACE(artPresent);
        Visit visit;
        visit.folder.write("DOC.TXT", "**ANSIDEMO\r\n");
        if (artPresent) visit.folder.write("EXAMPLE.ANS", "\x1b[1;1H\x1b[K");
        float before = seconds_since_midnight();
        EXPECT_EQ(Read(std::string(99, 'x') + "q"), Outcome::Returned);
        EXPECT_NEAR(seconds_since_midnight() - before, 0.2f, 0.07f);
        EXPECT_EQ(Row(21), LAST + "1 of 1");
    }
}

// A line ending in ";" keeps the own cursor on its row, so the page takes one
// more line. The next line's 79-column item fits from column 2 and lands in
// place; from column 3 on it starts the next row, which the line after it
// overwrites.
TEST(ReadDocument, SemicolonLinesTakeMoreLinesIntoThePage) {
    struct Case {
        const char* first;
        std::string row1, row2;
    };
    const Case cases[] = {
        {"a;", "aline 1", "line 2"},
        {"ab;", "ab", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Visit visit;
        visit.folder.write("DOC.TXT", c.first + std::string("\r\n") + Lines(19));
        EXPECT_EQ(Read(""), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(1), c.row1);
        EXPECT_EQ(Row(2), c.row2);
        EXPECT_EQ(Row(19), "line 19");
        EXPECT_EQ(Row(21), LAST + "1 of 2") << "the count still takes 19 lines a page";
    }
}
