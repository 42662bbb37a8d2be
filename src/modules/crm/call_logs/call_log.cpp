/*
 * Sends logged calls to the server and reads back pages of calls and leads. Each function
 * describes its request as an OnlineEndpoint and hands it, with the CrmOperation holding its name
 * and failure texts, to the CrmRepository it was given. No state is kept between calls. The
 * repository is held by reference across co_await, so it must outlive the returned task.
 */
#include "modules/crm/call_logs/call_log.h"

#include "core/logging/logger.h"
#include "modules/crm/repositories/crm_repository.h"

#include <QJsonArray>
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(CallLog, CALL_LOG_FIELDS)
ONLINE_RECORD_DEFINITIONS(CallLead, CALL_LEAD_FIELDS)

namespace call_log_endpoints {
namespace {
// The save has nullptr where the two reads carry a message for a malformed answer: it uses the
// returned status and reads no records.
const CrmOperation kSaveCallLogs{"SaveCallLogs", &S::crm_failure_saveCallLogs, nullptr, &S::crm_failure_saveCallLogsUnexpected};
const CrmOperation kListCallLogs{"ListCallLogs", &S::crm_failure_loadCallLogs, "Invalid paginated call log response format from API.",
                                 &S::crm_failure_callLogsUnexpected};
const CrmOperation kCallLeads{"ListLeads", &S::crm_failure_loadLeads, "Invalid paginated lead response format from API.",
                              &S::crm_failure_leadsUnexpected};
} // namespace

// The logs are taken by value, so the coroutine owns the entries while it is suspended.
QCoro::Task<void> save(const CrmRepository& repository, QList<QJsonObject> logs)
{
    // An empty list completes normally, so the caller cannot tell it from a stored one.
    if (logs.isEmpty()) {
        logger().info(QStringLiteral("[CrmService] SaveCallLogs: no call logs to save."));
        co_return;
    }
    logger().info(QStringLiteral("[CrmService] SaveCallLogs: POST /crm/call-logs with %1 entries").arg(logs.size()));
    QJsonArray entries;
    for (const QJsonObject& log : logs)
        entries.append(log);
    // S::of gets nullptr because no widget is at hand here.
    const OnlineEndpoint e{.operation = QString::fromLatin1(kSaveCallLogs.name), .method = "POST",
                           .path = QStringLiteral("/crm/call-logs"), .failure = S::of(nullptr).callLogs_failure_save()};
    const QJsonObject body{{QStringLiteral("call_logs"), entries}};
    const int status = co_await repository.write(kSaveCallLogs, e, body);
    logger().info(QStringLiteral("[CrmService] Call logs saved (Status: %1).").arg(status));
}

QCoro::Task<OnlinePage<CallLog>> list(const CrmRepository& repository, int page, qint64 contactId)
{
    const OnlineEndpoint e{.operation = QString::fromLatin1(kListCallLogs.name),
                           .path = QStringLiteral("/crm/call-logs"),
                           .query = {{QStringLiteral("page"), page},
                                     {QStringLiteral("per_page"), CrmRepository::kPerPage},
                                     {QStringLiteral("contact_id"), double(contactId)}}};
    co_return co_await repository.page<CallLog>(kListCallLogs, e, "call logs");
}

QCoro::Task<OnlinePage<CallLead>> leads(const CrmRepository& repository, QString name)
{
    // An empty name becomes a null QJsonValue under the "name" key, not an empty string.
    const OnlineEndpoint e{.operation = QString::fromLatin1(kCallLeads.name),
                           .path = QStringLiteral("/crm/leads"),
                           .query = {{QStringLiteral("page"), 1},
                                     {QStringLiteral("per_page"), CrmRepository::kPerPage},
                                     {QStringLiteral("name"), name.isEmpty() ? QJsonValue() : QJsonValue(name)},
                                     {QStringLiteral("order_by"), QStringLiteral("name")},
                                     {QStringLiteral("direction"), QStringLiteral("asc")}}};
    co_return co_await repository.page<CallLead>(kCallLeads, e, "leads");
}
} // namespace call_log_endpoints
