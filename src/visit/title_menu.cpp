// The title menu, shown once the login is confirmed: enter the game, quit, or
// look at the rankings, the quick hints, the instructions, the history and
// the art gallery, none of which needs a character.
#include "records/saving.h"
#include "records/score_list.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string MENU_KEYS = "eaql?!h";
const std::string PRESS_ANY_KEY = "<press any key to continue>";

// The gallery's pictures by key.
struct Picture {
    const char* key;
    const char* file;
};
const Picture GALLERY[] = {
    {"1", "SLEEP.ANS"},    {"2", "FALLING.ANS"},  {"3", "WATRFALL.ANS"}, {"4", "RAMP.ANS"},
    {"5", "LADDRDWN.ANS"}, {"6", "LIGHTUP.ANS"},  {"7", "BRIDTUNN.ANS"}, {"8", "SKYFALL1.ANS"},
    {"9", "SKYFALL2.ANS"}, {"a", "DIVEDOWN.ANS"}, {"b", "MINECAR.ANS"},  {"c", "PITFALL.ANS"},
    {"d", "GEYSER.ANS"},   {"e", "NEGLFALL.ANS"},
};

bool IsMenuKey(const std::string& key) { return key.size() == 1 && MENU_KEYS.find(key) != std::string::npos; }

// The rankings, made again from the score list (a screen that a power cut
// left empty or old is never shown), and a prompt printed straight on the
// console where the art left its cursor.
void ShowRankingsScreen() {
    TellRankingProblems(RemakeRankingsScreen());
    ShowArt("DRAVHIGH.ANS");
    print_wrap_check(PRESS_ANY_KEY);
    print_text(PRESS_ANY_KEY, true);
    WaitKey();
    keyPressed.clear();
}

}  // namespace

void RunTitleMenu() {
    do {
        ShowArt("DRAV-MM.ANS");
        do WaitKey();
        while (!IsMenuKey(keyPressed));
        std::string choice = keyPressed;
        if (choice == "l") ShowRankingsScreen();
        // The key that closes the hints counts as a menu key: "e" enters and
        // "q" quits at once.
        if (choice == "!") {
            ShowArt("QUIKHINT.ANS");
            WaitKey();
        }
        if (choice == "?") ReadDocument("DRAV.INS");
        if (choice == "h") ReadDocument("DRAV.HIS");
        if (choice == "a") RunArtViewer();
    } while (keyPressed != "e" && keyPressed != "q");
    // The player's day has not begun: leaving here changes nothing in the
    // character's record.
    if (keyPressed == "q") LeaveWithoutSaving();
}

void RunArtViewer() {
    ShowArt("ADM.ANS");
    slowDraw = 1;
    do {
        do WaitKey();
        while (keyPressed.empty());
        for (const Picture& picture : GALLERY)
            if (keyPressed == picture.key) ShowArt(picture.file);
    } while (keyPressed != "q");
    keyPressed.clear();
    slowDraw = 0;
}

}  // namespace dravenmoor
