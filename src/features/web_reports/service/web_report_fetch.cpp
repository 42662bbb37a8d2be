/*
 * Sends one GET through the shared client and returns its body together with what OnlineCopy::of
 * reads from the same response about an offline copy.
 */
#include "features/web_reports/service/web_report_fetch.h"

#include "core/http/api_client.h"
#include "core/providers/provider_container.h"

namespace web_report {

QCoro::Task<WebReportAnswer> fetch(ProviderContainer& container, QString path, WebReportParams query)
{
    const ApiQuery sent = online_query::sent(query.entries());
    const ApiResponse answer = co_await container.read(dioProvider).get(path, sent);
    co_return WebReportAnswer{answer.data, OnlineCopy::of(answer)};
}

} // namespace web_report
