#pragma once

#include "core/providers/task_scope.h"
#include "core/sync/operation_queue.h"
#include "core/providers/provider_container.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QScrollArea;
class S;

// What the queue still has to send: a connection banner with "Sync now",
// three counters and the operations that are not completed, newest first,
// with a filter. Failed operations can be retried or deleted one by one, and
// all failed ones retried at once.
class QueuedOperationsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit QueuedOperationsScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~QueuedOperationsScreenDesktop() override;

    // Asks before a delete; the confirmation dialog unless a test replaces it.
    // `operation`: what the operation is, as its row names it.
    using ConfirmDelete = std::function<QCoro::Task<bool>(QWidget* place, QString operation)>;
    void setConfirmDelete(ConfirmDelete confirm) { confirmDelete_ = std::move(confirm); }
    // Asks before another user's operation is sent under the signed-in
    // user's name; `maker`: whose it is.
    using ConfirmTakeOver = std::function<QCoro::Task<bool>(QWidget* place, QString operation, QString maker)>;
    void setConfirmTakeOver(ConfirmTakeOver confirm) { confirmTakeOver_ = std::move(confirm); }

    QCoro::Task<void> handleRetry(qint64 id);
    QCoro::Task<void> handleDelete(qint64 id);
    // Sends another user's operation under the signed-in user's name, after the question.
    QCoro::Task<void> handleTakeOver(qint64 id);
    QCoro::Task<void> retryAllFailed();
    void syncNow();
    void setFilter(const QString& filter);
    QString filter() const;

    static QString formatStatus(const S& s, const QString& status);
    static QColor statusColor(const QString& status);

    // The last info bar's title and text ("title: text"), for whoever checks the outcome.
    QString lastNotice() const { return lastNotice_; }

private:
    void rebuild();
    QWidget* buildBanner(bool online, bool syncing, int pending, int failed);
    QWidget* buildCounters(const QList<QueuedOperation>& open);
    QWidget* buildChanges(const QList<QueuedOperation>& open);
    QWidget* buildAllSynced();
    QWidget* buildRow(const QueuedOperation& op);
    // Whether the signed-in user holds the right that deleting the
    // operation's record on the server takes.
    bool mayDiscard(const QueuedOperation& op) const;
    // Whether the operation is another user's, who must sign in to send it.
    bool isOthers(const QueuedOperation& op) const;
    // Whether the signed-in user holds the right that making the
    // operation's record takes.
    bool mayTakeOver(const QueuedOperation& op) const;
    std::optional<QueuedOperation> listed(qint64 id) const;
    void notify(const QString& title, const QString& text, bool success);

    ProviderContainer& container_;
    ConfirmDelete confirmDelete_;
    ConfirmTakeOver confirmTakeOver_;
    QScrollArea* scroll_ = nullptr;
    QString lastNotice_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
