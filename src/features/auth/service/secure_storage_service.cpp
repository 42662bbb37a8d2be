/*
 * Keeps secret strings in a key-based store and turns exceptions from that store into log lines
 * and plain results. The entry helpers do the catching; the token helpers put a value in memory in
 * front of them, with a shared generation counter that tells a slow read that a write or delete
 * began while it waited. The public getters and setters mostly bind a key, a memory slot and a
 * failure prefix to one of these helpers. The provider at the end builds the service over the
 * container's backend and gives the API session a store that forwards to the service until the
 * provider is disposed.
 */
#include "features/auth/service/secure_storage_service.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"

#include "core/utils/app_exception.h"

#include <exception>

SecureStorageService::SecureStorageService(std::shared_ptr<SecureStoreBackend> backend) : backend_(std::move(backend))
{
}

QCoro::Task<std::optional<QString>> SecureStorageService::readEntry(QString key, QString text)
{
    // Holds the exception beyond the catch block, so that the logging happens after the handler
    // has ended.
    std::exception_ptr error;
    try {
        co_return co_await backend_->read(key);
    } catch (...) {
        error = std::current_exception();
    }
    // Reached only after a failure: the try block returns on success. The caller gets the same
    // none as for an entry without a value and can tell the two apart only by the log.
    logger().info(text + exceptionText(error));
    co_return std::nullopt;
}

QCoro::Task<bool> SecureStorageService::writeEntry(QString key, QString value, QString text)
{
    std::exception_ptr error;
    try {
        co_await backend_->write(key, value);
        // True means that the backend's write finished without throwing; writeToken relies on this
        // before it keeps the value in memory.
        co_return true;
    } catch (...) {
        error = std::current_exception();
    }
    logger().info(text + exceptionText(error));
    co_return false;
}

