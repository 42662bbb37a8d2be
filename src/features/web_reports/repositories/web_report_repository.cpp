/*
 * Gives the report screens their server answers, the stored page style and readable failure texts.
 * fetch passes path and query on to web_report::fetch with the container, and pageStyle reads one
 * value through the settings DAO. failureText prefers the server's own words, then the transport's
 * message, then the fallback.
 */
#include "features/web_reports/repositories/web_report_repository.h"

#include "core/database/app_settings_dao.h"
#include "core/database/core_dao_providers.h"
#include "core/http/api_error.h"
#include "core/providers/provider_container.h"
#include "features/web_reports/models/web_report_text.h"
#include "features/web_reports/service/web_report_fetch.h"

QCoro::Task<WebReportAnswer> WebReportRepository::fetch(QString path, WebReportParams query)
{
    return web_report::fetch(container_, std::move(path), std::move(query));
}

QCoro::Task<std::optional<QString>> WebReportRepository::pageStyle()
{
    return container_.read(appSettingsDaoProvider).getValue(QStringLiteral("receipt_page_css"));
}

namespace web_report {

QString failureText(const std::exception& failure, const QString& fallback)
{
    if (const auto* transport = dynamic_cast<const ApiError*>(&failure)) {
        if (transport->response() && transport->response()->data.isObject()) {
            const QJsonObject body = transport->response()->data.toObject();
            for (const char* member : {"msg", "message"}) {
                const QJsonValue v = body.value(QLatin1String(member));
                // "msg" wins over "message"; a null one is skipped.
                if (!v.isUndefined() && !v.isNull())
                    return textOf(v);
            }
        }
        const QString message = transport->message();
        return message.isEmpty() ? fallback : message;
    }
    // Other failures give their own message; the fallback serves just a transport failure without
    // one.
    return withoutExceptionPrefix(exceptionMessage(failure));
}

} // namespace web_report
