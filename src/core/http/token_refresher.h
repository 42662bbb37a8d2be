#pragma once

#include "core/providers/provider.h"
#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class HttpTransport;
class ProviderContainer;

// One renewal under way; waiters hear `finished` once.
class PendingRenewal : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    std::optional<QString> token;
    std::exception_ptr failure;

Q_SIGNALS:
    void finished();
};

// Renews the access token with the stored refresh token. Single-flight: every
// request that meets a 401 while a renewal runs waits for that one renewal.
// Also guards the forced sign-out so that it is scheduled once at a time.
class TokenRefresher : public QObject
{
public:
    explicit TokenRefresher(ProviderContainer& container);
    ~TokenRefresher() override;

    // The new access token from the renewal under way, or from a new one.
    // Throws what the renewal threw.
    QCoro::Task<QString> renewedToken();
    bool renewalRunning() const { return pending_ != nullptr; }

    // One renewal: POST "/oauth/token" with the refresh grant on a client of its
    // own, then the new tokens stored. Without a refresh token nothing is sent.
    QCoro::Task<QString> refreshToken();

    // Runs the session's sign-out right after the current step, unless one is
    // already scheduled or running.
    void scheduleSignOut();
    bool signOutPending() const { return signOutPending_; }
    // Counts the forced sign-outs: a request sent before the latest one
    // belongs to a session that has already ended.
    qulonglong sessionGeneration() const { return generation_; }

private:
    QCoro::Task<void> runRenewal(std::shared_ptr<PendingRenewal> pending);

    ProviderContainer& container_;
    std::shared_ptr<PendingRenewal> pending_;
    bool signOutPending_ = false;
    qulonglong generation_ = 0;
    // The renewal's transport while its request is under way.
    HttpTransport* renewing_ = nullptr;
    // The container ends: a renewal cut short then is no refusal.
    bool stopped_ = false;
    // The renewals and the sign-outs it started, held until they end.
    TaskScope calls_;
};

// Lives as long as the container, across rebuilt clients.
extern const Provider<TokenRefresher> tokenRefresherProvider;
