#pragma once

#include <QString>

#include <exception>

// Whether a replay failed only for want of a working connection: time-outs,
// connection errors, HTTP 429 and 502 to 504, and socket, host-lookup,
// connection, time-out and handshake failures named in the error's text.
bool isTransientSyncError(const std::exception& error);

// The text stored as a failure reason: for an API failure the "message" of the
// answer's body when there is one, else the failure's own message; otherwise
// the error's text.
QString syncErrorMessage(const std::exception& error);

// The error's own text.
QString errorText(const std::exception& error);
