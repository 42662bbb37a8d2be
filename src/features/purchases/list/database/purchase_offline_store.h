#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

class AppDatabase;
class Connection;

// One page of the purchases lists' offline copy: the decoded rows, the sum
// of "final_total" and the count over every matching row.
struct PurchaseOfflinePage {
    QList<QJsonObject> rows;
    double sum = 0.0;
    int total = 0;
};

// The offline copy of the six purchases lists (`wf_purchases`): every row
// the client received for them, with its JSON as the server sent it. Only
// hand-written SQL with bound values; the sort column comes from a fixed map.
class PurchaseOfflineStore
{
public:
    explicit PurchaseOfflineStore(AppDatabase& db) : db_(db) {}

    // All or none: a row without "type", or whose "final_total" or
    // "payment_due" is not a number (nor null), fails the whole call.
    QCoro::Task<void> upsert(QList<QJsonObject> rows);
    QCoro::Task<void> remove(qint64 id);
    // `filters`: the list screen's query map; only "location_id",
    // "supplier_id", "status", "payment_status" ("overdue" adds nothing),
    // "start_date" with "end_date", "search" (every word, case-blind),
    // "sort_by" and "sort_dir" are read. `page` counts from 1.
    QCoro::Task<PurchaseOfflinePage> query(QString list, QJsonObject filters, int page, int perPage);

    // The same work on an open connection (benchmarks and tests).
    static void upsertOn(Connection& c, const QList<QJsonObject>& rows);
    static PurchaseOfflinePage queryOn(Connection& c, const QString& list, const QJsonObject& filters, int page, int perPage);
    // The lower-cased search text of a server row.
    static QString searchTextOf(const QJsonObject& row);
    // The column a "sort_by" value sorts by; the transaction date for any other value.
    static QString sortColumnOf(const QString& sortBy);

private:
    AppDatabase& db_;
};
