/*
 * Declares the two-column row of variationsFts and its companion, which wraps each column in
 * Value; only subSku may be empty in a row.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct VariationsFt {
    QString name{};
    std::optional<QString> subSku;

    bool operator==(const VariationsFt&) const = default;
};

struct VariationsFtsCompanion {
    Value<QString> name;
    Value<std::optional<QString>> subSku;

    bool operator==(const VariationsFtsCompanion&) const = default;
};

extern const Table<VariationsFt, VariationsFtsCompanion> variationsFts;
