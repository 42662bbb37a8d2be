/*
 * Fetches the dashboard in two ways with one query: from the server, where a failure is logged and
 * rethrown with a translated message, and from the offline cache, where a failure simply means no
 * copy. Both accept only status 200 with a JSON object and parse its "data" member in the same
 * way, so a copy and an answer are interchangeable to the caller.
 */
#include "features/dashboard/repositories/dashboard_repository.h"
#include "generated/failure_text.h"

#include "core/http/api_failure_log.h"
#include "core/http/offline_get_cache.h"
#include "core/logging/logger.h"

namespace {
// An answer that cannot be read; it reaches the general branch, which names it.
class DashboardParseFailure : public std::runtime_error
{
public:
    DashboardParseFailure() : std::runtime_error("Exception: Failed to parse dashboard data from API response.") {}
};

QString textForm(const std::exception& e)
{
    // An AppException carries its text in message(), so that is used in place of what(), with the
    // prefix that the parse failure already has in its own text.
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}
} // namespace

ApiQuery DashboardRepository::query(std::optional<int> locationId, const QString& startDate, const QString& endDate)
{
    const ApiQuery all{{QStringLiteral("totals_start_date"), startDate},
                       {QStringLiteral("totals_end_date"), endDate},
                       {QStringLiteral("dues_days"), QStringLiteral("7")},
                       {QStringLiteral("location_id"), locationId ? QString::number(*locationId) : QString()}};
    ApiQuery sent;
    // Without a location the last value is an empty string and is dropped here, leaving three
    // entries; location 3 sends all four. An empty date is left out the same way.
    for (const auto& entry : all)
        if (!entry.second.isEmpty())
            sent.append(entry);
    return sent;
}

QCoro::Task<DashboardAnswer> DashboardRepository::getDashboardData(std::optional<int> locationId, QString startDate,
                                                                QString endDate) const
{
    try {
        const ApiResponse answer = co_await dio().get(QStringLiteral("/dashboard"), query(locationId, startDate, endDate));
        if (answer.statusCode == 200 && answer.data.isObject()) {
            DashboardAnswer read;
            try {
                read.data = DashboardData::fromJson(online_record::requiredObject(answer.data.toObject(), QStringLiteral("data")));
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[DashboardService] Unreadable dashboard answer: ") + QString::fromUtf8(e.what()));
                // Thrown from the inner handler, it is caught by the outer std::exception handler
                // below, so the cause stays in the log and the user gets a translated message.
                throw DashboardParseFailure();
            }
            read.copy = OnlineCopy::of(answer);
            co_return read;
        }
        // Reached for another status, and also for a 200 whose body is no object. The ApiError
        // handler just below catches it, so it is logged and worded like a failed request.
        throw ApiError::badResponse(answer, QStringLiteral("Failed to fetch dashboard data (Status: %1)").arg(answer.statusCode));
    } catch (const ApiError& failure) {
        logger().error(QStringLiteral("[DashboardService] Dashboard request failed ") + failureForLog(failure));
        const QString detail = BaseService::answerMessageOr(failure, QStringLiteral("Failed to load dashboard data"));
        // An exception thrown inside a handler is not seen by the handlers beside it, so this one
        // leaves the method as it is and is not wrapped a second time.
        throw l10n::failure([&](const S& s) { return s.dashboard_failure_load(detail); });
    } catch (const std::exception& error) {
        if (BaseService::isDataError(error)) {
            logger().error(QStringLiteral("[DashboardService] Dashboard data error: ") + QString::fromUtf8(error.what()));
            throw l10n::failure([](const S& s) { return s.dashboard_failure_unreadable(); });
        }
        throw l10n::failure([&](const S& s) { return s.dashboard_failure_unexpected(textForm(error)); });
    }
}

QCoro::Task<std::optional<DashboardAnswer>> DashboardRepository::getDashboardCopy(std::optional<int> locationId, QString startDate,
                                                                               QString endDate) const
{
    ApiRequest request = dio().request("GET", QStringLiteral("/dashboard"), query(locationId, startDate, endDate));
    // Marks the request as wanting the stored copy only; path and query are those of the real
    // read, so that both speak of the same request.
    request.headers.set(OfflineGetCache::kCopyOnlyHeader, "true");
    try {
        const ApiResponse answer = co_await dio().fetch(std::move(request));
        // An answer that is not marked as an offline copy is turned down too, so a caller never
        // shows a live answer as a copy.
        if (answer.statusCode != 200 || !answer.data.isObject() || !OnlineCopy::of(answer).offline())
            co_return std::nullopt;
        DashboardAnswer read;
        read.data = DashboardData::fromJson(online_record::requiredObject(answer.data.toObject(), QStringLiteral("data")));
        read.copy = OnlineCopy::of(answer);
        co_return read;
    } catch (const std::exception&) {
        // Quiet on purpose of the contract: the copy is optional, and the caller treats a failed
        // one like a missing one.
        co_return std::nullopt;
    }
}
