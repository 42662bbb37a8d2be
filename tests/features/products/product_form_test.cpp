/*
 * Drives the product form's notifier through its text controllers and row operations and checks
 * the state, the JSON payload and the saved result. Typed text flows from a controller into the
 * form state, from there into buildPayload(), and on saving through the repository into the local
 * tables and the operation queue. The pricing, state and payload tests work on the form alone,
 * with a repository getter that throws. The save tests use the sandbox fixture, whose repository,
 * database and context they share, and go offline before they build the form. A last table checks
 * how loaded prices are shown.
 */
#include "core/database/queued_operation_dao.h"
#include "features/products/products_test_support.h"
#include "features/products/providers/product_form_provider.h"

#include <QJsonDocument>

using namespace producttest;

namespace {

// Stands in as the form's repository getter. The form takes a function, not a reference, so
// building one costs nothing here, and a test that does reach for the repository gets an exception
// instead of a silent pass.
ProductRepository& noRepository()
{
    throw AppException(QStringLiteral("no repository in this test"));
}

// Without a product the form starts empty, as for a new product; with one it starts loaded for
// editing. No saved callback is passed, since these tests do not save.
std::unique_ptr<ProductFormNotifier> formFor(std::optional<Product> product = std::nullopt)
{
    return std::make_unique<ProductFormNotifier>(&noRepository, std::move(product));
}

// Both purchase fields get the same price, and so do both selling fields. The profit stays at 10
// whatever the prices are, so it does not agree with them: 5 and 9 would make 80.
VariationDetail detail(int id, const QString& name, const QString& purchase, const QString& sell,
                       std::optional<QString> subSku = std::nullopt)
{
    VariationDetail d;
    d.id = id;
    d.name = name;
    d.subSku = subSku;
    d.defaultPurchasePrice = purchase;
    d.sellPriceIncTax = sell;
    d.dppIncTax = purchase;
    d.defaultSellPrice = sell;
    d.profitPercent = QStringLiteral("10");
    return d;
}

// The name is optional because a loaded group may come without one; the form then has to supply
// its own.
ProductVariation group(int id, std::optional<QString> name, QList<VariationDetail> values)
{
    ProductVariation g;
    g.id = id;
    g.name = std::move(name);
    g.variations = std::move(values);
    return g;
}

// The form flattens the groups into rows in this order: row 0 is value 71, row 1 is 72 (both group
// 7) and row 2 is 81 (group 8). Tests address rows by these indexes and look up the ids in the
// payload, so a value added or moved here shifts their expectations.
Product variableProduct()
{
    Product p;
    p.id = 40;
    p.localId = 4;
    p.name = QStringLiteral("Harbour Shirt");
    p.type = QStringLiteral("variable");
    p.sku = QStringLiteral("SH");
    p.unitId = 1;
    BusinessLocation l;
    l.id = 1;
    p.productLocations = {l};
    p.productVariations = {group(7, QStringLiteral("Size"), {detail(71, QStringLiteral("S"), QStringLiteral("5"), QStringLiteral("9")),
                                                          detail(72, QStringLiteral("M"), QStringLiteral("5"), QStringLiteral("9"))}),
                           group(8, QStringLiteral("Colour"), {detail(81, QStringLiteral("Red"), QStringLiteral("5"), QStringLiteral("9"))})};
    return p;
}

// Has a unit but no location, so a test that wants to save it must choose one first. Its one
// variation, 55, is the id expected back as single_variation_id.
Product singleProduct()
{
    Product p;
    p.id = 30;
    p.localId = 3;
    p.name = QStringLiteral("Oat Milk");
    p.type = QStringLiteral("single");
    p.sku = QStringLiteral("OAT");
    p.unitId = 1;
    p.productVariations = {group(5, QStringLiteral("DUMMY"), {detail(55, QStringLiteral("DUMMY"), QStringLiteral("0"), QStringLiteral("12"))})};
    return p;
}

// QJsonDocument takes just an object or an array at its top, so a plain value goes through
// QVariant instead. QJsonObject keeps its keys sorted, which makes the compact text independent of
// the order of insertion.
QString json(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

// --- pricing -----------------------------------------------------------------

TEST(ProductFormPricing, ProfitFollowsThePricesTable)
{
    // The profit is (sell - purchase) / purchase * 100 with two decimals: 80.5 and 100 give 19.5 /
    // 80.5, so 24.22. An empty or unreadable price counts as 0, and a purchase price of 0 gives
    // 0.00 instead of a division by zero. Halves round away from zero: 200 to 200.01 is 0.005
    // percent and shows as 0.01, its mirror as -0.01.
    struct Case {
        const char* purchase;
        const char* sell;
        const char* profit;
    } cases[] = {
        {"80", "100", "25.00"},   {"80,5", "100", "24.22"}, {"50", "", "-100.00"}, {"", "100", "0.00"},
        {"0", "100", "0.00"},     {"abc", "100", "0.00"},   {"200", "200.01", "0.01"}, {"200", "199.99", "-0.01"},
        {"3", "3.00045", "0.02"}, {"80", "80", "0.00"},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that a price left from the case before cannot enter the
        // result.
        auto form = formFor();
        form->singlePurchasePriceExTaxController.setText(QString::fromLatin1(c.purchase));
        form->singleSellPriceIncTaxController.setText(QString::fromLatin1(c.sell));
        EXPECT_EQ(form->state().singleProfitPercent, QString::fromLatin1(c.profit)) << c.purchase << " / " << c.sell;
        // The state holds the bare number and the box adds the percent sign; code that computes or
        // sends must read the state.
        EXPECT_EQ(form->singleProfitPercentController.text(), QString::fromLatin1(c.profit) + QStringLiteral(" %"));
        // The prices of a variable product have their own boxes and their own result but must
        // follow the same table.
        form->variablePurchasePriceController.setText(QString::fromLatin1(c.purchase));
        form->variableSellPriceController.setText(QString::fromLatin1(c.sell));
        EXPECT_EQ(form->state().variableProfitPercent, QString::fromLatin1(c.profit));
    }
    // The purchase price including tax enters no computation; the texts keep what was typed.
    auto form = formFor();
    EXPECT_EQ(form->singleProfitPercentController.text(), QStringLiteral("0.00 %"));
    EXPECT_FALSE(form->state().isDirty);
    // If this 50 counted as the purchase price, the empty selling price would turn the profit into
    // -100.00, as in the table's third case.
    form->singlePurchasePriceIncTaxController.setText(QStringLiteral("50"));
    EXPECT_EQ(form->state().singleProfitPercent, QStringLiteral("0.00"));
    form->singlePurchasePriceExTaxController.setText(QStringLiteral("80,5"));
    EXPECT_EQ(form->state().singlePurchasePriceExTax, QStringLiteral("80,5"));
}

TEST(ProductFormState, FirstInitialisationOfAnEditedProductIsDirtyTheSecondClean)
{
    // Loading a product in the constructor already leaves the form dirty before anyone types.
    // Calling initializeState() again on the same product ends clean, so isDirty right after
    // construction does not mean that the user changed something.
    auto form = formFor(variableProduct());
    EXPECT_TRUE(form->state().isDirty);
    EXPECT_EQ(form->state().productName, QStringLiteral("Harbour Shirt"));
    form->initializeState();
    EXPECT_FALSE(form->state().isDirty);
    // Two groups become three rows, one for each value. A row carries the name and id of its
    // group, which is how the payload can put the groups together again.
    ASSERT_EQ(form->state().variationsData.size(), 3);
    EXPECT_EQ(form->state().variationsData[0].templateName, QStringLiteral("Size"));
    EXPECT_EQ(form->state().variationsData[2].productVariationId, 8);
    EXPECT_EQ(form->state().selectedLocations, QList<int>{1});

    auto fresh = formFor();
    EXPECT_FALSE(fresh->state().isDirty);
    // The box is filled first so that emptying it is a real change. The field ends as an empty
    // text, which differs from the unset field of an untouched form, and the form stays dirty
    // although the box looks as it did at the start.
    fresh->skuController.setText(QStringLiteral("A"));
    fresh->skuController.setText(QString());
    EXPECT_EQ(fresh->state().sku, QString()); // an emptied box stores "", not none
    EXPECT_TRUE(fresh->state().isDirty);
}

TEST(ProductFormState, LoadedNamesIdsAndPictures)
{
    Product p = variableProduct();
    // Removes what the form must be able to replace: the name of group 7 (rows 0 and 1), and the
    // name and id of the value in group 8 (row 2). A missing name loads as "Unknown" and an id of
    // 0 as no id at all.
    p.productVariations[0].name.reset();
    p.productVariations[1].variations[0].name.reset();
    p.productVariations[1].variations[0].id = 0;
    p.image = QStringLiteral("img.png");
    Category sub;
    sub.id = 12;
    p.subCategory = sub;
    auto form = formFor(p);
    const auto& rows = form->state().variationsData;
    EXPECT_EQ(rows[0].templateName, QStringLiteral("Unknown"));
    EXPECT_EQ(rows[2].valueName, QStringLiteral("Unknown"));
    EXPECT_FALSE(rows[2].id);
    EXPECT_EQ(form->state().imageUrl, QStringLiteral("img.png"));
    EXPECT_EQ(form->state().subCategoryId, 12);

    // A picked picture is held by identity.
    const PickedImage picture = std::make_shared<PickedImageFile>(PickedImageFile{QStringLiteral("/tmp/a.png")});
    ProductFormFields f;
    f.imageFile = picture;
    form->updateField(f);
    ProductFormState same = form->state();
    EXPECT_EQ(same, form->state());
    // A second object with the same path makes the states differ, because shared pointers compare
    // by address. Picking the same file again therefore counts as a change.
    same.imageFile = std::make_shared<PickedImageFile>(PickedImageFile{QStringLiteral("/tmp/a.png")});
    EXPECT_NE(same, form->state());
}

TEST(ProductFormVariations, OperationsKeepTheirInvariantsAndMarkDirty)
{
    auto form = formFor();
    // Names and values are trimmed before they are compared, so the second "Size" and the second
    // "XL" are duplicates and are ignored. A value for an unknown group, a blank value and the
    // removal of a value that is not there change nothing either. One group with one value is
    // left.
    form->addVariationOptionGroup(QStringLiteral("  Size "));
    form->addVariationOptionGroup(QStringLiteral("Size"));
    form->addVariationOptionValue(QStringLiteral("Size"), QStringLiteral(" XL "));
    form->addVariationOptionValue(QStringLiteral("Size"), QStringLiteral("XL"));
    form->addVariationOptionValue(QStringLiteral("Missing"), QStringLiteral("XL"));
    form->addVariationOptionValue(QStringLiteral("Size"), QStringLiteral("  "));
    form->removeVariationOptionValue(QStringLiteral("Size"), QStringLiteral("S"));
    ASSERT_EQ(form->state().variationOptions.size(), 1u);
    EXPECT_EQ(form->state().variationOptions[0].second, QStringList{QStringLiteral("XL")});
    EXPECT_TRUE(form->state().isDirty);

    // A blank template name falls back to the second argument. Any other name is kept as typed,
    // spaces included; trimming waits until the payload groups the rows.
    form->addVariationTemplate(QStringLiteral("   "), QStringLiteral("Variation Group"));
    form->addVariationTemplate(QStringLiteral(" Colour "), QStringLiteral("Variation Group"));
    EXPECT_EQ(form->state().variationsData[0].templateName, QStringLiteral("Variation Group"));
    EXPECT_EQ(form->state().variationsData[1].templateName, QStringLiteral(" Colour "));
    const auto before = form->state().variationsData;
    // With two rows, index 2 is just past the end and -1 just before the start. Both calls must
    // leave the rows as they are.
    form->updateVariation(2, VariationFormData{});
    form->removeVariation(-1);
    EXPECT_EQ(form->state().variationsData, before);

    // Switching the mode keeps the input of both modes, so a user can look at the other one and
    // come back without losing rows or options.
    form->setVariationMode(QStringLiteral("combinations"));
    form->setVariationMode(QStringLiteral("manual"));
    EXPECT_EQ(form->state().variationsData.size(), 2);
    EXPECT_EQ(form->state().variationOptions.size(), 1u);

    // The list keeps the order of choice. After 1 and 2 it is {1, 2}, the third call takes 1 out,
    // and the fourth appends it again, giving {2, 1}.
    form->toggleLocation(1);
    form->toggleLocation(2);
    form->toggleLocation(1);
    form->toggleLocation(1);
    EXPECT_EQ(form->state().selectedLocations, (QList<int>{2, 1}));

    // An emptied box clears the row's sub-SKU and price.
    VariationFormData row;
    row.subSku = QStringLiteral("S-1");
    row.purchasePrice = QStringLiteral("5");
    // copyWith() takes template name, value name, sub-SKU, purchase price and selling price. For
    // the last three nullopt clears the field and does not mean "leave it", so a caller changing
    // one field must pass the others on. A cleared price is sent as "0".
    const VariationFormData emptied = row.copyWith(QStringLiteral("Size"), QStringLiteral("S"), std::nullopt, std::nullopt,
                                                   QStringLiteral("9"));
    EXPECT_FALSE(emptied.subSku);
    EXPECT_FALSE(emptied.purchasePrice);
    EXPECT_EQ(emptied.toJsonForApiVariationValue().value(QStringLiteral("default_purchase_price")).toString(),
              QStringLiteral("0"));

    // A row typed here sends its selling price and the profit its prices
    // make, not 0 beside 6.00; a loaded row keeps the server's own.
    VariationFormData typed;
    typed.purchasePrice = QStringLiteral("4");
    typed.sellPrice = QStringLiteral("6,00");
    // The comma becomes a point and the profit is worked out from the row: (6 - 4) / 4 is 50.00.
    const QJsonObject sent = typed.toJsonForApiVariationValue();
    EXPECT_EQ(sent.value(QStringLiteral("default_sell_price")).toString(), QStringLiteral("6.00"));
    EXPECT_EQ(sent.value(QStringLiteral("profit_percent")).toString(), QStringLiteral("50.00"));
    VariationFormData loaded = typed;
    // A stored selling price and profit win over computed ones. 40.19 is what 5.6075 makes over 4;
    // working it out from the 6.00 beside it would send 50.00.
    loaded.defaultSellPrice = QStringLiteral("5.6075");
    loaded.profitPercent = QStringLiteral("40.19");
    EXPECT_EQ(loaded.toJsonForApiVariationValue().value(QStringLiteral("default_sell_price")).toString(),
              QStringLiteral("5.6075"));
    EXPECT_EQ(loaded.toJsonForApiVariationValue().value(QStringLiteral("profit_percent")).toString(), QStringLiteral("40.19"));
}

// --- payload -----------------------------------------------------------------

struct PayloadCase {
    const char* name;
    // Builds the form inside the loop, so that a failure while filling it is reported under its
    // case's name as well.
    std::function<std::unique_ptr<ProductFormNotifier>()> form;
    // Returns void because the ASSERT macros need it. A failed one leaves just this check, and the
    // table goes on with the next case.
    std::function<void(const QJsonObject&)> check;
};

TEST(ProductFormPayload, PayloadTable)
{
    const std::vector<PayloadCase> cases{
        {"single new without prices",
         [] {
             auto f = formFor();
             f->productNameController.setText(QStringLiteral("  Tea "));
             return f;
         },
         [](const QJsonObject& p) {
             EXPECT_EQ(p.value("name").toString(), QStringLiteral("Tea"));
             EXPECT_FALSE(p.contains("sku"));
             EXPECT_FALSE(p.contains("unit_id"));
             EXPECT_EQ(p.value("enable_stock").toInt(), 1);
             EXPECT_EQ(p.value("barcode_type").toString(), QStringLiteral("C128"));
             // An unset price of a single product is sent as null under its key, whereas an unset
             // SKU or unit is left out altogether.
             for (const char* key : {"single_variation_id", "single_dpp", "single_dpp_inc_tax", "single_dsp_inc_tax",
                                     "dpp_inc_tax", "single_dsp"}) {
                 EXPECT_TRUE(p.contains(key)) << key;
                 EXPECT_TRUE(p.value(key).isNull()) << key;
             }
             EXPECT_EQ(p.value("profit_percent").toString(), QStringLiteral("0.00"));
             EXPECT_TRUE(p.value("product_locations").isArray());
         }},
        {"single edit with a comma price and stock off",
         [] {
             auto f = formFor(singleProduct());
             f->singlePurchasePriceExTaxController.setText(QStringLiteral("80,5"));
             f->singleSellPriceIncTaxController.setText(QStringLiteral("100"));
             // Fields left unset in ProductFormFields are not touched by updateField(), so
             // switching the stock off keeps the prices typed above.
             ProductFormFields fields;
             fields.enableStock = false;
             f->updateField(fields);
             return f;
         },
         [](const QJsonObject& p) {
             EXPECT_EQ(p.value("single_variation_id").toInt(), 55);
             EXPECT_EQ(p.value("single_dpp").toString(), QStringLiteral("80.5"));
             // The price typed into the box including tax is what goes out as single_dsp.
             EXPECT_EQ(p.value("single_dsp").toString(), QStringLiteral("100"));
             EXPECT_EQ(p.value("profit_percent").toString(), QStringLiteral("24.22"));
             EXPECT_EQ(p.value("enable_stock").toInt(), 0);
         }},
        {"variable manual with blank rows",
         [] {
             auto f = formFor();
             ProductFormFields t;
             t.productType = QStringLiteral("variable");
             f->updateField(t);
             // "Size " and "Size" differ as rows but must end in one group, in the place where the
             // name first appeared. "Blank" gets no value below and must vanish from the payload,
             // which leaves two groups out of four rows.
             f->addVariationTemplate(QStringLiteral("Size "), {});
             f->addVariationTemplate(QStringLiteral("Colour"), {});
             f->addVariationTemplate(QStringLiteral("Size"), {});
             f->addVariationTemplate(QStringLiteral("Blank"), {});
             // A copy taken before the updates. It stays usable for all three because
             // updateVariation() replaces a row in place and shifts none.
             const auto rows = f->state().variationsData;
             f->updateVariation(0, rows[0].copyWith(rows[0].templateName, QStringLiteral("S"), std::nullopt,
                                                    QStringLiteral(" 5,5 "), QStringLiteral("9")));
             f->updateVariation(1, rows[1].copyWith(rows[1].templateName, QStringLiteral("Red"), QStringLiteral("R-1"),
                                                    std::nullopt, std::nullopt));
             f->updateVariation(2, rows[2].copyWith(rows[2].templateName, QStringLiteral("M"), std::nullopt, std::nullopt,
                                                    std::nullopt));
             return f;
         },
         [](const QJsonObject& p) {
             const QJsonArray groups = p.value("product_variation").toArray();
             ASSERT_EQ(groups.size(), 2);
             EXPECT_EQ(groups[0].toObject().value("name").toString(), QStringLiteral("Size"));
             const QJsonArray size = groups[0].toObject().value("variations").toArray();
             ASSERT_EQ(size.size(), 2);
             // Just the comma is exchanged in a price text; spaces typed around it stay in what is
             // sent.
             EXPECT_EQ(size[0].toObject().value("default_purchase_price").toString(), QStringLiteral(" 5.5 "));
             EXPECT_EQ(size[0].toObject().value("sell_price_inc_tax").toString(), QStringLiteral("9"));
             EXPECT_EQ(size[1].toObject().value("value").toString(), QStringLiteral("M"));
             EXPECT_EQ(size[1].toObject().value("default_purchase_price").toString(), QStringLiteral("0"));
             // A row without an id is a new value. The key must be absent, not 0 or null.
             EXPECT_FALSE(size[1].toObject().contains("id"));
             EXPECT_EQ(groups[1].toObject().value("variations").toArray()[0].toObject().value("sub_sku").toString(),
                       QStringLiteral("R-1"));
             EXPECT_FALSE(p.contains("product_variation_edit"));
         }},
        {"variable combinations with 0 defaults",
         [] {
             auto f = formFor();
             ProductFormFields t;
             t.productType = QStringLiteral("variable");
             f->updateField(t);
             f->setVariationMode(QStringLiteral("combinations"));
             f->addVariationOptionGroup(QStringLiteral("Size"));
             f->addVariationOptionValue(QStringLiteral("Size"), QStringLiteral("S"));
             f->addVariationOptionGroup(QStringLiteral("Colour"));
             return f;
         },
         [](const QJsonObject& p) {
             // Empty default prices of a variable product go out as "0", unlike those of a single
             // product, which go out as null.
             for (const char* key : {"variable_default_purchase_price", "variable_dpp_inc_tax",
                                     "variable_default_sell_price", "variable_sell_price_inc_tax"})
                 EXPECT_EQ(p.value(key).toString(), QStringLiteral("0")) << key;
             // A group without values is kept with an empty list. Colour comes first because the
             // keys are sorted, though Size was added first.
             EXPECT_EQ(json(p.value("variation_options")), QStringLiteral("{\"Colour\":[],\"Size\":[\"S\"]}"));
             EXPECT_FALSE(p.contains("product_variation"));
         }},
        {"variable edit: an added row, a new group, a comma price, an emptied box",
         [] {
             auto f = formFor(variableProduct());
             auto rows = f->state().variationsData;
             f->updateVariation(0, rows[0].copyWith(rows[0].templateName, rows[0].valueName, std::nullopt,
                                                    QStringLiteral("6,25"), std::nullopt));
             f->addVariationTemplate(QStringLiteral("Size"), {});
             // Reads the row from the state again, since the copy in rows was taken before the row
             // was added and ends at index 2.
             f->updateVariation(3, f->state().variationsData[3].copyWith(QStringLiteral("Size"), QStringLiteral("L"),
                                                                         std::nullopt, std::nullopt, std::nullopt));
             f->addVariationTemplate(QStringLiteral("Fit"), {});
             f->updateVariation(4, f->state().variationsData[4].copyWith(QStringLiteral("Fit"), QStringLiteral("Slim"),
                                                                         std::nullopt, std::nullopt, std::nullopt));
             return f;
         },
         [](const QJsonObject& p) {
             const QJsonObject edits = p.value("product_variation_edit").toObject();
             // Existing groups are keyed by their id as text, and group 8 is sent although nothing
             // in it changed.
             ASSERT_EQ(edits.keys(), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
             const QJsonObject size = edits.value("7").toObject();
             EXPECT_EQ(size.value("name").toString(), QStringLiteral("Size"));
             const QJsonObject small = size.value("variations_edit").toObject().value("71").toObject();
             EXPECT_EQ(small.value("default_purchase_price").toString(), QStringLiteral("6.25"));
             EXPECT_EQ(small.value("sell_price_inc_tax").toString(), QStringLiteral("0"));
             EXPECT_TRUE(small.value("sub_sku").isNull());
             EXPECT_EQ(small.value("id").toInt(), 71);
             EXPECT_TRUE(size.value("variations_edit").toObject().contains("72"));
             // The new value "L" has no id but shares the name of group 7, so it travels inside
             // that group's entry under variations, beside the edited 71 and 72. "Fit" matches no
             // existing group and goes to product_variation instead.
             ASSERT_EQ(size.value("variations").toArray().size(), 1);
             EXPECT_EQ(size.value("variations").toArray()[0].toObject().value("value").toString(), QStringLiteral("L"));
             const QJsonArray added = p.value("product_variation").toArray();
             ASSERT_EQ(added.size(), 1);
             EXPECT_EQ(added[0].toObject().value("name").toString(), QStringLiteral("Fit"));
         }},
        {"variable edit: two groups with one group id are merged",
         [] {
             auto f = formFor(variableProduct());
             auto rows = f->state().variationsData;
             // "M" renamed into a group of its own name keeps its group id.
             f->updateVariation(1, rows[1].copyWith(QStringLiteral("Sizes"), rows[1].valueName, rows[1].subSku,
                                                    rows[1].purchasePrice, rows[1].sellPrice));
             return f;
         },
         [](const QJsonObject& p) {
             const QJsonObject edits = p.value("product_variation_edit").toObject();
             ASSERT_EQ(edits.keys(), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
             const QJsonObject size = edits.value("7").toObject().value("variations_edit").toObject();
             EXPECT_EQ(size.keys(), (QStringList{QStringLiteral("71"), QStringLiteral("72")}));
             EXPECT_FALSE(p.contains("product_variation"));
         }},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = c.form();
        c.check(form->buildPayload());
    }
}

// --- save --------------------------------------------------------------------

class ProductFormSaveTest : public CatalogueSandboxTest
{
protected:
    std::unique_ptr<ProductFormNotifier> form(std::optional<Product> product = std::nullopt)
    {
        ++edits_;
        // The repository is looked up when the form asks for it, not when the form is built. The
        // last argument is called after a successful save, and saved_ counts those calls. Both
        // lambdas capture the fixture, so a form must not outlive its test.
        return std::make_unique<ProductFormNotifier>([this]() -> ProductRepository& { return repository(); },
                                                     std::move(product), [this] { ++saved_; });
    }
    QList<QueuedOperation> queue()
    {
        // Ordered by id, so the operations come in the order in which they were queued.
        return db().runBlocking([](Connection& c) {
            return queuedOperationsTable.select(c, Query().orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
        });
    }
    int edits_ = 0;
    int saved_ = 0;
};

TEST_F(ProductFormSaveTest, ChecksComeFirstInOrder)
{
    // Each step repairs just what the last message named, so the next check in line shows: the
    // name (blanks do not count), then the location, then the unit.
    auto f = form();
    f->productNameController.setText(QStringLiteral("   "));
    await(f->saveProduct());
    EXPECT_EQ(f->state().errorMessage, QStringLiteral("Product name is required."));
    f->productNameController.setText(QStringLiteral("Tea"));
    await(f->saveProduct());
    EXPECT_EQ(f->state().errorMessage, QStringLiteral("At least one location must be selected."));
    ProductFormFields service;
    // A service needs no location: the same form, still without one, now gets as far as the unit
    // check.
    service.productType = QStringLiteral("service");
    f->updateField(service);
    await(f->saveProduct());
    EXPECT_EQ(f->state().errorMessage, QStringLiteral("Unit field is required. Please select a unit."));
    EXPECT_FALSE(f->state().isLoading);
    // A refused save must leave no trace: no saved callback and nothing queued.
    EXPECT_EQ(saved_, 0);
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(ProductFormSaveTest, NewProductIsStoredWithPointPricesAndQueuedOnce)
{
    // Offline, the save has to end in the local tables and the queue, where the test can read what
    // was stored and what is to be sent.
    context_.online = [] { return false; };
    rebuild();
    auto f = form();
    f->productNameController.setText(QStringLiteral("Oat Milk"));
    f->singlePurchasePriceExTaxController.setText(QStringLiteral("80,5"));
    f->singleSellPriceIncTaxController.setText(QStringLiteral("100"));
    ProductFormFields unit;
    unit.unitId = std::optional<int>(1);
    f->updateField(unit);
    // The location and the unit above are needed to get past the checks that come before storing.
    f->toggleLocation(1);
    await(f->saveProduct());
    EXPECT_TRUE(f->state().isSaveSuccess) << f->state().errorMessage.value_or(QString()).toStdString();
    EXPECT_FALSE(f->state().isDirty);
    EXPECT_EQ(saved_, 1);
    const auto ops = queue();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("createProduct"));
    EXPECT_TRUE(ops[0].payload->contains(QStringLiteral("\"single_dpp\":\"80.5\"")));
    // The payload holds the price as text but the table as a number, so the comma has to be
    // converted on both ways. If no row was stored, the 0 fallback fails the comparison.
    EXPECT_DOUBLE_EQ(db().runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT default_purchase_price FROM variations")).value_or(SqlValue(0)).toDouble();
    }),
                     80.5);
}

TEST_F(ProductFormSaveTest, OfflineEditUpdatesTheStoredVariations)
{
    // The download has to come before going offline: the edit needs stored variations that carry
    // server ids, by which they are looked up again below.
    await(repository().forceFullProductSync());
    const qint64 localId = scalar(QStringLiteral("SELECT local_id FROM products_table WHERE type = 'variable' LIMIT 1"));
    ASSERT_GT(localId, 0);
    context_.online = [] { return false; };
    rebuild();
    // As the list hands it over: assembled with its locations.
    const auto stored = await(repository().productDao().getProductByLocalId(localId));
    ASSERT_TRUE(stored);
    const auto products = await(repository().buildProductsFromDbEntities({*stored}));
    ASSERT_EQ(products.size(), 1);
    auto f = form(products.first());
    const auto rows = f->state().variationsData;
    ASSERT_GE(rows.size(), 2);
    ASSERT_TRUE(rows[0].id);
    f->updateVariation(0, rows[0].copyWith(rows[0].templateName, QStringLiteral("Small"), QStringLiteral("NEW-SKU"),
                                           QStringLiteral("4,5"), QStringLiteral("12,75")));
    // Passes the row's own name and prices on, so that the emptied sub-SKU is the one change in
    // this row.
    f->updateVariation(1, rows[1].copyWith(rows[1].templateName, rows[1].valueName, std::nullopt, rows[1].purchasePrice,
                                           rows[1].sellPrice));
    await(f->saveProduct());
    ASSERT_TRUE(f->state().isSaveSuccess) << f->state().errorMessage.value_or(QString()).toStdString();
    const auto row = await(repository().variationDao().getVariationByServerId(*rows[0].id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, QStringLiteral("Small"));
    EXPECT_EQ(row->subSku, QStringLiteral("NEW-SKU"));
    // Typed as 12,75 and 4,5. Both numbers have an exact binary form, so a plain comparison is
    // enough.
    EXPECT_EQ(row->sellPriceIncTax, 12.75);
    EXPECT_EQ(row->defaultPurchasePrice, 4.5);
    const auto second = await(repository().variationDao().getVariationByServerId(*rows[1].id));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->subSku); // the emptied sub-SKU is cleared
    const auto ops = queue();
    // Two edited rows of one product make one queued update, not one for each row.
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("updateProduct"));
}

TEST_F(ProductFormSaveTest, FailedSaveKeepsTheInputAndShowsTheMessage)
{
    Product orphan = singleProduct();
    // With a server id but no local id the product passes the form's checks and fails in the save
    // itself. The location is chosen for the same reason, as this product has none.
    orphan.localId.reset();
    auto f = form(orphan);
    f->toggleLocation(1);
    f->singleSellPriceIncTaxController.setText(QStringLiteral("14"));
    // Remembered before the save because a failure must leave the flag as it was; clearing it
    // would tell the user that the input is stored.
    const bool dirty = f->state().isDirty;
    await(f->saveProduct());
    EXPECT_EQ(f->state().errorMessage, QStringLiteral("Cannot update a product without a localId."));
    EXPECT_FALSE(f->state().isSaveSuccess);
    EXPECT_FALSE(f->state().isLoading);
    EXPECT_EQ(f->state().isDirty, dirty);
    EXPECT_EQ(f->state().singleSellPriceIncTax, QStringLiteral("14"));
    EXPECT_EQ(saved_, 0);
}

} // namespace

// Prices come from the server with four decimals; the form shows them at the
// business precision without dropping a digit that counts.
TEST(ProductFormPrices, LoadedPricesShowAtTheBusinessPrecision)
{
    struct Case {
        const char* stored;
        int precision;
        const char* shown;
    };
    // Zeros at the end are cut down to the precision but other digits stay: 5.1250 at 2 shows
    // 5.125. At precision 0 the separator goes too, and a comma stays a comma. A text without
    // decimals is not padded, so 7 stays 7, and an empty or unreadable text comes back unchanged.
    const Case cases[] = {{"5.0000", 2, "5.00"}, {"5.1250", 2, "5.125"}, {"5.0000", 0, "5"}, {"12,5000", 3, "12,500"},
                          {"7", 2, "7"},         {"abc", 2, "abc"},      {"", 2, ""},       {"-3.5000", 2, "-3.50"}};
    for (const Case& c : cases)
        EXPECT_EQ(product_form::shownPrice(QString::fromLatin1(c.stored), c.precision), QString::fromLatin1(c.shown))
            << c.stored << " at " << c.precision;
}
