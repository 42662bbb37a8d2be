/*
 * Describes the requests for a user's sales targets and turns the answer with the stored ranges
 * into records. `read` builds its endpoint with `get`, awaits the repository and converts the list
 * element by element; the other two endpoints are handed to a repository by their callers.
 */
#include "modules/essentials/sales_targets/sales_target.h"

#include "core/online_resource/online_repository.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(SalesTargetRange, SALES_TARGET_RANGE_FIELDS)
ONLINE_RECORD_DEFINITIONS(SalesTargetAchievement, SALES_TARGET_ACHIEVEMENT_FIELDS)

namespace sales_target_endpoints {
OnlineEndpoint get(int userId)
{
    return {.operation = QStringLiteral("getSalesTarget"), .path = QStringLiteral("/sales-targets/%1").arg(userId)};
}

OnlineEndpoint save(int userId)
{
    return {.operation = QStringLiteral("saveSalesTarget"), .method = "POST",
            .path = QStringLiteral("/sales-targets/%1").arg(userId), .failure = S::of(nullptr).salesTargets_failure_save()};
}

OnlineEndpoint achievement(int userId)
{
    return {.operation = QStringLiteral("getSalesTargetAchievement"),
            .path = QStringLiteral("/sales-targets/achievement/%1").arg(userId)};
}

QCoro::Task<SalesTargets> read(const OnlineRepository& repository, int userId)
{
    const OnlineEndpoint e = get(userId);
    const QJsonObject answer = co_await repository.map(e, QStringLiteral("sales_targets"));
    co_return OnlineRepository::mapped(e.operation, [&] {
        QList<SalesTargetRange> ranges;
        // A missing or non-array "salesTargets" yields an empty array, so `ranges` stays empty
        // then. The key is camelCase here although the request names it "sales_targets".
        for (const QJsonValue& element : answer.value(QStringLiteral("salesTargets")).toArray())
            ranges.append(SalesTargetRange::fromJson(repository.camel(element)));
        return SalesTargets{userId, ranges};
    });
}
} // namespace sales_target_endpoints
