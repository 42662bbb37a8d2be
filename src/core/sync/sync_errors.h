#pragma once

#include "core/utils/app_exception.h"

#include <QString>

#include <exception>

// An attempt that could not finish for a reason that says nothing against the
// operation itself (the server's answer to a check could not be read, was
// refused or came too late): the operation waits for a later pass and is
// never counted as a failed attempt.
class TransientSyncError : public AppException
{
public:
    using AppException::AppException;
};

// A call the server did not judge (a failure on its side, an answer that did
// not come): when no connection is wanting, the queue tries the operation
// again in a later pass instead of at once against a server that just failed.
class UnjudgedSyncError : public AppException
{
public:
    using AppException::AppException;
};

// A fault this program finds in a queued operation or in what the server
// answered to it (no payload, an operation it does not know, an answer
// without the record's id), described in English for the log and for
// support: the queue's screen shows it as a program error in the user's
// language with these words after it.
class LocalSyncFault : public AppException
{
public:
    using AppException::AppException;
};

// Whether a replay failed only for want of a working connection: a
// TransientSyncError, time-outs,
// connection errors, HTTP 429 and 502 to 504, and socket, host-lookup,
// connection, time-out and handshake failures named in the error's text.
bool isTransientSyncError(const std::exception& error);

// What the queue stores of a failure after its own prefix ("Attempt 1/3
// failed: "), marked by who wrote the words, so that a screen words the
// program's own reasons in its language and shows the server's as they came.
// The mark is a short JSON list before the words, readable in the log:
//   ["server"] The name has already been taken.
//       the "message" of the server's answer, as it sent it;
//   ["message","sells_failure_productNotSynced","12"] The product ...
//       a catalogue message of this program: its key and arguments, then its
//       English text;
//   ["program"] Payload missing for createSell
//       an English diagnostic of this program (LocalSyncFault, a value or
//       answer that could not be read, the database).
// A server's refusal without a message is kept as a catalogue message naming
// its status. Any other failure is kept unmarked, its text as it stands, as
// rows stored before the marks were. The words are cut at `maxLength`.
QString storedFailureDetail(const std::exception& error, int maxLength = 180);

// The same for a catalogue message of this program, `keyForm` as
// AppException::keyForm.
QString storedMessageDetail(const QString& keyForm, const QString& englishText, int maxLength = 180);

// The error's own text.
QString errorText(const std::exception& error);

class S;

// The queue's own words before a stored reason's detail, which a screen words
// in its language (failureReasonText).
namespace stored_reason {
inline constexpr QLatin1String kWaiting("Waiting for connection: ");
inline constexpr QLatin1String kUnhandled("Unhandled: ");
inline constexpr QLatin1String kAnswerLost("Sent online, the answer was lost: ");
inline constexpr QLatin1String kAnswerLostUnconfirmed("Sent online, the answer was lost; not confirmed: ");
} // namespace stored_reason

// A stored failure reason as a screen shows it: the queue's own English
// prefixes ("Waiting for connection: ", "Attempt 1/3 failed: ", "Max retries
// (3) exceeded: ", "Unhandled: ", "Sent online, the answer was lost: ")
// worded in the catalogue's language, and the
// words after them by their mark (storedFailureDetail): a catalogue message in
// the catalogue's language, a diagnostic after the words "Program error: " in
// that language, the server's message as it was sent. Words without a mark
// (rows stored before the marks) are shown as they were stored, a catalogue
// key this program no longer has by the English text kept beside it. The
// stored text itself stays as the queue wrote it.
QString failureReasonText(const S& s, const QString& stored);

// Whether a stored reason says only that an operation left half sent by a
// program that stopped was put back in the queue, which a screen need not show.
bool isResetReason(const QString& stored);
