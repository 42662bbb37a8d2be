/*
 * Asks for a report's description, then uses it to ask for the data of each panel and each table,
 * one request after another. The data answers are dropped here; the requests only have to pass
 * through the shared client. A refused request is skipped, while a lost connection ends the whole
 * run.
 */
#include "features/web_reports/service/web_report_warmup.h"

#include "core/connectivity/connectivity_service.h"
#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "features/web_reports/service/web_report_fetch.h"

namespace {
// The answer's body, or none when the server refused; stops the run offline.
QCoro::Task<std::optional<QJsonValue>> warmFetch(ProviderContainer& container, QString path, WebReportParams query)
{
    // Checked before each request and outside the try below, so this exception reaches the caller
    // instead of becoming an empty answer.
    if (!container.read(isConnectedProvider).value())
        throw AppException(QStringLiteral("offline"));
    try {
        const WebReportAnswer answer = co_await web_report::fetch(container, std::move(path), std::move(query));
        co_return answer.body;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}
} // namespace

namespace web_report {

QCoro::Task<void> warmUp(ProviderContainer& container, QString path, QDate today)
{
    WebReportParams describe;
    describe.set(QStringLiteral("path"), path);
    const std::optional<QJsonValue> answer = co_await warmFetch(container, QStringLiteral("/web-report"), describe);
    // A refused request and a body without an object under "data" both end the run here, before
    // any panel or table is asked for.
    const QJsonValue data = answer ? answer->toObject().value(QStringLiteral("data")) : QJsonValue();
    if (!data.isObject())
        co_return;
    const QJsonObject description = data.toObject();
    WebReportFilterValues values;
    applyDefaults(description, values, today);
    for (const QJsonValue& p : description.value(QStringLiteral("panels")).toArray()) {
        const QJsonObject panel = p.toObject();
        co_await warmFetch(container, QStringLiteral("/web-report-data"), panelQuery(panel, paramsFor(panel, values)));
    }
    for (const QJsonValue& t : description.value(QStringLiteral("tables")).toArray()) {
        const QJsonObject table = t.toObject();
        WebReportPageRequest first;
        first.sortColumn = initialSortColumn(table);
        first.ascending = initialSortAscending(table);
        co_await warmFetch(container, QStringLiteral("/web-report-data"), tableQuery(table, paramsFor(table, values), first));
    }
}

} // namespace web_report
