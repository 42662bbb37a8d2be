#pragma once

#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where the API client finds the access and refresh tokens. Operations never
// fail towards the caller: a failed read gives nothing, a failed write is dropped.
class TokenStore
{
public:
    virtual ~TokenStore() = default;
    virtual QCoro::Task<std::optional<QString>> getToken() = 0;
    virtual QCoro::Task<void> setToken(QString token) = 0;
    virtual QCoro::Task<std::optional<QString>> getRefreshToken() = 0;
    virtual QCoro::Task<void> setRefreshToken(QString token) = 0;
    // The access token, then the refresh token.
    virtual QCoro::Task<void> deleteTokens() = 0;
};

// Tokens kept for the life of the process only.
class MemoryTokenStore : public TokenStore
{
public:
    QCoro::Task<std::optional<QString>> getToken() override;
    QCoro::Task<void> setToken(QString token) override;
    QCoro::Task<std::optional<QString>> getRefreshToken() override;
    QCoro::Task<void> setRefreshToken(QString token) override;
    QCoro::Task<void> deleteTokens() override;

private:
    std::optional<QString> access_;
    std::optional<QString> refresh_;
};

// What the API client needs of the sign-in: the token store, the signed-in
// user whom the offline read cache belongs to, and the way to sign out when the
// server refuses to renew the token. The sign-in feature installs its own
// store and sign-out; until then tokens live in memory and sign-out only
// announces itself.
class ApiSession : public QObject
{
    Q_OBJECT
public:
    ApiSession();
    ~ApiSession() override;

    TokenStore& tokens() const { return *tokens_; }
    void setTokenStore(std::shared_ptr<TokenStore> store);

    // An id of the signed-in user (stable across runs); empty while nobody is
    // signed in, and then the offline read cache is neither read nor written.
    QString cacheOwner() const { return cacheOwner_; }
    void setCacheOwner(QString owner) { cacheOwner_ = std::move(owner); }

    // The signed-in user's data key, opened with that user's password at the
    // sign-in (or kept for "keep me signed in"): what seals that user's
    // offline copies. None while nobody is signed in.
    const std::optional<QByteArray>& dataKey() const { return dataKey_; }
    void setDataKey(std::optional<QByteArray> key) { dataKey_ = std::move(key); }

    void setSignOutHandler(std::function<QCoro::Task<void>()> handler) { signOut_ = std::move(handler); }
    // Emits sessionExpired, then runs the sign-out handler.
    QCoro::Task<void> signOut();

Q_SIGNALS:
    void sessionExpired();

private:
    std::shared_ptr<TokenStore> tokens_;
    QString cacheOwner_;
    std::optional<QByteArray> dataKey_;
    std::function<QCoro::Task<void>()> signOut_;
};

extern const Provider<ApiSession> apiSessionProvider;
