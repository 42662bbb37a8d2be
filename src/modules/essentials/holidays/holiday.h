#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"

// An official holiday of the business (all its locations when none is named),
// and the filter its list reads.
#define HOLIDAY_FIELDS(F)                                                                                              \
    F(id, int)                                                                                                         \
    F(name, std::optional<QString>)                                                                                    \
    F(locationName, std::optional<QString>)                                                                            \
    F(locationId, std::optional<int>)                                                                                  \
    F(startDate, QString)                                                                                              \
    F(endDate, QString)                                                                                                \
    F(note, std::optional<QString>)
struct Holiday {
    ONLINE_RECORD(Holiday, HOLIDAY_FIELDS)
};
size_t qHash(const Holiday& r, size_t seed = 0);

#define HOLIDAY_FILTER_FIELDS(F)                                                                                       \
    F(locationId, std::optional<int>)                                                                                  \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
struct HolidayFilter {
    ONLINE_VALUE(HolidayFilter, HOLIDAY_FILTER_FIELDS)
    // 1 January to 31 December of the current year, local midnights.
    static HolidayFilter initial(const QDate& today = QDate::currentDate());
    // No location, and each date absent or on 1 January (start) and
    // 31 December (end) of the current year: the time of day aside.
    bool isDefaultFilter(const QDate& today = QDate::currentDate()) const;
};
size_t qHash(const HolidayFilter& r, size_t seed = 0);

namespace holiday_endpoints {
// GET "/holidays" ?location_id, start_date, end_date (each when given), per_page 500, page.
OnlineEndpoint list(const HolidayFilter& filter, int page);
OnlineEndpoint store();
OnlineEndpoint update(int id);
OnlineEndpoint destroy(int id);
} // namespace holiday_endpoints
