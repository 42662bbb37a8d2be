/*
 * Turns failed calls and unreadable answers into exceptions with a text for the user and, in some
 * cases, a separate English text for the log. The transport helpers look for the text in the
 * server's answer first, then in the failure's own message, then in the caller's fallback.
 * handleDioFailure builds on handleDioError, which takes its text from parseDioError.
 * handleException goes another way and picks the text by status code. Anything logged from an
 * answer body passes through log_masking first.
 */
#include "core/http/base_service.h"

#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/http/log_masking.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include "core/http/salary_masking.h"
#include "generated/failure_text.h"

std::optional<QString> apiErrorMessage(const QJsonValue& body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    QJsonValue value = object.value(QStringLiteral("message"));
    // A "message" that is null counts as missing, so "msg" still gets its turn.
    if (value.isUndefined() || value.isNull())
        value = object.value(QStringLiteral("msg"));
    if (value.isUndefined()) {
        value = object.value(QStringLiteral("error"));
        // Both shapes are read: {"error":"x"} and {"error":{"message":"x"}} give "x". A map
        // without "message" leaves the value undefined, and the function returns nothing.
        if (value.isObject())
            value = value.toObject().value(QStringLiteral("message"));
    }
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const QString text = jsonValueText(value).trimmed();
    // Text of blanks only is empty after trimming and counts as no message, so callers move on to
    // their next source.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

JsonMembers serverErrorFields(const ApiResponse& response)
{
    const QJsonValue errors = response.data.isObject() ? response.data.toObject().value(QStringLiteral("errors"))
                                                       : QJsonValue();
    // An "errors" value that is a list or plain text also gives an empty result; only a map has
    // fields.
    if (!errors.isObject())
        return {};
    // The decoded answer has its keys sorted; the raw text keeps the server's order.
    if (std::optional<JsonMembers> ordered = jsonMembersInOrder(response.body, {QStringLiteral("errors")}))
        return *ordered;
    // Reached when the raw text yields no ordered members: the same fields then come in sorted key
    // order.
    JsonMembers members;
    const QJsonObject map = errors.toObject();
    for (auto it = map.begin(); it != map.end(); ++it)
        members.append({it.key(), it.value()});
    return members;
}

namespace {
std::optional<QString> serverErrorsMap(const ApiResponse& response)
{
    const QJsonValue errors = response.data.toObject().value(QStringLiteral("errors"));
    if (!errors.isObject())
        return std::nullopt;
    // Only the messages are joined, not the field names: {"a":["x","y"],"b":"z"} becomes "x, y;
    // z".
    QStringList fields;
    for (const auto& [key, value] : serverErrorFields(response)) {
        if (value.isArray()) {
            QStringList messages;
            for (const QJsonValue& m : value.toArray())
                messages << jsonValueText(m);
            fields << messages.join(QStringLiteral(", "));
        } else {
            fields << jsonValueText(value);
        }
    }
    return fields.join(QStringLiteral("; "));
}

QString statusText(const ApiError& failure)
{
    return failure.response() ? QString::number(failure.response()->statusCode) : QStringLiteral("null");
}

QString bodyText(const ApiError& failure)
{
    if (!failure.response())
        return QStringLiteral("null");
    return log_masking::answerForLog(failure.response()->body);
}
} // namespace

QString BaseService::parseDioError(const ApiError& failure, const QString& fallback)
{
    // An answer that is not a JSON object, such as an HTML error page, is passed over here, so its
    // body does not become the user's text.
    if (failure.response() && failure.response()->data.isObject()) {
        const QJsonValue& body = failure.response()->data;
        if (auto errors = serverErrorsMap(*failure.response()))
            return *errors;
        if (auto message = apiErrorMessage(body))
            return *message;
    }
    return failure.message().isEmpty() ? fallback : failure.message();
}

AppException BaseService::handleDioError(const ApiError& failure, const QString& fallback)
{
    logger().error(QStringLiteral("[BaseService] Transport failure (%1): Status %2 - %3, Message: %4")
                       .arg(ApiError::kindName(failure.kind()), statusText(failure), bodyText(failure), failure.message()));
    // The plain exception carries only the chosen text; status and kind go to the log line above.
    // Callers that need them afterwards use handleDioFailure.
    return AppException(parseDioError(failure, fallback));
}

ApiError BaseService::handleDioFailure(const ApiError& failure, const QString& fallback)
{
    // The call to handleDioError both writes the log line and picks the text. The result is built
    // by the public constructor, so its saysOnlyItsStatus() is false whatever the incoming failure
    // said.
    return ApiError(failure.kind(), failure.request(), failure.response(), handleDioError(failure, fallback).message());
}

AppException BaseService::handleGenericError(const std::exception& error, const QString& context)
{
    logger().error(QStringLiteral("[BaseService] General Error: ") + QString::fromUtf8(error.what()) + QLatin1Char('\n')
                   + stackTraceOf(error));
    // The user reads that the answer could not be read; which key and why is
    // for the log.
    if (const auto* read = dynamic_cast<const JsonReadError*>(&error))
        return AppException(S::of(nullptr).serverFailure_parse(read->message()),
                            S::forLanguage(l10n::Language::En).serverFailure_parse(read->detail()));
    // For these two error types the text is given only the type's name; the details from what()
    // stay in the log line above.
    if (dynamic_cast<const DataFormatError*>(&error))
        return l10n::failure([](const S& s) { return s.serverFailure_processing(DataFormatError::typeName()); });
    if (dynamic_cast<const DataTypeError*>(&error))
        return l10n::failure([](const S& s) { return s.serverFailure_processing(DataTypeError::typeName()); });
    // Other errors do show their what() text: context "Load" with what() "x" gives "Load: x".
    return AppException(context + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

ApiError BaseService::handleError(const ApiResponse& response, const QString& fallback)
{
    // The request path, not the body's content, decides which masking applies.
    logger().error(QStringLiteral("[BaseService] API Error: Status %1, Data: %2")
                       .arg(response.statusCode)
                       .arg(log_masking::isPayrollPath(response.request.path) ? log_masking::maskedPayText(response.body)
                                                                               : log_masking::maskedText(response.body)));
    // Narrower than parseDioError: only a top-level "message" replaces the fallback, while
    // "errors", "msg" and "error" are not consulted.
    QString message = fallback;
    if (response.data.isObject()) {
        const QJsonValue value = response.data.toObject().value(QStringLiteral("message"));
        if (!value.isNull() && !value.isUndefined())
            message = jsonValueText(value);
    }
    // The two-argument overload is used, so the failure does not claim to name only its status,
    // even when the fallback was taken.
    return ApiError::badResponse(response, message);
}

// The operation's name ("storeMessage") is the program's own: the log reads it
// in the failure's English text, the user reads the failure without it.
AppException BaseService::handleException(const QString& operation, const std::exception& error)
{
    logger().info(QStringLiteral("Error in EssentialsService.") + operation + QStringLiteral(": ")
                  + QString::fromUtf8(error.what()));
    const auto* failure = dynamic_cast<const ApiError*>(&error);
    // Whatever is not a transport failure ends here, so the pointer may be used freely below.
    if (!failure) {
        const QString text = QString::fromUtf8(error.what());
        return AppException(S::of(nullptr).serverFailure_unexpectedError(exceptionMessage(error)),
                            S::forLanguage(l10n::Language::En).serverFailure_unexpected(operation, text));
    }

    // Without an answer the body is a null value; apiErrorMessage then finds nothing and the
    // failure's own message is used.
    const QJsonValue body = failure->response() ? failure->response()->data : QJsonValue();
    QString serverText = apiErrorMessage(body).value_or(failure->message());
    if (serverText.isEmpty())
        serverText = QStringLiteral("API Error");
    // Empty when no answer came. An empty optional equals no number, so a time-out passes every
    // status check and reaches the last return, with "null" as its status.
    const std::optional<int> status = failure->statusCode();
    // For 401, 403 and 404 the texts are fixed and the server's own words are not passed on.
    if (status == 401)
        return l10n::failure([](const S& s) { return s.serverFailure_unauthenticated(); });
    if (status == 403)
        return l10n::failure([](const S& s) { return s.serverFailure_permissionDenied(); });
    if (status == 404)
        return AppException(S::of(nullptr).serverFailure_recordNotFound(),
                            S::forLanguage(l10n::Language::En).serverFailure_notFound(operation));
    if (status == 422) {
        const JsonMembers fields = failure->response() ? serverErrorFields(*failure->response()) : JsonMembers();
        if (!fields.isEmpty()) {
            // The first field as the server listed it.
            const QString field = fields.first().first;
            const QJsonValue messages = fields.first().second;
            // Takes the first entry of a list or a plain string: {"a":["x","y"],"b":["z"]} reports
            // field "a" with "x". An empty list, a number or a map leaves this unset, and the
            // general validation text below is used instead.
            std::optional<QString> first;
            if (messages.isArray() && !messages.toArray().isEmpty())
                first = jsonValueText(messages.toArray().first());
            else if (messages.isString())
                first = messages.toString();
            if (first)
                return l10n::failure([&](const S& s) { return s.serverFailure_validationField(field, *first); });
        }
        return l10n::failure([&](const S& s) { return s.serverFailure_validation(serverText); });
    }
    // From here on this local hides the helper function of the same name.
    const QString statusText = status ? QString::number(*status) : QStringLiteral("null");
    return AppException(S::of(nullptr).serverFailure_refused(serverText, statusText),
                        S::forLanguage(l10n::Language::En).serverFailure_failed(operation, serverText, statusText));
}

QString BaseService::answerMessageOr(const ApiError& failure, const QString& fallback)
{
    // Reads only "message", and untrimmed, unlike apiErrorMessage. An empty one counts as missing:
    // {"message":""} on a failure whose own message is "x" gives "x".
    QString detail;
    const std::optional<ApiResponse>& answer = failure.response();
    if (answer && answer->data.isObject()) {
        const QJsonValue message = answer->data.toObject().value(QStringLiteral("message"));
        if (!message.isNull() && !message.isUndefined())
            detail = jsonValueText(message);
    }
    if (detail.isEmpty())
        detail = failure.message();
    return detail.isEmpty() ? fallback : detail;
}

bool BaseService::isDataError(const std::exception& error)
{
    // Casting pointers gives null on a mismatch, where casting references would throw. The three
    // types are the ones handleGenericError has special texts for, so a type added to one probably
    // belongs in the other.
    return dynamic_cast<const JsonReadError*>(&error) || dynamic_cast<const DataFormatError*>(&error)
           || dynamic_cast<const DataTypeError*>(&error);
}
