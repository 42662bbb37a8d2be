/*
 * Reads and writes the payment rows of local sales. The coroutine methods hand their work to
 * db_.run, which supplies the connection for the static methods that hold the queries; callers
 * with a transaction of their own call those directly.
 */
#include "features/sell/database/sell_payment_line_dao.h"

#include "core/database/connection.h"

QCoro::Task<QList<SellPaymentLineDbEntity>> SellPaymentLineDao::getPaymentsForSell(qint64 localSellId)
{
    co_return co_await db_.run([localSellId](Connection& c) { return paymentsForSellIn(c, localSellId); });
}

QList<SellPaymentLineDbEntity> SellPaymentLineDao::paymentsForSellIn(Connection& c, qint64 localSellId)
{
    return sellPaymentLinesTable.select(
        c, Query(sellPaymentLinesTable.col(&SellPaymentLineDbEntity::localSellId) == localSellId));
}

QCoro::Task<void> SellPaymentLineDao::batchInsert(QList<SellPaymentLinesTableCompanion> payments)
{
    auto work = [](Connection& c, const QList<SellPaymentLinesTableCompanion>& rows) { batchInsertIn(c, rows); };
    co_await db_.run(work, payments);
}

void SellPaymentLineDao::batchInsertIn(Connection& c, const QList<SellPaymentLinesTableCompanion>& payments)
{
    // The whole batch is checked before its first row is written, so one bad payment stops them
    // all.
    for (const auto& p : payments)
        validateIntegrity(p, true);
    // server_id is unique, so a payment whose server id is already stored takes the place of that
    // row.
    sellPaymentLinesTable.insertAll(c, payments, InsertMode::InsertOrReplace);
}

// The delete runs before batchInsertIn checks the new rows, so if a check throws, only a rollback
// of the caller's transaction brings the old payments back. An empty list leaves the sale with no
// payments.
void SellPaymentLineDao::replaceForSellIn(Connection& c, qint64 localSellId, QList<SellPaymentLinesTableCompanion> payments)
{
    sellPaymentLinesTable.deleteWhere(c, sellPaymentLinesTable.col(&SellPaymentLineDbEntity::localSellId) == localSellId);
    for (auto& p : payments)
        p.localSellId = localSellId;
    batchInsertIn(c, payments);
}
