#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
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
    explicit MemorySecureStoreBackend(QHash<QString, QString> entries = {}) : entries_(std::move(entries)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    const QHash<QString, QString>& entries() const { return entries_; }

private:
    QHash<QString, QString> entries_;
};

// The operations of the operating system's keyring, one at a time, as its
// library runs them. The library may answer long after the caller stopped
// waiting (a prompt the user leaves open): the operation is then the
// library's own to end, and nothing the caller owns may be reached from it.
class KeyringJobs
{
public:
    enum class Operation { read, write, remove };
    enum class Outcome {
        done,
        notFound,
        // No keyring on this computer (no Secret Service, no session bus).
        noKeyring,
        // The user closed the keyring's prompt (to make or to unlock a keyring) without an answer.
        declined,
        failed,
    };
    struct Answer {
        Outcome outcome = Outcome::failed;
        QString text; // the value read
        QString errorString;
    };

    virtual ~KeyringJobs() = default;
    // Starts `operation` on the entry `key` of `service` (`value`: what a
    // write stores). `answered` is called once, from the event loop of this
    // thread, when the keyring has answered.
    virtual void start(Operation operation, const QString& service, const QString& key, const QString& value,
                       std::function<void(const Answer&)> answered) = 0;
};

// The keyring through QtKeychain (Secret Service on Linux, Credential Manager
// on Windows); never the plain-text file QtKeychain offers as a fallback.
std::unique_ptr<KeyringJobs> qtKeychainJobs();

// The operating system's keyring, entries under `service`. When no keyring
// can be reached, or the keyring does not keep a secret (its prompt closed
// without an answer, a keyring that never answers), the secrets live in
// memory for the rest of the session: a warning is logged once, and nothing
// is ever written in the clear. One operation reaches the keyring at a time,
// so that a prompt left open holds the others back instead of raising more.
class KeychainSecureStoreBackend : public SecureStoreBackend
{
public:
    static inline const QString kDefaultService = QStringLiteral("morquent_pos");
    // A keyring that never answers (locked with nobody to unlock it, a stuck
    // daemon) must not hold sign-in up for ever.
    static constexpr std::chrono::milliseconds kKeyringTimeout{15000};

    explicit KeychainSecureStoreBackend(QString service = kDefaultService, std::unique_ptr<KeyringJobs> jobs = nullptr,
                                        std::chrono::milliseconds timeout = kKeyringTimeout);
    ~KeychainSecureStoreBackend() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // False once memory took over.
    bool keyringAvailable() const { return !fallback_; }
    // Called once, when a keyring that exists did not keep the secrets and
    // memory took over (not on a computer without any keyring): the user is
    // then told that the sign-in is kept for this session only.
    void setOnKeptInMemory(std::function<void()> told) { onKeptInMemory_ = std::move(told); }

private:
    class Turn;
    // The keyring's answer, or none once memory has taken over.
    QCoro::Task<std::optional<KeyringJobs::Answer>> ask(KeyringJobs::Operation operation, QString key, QString value);
    // An answer other than done or not found: memory takes over, or it throws.
    void settle(const KeyringJobs::Answer& answer);
    void switchToMemory(const QString& reason, bool keyringRefused);

    QString service_;
    std::unique_ptr<KeyringJobs> jobs_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<Turn> turn_;
    std::unique_ptr<MemorySecureStoreBackend> fallback_;
    // What the keyring holds as far as this session has seen, so that the
    // memory taking over mid-session still has what was kept before.
    QHash<QString, QString> kept_;
    std::function<void()> onKeptInMemory_;
};
