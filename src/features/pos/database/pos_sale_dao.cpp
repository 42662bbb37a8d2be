/*
 * Finds the products, customers and variations of a sale and writes what saving it changes. Each
 * function runs on the connection it is handed and opens no transaction itself, so several calls
 * become one atomic step only when the caller wraps them. Stock changes are passed on to
 * ProductDao, while queued operations and edited sales go straight to their tables.
 */
#include "features/pos/database/pos_sale_dao.h"

#include "core/database/connection.h"
#include "features/products/database/product_dao.h"
#include "features/sell/database/sells_table.h"

std::optional<ProductDbEntity> PosSaleDao::productByServerId(Connection& c, qint64 serverId)
{
    return productsTable.selectOne(c, Query(productsTable.col(&ProductDbEntity::serverId) == serverId));
}

std::optional<ProductDbEntity> PosSaleDao::productByLocalId(Connection& c, qint64 localId)
{
    return productsTable.selectOne(c, Query(productsTable.col(&ProductDbEntity::localId) == localId));
}

std::optional<CustomerDbEntity> PosSaleDao::customerByServerId(Connection& c, qint64 serverId)
{
    return customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::serverId) == serverId));
}

std::optional<CustomerDbEntity> PosSaleDao::customerByLocalId(Connection& c, qint64 localId)
{
    return customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::localId) == localId));
}

int PosSaleDao::decreaseStock(Connection& c, const QList<std::tuple<qint64, qint64, double>>& lines)
{
    return ProductDao::decreaseStockForSaleIn(c, lines);
}

qint64 PosSaleDao::queueOperation(Connection& c, const QueuedOperationsTableCompanion& operation)
{
    return queuedOperationsTable.insert(c, operation);
}

QList<ProductDbEntity> PosSaleReadDao::productsByServerIds(Connection& c, const QList<qint64>& serverIds)
{
    // No ids means no rows, so an empty list is answered without a query.
    if (serverIds.isEmpty())
        return {};
    return productsTable.select(c, Query(productsTable.col(&ProductDbEntity::serverId).in(serverIds)));
}

QList<VariationDbEntity> PosSaleReadDao::variationsByServerIds(Connection& c, const QList<qint64>& serverIds)
{
    if (serverIds.isEmpty())
        return {};
    return variationsTable.select(c, Query(variationsTable.col(&VariationDbEntity::serverId).in(serverIds)));
}

void PosSaleDao::markSellEdited(Connection& c, qint64 localId, const std::optional<std::optional<QString>>& note,
                                const QDateTime& time)
{
    SellsTableCompanion change;
    // The two optional levels differ: an empty outer one leaves the stored note alone, while a set
    // outer one with an empty inner one passes on the absence of a note as the new value.
    if (note)
        change.additionalNotes = *note;
    change.needsSync = true;
    change.lastModifiedOffline = std::optional<QDateTime>(time);
    // Matched by local id, so the sale needs no server id to be marked.
    sellsTable.update(c, change, sellsTable.col(&SellDbEntity::localId) == localId);
}
