// The two documents of the title menu, the instructions (DRAV.INS) and the
// history (DRAV.HIS), as the document reader pages them: lines printed one a
// row through the colour-code printer, 19 to a page, CR LF line ends, and a
// byte 26 that would end the document early.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

constexpr size_t PAGE_LINES = 19;
constexpr size_t ROW_WIDTH = 79;
const std::string DEMO_MARKER = "**ANSIDEMO";

struct Document {
    const char* name;
    size_t demoPages;  // pages that play the demo art
};

const Document DOCUMENTS[] = {{"DRAV.INS", 0}, {"DRAV.HIS", 1}};

std::string ShippedBytes(const std::string& name) {
    std::ifstream in(ShippedDataFolder() + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The lines between CR LF pairs; the file is expected to end in CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// What the colour-code printer shows of a line: a leading "|" and two more
// characters are the colour code, the rest is the text.
std::string ShownText(const std::string& line) {
    if (!line.empty() && line[0] == '|') return line.size() > 3 ? line.substr(3) : "";
    return line;
}

std::string LineLabel(const Document& document, size_t index) {
    return std::string(document.name) + " line " + std::to_string(index + 1) + " (page " +
           std::to_string(index / PAGE_LINES + 1) + ")";
}

// The footer that the reader prints on row 21 for page k of n.
std::string Footer(size_t page, size_t pages) {
    const char* fixed = page == pages ? "(P)rev  (Q)uit  (ENTER=Quit)                                      Page "
                        : page == 1   ? "(N)ext  (Q)uit  (ENTER=Next)                                      Page "
                                      : "(N)ext  (P)rev  (Q)uit  (ENTER=Next)                              Page ";
    return fixed + std::to_string(page) + " of " + std::to_string(pages);
}

// Shows page k of the document: the reader opened afresh and k - 1 Enters.
Outcome ShowPage(const Document& document, size_t page) {
    std::string keys;
    for (size_t i = 1; i < page; ++i) keys += "<enter>";
    PushKeys(keys);
    return RunGame([&] { ReadDocument(document.name); });
}

}  // namespace

// Every byte of the file is part of a CR LF terminated line: a lone CR or LF
// would split a line in two and shift every later page, a missing last line
// end is read all the same but is not the format, and a byte 26 would end the
// document where it stands.
TEST(Documents, AreWholeCrLfLinesWithoutEndOfFileByte) {
    for (const Document& document : DOCUMENTS) {
        SCOPED_TRACE(document.name);
        const std::string bytes = ShippedBytes(document.name);
        ASSERT_FALSE(bytes.empty()) << "missing or empty";
        EXPECT_EQ(bytes.find('\x1a'), std::string::npos) << "byte 26 inside the document";
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "last line has no CR LF";
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
            }
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
            }
        }
    }
}

// A line fits its row: at most 79 characters, so the printer neither wraps
// it into the next row nor lets the next line overwrite the wrapped part; no
// control bytes, which the console would act on instead of showing; no
// trailing ";", which keeps the cursor on the row so the next line lands in
// the wrong place; and a colour code only where it is meant, with two digits
// naming one of the 32 colours.
TEST(Documents, EveryLineFitsItsRow) {
    for (const Document& document : DOCUMENTS) {
        const std::vector<std::string> lines = Lines(ShippedBytes(document.name));
        ASSERT_FALSE(lines.empty()) << document.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            SCOPED_TRACE(LineLabel(document, i) + ": " + line);
            EXPECT_LE(line.size(), ROW_WIDTH);
            for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c != 127) << "control byte " << int(c);
            const std::string shown = ShownText(line);
            EXPECT_TRUE(shown.empty() || shown.back() != ';') << "trailing ';'";
            if (!line.empty() && line[0] == '|') {
                ASSERT_GE(line.size(), 3u);
                ASSERT_TRUE(isdigit(static_cast<unsigned char>(line[1])) && isdigit(static_cast<unsigned char>(line[2])))
                    << "colour code without two digits";
                EXPECT_LE(std::stoi(line.substr(1, 2)), 31) << "colour the console refuses";
            }
        }
    }
}

