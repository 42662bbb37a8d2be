/*
 * Keeps one JSON object in the secure store, with a record for each normalised user name, and
 * checks passwords against it without a server. remember hashes the password with a new salt and
 * seals the tokens; verify repeats the hash, compares the business and opens the tokens with the
 * user's data key. Changes read the whole object, alter one record and write everything back,
 * except forgetAll, which clears the entry directly. A refused sign-in is an
 * OfflineLoginException, while a malformed record field raises a plain AppException.
 */
#include "features/auth/service/offline_logins.h"

#include "core/json/ordered_json.h"
#include "core/secrets/secret_protector.h"
#include "core/utils/password_hash.h"
#include "features/auth/service/user_data_keys.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <cmath>

QByteArray OfflineLogins::hashPassword(const QString& password, const QByteArray& salt, int iterations)
{
    return password_hash::pbkdf2Sha256(password, salt, iterations);
}

// Storing, checking and forgetting all use this form as the record key, so " Anna " and "anna"
// share one record.
QString OfflineLogins::normalise(const QString& username) { return username.trimmed().toLower(); }

bool OfflineLogins::constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    return password_hash::constantTimeEquals(a, b);
}

// Missing, empty or unparsable text, or JSON that is not an object, reads as no records. A
// remember that follows then writes a store with just its own record.
QCoro::Task<QJsonObject> OfflineLogins::readAll()
{
    const std::optional<QString> text = co_await storage_.getOfflineLogins();
    if (!text || text->isEmpty())
        co_return QJsonObject();
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    co_return doc.isObject() ? doc.object() : QJsonObject();
}

QCoro::Task<void> OfflineLogins::writeAll(QJsonObject records)
{
    // An empty set is passed on as no value, the same as forgetAll does, instead of being stored
    // as "{}".
    if (records.isEmpty()) {
        co_await storage_.setOfflineLogins(std::nullopt);
        co_return;
    }
    // Each record's keys in their documented order (QJsonObject would sort them).
    static const QStringList kRecordKeyOrder{QStringLiteral("salt"),         QStringLiteral("iterations"),
                                             QStringLiteral("hash"),         QStringLiteral("user"),
                                             QStringLiteral("business_id"),  QStringLiteral("access_token"),
                                             QStringLiteral("refresh_token"), QStringLiteral("saved_at")};
    const QString text = QString::fromUtf8(compactJsonInKeyOrder(records, kRecordKeyOrder));
    co_await storage_.setOfflineLogins(text);
}

