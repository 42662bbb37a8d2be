/*
 * Gives products_fts a row type and a companion with the same three fields in Value wrappers;
 * productsFts maps each column to both, and only the description is optional.
 */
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

extern const Table<ProductsFt, ProductsFtsCompanion> productsFts;
