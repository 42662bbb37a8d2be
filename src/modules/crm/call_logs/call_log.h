#pragma once

#include "core/online_resource/online_record.h"
#include "core/online_resource/online_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

class CrmRepository;

// A call as the server recorded it: enough of it to tell a call just logged
// among the contact's calls.
#define CALL_LOG_FIELDS(F)                                                                                             \
    F(id, int)                                                                                                         \
    F(contactId, std::optional<int>)                                                                                   \
    F(callType, std::optional<QString>)                                                                                \
    F(subject, std::optional<QString>)                                                                                 \
    F(duration, std::optional<int>)

struct CallLog {
    ONLINE_RECORD(CallLog, CALL_LOG_FIELDS)
};
size_t qHash(const CallLog& r, size_t seed = 0);

// A lead a call may be logged with, as the contact box offers it. Leads are
// kept on the server only: the box asks for them by the typed name.
#define CALL_LEAD_FIELDS(F)                                                                                            \
    F(id, int)                                                                                                         \
    F(name, std::optional<QString>)                                                                                    \
    F(mobile, std::optional<QString>)

struct CallLead {
    ONLINE_RECORD(CallLead, CALL_LEAD_FIELDS)
};
size_t qHash(const CallLead& r, size_t seed = 0);

// The calls with customers logged on the server; nothing of them is kept here.
namespace call_log_endpoints {
// POST "/crm/call-logs" {"call_logs": [...]}; an empty list sends nothing.
// 200, 201 and 204 are successes; an answer lost, cut or late fails with
// LostAnswerError: they may have been stored.
QCoro::Task<void> save(const CrmRepository& repository, QList<QJsonObject> logs);
// GET "/crm/call-logs" ?page, per_page 15, contact_id: the calls recorded for a contact.
QCoro::Task<OnlinePage<CallLog>> list(const CrmRepository& repository, int page, qint64 contactId);
// GET "/crm/leads" ?page 1, per_page 15, name (when not empty), by name: the
// first leads whose name, business or mobile holds `name`.
QCoro::Task<OnlinePage<CallLead>> leads(const CrmRepository& repository, QString name);
} // namespace call_log_endpoints
