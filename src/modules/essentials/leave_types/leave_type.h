#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"

// A kind of leave employees request: its name, the most days per interval
// (none: no limit) and the interval ("year", "month" or "none": once).
#define LEAVE_TYPE_FIELDS(F)                                                                                           \
    F(id, int)                                                                                                         \
    F(leaveType, QString)                                                                                              \
    F(maxLeaveCount, std::optional<int>)                                                                               \
    F(leaveCountInterval, std::optional<QString>)

struct LeaveType {
    ONLINE_RECORD(LeaveType, LEAVE_TYPE_FIELDS)
};
size_t qHash(const LeaveType& r, size_t seed = 0);

namespace leave_type_endpoints {
// GET "/leave-types": every type at once.
OnlineEndpoint list();
// POST "/leave-types" and PUT "/leave-types/{id}", answered with the stored type.
OnlineEndpoint store();
OnlineEndpoint update(int id);
} // namespace leave_type_endpoints
