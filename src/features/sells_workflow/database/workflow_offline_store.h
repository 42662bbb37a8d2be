#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

class AppDatabase;
class Connection;

// One page of the offline copy: the decoded rows and how many rows match.
struct WorkflowPage {
    QList<QJsonObject> rows;
    int total = 0;
};

// The offline copy of the server's sales lists (`wf_sales`) and of the
// delivery riders (`wf_riders`), written and read with hand-written SQL.
// A row whose `pending` mark is set holds a local change not yet sent: no
// download overwrites, prunes or clears it; only markSent lifts the mark.
class WorkflowOfflineStore
{
public:
    explicit WorkflowOfflineStore(AppDatabase& db) : db_(db) {}

    // Stores the server's rows under the list ("sell", "draft", "quotation"),
    // all or none: a row without a readable "id" fails the whole call.
    QCoro::Task<void> upsertRows(QString list, QList<QJsonObject> rows);
    // Removes the list's unsent rows whose id is not among `ids`.
    QCoro::Task<void> keepOnly(QString list, QList<qint64> ids);
    QCoro::Task<void> clearList(QString list);
    QCoro::Task<void> saveRiders(QList<QJsonObject> riders);
    // A page of rows matching the filters (see the list query's keys).
    QCoro::Task<WorkflowPage> query(QJsonObject filters, QString list, int page, int perPage);
    QCoro::Task<void> markSent(QList<qint64> saleIds);
    // Queued workflow steps of the sale, besides `operationId`, still pending or running.
    QCoro::Task<int> countOtherUnfinishedSteps(qint64 saleId, qint64 operationId);

    // The same work on an open connection (benchmarks and tests).
    static void upsertRowsOn(Connection& c, const QString& list, const QList<QJsonObject>& rows);
    static WorkflowPage queryOn(Connection& c, const QJsonObject& filters, const QString& list, int page, int perPage);

    // The derived workflow status of a row and its lower-cased search text.
    static QString workflowOf(const QJsonObject& row);
    static QString searchTextOf(const QJsonObject& row);
    // The sort columns the list query accepts.
    static const QStringList& sortColumns();

private:
    AppDatabase& db_;
};
