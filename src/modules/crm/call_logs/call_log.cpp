#include "modules/crm/call_logs/call_log.h"

#include "core/logging/logger.h"
#include "modules/crm/repositories/crm_repository.h"

#include <QJsonArray>

namespace call_log_endpoints {
namespace {
const CrmOperation kSaveCallLogs{"SaveCallLogs", "Failed to save call logs: ", nullptr,
                                 "An unexpected error occurred while saving call logs."};
} // namespace

QCoro::Task<void> save(const CrmRepository& repository, QList<QJsonObject> logs)
{
    if (logs.isEmpty()) {
        logger().info(QStringLiteral("[CrmService] SaveCallLogs: no call logs to save."));
        co_return;
    }
    logger().info(QStringLiteral("[CrmService] SaveCallLogs: POST /crm/call-logs with %1 entries").arg(logs.size()));
    QJsonArray entries;
    for (const QJsonObject& log : logs)
        entries.append(log);
    const OnlineEndpoint e{.operation = QString::fromLatin1(kSaveCallLogs.name), .method = "POST",
                           .path = QStringLiteral("/crm/call-logs"), .failure = QStringLiteral("Failed to save call logs")};
    const QJsonObject body{{QStringLiteral("call_logs"), entries}};
    const int status = co_await repository.write(kSaveCallLogs, e, body);
    logger().info(QStringLiteral("[CrmService] Call logs saved (Status: %1).").arg(status));
}
} // namespace call_log_endpoints