QCoro::Task<void> SecureStorageService::deleteEntry(QString key, QString text)
{
    std::exception_ptr error;
    try {
        co_await backend_->remove(key);
        // Without this return a successful removal would run on into the failure log.
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    logger().info(text + exceptionText(error));
}

// `kept` is the address of a member, and the task writes through it after its await, so the
// service must still exist when the task resumes.
QCoro::Task<std::optional<QString>> SecureStorageService::readToken(QString key, std::optional<QString>* kept,
                                                                    QString failureText)
{
    // Every request asks for the access token: after the first read it is
    // the one this session read or wrote, without a trip to the keyring each
    // time (the first after a start takes a tenth of a second, the others
    // wait their turn behind each other).
    // (Copies: the task's co_return moves from what it is given.)
    if (*kept)
        co_return std::optional<QString>(*kept);
    // Taken before the await and compared after it. If it is 4 here and a setToken raises it to 5
    // meanwhile, the store's answer is dropped and the caller gets what the slot holds by then.
    const quint64 generation = generation_;
    std::optional<QString> read = co_await readEntry(key, failureText);
    // A write or delete while the keyring answered decides what is true.
    if (generation != generation_)
        co_return std::optional<QString>(*kept);
    *kept = read;
    // A none leaves the slot empty, so the next call asks the store again instead of remembering a
    // failure.
    co_return read;
}

QCoro::Task<void> SecureStorageService::writeToken(QString key, QString value, std::optional<QString>* kept,
                                                   QString failureText)
{
    // Raised before the await, so that a read already waiting on the store finds the change when
    // it resumes.
    ++generation_;
    // Emptied before the write: if that fails, the former token is no longer answered from memory
    // and the next read asks the store.
    kept->reset();
    // `value` is moved into the write below, so the text to keep afterwards has to be copied
    // first.
    const QString written = value;
    if (co_await writeEntry(key, std::move(value), failureText))
        *kept = written;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getToken()
{
    // Not a coroutine itself: it hands on the task of readToken, whose frame holds its own key and
    // text, so the temporaries made here may end at once.
    return readToken(kAccessTokenKey, &accessToken_, QStringLiteral("Error reading token: "));
}
QCoro::Task<void> SecureStorageService::setToken(QString token)
{
    return writeToken(kAccessTokenKey, std::move(token), &accessToken_, QStringLiteral("Error writing token: "));
}
QCoro::Task<std::optional<QString>> SecureStorageService::getRefreshToken()
{
    return readToken(kRefreshTokenKey, &refreshToken_, QStringLiteral("Error reading refresh token: "));
}
QCoro::Task<void> SecureStorageService::setRefreshToken(QString token)
{
    return writeToken(kRefreshTokenKey, std::move(token), &refreshToken_,
                      QStringLiteral("Error writing refresh token: "));
}

QCoro::Task<void> SecureStorageService::deleteTokens()
{
    std::exception_ptr error;
    try {
        // Each is forgotten once the keyring no longer holds it.
        ++generation_;
        co_await backend_->remove(kAccessTokenKey);
        accessToken_.reset();
        // Raised a second time for reads of the refresh token that began during the first removal.
        // They took the number after the first raise and would otherwise keep the token that is
        // about to go.
        ++generation_;
        co_await backend_->remove(kRefreshTokenKey);
        refreshToken_.reset();
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    logger().info(QStringLiteral("Error deleting tokens: ") + exceptionText(error));
}

// The password has no slot in memory, unlike the tokens: each call goes to the backend.
QCoro::Task<std::optional<QString>> SecureStorageService::getSavedPassword()
{
    return readEntry(kSavedPasswordKey, QStringLiteral("Error reading saved password: "));
}
QCoro::Task<void> SecureStorageService::setSavedPassword(QString password)
{
    // Awaited rather than returned, because writeEntry yields a bool and this task yields nothing.
    // The result is dropped; a failure has been logged by then.
    co_await writeEntry(kSavedPasswordKey, std::move(password), QStringLiteral("Error writing saved password: "));
}
QCoro::Task<void> SecureStorageService::deleteSavedPassword()
{
    return deleteEntry(kSavedPasswordKey, QStringLiteral("Error deleting saved password: "));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getOfflineLogins()
{
    return readEntry(kOfflineLoginsKey, QStringLiteral("Error reading offline logins: "));
}
QCoro::Task<void> SecureStorageService::writeOrDelete(QString key, std::optional<QString> text, QString failureText)
{
    // Only none deletes. An empty string is a value and is written as one.
    if (!text) {
        // A failed removal is logged with the caller's text too, so "Error writing user keys: "
        // can stand for a delete.
        co_await deleteEntry(key, failureText);
        co_return;
    }
    co_await writeEntry(key, std::move(*text), failureText);
}

QCoro::Task<void> SecureStorageService::setOfflineLogins(std::optional<QString> text)
{
    return writeOrDelete(kOfflineLoginsKey, std::move(text), QStringLiteral("Error writing offline logins: "));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getUserKeys()
{
    return readEntry(kUserKeysKey, QStringLiteral("Error reading user keys: "));
}
QCoro::Task<void> SecureStorageService::setUserKeys(std::optional<QString> text)
{
    return writeOrDelete(kUserKeysKey, std::move(text), QStringLiteral("Error writing user keys: "));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getKeptDataKey()
{
    return readEntry(kKeptDataKeyKey, QStringLiteral("Error reading the kept key: "));
}
QCoro::Task<void> SecureStorageService::setKeptDataKey(std::optional<QString> text)
{
    return writeOrDelete(kKeptDataKeyKey, std::move(text), QStringLiteral("Error writing the kept key: "));
}

namespace {
// Shares the service with the API session without handing over ownership.
// Once the service is gone the session falls back to tokens in memory.
class SharedTokenStore : public TokenStore
{
public:
    SharedTokenStore(SecureStorageService& s, std::shared_ptr<bool> alive) : s_(s), alive_(std::move(alive)) {}
    QCoro::Task<std::optional<QString>> getToken() override { return live() ? s_.getToken() : gone_.getToken(); }
    QCoro::Task<void> setToken(QString t) override
    {
        return live() ? s_.setToken(std::move(t)) : gone_.setToken(std::move(t));
    }
    QCoro::Task<std::optional<QString>> getRefreshToken() override
    {
        return live() ? s_.getRefreshToken() : gone_.getRefreshToken();
    }
    QCoro::Task<void> setRefreshToken(QString t) override
    {
        return live() ? s_.setRefreshToken(std::move(t)) : gone_.setRefreshToken(std::move(t));
    }
    QCoro::Task<void> deleteTokens() override { return live() ? s_.deleteTokens() : gone_.deleteTokens(); }

private:
    // Asked at the start of each call, before `s_` is touched: `s_` is a plain reference and does
    // not keep the service alive. Nothing copies the service's tokens into `gone_` when the flag
    // falls.
    bool live() const { return *alive_; }
    SecureStorageService& s_;
    std::shared_ptr<bool> alive_;
    MemoryTokenStore gone_;
};
} // namespace

const Provider<SecureStorageService> secureStorageProvider{
    QStringLiteral("secureStorage"), [](Ref& ref) {
        // The backend provider owns the backend; the service shares it.
        SecureStoreBackend& backend = ref.read(secureStoreBackendProvider);
        // The empty deleter lets the service take a shared pointer without freeing what it does
        // not own. Such a pointer does not prolong the backend's life either.
        auto service = std::make_unique<SecureStorageService>(
            std::shared_ptr<SecureStoreBackend>(&backend, [](SecureStoreBackend*) {}));
        ApiSession& session = ref.read(apiSessionProvider);
        // The flag lives apart from the service, shared by the token store and the dispose
        // callback, so it can still be read when the service no longer exists.
        auto alive = std::make_shared<bool>(true);
        // The reference stays good when the service is returned below: the unique pointer moves,
        // the object does not.
        session.setTokenStore(std::make_shared<SharedTokenStore>(*service, alive));
        ref.onDispose([alive] { *alive = false; });
        return service;
    }};
