/*
 * Stretches a typed password into a key of SecretProtector::kKeyLength bytes and draws salts for
 * it. derive() runs deriveNow() on a pool thread and resumes its caller with the result. The same
 * password, salt and iteration count give the same key, so salt and count must be kept wherever
 * that key is needed again.
 */
#include "core/secrets/password_key.h"

#include "core/secrets/secret_protector.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace password_key {

QByteArray deriveNow(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(SecretProtector::kKeyLength, Qt::Uninitialized);
    // A count below 1 is refused before OpenSSL is called, which reports success only by 1.
    if (iterations < 1
        || PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                             int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                             reinterpret_cast<unsigned char*>(out.data()))
               != 1)
        throw SecretUnreadableError("The password's key could not be derived.");
    return out;
}

QCoro::Task<QByteArray> derive(QString password, QByteArray salt, int iterations)
{
    QString failure;
    QFuture<QByteArray> future = QtConcurrent::run([password, salt, iterations, &failure]() -> QByteArray {
        try {
            return deriveNow(password, salt, iterations);
        } catch (const std::exception& e) {
            // Only the text leaves the worker; after the await it is thrown again as
            // SecretUnreadableError, the type deriveNow() throws.
            failure = QString::fromUtf8(e.what());
            return {};
        }
    });
    QByteArray key = co_await future;
    if (!failure.isEmpty())
        throw SecretUnreadableError(failure.toStdString());
    co_return key;
}

QByteArray newSalt()
{
    QByteArray out(kSaltLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), kSaltLength) != 1)
        throw SecretUnreadableError("No random bytes could be drawn.");
    return out;
}

} // namespace password_key
