/*
 * Runs one product form: fills it from a product or starts it blank, follows the typing, and
 * builds the request that creates or updates the product. Typed text goes from a controller
 * through its listener into updateField, which stores it in the state; the price listeners then
 * recompute the profit from that state. Writing a controller takes the same path, so the state has
 * to be set before writeControllers reads it. On saving, buildPayload chooses the keys by product
 * type and by whether a product is being edited.
 */
#include "features/products/providers/product_form_provider.h"

#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/providers/running_work.h"
#include "core/utils/app_exception.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"

#include <QJsonArray>
#include <QPointer>

#include <exception>

namespace {

using product_form::decimalPointText;

QJsonValue priceValue(const std::optional<QString>& text)
{
    return text ? QJsonValue(decimalPointText(*text)) : QJsonValue();
}

QJsonValue textValue(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

// The outer optional says whether the caller gave the field at all, the inner one what it holds.
// Not given leaves the field as it was; given but empty clears it.
template <class T>
void assign(std::optional<T>& field, const ProductFormFields::Set<T>& given)
{
    if (given)
        field = *given;
}

// Rows in groups by name, groups in the order of their first rows.
std::vector<std::pair<QString, QList<VariationFormData>>> groupRows(const QList<VariationFormData>& rows, bool trimmed,
                                                                     bool skipBlankValues)
{
    std::vector<std::pair<QString, QList<VariationFormData>>> groups;
    for (const VariationFormData& row : rows) {
        if (skipBlankValues && row.valueName.trimmed().isEmpty())
            continue;
        const QString name = trimmed ? row.templateName.trimmed() : row.templateName;
        // The linear search over a vector keeps the first-seen order, which a sorted map would
        // lose. With trimming, "Size" and "Size " land in one group; without it they make two.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
        if (it == groups.end())
            groups.push_back({name, {row}});
        else
            it->second.append(row);
    }
    return groups;
}

} // namespace

ProductFormNotifier::ProductFormNotifier(std::function<ProductRepository&()> repository, std::optional<Product> product,
                                         std::function<void()> afterSave, int pricePrecision)
    : repository_(std::move(repository)), product_(std::move(product)), afterSave_(std::move(afterSave)),
      pricePrecision_(pricePrecision)
{
    // Ties a controller to one form field. Each change hands over that field alone, so the others
    // stay untouched, and the profit method runs after updateField because it reads the prices
    // back from the state. singleProfitPercentController is not tied, since its text is a result.
    auto field = [this](TextController& c, auto apply, void (ProductFormNotifier::*profit)() = nullptr) {
        connect(&c, &TextController::textChanged, this, [this, apply, profit](const QString& text) {
            ProductFormFields f;
            apply(f, text);
            updateField(f);
            if (profit)
                (this->*profit)();
        });
    };
    field(productNameController, [](ProductFormFields& f, const QString& t) { f.productName = t; });
    field(skuController, [](ProductFormFields& f, const QString& t) { f.sku = std::optional<QString>(t); });
    field(descriptionController, [](ProductFormFields& f, const QString& t) { f.description = std::optional<QString>(t); });
    field(alertQuantityController,
          [](ProductFormFields& f, const QString& t) { f.alertQuantity = std::optional<QString>(t); });
    field(singlePurchasePriceExTaxController,
          [](ProductFormFields& f, const QString& t) { f.singlePurchasePriceExTax = std::optional<QString>(t); },
          &ProductFormNotifier::computeSingleProfit);
    field(singlePurchasePriceIncTaxController,
          [](ProductFormFields& f, const QString& t) { f.singlePurchasePriceIncTax = std::optional<QString>(t); });
    field(singleSellPriceIncTaxController,
          [](ProductFormFields& f, const QString& t) { f.singleSellPriceIncTax = std::optional<QString>(t); },
          &ProductFormNotifier::computeSingleProfit);
    field(variablePurchasePriceController,
          [](ProductFormFields& f, const QString& t) { f.variablePurchasePrice = std::optional<QString>(t); },
          &ProductFormNotifier::computeVariableProfit);
    field(variableSellPriceController,
          [](ProductFormFields& f, const QString& t) { f.variableSellPrice = std::optional<QString>(t); },
          &ProductFormNotifier::computeVariableProfit);
    initializeState();
}

ProductFormNotifier::~ProductFormNotifier()
{
    // The controllers go before the notifier; their listeners with them.
    for (TextController* c : {&productNameController, &skuController, &descriptionController, &alertQuantityController,
                              &singlePurchasePriceExTaxController, &singlePurchasePriceIncTaxController,
                              &singleSellPriceIncTaxController, &singleProfitPercentController,
                              &variablePurchasePriceController, &variableSellPriceController})
        c->disconnect(this);
}

// The order matters: the whole state is set first, the controllers are written from it, and the
// profits come last, since they are worked out from the prices now in the state and replace the
// percent read from the product.
void ProductFormNotifier::initializeState()
{
    logger().info(QStringLiteral("[ProductFormNotifier] Initializing state. Editing: ") +
                  (product_ ? QStringLiteral("true") : QStringLiteral("false")));
    ProductFormState s;
    if (product_) {
        const Product& p = *product_;
        s.productName = p.name;
        s.sku = p.sku;
        s.productType = p.type;
        s.description = p.productDescription;
        s.imageUrl = p.imageUrl ? p.imageUrl : p.image;
        s.unitId = p.unitId;
        s.categoryId = p.categoryId;
        s.brandId = p.brandId;
        s.taxId = p.taxId;
        s.subCategoryId = p.subCategoryId ? p.subCategoryId
                                          : (p.subCategory ? std::optional<int>(p.subCategory->id) : std::nullopt);
        s.taxType = p.taxType.value_or(QStringLiteral("inclusive"));
        s.enableStock = p.enableStock;
        s.alertQuantity = p.alertQuantity;
        for (const BusinessLocation& l : p.productLocations)
            if (!s.selectedLocations.contains(l.id))
                s.selectedLocations.append(l.id);
        s.barcodeType = p.barcodeType.value_or(QStringLiteral("C128"));
        // A single product has its prices in the first variation of its first group. Both lists
        // are tested because first() on an empty list is invalid; without such a row the price
        // fields stay unset.
        if (p.type == QLatin1String("single") && !p.productVariations.isEmpty() &&
            !p.productVariations.first().variations.isEmpty()) {
            const VariationDetail& d = p.productVariations.first().variations.first();
            s.singlePurchasePriceExTax = product_form::shownPrice(d.defaultPurchasePrice, pricePrecision_);
            s.singlePurchasePriceIncTax = product_form::shownPrice(d.dppIncTax, pricePrecision_);
            s.singleSellPriceIncTax = product_form::shownPrice(d.sellPriceIncTax, pricePrecision_);
            s.singleProfitPercent = d.profitPercent;
        }
        if (p.type == QLatin1String("variable")) {
            for (const ProductVariation& group : p.productVariations)
                for (const VariationDetail& d : group.variations) {
                    VariationFormData row;
                    // An id below 1 counts as no id, so buildPayload sends the row among the
                    // group's added "variations" and does not try to edit a variation numbered 0.
                    row.id = d.id >= 1 ? std::optional<int>(d.id) : std::nullopt;
                    row.productVariationId = group.id;
                    row.templateName = group.name.value_or(QStringLiteral("Unknown"));
                    row.valueName = d.name.value_or(QStringLiteral("Unknown"));
                    row.subSku = d.subSku;
                    row.purchasePrice = product_form::shownPrice(d.defaultPurchasePrice, pricePrecision_);
                    row.sellPrice = product_form::shownPrice(d.sellPriceIncTax, pricePrecision_);
                    row.profitPercent = d.profitPercent;
                    row.dppIncTax = d.dppIncTax;
                    row.defaultSellPrice = d.defaultSellPrice;
                    s.variationsData.append(row);
                }
        }
    }
    set(s);
    writeControllers();
    computeSingleProfit();
    computeVariableProfit();
}

void ProductFormNotifier::writeControllers()
{
    // Each write tells its listener, exactly as typing would.
    const ProductFormState& s = state();
    productNameController.setText(s.productName);
    skuController.setText(s.sku.value_or(QString()));
    descriptionController.setText(state().description.value_or(QString()));
    alertQuantityController.setText(state().alertQuantity.value_or(QString()));
    singlePurchasePriceExTaxController.setText(state().singlePurchasePriceExTax.value_or(QString()));
    singlePurchasePriceIncTaxController.setText(state().singlePurchasePriceIncTax.value_or(QString()));
    singleSellPriceIncTaxController.setText(state().singleSellPriceIncTax.value_or(QString()));
    singleProfitPercentController.setText(state().singleProfitPercent.value_or(QStringLiteral("0.00")) +
                                          QStringLiteral(" %"));
    variablePurchasePriceController.setText(state().variablePurchasePrice.value_or(QString()));
    variableSellPriceController.setText(state().variableSellPrice.value_or(QString()));
}

// Sets the purchase price without tax against the selling price with tax, the two prices whose
// listeners call this; typing the purchase price with tax leaves the profit alone. The state keeps
// the bare text that buildPayload sends, and the percent sign is added for the controller.
void ProductFormNotifier::computeSingleProfit()
{
    const QString profit =
        product_form::profitPercentText(state().singlePurchasePriceExTax, state().singleSellPriceIncTax);
    set(state().copyWith([&](ProductFormState& s) { s.singleProfitPercent = profit; }));
    singleProfitPercentController.setText(profit + QStringLiteral(" %"));
}

void ProductFormNotifier::computeVariableProfit()
{
    const QString profit = product_form::profitPercentText(state().variablePurchasePrice, state().variableSellPrice);
    set(state().copyWith([&](ProductFormState& s) { s.variableProfitPercent = profit; }));
}

// Does not write the controllers, so a listener calling it cannot set off another change of text.
// The state is set once however many fields are given, and the form counts as dirty even when a
// given value equals the old one.
void ProductFormNotifier::updateField(const ProductFormFields& f)
{
    set(state().copyWith([&](ProductFormState& s) {
        assign(s.alertQuantity, f.alertQuantity);
        assign(s.barcodeType, f.barcodeType);
        assign(s.brandId, f.brandId);
        assign(s.categoryId, f.categoryId);
        assign(s.description, f.description);
        if (f.enableStock)
            s.enableStock = *f.enableStock;
        assign(s.errorMessage, f.errorMessage);
        if (f.imageFile)
            s.imageFile = *f.imageFile;
        assign(s.imageUrl, f.imageUrl);
        if (f.productName)
            s.productName = *f.productName;
        if (f.productType)
            s.productType = *f.productType;
        assign(s.singlePurchasePriceExTax, f.singlePurchasePriceExTax);
        assign(s.singlePurchasePriceIncTax, f.singlePurchasePriceIncTax);
        assign(s.singleSellPriceIncTax, f.singleSellPriceIncTax);
        assign(s.sku, f.sku);
        assign(s.subCategoryId, f.subCategoryId);
        assign(s.taxId, f.taxId);
        if (f.taxType)
            s.taxType = *f.taxType;
        assign(s.unitId, f.unitId);
        assign(s.variablePurchasePrice, f.variablePurchasePrice);
        assign(s.variableSellPrice, f.variableSellPrice);
        s.isDirty = true;
    }));
}

void ProductFormNotifier::markDirty()
{
    if (!state().isDirty)
        set(state().copyWith([](ProductFormState& s) { s.isDirty = true; }));
}

// A location toggled back on goes to the end: from [1, 2, 3], toggling 2 gives [1, 3], and
// toggling it again gives [1, 3, 2].
void ProductFormNotifier::toggleLocation(int locationId)
{
    markDirty();
    QList<int> locations = state().selectedLocations;
    if (locations.contains(locationId))
        locations.removeAll(locationId);
    else
        locations.append(locationId);
    set(state().copyWith([&](ProductFormState& s) { s.selectedLocations = locations; }));
}

void ProductFormNotifier::setVariationMode(const QString& mode)
{
    if (mode == state().variationMode)
        return;
    set(state().copyWith([&](ProductFormState& s) {
        s.variationMode = mode;
        s.isDirty = true;
    }));
}

// A template starts as one row without a value, an id or a group id. The missing group id is what
// makes buildPayload treat it as a new group, when it is the first row under its name.
void ProductFormNotifier::addVariationTemplate(const QString& name, const QString& blankName)
{
    markDirty();
    VariationFormData row;
    row.templateName = name.trimmed().isEmpty() ? blankName : name;
    set(state().copyWith([&](ProductFormState& s) { s.variationsData.append(row); }));
}

// The row replaces the old one whole, ids included, so callers should start from a copy of the
// stored row; without its id, an existing variation would be sent as an added one.
void ProductFormNotifier::updateVariation(int index, const VariationFormData& row)
{
    markDirty();
    if (index < 0 || index >= state().variationsData.size())
        return;
    set(state().copyWith([&](ProductFormState& s) { s.variationsData[index] = row; }));
}

void ProductFormNotifier::removeVariation(int index)
{
    markDirty();
    if (index < 0 || index >= state().variationsData.size())
        return;
    set(state().copyWith([&](ProductFormState& s) { s.variationsData.removeAt(index); }));
}

void ProductFormNotifier::addVariationOptionGroup(const QString& name)
{
    markDirty();
    // Names are compared trimmed but with case: " Size " is refused when "Size" exists, while
    // "size" becomes its own group. They must be unique because buildPayload uses them as JSON
    // keys, where a second one would overwrite the first.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const auto& options = state().variationOptions;
    if (std::any_of(options.begin(), options.end(), [&](const auto& g) { return g.first == trimmed; }))
        return;
    set(state().copyWith([&](ProductFormState& s) { s.variationOptions.push_back({trimmed, {}}); }));
}

void ProductFormNotifier::removeVariationOptionGroup(const QString& name)
{
    markDirty();
    set(state().copyWith([&](ProductFormState& s) {
        auto& o = s.variationOptions;
        o.erase(std::remove_if(o.begin(), o.end(), [&](const auto& g) { return g.first == name; }), o.end());
    }));
}

void ProductFormNotifier::addVariationOptionValue(const QString& group, const QString& value)
{
    markDirty();
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return;
    set(state().copyWith([&](ProductFormState& s) {
        // An unknown group takes nothing, and a value is held once per group, which is why
        // removeVariationOptionValue can stop at the first match.
        for (auto& [name, values] : s.variationOptions)
            if (name == group && !values.contains(trimmed))
                values.append(trimmed);
    }));
}

void ProductFormNotifier::removeVariationOptionValue(const QString& group, const QString& value)
{
    markDirty();
    set(state().copyWith([&](ProductFormState& s) {
        for (auto& [name, values] : s.variationOptions)
            if (name == group)
                values.removeOne(value);
    }));
}

// Two rules decide what a missing value becomes: putOptional leaves the key out, while a direct
// insert keeps it, with null for an unset price or an empty text for a blank description. The
// name, SKU, alert quantity and description come trimmed from the controllers, the rest from the
// state.
QJsonObject ProductFormNotifier::buildPayload() const
{
    const ProductFormState& s = state();
    QJsonObject p;
    auto putOptional = [&p](const char* key, const QJsonValue& v) {
        if (!v.isNull() && !v.isUndefined())
            p.insert(QString::fromLatin1(key), v);
    };
    const QString sku = skuController.text().trimmed();
    const QString alert = alertQuantityController.text().trimmed();
    putOptional("name", productNameController.text().trimmed());
    putOptional("sku", sku.isEmpty() ? QJsonValue() : QJsonValue(sku));
    putOptional("type", s.productType);
    auto id = [](const std::optional<int>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    putOptional("unit_id", id(s.unitId));
    putOptional("brand_id", id(s.brandId));
    putOptional("category_id", id(s.categoryId));
    putOptional("sub_category_id", id(s.subCategoryId));
    putOptional("tax", id(s.taxId));
    putOptional("tax_type", s.taxType);
    p.insert(QStringLiteral("enable_stock"), s.enableStock ? 1 : 0);
    putOptional("alert_quantity", alert.isEmpty() ? QJsonValue() : QJsonValue(alert));
    p.insert(QStringLiteral("product_description"), descriptionController.text().trimmed());
    QJsonArray locations;
    for (int l : s.selectedLocations)
        locations.append(l);
    p.insert(QStringLiteral("product_locations"), locations);
    p.insert(QStringLiteral("barcode_type"), s.barcodeType.value_or(QStringLiteral("C128")));

    if (s.productType == QLatin1String("single")) {
        // A new product has no variation to point at, so its single_variation_id goes out as null.
        const VariationDetail* first = product_ ? product_->firstVariation() : nullptr;
        p.insert(QStringLiteral("single_variation_id"), first ? QJsonValue(first->id) : QJsonValue());
        p.insert(QStringLiteral("single_dpp"), priceValue(s.singlePurchasePriceExTax));
        p.insert(QStringLiteral("single_dpp_inc_tax"), priceValue(s.singlePurchasePriceIncTax));
        p.insert(QStringLiteral("single_dsp_inc_tax"), priceValue(s.singleSellPriceIncTax));
        p.insert(QStringLiteral("profit_percent"), textValue(s.singleProfitPercent));
        p.insert(QStringLiteral("dpp_inc_tax"), priceValue(s.singlePurchasePriceIncTax));
        p.insert(QStringLiteral("single_dsp"), priceValue(s.singleSellPriceIncTax));
    } else if (s.productType == QLatin1String("variable") && !product_) {
        if (s.variationMode == QLatin1String("combinations")) {
            // Combinations are sent as lists of values by option name, such as {"Colour": ["Red"],
            // "Size": ["S", "M"]}, with one purchase and one selling price for all of them.
            QJsonObject options;
            for (const auto& [name, values] : s.variationOptions)
                options.insert(name, QJsonArray::fromStringList(values));
            p.insert(QStringLiteral("variation_options"), options);
            const QString purchase = decimalPointText(s.variablePurchasePrice.value_or(QStringLiteral("0")));
            const QString sell = decimalPointText(s.variableSellPrice.value_or(QStringLiteral("0")));
            p.insert(QStringLiteral("variable_default_purchase_price"), purchase);
            p.insert(QStringLiteral("variable_dpp_inc_tax"), purchase);
            p.insert(QStringLiteral("variable_default_sell_price"), sell);
            p.insert(QStringLiteral("variable_sell_price_inc_tax"), sell);
        } else {
            QJsonArray groups;
            // While creating, names are trimmed and rows without a value are skipped, so a
            // template that was added and left empty is not sent.
            for (const auto& [name, rows] : groupRows(s.variationsData, true, true)) {
                QJsonArray values;
                for (const VariationFormData& r : rows)
                    values.append(r.toJsonForApiVariationValue());
                groups.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("variations"), values}});
            }
            p.insert(QStringLiteral("product_variation"), groups);
        }
    } else if (s.productType == QLatin1String("variable")) {
        // While editing, names are taken as they stand and blank values stay in, so a stored
        // variation whose value was emptied is still sent under its id.
        QJsonArray newGroups;
        QJsonObject edits;
        for (const auto& [name, rows] : groupRows(s.variationsData, false, false)) {
            // The first row speaks for its group. Added rows are appended to the list, so one
            // added under a stored group's name comes after the stored rows and joins them, though
            // it has no group id itself.
            if (!rows.first().productVariationId) {
                QJsonArray values;
                for (const VariationFormData& r : rows)
                    values.append(r.toJsonForApiVariationValue());
                newGroups.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("variations"), values}});
                continue;
            }
            // Rows of one group id under two names (a value renamed into a
            // group of its own) are sent together, so that none is lost.
            const QString key = QString::number(*rows.first().productVariationId);
            // QJsonObject hands out copies, so the entry is taken out, extended and inserted again
            // below; a key not seen before gives empty ones. Group 7 with stored rows 21 and 22
            // and one new row ends as key "7", with "21" and "22" in variations_edit and one
            // element in variations.
            QJsonObject entry = edits.value(key).toObject();
            if (!entry.contains(QStringLiteral("name")))
                entry.insert(QStringLiteral("name"), name);
            QJsonObject edited = entry.value(QStringLiteral("variations_edit")).toObject();
            QJsonArray added = entry.value(QStringLiteral("variations")).toArray();
            for (const VariationFormData& r : rows) {
                if (r.id)
                    edited.insert(QString::number(*r.id), r.toJsonForApiVariationValue());
                else
                    added.append(r.toJsonForApiVariationValue());
            }
            entry.insert(QStringLiteral("variations_edit"), edited);
            entry.insert(QStringLiteral("variations"), added);
            edits.insert(key, entry);
        }
        // The edit map goes out even when empty, and product_variation joins it when at least one
        // group is new. A row removed from the form is simply absent from both.
        p.insert(QStringLiteral("product_variation_edit"), edits);
        if (!newGroups.isEmpty())
            p.insert(QStringLiteral("product_variation"), newGroups);
    }
    return p;
}

