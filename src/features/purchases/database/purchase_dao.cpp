/*
 * Stores, finds and deletes purchase rows and their lines. The static functions ending in In work
 * on a connection the caller already holds and open no transaction themselves, so several of them
 * can be joined into one unit of work. The coroutines are entry points for callers without a
 * connection: they pass the work to db_.run, or to db_.transaction where several rows must change
 * together.
 */
#include "features/purchases/database/purchase_dao.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logger.h"

namespace {

SqlExpr idIs(qint64 id) { return purchasesTable.col(&DbPurchase::id) == id; }
// Lines are found by the purchase's row id; passing a server id here would pick the lines of
// another purchase or none.
SqlExpr linesOf(qint64 id) { return purchaseLinesTable.col(&DbPurchaseLine::transactionId) == id; }

} // namespace

qint64 PurchaseDao::insertIn(Connection& c, const PurchasesTableCompanion& companion)
{
    purchasesTable.validateIntegrity(companion, true);
    return purchasesTable.insert(c, companion);
}

bool PurchaseDao::replaceIn(Connection& c, qint64 id, const PurchasesTableCompanion& companion)
{
    purchasesTable.validateIntegrity(companion, true);
    PurchasesTableCompanion replacing = companion;
    // The id is made absent so that the update cannot rewrite the key; the row is chosen by the
    // `id` argument alone.
    replacing.id = Value<qint64>();
    if (!replacing.type.present())
        replacing.type = QStringLiteral("purchase");
    // Walks the three flags through member pointers, so one rule serves all of them: a flag the
    // caller set is kept, an absent one becomes false.
    for (Value<bool> PurchasesTableCompanion::*flag :
         {&PurchasesTableCompanion::isSynced, &PurchasesTableCompanion::needsSync, &PurchasesTableCompanion::isDeletedLocally})
        if (!(replacing.*flag).present())
            replacing.*flag = false;
    // The count of changed rows becomes the answer, so an unknown id gives false and inserts
    // nothing.
    return purchasesTable.update(c, replacing, idIs(id)) > 0;
}

int PurchaseDao::updateColumnsIn(Connection& c, qint64 id, const PurchasesTableCompanion& changes)
{
    // Checked with false, unlike the insert and replace paths, because a partial change may lack
    // required columns.
    purchasesTable.validateIntegrity(changes, false);
    return purchasesTable.update(c, changes, idIs(id));
}

std::optional<DbPurchase> PurchaseDao::byServerIdIn(Connection& c, qint64 serverId)
{
    return purchasesTable.selectOne(c, Query(purchasesTable.col(&DbPurchase::serverId) == serverId));
}

std::optional<DbPurchase> PurchaseDao::byIdIn(Connection& c, qint64 id) { return purchasesTable.selectOne(c, Query(idIs(id))); }

void PurchaseDao::deleteWithLinesIn(Connection& c, qint64 id)
{
    // Lines go before their purchase, so no line is left pointing at a deleted row. Callers need a
    // transaction around both deletes.
    purchaseLinesTable.deleteWhere(c, linesOf(id));
    purchasesTable.deleteWhere(c, idIs(id));
}

QCoro::Task<qint64> PurchaseDao::insertOfflinePurchase(PurchasesTableCompanion companion)
{
    co_return co_await db_.run([](Connection& c, const PurchasesTableCompanion& comp) { return insertIn(c, comp); },
                               companion);
}

QCoro::Task<bool> PurchaseDao::updatePurchase(qint64 id, PurchasesTableCompanion companion)
{
    auto work = [id](Connection& c, const PurchasesTableCompanion& comp) { return replaceIn(c, id, comp); };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<std::optional<DbPurchase>> PurchaseDao::getPurchaseByServerId(qint64 serverId)
{
    co_return co_await db_.run([serverId](Connection& c) { return byServerIdIn(c, serverId); });
}

QCoro::Task<std::optional<DbPurchase>> PurchaseDao::getPurchaseByLocalIntId(qint64 id)
{
    co_return co_await db_.run([id](Connection& c) { return byIdIn(c, id); });
}

QCoro::Task<int> PurchaseDao::updatePurchaseColumns(qint64 id, PurchasesTableCompanion changes)
{
    auto work = [id](Connection& c, const PurchasesTableCompanion& comp) { return updateColumnsIn(c, id, comp); };
    co_return co_await db_.run(work, changes);
}

QCoro::Task<void> PurchaseDao::deletePurchaseAndLinesByLocalIntId(qint64 id)
{
    co_await db_.transaction([id](Connection& c) { deleteWithLinesIn(c, id); });
}

QCoro::Task<void> PurchaseDao::deleteAllPurchasesAndLines()
{
    logger().info(QStringLiteral("[PurchaseDao] Deleting all purchases and their lines."));
    co_await db_.transaction([](Connection& c) {
        purchaseLinesTable.deleteAll(c);
        purchasesTable.deleteAll(c);
    });
}

void PurchaseLineDao::insertAllIn(Connection& c, const QList<PurchaseLinesTableCompanion>& lines)
{
    // Every line is checked before the first one is written.
    for (const PurchaseLinesTableCompanion& line : lines)
        purchaseLinesTable.validateIntegrity(line, true);
    purchaseLinesTable.insertAll(c, lines);
}

QList<DbPurchaseLine> PurchaseLineDao::linesOfIn(Connection& c, qint64 id)
{
    // Sorted by row id, since SQL promises no order without one.
    return purchaseLinesTable.select(c, Query(linesOf(id)).orderBy(purchaseLinesTable.col(&DbPurchaseLine::id).asc()));
}

int PurchaseLineDao::deleteLinesIn(Connection& c, qint64 id) { return purchaseLinesTable.deleteWhere(c, linesOf(id)); }

QCoro::Task<void> PurchaseLineDao::insertPurchaseLines(QList<PurchaseLinesTableCompanion> lines)
{
    // The batch runs in a transaction, so a failure part way leaves none of the lines stored.
    co_await db_.transaction([](Connection& c, const QList<PurchaseLinesTableCompanion>& l) { insertAllIn(c, l); }, lines);
}

QCoro::Task<QList<DbPurchaseLine>> PurchaseLineDao::getLinesForPurchase(qint64 id)
{
    co_return co_await db_.run([id](Connection& c) { return linesOfIn(c, id); });
}

QCoro::Task<int> PurchaseLineDao::deleteLinesForPurchase(qint64 id)
{
    co_return co_await db_.run([id](Connection& c) { return deleteLinesIn(c, id); });
}
