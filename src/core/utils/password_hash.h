#pragma once

#include <QByteArray>
#include <QString>

// The password hash kept for checks made without the server (offline
// sign-in, the sell return lock): PBKDF2-HMAC-SHA256 with one block, so
// 32 bytes, over the UTF-8 form of the password.
namespace password_hash {

QByteArray pbkdf2Sha256(const QString& password, const QByteArray& salt, int iterations);
// Compares without stopping at the first difference, so that the time taken
// tells nothing about where two hashes differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace password_hash
