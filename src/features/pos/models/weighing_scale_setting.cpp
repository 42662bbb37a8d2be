/*
 * Converts the weighing-scale label setting between its stored JSON map and the typed struct. The
 * converter takes a loose value, lets weighingScaleSettingFromJson find the map in it and hands
 * that map to the struct's reader, where the three lengths pass through lengthOf.
 */
#include "features/pos/models/weighing_scale_setting.h"

#include "core/json/json_readers.h"
#include "features/business_details/models/business_details.h"

namespace {

// The number 5.9 gives 5 and the text " 5 " gives 5, but the text "5.9" gives 0, because toInt
// accepts whole numbers only. A missing key arrives as undefined and also ends at 0.
int lengthOf(const QJsonValue& v)
{
    if (v.isDouble())
        return int(v.toDouble()); // integers unchanged, reals toward zero
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

} // namespace

WeighingScaleSetting WeighingScaleSetting::fromJson(const QJsonObject& json)
{
    WeighingScaleSetting s;
    s.labelPrefix = jsonStringParser(json.value(QStringLiteral("label_prefix")));
    s.productSkuLength = lengthOf(json.value(QStringLiteral("product_sku_length")));
    s.qtyLength = lengthOf(json.value(QStringLiteral("qty_length")));
    s.qtyLengthDecimal = lengthOf(json.value(QStringLiteral("qty_length_decimal")));
    return s;
}

QJsonObject WeighingScaleSetting::toJson() const
{
    // A missing prefix is written as an explicit null, so the map keeps its four keys.
    return {{QStringLiteral("label_prefix"), labelPrefix ? QJsonValue(*labelPrefix) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("product_sku_length"), productSkuLength},
            {QStringLiteral("qty_length"), qtyLength},
            {QStringLiteral("qty_length_decimal"), qtyLengthDecimal}};
}

std::optional<WeighingScaleSetting> WeighingScaleSettingConverter::fromJson(const QJsonValue& value)
{
    // The business profile's own reader decides what counts as a stored setting.
    const std::optional<QJsonObject> map = weighingScaleSettingFromJson(value);
    if (!map)
        return std::nullopt;
    return WeighingScaleSetting::fromJson(*map);
}

std::optional<QJsonObject> WeighingScaleSettingConverter::toJson(const std::optional<WeighingScaleSetting>& setting)
{
    if (!setting)
        return std::nullopt;
    return setting->toJson();
}
