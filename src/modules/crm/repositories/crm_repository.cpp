/*
 * Sends the CRM module's writes and words the failures of reads and writes alike. Both read() in
 * the header and write() here pass what they catch to failure(), which logs the cause and builds
 * the caller's message from the operation's texts. A write also tells two outcomes apart by
 * exception type: LostAnswerError means the server may have stored the data, so the caller can't
 * take it as refused.
 */
#include "modules/crm/repositories/crm_repository.h"

#include "core/http/api_error.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_repository.h"
#include "generated/failure_text.h"

namespace {
// A read or shape failure inside an operation: its cause goes to the log.
class CrmShapeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
} // namespace

const Provider<CrmRepository> crmRepositoryProvider{QStringLiteral("crmRepository"),
                                                    [](Ref& ref) { return createService<CrmRepository>(ref); }};

void CrmRepository::shapeFails(const QString& why)
{
    throw CrmShapeError(why.toStdString());
}

// The exception's type decides the wording: an ApiError gets the operation's prefix with a detail,
// anything else the fixed text, its cause staying in the log.
AppException CrmRepository::failure(const CrmOperation& op, const std::exception& e)
{
    if (const auto* transport = dynamic_cast<const ApiError*>(&e)) {
        const std::optional<int> status = transport->statusCode();
        logger().error(QStringLiteral("[CrmService] %1 failed: %2 (Status: %3)")
                           .arg(QLatin1String(op.name), transport->message(),
                                status ? QString::number(*status) : QStringLiteral("null")));
        QString message;
        if (transport->response()) {
            const QJsonValue body = transport->response()->data;
            // A body that is no object, or a "message" that is no string, counts as no message.
            const QJsonValue m = body.isObject() ? body.toObject().value(QStringLiteral("message")) : QJsonValue();
            if (m.isString() && !m.toString().isEmpty())
                message = m.toString();
        }
        if (message.isEmpty())
            message = transport->message();
        // The function captures locals by reference, so it must be run before this call returns.
        return l10n::failure([&](const S& s) { return (s.*op.prefix)(message.isEmpty() ? s.common_unknownError() : message); });
    }
    logger().error(QStringLiteral("[CrmService] %1 error: %2").arg(QLatin1String(op.name), QString::fromUtf8(e.what())));
    return l10n::failure([&](const S& s) { return (s.*op.fixed)(); });
}

void CrmRepository::logRequest(const CrmOperation& op, const OnlineEndpoint& e)
{
    logger().info(QStringLiteral("[CrmService] %1: %2 %3").arg(QLatin1String(op.name), QString::fromLatin1(e.method), e.path));
}

void CrmRepository::logPage(qsizetype count, const char* noun)
{
    logger().info(QStringLiteral("[CrmService] Successfully parsed %1 %2.").arg(count).arg(QLatin1String(noun)));
}

// The endpoint and body are copies held by the coroutine, but op is a reference and must outlive
// the task.
QCoro::Task<int> CrmRepository::write(const CrmOperation& op, OnlineEndpoint e, QJsonObject body) const
{
    try {
        const ApiResponse answer = co_await dio().fetch(dio().request(e.method, e.path, online_query::sent(e.query),
                                                                      ApiBody::json(body)));
        // Done on 200 or 201; another 2xx (204 among them) says nothing of
        // what was stored: it may have been.
        if (answer.statusCode != 200 && answer.statusCode != 201) {
            // For a 204 the log gets the endpoint's failure text with "(Status: 204)", while the
            // caller gets the operation's fixed text.
            const AppException shown =
                failure(op, CrmShapeError(QStringLiteral("%1 (Status: %2)").arg(e.failure).arg(answer.statusCode).toStdString()));
            throw LostAnswerError(shown.message(), shown.englishText());
        }
        co_return answer.statusCode;
    } catch (const LostAnswerError&) {
        // This handler must come first: the std::exception one would reword the error and lose its
        // type.
        throw;
    } catch (const ApiError& error) {
        // Sent and never answered: it may have been stored.
        const AppException shown = failure(op, error);
        if (OnlineRepository::answerLost(error))
            throw LostAnswerError(shown.message(), shown.englishText());
        // Thrown from inside a handler, this isn't caught by the next one, so the message isn't
        // worded twice.
        throw shown;
    } catch (const std::exception& error) {
        throw failure(op, error);
    }
}
