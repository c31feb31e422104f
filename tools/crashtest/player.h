// A player at the keyboard for the crash test: answers whatever screen the
// game shows as a player would, and at the play screen carries out the
// visit's plan (shop, fight, walk home, bother the sleeper, fight the boss,
// read the ending, use an item, quit). It reads only the screen, so it
// finishes a visit from whatever state an earlier, killed visit left behind.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dravenmoor::crashtest {

// What the player does at the play screen, in order.
enum class Step {
    Shop,           // talks at Highfold and buys the Shortsword
    Battle,         // walks between Highfold and the Long Pass until an enemy waits, and fights it
    GoHome,         // walks back to Highfold
    StapleNote,     // staples a note to the first sleeper of the square
    Seduce,         // courts it
    AttackSleeper,  // attacks it
    FightBoss,      // fights the boss of the place, on the plan's square only
    ReadEnding,     // reads the place's text, on the plan's square only, and goes through the endings
    UseItem,        // uses the plan's item from the pack
    Quit,
};

struct Plan {
    std::string password;
    std::string handle;
    std::string sex;  // the key of the creation's question
    std::vector<Step> steps;
    // The square ("008") where FightBoss and ReadEnding act; elsewhere (a
    // visit played again after the fight or the ending was saved) they are
    // passed over.
    std::string square = "";
    std::string item = "";  // the name of the item UseItem uses
};

class Player {
public:
    explicit Player(const Plan& plan) : plan_(plan) {}
    // The keys for the screen shown now (runner syntax); "" when it knows no
    // answer, which stops the run.
    std::string next();

    int errorBoxes = 0;        // start-up error boxes answered
    bool loggedIn = false;     // the login found the character by its password
    bool created = false;      // the password was new: a character was made
    bool refused = false;      // the records refused the character
    bool nameTaken = false;    // the creation found the handle taken
    bool reachedWorld = false;  // the play screen was shown
    bool died = false;         // the character died (now, or earlier today)
    int proposals = 0;         // proposals made to the sleeper
    int battles = 0;           // battles begun
    int purchases = 0;         // goods bought
    bool usedItem = false;     // the plan's item was used from the pack
    std::string stuck;         // the screen it knew no answer for
    bool gaveUp = false;       // screen after screen told of failures: the player closed the window

    // What the player was told is kept, noted when it looks at the screen:
    // the moment (a count the test chooses, such as the changes made so
    // far) at which it was told (the first time; for a victory, the last),
    // -1 while it was not.
    std::function<int()> moment;  // the count at a key wait; unset: nothing is noted
    int toldMade = -1;            // its newly made character stood in the world
    int toldVictory = -1;         // the map was shown again after a victory (the fight saved)
    int toldSleeperVictory = -1;  // ... the victory over a sleeper
    int toldDeath = -1;           // the panel of its death in battle was shown (the death saved)
    int toldEnded = -1;           // the quit's end screen was shown
    // Notes what the screen shows now: at every key wait while moment is
    // set, and by the test at a power cut.
    void look(int now);

private:
    std::string playScreenKeys();
    std::string artAnswer(const std::string& art) const;
    void advance();

    Plan plan_;
    size_t step_ = 0;
    bool started_ = false;
    int walks_ = 0;
    int keys_ = 0;
    int failureScreens_ = 0;
    std::set<std::string> answeredArts_;  // the rows of failed arts answered, each with its row number
    bool bought_ = false;
    bool packDone_ = false;  // the item was asked for in the pack
    bool sawVictory_ = false;        // a victory was shown, the map not yet again
    bool sawSleeperVictory_ = false;
};

}  // namespace dravenmoor::crashtest
