#pragma once

#include "core/providers/task_scope.h"
#include "features/sells_workflow/database/workflow_offline_store.h"
#include "features/sells_workflow/models/sales_permissions.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <optional>

class AppDatabase;
class SalesWorkflowService;

// What the gateway takes from the rest of the application; its provider
// fills it, tests give their own.
struct WorkflowGatewayContext {
    std::function<bool()> isConnected;
    std::function<SalesWorkflowService&()> api;
    // The signed-in user's sales permissions (may fail).
    std::function<QCoro::Task<SalesPermissions>()> permissions;
    // The local clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// Decides for every read of a sales list between the server and the offline
// copy, remembers for 60 s that the server was out of reach, and keeps the
// copy fresh (one refresh at a time; full download weekly per list, changes
// since the last server time otherwise, the id list at most hourly).
class WorkflowGateway : public QObject
{
    Q_OBJECT
public:
    static constexpr int kOfflineMarkSeconds = 60;
    static constexpr int kRefreshSpacingSeconds = 180;
    static constexpr int kIdCheckSeconds = 3600;
    static constexpr int kFullDownloadSeconds = 604800;
    static constexpr int kMaxPages = 200;

    WorkflowGateway(AppDatabase& db, WorkflowGatewayContext context, QObject* parent = nullptr);

    bool isOffline() const;
    // The connection came back: the server is asked again at the next read,
    // without waiting for the 60 s mark to lapse.
    void connectionReturned() { offlineUntil_.reset(); }
    // The page of a sales list: the server's answer, or from the copy with "offline" true.
    QCoro::Task<QJsonObject> getSellsList(QJsonObject query);
    // Refreshes the copy when due; joins a refresh that runs. Never fails for
    // a server or database error (they are logged).
    QCoro::Task<void> refresh(bool force = false);
    // refresh() for whoever does not wait for it: held until it ends.
    void requestRefresh(bool force = false) { calls_.start(refresh(force)); }
    // A sale the server has just booked is fetched into the copy at once
    // (changes since the last download), so that it can be found and returned
    // if the server goes out of reach. A refresh that runs may have asked
    // before the sale existed: the copy asks again after it. Nobody waits
    // for it; it ends with the gateway.
    void takeInNewSale() { calls_.start(refreshAfterTheRunningOne()); }
    WorkflowOfflineStore store() const { return WorkflowOfflineStore(db_); }

    // Actions of a listed sale that only the server can do; a failure reaches
    // the caller. Each answers the server's body.
    QCoro::Task<QJsonObject> convertToProforma(qint64 saleId);
    QCoro::Task<QJsonObject> copyQuotation(qint64 saleId);
    QCoro::Task<QJsonObject> updateShipping(qint64 saleId, QJsonObject fields);

    bool isRefreshing() const { return running_; }
    int refreshCount() const { return refreshes_; }
    std::optional<QDateTime> offlineUntil() const { return offlineUntil_; }

Q_SIGNALS:
    void refreshEnded();

private:
    void markOffline();
    QCoro::Task<QJsonObject> offlineList(QJsonObject query);
    QCoro::Task<void> runRefresh();
    QCoro::Task<void> refreshKind(QString kind);
    QCoro::Task<void> refreshAfterTheRunningOne();

    AppDatabase& db_;
    WorkflowGatewayContext context_;
    std::optional<QDateTime> offlineUntil_;
    std::optional<QDateTime> lastRefresh_;
    bool running_ = false;
    int refreshes_ = 0;
    // The refreshes started here that nobody awaits.
    TaskScope calls_;
};
