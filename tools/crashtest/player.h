// A player at the keyboard for the crash test: answers whatever screen the
// game shows as a player would, and at the play screen carries out the
// visit's plan (shop, fight, walk home, bother the sleeper, quit). It reads
// only the screen, so it finishes a visit from whatever state an earlier,
// killed visit left behind.
#pragma once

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
    Quit,
};

struct Plan {
    std::string password;
    std::string handle;
    std::string sex;  // the key of the creation's question
    std::vector<Step> steps;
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
    std::string stuck;         // the screen it knew no answer for

private:
    std::string playScreenKeys();
    void advance();

    Plan plan_;
    size_t step_ = 0;
    bool started_ = false;
    int walks_ = 0;
    int keys_ = 0;
    bool bought_ = false;
};

}  // namespace dravenmoor::crashtest
