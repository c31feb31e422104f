// ANSI art: up to three art files drawn one after the other, as the game
// draws the frame, a place's art and a picture, each starting with the
// colours and saved position that the one before left.
//
// Input: the art files' bytes in parts; the third is drawn slowly.
//
// Promises: the cursor stays on the screen and the own cursor and colours
// take over where the art stopped; the interpreter's colours stay console
// colours, its parameters short, and no sequence is left half read; every
// cell has a console colour; the art files are only read.
#include "fuzz/fuzz_support.h"
#include "screen/screen.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> art = SplitInput(data, size, 3);
    Run run;
    const char* const names[] = {"FIRST.ANS", "SECOND.ANS", "SLOW.ANS"};
    for (size_t i = 0; i < art.size(); ++i) Write(names[i], art[i]);
    for (size_t i = 0; i < art.size(); ++i) {
        if (i == 2) slowDrawCount = 1;
        std::string name = names[i];
        Expect(Play([&] { RenderAnsiFile(name); }) == harness::Outcome::Returned, "the art is drawn to its end");
        ExpectCursorsOnScreen();
        Expect(cursorRow == cursor_row() && cursorCol == cursor_column(), "the own cursor goes on where the art stopped");
        Expect(textColour == ansiFg + ansiBold + ansiBlink && textBackground == ansiBg,
               "the own colours are the art's last colours");
        Expect(ansiFg >= 0 && ansiFg <= 7 && ansiBg >= 0 && ansiBg <= 7, "the art's colours are console colours");
        Expect(ansiBold == 0 || ansiBold == 8, "bold is on or off");
        Expect(ansiBlink == 0 || ansiBlink == 16, "blinking is on or off");
        Expect(ansiCommand.empty(), "no sequence is left half read");
        Expect(ansiParam1.size() <= 16 && ansiParam2.size() <= 16 && ansiParam3.size() <= 16,
               "a parameter keeps at most 16 digits");
        Expect(slowDrawCount == 0, "a slowly drawn file lowers the count of slow files");
        ExpectScreenColours();
        ExpectNoOpenFiles();
    }
    for (size_t i = 0; i < art.size(); ++i) Expect(Read(names[i]) == art[i], "the art files are only read");
    return 0;
}
