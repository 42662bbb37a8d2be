/*
 * Describes a product row in two forms and declares the table object that joins them.
 * ProductDbEntity is a complete row as read; ProductsTableCompanion has the same fields, each
 * wrapped in Value, for writing. The two lists and the ones in toJson and toString must be changed
 * together.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

/* Members in std::optional can be absent; the others always hold something and start at zero,
   false or an empty string through their {} initialisers. */
struct ProductDbEntity {
    qint64 localId{};
    /* Empty while the row has no server id; localId is the plain, always present one. */
    std::optional<qint64> serverId;
    QString name{};
    std::optional<QString> sku;
    QString type{};
    std::optional<QString> imageUrl;
    std::optional<double> priceIncTax;
    std::optional<double> priceExcTax;
    bool enableStock{};
    qint64 businessId{};
    std::optional<qint64> unitId;
    std::optional<qint64> brandId;
    std::optional<qint64> categoryId;
    std::optional<qint64> subCategoryId;
    std::optional<qint64> taxId;
    std::optional<QString> taxType;
    /* Text, not a number: code that wants to compare it with a stock quantity has to convert it
       first. */
    std::optional<QString> alertQuantity;
    std::optional<QString> barcodeType;
    std::optional<qint64> expiryPeriod;
    std::optional<QString> expiryPeriodType;
    bool enableSerialNumber{};
    std::optional<QString> weight;
    std::optional<QString> productCustomField1;
    std::optional<QString> productCustomField2;
    std::optional<QString> productCustomField3;
    std::optional<QString> productCustomField4;
    std::optional<QString> image;
    std::optional<QString> productDescription;
    std::optional<qint64> createdBy;
    std::optional<qint64> warrantyId;
    bool isInactive{};
    bool notForSelling{};
    bool woocommerceDisableSync{};
    bool isSynced{};
    bool needsSync{};
    bool isDeletedLocally{};
    std::optional<QDateTime> lastModifiedOffline;
    std::optional<QString> subUnitIds;

    /* Compares member by member, bookkeeping included: two rows that differ just in needsSync are
       unequal. Doubles must match exactly, and two empty optionals count as equal. */
    bool operator==(const ProductDbEntity&) const = default;
};

/* Member names and order follow ProductDbEntity. */
struct ProductsTableCompanion {
    Value<qint64> localId;
    /* Two layers: the inner optional can carry a null for the column, while the outer Value wraps
       whatever is to be written. A plain column such as name has no inner optional, so it cannot
       be given a null. */
    Value<std::optional<qint64>> serverId;
    Value<QString> name;
    Value<std::optional<QString>> sku;
    Value<QString> type;
    Value<std::optional<QString>> imageUrl;
    Value<std::optional<double>> priceIncTax;
    Value<std::optional<double>> priceExcTax;
    Value<bool> enableStock;
    Value<qint64> businessId;
    Value<std::optional<qint64>> unitId;
    Value<std::optional<qint64>> brandId;
    Value<std::optional<qint64>> categoryId;
    Value<std::optional<qint64>> subCategoryId;
    Value<std::optional<qint64>> taxId;
    Value<std::optional<QString>> taxType;
    Value<std::optional<QString>> alertQuantity;
    Value<std::optional<QString>> barcodeType;
    Value<std::optional<qint64>> expiryPeriod;
    Value<std::optional<QString>> expiryPeriodType;
    Value<bool> enableSerialNumber;
    Value<std::optional<QString>> weight;
    Value<std::optional<QString>> productCustomField1;
    Value<std::optional<QString>> productCustomField2;
    Value<std::optional<QString>> productCustomField3;
    Value<std::optional<QString>> productCustomField4;
    Value<std::optional<QString>> image;
    Value<std::optional<QString>> productDescription;
    Value<std::optional<qint64>> createdBy;
    Value<std::optional<qint64>> warrantyId;
    Value<bool> isInactive;
    Value<bool> notForSelling;
    Value<bool> woocommerceDisableSync;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<QDateTime>> lastModifiedOffline;
    Value<std::optional<QString>> subUnitIds;

    bool operator==(const ProductsTableCompanion&) const = default;
};

/* Extern, so all files that include this header share one table object instead of each getting a
   copy. */
extern const Table<ProductDbEntity, ProductsTableCompanion> productsTable;
