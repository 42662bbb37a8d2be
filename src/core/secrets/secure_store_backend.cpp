#include "core/secrets/secure_store_backend.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/utils/signal_wait.h"


#include <chrono>
#include <qt6keychain/keychain.h>

QCoro::Task<std::optional<QString>> MemorySecureStoreBackend::read(QString key)
{
    const auto it = entries_.constFind(key);
    co_return it == entries_.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> MemorySecureStoreBackend::write(QString key, QString value)
{
    entries_.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStoreBackend::remove(QString key)
{
    entries_.remove(key);
    co_return;
}

namespace {

// The keyring itself is missing (no Secret Service, no session bus), as
// opposed to a refused or failed operation on a keyring that exists.
bool meansNoKeyring(QKeychain::Error error, const QString& text)
{
    if (error == QKeychain::NoBackendAvailable)
        return true;
    if (error != QKeychain::OtherError)
        return false;
    static const char* markers[] = {"D-Bus", "DBus", "dbus", "org.freedesktop.secrets", "Secret Service",
                                    "autolaunch", "ServiceUnknown", "No such interface"};
    for (const char* m : markers)
        if (text.contains(QLatin1String(m)))
            return true;
    return false;
}

// A keyring that never answers (locked with nobody to unlock it, a stuck
// daemon) must not hold sign-in up for ever.
constexpr std::chrono::seconds kKeyringTimeout{15};

template <class Job>
std::unique_ptr<Job, void (*)(Job*)> makeJob(const QString& service, const QString& key)
{
    auto job = std::unique_ptr<Job, void (*)(Job*)>(new Job(service), [](Job* j) { j->deleteLater(); });
    job->setAutoDelete(false);
    job->setKey(key);
    // Never the plain-text settings file that QtKeychain offers as a fallback.
    job->setInsecureFallback(false);
    return job;
}

} // namespace

KeychainSecureStoreBackend::KeychainSecureStoreBackend(QString service) : service_(std::move(service)) {}
KeychainSecureStoreBackend::~KeychainSecureStoreBackend() = default;

void KeychainSecureStoreBackend::switchToMemory(const QString& reason)
{
    if (fallback_)
        return;
    fallback_ = std::make_unique<MemorySecureStoreBackend>();
    logger().warning(QStringLiteral("[SecureStorage] No keyring available; sign-in secrets are kept in memory for "
                                    "this session only."),
                     reason);
}

QCoro::Task<std::optional<QString>> KeychainSecureStoreBackend::read(QString key)
{
    if (!fallback_) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
        job->start();
        if (!co_await signal_wait::next(job.get(), &QKeychain::Job::finished, kKeyringTimeout)) {
            switchToMemory(QStringLiteral("The keyring did not answer."));
            co_return co_await fallback_->read(key);
        }
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        if (!meansNoKeyring(job->error(), job->errorString()))
            throw AppException(job->errorString());
        switchToMemory(job->errorString());
    }
    co_return co_await fallback_->read(key);
}

QCoro::Task<void> KeychainSecureStoreBackend::write(QString key, QString value)
{
    if (!fallback_) {
        auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
        job->setTextData(value);
        job->start();
        if (!co_await signal_wait::next(job.get(), &QKeychain::Job::finished, kKeyringTimeout)) {
            switchToMemory(QStringLiteral("The keyring did not answer."));
            co_await fallback_->write(key, value);
            co_return;
        }
        if (job->error() == QKeychain::NoError)
            co_return;
        if (!meansNoKeyring(job->error(), job->errorString()))
            throw AppException(job->errorString());
        switchToMemory(job->errorString());
    }
    co_await fallback_->write(key, value);
}

QCoro::Task<void> KeychainSecureStoreBackend::remove(QString key)
{
    if (!fallback_) {
        auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
        job->start();
        if (!co_await signal_wait::next(job.get(), &QKeychain::Job::finished, kKeyringTimeout)) {
            switchToMemory(QStringLiteral("The keyring did not answer."));
            co_await fallback_->remove(key);
            co_return;
        }
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            co_return;
        if (!meansNoKeyring(job->error(), job->errorString()))
            throw AppException(job->errorString());
        switchToMemory(job->errorString());
    }
    co_await fallback_->remove(key);
}
