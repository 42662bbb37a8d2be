#pragma once

#include "core/online_resource/online_record.h"

// A call as the server recorded it: enough of it to tell a call just logged
// among the contact's calls.
#define CALL_LOG_FIELDS(F)                                                                                             \
    F(id, int)                                                                                                         \
    F(contactId, std::optional<int>)                                                                                   \
    F(callType, std::optional<QString>)                                                                                \
    F(subject, std::optional<QString>)                                                                                 \
    F(duration, std::optional<int>)

struct CallLog {
    ONLINE_RECORD(CallLog, CALL_LOG_FIELDS)
};
size_t qHash(const CallLog& r, size_t seed = 0);
