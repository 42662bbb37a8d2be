#pragma once

#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppSettingsDao;
class PurchaseOfflineStore;

// One page of a purchases list as the screen shows it.
struct PurchaseListPage {
    QList<QJsonObject> rows;
    int total = 0;
    int lastPage = 1;
    double grandSum = 0.0; // "final_total" over every matching row
    bool offline = false;  // from the copy on this computer
    QStringList unreadable; // rows of the server's page that could not be read, left out (by id or place)
};

// The server calls the purchases lists make (through the sales workflow
// service); the providers fill them, a test gives its own.
struct PurchaseListCalls {
    std::function<QCoro::Task<QJsonObject>(QJsonObject query)> list;
    std::function<QCoro::Task<QJsonObject>(QString list, int page, std::optional<QString> since)> offlinePack;
    std::function<QCoro::Task<QJsonObject>(qint64 id, QString action, std::optional<QJsonObject> body)> action;
};

// The purchases lists (purchases, orders, requisitions, purchase and sell
// returns, expenses): a page from the server, or from the offline copy when
// the server cannot be reached; the copy's refresh, the row actions and the
// export's rows.
class PurchaseListRepository
{
public:
    static constexpr int kRefreshMaxPages = 40;
    static constexpr int kExportPageSize = 500;
    static constexpr int kExportMaxPages = 400;
    static constexpr int kOfflineExportRows = 100000;

    PurchaseListRepository(PurchaseListCalls calls, PurchaseOfflineStore& store, AppSettingsDao& settings);

    // The server's page, stored in the copy without waiting (a row that
    // cannot be read is left out and named in `unreadable`); on a transient
    // failure the copy's page (last page at least 1). Any other failure, or an
    // answer without a readable "meta", throws.
    QCoro::Task<PurchaseListPage> page(QString list, QJsonObject query, int page, int perPage);
    // Every matching row: the copy's while `offline`, else the server's pages
    // of 500; a list that did not come whole fails.
    QCoro::Task<QList<QJsonObject>> allRows(QString list, QJsonObject query, bool offline);
    // Downloads the list's recent rows into the copy ("/purchases-offline",
    // at most 40 pages, one since-mark per list, stored once done; a server
    // that repeats its pages fails it and leaves the mark).
    QCoro::Task<void> refreshOfflineCopy(QString list);

    QCoro::Task<QJsonObject> updateStatus(qint64 id, QString status);
    // Deleted on the server, then out of the copy; a page or a refresh read
    // before the delete never stores it again.
    QCoro::Task<QJsonObject> remove(qint64 id);
    // The server's print page: its "html_content"; throws "Nothing to print." when empty.
    QCoro::Task<QString> printHtml(qint64 id);

    static QString sinceKey(const QString& list) { return QStringLiteral("purchases_offline_since_") + list; }

private:
    // The rows without those deleted here (a read still on its way may hold them).
    QList<QJsonObject> withoutRemoved(QList<QJsonObject> rows) const;

    PurchaseListCalls calls_;
    PurchaseOfflineStore& store_;
    AppSettingsDao& settings_;
    QSet<qint64> removed_;
    // The pages being kept offline, which the screen does not wait for.
    TaskScope keeping_;
};
