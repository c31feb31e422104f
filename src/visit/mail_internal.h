// Helpers shared by the mail delivery and the boss characters' daily turn.
// Not for other folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/journal.h"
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

// The reading of one mailbox, from before its first line until it is gone.
// The mailbox is read whole at the start; one that cannot be read is not
// read at all (false), and stays as it is. A message whose handling changes
// the reader's record and other files (an answer) leaves the file in one
// change with them (AnswerWhole), so a run that stops in the middle finds
// at its next reading only what was not answered yet: nothing is answered
// twice, and nothing is sent without the reader's record holding what it
// earned. A message that is only shown leaves it with the next change that
// rewrites the file (an answer, the end of the reading), never by a rewrite
// of its own: a reading costs in proportion to the mailbox, not to its
// square, and a run that stops in the middle shows it again. Mail sent
// meanwhile to that same mailbox is held back behind the unread lines, so
// that it waits for the next reading instead of being read or deleted with
// the old mailbox.
bool BeginMailboxReading(int16_t owner, int16_t fileNumber);
// Whether lines are left to read, and the next of them.
bool MailLinesLeft();
std::string ReadMailLine();
// Reads the next lines into the given texts in order. When the mailbox ends
// first, the texts not reached stay empty, the read past the end is
// reported, and false is returned.
bool ReadFields(const std::vector<std::string*>& fields);
// The lines read so far are done with: the file keeps only the unread lines
// and the mail held back, and is deleted when nothing is left. False (the
// failure reported) when the file could not be rewritten or deleted: it
// still holds those lines.
bool MessageHandled();
// The lines read so far are done with, but stay in the file until the next
// change that rewrites it (MessageHandled, an answer, the end or the leaving
// of the reading): a message that was only shown.
void MessageShown();
// Ends the reading: the mailbox goes, and what was held back stays in it.
// False (reported) when the file could not be rewritten or deleted.
bool FinishMailboxReading();
// Ends the reading early: the file keeps what it holds now (the messages not
// handled yet, and the mail held back).
void StopMailboxReading();
// Ends the reading before its end: the messages done with leave the file,
// the rest waits for the next reading. False (reported) when the file could
// not be rewritten.
bool LeaveMailboxReading();

// The user number a text names, or 0 when it is not the plain number of a
// registered user (digits, no leading zero, at most the number of lines of
// the password list).
int16_t RegisteredUserNumber(const std::string& text);

// Appends the lines as one message to the mailbox of the user whose number
// the text holds (RegisteredUserNumber); otherwise nothing is sent. The
// message lands whole or not at all.
void SendMail(const std::string& userNumberText, const std::vector<std::string>& lines);

// Handles the message just read as one change of the kind (an answer to a
// proposal, or an answer read; records/journal.h, MakeChanges): the
// reader's record as the player variables hold it, saved with the given
// last play date (withRecord: a character not saved yet has none); the
// mailbox without the message; the mail to the user
// whose number the text holds (none when it names nobody registered); and
// the news. The mailbox, the mail and the news follow the record: a journal
// left behind whose record was changed since is carried out in none of
// them. Once made, the reading goes on after the message. Otherwise the
// message stays unhandled; problem says why.
ChangeOutcome AnswerWhole(ChangeKind kind, bool withRecord, const std::string& recordDate, const std::string& mailTo,
                          const std::vector<std::string>& mail, const std::vector<std::string>& news,
                          std::string& problem);

// The answer of the character in the player variables to the proposal in
// the proposal fields, as one change (AnswerWhole): the answerer's
// experience (capped at EXPERIENCE_MAX), in its record as AnswerWhole saves
// it; the proposal out of the mailbox; the answer mailed to the
// proposer; the news line. When it is not made, the experience is as it
// was.
ChangeOutcome SendSeduceAnswer(bool accepted, bool withRecord, const std::string& recordDate, std::string& problem);

// Adds to experience and caps it at EXPERIENCE_MAX.
void AddExperience(int16_t amount);

}  // namespace dravenmoor::mail_detail
