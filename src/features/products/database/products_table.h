#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct ProductDbEntity {
    qint64 localId{};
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

    bool operator==(const ProductDbEntity&) const = default;
};

struct ProductsTableCompanion {
    Value<qint64> localId;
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

inline const Table<ProductDbEntity, ProductsTableCompanion> productsTable{
    QStringLiteral("products_table"),
    {
        column("local_id", "localId", &ProductDbEntity::localId, &ProductsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &ProductDbEntity::serverId, &ProductsTableCompanion::serverId, kUnique),
        column("name", "name", &ProductDbEntity::name, &ProductsTableCompanion::name),
        column("sku", "sku", &ProductDbEntity::sku, &ProductsTableCompanion::sku, kUnique),
        column("type", "type", &ProductDbEntity::type, &ProductsTableCompanion::type),
        column("image_url", "imageUrl", &ProductDbEntity::imageUrl, &ProductsTableCompanion::imageUrl),
        column("price_inc_tax", "priceIncTax", &ProductDbEntity::priceIncTax, &ProductsTableCompanion::priceIncTax),
        column("price_exc_tax", "priceExcTax", &ProductDbEntity::priceExcTax, &ProductsTableCompanion::priceExcTax),
        column("enable_stock", "enableStock", &ProductDbEntity::enableStock, &ProductsTableCompanion::enableStock),
        column("business_id", "businessId", &ProductDbEntity::businessId, &ProductsTableCompanion::businessId),
        column("unit_id", "unitId", &ProductDbEntity::unitId, &ProductsTableCompanion::unitId),
        column("brand_id", "brandId", &ProductDbEntity::brandId, &ProductsTableCompanion::brandId),
        column("category_id", "categoryId", &ProductDbEntity::categoryId, &ProductsTableCompanion::categoryId),
        column("sub_category_id", "subCategoryId", &ProductDbEntity::subCategoryId, &ProductsTableCompanion::subCategoryId),
        column("tax_id", "taxId", &ProductDbEntity::taxId, &ProductsTableCompanion::taxId),
        column("tax_type", "taxType", &ProductDbEntity::taxType, &ProductsTableCompanion::taxType),
        column("alert_quantity", "alertQuantity", &ProductDbEntity::alertQuantity, &ProductsTableCompanion::alertQuantity),
        column("barcode_type", "barcodeType", &ProductDbEntity::barcodeType, &ProductsTableCompanion::barcodeType),
        column("expiry_period", "expiryPeriod", &ProductDbEntity::expiryPeriod, &ProductsTableCompanion::expiryPeriod),
        column("expiry_period_type", "expiryPeriodType", &ProductDbEntity::expiryPeriodType, &ProductsTableCompanion::expiryPeriodType),
        column("enable_serial_number", "enableSerialNumber", &ProductDbEntity::enableSerialNumber, &ProductsTableCompanion::enableSerialNumber).withDefault(QStringLiteral("0")),
        column("weight", "weight", &ProductDbEntity::weight, &ProductsTableCompanion::weight),
        column("product_custom_field1", "productCustomField1", &ProductDbEntity::productCustomField1, &ProductsTableCompanion::productCustomField1),
        column("product_custom_field2", "productCustomField2", &ProductDbEntity::productCustomField2, &ProductsTableCompanion::productCustomField2),
        column("product_custom_field3", "productCustomField3", &ProductDbEntity::productCustomField3, &ProductsTableCompanion::productCustomField3),
        column("product_custom_field4", "productCustomField4", &ProductDbEntity::productCustomField4, &ProductsTableCompanion::productCustomField4),
        column("image", "image", &ProductDbEntity::image, &ProductsTableCompanion::image),
        column("product_description", "productDescription", &ProductDbEntity::productDescription, &ProductsTableCompanion::productDescription),
        column("created_by", "createdBy", &ProductDbEntity::createdBy, &ProductsTableCompanion::createdBy),
        column("warranty_id", "warrantyId", &ProductDbEntity::warrantyId, &ProductsTableCompanion::warrantyId),
        column("is_inactive", "isInactive", &ProductDbEntity::isInactive, &ProductsTableCompanion::isInactive),
        column("not_for_selling", "notForSelling", &ProductDbEntity::notForSelling, &ProductsTableCompanion::notForSelling),
        column("woocommerce_disable_sync", "woocommerceDisableSync", &ProductDbEntity::woocommerceDisableSync, &ProductsTableCompanion::woocommerceDisableSync).withDefault(QStringLiteral("0")),
        column("is_synced", "isSynced", &ProductDbEntity::isSynced, &ProductsTableCompanion::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &ProductDbEntity::needsSync, &ProductsTableCompanion::needsSync).withDefault(QStringLiteral("1")),
        column("is_deleted_locally", "isDeletedLocally", &ProductDbEntity::isDeletedLocally, &ProductsTableCompanion::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &ProductDbEntity::lastModifiedOffline, &ProductsTableCompanion::lastModifiedOffline),
        column("sub_unit_ids", "subUnitIds", &ProductDbEntity::subUnitIds, &ProductsTableCompanion::subUnitIds)
    }};
