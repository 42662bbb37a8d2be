#pragma once

#include "core/database/app_database.h"
#include "features/sell/database/sell_payment_lines_table.h"

#include <QCoroTask>
#include <QList>

class Connection;

// The payments of local sales.
class SellPaymentLineDao
{
public:
    explicit SellPaymentLineDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<QList<SellPaymentLineDbEntity>> getPaymentsForSell(qint64 localSellId);
    // Insert-or-replace, in one batch.
    QCoro::Task<void> batchInsert(QList<SellPaymentLinesTableCompanion> payments);

    // On the worker's connection, inside the caller's transaction.
    static QList<SellPaymentLineDbEntity> paymentsForSellIn(Connection& c, qint64 localSellId);
    static void batchInsertIn(Connection& c, const QList<SellPaymentLinesTableCompanion>& payments);
    // The payments of one sale become `payments` (a server copy replaces
    // whatever this computer held for it).
    static void replaceForSellIn(Connection& c, qint64 localSellId, QList<SellPaymentLinesTableCompanion> payments);

private:
    AppDatabase& db_;
};
