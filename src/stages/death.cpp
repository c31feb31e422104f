// The player's death: back to the revive point with its losses, the
// rankings updated, the death screens, and the end of the visit without a
// place on a sleepers list.
#include "records/saving.h"
#include "records/score_list.h"
#include "screen/screen.h"
#include "stages/stages.h"

#include "console/no_platform.h"

namespace dravenmoor {

// The rankings, the two death screens and the end of the visit, without a
// place on a sleepers list. A death that the records do not hold is told
// and not ranked yet; the end of the visit tries the save once more, tells
// of it, and ranks the death once the records hold it. Rankings that could
// not be updated are told.
void ShowDeathAndLeave(const SaveResult& death) {
    const bool deathSaved = death.saved;
    TellDeathSaveProblem(death);
    if (deathSaved) TellRankingProblems(ShowRankings(0));
    ShowArt("YOU-DIED.ANS");
    WaitKey();
    ShowArt("DRAVEND.ANS");
    WaitKey();
    keyPressed.clear();
    QuitGame(1, !deathSaved);
}

void TakeDeathLosses() {
    locationCode = revivePoint;
    hp = 0;
    experience = static_cast<int16_t>(experience - experience / 10);
    gold = static_cast<int16_t>(gold / 2);
}

SaveResult TakeDeath() {
    TakeDeathLosses();
    // Saved at once, so that closing the window on the death screens does
    // not undo the losses.
    return SavePlayer();
}

void HandlePlayerDeath() { ShowDeathAndLeave(TakeDeath()); }

// One death, one penalty: the losses were taken when the character died.
void HandleEarlierDeath() { ShowDeathAndLeave(SaveResult{}); }

}  // namespace dravenmoor
