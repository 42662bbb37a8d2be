#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

class CrmRepository;

// The calls with customers logged on the server; nothing of them is kept here.
namespace call_log_endpoints {
// POST "/crm/call-logs" {"call_logs": [...]}; an empty list sends nothing.
// 200, 201 and 204 are successes.
QCoro::Task<void> save(const CrmRepository& repository, QList<QJsonObject> logs);
} // namespace call_log_endpoints
