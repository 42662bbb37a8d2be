/*
 * Describes the rows that link products to locations: a plain struct for a whole row, and a
 * companion wrapping each column in Value.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct ProductLocationDbEntity {
    qint64 id{};
    /* Not the local id: ProductDao reads and replaces location rows by this one. */
    qint64 productServerId{};
    qint64 locationId{};

    bool operator==(const ProductLocationDbEntity&) const = default;
};

struct ProductLocationsTableCompanion {
    Value<qint64> id;
    Value<qint64> productServerId;
    Value<qint64> locationId;

    bool operator==(const ProductLocationsTableCompanion&) const = default;
};

extern const Table<ProductLocationDbEntity, ProductLocationsTableCompanion> productLocationsTable;
