#pragma once

#include "core/sync/sync_errors.h"

class ApiError;

namespace server_first {

// Whether the server may have received a failed request and acted on it, its
// answer lost: false only when it surely did not (no connection could be
// made, the attempt to connect timed out, or it answered 429: too many
// requests, nothing done). A write it may have booked is looked up before it
// is sent again.
bool mayHaveReachedServer(const ApiError& e);

} // namespace server_first

// A call the server did not judge (no answer, a time-out, a rate limit, a
// failure on its side), with the message a screen shows: a server-first
// write may then be kept here and queued. Any other failure of a service
// call is the server's verdict, or an answer that arrived and could not be
// read.
class UnjudgedCallError : public UnjudgedSyncError
{
public:
    // `mayHaveReachedServer`: the request may have been received and acted
    // on (see server_first::mayHaveReachedServer); false when it surely was not.
    explicit UnjudgedCallError(const QString& message, bool mayHaveReachedServer = true)
        : UnjudgedSyncError(message), mayHaveReachedServer_(mayHaveReachedServer)
    {
    }

    bool mayHaveReachedServer() const { return mayHaveReachedServer_; }

private:
    bool mayHaveReachedServer_;
};
