/*
 * Talks to the server's settings addresses: loads the settings, posts changes as a multipart form
 * with an optional logo, and runs the SMS and email tests. On the way out, formFields turns JSON
 * values into flat text fields through flatten and leafText, and logoPart adds the file. On the
 * way back, objectBody insists on a JSON object before a reply is read. Failures are logged here
 * and thrown again with a text meant for display, preferring the server's own message.
 */
#include "features/business_settings/service/business_settings_service.h"
#include "generated/failure_text.h"

#include "core/http/api_error.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/providers/notifier.h"
#include "features/business_settings/models/settings_json.h"

#include <cmath>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QMimeDatabase>

#include <algorithm>

namespace {

// The "message" of a failed answer's JSON body, when there is one.
std::optional<QString> bodyMessage(const ApiError& e)
{
    // None means the body has no message, so callers fall back to the error's own text through
    // value_or. A message that is present but empty is returned as an empty text and does not
    // trigger that fallback.
    if (!e.response() || !e.response()->data.isObject())
        return std::nullopt;
    const QJsonValue m = e.response()->data.toObject().value(QStringLiteral("message"));
    if (m.isUndefined() || m.isNull())
        return std::nullopt;
    return jsonValueText(m);
}

QString failedBodyForLog(const ApiError& e)
{
    // At most 2000 bytes of the body are logged, so a long error page does not flood the log.
    if (e.response() && !e.response()->body.isEmpty())
        return QString::fromUtf8(e.response()->body.left(2000));
    return e.message();
}

// Names follow the bracket form of nested form fields. A list named "a" holding 5 and {"k": 6}
// gives a=5 and a[1][k]=6: plain elements repeat the list's name, and only nested ones carry their
// index. An empty map or list gives no field. `real` is not passed down, so it affects only a
// top-level number.
void flatten(const QString& name, const QJsonValue& value, ApiFormFields& out, bool real = false)
{
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            flatten(name + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value(), out);
        return;
    }
    if (value.isArray()) {
        const QJsonArray a = value.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QJsonValue element = a.at(i);
            if (element.isObject() || element.isArray())
                flatten(name + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), element, out);
            else
                out.append({name, BusinessSettingsService::leafText(element)});
        }
        return;
    }
    out.append({name, BusinessSettingsService::leafText(value, real)});
}

QJsonObject objectBody(const ApiResponse& response)
{
    if (!response.data.isObject())
        throw DataFormatError(QStringLiteral("The answer is not a JSON object."));
    return response.data.toObject();
}

// The parameters taken by value live in the coroutine's frame across the await; `dio` is a
// reference and must outlive the call.
QCoro::Task<TestApiResponse> runTest(ApiClient& dio, QString path, QJsonObject body, QString prefix)
{
    try {
        const ApiResponse response = co_await dio.post(path, ApiBody::json(body));
        co_return TestApiResponse::fromJson(objectBody(response));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[BusinessSettingsService] %1").arg(prefix), failedBodyForLog(e));
        throw AppException(prefix + bodyMessage(e).value_or(e.message()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessSettingsService] %1").arg(prefix), e);
        throw AppException(prefix + messageOf(e));
    }
}

} // namespace

QString BusinessSettingsService::leafText(const QJsonValue& value, bool real)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers lose their fraction, so 25.0 is written "25", unless the key is a real
        // one, which gives "25.0" below. Under 9.0e15 a double still holds every whole number
        // exactly and fits a qint64; larger ones are written as floating-point text.
        if (!real && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        // Adds ".0" only to plain digits: 12.5 stays as it is, and a text with an exponent such as
        // "1e+16" would be spoiled by it.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
            && !text.contains(QLatin1String("nan")))
            text += QStringLiteral(".0");
        return text;
    }
    // Only maps and lists get here, and flatten has already taken those apart before it calls
    // leafText.
    default: return jsonValueText(value);
    }
}

ApiFormFields BusinessSettingsService::formFields(const JsonMembers& fields)
{
    ApiFormFields out;
    for (const auto& [name, value] : fields)
        flatten(name, value, out, BusinessSettings::realKeys().contains(name));
    return out;
}

