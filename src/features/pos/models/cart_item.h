#pragma once

#include "features/products/models/product.h"
#include "features/products/models/variation.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// One line of the point-of-sale cart. Unit prices include tax; nothing here
// rounds. The product and variation are shared, immutable records: copying a
// line (every cart change copies the list of lines) costs two reference counts.
struct CartItem {
    static inline const QString kFixed = QStringLiteral("fixed");
    static inline const QString kPercentage = QStringLiteral("percentage");

    std::shared_ptr<const Product> product;
    std::shared_ptr<const VariationDetail> variation;
    double quantity = 0.0;  // in the chosen unit
    double unitPrice = 0.0; // one chosen unit, tax included, before the line discount
    QString lineDiscountType = kFixed;
    double lineDiscountValue = 0.0; // per unit (tax included) or percent
    std::optional<QString> lineNote;
    std::optional<int> selectedSubUnitId;
    double unitMultiplier = 1.0; // base units in one chosen unit
    // The tax-rate table (id to percent) of the cart the line is in, for a
    // product without a positive rate of its own; none: no table. The cart
    // sets it on every line (CartNotifier); the table is its container's.
    std::shared_ptr<const QHash<int, double>> taxRateTable;

    CartItem() = default;
    CartItem(Product product, VariationDetail variation, double quantity, double unitPrice);

    const Product& productRef() const { return *product; }
    const VariationDetail& variationRef() const { return *variation; }
    int variationId() const { return variation ? variation->id : 0; }

    double taxRatePercent() const;
    double unitPriceAfterDiscount() const;
    double unitPriceBeforeTaxAfterDiscount() const;
    double originalUnitPriceBeforeTax() const;
    double calculatedLineDiscountAmount() const;
    double calculatedLineTaxAmount() const;
    double lineSubtotal() const;
    // Base units the line holds: quantity times the unit multiplier.
    double baseQuantity() const { return quantity * unitMultiplier; }

    template <class F>
    CartItem copyWith(F&& change) const
    {
        CartItem copy = *this;
        change(copy);
        return copy;
    }

    // The nine keys; absent optionals as null.
    QJsonObject toJson() const;
    // Throws JsonReadError on a missing or mistyped required key.
    static CartItem fromJson(const QJsonObject& json);

    bool operator==(const CartItem& other) const;

private:
    double applyDiscount(double price) const;
};

size_t qHash(const CartItem& item, size_t seed = 0);
