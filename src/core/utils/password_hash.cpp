/*
 * Derives a 32-byte value from a password by chaining HMAC-SHA256 rounds, and compares two byte
 * arrays without an early exit on content.
 */
#include "core/utils/password_hash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace password_hash {

QByteArray pbkdf2Sha256(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray key = password.toUtf8();
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    mac.addData(salt);
    // The block number, 1, as four big-endian bytes; the explicit length is needed because the
    // literal contains zero bytes.
    mac.addData(QByteArray::fromRawData("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray result = u;
    // Starts at 2 because the first round is already in `result`.
    for (int i = 2; i <= iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int b = 0; b < result.size(); ++b)
            result[b] = char(result[b] ^ u[b]);
    }
    return result;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace password_hash
