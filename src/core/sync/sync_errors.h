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

// Whether a replay failed only for want of a working connection: a
// TransientSyncError, time-outs,
// connection errors, HTTP 429 and 502 to 504, and socket, host-lookup,
// connection, time-out and handshake failures named in the error's text.
bool isTransientSyncError(const std::exception& error);

// The text stored as a failure reason: for an API failure the "message" of the
// answer's body when there is one, else the failure's own message; otherwise
// the error's text.
QString syncErrorMessage(const std::exception& error);

// The error's own text.
QString errorText(const std::exception& error);

class S;

// A stored failure reason as a screen shows it: the queue's own English
// prefixes ("Waiting for connection: ", "Attempt 1/3 failed: ", "Max retries
// (3) exceeded: ", "Unhandled: ") worded in the catalogue's language, the
// failure's words after them as they were stored. The stored text itself
// stays as the queue wrote it.
QString failureReasonText(const S& s, const QString& stored);
