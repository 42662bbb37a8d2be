#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A picture picked in the product form. Compared by identity: two states hold
// the same picture only when they hold the very same object.
struct PickedImageFile {
    QString path;
};
using PickedImage = std::shared_ptr<const PickedImageFile>;

// One manual variation row of a variable product, texts as typed.
struct VariationFormData {
    std::optional<int> id;                 // the value's server id; none for new rows
    std::optional<int> productVariationId; // the group it was loaded from; none for new rows
    QString templateName;
    QString valueName;
    std::optional<QString> subSku;
    std::optional<QString> purchasePrice; // excluding tax
    std::optional<QString> sellPrice;     // including tax
    std::optional<QString> profitPercent; // as loaded
    std::optional<QString> dppIncTax;     // as loaded
    std::optional<QString> defaultSellPrice; // as loaded

    bool operator==(const VariationFormData&) const = default;

    // The row with the texts of its five boxes. An empty box (given as none)
    // clears the sub-SKU or price, so what the row shows is what is saved.
    VariationFormData copyWith(QString templateName, QString valueName, std::optional<QString> subSku,
                               std::optional<QString> purchasePrice, std::optional<QString> sellPrice) const;
    // The row as one variation value of the product payload, prices with a
    // decimal point.
    QJsonObject toJsonForApiVariationValue() const;
};

size_t qHash(const VariationFormData& row, size_t seed = 0);

// Option groups of the combinations mode, group name to its values, both in
// insertion order.
using VariationOptions = std::vector<std::pair<QString, QStringList>>;

// Everything the product dialog holds, texts exactly as typed.
struct ProductFormState {
    QString productName;
    std::optional<QString> sku;
    QString productType = QStringLiteral("single");
    std::optional<QString> description;
    std::optional<QString> imageUrl;
    PickedImage imageFile;
    std::optional<int> unitId;
    std::optional<int> categoryId;
    std::optional<int> subCategoryId;
    std::optional<int> brandId;
    std::optional<int> taxId;
    QString taxType = QStringLiteral("inclusive");
    bool enableStock = true;
    std::optional<QString> alertQuantity;
    QList<int> selectedLocations;
    std::optional<QString> barcodeType = QStringLiteral("C128");
    std::optional<QString> singlePurchasePriceExTax;
    std::optional<QString> singlePurchasePriceIncTax;
    std::optional<QString> singleSellPriceIncTax;
    std::optional<QString> singleProfitPercent;
    QString variationMode = QStringLiteral("manual");
    QList<VariationFormData> variationsData;
    VariationOptions variationOptions;
    std::optional<QString> variablePurchasePrice;
    std::optional<QString> variableSellPrice;
    std::optional<QString> variableProfitPercent;
    bool isLoading = false;
    std::optional<QString> errorMessage;
    bool isDirty = false;
    bool isSaveSuccess = false;

    bool operator==(const ProductFormState&) const = default;

    // A copy with the changes `change` makes: ProductFormState next =
    // state.copyWith([](ProductFormState& s) { s.sku.reset(); });
    template <class F>
    ProductFormState copyWith(F&& change) const
    {
        ProductFormState copy = *this;
        std::forward<F>(change)(copy);
        return copy;
    }

    // For logs: "ProductFormState(productName: ..., sku: ..., ...)".
    QString toString() const;
};

size_t qHash(const ProductFormState& state, size_t seed = 0);

namespace product_form {

// A price typed with a decimal comma, written with a point ("80,5" is
// "80.5"); other texts unchanged.
QString decimalPointText(const QString& text);
// (selling - purchase) / purchase * 100, two decimals, halves away from zero;
// "0.00" when the purchase price is not above 0. Unreadable texts count as 0.
QString profitPercentText(const std::optional<QString>& purchase, const std::optional<QString>& selling);
// A stored price as the form shows it: zeros past the business's `precision`
// dropped ("5.0000" is "5.00" at 2), no digit that counts lost ("5.1250" is
// "5.125"); other texts unchanged.
QString shownPrice(const QString& text, int precision);
std::optional<QString> shownPrice(const std::optional<QString>& text, int precision);

} // namespace product_form
