#include "modules/essentials/shifts/shift.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(Shift, SHIFT_FIELDS)

namespace shift_endpoints {
OnlineEndpoint list(int page)
{
    return OnlineEndpoint{.operation = QStringLiteral("listShifts"), .path = QStringLiteral("/shifts")}.paged(500, page);
}

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeShift"), .method = "POST", .path = QStringLiteral("/shifts"),
            .failure = S::of(nullptr).shifts_failure_create()};
}

OnlineEndpoint update(int id)
{
    return {.operation = QStringLiteral("updateShift"), .method = "PUT", .path = QStringLiteral("/shifts/%1").arg(id),
            .failure = S::of(nullptr).shifts_failure_update()};
}

OnlineEndpoint destroy(int id)
{
    return {.operation = QStringLiteral("destroyShift"), .method = "DELETE", .path = QStringLiteral("/shifts/%1").arg(id),
            .failure = S::of(nullptr).shifts_failure_delete(), .done = {200, 204}};
}
} // namespace shift_endpoints
