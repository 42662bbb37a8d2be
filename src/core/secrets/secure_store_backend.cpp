#include "core/secrets/secure_store_backend.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/utils/signal_wait.h"

#include <QObject>
#include <QPointer>

#include <utility>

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

// A signal to await: the keyring's answer came, or the keyring's turn is free.
class KeyringSignal : public QObject
{
    Q_OBJECT
public:
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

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

KeyringJobs::Outcome outcomeOf(QKeychain::Error error, const QString& text)
{
    switch (error) {
    case QKeychain::NoError: return KeyringJobs::Outcome::done;
    case QKeychain::EntryNotFound: return KeyringJobs::Outcome::notFound;
    case QKeychain::AccessDeniedByUser: return KeyringJobs::Outcome::declined;
    default: break;
    }
    if (meansNoKeyring(error, text))
        return KeyringJobs::Outcome::noKeyring;
    // The Secret Service's words for a prompt closed without an answer.
    static const char* dismissed[] = {"dismissed", "cancelled", "canceled"};
    for (const char* d : dismissed)
        if (text.contains(QLatin1String(d), Qt::CaseInsensitive))
            return KeyringJobs::Outcome::declined;
    return KeyringJobs::Outcome::failed;
}

class QtKeychainJobs : public KeyringJobs
{
public:
    void start(Operation operation, const QString& service, const QString& key, const QString& value,
               std::function<void(const Answer&)> answered) override
    {
        QKeychain::Job* job = nullptr;
        switch (operation) {
        case Operation::read: job = new QKeychain::ReadPasswordJob(service); break;
        case Operation::write: {
            auto* write = new QKeychain::WritePasswordJob(service);
            write->setTextData(value);
            job = write;
            break;
        }
        case Operation::remove: job = new QKeychain::DeletePasswordJob(service); break;
        }
        // The job ends itself once it has answered, and never before: the
        // keyring's late answer to a prompt left open (or closed) after the
        // wait gave up still finds it. Nothing here reads it after that.
        job->setAutoDelete(true);
        job->setKey(key);
        // Never the plain-text settings file that QtKeychain offers as a fallback.
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [operation, answered = std::move(answered)](QKeychain::Job* done) {
            Answer answer;
            answer.outcome = outcomeOf(done->error(), done->errorString());
            if (answer.outcome != Outcome::done)
                answer.errorString = done->errorString();
            else if (operation == Operation::read)
                answer.text = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
            answered(answer);
        });
        job->start();
    }
};

} // namespace

std::unique_ptr<KeyringJobs> qtKeychainJobs() { return std::make_unique<QtKeychainJobs>(); }

// Whose turn it is at the keyring.
class KeychainSecureStoreBackend::Turn
{
public:
    bool busy = false;
    KeyringSignal freed;
};

KeychainSecureStoreBackend::KeychainSecureStoreBackend(QString service, std::unique_ptr<KeyringJobs> jobs,
                                                       std::chrono::milliseconds timeout)
    : service_(std::move(service)), jobs_(jobs ? std::move(jobs) : qtKeychainJobs()), timeout_(timeout),
      turn_(std::make_unique<Turn>())
{
}

KeychainSecureStoreBackend::~KeychainSecureStoreBackend() = default;

void KeychainSecureStoreBackend::switchToMemory(const QString& reason, bool keyringRefused)
{
    if (fallback_)
        return;
    // What the keyring kept this session stays readable.
    fallback_ = std::make_unique<MemorySecureStoreBackend>(std::exchange(kept_, {}));
    logger().warning(keyringRefused ? QStringLiteral("[SecureStorage] The keyring did not keep a secret; sign-in secrets "
                                                     "are kept in memory for this session only.")
                                    : QStringLiteral("[SecureStorage] No keyring available; sign-in secrets are kept in "
                                                     "memory for this session only."),
                     reason);
    if (keyringRefused && onKeptInMemory_)
        onKeptInMemory_();
}

QCoro::Task<std::optional<KeyringJobs::Answer>> KeychainSecureStoreBackend::ask(KeyringJobs::Operation operation,
                                                                                 QString key, QString value)
{
    // One operation at a time: while the keyring's prompt is open the others
    // wait here instead of raising prompts of their own, and once memory has
    // taken over they never reach the keyring.
    while (turn_->busy)
        co_await signal_wait::next(&turn_->freed, &KeyringSignal::fired);
    if (fallback_)
        co_return std::nullopt;
    turn_->busy = true;

    // Reached by the keyring's answer, however late; the wait's signal only
    // while the wait lasts.
    struct Pending {
        std::optional<KeyringJobs::Answer> answer;
        QPointer<KeyringSignal> came;
    };
    KeyringSignal came;
    const auto pending = std::make_shared<Pending>();
    pending->came = &came;
    jobs_->start(operation, service_, key, value, [pending](const KeyringJobs::Answer& answer) {
        if (pending->answer)
            return;
        pending->answer = answer;
        if (pending->came)
            pending->came->fire();
    });
    if (!pending->answer)
        co_await signal_wait::next(&came, &KeyringSignal::fired, timeout_);
    pending->came = nullptr;
    turn_->busy = false;
    turn_->freed.fire();
    if (!pending->answer) {
        switchToMemory(QStringLiteral("The keyring did not answer."), true);
        co_return std::nullopt;
    }
    co_return *pending->answer;
}

void KeychainSecureStoreBackend::settle(const KeyringJobs::Answer& answer)
{
    switch (answer.outcome) {
    case KeyringJobs::Outcome::noKeyring: switchToMemory(answer.errorString, false); return;
    case KeyringJobs::Outcome::declined: switchToMemory(answer.errorString, true); return;
    default: throw AppException(answer.errorString);
    }
}

QCoro::Task<std::optional<QString>> KeychainSecureStoreBackend::read(QString key)
{
    const std::optional<KeyringJobs::Answer> answer = co_await ask(KeyringJobs::Operation::read, key, QString());
    if (answer) {
        if (answer->outcome == KeyringJobs::Outcome::done) {
            kept_.insert(key, answer->text);
            co_return answer->text;
        }
        if (answer->outcome == KeyringJobs::Outcome::notFound)
            co_return std::nullopt;
        settle(*answer);
    }
    co_return co_await fallback_->read(key);
}

QCoro::Task<void> KeychainSecureStoreBackend::write(QString key, QString value)
{
    const std::optional<KeyringJobs::Answer> answer = co_await ask(KeyringJobs::Operation::write, key, value);
    if (answer) {
        if (answer->outcome == KeyringJobs::Outcome::done) {
            kept_.insert(key, value);
            co_return;
        }
        // A keyring that exists and did not keep the secret, for whatever
        // reason it gives (the prompt to make a keyring closed answers that
        // the keyring it would have made does not exist): the session keeps
        // it, and the next secret does not raise the prompt again.
        switchToMemory(answer->errorString, answer->outcome != KeyringJobs::Outcome::noKeyring);
    }
    co_await fallback_->write(key, value);
}

QCoro::Task<void> KeychainSecureStoreBackend::remove(QString key)
{
    const std::optional<KeyringJobs::Answer> answer = co_await ask(KeyringJobs::Operation::remove, key, QString());
    if (answer) {
        if (answer->outcome == KeyringJobs::Outcome::done || answer->outcome == KeyringJobs::Outcome::notFound) {
            kept_.remove(key);
            co_return;
        }
        settle(*answer);
    }
    co_await fallback_->remove(key);
}

#include "secure_store_backend.moc"
