#pragma once

#include "core/utils/app_exception.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The token answer of "/oauth/token".
struct AuthResponse {
    QString tokenType;
    qint64 expiresIn = 0; // seconds
    QString accessToken;
    std::optional<QString> refreshToken;

    // Throws AppException when a required key is missing or of another kind.
    static AuthResponse fromJson(const QJsonObject& json);
    // The four keys; "refresh_token" null when there is none.
    QJsonObject toJson() const;

    bool operator==(const AuthResponse&) const = default;
};

// A refused or failed token request. Its text is the message alone.
class LoginFailure : public AppException
{
public:
    LoginFailure(const QString& message, std::optional<int> statusCode, bool serverUnreachable)
        : AppException(message), statusCode_(statusCode), serverUnreachable_(serverUnreachable)
    {
    }
    // The answer's status; none when no answer came.
    std::optional<int> statusCode() const { return statusCode_; }
    // The server could not be reached or failed itself: the offline sign-in may take over.
    bool serverUnreachable() const { return serverUnreachable_; }

private:
    std::optional<int> statusCode_;
    bool serverUnreachable_;
};
