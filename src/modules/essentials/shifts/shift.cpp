#include "modules/essentials/shifts/shift.h"

ONLINE_RECORD_DEFINITIONS(Shift, SHIFT_FIELDS)

namespace shift_endpoints {
OnlineEndpoint list(int page)
{
    return OnlineEndpoint{.operation = QStringLiteral("listShifts"), .path = QStringLiteral("/shifts")}.paged(500, page);
}

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeShift"), .method = "POST", .path = QStringLiteral("/shifts"),
            .failure = QStringLiteral("Failed to create shift")};
}

OnlineEndpoint update(int id)
{
    return {.operation = QStringLiteral("updateShift"), .method = "PUT", .path = QStringLiteral("/shifts/%1").arg(id),
            .failure = QStringLiteral("Failed to update shift")};
}

OnlineEndpoint destroy(int id)
{
    return {.operation = QStringLiteral("destroyShift"), .method = "DELETE", .path = QStringLiteral("/shifts/%1").arg(id),
            .failure = QStringLiteral("Failed to delete shift"), .done = {200, 204}};
}
} // namespace shift_endpoints
