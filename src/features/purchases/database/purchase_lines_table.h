#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct PurchaseLinesTableCompanion;

// One variation bought in one purchase, tied to it by "transaction_id" (the
// purchase's row id, never its server id). "variation_id" is the variation's
// server id; "sub_unit_id" the server id of the unit the quantity is counted in.
struct DbPurchaseLine {
    qint64 id = 0;
    qint64 transactionId = 0;
    std::optional<qint64> productLocalId;
    qint64 variationId = 0;
    double quantity = 0.0;
    std::optional<double> ppWithoutDiscount;
    double discountPercent = 0.0;
    double purchasePrice = 0.0;
    double purchasePriceIncTax = 0.0;
    double itemTax = 0.0;
    std::optional<qint64> taxId;
    std::optional<QString> lotNumber;
    std::optional<QDateTime> mfgDate;
    std::optional<QDateTime> expDate;
    std::optional<qint64> subUnitId;
    std::optional<double> secondaryUnitQuantity;
    std::optional<qint64> purchaseOrderLineId;
    std::optional<qint64> purchaseRequisitionLineId;
    double quantitySold = 0.0;
    double quantityAdjusted = 0.0;
    double quantityReturned = 0.0;

    bool operator==(const DbPurchaseLine&) const = default;
    // Every column under its property name; date-times in milliseconds since the epoch.
    QJsonObject toJson() const;
    QString toString() const;
    PurchaseLinesTableCompanion toCompanion() const;
};

size_t qHash(const DbPurchaseLine& row, size_t seed = 0);

// A partial row: absent fields are not written.
struct PurchaseLinesTableCompanion {
    Value<qint64> id;
    Value<qint64> transactionId;
    Value<std::optional<qint64>> productLocalId;
    Value<qint64> variationId;
    Value<double> quantity;
    Value<std::optional<double>> ppWithoutDiscount;
    Value<double> discountPercent;
    Value<double> purchasePrice;
    Value<double> purchasePriceIncTax;
    Value<double> itemTax;
    Value<std::optional<qint64>> taxId;
    Value<std::optional<QString>> lotNumber;
    Value<std::optional<QDateTime>> mfgDate;
    Value<std::optional<QDateTime>> expDate;
    Value<std::optional<qint64>> subUnitId;
    Value<std::optional<double>> secondaryUnitQuantity;
    Value<std::optional<qint64>> purchaseOrderLineId;
    Value<std::optional<qint64>> purchaseRequisitionLineId;
    Value<double> quantitySold;
    Value<double> quantityAdjusted;
    Value<double> quantityReturned;

    bool operator==(const PurchaseLinesTableCompanion&) const = default;
    QString toString() const;

    static PurchaseLinesTableCompanion insert(qint64 transactionId, qint64 variationId, double quantity,
                                              double purchasePrice, double purchasePriceIncTax);
};

extern const Table<DbPurchaseLine, PurchaseLinesTableCompanion> purchaseLinesTable;
