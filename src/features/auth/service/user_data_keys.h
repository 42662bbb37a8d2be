#pragma once

#include "features/auth/service/secure_storage_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// Each user's data key on this computer: 32 random bytes that seal what is
// that user's own here (the offline sign-in's tokens, the cached answers),
// kept in the keyring only wrapped under a key derived from the user's
// password (its own salt; never the sign-in check's hash). Another user of
// the program, or any program of the same account, finds only ciphertext.
// "Keep me signed in" keeps the open key in the keyring, by the user's
// choice, until that user signs out. Keeps no state itself.
class UserDataKeys
{
public:
    explicit UserDataKeys(SecureStorageService& storage) : storage_(storage) {}

    // The user's data key, opened with the password just checked (by the
    // server, or against the offline record). Made at the user's first
    // sign-in here; made anew when the password no longer opens it (changed
    // on the server), and the copies sealed under the old one are lost.
    QCoro::Task<QByteArray> open(QString username, QString password);

    // "Keep me signed in": the open key of user `userId` until sign-out.
    QCoro::Task<void> keep(qint64 userId, QByteArray key);
    // The kept key, when it is that user's.
    QCoro::Task<std::optional<QByteArray>> kept(qint64 userId);
    QCoro::Task<void> forgetKept();

private:
    SecureStorageService& storage_;
};
