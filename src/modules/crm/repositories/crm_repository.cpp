#include "modules/crm/repositories/crm_repository.h"

#include "core/logging/logger.h"

namespace {
void logCrmFailure(const char* what, const std::exception& e)
{
    logger().info(QStringLiteral("[CrmRepository] Error %1: %2").arg(QLatin1String(what), exceptionMessage(e)));
}
} // namespace

QCoro::Task<OnlinePage<Lead>> CrmRepository::getLeads(int page, std::optional<QString> name) const
{
    logger().info(QStringLiteral("[CrmRepository] getLeads page %1").arg(page));
    try {
        co_return co_await service_.listLeads(page, std::move(name));
    } catch (const std::exception& e) {
        logCrmFailure("fetching leads", e);
        throw;
    }
}

QCoro::Task<OnlinePage<Visit>> CrmRepository::getFollowUps(int page, std::optional<int> assignedTo,
                                                          std::optional<qint64> contactId, std::optional<QString> status,
                                                          std::optional<QDate> startDate, std::optional<QDate> endDate,
                                                          std::optional<QString> followUpType) const
{
    logger().info(QStringLiteral("[CrmRepository] getFollowUps page %1").arg(page));
    try {
        co_return co_await service_.listFollowUps(page, assignedTo, contactId, std::move(status), startDate, endDate,
                                                  std::move(followUpType));
    } catch (const std::exception& e) {
        logCrmFailure("fetching follow-ups", e);
        throw;
    }
}

QCoro::Task<FollowUpResources> CrmRepository::getFollowUpResources() const
{
    logger().info(QStringLiteral("[CrmRepository] getFollowUpResources"));
    try {
        co_return co_await service_.getFollowUpResources();
    } catch (const std::exception& e) {
        logCrmFailure("fetching follow-up resources", e);
        throw;
    }
}

QCoro::Task<void> CrmRepository::saveCallLogs(QList<QJsonObject> logs) const
{
    logger().info(QStringLiteral("[CrmRepository] saveCallLogs (%1)").arg(logs.size()));
    try {
        co_await service_.saveCallLogs(std::move(logs));
    } catch (const std::exception& e) {
        logCrmFailure("saving call logs", e);
        throw;
    }
}
