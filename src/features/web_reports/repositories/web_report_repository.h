#pragma once

// The one way of the report screens to what they show: the server's answers
// to their requests (or the offline read cache's copies, as the shared client
// gives them) and the page style of the HTML reports.

#include "features/web_reports/models/web_report_query.h"

#include <QCoroTask>

#include <exception>
#include <optional>

class ProviderContainer;

class WebReportRepository
{
public:
    explicit WebReportRepository(ProviderContainer& container) : container_(container) {}

    // GET `path` with `query` (null values are not sent).
    QCoro::Task<WebReportAnswer> fetch(QString path, WebReportParams query);
    // The style the HTML reports are shown with, as the receipts keep it
    // ("receipt_page_css" of the app settings); none when none is stored.
    QCoro::Task<std::optional<QString>> pageStyle();

private:
    ProviderContainer& container_;
};

namespace web_report {
// What a failed request shows: for an answer of the server, its "msg", else
// its "message", else the transport's message; without an answer the
// transport's message, or `fallback` when it has none; any other failure
// its message.
QString failureText(const std::exception& failure, const QString& fallback);
} // namespace web_report
