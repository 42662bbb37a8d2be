// The data behind the product screens: the stock history answer as the page
// reads it, the bulk edit's changes and payload, and the list's export.

#include "features/products/models/stock_history.h"
#include "features/products/providers/bulk_edit_provider.h"
#include "features/products/providers/product_list_export.h"
#include "test_support/await_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Malformed JSON raises no error here: fromJson gives a null document, whose object() is empty. A
// typo in one of the literals below therefore shows up as missing keys, not as a parse failure.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

TEST(StockHistoryAnswer, SummaryValuesAreShownAsTheServerWroteThem)
{
    // One value of each kind: a whole number, a fraction, a null and a text. The text keeps its
    // trailing zeros ("7.5000"), while the number 7.5 has none to keep.
    const QJsonObject answer = parse(R"({"stock_summary": {"current_stock": 7, "total_purchase": 7.5,
                                          "total_sold": null, "total_adjusted": "7.5000"}})");
    EXPECT_EQ(stock_history::summaryValue(answer, "current_stock"), "7");
    EXPECT_EQ(stock_history::summaryValue(answer, "total_purchase"), "7.5");
    EXPECT_EQ(stock_history::summaryValue(answer, "total_sold"), "0");
    EXPECT_EQ(stock_history::summaryValue(answer, "total_adjusted"), "7.5000");
    // A summary of the wrong shape, here an array, reads like a missing one: "0", with no
    // exception.
    EXPECT_EQ(stock_history::summaryValue(parse(R"({"stock_summary": [1]})"), "current_stock"), "0");
    EXPECT_EQ(stock_history::summaryValue(QJsonObject(), "current_stock"), "0");
}

TEST(StockHistoryAnswer, MovementsAreReadLenientlyAndFilteredByReferenceAndType)
{
    // Seven entries, of which the last is a plain string and is dropped, so six movements remain.
    // They keep the order of the answer, and the indexes below count on it.
    const QJsonObject answer = parse(R"({"stock_history": [
        {"type": "sell", "type_label": "Sell", "quantity_change": "-2.5", "stock": 10, "invoice_no": "inv-0042",
         "date": "2024-03-05T14:07:00"},
        {"type": "purchase", "quantity_change": 4, "stock": "12.50", "invoice_no": null, "ref_no": "PO-INV-7"},
        {"type": "sell_return", "quantity_change": "many", "ref_no": "SR-1", "date": "not a date"},
        {"type": "SELL", "type_label": "", "quantity_change": 1},
        {"type": null, "type_label": null},
        {"type": "gift", "type_label": ""},
        "not an object"
    ]})");
    const QList<stock_history::Movement> all = stock_history::movements(answer);
    // ASSERT rather than EXPECT, because the lines below index up to all[5] and would read past
    // the end of a shorter list.
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all[0].date, "Mar 05, 2024");
    EXPECT_EQ(all[0].time, "14:07");
    // The month in the screen's language.
    const QLocale french(QLocale::French);
    EXPECT_EQ(stock_history::movements(answer, french)[0].date,
              french.toString(QDate(2024, 3, 5), QStringLiteral("MMM dd, yyyy")));
    // If both languages wrote this month alike, the check above would pass even with the locale
    // argument ignored; this one rules that out.
    EXPECT_NE(stock_history::movements(answer, french)[0].date, all[0].date);
    EXPECT_DOUBLE_EQ(all[0].quantityChange, -2.5);
    EXPECT_EQ(all[1].reference, "PO-INV-7") << "ref_no stands in for a null invoice_no";
    EXPECT_EQ(all[1].typeLabel, "purchase") << "a null label shows the type";
    EXPECT_DOUBLE_EQ(all[1].stock, 12.5);
    EXPECT_DOUBLE_EQ(all[2].quantityChange, 0) << "a text that is no number reads 0";
    EXPECT_TRUE(all[2].date.isEmpty());
    EXPECT_EQ(all[3].typeLabel, "") << "a known type keeps its empty label";
    // The colour lookup takes "SELL" for a sale, although the "sell" filter below leaves the same
    // movement out.
    EXPECT_EQ(stock_history::typeColour(all[3].type), stock_history::typeColour("sell"));
    EXPECT_EQ(all[4].type, "unknown");
    EXPECT_EQ(all[5].typeLabel, "gift") << "an unknown type's empty label is its type";

    // The search ignores case and matches anywhere in the reference: "INV" finds both "inv-0042"
    // and "PO-INV-7". An empty search also keeps movements without a reference, hence the three ""
    // entries under "all".
    struct Case {
        const char* search;
        const char* type;
        QStringList references;
    } cases[] = {
        {"INV", "all", {"inv-0042", "PO-INV-7"}},
        {"", "sell", {"inv-0042"}}, // "SELL" in capitals and "sell_return" are not sales here
        {"", "purchase", {"PO-INV-7"}},
        {"", "all", {"inv-0042", "PO-INV-7", "SR-1", "", "", ""}},
        {"nothing", "all", {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const stock_history::Movement& m : stock_history::filtered(all, c.search, c.type))
            got << m.reference;
        EXPECT_EQ(got, c.references) << c.search << " / " << c.type;
    }
}

