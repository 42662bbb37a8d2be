#pragma once

#include "core/http/base_service.h"
#include "core/online_resource/online_service.h"
#include "modules/crm/models/call_log.h"
#include "modules/crm/models/lead.h"
#include "modules/crm/models/visit.h"

#include <QCoroTask>
#include <QDate>

// The customer-relationship module's client. Every operation is one request
// through the shared client; nothing is stored or queued here. Its failures
// are worded here, not by BaseService's helpers:
// - a transport failure (no answer, or a status outside 200 to 299): the
//   operation's prefix ("Failed to load leads: ", ...) and the answer body's
//   "message", else the failure's own message, else "Unknown error";
// - an answer of the wrong shape or a record that cannot be read: a fixed
//   text per operation, the cause going to the log only.
// The thrown AppException carries the message as it stands.
class CrmService : public BaseService
{
public:
    using BaseService::BaseService;

    static constexpr int kPerPage = 15;

    // GET "/crm/leads" ?page, per_page 15, name (when not empty), order_by name, direction asc.
    QCoro::Task<OnlinePage<Lead>> listLeads(int page, std::optional<QString> name = std::nullopt) const;
    // GET "/crm/follow-ups" ?page, per_page 15, contact_id, assigned_to, status,
    // start_date, end_date ("yyyy-MM-dd"), follow_up_type (each only when given
    // and not empty), order_by start_datetime, direction desc.
    QCoro::Task<OnlinePage<Visit>> listFollowUps(int page, std::optional<int> assignedTo = std::nullopt,
                                                 std::optional<qint64> contactId = std::nullopt,
                                                 std::optional<QString> status = std::nullopt,
                                                 std::optional<QDate> startDate = std::nullopt,
                                                 std::optional<QDate> endDate = std::nullopt,
                                                 std::optional<QString> followUpType = std::nullopt) const;
    // GET "/crm/follow-up-resources": the "data" map, each dictionary in the server's order.
    QCoro::Task<FollowUpResources> getFollowUpResources() const;
    // POST "/crm/call-logs" {"call_logs": [...]}; an empty list sends nothing.
    // 200, 201 and 204 are successes.
    // An answer lost, cut or late fails with LostAnswerError: they may have been stored.
    QCoro::Task<void> saveCallLogs(QList<QJsonObject> logs) const;
    // GET "/crm/call-logs" ?page, per_page 15, contact_id: the calls recorded for a contact.
    QCoro::Task<OnlinePage<CallLog>> listCallLogs(int page, qint64 contactId) const;

    // The query as sent: entries without a value or with an empty text dropped.
    static ApiQuery leadQuery(int page, const std::optional<QString>& name);
    static ApiQuery followUpQuery(int page, std::optional<int> assignedTo, std::optional<qint64> contactId,
                                  const std::optional<QString>& status, std::optional<QDate> startDate,
                                  std::optional<QDate> endDate, const std::optional<QString>& followUpType);
};
