/*
 * Builds the holiday requests and decides which filter counts as the default one. The list request
 * turns the filter's two moments into plain days and adds paging, while store, update and destroy
 * differ in verb, path and the failure text they carry.
 */
#include "modules/essentials/holidays/holiday.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(Holiday, HOLIDAY_FIELDS)
ONLINE_VALUE_DEFINITIONS(HolidayFilter, HOLIDAY_FILTER_FIELDS)

HolidayFilter HolidayFilter::initial(const QDate& today)
{
    return {std::nullopt, QDateTime(QDate(today.year(), 1, 1), QTime(0, 0)),
            QDateTime(QDate(today.year(), 12, 31), QTime(0, 0))};
}

bool HolidayFilter::isDefaultFilter(const QDate& today) const
{
    // An absent date matches too, so in 2024 both 1 January to 31 December 2024 and a filter with
    // no dates are default, but the same range of 2023 is not.
    const auto on = [](const std::optional<QDateTime>& at, const QDate& day) { return !at || at->date() == day; };
    return !locationId && on(startDate, QDate(today.year(), 1, 1)) && on(endDate, QDate(today.year(), 12, 31));
}

namespace holiday_endpoints {
namespace {
std::optional<QDate> dayOf(const std::optional<QDateTime>& at)
{
    // An invalid moment counts as no date. The day is read in the moment's own time zone, without
    // conversion, so the day picked is the day sent.
    return at && at->isValid() ? std::optional<QDate>(at->date()) : std::nullopt;
}
} // namespace

OnlineEndpoint list(const HolidayFilter& filter, int page)
{
    const OnlineEndpoint e{
        .operation = QStringLiteral("listHolidays"),
        .path = QStringLiteral("/holidays"),
        .query = {{QStringLiteral("location_id"), filter.locationId ? QJsonValue(*filter.locationId) : QJsonValue()},
                  {QStringLiteral("start_date"), online_query::date(dayOf(filter.startDate))},
                  {QStringLiteral("end_date"), online_query::date(dayOf(filter.endDate))}}};
    return e.paged(500, page);
}

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeHoliday"), .method = "POST", .path = QStringLiteral("/holidays"),
            .failure = S::of(nullptr).holidays_failure_create()};
}

OnlineEndpoint update(int id)
{
    return {.operation = QStringLiteral("updateHoliday"), .method = "PUT", .path = QStringLiteral("/holidays/%1").arg(id),
            .failure = S::of(nullptr).holidays_failure_update()};
}

OnlineEndpoint destroy(int id)
{
    // 204 is listed beside 200 because a delete may be answered without a body.
    return {.operation = QStringLiteral("destroyHoliday"), .method = "DELETE",
            .path = QStringLiteral("/holidays/%1").arg(id), .failure = S::of(nullptr).holidays_failure_delete(),
            .done = {200, 204}};
}
} // namespace holiday_endpoints