// Category 1 and tax 2 are fixed for every product, and the bulk edit test relies on both.
// Locations get only an id; a test that needs their names sets them afterwards.
Product product(int id, std::optional<int> brand, QList<int> locations)
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("P%1").arg(id);
    p.brandId = brand;
    p.categoryId = 1;
    p.taxId = 2;
    for (int l : locations) {
        BusinessLocation location;
        location.id = l;
        p.productLocations.append(location);
    }
    return p;
}

// The backend's functions capture `this`, so the fake must stay in place and outlive the notifier
// that holds them. They read the fields at call time, which lets a test switch `fail` between two
// saves.
struct FakeBackend {
    QList<Product> stored;
    QList<QJsonObject> sent;
    bool fail = false;

    BulkEditBackend backend()
    {
        BulkEditBackend b;
        b.load = [this](QList<qint64> ids) -> QCoro::Task<QList<Product>> {
            QList<Product> out;
            // Rows come back in stored order, not in the order of the ids, and an unknown id is
            // skipped without an error.
            for (const Product& p : stored)
                if (ids.contains(p.id))
                    out.append(p);
            co_return out;
        };
        b.save = [this](QJsonObject body) -> QCoro::Task<void> {
            // Recorded before the failure is thrown, so `sent` counts attempts, not successes.
            sent.append(body);
            if (fail)
                throw AppException(QStringLiteral("Bulk update is not available offline."));
            // With no co_await in the body, this is what makes the lambda a coroutine, so the
            // exception above travels in the task to whoever awaits it.
            co_return;
        };
        return b;
    }
};

TEST(BulkEdit, OnlyRealChangesAreSentAndAFailedSaveKeepsEverything)
{
    FakeBackend server;
    server.stored = {product(12, 5, {1, 3}), product(13, std::nullopt, {1})};
    BulkEditNotifier edit(server.backend(), {12, 13, 99});
    awaitTask(edit.loadProducts());
    ASSERT_FALSE(edit.state().isLoading);
    EXPECT_EQ(edit.state().products.size(), 2) << "a product no longer stored has no row";

    // Save without a change calls nothing.
    EXPECT_FALSE(awaitTask(edit.saveChanges()));
    EXPECT_TRUE(server.sent.isEmpty());

    edit.updateProductField(12, "brand_id", 7);
    edit.updateProductField(12, "product_locations", QJsonArray{1});
    edit.updateProductField(12, "category_id", 1);                   // the product's own: no change
    edit.updateProductField(13, "tax", QJsonValue(QJsonValue::Null)); // "Please Select": nothing
    edit.updateProductField(13, "brand_id", 4);
    edit.updateProductField(13, "brand_id", QJsonValue(QJsonValue::Null)); // taken back
    // Product 12 goes from brand 5 to 7 and from locations 1 and 3 to 1 alone. Nothing is left of
    // the choices for product 13, so it has no key at all, not an empty object.
    const QJsonObject expected{{"12", QJsonObject{{"brand_id", 7}, {"product_locations", QJsonArray{1}}}}};
    EXPECT_EQ(edit.payload(), expected);
    // products[1] is product 13. With its tax choice empty, the value shown falls back to the
    // product's own tax, 2.
    EXPECT_EQ(BulkEditNotifier::currentValue(edit.state().products[1], edit.state().changes.value(13), "tax").toInt(), 2);

    server.fail = true;
    // The failure reaches the caller as an exception and also stays in the state as the error
    // text.
    EXPECT_THROW(awaitTask(edit.saveChanges()), std::exception);
    EXPECT_EQ(edit.state().error, QStringLiteral("Bulk update is not available offline."));
    EXPECT_EQ(edit.state().products.size(), 2) << "the rows stay after a failed save";
    EXPECT_EQ(edit.payload(), expected) << "and so do the choices";
    EXPECT_FALSE(edit.state().isSaving);

    server.fail = false;
    // No field is set again before this retry: the kept choices alone make up the body. Two bodies
    // are then recorded, the failed attempt and this one.
    EXPECT_TRUE(awaitTask(edit.saveChanges()));
    EXPECT_FALSE(edit.state().error);
    ASSERT_EQ(server.sent.size(), 2);
    EXPECT_EQ(server.sent.last(), expected);
}

