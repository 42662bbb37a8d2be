/*
 * Looks up and updates product variations and keeps their stock per location. The Task methods
 * pass a lambda to db_.run and await its result; the static ...In methods work directly on a
 * Connection, so a caller already holding one can use them inside its own work. All stock changes
 * meet in incrementStockForPurchaseIn: incrementStockForPurchase reaches it through db_.run, and
 * moveStockIn first turns its id into a local one.
 */
#include "features/products/database/variation_dao.h"

#include "features/products/database/product_code_lookup.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/logging/logger.h"
#include "features/products/database/pending_stock.h"

namespace {

// Returns the one match, or nullopt for none. The limit of 2 is enough to notice a duplicate
// without reading them all; two matches throw DataException instead of picking one.
template <class Row, class Comp>
std::optional<Row> single(Connection& c, const Table<Row, Comp>& t, const SqlExpr& where)
{
    const auto rows = t.select(c, Query(where).limit(2));
    if (rows.size() > 1)
        throw DataException(QStringLiteral("Too many elements"));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

// Can be run repeatedly: without the table it does nothing, and once the column exists the second
// test skips the ALTER, which would fail on a duplicate column.
void ensureVariationColumns(Connection& c)
{
    if (!c.tableExists(variationsTable.name()))
        return;
    if (!c.columnNames(variationsTable.name()).contains(QStringLiteral("product_variation_name")))
        c.execute(variationsTable.addColumnSql(QStringLiteral("product_variation_name")));
}

QString VariationWithProductAndVld::toString() const
{
    auto t = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    // With product 12, a variation without server id, and stock row 7 at location 3 this gives
    // "VariationWithProductAndVld(product:12, variation:null, vld:7/loc:3)".
    return QStringLiteral("VariationWithProductAndVld(product:%1, variation:%2, vld:%3/loc:%4)")
        .arg(t(product.serverId), t(variation.serverId), t(vld.serverId), QString::number(vld.locationId));
}

QCoro::Task<std::optional<VariationDbEntity>> VariationDao::getVariationByServerId(qint64 serverId)
{
    co_return co_await db_.run([serverId](Connection& c) {
        return single(c, variationsTable, variationsTable.col(&VariationDbEntity::serverId) == serverId);
    });
}

QCoro::Task<std::optional<VariationDbEntity>> VariationDao::getVariationByLocalId(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) {
        return single(c, variationsTable, variationsTable.col(&VariationDbEntity::localId) == localId);
    });
}

QCoro::Task<QList<VariationDbEntity>> VariationDao::getVariationsForProduct(qint64 productLocalId)
{
    co_return co_await db_.run([productLocalId](Connection& c) {
        return variationsTable.select(c, Query(variationsTable.col(&VariationDbEntity::productLocalId) == productLocalId));
    });
}

QCoro::Task<int> VariationDao::updateVariationByLocalId(qint64 localId, VariationsCompanion changes)
{
    // Captures by value, and as a named local it lives in the coroutine frame until the awaited
    // run ends.
    auto work = [localId, changes](Connection& c) {
        return variationsTable.update(c, changes, variationsTable.col(&VariationDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<VariationWithProductAndVld>> VariationDao::findBySkuOrSubSkuInLocation(QString code, qint64 locationId)
{
    co_return co_await db_.run(
        [](Connection& c, const QString& wanted, qint64 location) { return codeMatchesIn(c, wanted, location); }, code,
        locationId);
}

// Adds to the stock row or creates it. An unknown variation is logged and nothing is written, so a
// void return does not prove that stock changed.
void VariationDao::incrementStockForPurchaseIn(Connection& c, qint64 variationLocalId, qint64 locationId, double quantity)
{
    const auto variation = single(c, variationsTable, variationsTable.col(&VariationDbEntity::localId) == variationLocalId);
    if (!variation) {
        logger().warning(QStringLiteral("Stock Update Fail: Cannot find variation with local ID %1.").arg(variationLocalId));
        return;
    }
    const auto& t = variationLocationDetailsTable;
    // One row per variation and location; should a file still hold two, the
    // one with the server's id is the one counted.
    Statement& find = c.cached(QStringLiteral(
        "SELECT local_id, qty_available FROM variation_location_details_table WHERE location_id = ?1 AND "
        "(variation_local_id = ?2 OR (?3 IS NOT NULL AND variation_server_id = ?3)) "
        "ORDER BY (server_id IS NOT NULL) DESC, local_id LIMIT 1"));
    find.bind(1, locationId);
    find.bind(2, variationLocalId);
    // A null ?3 switches off the server-id branch of the WHERE, leaving the match by local id
    // alone.
    if (variation->serverId)
        find.bind(3, *variation->serverId);
    else
        find.bindNull(3);
    std::optional<std::pair<qint64, double>> row;
    if (find.step())
        row = std::pair<qint64, double>(find.int64(0), find.real(1));
    // The values were copied into row above, so the cached statement can be reset before the
    // writes below; left mid-read, it would stay open across them.
    find.reset();
    // Recorded for both outcomes, update and insert, with the change itself and not the new total.
    pending_stock::record(c, variationLocalId, locationId, quantity);
    if (row) {
        // Stock of 10 and a quantity of -3 store 7; nothing stops the total at zero. Setting
        // variationLocalId also links a row that was found by server id alone, so the next lookup
        // can match it locally.
        VariationLocationDetailsTableCompanion change;
        change.qtyAvailable = row->second + quantity;
        change.variationLocalId = std::optional<qint64>(variationLocalId);
        t.update(c, change, t.col(&VariationLocationDetailDbEntity::localId) == row->first);
        return;
    }
    VariationLocationDetailsTableCompanion s;
    // The plain id columns cannot take null, so a missing server id is stored as 0. The new row
    // starts from zero stock, so its quantity is the change itself.
    s.productId = variation->productServerId.value_or(0);
    s.productLocalId = variation->productLocalId;
    s.productVariationId = variation->productVariationId.value_or(0);
    s.variationServerId = std::optional<qint64>(variation->serverId.value_or(0));
    s.variationLocalId = std::optional<qint64>(variationLocalId);
    s.locationId = locationId;
    s.qtyAvailable = quantity;
    s.createdAt = QDateTime::currentDateTime();
    t.insert(c, s);
}

bool VariationDao::moveStockIn(Connection& c, qint64 variationId, qint64 locationId, double quantity)
{
    std::optional<qint64> localId;
    // An id of -5 means local id 5. Zero and above are looked up as server ids.
    if (variationId < 0)
        localId = -variationId;
    else if (const auto variation = single(c, variationsTable, variationsTable.col(&VariationDbEntity::serverId) == variationId))
        localId = variation->localId;
    // Checked here because the call below reports an unknown variation through the log and not to
    // its caller; a negative id has not been looked up until now.
    if (!localId || !single(c, variationsTable, variationsTable.col(&VariationDbEntity::localId) == *localId)) {
        logger().warning(QStringLiteral("Stock not moved: the variation %1 is not stored here.").arg(variationId));
        return false;
    }
    incrementStockForPurchaseIn(c, *localId, locationId, quantity);
    return true;
}

QCoro::Task<void> VariationDao::incrementStockForPurchase(qint64 variationLocalId, qint64 locationId, double quantity)
{
    co_await db_.run([variationLocalId, locationId, quantity](Connection& c) {
        incrementStockForPurchaseIn(c, variationLocalId, locationId, quantity);
    });
}