QCoro::Task<void> OfflineLogins::remember(QString accessToken, QString password, std::optional<QString> refreshToken,
                                          User user, QString username, QByteArray dataKey)
{
    // The buffer starts with undefined contents, so the loop has to fill every byte; bounded(256)
    // yields 0 to 255, the full range of one.
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    // QRandomGenerator::system() draws from the operating system's secure source.
    for (int i = 0; i < kSaltLength; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    QJsonObject records = co_await readAll();
    QJsonObject record;
    record.insert(QStringLiteral("salt"), QString::fromLatin1(salt.toBase64()));
    // Stored with the hash so that a record can still be checked after kIterations changes.
    record.insert(QStringLiteral("iterations"), kIterations);
    record.insert(QStringLiteral("hash"), QString::fromLatin1(hashPassword(password, salt, kIterations).toBase64()));
    record.insert(QStringLiteral("user"), user.toJson());
    // An unknown business is written as null, which verify reads back as nothing to compare.
    record.insert(QStringLiteral("business_id"), user.businessId ? QJsonValue(*user.businessId) : QJsonValue());
    record.insert(QStringLiteral("access_token"), SecretProtector::sealWith(dataKey, accessToken));
    if (refreshToken)
        record.insert(QStringLiteral("refresh_token"), SecretProtector::sealWith(dataKey, *refreshToken));
    record.insert(QStringLiteral("saved_at"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    // An earlier record under the same name is replaced whole, so a new sign-in without a refresh
    // token leaves no old one behind.
    records.insert(normalise(username), record);
    co_await writeAll(records);
}

namespace {
QByteArray base64Field(const QJsonObject& record, const QString& key)
{
    const QJsonValue v = record.value(key);
    if (!v.isString())
        throw AppException(QStringLiteral("Offline login record: \"%1\" is not a text.").arg(key));
    // Strict decoding makes a damaged field raise an error; the lenient mode would skip bad
    // characters and yield other bytes, which would look like a wrong password.
    const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw AppException(QStringLiteral("Offline login record: \"%1\" is not valid Base64.").arg(key));
    return *decoded;
}
} // namespace

// The checks run in a deliberate order: known user, password, business, stored token, then the
// data key. A wrong password is therefore reported before anything about the business or tokens.
QCoro::Task<OfflineLogin> OfflineLogins::verify(std::optional<qint64> localBusinessId, QString password,
                                                QString username)
{
    const QJsonObject records = co_await readAll();
    const QJsonValue entry = records.value(normalise(username));
    if (!entry.isObject())
        throw OfflineLoginException(kUnknownUserMessage);
    const QJsonObject record = entry.toObject();

    const QByteArray salt = base64Field(record, QStringLiteral("salt"));
    const QByteArray stored = base64Field(record, QStringLiteral("hash"));
    // A record without a count, or with null, is checked with the current default. A fractional
    // count is cut towards zero, so 60000.9 gives 60000.
    int iterations = kIterations;
    const QJsonValue it = record.value(QStringLiteral("iterations"));
    if (!it.isUndefined() && !it.isNull()) {
        if (!it.isDouble())
            throw AppException(QStringLiteral("Offline login record: \"iterations\" is not a number."));
        iterations = int(std::trunc(it.toDouble()));
    }
    if (!constantTimeEquals(stored, hashPassword(password, salt, iterations)))
        throw OfflineLoginException(kWrongPasswordMessage);

    const QJsonValue business = record.value(QStringLiteral("business_id"));
    const std::optional<qint64> recordBusiness =
        business.isDouble() ? std::optional<qint64>(qint64(std::trunc(business.toDouble()))) : std::nullopt;
    // Refuses only when both ids are known and differ: local 7 against record 9 is refused, while
    // no local id against record 9 passes.
    if (localBusinessId && recordBusiness && *localBusinessId != *recordBusiness)
        throw OfflineLoginException(kOtherBusinessMessage);

    // A missing token and one that is not text both become an empty string here and end in the
    // same refusal.
    const QString storedAccess = record.value(QStringLiteral("access_token")).toString();
    if (storedAccess.isEmpty())
        throw OfflineLoginException(kNoTokenMessage);

    const QJsonValue userValue = record.value(QStringLiteral("user"));
    if (!userValue.isObject())
        throw AppException(QStringLiteral("Offline login record: \"user\" is not an object."));
    const QJsonValue refresh = record.value(QStringLiteral("refresh_token"));
    const QByteArray dataKey = co_await UserDataKeys(storage_).open(username, password);
    OfflineLogin login{User::fromJson(userValue.toObject()), {}, std::nullopt, dataKey};
    try {
        login.accessToken = SecretProtector::openWith(dataKey, storedAccess);
        if (refresh.isString())
            login.refreshToken = SecretProtector::openWith(dataKey, refresh.toString());
    } catch (const SecretUnreadableError&) {
        // Sealed under a key that is gone: only the server can sign this user in again.
        throw OfflineLoginException(kNoTokenMessage);
    }
    // One unsealed token is enough to seal both again: with a sealed access token and a clear
    // refresh token, the record is rewritten with two newly sealed values.
    if (!SecretProtector::isProtected(storedAccess)
        || (refresh.isString() && !SecretProtector::isProtected(refresh.toString()))) {
        // Starting from a copy keeps the salt, hash, count and saved time, so the same password
        // still matches afterwards.
        QJsonObject sealed = record;
        sealed.insert(QStringLiteral("access_token"), SecretProtector::sealWith(dataKey, login.accessToken));
        if (login.refreshToken)
            sealed.insert(QStringLiteral("refresh_token"), SecretProtector::sealWith(dataKey, *login.refreshToken));
        QJsonObject all = records;
        all.insert(normalise(username), sealed);
        co_await writeAll(all);
    }
    co_return login;
}

QCoro::Task<void> OfflineLogins::forget(QString username)
{
    QJsonObject records = co_await readAll();
    const QString key = normalise(username);
    // An unknown name returns early and leaves the store unwritten.
    if (!records.contains(key))
        co_return;
    records.remove(key);
    co_await writeAll(records);
}

// Does not read the records first, so it also clears text that readAll could not parse.
QCoro::Task<void> OfflineLogins::forgetAll() { co_await storage_.setOfflineLogins(std::nullopt); }
