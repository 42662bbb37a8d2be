#include "modules/essentials/leave_types/leave_type.h"

ONLINE_RECORD_DEFINITIONS(LeaveType, LEAVE_TYPE_FIELDS)

namespace leave_type_endpoints {
OnlineEndpoint list() { return {.operation = QStringLiteral("listLeaveTypes"), .path = QStringLiteral("/leave-types")}; }

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeLeaveType"), .method = "POST", .path = QStringLiteral("/leave-types"),
            .failure = QStringLiteral("Failed to create leave type")};
}

OnlineEndpoint update(int id)
{
    return {.operation = QStringLiteral("updateLeaveType"), .method = "PUT",
            .path = QStringLiteral("/leave-types/%1").arg(id), .failure = QStringLiteral("Failed to update leave type")};
}
} // namespace leave_type_endpoints
