/*
 * Posts the password grant to the token endpoint and fetches the signed-in user, turning the JSON
 * answers into model objects. Both calls sort failures the same way: an ApiError is logged and
 * rethrown with the best text the server or client gave, while another std::exception is logged in
 * detail and replaced by a general message. The helpers above the methods give log text and pull
 * readable values out of loosely typed answers. Client credentials come through a reader function
 * that the provider at the end binds to the configuration.
 */
#include "features/auth/service/auth_service.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "core/http/log_masking.h"
#include "core/config/config_service.h"
#include "features/auth/service/secure_storage_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString bodyText(const ApiError& e)
{
    if (!e.response())
        return QStringLiteral("null");
    // Token answers and refusals may carry tokens: log only the refusal's message, never a token.
    return log_masking::answerForLog(e.response()->body);
}

QString statusText(const ApiError& e)
{
    const auto s = e.statusCode();
    return s ? QString::number(*s) : QStringLiteral("null");
}

// Gives nothing for a non-object, a missing key or a JSON null, which lets callers chain fallbacks
// with value_or. An empty string counts as present and ends such a chain.
std::optional<QString> mapText(const QJsonValue& data, const char* key)
{
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue v = data.toObject().value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // QJsonDocument takes an array or object at its top level, so a bare value is wrapped in an
    // array and the brackets are cut off again: 42 becomes "[42]", then "42]", then "42".
    return v.isString() ? v.toString() : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

QCoro::Task<AuthResponse> AuthService::login(QString username, QString password)
{
    // The client id and secret are read from the configuration at each login, not kept from
    // construction.
    const ApiFormFields fields{
        {QStringLiteral("grant_type"), QStringLiteral("password")},
        {QStringLiteral("client_id"), config_(ConfigService::kClientId)},
        {QStringLiteral("client_secret"), config_(ConfigService::kClientSecret)},
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("scope"), QStringLiteral("*")},
    };
    QString general;
    try {
        const ApiBody body = ApiBody::form(fields);
        const ApiResponse response = co_await dio_.post(QStringLiteral("/oauth/token"), body);
        if (response.statusCode == 200) {
            if (!response.data.isObject())
                throw AppException(QStringLiteral("Invalid token answer: the body is not a map."));
            co_return AuthResponse::fromJson(response.data.toObject());
        }
        // The OAuth field "error_description" is tried first, then "message", then a text built
        // from the status.
        QString detail = mapText(response.data, "error_description")
                             .value_or(mapText(response.data, "message")
                                           .value_or(QStringLiteral("Login failed with status %1").arg(response.statusCode)));
        throw l10n::failure([&](const S& s) { return s.loginFailed_detail(detail); });
    } catch (const LoginFailure&) {
        throw;
    } catch (const ApiError& e) {
        logger().info(QStringLiteral("[AuthService] Login transport failure (status %1): %2").arg(statusText(e), bodyText(e)));
        // The connection was refused before the form went out: the user's
        // password is not what failed, and no offline sign-in stands in for
        // a server that cannot prove who it is.
        if (e.kind() == ApiError::Kind::BadCertificate)
            throw LoginFailure(S::of(nullptr).loginFailed_serverCertificate(), std::nullopt, false);
        // Without a response this is a JSON null, for which mapText gives nothing, so the detail
        // falls through to the client's own message or the fixed text.
        const QJsonValue data = e.response() ? e.response()->data : QJsonValue();
        QString detail = mapText(data, "error_description")
                             .value_or(mapText(data, "message").value_or(e.message().isEmpty() ? QStringLiteral("Unknown login error")
                                                                                               : e.message()));
        const auto status = e.statusCode();
        // Decides whether the failure counts as the server being out of reach rather than as a
        // refusal. A 503 sets it whatever isTransient says; a 401 sets it only if the client calls
        // the error transient.
        const bool unreachable = e.isTransient() || (status && *status > 499);
        throw LoginFailure(QStringLiteral("Failed to login: ") + detail, status, unreachable);
    } catch (const std::exception& e) {
        general = QString::fromUtf8(e.what());
    }
    // Reached only from the std::exception handler, since the try block and the other handlers
    // leave by co_return or throw. The detail stays in the log and the caller gets the general
    // text.
    logger().info(QStringLiteral("Login Error General: ") + general);
    throw l10n::failure([](const S& s) { return s.loginFailed_unexpected(); });
}

QCoro::Task<User> AuthService::getLoggedInUser()
{
    QString general;
    try {
        const ApiResponse response = co_await dio_.get(QStringLiteral("/user/loggedin"));
        // Two kinds of absence meet here: a body that is not an object gives null, and an object
        // without "data" gives undefined. The condition below has to test for both.
        const QJsonValue data = response.data.isObject() ? response.data.toObject().value(QStringLiteral("data")) : QJsonValue();
        if (response.statusCode == 200 && !data.isNull() && !data.isUndefined()) {
            if (!data.isObject())
                throw UserFormatError("The user data is not a map.");
            co_return User::fromJson(data.toObject());
        }
        logger().info(QStringLiteral("Invalid user data format received or non-200 status: %1.").arg(response.statusCode));
        throw AppException(QStringLiteral("Invalid user data format received or non-200 status: %1.").arg(response.statusCode));
    } catch (const ApiError& e) {
        logger().info(QStringLiteral("[AuthService] Get user transport failure (status %1): %2").arg(statusText(e), bodyText(e)));
        const QJsonValue data = e.response() ? e.response()->data : QJsonValue();
        // Here "message" is the one server field consulted, unlike login, which looks for
        // "error_description" first.
        const QString detail =
            mapText(data, "message").value_or(e.message().isEmpty() ? QStringLiteral("Failed to get user details") : e.message());
        throw l10n::failure([&](const S& s) { return s.loginFailed_userDetails(detail); });
    } catch (const std::exception& e) {
        general = QString::fromUtf8(e.what());
    }
    logger().info(QStringLiteral("Get User Error General: ") + general);
    throw l10n::failure([](const S& s) { return s.loginFailed_userDetailsUnexpected(); });
}

const Provider<AuthService> authServiceProvider{QStringLiteral("authService"), [](Ref& ref) {
                                                    ApiClient& dio = ref.watch(dioProvider);
                                                    ref.watch(secureStorageProvider);
                                                    // The reader keeps this pointer beyond the builder
                                                    // call, so the container must outlive the service.
                                                    // It looks the configuration up on each use, so a
                                                    // value is fetched when login needs it.
                                                    ProviderContainer* container = &ref.container();
                                                    return std::make_unique<AuthService>(
                                                        dio, [container](const QString& key) {
                                                            return container->read(configServiceProvider).value(key);
                                                        });
                                                }};
