#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct ProductsFt {
    QString name{};
    QString sku{};
    std::optional<QString> productDescription;

    bool operator==(const ProductsFt&) const = default;
};

struct ProductsFtsCompanion {
    Value<QString> name;
    Value<QString> sku;
    Value<std::optional<QString>> productDescription;

    bool operator==(const ProductsFtsCompanion&) const = default;
};

inline const Table<ProductsFt, ProductsFtsCompanion> productsFts{
    QStringLiteral("products_fts"),
    {
        column("name", "name", &ProductsFt::name, &ProductsFtsCompanion::name),
        column("sku", "sku", &ProductsFt::sku, &ProductsFtsCompanion::sku),
        column("product_description", "productDescription", &ProductsFt::productDescription, &ProductsFtsCompanion::productDescription)
    }};
