#pragma once

#include "core/utils/app_exception.h"
#include "features/auth/service/secure_storage_service.h"
#include "core/session/user.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

// What a successful offline check yields.
struct OfflineLogin {
    User user;
    QString accessToken;
    std::optional<QString> refreshToken;
    // The user's data key, opened with the password.
    QByteArray dataKey;
};

// A refused offline sign-in; its text is the message alone.
class OfflineLoginException : public AppException
{
public:
    using AppException::AppException;
};

// The last successful online sign-in of each user name on this computer: a
// salted PBKDF2-HMAC-SHA256 hash of the password, the user, the business and
// the tokens, all in one entry of the secure store. The tokens are sealed
// under the user's data key (UserDataKeys), which only the password opens:
// whoever reads the keyring without it cannot renew the user's server access.
// Keeps no state itself.
class OfflineLogins
{
public:
    static constexpr int kIterations = 60000;
    static constexpr int kSaltLength = 16;

    explicit OfflineLogins(SecureStorageService& storage) : storage_(storage) {}

    // The tokens sealed under `dataKey`, the user's data key.
    QCoro::Task<void> remember(QString accessToken, QString password, std::optional<QString> refreshToken, User user,
                               QString username, QByteArray dataKey);
    // Throws OfflineLoginException with the message the login screen shows.
    // A record whose tokens an older run kept in clear is sealed at once.
    QCoro::Task<OfflineLogin> verify(std::optional<qint64> localBusinessId, QString password, QString username);
    QCoro::Task<void> forget(QString username);
    QCoro::Task<void> forgetAll();

    // PBKDF2 (RFC 8018) with HMAC-SHA256, one 32-byte block; a count of 1 or less gives U1.
    static QByteArray hashPassword(const QString& password, const QByteArray& salt, int iterations);
    // Trimmed, lower-cased.
    static QString normalise(const QString& username);
    // Same length and every byte equal, examining every byte.
    static bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

    static inline const QString kUnknownUserMessage = QStringLiteral(
        "The server cannot be reached and this user has not signed in on this computer before. Connect to the "
        "internet to sign in the first time.");
    static inline const QString kWrongPasswordMessage = QStringLiteral("Wrong username or password.");
    static inline const QString kOtherBusinessMessage =
        QStringLiteral("This computer holds another business's data. Connect to the internet to sign in.");
    static inline const QString kNoTokenMessage =
        QStringLiteral("Connect to the internet to sign in with this user again.");

private:
    QCoro::Task<QJsonObject> readAll();
    QCoro::Task<void> writeAll(QJsonObject records);

    SecureStorageService& storage_;
};
