// The game: for now the program runs without a window and shows the screen
// it ends on.
#include <cstdio>

#include "console/console.h"
#include "visit/visit.h"

int main() {
    using namespace dravenmoor;
    UseHeadlessConsole();
    try {
        RunMainProgram();
    } catch (const ProgramEnd&) {
        abandon_open_files();
    }
    std::fputs(ScreenText().c_str(), stdout);
    return 0;
}
