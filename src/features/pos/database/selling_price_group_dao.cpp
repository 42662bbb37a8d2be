/*
 * Stores price-group prices in one transaction and reads them back by variation in bounded
 * queries. Both calls hand their work to the database object as a function that receives the
 * connection, and both return early on an empty list.
 */
#include "features/pos/database/selling_price_group_dao.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"

QCoro::Task<void> SellingPriceGroupDao::upsertSellingPriceGroups(QList<SellingPriceGroupsCompanion> rows)
{
    if (rows.isEmpty())
        co_return;
    auto work = [](Connection& c, const QList<SellingPriceGroupsCompanion>& list) {
        // The whole list is validated before the first row is written.
        for (const SellingPriceGroupsCompanion& row : list)
            sellingPriceGroupsTable.validateInsert(row);
        sellingPriceGroupsTable.insertAll(c, list, InsertMode::InsertOrReplace);
    };
    co_await db_.transaction(work, rows);
}

QCoro::Task<QList<SellingPriceGroupDbEntity>> SellingPriceGroupDao::getPriceGroupsForVariations(
    QList<qint64> variationServerIds)
{
    if (variationServerIds.isEmpty())
        co_return {};
    auto work = [variationServerIds](Connection& c) {
        QList<SellingPriceGroupDbEntity> rows;
        // Bounds the ids in one IN list: 1200 ids run as queries of 500, 500 and 200. An id
        // repeated in two chunks returns its rows twice.
        constexpr qsizetype kChunk = 500;
        for (qsizetype i = 0; i < variationServerIds.size(); i += kChunk) {
            const QList<qint64> chunk = variationServerIds.mid(i, kChunk);
            rows += sellingPriceGroupsTable.select(
                c, Query(sellingPriceGroupsTable.col(&SellingPriceGroupDbEntity::variationServerId).in(chunk)));
        }
        return rows;
    };
    co_return co_await db_.run(work);
}
