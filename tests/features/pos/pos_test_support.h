#pragma once

// Shared by the point-of-sale tests: products, variations and customers made
// in a line, and a database with the application schema in a temporary folder.

#include "test_support/await_task.h"
#include "test_support/logging.h"

#include "core/database/app_database.h"
#include "features/contacts/models/contact.h"
#include "features/pos/models/cart_state.h"
#include "features/products/models/product.h"
#include "features/schema/app_schema.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace postest {

inline VariationDetail variation(int id, double priceIncTax, std::optional<QString> name = QStringLiteral("Default"),
                                 QList<VariationLocationDetail> stock = {})
{
    VariationDetail v;
    v.id = id;
    v.name = name;
    v.subSku = QStringLiteral("SKU-%1").arg(id);
    v.sellPriceIncTax = QString::number(priceIncTax, 'f', 4);
    v.defaultSellPrice = v.sellPriceIncTax;
    v.variationLocationDetails = stock;
    return v;
}

inline VariationLocationDetail stockAt(int locationId, double qty, int variationId = 0)
{
    VariationLocationDetail d;
    d.id = locationId * 100 + variationId;
    d.locationId = locationId;
    d.variationId = variationId;
    d.qtyAvailable = qty;
    return d;
}

// A product whose own tax rate is `taxPercent` (none when 0 and no id).
inline Product product(int id, const QString& name, double taxPercent = 0, std::optional<int> taxId = std::nullopt,
                       bool enableStock = false)
{
    Product p;
    p.id = id;
    p.name = name;
    p.type = QStringLiteral("single");
    p.enableStock = enableStock;
    p.taxId = taxId;
    if (taxPercent > 0) {
        TaxRate t;
        t.id = taxId.value_or(90);
        t.name = QStringLiteral("Tax");
        t.amount = taxPercent;
        p.productTax = t;
    }
    return p;
}

inline CartItem line(double unitPrice, double quantity, double taxPercent = 0, const QString& discountType = CartItem::kFixed,
                     double discountValue = 0, int id = 1)
{
    CartItem item(product(id, QStringLiteral("P%1").arg(id), taxPercent), variation(id, unitPrice), quantity, unitPrice);
    item.lineDiscountType = discountType;
    item.lineDiscountValue = discountValue;
    return item;
}

inline Contact customer(qint64 id, const QString& name, bool isDefault = false)
{
    Contact c;
    c.id = id;
    c.name = name;
    c.type = QStringLiteral("customer");
    c.isDefault = isDefault;
    c.mobile = QStringLiteral("+49 151 0000 %1").arg(id);
    c.leadUsers = QList<User>(); // what the JSON form reads back
    return c;
}

using ::await;

// A database file of the application schema in a temporary folder.
struct TempDatabase {
    TempDatabase() : db(app_schema::createDatabase(dir.filePath(QStringLiteral("pos.sqlite")))) {}
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
};

} // namespace postest
