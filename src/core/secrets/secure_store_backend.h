#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// Where the secrets of the sign-in are kept. Every call may throw; reading a
// key that was never written gives none.
class SecureStoreBackend
{
public:
    virtual ~SecureStoreBackend() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// Secrets kept in this process only (tests, and a computer without a keyring).
class MemorySecureStoreBackend : public SecureStoreBackend
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    const QHash<QString, QString>& entries() const { return entries_; }

private:
    QHash<QString, QString> entries_;
};

// The operating system's keyring through QtKeychain (Secret Service on Linux,
// Credential Manager on Windows), entries under `service`. When no keyring can
// be reached the secrets live in memory for the rest of the session: a warning
// is logged once, and nothing is ever written in the clear.
class KeychainSecureStoreBackend : public SecureStoreBackend
{
public:
    static inline const QString kDefaultService = QStringLiteral("morquent_pos");

    explicit KeychainSecureStoreBackend(QString service = kDefaultService);
    ~KeychainSecureStoreBackend() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // False once the keyring was found missing and memory took over.
    bool keyringAvailable() const { return !fallback_; }

private:
    void switchToMemory(const QString& reason);

    QString service_;
    std::unique_ptr<MemorySecureStoreBackend> fallback_;
};
