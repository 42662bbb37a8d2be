/*
 * Converts the token answer between JSON and AuthResponse, checking the kind of each value on the
 * way in, so that a malformed answer stops the sign-in before any token is stored.
 */
#include "features/auth/models/auth_response.h"

#include <cmath>

AuthResponse AuthResponse::fromJson(const QJsonObject& json)
{
    // A missing key reads as an undefined value and fails the same test as a number or null; an
    // empty text passes.
    auto requireText = [&](const char* key) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (!v.isString())
            throw AppException(QStringLiteral("Invalid token answer: \"%1\" is missing or not a text.").arg(QLatin1String(key)));
        return v.toString();
    };
    AuthResponse r;
    r.tokenType = requireText("token_type");
    const QJsonValue expires = json.value(QStringLiteral("expires_in"));
    if (!expires.isDouble())
        throw AppException(QStringLiteral("Invalid token answer: \"expires_in\" is missing or not a number."));
    // Fractions are cut towards zero: 3599.9 becomes 3599.
    r.expiresIn = qint64(std::trunc(expires.toDouble()));
    r.accessToken = requireText("access_token");
    // Absent and null both mean no refresh token, so what toJson() writes reads back equal; a
    // number or object is refused.
    const QJsonValue refresh = json.value(QStringLiteral("refresh_token"));
    if (refresh.isString())
        r.refreshToken = refresh.toString();
    else if (!refresh.isUndefined() && !refresh.isNull())
        throw AppException(QStringLiteral("Invalid token answer: \"refresh_token\" is not a text."));
    return r;
}

QJsonObject AuthResponse::toJson() const
{
    return QJsonObject{{QStringLiteral("token_type"), tokenType},
                       {QStringLiteral("expires_in"), expiresIn},
                       {QStringLiteral("access_token"), accessToken},
                       {QStringLiteral("refresh_token"), refreshToken ? QJsonValue(*refreshToken) : QJsonValue()}};
}
