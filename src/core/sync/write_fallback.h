#pragma once

#include <exception>

// Whether a failed server-first write may be saved locally and queued: only
// when the server did not judge the request (no connection, a time-out, a
// rate limit, a gateway or server-side failure). A refusal on the merits (a
// 4xx answer, "success": false, a failed check of the data, an answer that
// the server sent but that could not be read) is shown to the user instead:
// queuing it would only fail again, or book the record twice.
bool shouldQueueAfterFailure(const std::exception& error);
