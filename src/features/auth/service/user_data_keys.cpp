/*
 * Recovers a user's data key from a JSON object in the secure storage by unwrapping it with a key
 * derived from the password, or makes and stores a new one when that does not work. The object
 * maps normalised user names to records of salt, iteration count and wrapped key, so one entry
 * serves several users. A second entry holds a single open key together with the id of its user.
 */
#include "features/auth/service/user_data_keys.h"

#include "core/logging/logger.h"
#include "core/secrets/password_key.h"
#include "core/secrets/secret_protector.h"
#include "features/auth/service/offline_logins.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// Missing, empty, malformed and non-object text all become an empty object, so callers meet absent
// fields instead of parse errors.
QJsonObject jsonObjectOf(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString compactText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

QCoro::Task<QByteArray> UserDataKeys::open(QString username, QString password)
{
    const QString name = OfflineLogins::normalise(username);
    QJsonObject all = jsonObjectOf(co_await storage_.getUserKeys());
    const QJsonObject record = all.value(name).toObject();
    const QByteArray::FromBase64Result salt =
        QByteArray::fromBase64Encoding(record.value(QStringLiteral("salt")).toString().toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    const QString wrapped = record.value(QStringLiteral("key")).toString();
    // A missing or non-numeric count reads as 0, which fails the check below and leads to a new
    // key.
    const int iterations = int(std::trunc(record.value(QStringLiteral("iterations")).toDouble()));
    if (salt && !salt.decoded.isEmpty() && !wrapped.isEmpty() && iterations > 0) {
        try {
            // Uses the count from the record, not the present constant, so that a record made with
            // another count still opens.
            const QByteArray wrapping = co_await password_key::derive(password, salt.decoded, iterations);
            const QByteArray key = QByteArray::fromBase64(SecretProtector::openWith(wrapping, wrapped).toLatin1());
            // A key of any other length is not returned; control falls through to making a new
            // one, without a log line.
            if (key.size() == SecretProtector::kKeyLength)
                co_return key;
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[UserDataKeys] The password no longer opens this user's key (changed on "
                                            "the server?); a new key is made."),
                             QString::fromUtf8(e.what()));
        }
    }
    const QByteArray key = SecretProtector::newKey();
    const QByteArray freshSalt = password_key::newSalt();
    const QByteArray wrapping = co_await password_key::derive(password, freshSalt, password_key::kIterations);
    // Replaces this user's record and leaves those of the other names as they were read.
    all.insert(name, QJsonObject{{QStringLiteral("salt"), QString::fromLatin1(freshSalt.toBase64())},
                                 {QStringLiteral("iterations"), password_key::kIterations},
                                 {QStringLiteral("key"), SecretProtector::sealWith(wrapping, QString::fromLatin1(key.toBase64()))}});
    co_await storage_.setUserKeys(compactText(all));
    co_return key;
}

QCoro::Task<void> UserDataKeys::keep(qint64 userId, QByteArray key)
{
    // JSON numbers are doubles, which hold whole ids exactly up to 2^53.
    const QJsonObject kept{{QStringLiteral("user_id"), double(userId)},
                           {QStringLiteral("key"), QString::fromLatin1(key.toBase64())}};
    co_await storage_.setKeptDataKey(compactText(kept));
}

QCoro::Task<std::optional<QByteArray>> UserDataKeys::kept(qint64 userId)
{
    const QJsonObject kept = jsonObjectOf(co_await storage_.getKeptDataKey());
    // A missing id reads as -1, so an absent entry matches no user id of zero or above.
    if (qint64(kept.value(QStringLiteral("user_id")).toDouble(-1)) != userId)
        co_return std::nullopt;
    const QByteArray key = QByteArray::fromBase64(kept.value(QStringLiteral("key")).toString().toLatin1());
    if (key.size() != SecretProtector::kKeyLength)
        co_return std::nullopt;
    co_return key;
}

QCoro::Task<void> UserDataKeys::forgetKept() { co_await storage_.setKeptDataKey(std::nullopt); }
