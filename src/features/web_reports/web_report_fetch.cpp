/*
 * Sends a report's GET request and words a failed one for the view. fetch catches nothing, so a
 * failure passes through co_await to the awaiting caller, which can hand it to failureText.
 */
#include "features/web_reports/web_report_fetch.h"

#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "core/providers/provider_container.h"
#include "features/web_reports/web_report_text.h"

namespace web_report {

// path and query come by value so that they live in the coroutine's frame while the request is
// pending.
QCoro::Task<WebReportAnswer> fetch(ProviderContainer& container, QString path, WebReportParams query)
{
    const ApiQuery sent = online_query::sent(query.entries());
    const ApiResponse answer = co_await container.read(dioProvider).get(path, sent);
    co_return WebReportAnswer{answer.data, OnlineCopy::of(answer)};
}

QString failureText(const std::exception& failure, const QString& fallback)
{
    if (const auto* transport = dynamic_cast<const ApiError*>(&failure)) {
        if (transport->response() && transport->response()->data.isObject()) {
            const QJsonObject body = transport->response()->data.toObject();
            // Only a missing or null member is passed over: {"msg": null, "message": "Closed"}
            // takes "message", but an empty "msg" still wins.
            for (const char* member : {"msg", "message"}) {
                const QJsonValue v = body.value(QLatin1String(member));
                if (!v.isUndefined() && !v.isNull())
                    return textOf(v);
            }
        }
        const QString message = transport->message();
        return message.isEmpty() ? fallback : message;
    }
    return withoutExceptionPrefix(exceptionMessage(failure));
}

} // namespace web_report
