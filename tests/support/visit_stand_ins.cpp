// Test-only stand-in; see visit_stand_ins.h.
#include "support/visit_stand_ins.h"

#include "records/records.h"
#include "screen/screen.h"
#include "visit/awaited_services.h"

namespace dravenmoor {

// Keys are awaited until one lies between "1" and "4". Key "1" gives index 0, so the start is
// places[0] and the art arts[0]; the revive point is set to the chosen start.
void ChooseStartRegion() {
    static const char* const places[] = {"1-003", "5-037-1", "3-070", "2-095"};
    static const char* const arts[] = {"EAGLE.ANS", "SHAGWOOD.ANS", "PHORAX.ANS", "DELIDIA.ANS"};
    ShowArt("INTRO3.ANS");
    do WaitKey();
    while (keyPressed < "1" || keyPressed > "4");
    int choice = keyPressed[0] - '1';
    locationCode = places[choice];
    ShowArt(arts[choice]);
    revivePoint = locationCode;
}

}  // namespace dravenmoor
