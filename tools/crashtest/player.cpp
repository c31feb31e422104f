#include "crashtest/player.h"

#include "console/console.h"
#include "support/harness.h"

namespace dravenmoor::crashtest {

namespace {

// A visit that needs more keys than this is going round in circles.
constexpr int MOST_KEYS = 2000;
// Screens that tell of a failure before the player gives up and closes the
// window.
constexpr int MOST_FAILURE_SCREENS = 200;
// Walks between Highfold and the Long Pass before the fight is given up.
constexpr int MOST_WALKS = 60;

// What the quit's end screen says.
constexpr char END_SCREEN[] = "Thank you for visiting";
// What the battle's panel says once the player's death in it is saved.
constexpr char DEATH_PANEL[] = "You've been killed";

bool Shows(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }

// The direction key of the first enemy the play screen names on row 12.
std::string EnemyDirection() {
    std::string row = harness::Row(12);
    size_t at = row.find("following directions:");
    if (at == std::string::npos) return "";
    for (char c : row.substr(at + 21)) {
        if (c == 'N') return "8";
        if (c == 'S') return "2";
        if (c == 'E') return "6";
        if (c == 'W') return "4";
    }
    return "";
}

std::string Square() { return harness::Cells(8, 5, 7); }

// The pack's place of an item on its first page: rows 5 to 14 hold places
// 1 to 10 in the left column (names from column 16) and 11 to 20 in the
// right one (from column 48). "0" (cancel) when the page does not show it.
std::string PackPlace(const std::string& item) {
    for (int row = 5; row <= 14; ++row) {
        std::string text = harness::Row(row);
        if (text.find(item, 15) == 15) return std::to_string(row - 4);
        if (text.find(item, 47) == 47) return std::to_string(row + 6);
    }
    return "0";
}

// The art of a screen that could not be read: its failure stands in its
// place ("data/DRAV-MM.ANS could not be read: ..."), and the screen waits
// for what the art would have asked. "" when no art failed.
std::string FailedArt(const std::string& screen) {
    size_t at = screen.find(".ANS could not be read");
    if (at == std::string::npos) return "";
    size_t from = screen.rfind("data/", at);
    return from == std::string::npos ? "" : screen.substr(from + 5, at - from - 5);
}

}  // namespace

// What a player answers a screen whose art could not be read, as the art
// would have asked it: the password at the title, enter at the menu, the
// creation's questions, any key at a screen that only waits.
std::string Player::artAnswer(const std::string& art) const {
    if (art.starts_with("DRAV-T")) return plan_.password + "<enter>";
    if (art == "DRAV-MM") return "e";
    if (art == "GIVESEX") return plan_.sex;
    if (art == "GIVEPREF") return "1";
    if (art == "GIVENAME") return plan_.handle + "<enter>";
    if (art == "INTRO3") return "1";
    return "x";
}

void Player::advance() {
    ++step_;
    started_ = false;
    walks_ = 0;
}

std::string Player::playScreenKeys() {
    reachedWorld = true;
    for (;;) {
        if (step_ >= plan_.steps.size()) return "q";
        Step step = plan_.steps[step_];
        switch (step) {
            case Step::Shop:
                if (started_) break;
                started_ = true;
                return "t";
            case Step::Battle: {
                if (started_) break;
                std::string enemy = EnemyDirection();
                if (!enemy.empty()) {
                    started_ = true;
                    return enemy;
                }
                if (++walks_ > MOST_WALKS) break;
                return Square() == "003" ? "2" : "8";
            }
            case Step::GoHome:
                if (Square() == "003" || ++walks_ > MOST_WALKS) break;
                return "8";
            case Step::StapleNote:
            case Step::Seduce:
            case Step::AttackSleeper:
                if (started_) break;
                started_ = true;
                return "p";
            case Step::FightBoss:
            case Step::ReadEnding:
                if (started_ || Square() != plan_.square) break;
                started_ = true;
                return step == Step::FightBoss ? "f" : "r";
            case Step::UseItem:
                if (started_) break;
                started_ = true;
                return "i";
            case Step::Quit: return "q";
        }
        advance();
    }
}

void Player::look(int now) {
    const std::string screen = ScreenText();
    if (Shows(screen, "could not be saved")) sawVictory_ = sawSleeperVictory_ = false;
    // The command bar stays below the battle and its victory: the map is
    // back once the victory has gone from the screen.
    if (Shows(screen, "VICTORY!!")) {
        sawVictory_ = true;
        sawSleeperVictory_ = step_ < plan_.steps.size() && plan_.steps[step_] == Step::AttackSleeper;
    } else if (harness::Row(25).starts_with("?Help Examine") && !Shows(screen, "[A]ttack")) {
        if (created && toldMade < 0) toldMade = now;
        if (sawVictory_) toldVictory = now;
        if (sawSleeperVictory_) toldSleeperVictory = now;
        sawVictory_ = sawSleeperVictory_ = false;
    }
    if (Shows(screen, DEATH_PANEL) && toldDeath < 0) toldDeath = now;
    if (Shows(screen, END_SCREEN) && toldEnded < 0) toldEnded = now;
}

std::string Player::next() {
    if (moment) look(moment());
    const std::string screen = ScreenText();
    // A disk that keeps failing: in the end the player closes the window.
    if (Shows(screen, " could not be ") && ++failureScreens_ > MOST_FAILURE_SCREENS) {
        gaveUp = true;
        return "";
    }
    if (++keys_ > MOST_KEYS) {
        stuck = "more than " + std::to_string(MOST_KEYS) + " keys:\n" + screen;
        return "";
    }
    auto shows = [&](const char* text) { return Shows(screen, text); };
    if (shows("Unhandled Error")) {
        ++errorBoxes;
        return "y";
    }
    if (shows("could not be saved")) {
        refused = true;
        return "x";
    }
    // An art that could not be read stands in its own place: what is left
    // around it is an older screen's, and it asks what the art would have.
    // Each is answered once: a later screen may draw elsewhere and leave it
    // standing.
    std::string art;
    for (int row = 1; row <= 25 && art.empty(); ++row) {
        std::string text = harness::Row(row);
        std::string named = text.starts_with("data/") ? FailedArt(text) : "";
        if (named.empty() || named == "DRAVALPH" || named == "BATTLE") continue;
        if (!answeredArts_.insert(std::to_string(row) + " " + text).second) continue;
        art = named;
    }
    if (!art.empty()) {
        if (shows("<press any key") || shows("< press a key >")) return "x";
        return artAnswer(art);
    }
    if (shows("That name is already in use")) {
        nameTaken = true;
        stuck = screen;
        return "";
    }
    if (shows("OK to log in as")) {
        loggedIn = shows(("OK to log in as " + plan_.handle).c_str());
        return "y";
    }
    if (shows("NEW PASSWORD")) {
        created = true;
        return "y";
    }
    if (shows("Is this OK?")) return "y";
    if (shows("And whom do you fancy?")) return "1";
    if (shows("And what are you?")) return plan_.sex;
    if (shows("What name shall be written?")) return plan_.handle + "<enter>";
    if (shows("Password:")) return plan_.password + "<enter>";
    if (shows("Quick Hints")) return "x";
    if (shows("background story")) return "n";
    if (shows("Where Does Your Road Begin?")) return "1";
    if (shows("ORLAVIAN NEWS LOG")) return "q";
    if (shows("Did you accept?")) return "y";
    if (shows("The Threshold")) return "e";
    if (shows("You wanna buy")) {
        ++purchases;
        return "y";
    }
    if (shows("The Merchant's Wares")) {
        if (bought_) return "q";
        bought_ = true;
        return "2";
    }
    if (shows("Care to check out the merchandise?")) return "y";
    // The pack: the item's place is asked for after "u"; once it is used
    // (or the pack does not hold it) the pack is closed.
    if (shows("Item number (")) {
        packDone_ = true;
        std::string place = PackPlace(plan_.item);
        usedItem = place != "0";
        return place + "<enter>";
    }
    if (shows("Please choose one of the above commands")) return packDone_ ? "q" : "u";
    if (shows("Enter your message")) return "Hello there<enter>/s<enter>";
    if (shows("Do you wish to send this message")) return "y";
    if (shows("So you want to bother")) {
        Step step = step_ < plan_.steps.size() ? plan_.steps[step_] : Step::Quit;
        if (step == Step::StapleNote) return "m";
        if (step == Step::Seduce) {
            ++proposals;
            return "!";
        }
        if (step == Step::AttackSleeper) return "a";
        return "q";
    }
    if (shows("Interact with:")) return shows(" 1) ") ? "1" : "q";
    if (shows("[A]ttack")) {
        if (shows("You are approached by")) ++battles;
        return shows("<press any key>") ? "x" : "a";
    }
    if (shows("Quit for now?")) return "y";
    // A battle whose screen could not be read still waits for a blow.
    if (FailedArt(screen) == "BATTLE") return "a";
    if (shows("Your story is not over")) died = true;
    if (shows("< press a key >") || shows("<press any key")) return "x";
    if (harness::Row(25).starts_with("?Help Examine")) return playScreenKeys();
    // Without the frame of the play screen (its art could not be read, and
    // what it says of it is gone under the vitals), its commands still work.
    std::string top = harness::Row(1);
    if (FailedArt(screen) == "DRAVALPH" || (top.size() > 60 && top.find('/', 60) != std::string::npos))
        return playScreenKeys();
    if (std::string failed = FailedArt(screen); !failed.empty()) return artAnswer(failed);
    stuck = screen;
    return "";
}

}  // namespace dravenmoor::crashtest