QString BusinessSettingsService::baseName(const QString& path)
{
    // Both separators count whatever the platform, and the later one wins: "C:\pics/logo.png"
    // gives "logo.png". Without a separator both searches return -1 and the whole path is the
    // name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

ApiFilePart BusinessSettingsService::logoPart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw l10n::failure([&](const S& s) { return s.settings_failure_logoUnreadable(path, file.errorString()); });
    ApiFilePart part{QStringLiteral("business_logo"), baseName(path), file.readAll()};
    // The type is judged by the file name's extension alone, the content is not looked at:
    // "logo.png" gives image/png, and an unknown extension is sent as application/octet-stream.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(part.fileName, QMimeDatabase::MatchExtension);
    part.contentType = type.isValid() && !type.isDefault() ? type.name().toUtf8() : QByteArrayLiteral("application/octet-stream");
    return part;
}

BusinessSettingsApiResponse BusinessSettingsService::readSaveReply(const QJsonObject& body)
{
    BusinessSettingsApiResponse reply;
    // Read outside the try, so a failure here reaches the caller: without these two values the
    // outcome of the save is unknown.
    reply.success = settings_json::requireBool(body, QStringLiteral("success"));
    reply.message = settings_json::optionalString(body, QStringLiteral("message"));
    // The server has already acted by now, so settings that cannot be read must not turn a
    // successful save into a failure. Both fields are assigned after the whole body has parsed;
    // otherwise they keep their defaults.
    try {
        const BusinessSettingsApiResponse full = BusinessSettingsApiResponse::fromJson(body);
        reply.data = full.data;
        reply.updatedSettings = full.updatedSettings;
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[BusinessSettingsService] The save's answer carries settings that cannot be read; "
                                        "they are fetched again."),
                         e);
    }
    return reply;
}

QCoro::Task<BusinessSettingsApiResponse> BusinessSettingsService::getBusinessSettings()
{
    try {
        const ApiResponse response = co_await dio().get(QStringLiteral("/settings"));
        // Stricter than readSaveReply: a body that does not parse fails the load. A reply with
        // success false is returned as it is, for the caller to judge.
        co_return BusinessSettingsApiResponse::fromJson(objectBody(response));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[BusinessSettingsService] Failed to load business settings"), failedBodyForLog(e));
        const QString detail = bodyMessage(e).value_or(e.message());
        throw l10n::failure([&](const S& s) { return s.settings_failure_load(detail); });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessSettingsService] Failed to parse business settings response"), e);
        throw l10n::failure([&](const S& s) { return s.settings_failure_parse(messageOf(e)); });
    }
}

QCoro::Task<BusinessSettingsApiResponse> BusinessSettingsService::updateBusinessSettings(JsonMembers fields,
                                                                                         std::optional<QString> logo)
{
    try {
        const ApiFormFields form = formFields(fields);
        QList<ApiFilePart> files;
        // The logo is read before the post, so a file that cannot be opened stops the save with
        // nothing sent.
        if (logo)
            files.append(logoPart(*logo));
        // Only the field names go into this log line, never their values.
        QStringList names;
        for (const auto& field : form)
            names.append(field.first);
        logger().info(QStringLiteral("Sending Update FormData Fields: [%1]").arg(names.join(QStringLiteral(", "))));
        const ApiResponse response = co_await dio().post(QStringLiteral("/settings"), ApiBody::multipart(form, files));
        co_return readSaveReply(objectBody(response));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[BusinessSettingsService] Failed to update settings"), failedBodyForLog(e));
        QString text = bodyMessage(e).value_or(e.message());
        // Reached when the server sent an empty message, which value_or keeps; the error shown
        // must not be blank.
        if (text.isEmpty())
            text = QStringLiteral("Failed to update settings");
        throw AppException(text);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessSettingsService] An unexpected error occurred during update"), e);
        throw l10n::failure([&](const S& s) { return s.settings_failure_updateUnexpected(messageOf(e)); });
    }
}

QCoro::Task<TestApiResponse> BusinessSettingsService::testSms(QJsonObject body)
{
    // The prefix ends in a colon and a blank because runTest appends the failure's detail directly
    // to it.
    co_return co_await runTest(dio(), QStringLiteral("/settings/test-sms"), std::move(body), QStringLiteral("Failed to test sms: "));
}

QCoro::Task<TestApiResponse> BusinessSettingsService::testEmail(QJsonObject body)
{
    co_return co_await runTest(dio(), QStringLiteral("/settings/test-email"), std::move(body),
                               QStringLiteral("Failed to test email: "));
}
