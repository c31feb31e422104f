// The document reader: a text document of the data folder shown 19 lines a
// page, with the demo page that plays an art file while it waits.
#include <algorithm>

#include "screen/screen.h"
#include "screen/screen_internal.h"

#include "console/no_platform.h"

namespace dravenmoor {

using namespace screen_detail;

namespace {

constexpr int16_t DOCUMENT_FILE = 88;
constexpr int32_t LINES_PER_PAGE = 19;
constexpr int16_t PAGE_FULL_ROW = 20;
constexpr int16_t FOOTER_ROW = 21;
constexpr int16_t FOOTER_COLOUR = 15;
constexpr double DEMO_PAUSE = 0.002;

const std::string DEMO_MARKER = "**ANSIDEMO";
const std::string DEMO_ART = "EXAMPLE.ANS";
const std::string KEY_ENTER = "\r";

const std::string LAST_PAGE_FOOTER = "(P)rev  (Q)uit  (ENTER=Quit)" + std::string(38, ' ') + "Page ";
const std::string MIDDLE_PAGE_FOOTER = "(N)ext  (P)rev  (Q)uit  (ENTER=Next)" + std::string(30, ' ') + "Page ";
const std::string FIRST_PAGE_FOOTER = "(N)ext  (Q)uit  (ENTER=Next)" + std::string(38, ' ') + "Page ";

bool DocumentEnded() { return end_of_file(DOCUMENT_FILE); }

// The number of pages. Lines are counted in 32 bits and the page count is
// kept to the 16-bit range, so a very long document still pages.
int16_t CountPages(const std::string& fileName) {
    open_file(DOCUMENT_FILE, fileName, FileMode::Read);
    int32_t lines = 0;
    do {
        ++lines;
        if (!DocumentEnded()) read_line_from_file(DOCUMENT_FILE);
    } while (!DocumentEnded());
    close_file(DOCUMENT_FILE);
    int32_t pages = lines / LINES_PER_PAGE + (lines % LINES_PER_PAGE != 0 ? 1 : 0);
    return static_cast<int16_t>(std::min<int32_t>(pages, INT16_MAX));
}

// Prints the page's lines from row 1; whether it holds the demo marker.
bool FillPage() {
    bool demo = false;
    while (cursorRow < PAGE_FULL_ROW) {
        if (DocumentEnded()) {
            cursorRow = PAGE_FULL_ROW;
            break;
        }
        std::string docLine = read_line_from_file(DOCUMENT_FILE);
        if (docLine == DEMO_MARKER) {
            demo = true;
            PrintLine("");
        } else {
            PrintLine(docLine);
        }
    }
    return demo;
}

void ShowFooter(int16_t docPageNumber, int16_t docPageCount) {
    MoveCursor(FOOTER_ROW, 1);
    PrintPlain(std::string(LINE_WIDTH, ' '));
    MoveCursor(FOOTER_ROW, 1);
    textColour = FOOTER_COLOUR;
    const std::string& fixed =
        DocumentEnded() ? LAST_PAGE_FOOTER : docPageNumber > 1 ? MIDDLE_PAGE_FOOTER : FIRST_PAGE_FOOTER;
    PrintPlain(fixed + NumberText(docPageNumber) + " of " + NumberText(docPageCount));
}

// One pass of the demo: one byte or one whole escape sequence of the art,
// starting the art again at its end, then the pause.
void DemoStep() {
    if (end_of_file(ART_FILE)) {
        close_file(ART_FILE);
        open_file(ART_FILE, DEMO_ART, FileMode::Read);
    }
    if (!end_of_file(ART_FILE)) {
        std::string demoChar = read_bytes(ART_FILE, 1);
        InterpretAnsiEscape(demoChar, ART_FILE);
    }
    delay_seconds(DEMO_PAUSE);
}

bool Accepted(const std::string& key, int16_t docPageNumber) {
    return (key == "n" && !DocumentEnded()) || (key == "p" && docPageNumber > 1) || key == "q" || key == KEY_ENTER;
}

// Waits for a key that the page accepts; other keys are dropped.
void WaitForPageKey(bool demo, int16_t docPageNumber) {
    keyPressed.clear();
    for (;;) {
        if (demo) DemoStep();
        keyPressed = read_key();
        if (!keyPressed.empty()) keyPressed = lower_case(keyPressed);
        if (Accepted(keyPressed, docPageNumber)) return;
        // Without the demo's pause the wait rests until a key comes.
        if (!demo && keyPressed.empty()) idle_wait();
    }
}

void ReopenAt(const std::string& fileName, int16_t docPageNumber) {
    close_file(DOCUMENT_FILE);
    open_file(DOCUMENT_FILE, fileName, FileMode::Read);
    int32_t skipped = (docPageNumber - 1) * LINES_PER_PAGE;
    for (int32_t line = 0; line < skipped; ++line) read_line_from_file(DOCUMENT_FILE);
}

void NewPage() {
    ClearScreen();
    MoveCursor(1, 1);
}

}  // namespace

void ReadDocument(const std::string& fileName) {
    int16_t docPageCount = CountPages(fileName);
    open_file(DOCUMENT_FILE, fileName, FileMode::Read);
    int16_t docPageNumber = 1;
    NewPage();
    do {
        textColour = 10;
        bool docDemoFlag = FillPage();
        ShowFooter(docPageNumber, docPageCount);
        // The art starts at its first byte each time a demo page is shown.
        if (docDemoFlag) open_file(ART_FILE, DEMO_ART, FileMode::Read);
        WaitForPageKey(docDemoFlag, docPageNumber);
        if (docDemoFlag) {
            set_colours(10, 0);
            close_file(ART_FILE);
        }
        if (keyPressed == "n" || (keyPressed == KEY_ENTER && !DocumentEnded())) {
            NewPage();
            store_int16(docPageNumber, docPageNumber + 1);
        } else if (keyPressed == "p") {
            NewPage();
            --docPageNumber;
            ReopenAt(fileName, docPageNumber);
        } else if (keyPressed == KEY_ENTER) {
            keyPressed = "q";
        }
    } while (keyPressed != "q");
    close_file(DOCUMENT_FILE);
    keyPressed.clear();
}

}  // namespace dravenmoor
