#pragma once

// The requests of a server-described report through the shared client, and
// the text each view shows when one fails.

#include "core/online_resource/online_service.h"
#include "features/web_reports/web_report_query.h"

#include <QCoroTask>

class ProviderContainer;

struct WebReportAnswer {
    QJsonValue body;
    OnlineCopy copy; // from the offline read cache: when it was saved
};

namespace web_report {
// GET `path` with `query` (null values are not sent).
QCoro::Task<WebReportAnswer> fetch(ProviderContainer& container, QString path, WebReportParams query);
// What a failed request shows: for an answer of the server, its "msg", else
// its "message", else the transport's message; without an answer the
// transport's message, or `fallback` when it has none; any other failure
// its message.
QString failureText(const std::exception& failure, const QString& fallback);
} // namespace web_report
