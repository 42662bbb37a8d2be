/*
 * Writes label settings out as text and reduces them to a hash. Both functions go through the
 * twelve fields in declaration order, switches before sizes. Equality is the defaulted comparison
 * in the struct, so a new field joins that by itself but has to be added by hand to both lists
 * here.
 */
#include "features/barcodes/models/label_print_settings.h"

#include "core/utils/formatters.h"

#include <QHashFunctions>
#include <QStringList>

QString LabelPrintSettings::toString() const
{
    auto flag = [](const char* name, bool v) {
        return QLatin1String(name) + QStringLiteral(": ") + (v ? QStringLiteral("true") : QStringLiteral("false"));
    };
    auto size = [](const char* name, double v) {
        return QLatin1String(name) + QStringLiteral(": ") + Formatters::shortestDecimal(v);
    };
    const QStringList parts{flag("showBusinessName", showBusinessName),
                            flag("showProductName", showProductName),
                            flag("showVariationName", showVariationName),
                            flag("showPrice", showPrice),
                            flag("showSku", showSku),
                            flag("showLocationName", showLocationName),
                            size("businessNameFontSize", businessNameFontSize),
                            size("productNameFontSize", productNameFontSize),
                            size("variationNameFontSize", variationNameFontSize),
                            size("priceFontSize", priceFontSize),
                            size("skuFontSize", skuFontSize),
                            size("locationNameFontSize", locationNameFontSize)};
    return QStringLiteral("LabelPrintSettings(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Equal settings must hash alike, which holds because the hash mixes the very fields that
// operator== compares. A field left out here would only cost more collisions; hashing something
// operator== ignores would make lookups miss equal settings.
size_t qHash(const LabelPrintSettings& s, size_t seed)
{
    return qHashMulti(seed, s.showBusinessName, s.showProductName, s.showVariationName, s.showPrice, s.showSku,
                      s.showLocationName, s.businessNameFontSize, s.productNameFontSize, s.variationNameFontSize,
                      s.priceFontSize, s.skuFontSize, s.locationNameFontSize);
}
