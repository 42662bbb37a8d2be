#include "core/sync/sync_errors.h"

#include "core/http/api_error.h"
#include "core/utils/app_exception.h"

#include <QJsonObject>

QString errorText(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppException*>(&error))
        return app->message();
    return QString::fromUtf8(error.what());
}

bool isTransientSyncError(const std::exception& error)
{
    if (dynamic_cast<const TransientSyncError*>(&error))
        return true;
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        if (api->isTransient())
            return true;
    }
    const QString text = errorText(error).toLower();
    static const char* const kMarks[] = {"socketexception", "socket", "host lookup", "failed host lookup",
                                         "connection refused", "connection reset", "connection closed",
                                         "connection error", "connection timed out", "network is unreachable",
                                         "timeout", "timed out", "handshake"};
    for (const char* mark : kMarks) {
        if (text.contains(QLatin1String(mark)))
            return true;
    }
    return false;
}

QString syncErrorMessage(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        if (api->response() && !api->response()->body.isEmpty()) {
            const QJsonValue message = api->response()->data.toObject().value(QStringLiteral("message"));
            if (message.isString() && !message.toString().isEmpty())
                return message.toString();
        }
        if (!api->message().isEmpty())
            return api->message();
    }
    return errorText(error);
}
