#pragma once

#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class AppDatabase;
class Connection;

// One hit of the SKU / sub-SKU lookup at a location.
struct VariationWithProductAndVld {
    ProductDbEntity product;
    VariationDbEntity variation;
    VariationLocationDetailDbEntity vld;
    QString toString() const;
};

class VariationDao
{
public:
    explicit VariationDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<std::optional<VariationDbEntity>> getVariationByServerId(qint64 serverId);
    QCoro::Task<std::optional<VariationDbEntity>> getVariationByLocalId(qint64 localId);
    QCoro::Task<QList<VariationDbEntity>> getVariationsForProduct(qint64 productLocalId);
    QCoro::Task<int> updateVariationByLocalId(qint64 localId, VariationsCompanion changes);
    // Variations with a stock row at the location whose sub-SKU, or whose
    // product's SKU, is the code; products deleted here are left out. At most 5.
    QCoro::Task<QList<VariationWithProductAndVld>> findBySkuOrSubSkuInLocation(QString code, qint64 locationId);
    // A purchase raises the stock (a negative quantity takes it back); the row
    // is created when missing. Runs inside the caller's transaction when one is open.
    QCoro::Task<void> incrementStockForPurchase(qint64 variationLocalId, qint64 locationId, double quantity);
    static void incrementStockForPurchaseIn(Connection& c, qint64 variationLocalId, qint64 locationId, double quantity);
    // A stock move made here (an adjustment or a transfer), the same way:
    // `variationId` is the variation's server id, or its negated local id
    // for one made here. False (logged) when no such variation is stored.
    static bool moveStockIn(Connection& c, qint64 variationId, qint64 locationId, double quantity);

private:
    AppDatabase& db_;
};
