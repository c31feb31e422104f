// Seduction: once a day a player may propose an encounter to another
// character. Whether it would agree at all is decided on the spot from the
// player's sex and the other's sex and preference in its saved record; a
// proposal goes to the other's mailbox, where its player (or, for a boss
// character, the boss's daily turn) answers it.
#include <vector>

#include "records/data_files.h"
#include "records/saving.h"
#include "records/user_record.h"
#include "screen/screen.h"
#include "world/other_players_internal.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t RECORD_FILE = 76;
constexpr size_t RECORD_SEX_LINE = 10;
constexpr size_t RECORD_PREFERENCE_LINE = 11;

// Preferences of the record.
constexpr int16_t PREFERENCE_STRAIGHT = 1;
constexpr int16_t PREFERENCE_BISEXUAL = 2;
constexpr int16_t PREFERENCE_GAY = 3;
constexpr int16_t PREFERENCE_CELIBATE = 4;
constexpr int16_t PREFERENCE_ASEXUAL = 5;

const std::string MAIL_CODE_SEDUCE = "%s";

bool IsBossHandle(const std::string& handle) {
    for (const std::string& boss : BOSS_HANDLES)
        if (handle == boss) return true;
    return false;
}

// The pair's kind of encounter in proposalKind, or the refusal to show;
// both stay empty for a preference outside 1 to 5. The first character of
// the pair is the player's sex, the last the other's.
std::string Decide(const std::string& handle, const std::string& sexPair, int16_t targetPreference) {
    const std::string first = sexPair.substr(0, 1);
    const std::string last = sexPair.empty() ? std::string() : sexPair.substr(sexPair.size() - 1);
    const bool opposite = sexPair == "MF" || sexPair == "FM";
    const bool hermaphrodite = first == "H" || last == "H";
    switch (targetPreference) {
        case PREFERENCE_STRAIGHT:
            if (opposite) proposalKind = "passionate";
            else if (hermaphrodite) proposalKind = "hermaphrodite";
            else return "If you recall, " + handle + " doesn't swing that way.";
            return "";
        case PREFERENCE_BISEXUAL:
            if (last == "B" || last == "N") return handle + " isn't actually capable of that.";
            if (hermaphrodite) proposalKind = "hermaphrodite";
            else if (opposite) proposalKind = "passionate";
            else proposalKind = "gay";
            return "";
        case PREFERENCE_GAY:
            // Only the player's own "H" counts here.
            if (sexPair == "MM" || sexPair == "FF") proposalKind = "gay";
            else if (first == "H") proposalKind = "hermaphrodite";
            else return handle + " is gay, and thus would never agree to it.";
            return "";
        case PREFERENCE_CELIBATE: return handle + " is nonsexual.";
        case PREFERENCE_ASEXUAL: return handle + " doesn't have normal organs.";
        default: return "";
    }
}

std::string Pronoun() {
    if (playerSex == "M") return "he";
    if (playerSex == "F") return "she";
    return "it";
}

// What became of the proposal: whether it reached the other character's
// mailbox.
Delivery SendProposal(const std::string& handle, int16_t targetUserNumber) {
    std::vector<std::string> lines = {
        "|15" + playerName + " tried to seduce you into " + proposalKind + " sex!",
        MAIL_CODE_SEDUCE,
        proposalKind,
        playerName,
        std::to_string(userNumber),
        Pronoun(),
    };
    // A boss decides on the proposer's turns, sex, level and armour.
    if (IsBossHandle(handle)) {
        lines.push_back(std::to_string(turnsLeft));
        lines.push_back(playerSex);
        lines.push_back(std::to_string(level));
        lines.push_back(std::to_string(equipped(2)));
    }
    return AppendToMailbox(targetUserNumber, lines);
}

}  // namespace

void AttemptSeduction(const std::string& handle, int16_t targetUserNumber) {
    // This refusal comes before the day's limit and costs nothing.
    const std::string name = upper_case(playerName);
    if ((name == "DAWN" || name == "DAWNTHORNE") && playerSex == "M" && handle == "Harro") {
        ShowMessage("Despite the rumors, he doesn't swing that way, Dawn. A hug is all you get!");
        return;
    }
    if (trystToday != 0) {
        ShowMessage("You're exhausted from your previous tryst. Best to wait until tomorrow!");
        return;
    }
    // A character without a record has no sex or preference to go by: no
    // proposal is made, and nothing is said. A record that is there but
    // could not be read is told, with its file and why.
    const std::string record = UserRecordName(targetUserNumber);
    uint64_t before = failure_count();
    const bool there = data_file_exists(record);
    std::vector<std::string> lines;
    if (failure_count() == before && there) lines = ReadDataLines(RECORD_FILE, record);
    if (failure_count() != before) {
        ShowMessage("|12" + CouldNotBe("read", record));
        return;
    }
    if (!there) return;
    const std::string targetSex = lines.size() >= RECORD_SEX_LINE ? lines[RECORD_SEX_LINE - 1] : std::string();
    const int16_t targetPreference = lines.size() >= RECORD_PREFERENCE_LINE
                                         ? real_to_int16(text_to_number(lines[RECORD_PREFERENCE_LINE - 1]))
                                         : int16_t{0};
    proposalKind.clear();
    const std::string refusal = Decide(handle, playerSex + targetSex, targetPreference);
    if (!refusal.empty()) {
        ShowMessage(refusal);
        return;
    }
    if (proposalKind.empty()) return;
    const Delivery delivery = SendProposal(handle, targetUserNumber);
    proposalKind.clear();
    // A proposal that never reached the mailbox is not the day's proposal.
    if (delivery != Delivery::Delivered) {
        TellUndelivered("Your proposal", handle, targetUserNumber, delivery);
        return;
    }
    ShowMessage("You seduced " + handle + ", but you forget what happened...");
    // The day's proposal is used up; the flag is saved with the player.
    trystToday = 1;
}

}  // namespace dravenmoor
