// Helpers shared by the mail delivery and the boss characters' daily turn.
// Not for other folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "visit/visit.h"

namespace dravenmoor::mail_detail {

// Code lines of a mailbox; each counts only as a whole line.
inline const std::string MAIL_CODE_END = "%p";       // ends a message
inline const std::string MAIL_CODE_SEDUCE = "%s";    // a seduce proposal's fields follow
inline const std::string MAIL_CODE_ACCEPTED = "%y";  // the reader's own proposal was accepted
inline const std::string MAIL_CODE_REFUSED = "%n";   // the reader's own proposal was refused

// Experience for answering a proposal, and the proposer's change on reading
// the answer.
constexpr int16_t SEDUCE_ACCEPT_BONUS = 25;
constexpr int16_t SEDUCE_REFUSE_BONUS = 50;
constexpr int16_t SEDUCE_REFUSE_PENALTY = 50;

// "MAIL<n>.ML", n in decimal without blanks.
std::string MailboxName(int16_t user);

// Reads lines of an open file into the given texts in order, stopping at the
// first read that fails (the texts not reached stay empty), so that a file
// that ends early is reported once.
void ReadFields(int16_t fileNumber, const std::vector<std::string*>& fields);

// The reading of one mailbox, from before its first line until it has been
// deleted. Mail sent meanwhile to that same mailbox is held back and
// appended after the deletion, so that it waits for the next delivery
// instead of going with the old mailbox.
void BeginMailboxReading(int16_t owner);
// Deletes the mailbox that was read and sends what was held back.
void FinishMailboxReading();

// Appends the lines as one message to the mailbox of the user whose number
// the text holds. The text becomes a file name only when it is the plain
// number of a registered user (digits, no leading zero, at most the number
// of lines of the password list); otherwise nothing is sent.
void SendMail(const std::string& userNumberText, const std::vector<std::string>& lines);

// The answer of the character in the player variables to the proposal in
// the proposal fields: the answer mailed to the proposer, the news line,
// and the answerer's experience (capped at EXPERIENCE_MAX).
void SendSeduceAnswer(bool accepted);

// Adds to experience and caps it at EXPERIENCE_MAX.
void AddExperience(int16_t amount);

}  // namespace dravenmoor::mail_detail
