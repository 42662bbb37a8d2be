#include "features/products/database/product_code_lookup.h"

#include "core/database/connection.h"

namespace {
// The text of the code match, written once: the tables' column lists do not
// change while the program runs, and the connection keeps the statement
// prepared under this text.
QString codeMatchSql()
{
    return QStringLiteral("SELECT ") + variationsTable.columnListSql(QStringLiteral("v")) + QStringLiteral(", ")
        + productsTable.columnListSql(QStringLiteral("p")) + QStringLiteral(", ")
        + variationLocationDetailsTable.columnListSql(QStringLiteral("s"))
        + QStringLiteral(" FROM variations v JOIN products_table p ON p.local_id = v.product_local_id "
                         "JOIN variation_location_details_table s ON s.variation_server_id = v.server_id AND "
                         "s.location_id = ? "
                         // Each side of the match uses its own index: an OR across the
                         // two tables would scan the whole catalogue at every scan.
                         "WHERE v.local_id IN (SELECT local_id FROM variations WHERE sub_sku = ? "
                         "UNION SELECT v2.local_id FROM variations v2 JOIN products_table p2 "
                         "ON p2.local_id = v2.product_local_id WHERE p2.sku = ?) AND p.is_deleted_locally = 0 "
                         "ORDER BY v.local_id LIMIT 5");
}
} // namespace

QList<VariationWithProductAndVld> codeMatchesIn(Connection& c, const QString& code, qint64 locationId)
{
    static const QString sql = codeMatchSql();
    const int productFirst = int(variationsTable.columnInfos().size());
    const int stockFirst = productFirst + int(productsTable.columnInfos().size());
    QList<VariationWithProductAndVld> rows;
    Statement& s = c.cached(sql);
    s.bindAll({locationId, code, code});
    while (s.step())
        rows.append({productsTable.readRow(s, productFirst), variationsTable.readRow(s),
                     variationLocationDetailsTable.readRow(s, stockFirst)});
    s.reset();
    return rows;
}

QList<SellingPriceGroupRow> pricesOfVariationsIn(Connection& c, const QList<qint64>& serverIds)
{
    QList<SellingPriceGroupRow> rows;
    if (serverIds.isEmpty())
        return rows;
    // A store of the products alone has no price groups; the point of sale
    // brings the table, possibly only once the file is open.
    if (!c.hasTable(QStringLiteral("selling_price_groups")))
        return rows;
    for (const auto& chunk : idChunks(serverIds)) {
        const SqlExpr in = ColumnRef(QStringLiteral("variation_server_id")).in(chunk);
        // Kept prepared per number of ids: a scan asks it with the same few.
        Statement& s = c.cached(QStringLiteral("SELECT server_id, variation_server_id, price_group_id, price_inc_tax, "
                                               "price_type FROM selling_price_groups WHERE ")
                                + in.sql() + QStringLiteral(" ORDER BY rowid"));
        s.bindAll(in.args());
        while (s.step()) {
            SellingPriceGroupRow r;
            r.serverId = s.isNull(0) ? std::nullopt : std::optional<qint64>(s.int64(0));
            r.variationServerId = s.isNull(1) ? std::nullopt : std::optional<qint64>(s.int64(1));
            r.priceGroupId = s.int64(2);
            r.priceIncTax = s.real(3);
            r.priceType = s.text(4);
            rows.append(r);
        }
        s.reset();
    }
    return rows;
}

ScannedCodeRows readScannedCodeRows(Connection& c, const QString& code, qint64 locationId)
{
    ScannedCodeRows out;
    out.matches = codeMatchesIn(c, code, locationId);
    if (out.matches.size() != 1 || !out.matches.first().product.serverId)
        return out;
    const QList<ProductDbEntity> products =
        productsTable.select(c, Query(productsTable.col(&ProductDbEntity::serverId) == *out.matches.first().product.serverId));
    if (products.size() != 1)
        return out;
    out.product = products.first();
    out.variations =
        variationsTable.select(c, Query(variationsTable.col(&VariationDbEntity::productLocalId) == out.product->localId));
    if (out.variations.isEmpty())
        return out;
    out.stock = ProductDao::stockForVariationsIn(c, out.variations);
    QList<qint64> serverIds;
    for (const VariationDbEntity& v : out.variations)
        if (v.serverId)
            serverIds.append(*v.serverId);
    out.prices = pricesOfVariationsIn(c, serverIds);
    if (out.product->taxId)
        out.taxRates = TaxRateDao::allTaxRatesIn(c);
    return out;
}