TEST(ProductExport, TenColumnsAndPurchasePricesOnlyWithTheRight)
{
    Product withPrices = product(1, 5, {1, 2});
    withPrices.sku = QStringLiteral("SKU1");
    withPrices.type = QStringLiteral("single");
    withPrices.enableStock = true;
    withPrices.productLocations[0].name = QStringLiteral("Main Store");
    withPrices.productLocations[1].name = QStringLiteral("Airport Kiosk");
    VariationDetail v;
    // The prices without and with tax differ, so the export shows which one it took.
    v.defaultPurchasePrice = QStringLiteral("8");
    v.dppIncTax = QStringLiteral("9.52");
    v.sellPriceIncTax = QStringLiteral("14.28");
    VariationLocationDetail a, b;
    a.locationId = 1;
    a.qtyAvailable = 15;
    b.locationId = 2;
    b.qtyAvailable = 2.5;
    // Copied by value, as are the two levels below: a, b and v must be complete before they are
    // put into the next one.
    v.variationLocationDetails = {a, b};
    ProductVariation group;
    group.variations = {v};
    withPrices.productVariations = {group};
    // The opposite case: no locations, no variations, and enableStock left at its default.
    Product bare = product(2, std::nullopt, {});
    bare.type = QStringLiteral("variable");
    bare.sku = QStringLiteral("SKU2");

    // The expected cells go through the same format, so the checks are about which amount is
    // exported, not how it is written.
    MoneyFormat money;
    money.locale = QLocale(QLocale::English);
    const TableExportData full = productExportTable({withPrices, bare}, true, money);
    EXPECT_EQ(full.title, "Products");
    EXPECT_EQ(full.headers, (QStringList{"Product", "Business Location", "Unit Purchase Price", "Selling Price",
                                         "Current stock", "Product Type", "Category", "Brand", "Tax", "SKU"}));
    ASSERT_EQ(full.rows.size(), 2);
    EXPECT_EQ(full.rows[0][1].toString(), "Main Store, Airport Kiosk");
    EXPECT_EQ(full.rows[0][2].toString(), money.format(9.52)) << "the purchase price with tax comes first";
    EXPECT_EQ(full.rows[0][3].toString(), money.format(14.28));
    EXPECT_DOUBLE_EQ(full.rows[0][4].toDouble(), 17.5) << "stock of every location";
    EXPECT_EQ(full.rows[1][2].toString(), money.format(0)) << "no variation exports 0";
    EXPECT_EQ(full.rows[1][4].toString(), "") << "no stock management exports an empty cell";

    // Without the right the column leaves both the headers and the rows, ten becoming nine, and
    // later cells move one to the left: the selling price goes from index 3 to 2.
    const TableExportData limited = productExportTable({withPrices, bare}, false, money);
    EXPECT_FALSE(limited.headers.contains("Unit Purchase Price"));
    EXPECT_EQ(limited.headers.size(), 9);
    for (const QVariantList& row : limited.rows)
        EXPECT_EQ(row.size(), 9);
    EXPECT_EQ(limited.rows[0][2].toString(), money.format(14.28));
}

} // namespace
