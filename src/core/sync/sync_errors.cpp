#include "core/sync/sync_errors.h"

#include "core/http/api_error.h"
#include "core/utils/app_exception.h"
#include "generated/l10n/s.h"

#include <QJsonObject>
#include <QRegularExpression>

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

QString failureReasonText(const S& s, const QString& stored)
{
    static const QRegularExpression attempt(QStringLiteral("^Attempt (\\d+)/(\\d+) failed: (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression maxRetries(QStringLiteral("^Max retries \\((\\d+)\\) exceeded: (.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QLatin1String waiting("Waiting for connection: ");
    static const QLatin1String unhandled("Unhandled: ");
    if (const QRegularExpressionMatch m = attempt.match(stored); m.hasMatch())
        return s.queuedOperations_reason_attempt(m.captured(1), m.captured(2), m.captured(3));
    if (const QRegularExpressionMatch m = maxRetries.match(stored); m.hasMatch())
        return s.queuedOperations_reason_maxRetries(m.captured(1), m.captured(2));
    if (stored.startsWith(waiting))
        return s.queuedOperations_reason_waiting(stored.mid(waiting.size()));
    if (stored.startsWith(unhandled))
        return s.queuedOperations_reason_unhandled(stored.mid(unhandled.size()));
    return stored;
}