// Clears the last result and shows loading, refuses an incomplete form without a call, then sends
// and reports. A std::exception from the request is not passed on but ends in errorMessage, so
// callers learn the outcome from the state.
QCoro::Task<void> ProductFormNotifier::saveProduct(ProductFormTexts texts)
{
    const running_work::Scope running = running_work::enter(this);
    QPointer<ProductFormNotifier> self(this);
    set(state().copyWith([](ProductFormState& s) {
        s.isLoading = true;
        s.errorMessage.reset();
        s.isSaveSuccess = false;
    }));
    // The first gap found is the one reported: name, then location, then unit. A service may be
    // saved without a location.
    std::optional<QString> refusal;
    if (productNameController.text().trimmed().isEmpty())
        refusal = texts.nameRequired;
    else if (state().selectedLocations.isEmpty() && state().productType != QLatin1String("service"))
        refusal = texts.locationRequired;
    else if (!state().unitId)
        refusal = texts.unitRequired;
    if (refusal) {
        set(state().copyWith([&](ProductFormState& s) {
            s.isLoading = false;
            s.errorMessage = refusal;
        }));
        co_return;
    }
    // Built before the wait, so typing during the request does not change what is sent.
    const QJsonObject payload = buildPayload();
    std::optional<QString> failure;
    try {
        // The repository is asked for at each save and not stored. Doing so inside the try means
        // that a failure to get it is also shown in the form.
        ProductRepository& repository = repository_();
        if (!product_) {
            logger().info(QStringLiteral("Creating new product with data: ") + jsonfields::compactText(payload));
            co_await repository.createProduct(payload);
        } else {
            // This copy lives in the coroutine's frame, so it lasts until the call ends even if
            // the notifier, and product_ with it, is destroyed during the request.
            const Product edited = *product_;
            co_await repository.updateProduct(edited, payload);
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (failure) {
        logger().error(QStringLiteral("Error saving product in Notifier: ") + *failure);
        set(state().copyWith([&](ProductFormState& s) {
            s.isLoading = false;
            s.errorMessage = withoutExceptionPrefix(*failure);
        }));
        co_return;
    }
    // Called before the success flag is set, so whoever reacts to isSaveSuccess finds the
    // catalogue edit already counted.
    if (afterSave_)
        afterSave_();
    set(state().copyWith([](ProductFormState& s) {
        s.isLoading = false;
        s.isDirty = false;
        s.isSaveSuccess = true;
        s.errorMessage.reset();
    }));
}

// Orders the arguments as keys: an argument without a product comes first, and two such are equal.
// Otherwise the local id decides, with 0 for a missing one, then the whole JSON text, so the same
// product with changed content is a different key.
bool ProductFormArg::operator<(const ProductFormArg& other) const
{
    if (product.has_value() != other.product.has_value())
        return !product.has_value();
    if (!product)
        return false;
    const auto key = [](const Product& p) {
        return std::make_pair(p.localId.value_or(0), jsonfields::compactText(p.toJson()));
    };
    return key(*product) < key(*other.product);
}

// A counter that starts at 0 and goes up by one after each successful save of a form built below.
// The number does not tell which product changed.
const Provider<ProductCatalogueEditsNotifier> productCatalogueEditsProvider{
    QStringLiteral("productCatalogueEdits"), [](Ref&) { return std::make_unique<ProductCatalogueEditsNotifier>(0); }};

// The closures read the repository and the counter through the container when they run, so the
// container must outlive the notifier. They hold a pointer to it and not ref, which belongs to
// this call. The money precision is read once here, so an open form keeps the one it started with.
const ProviderFamily<ProductFormNotifier, ProductFormArg> productFormProvider{
    QStringLiteral("productForm"),
    [](Ref& ref, const ProductFormArg& arg) {
        ProviderContainer* container = &ref.container();
        return std::make_unique<ProductFormNotifier>(
            [container]() -> ProductRepository& { return container->read(productRepositoryProvider); }, arg.product,
            [container] {
                auto& edits = container->read(productCatalogueEditsProvider);
                edits.set(edits.state() + 1);
            },
            currentMoneyFormat(*container).precision);
    },
    ProviderOptions{.autoDispose = true}};
