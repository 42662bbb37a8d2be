#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"

// A work shift: fixed hours or flexible, its days off, and whether its
// employees are clocked out on their own at a given time.
#define SHIFT_FIELDS(F)                                                                                                \
    F(id, int)                                                                                                         \
    F(businessId, std::optional<int>)                                                                                  \
    F(name, QString)                                                                                                   \
    F(type, QString)                                                                                                   \
    F(startTime, std::optional<QString>)                                                                               \
    F(endTime, std::optional<QString>)                                                                                 \
    F(holidays, QStringList)                                                                                           \
    F(isAllowedAutoClockout, bool)                                                                                     \
    F(autoClockoutTime, std::optional<QString>)                                                                        \
    F(startTimeFormatted, std::optional<QString>)                                                                      \
    F(endTimeFormatted, std::optional<QString>)                                                                        \
    F(autoClockoutTimeFormatted, std::optional<QString>)                                                               \
    F(holidayNames, std::optional<QString>)
struct Shift {
    ONLINE_RECORD(Shift, SHIFT_FIELDS)
};
size_t qHash(const Shift& r, size_t seed = 0);

namespace shift_endpoints {
// GET "/shifts" ?per_page 500, page.
OnlineEndpoint list(int page);
OnlineEndpoint store();
OnlineEndpoint update(int id);
OnlineEndpoint destroy(int id);
} // namespace shift_endpoints
