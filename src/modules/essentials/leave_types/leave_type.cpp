/*
 * Builds the leave-type requests and expands the record's definitions from its field list. The two
 * writing requests look up their failure text when they are built, so it is in the language of
 * that moment; the list request sets none.
 */
#include "modules/essentials/leave_types/leave_type.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(LeaveType, LEAVE_TYPE_FIELDS)

namespace leave_type_endpoints {
OnlineEndpoint list() { return {.operation = QStringLiteral("listLeaveTypes"), .path = QStringLiteral("/leave-types")}; }

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeLeaveType"), .method = "POST", .path = QStringLiteral("/leave-types"),
            .failure = S::of(nullptr).leaveTypeForm_failure_create()};
}

OnlineEndpoint update(int id)
{
    return {.operation = QStringLiteral("updateLeaveType"), .method = "PUT",
            .path = QStringLiteral("/leave-types/%1").arg(id), .failure = S::of(nullptr).leaveTypeForm_failure_update()};
}
} // namespace leave_type_endpoints