// The documents are written page by page: each page of 19 lines opens with
// its title (a line in colour 15), so a line added or dropped somewhere shows
// up here as pages that begin in the middle of a section.
TEST(Documents, EveryPageOpensWithItsTitle) {
    for (const Document& document : DOCUMENTS) {
        const std::vector<std::string> lines = Lines(ShippedBytes(document.name));
        for (size_t first = 0; first < lines.size(); first += PAGE_LINES) {
            SCOPED_TRACE(LineLabel(document, first));
            EXPECT_EQ(lines[first].substr(0, 3), "|15");
            EXPECT_FALSE(ShownText(lines[first]).empty());
        }
    }
}

// The reader knows a demo page only by a line that is the marker exactly:
// with a blank after it, in other letters or behind a colour code it would
// be printed as text and no art would play.
TEST(Documents, DemoMarkersStandAlone) {
    for (const Document& document : DOCUMENTS) {
        const std::vector<std::string> lines = Lines(ShippedBytes(document.name));
        size_t demoPages = 0;
        size_t lastDemoPage = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string upper = lines[i];
            for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            if (upper.find("ANSIDEMO") == std::string::npos) continue;
            SCOPED_TRACE(LineLabel(document, i));
            EXPECT_EQ(lines[i], DEMO_MARKER);
            const size_t page = i / PAGE_LINES + 1;
            if (page != lastDemoPage) ++demoPages;
            lastDemoPage = page;
        }
        EXPECT_EQ(demoPages, document.demoPages) << document.name;
    }
}

// The hidden modes are chosen by words that nobody is told: the documents
// never name them.
TEST(Documents, KeepTheHiddenModesHidden) {
    const char* const hidden[] = {"COMMONS", "MAPLO", "PLINTOK", "KWO", "FROSTIER", "CAMPANULA"};
    for (const Document& document : DOCUMENTS) {
        std::string upper = ShippedBytes(document.name);
        for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        for (const char* word : hidden) EXPECT_EQ(upper.find(word), std::string::npos) << document.name << " names " << word;
    }
}

// Paged through the game's own reader, every page of each document shows its
// lines on rows 1 to 19 as written (less their colour codes), a demo marker
// as an empty row, and the footer with the right keys and page numbers; the
// Enter on the last page leaves the reader. The demo art is left out of the
// folder, so the demo page shows its own lines alone.
TEST(Documents, PageThroughTheReader) {
    for (const Document& document : DOCUMENTS) {
        SCOPED_TRACE(document.name);
        Headless headless;
        set_skip_on_error();
        headless.folder.copyShipped(document.name);
        const std::vector<std::string> lines = Lines(ShippedBytes(document.name));
        const size_t pages = (lines.size() + PAGE_LINES - 1) / PAGE_LINES;
        for (size_t page = 1; page <= pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            ASSERT_EQ(ShowPage(document, page), Outcome::WaitingForKeys);
            for (size_t row = 1; row <= PAGE_LINES; ++row) {
                const size_t index = (page - 1) * PAGE_LINES + row - 1;
                std::string expected = index < lines.size() && lines[index] != DEMO_MARKER ? ShownText(lines[index]) : "";
                expected.erase(expected.find_last_not_of(' ') + 1);
                EXPECT_EQ(Row(static_cast<int>(row)), expected) << "row " << row;
            }
            EXPECT_EQ(ScreenForeground(1, 1), 15) << "title colour";
            EXPECT_EQ(Row(20), "");
            EXPECT_EQ(Row(21), Footer(page, pages));
        }
        std::string leave;
        for (size_t i = 0; i < pages; ++i) leave += "<enter>";
        PushKeys(leave);
        EXPECT_EQ(RunGame([&] { ReadDocument(document.name); }), Outcome::Returned);
    }
}
