#pragma once

#include "features/purchases/database/purchase_lines_table.h"
#include "features/purchases/database/purchases_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class AppDatabase;
class Connection;

// Reads and writes of "purchases_table". The static ...In functions run in
// the caller's transaction (the purchase repository writes a purchase, its
// lines, the stock and its queued operation as one).
class PurchaseDao
{
public:
    explicit PurchaseDao(AppDatabase& db) : db_(db) {}

    // Inserts one row; answers its new id.
    QCoro::Task<qint64> insertOfflinePurchase(PurchasesTableCompanion companion);
    // Replaces the row `id`: the companion must hold every required column;
    // absent columns with a default are reset to it ("type", the three
    // flags), other absent ones keep what is stored. True when a row was replaced.
    QCoro::Task<bool> updatePurchase(qint64 id, PurchasesTableCompanion companion);
    QCoro::Task<std::optional<DbPurchase>> getPurchaseByServerId(qint64 serverId);
    QCoro::Task<std::optional<DbPurchase>> getPurchaseByLocalIntId(qint64 id);
    // Writes only the present columns of the row `id`; answers the rows changed.
    QCoro::Task<int> updatePurchaseColumns(qint64 id, PurchasesTableCompanion changes);
    // Its lines, then the row, in one transaction; nothing for an unknown id.
    QCoro::Task<void> deletePurchaseAndLinesByLocalIntId(qint64 id);
    // Every line, then every purchase, in one transaction.
    QCoro::Task<void> deleteAllPurchasesAndLines();

    static qint64 insertIn(Connection& c, const PurchasesTableCompanion& companion);
    static bool replaceIn(Connection& c, qint64 id, const PurchasesTableCompanion& companion);
    static int updateColumnsIn(Connection& c, qint64 id, const PurchasesTableCompanion& changes);
    static std::optional<DbPurchase> byServerIdIn(Connection& c, qint64 serverId);
    static std::optional<DbPurchase> byIdIn(Connection& c, qint64 id);
    static void deleteWithLinesIn(Connection& c, qint64 id);

private:
    AppDatabase& db_;
};

// Reads and writes of "purchase_lines_table".
class PurchaseLineDao
{
public:
    explicit PurchaseLineDao(AppDatabase& db) : db_(db) {}

    // All of them in one batch, in list order; nothing for an empty list.
    QCoro::Task<void> insertPurchaseLines(QList<PurchaseLinesTableCompanion> lines);
    // The lines of the purchase row `id`, in storage order.
    QCoro::Task<QList<DbPurchaseLine>> getLinesForPurchase(qint64 id);
    QCoro::Task<int> deleteLinesForPurchase(qint64 id);

    static void insertAllIn(Connection& c, const QList<PurchaseLinesTableCompanion>& lines);
    static QList<DbPurchaseLine> linesOfIn(Connection& c, qint64 id);
    static int deleteLinesIn(Connection& c, qint64 id);

private:
    AppDatabase& db_;
};
