/*
 * Seeds a local database with a fixed set of rows and builds purchase inputs whose ids match them.
 * storePurchaseRows writes the rows under known server ids, and purchaseLine and purchaseModel put
 * those ids into a purchase. localStock then reads the resulting stock by server id, so a test can
 * compare it with the server's figure. The rows have to be stored before a stock is read, as a
 * variation without a row counts as 0.
 */
#pragma once

// The rows a purchase needs stored here, as the downloads leave them: the
// sandbox's supplier 4, locations 1 and 2, products 1 (variation 1) and 3
// (variation 5), the units Pieces (1) and Dozen (4, 12 pieces), the tax rate
// VAT 7% (2), and the stock of both variations at location 1.

#include "core/database/connection.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/contacts/database/customers_table.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"
#include "features/purchases/models/purchase_create_model.h"
#include "features/tax_rates/database/tax_rates_table.h"
#include "features/units/database/units_table.h"

#include <QUuid>

// Each insert is unconditional, with no look for a row already there, so run it once on a fresh
// database. Within a product the order is fixed: the local ids returned by the product's and the
// variation's inserts go into the rows after them.
inline void storePurchaseRows(Connection& c)
{
    CustomersTableCompanion supplier;
    supplier.serverId = std::optional<qint64>(4);
    supplier.name = QStringLiteral("Fresh Supplies");
    supplier.type = QStringLiteral("supplier");
    supplier.supplierBusinessName = std::optional<QString>(QStringLiteral("Fresh Supplies GmbH"));
    supplier.isDefault = false;
    supplier.isSynced = true;
    customersTable.insert(c, supplier);
    for (const auto& [id, name] : {std::pair{1, "Harbour Main"}, std::pair{2, "Harbour Airport"}}) {
        BusinessLocationsTableCompanion l;
        l.id = id;
        l.businessId = std::optional<int>(1);
        l.name = std::optional<QString>(QString::fromLatin1(name));
        l.printReceiptOnInvoice = true;
        l.isActive = true;
        businessLocationsTable.insert(c, l);
    }
    // Pieces has neither base nor multiplier, being a base unit itself. Dozen names Pieces by
    // server id 1 with multiplier 12, so 2 dozen come to 24 pieces.
    for (const auto& [id, name, shortName, base, multiplier] :
         {std::tuple{1, "Pieces", "Pc(s)", std::optional<qint64>(), std::optional<double>()},
          std::tuple{4, "Dozen", "dz", std::optional<qint64>(1), std::optional<double>(12)}}) {
        UnitsTableCompanion u;
        u.serverId = std::optional<qint64>(id);
        u.actualName = QString::fromLatin1(name);
        u.shortName = QString::fromLatin1(shortName);
        u.allowDecimal = false;
        u.baseUnitId = base;
        u.baseUnitMultiplier = multiplier;
        u.needsSync = false;
        unitsTable.insert(c, u);
    }
    TaxRatesTableCompanion tax;
    tax.serverId = qint64(2);
    tax.name = QStringLiteral("VAT 7%");
    // The amount is a percentage, 7.0 and not 0.07.
    tax.amount = 7.0;
    tax.isTaxGroup = false;
    tax.forTaxGroup = false;
    taxRatesTable.insert(c, tax);
    // The second product has different product and variation ids (3 and 5), so code that confuses
    // the two finds no match there; with product 1 both are 1.
    for (const auto& [productId, variationId, name, stock] :
         {std::tuple{1, 1, "Espresso Beans 1kg", 40.0}, std::tuple{3, 5, "Butter Croissant", 60.0}}) {
        ProductsTableCompanion p;
        p.serverId = std::optional<qint64>(productId);
        p.name = QString::fromLatin1(name);
        p.sku = std::optional<QString>(QStringLiteral("MH000%1").arg(productId));
        p.type = QStringLiteral("single");
        p.unitId = std::optional<qint64>(1);
        p.enableStock = true;
        p.businessId = qint64(1);
        p.isInactive = false;
        p.notForSelling = false;
        p.isSynced = true;
        p.needsSync = false;
        // The local id links the variation and stock rows to this product, next to the server id
        // they also carry.
        const qint64 local = productsTable.insert(c, p);
        VariationsCompanion v;
        v.serverId = std::optional<qint64>(variationId);
        v.productLocalId = local;
        v.productServerId = std::optional<qint64>(productId);
        v.productVariationId = std::optional<qint64>(productId);
        v.name = QStringLiteral("DUMMY");
        v.subSku = std::optional<QString>(QStringLiteral("MH000%1").arg(productId));
        v.defaultPurchasePrice = std::optional<double>(1.0);
        v.sellPriceIncTax = std::optional<double>(2.0);
        const qint64 variationLocal = variationsTable.insert(c, v);
        VariationLocationDetailsTableCompanion s;
        s.productId = productId;
        s.productLocalId = local;
        s.productVariationId = qint64(productId);
        s.variationServerId = std::optional<qint64>(variationId);
        s.variationLocalId = std::optional<qint64>(variationLocal);
        s.locationId = qint64(1);
        // Only location 1 gets a stock row: 40 for variation 1 and 60 for variation 5. At location
        // 2 localStock therefore starts at 0.
        s.qtyAvailable = stock;
        variationLocationDetailsTable.insert(c, s);
    }
}

// Stock rows are joined to their variation by local id, so the server id is resolved through the
// variations table. The sum counts a duplicate stock row twice, and COALESCE turns no rows into 0.
inline double localStock(Connection& c, qint64 variationServerId, qint64 locationId)
{
    const auto v = c.scalar(QStringLiteral("SELECT COALESCE(SUM(d.qty_available), 0) FROM variation_location_details_table d "
                                           "JOIN variations v ON v.local_id = d.variation_local_id "
                                           "WHERE v.server_id = ? AND d.location_id = ?"),
                            {variationServerId, locationId});
    return v ? v->toDouble() : 0.0;
}

// The one price fills all three price fields, which makes a line with no discount and no tax. No
// sub-unit is set; a caller buying in dozens sets subUnitId to 4 afterwards.
inline PurchaseLineInput purchaseLine(qint64 productId, qint64 variationId, double quantity, double price)
{
    PurchaseLineInput l;
    l.productId = productId;
    l.variationId = variationId;
    l.quantity = quantity;
    l.ppWithoutDiscount = price;
    l.purchasePrice = price;
    l.purchasePriceIncTax = price;
    return l;
}

// A received purchase from supplier 4 at `location`, with a fresh reference.
inline PurchaseCreateModel purchaseModel(QList<PurchaseLineInput> lines, qint64 location = 1)
{
    PurchaseCreateModel m;
    // A new id for each model lets a test find its own purchase on the server by local_id, even
    // before the server's id is known here.
    m.localId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.contactId = 4;
    m.locationId = location;
    m.status = QStringLiteral("received");
    m.exchangeRate = 1.0;
    m.purchases = std::move(lines);
    m.transactionDate = QStringLiteral("2024-03-05 14:30:00");
    return m;
}
