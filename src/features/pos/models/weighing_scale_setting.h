#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// How the business's weighing-scale labels encode a product and a quantity.
// The business profile keeps it as its four-key map; this is its typed form.
struct WeighingScaleSetting {
    std::optional<QString> labelPrefix;
    int productSkuLength = 0;
    int qtyLength = 0;
    int qtyLengthDecimal = 0;

    // Lengths: integers, whole-number texts, reals truncated; anything else 0.
    static WeighingScaleSetting fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const WeighingScaleSetting&) const = default;
};

// Reads the setting from whatever the profile or its table holds: a map, a
// JSON text of one, or nothing. Never throws.
struct WeighingScaleSettingConverter {
    static std::optional<WeighingScaleSetting> fromJson(const QJsonValue& value);
    static std::optional<QJsonObject> toJson(const std::optional<WeighingScaleSetting>& setting);
};
