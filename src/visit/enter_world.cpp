// Entering the world after the mail, and the end of the visit after the
// player's yes to the quit question.
#include <string>

#include "effects/effects.h"
#include "records/data_files.h"
#include "records/lists.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/visit.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

void EnterWorld() {
    // The news log of the day; its farewell message is not shown.
    ApplyEffect(EFFECT_NEWS_LOG, 0, 0);
    // A character that died earlier today, and has had no new day since,
    // sees its death again (without new losses); the visit ends.
    if (hp < 1) HandleEarlierDeath();
    if (registered == 1) {
        // The character wakes: it leaves the sleepers list of its square,
        // where its last quit put it. A location that is no location code
        // names no list. A list that cannot be rewritten is told: the
        // character still sleeps there for the others.
        std::string sleepers = SleepersListName(locationCode);
        if (!sleepers.empty() && !RemoveLine(sleepers, playerName)) {
            listNotLeft = sleepers;
            ClearScreen();
            TellProblem({"|12You could not be taken off the list of sleepers of your square:",
                         "|14" + CouldNotBe("rewritten", sleepers),
                         "|07The others may find you asleep there while you play. Please tell whoever",
                         "|07looks after this game."});
        }
    }
    ShowArt("DRAVALPH.ANS");
    ShowVitals(1, 61, 74);
    ShowLocation(LOCATION_MODE_ARRIVE);
}

void EndVisit() {
    // The quit saves the character, puts it to sleep and then ranks it, all
    // before the farewell waits for its key: closing the window there loses
    // nothing of the visit.
    QuitGame(0, false, "DRAVEND.ANS");
}

}  // namespace dravenmoor
