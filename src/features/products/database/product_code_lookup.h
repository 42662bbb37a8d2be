#pragma once

#include "features/products/database/product_dao.h"
#include "features/products/database/variation_dao.h"
#include "features/tax_rates/database/tax_rate_dao.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;

// Everything a scanned code needs from the store, read in one visit to the
// database worker: the variations whose sub-SKU or product SKU is the code
// (with their stock row at the location), and, when exactly one matched,
// its product with all its variations, their stock rows at every location,
// their selling-price-group prices and, for a taxed product, the tax rates.
struct ScannedCodeRows {
    QList<VariationWithProductAndVld> matches;
    std::optional<ProductDbEntity> product;
    QList<VariationDbEntity> variations;
    QList<VariationLocationDetailDbEntity> stock;
    QList<SellingPriceGroupRow> prices;
    QList<TaxRateDbEntity> taxRates;
};

// The variations whose sub-SKU or product SKU is `code`, with their stock
// row at the location, at most five.
QList<VariationWithProductAndVld> codeMatchesIn(Connection& c, const QString& code, qint64 locationId);
// The selling-price-group prices of the variations with these server ids
// (none while the store has no such table).
QList<SellingPriceGroupRow> pricesOfVariationsIn(Connection& c, const QList<qint64>& variationServerIds);

// At most five matches are read; a product is read only for a single match
// whose product has a server id. Served by the sub-SKU and SKU indexes.
ScannedCodeRows readScannedCodeRows(Connection& c, const QString& code, qint64 locationId);
