#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class SecureStoreBackend;

// Keeps a secret that has to wait on this computer (a password in the
// operation queue, a setting's key) unreadable to anyone who only has the
// database file: the value is sealed with AES-256-GCM under a key of this
// operating-system user, kept in the secure storage (the keyring) and never
// in the database. A sealed value reads "enc:v1:" and Base64; any other
// value is taken as one stored in the clear before values were sealed, and
// passes unchanged.
//
// Without a keyring the key lives in memory for this session: values sealed
// then cannot be opened after a restart (open() says so), but none is ever
// written in the clear.
class SecretProtector
{
public:
    static inline const QString kPrefix = QStringLiteral("enc:v1:");
    static inline const QString kKeyName = QStringLiteral("morquent_queue_secret_key_v1");

    explicit SecretProtector(std::shared_ptr<SecureStoreBackend> store);
    // Seals under the key `source` gives when asked (the signed-in user's
    // data key); with none, protect() and unprotect() of a sealed value throw
    // SecretUnreadableError.
    using KeySource = std::function<std::optional<QByteArray>()>;
    explicit SecretProtector(KeySource source);
    ~SecretProtector();

    // The sealed form of `clear`.
    QCoro::Task<QString> protect(QString clear);
    // The clear text of a sealed value, or the value itself when it is not
    // sealed. Throws SecretUnreadableError when the key is gone or the value
    // was altered.
    QCoro::Task<QString> unprotect(QString stored);

    // A fingerprint of `text` under this computer's key (HMAC-SHA256 under a
    // key derived from it, in hexadecimal): the same text gives the same
    // fingerprint here, and nobody without the key can tell the text from it.
    // Where a value must be found again by equality without being readable
    // (the search words in the key of an offline copy).
    QCoro::Task<QString> fingerprint(QString text);

    static bool isProtected(const QString& value) { return value.startsWith(kPrefix); }

    // The sealed form of `clear` under `key` (32 bytes), and its opening
    // (SecretUnreadableError for another key or an altered value; a value
    // that is not sealed passes unchanged).
    static QString sealWith(const QByteArray& key, const QString& clear);
    static QString openWith(const QByteArray& key, const QString& stored);
    // A fresh key of 32 random bytes.
    static QByteArray newKey();
    static constexpr int kKeyLength = 32;

private:
    QCoro::Task<QByteArray> key(bool create);

    std::shared_ptr<SecureStoreBackend> store_;
    KeySource source_;
    std::optional<QByteArray> key_;
};

// A sealed value that cannot be opened here.
class SecretUnreadableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
