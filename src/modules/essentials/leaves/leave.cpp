/*
 * Builds the requests that list, file and decide on leaves, and expands the definitions of both
 * field lists. The two posting requests fix their failure text in the language in force when they
 * are built.
 */
#include "modules/essentials/leaves/leave.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(Leave, LEAVE_FIELDS)
ONLINE_VALUE_DEFINITIONS(LeaveFilter, LEAVE_FILTER_FIELDS)

namespace leave_endpoints {
OnlineEndpoint list(int page)
{
    return OnlineEndpoint{.operation = QStringLiteral("listLeaves"), .path = QStringLiteral("/leaves")}.paged(25, page);
}

OnlineEndpoint apply()
{
    return {.operation = QStringLiteral("applyLeave"), .method = "POST", .path = QStringLiteral("/leaves"),
            .failure = S::of(nullptr).leaves_failure_apply()};
}

OnlineEndpoint changeStatus(int leaveId)
{
    // The id becomes part of the path, so leave 8 posts to "/leaves/8/change-status"; the new
    // status itself is not set here and belongs in the body.
    return {.operation = QStringLiteral("changeLeaveStatus"), .method = "POST",
            .path = QStringLiteral("/leaves/%1/change-status").arg(leaveId),
            .failure = S::of(nullptr).leaves_failure_changeStatus()};
}
} // namespace leave_endpoints
