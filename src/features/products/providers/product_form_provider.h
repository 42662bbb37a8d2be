#pragma once

#include "core/forms/text_controller.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/products/models/product.h"
#include "features/products/providers/product_form_state.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>
#include <optional>

class ProductRepository;

// The texts of the form's checks, in the user's language (the dialog gives them).
struct ProductFormTexts {
    QString nameRequired = QStringLiteral("Product name is required.");
    QString locationRequired = QStringLiteral("At least one location must be selected.");
    QString unitRequired = QStringLiteral("Unit field is required. Please select a unit.");
    QString defaultVariationGroupName = QStringLiteral("Variation Group");
};

// Which fields a call of updateField sets: a set optional replaces the
// field, and a set optional<optional<T>> holding none clears it.
struct ProductFormFields {
    template <class T>
    using Set = std::optional<std::optional<T>>;
    Set<QString> alertQuantity;
    Set<QString> barcodeType;
    Set<int> brandId;
    Set<int> categoryId;
    Set<QString> description;
    std::optional<bool> enableStock;
    Set<QString> errorMessage;
    std::optional<PickedImage> imageFile;
    Set<QString> imageUrl;
    std::optional<QString> productName;
    std::optional<QString> productType;
    Set<QString> singlePurchasePriceExTax;
    Set<QString> singlePurchasePriceIncTax;
    Set<QString> singleSellPriceIncTax;
    Set<QString> sku;
    Set<int> subCategoryId;
    Set<int> taxId;
    std::optional<QString> taxType;
    Set<int> unitId;
    Set<QString> variablePurchasePrice;
    Set<QString> variableSellPrice;
};

// The state behind the product dialog: the form's texts and choices, the
// ten text controllers the dialog's boxes are bound to, the variation rows
// and option groups, and the save over the offline-first create and update.
class ProductFormNotifier : public Notifier<ProductFormState>
{
public:
    // `repository` is asked for at each save, so that a change of
    // connectivity during the dialog never rebuilds the form under the user.
    // `pricePrecision`: the business currency's decimals, which the loaded
    // prices are shown with.
    ProductFormNotifier(std::function<ProductRepository&()> repository, std::optional<Product> product,
                        std::function<void()> afterSave = {}, int pricePrecision = 2);
    ~ProductFormNotifier() override;

    const std::optional<Product>& product() const { return product_; }
    bool isEditing() const { return product_.has_value(); }

    void initializeState();
    void updateField(const ProductFormFields& fields);
    void toggleLocation(int locationId);

    // Variations.
    void setVariationMode(const QString& mode);
    void addVariationTemplate(const QString& name, const QString& blankName);
    void updateVariation(int index, const VariationFormData& row);
    void removeVariation(int index);
    void addVariationOptionGroup(const QString& name);
    void removeVariationOptionGroup(const QString& name);
    void addVariationOptionValue(const QString& group, const QString& value);
    void removeVariationOptionValue(const QString& group, const QString& value);

    // The payload of the current form (after the checks passed).
    QJsonObject buildPayload() const;
    // Never fails; the outcome is in the state.
    QCoro::Task<void> saveProduct(ProductFormTexts texts = {});

    TextController productNameController;
    TextController skuController;
    TextController descriptionController;
    TextController alertQuantityController;
    TextController singlePurchasePriceExTaxController;
    TextController singlePurchasePriceIncTaxController;
    TextController singleSellPriceIncTaxController;
    TextController singleProfitPercentController;
    TextController variablePurchasePriceController;
    TextController variableSellPriceController;

private:
    void markDirty();
    void writeControllers();
    void computeSingleProfit();
    void computeVariableProfit();
    void set(ProductFormState next) { setState(std::move(next)); }

    std::function<ProductRepository&()> repository_;
    std::optional<Product> product_;
    std::function<void()> afterSave_;
    int pricePrecision_ = 2;
};

// The argument of the form's provider: the product being edited, or none;
// compared by value.
struct ProductFormArg {
    std::optional<Product> product;
    bool operator<(const ProductFormArg& other) const;
    bool operator==(const ProductFormArg& other) const { return product == other.product; }
};

// Bumped after every saved product: the point of sale's product grid and the
// product list watch it and read again.
using ProductCatalogueEditsNotifier = ValueNotifier<int>;
extern const Provider<ProductCatalogueEditsNotifier> productCatalogueEditsProvider;

// One notifier per edited product while the dialog watches it.
extern const ProviderFamily<ProductFormNotifier, ProductFormArg> productFormProvider;
