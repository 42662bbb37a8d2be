#pragma once

// The requests of a server-described report through the shared client: what
// the report repository and the offline warm-up send.

#include "features/web_reports/models/web_report_query.h"

#include <QCoroTask>

class ProviderContainer;

namespace web_report {
// GET `path` with `query` (null values are not sent).
QCoro::Task<WebReportAnswer> fetch(ProviderContainer& container, QString path, WebReportParams query);
} // namespace web_report
