#pragma once

#include "features/products/models/product.h"
#include "features/products/models/variation.h"

#include <QString>

#include <optional>

// Small rules the selling screen's widgets share.
namespace posview {

// 3 for a whole number, else two decimals (2.50).
QString quantityText(double value);
// The longest leading part of `text` that matches "^\d*[\.,]?\d{0,N}".
QString keepMoneyPrefix(const QString& text, int decimals);
// "," read as "."; empty or unreadable text is none.
std::optional<double> parseNumber(const QString& text);
// The first variation over the product's variation groups, in order.
std::optional<VariationDetail> firstVariation(const Product& product);
// "Default" and "DUMMY" name the single variation of a simple product.
bool isHiddenVariationName(const std::optional<QString>& name);
// The name of a variation in notices: its name, else its sub-SKU.
QString variationNoticeName(const VariationDetail& variation);
// The text without its first "Exception: ".
QString withoutExceptionPrefix(QString text);

} // namespace posview
