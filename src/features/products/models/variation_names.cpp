/*
 * Tells whether a variation's name is worth showing and joins it to the product's; blank names are
 * recognised after trimming, the two marker names by exact match.
 */
#include "features/products/models/variation_names.h"

bool isPlaceholderVariationName(const std::optional<QString>& name)
{
    return !name || name->trimmed().isEmpty() || *name == QLatin1String("Default") || *name == QLatin1String("DUMMY");
}

QString productWithVariationName(const QString& productName, const std::optional<QString>& variationName)
{
    if (isPlaceholderVariationName(variationName))
        return productName;
    return productName + QStringLiteral(" (") + *variationName + QLatin1Char(')');
}
