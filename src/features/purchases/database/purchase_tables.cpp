/*
 * Gives the purchase and purchase line rows their JSON, text, hash and companion forms by passing
 * each call to the table object that describes the columns. It also builds insert companions from
 * the required values, and adds the payment column to a purchases table that lacks it.
 */
#include "features/purchases/database/purchases_table.h"
#include "features/purchases/database/purchase_lines_table.h"

#include "core/database/connection.h"

void ensurePurchaseColumns(Connection& c)
{
    // Without the table there is nothing to alter, and an ALTER on it would fail.
    if (!c.tableExists(purchasesTable.name()))
        return;
    // The column is looked up first because adding one that exists is an SQL error; with this test
    // the function can run again on the same database.
    if (!c.columnNames(purchasesTable.name()).contains(QStringLiteral("payment_lines")))
        c.execute(purchasesTable.addColumnSql(QStringLiteral("payment_lines")));
}

QJsonObject DbPurchase::toJson() const { return purchasesTable.json(*this); }
QString DbPurchase::toString() const { return purchasesTable.text(*this); }
PurchasesTableCompanion DbPurchase::toCompanion() const { return purchasesTable.toCompanion(*this); }
size_t qHash(const DbPurchase& row, size_t seed) { return purchasesTable.hash(row, seed); }
QString PurchasesTableCompanion::toString() const { return purchasesTable.text(*this); }

PurchasesTableCompanion PurchasesTableCompanion::insert(qint64 businessId, qint64 locationId, qint64 contactId,
                                                        QString status, QString paymentStatus, QDateTime transactionDate,
                                                        double exchangeRate, qint64 createdBy, double totalBeforeTax,
                                                        double finalTotal)
{
    // Starts with all fields absent and sets just the required ones. Optional columns stay absent
    // until the caller sets them, as headerOf does with the tax, discount and flags.
    PurchasesTableCompanion c;
    c.businessId = businessId;
    c.locationId = locationId;
    c.contactId = contactId;
    c.status = std::move(status);
    c.paymentStatus = std::move(paymentStatus);
    c.transactionDate = std::move(transactionDate);
    c.exchangeRate = exchangeRate;
    c.createdBy = createdBy;
    c.totalBeforeTax = totalBeforeTax;
    c.finalTotal = finalTotal;
    return c;
}

QJsonObject DbPurchaseLine::toJson() const { return purchaseLinesTable.json(*this); }
QString DbPurchaseLine::toString() const { return purchaseLinesTable.text(*this); }
PurchaseLinesTableCompanion DbPurchaseLine::toCompanion() const { return purchaseLinesTable.toCompanion(*this); }
size_t qHash(const DbPurchaseLine& row, size_t seed) { return purchaseLinesTable.hash(row, seed); }
QString PurchaseLinesTableCompanion::toString() const { return purchaseLinesTable.text(*this); }

PurchaseLinesTableCompanion PurchaseLinesTableCompanion::insert(qint64 transactionId, qint64 variationId, double quantity,
                                                                double purchasePrice, double purchasePriceIncTax)
{
    // Product, unit, lot, tax and discount are left absent here; the callers that know them fill
    // them in afterwards.
    PurchaseLinesTableCompanion c;
    c.transactionId = transactionId;
    c.variationId = variationId;
    c.quantity = quantity;
    c.purchasePrice = purchasePrice;
    c.purchasePriceIncTax = purchasePriceIncTax;
    return c;
}
