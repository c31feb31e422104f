// What the tests of seduction and stapled notes share: the texts the menu
// shows, a proposal and a note made through the game, and a note's mail.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/user_record.h"
#include "world/other_players_support.h"

namespace dravenmoor::world_test {

inline const std::string EXHAUSTED = "You're exhausted from your previous tryst. Best to wait until tomorrow!";
inline const std::string HUG = "Despite the rumors, he doesn't swing that way, Dawn. A hug is all you get!";
inline const std::string NOTE_PROMPT = "Enter your message (5 lines max, type /s on a blank line to save or cancel).";
inline const std::string SENT = "Message sent!";
inline const std::string NOT_SENT = "No message sent.";
inline const std::string NOTE_ENDING = " stapled a message to your back while you slept.";

inline std::string Seduced(const std::string& handle) { return "You seduced " + handle + ", but you forget what happened..."; }

// Sets line `number` (from 1) of a data file.
inline void SetLine(const World& world, const std::string& name, size_t number, const std::string& text) {
    std::vector<std::string> lines = harness::FileLines(world.folder.read(name));
    lines.resize(std::max(lines.size(), number));
    lines[number - 1] = text;
    world.lines(name, lines);
}

// Gives Ann's record another sex and preference.
inline void AnnIs(const World& world, const std::string& sex, int preference) {
    SetLine(world, UserRecordName(ANN), 10, sex);
    SetLine(world, UserRecordName(ANN), 11, " " + std::to_string(preference) + " ");
}

inline void Seduce(const std::string& handle, int16_t user) {
    ASSERT_EQ(harness::RunGame([&] { AttemptSeduction(handle, user); }), harness::Outcome::Returned);
}

// A note typed line by line into the menu's "m" choice, and the answer.
inline harness::Outcome Staple(const std::string& keys, const std::string& handle = "Ann", int16_t user = ANN) {
    PushKeys(keys);
    return harness::RunGame([&] { StapleMessage(handle, user); });
}

inline std::string Padded(const std::string& text) { return text + std::string(72 - text.size(), ' '); }

inline std::vector<std::string> NoteMail(const std::vector<std::string>& noteLines, const std::string& sender = "Bob") {
    std::vector<std::string> lines = {"|13" + sender + NOTE_ENDING, "|13It reads as follows:", ""};
    lines.insert(lines.end(), noteLines.begin(), noteLines.end());
    lines.push_back("");
    lines.push_back("|13To write a response, you must first locate " + sender + "!");
    lines.push_back("%p");
    return lines;
}

}  // namespace dravenmoor::world_test
