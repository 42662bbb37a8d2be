#pragma once

#include <QString>

#include <optional>

// What a product label shows and how large: six switches and six font sizes
// in points. Never stored: every label dialog starts from the defaults.
struct LabelPrintSettings {
    bool showBusinessName = true;
    bool showProductName = true;
    bool showVariationName = true;
    bool showPrice = false;
    bool showSku = true;
    bool showLocationName = false;
    double businessNameFontSize = 8;
    double productNameFontSize = 8;
    double variationNameFontSize = 7;
    double priceFontSize = 9;
    double skuFontSize = 6;
    double locationNameFontSize = 7;

    // A copy with the changes `change` makes.
    template <class F>
    LabelPrintSettings copyWith(F&& change) const
    {
        LabelPrintSettings copy = *this;
        change(copy);
        return copy;
    }
    // "LabelPrintSettings(showBusinessName: true, ..., locationNameFontSize: 7.0)".
    QString toString() const;
    bool operator==(const LabelPrintSettings&) const = default;
};

size_t qHash(const LabelPrintSettings& settings, size_t seed = 0);
