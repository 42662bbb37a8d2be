#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// The key that a typed password opens: what wraps a user's own data key on
// this computer, so that another user of the program, or any program of the
// same operating-system account, finds that user's secrets sealed. PBKDF2-
// HMAC-SHA256 with a salt of its own (never the sign-in check's hash, which
// lies beside it in the keyring).
namespace password_key {

inline constexpr int kIterations = 210000;
inline constexpr int kSaltLength = 16;

// 32 bytes; computed on a worker thread, so that the window keeps drawing.
QCoro::Task<QByteArray> derive(QString password, QByteArray salt, int iterations);
// The same, on the calling thread.
QByteArray deriveNow(const QString& password, const QByteArray& salt, int iterations);
QByteArray newSalt();

} // namespace password_key
