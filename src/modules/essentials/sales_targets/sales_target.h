#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"

#include <QCoroTask>

class OnlineRepository;

// A user's commission ranges, and what the user reached this month.
#define SALES_TARGET_RANGE_FIELDS(F)                                                                                   \
    F(id, std::optional<int>)                                                                                          \
    F(userId, std::optional<int>)                                                                                      \
    F(targetStart, double)                                                                                             \
    F(targetEnd, double)                                                                                               \
    F(commissionPercent, double)
struct SalesTargetRange {
    ONLINE_RECORD(SalesTargetRange, SALES_TARGET_RANGE_FIELDS)
};
size_t qHash(const SalesTargetRange& r, size_t seed = 0);

#define SALES_TARGET_ACHIEVEMENT_FIELDS(F)                                                                             \
    F(userId, int)                                                                                                     \
    F(userName, std::optional<QString>)                                                                                \
    F(month, std::optional<QString>)                                                                                   \
    F(totalSales, double)                                                                                              \
    F(achievedTarget, std::optional<SalesTargetRange>)                                                                 \
    F(nextTarget, std::optional<SalesTargetRange>)                                                                     \
    F(achievementPercentageVsNextTarget, std::optional<double>)                                                        \
    F(potentialCommission, double)                                                                                     \
    F(allTargets, QList<SalesTargetRange>)
struct SalesTargetAchievement {
    ONLINE_RECORD(SalesTargetAchievement, SALES_TARGET_ACHIEVEMENT_FIELDS)
};
size_t qHash(const SalesTargetAchievement& r, size_t seed = 0);

// A user's commission ranges as the server holds them.
struct SalesTargets {
    int userId = 0; // the id asked for, not one read from the answer
    QList<SalesTargetRange> ranges;
    bool operator==(const SalesTargets&) const = default;
};

namespace sales_target_endpoints {
// GET "/sales-targets/{userId}": a map holding the list "sales_targets".
OnlineEndpoint get(int userId);
// POST "/sales-targets/{userId}" {"sales_targets": [...]}, answered with no record.
OnlineEndpoint save(int userId);
// GET "/sales-targets/achievement/{userId}": the record itself.
OnlineEndpoint achievement(int userId);

// The ranges of `userId`, read from the answer's "salesTargets".
QCoro::Task<SalesTargets> read(const OnlineRepository& repository, int userId);
} // namespace sales_target_endpoints
