// The command dispatcher: the key read by the command loop chooses one
// command, which runs and returns.
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void ProcessCommand() {
    const std::string key = keyPressed;
    if (key == "q") ConfirmQuit();
}

// Escape arrives as "q" and asks the question too; while it waits, only
// "y" and "n" answer it.
void ConfirmQuit() {
    ShowMessage("Quit for now?  (Y)es  (N)o");
    do {
        WaitKey();
    } while (keyPressed != "y" && keyPressed != "n");
    if (keyPressed == "y") {
        keyPressed = "q";
        return;
    }
    ShowMessage("Didn't think so. (:");
    keyPressed = "";
}

}  // namespace dravenmoor
