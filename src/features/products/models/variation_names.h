#pragma once

#include <QString>

#include <optional>

// "Default" and "DUMMY" are the names the server gives the one variation of a
// single product: no name worth showing beside the product's.
bool isPlaceholderVariationName(const std::optional<QString>& name);

// "Beans (250 g)", or the product's name alone for such a variation
// ("Day Candle", never "Day Candle (DUMMY)").
QString productWithVariationName(const QString& productName, const std::optional<QString>& variationName);
