/*
 * Holds the sign-in state the API client works with, starting on a token store in memory that can
 * be swapped for another. Signing out announces itself first and then awaits the installed
 * handler, if there is one.
 */
#include "core/http/api_session.h"

// Copies: QCoro 0.8 moves from an lvalue given to co_return.
QCoro::Task<std::optional<QString>> MemoryTokenStore::getToken() { co_return std::optional<QString>(access_); }

QCoro::Task<void> MemoryTokenStore::setToken(QString token)
{
    access_ = std::move(token);
    co_return;
}

QCoro::Task<std::optional<QString>> MemoryTokenStore::getRefreshToken() { co_return std::optional<QString>(refresh_); }

QCoro::Task<void> MemoryTokenStore::setRefreshToken(QString token)
{
    refresh_ = std::move(token);
    co_return;
}

QCoro::Task<void> MemoryTokenStore::deleteTokens()
{
    access_.reset();
    refresh_.reset();
    co_return;
}

ApiSession::ApiSession() : tokens_(std::make_shared<MemoryTokenStore>()) {}

ApiSession::~ApiSession() = default;

void ApiSession::setTokenStore(std::shared_ptr<TokenStore> store)
{
    // A null store is ignored, so tokens_ is never null and tokens() can dereference it. A
    // reference taken from tokens() earlier can dangle once the store is replaced.
    if (store)
        tokens_ = std::move(store);
}

QCoro::Task<void> ApiSession::signOut()
{
    Q_EMIT sessionExpired();
    if (signOut_) {
        // The copy keeps the callable and its captures alive while the task is suspended, even if
        // setSignOutHandler replaces the member meanwhile.
        auto handler = signOut_;
        co_await handler();
    }
}

const Provider<ApiSession> apiSessionProvider{QStringLiteral("apiSession"),
                                              [](Ref&) { return std::make_unique<ApiSession>(); }};

#include "moc_api_session.cpp"
