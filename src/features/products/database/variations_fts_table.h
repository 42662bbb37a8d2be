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

inline const Table<VariationsFt, VariationsFtsCompanion> variationsFts{
    QStringLiteral("variations_fts"),
    {
        column("name", "name", &VariationsFt::name, &VariationsFtsCompanion::name),
        column("sub_sku", "subSku", &VariationsFt::subSku, &VariationsFtsCompanion::subSku)
    }};
