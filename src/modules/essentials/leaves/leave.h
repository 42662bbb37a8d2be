/*
 * Defines a leave request, the filter values for the leave list and the requests that work on
 * leaves. Each struct gets its members from a field list macro, and the source file expands the
 * same list again for the definitions. A field is therefore added or removed in the list alone,
 * and both places follow.
 */
#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"

// A leave request of an employee, with its leave type and status; and the
// filter of the leave list.
#define LEAVE_FIELDS(F)                                                                                                \
    F(id, int)                                                                                                         \
    F(userFullName, std::optional<QString>)                                                                            \
    F(leaveTypeName, std::optional<QString>)                                                                           \
    F(essentialsLeaveTypeId, int)                                                                                      \
    F(startDate, QString)                                                                                              \
    F(endDate, QString)                                                                                                \
    F(durationDays, std::optional<int>)                                                                                \
    F(refNo, std::optional<QString>)                                                                                   \
    F(status, QString)                                                                                                 \
    F(reason, std::optional<QString>)                                                                                  \
    F(statusNote, std::optional<QString>)                                                                              \
    F(userId, int)                                                                                                     \
    F(statusName, std::optional<QString>)                                                                              \
    F(createdAt, std::optional<QString>)                                                                               \
    F(updatedAt, std::optional<QString>)
// The start and end days are kept as text, while LeaveFilter holds them as QDateTime, so the two
// cannot be compared without converting. Fields declared optional may be missing and have to be
// tested before they are read.
struct Leave {
    ONLINE_RECORD(Leave, LEAVE_FIELDS)
};
// Lets a leave serve as a key in Qt's hash containers, which require equal values to have equal
// hashes.
size_t qHash(const Leave& r, size_t seed = 0);

#define LEAVE_FILTER_FIELDS(F)                                                                                         \
    F(userId, std::optional<int>)                                                                                      \
    F(status, std::optional<QString>)                                                                                  \
    F(leaveTypeId, std::optional<int>)                                                                                 \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
// Every field is optional, so a filter can hold any combination, including none. The list request
// below takes only a page number, so these values do not travel with it.
struct LeaveFilter {
    ONLINE_VALUE(LeaveFilter, LEAVE_FILTER_FIELDS)
};
// The same rule holds here: filters that compare equal must hash equal under the same seed.
size_t qHash(const LeaveFilter& r, size_t seed = 0);

namespace leave_endpoints {
// GET "/leaves" ?per_page 25, page.
OnlineEndpoint list(int page);
// POST "/leaves": the request filed, answered with the stored leave.
OnlineEndpoint apply();
// POST "/leaves/{id}/change-status" {"status": ...}.
OnlineEndpoint changeStatus(int leaveId);
} // namespace leave_endpoints
