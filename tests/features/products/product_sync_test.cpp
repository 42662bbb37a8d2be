/*
 * Checks what happens to product edits made on this device: each is written to the local database,
 * put in a queue of operations, and later replayed against a sandbox server whose own database the
 * tests read directly. Most tests therefore compare two stores, with `scalar` and the repository's
 * reads for the local side and `serverScalar` for the server. Order matters in them: an operation
 * is queued by the repository call, read back through `queue()`, and only changes the server once
 * `replay()` has handled it. A second group covers actions that skip the queue, go straight to the
 * server, and are refused when offline.
 */
#include "core/database/queued_operation_dao.h"
#include "features/products/products_test_support.h"
#include "features/products/sync/product_sync_handler.h"
#include "features/products/models/stock_history.h"

using namespace producttest;

namespace {

// Fixture for the queued edits. It starts with no catalogue downloaded, so a test that needs the
// seeded products calls `forceFullProductSync()` itself, and a freshly created product is
// otherwise alone in the local tables.
class ProductEditsTest : public CatalogueSandboxTest
{
protected:
    // Reads the queue from the database anew on each call, so a list kept in a variable doesn't
    // see operations added later.
    QList<QueuedOperation> queue()
    {
        // Ascending id gives the order of queueing: `first()` is the oldest operation and `last()`
        // the one just added. The tests rely on this to pick the right operation after several
        // edits.
        return db().runBlocking([](Connection& c) {
            return queuedOperationsTable.select(c, Query().orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
        });
    }
    // True means the operation is finished, false that it has to wait, as an update does while its
    // product's create is unsent.
    bool replay(const QueuedOperation& op) { return handleQueued(op); }
    // Form data for a single product. Location 2 is listed twice on purpose: the tests expect two
    // stock rows and two locations from these three entries, so duplicates must be dropped.
    static QJsonObject single(const QString& name, const QString& sku)
    {
        return {{"name", name}, {"type", "single"}, {"sku", sku}, {"enable_stock", 1}, {"single_dpp", "8"},
                {"single_dsp", "10"}, {"single_dsp_inc_tax", "11.90"}, {"product_locations", QJsonArray{1, 2, 2}}};
    }
};

// Follows one create through its whole life: stored locally under a local id, queued, sent, then
// tied to the server's ids.
TEST_F(ProductEditsTest, CreateStoresQueuesAndReplays)
{
    // The spaces around the SKU are part of the test: " OAT-1 " has to be stored as "OAT-1", or
    // the later lookup by `sub_sku` on the server would miss it.
    const Product created = await(repository().createProduct(single(QStringLiteral("Oat Milk"), QStringLiteral(" OAT-1 "))));
    EXPECT_TRUE(created.isLocalOnly);
    EXPECT_EQ(created.sku, QStringLiteral("OAT-1"));
    EXPECT_EQ(created.syncStatus, SyncStatus::syncing);
    EXPECT_EQ(syncRequests_, 1);
    // Locations 1, 2, 2 give two rows, one for each distinct location, before anything has been
    // sent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table WHERE product_local_id = ?"),
                     {*created.localId}),
              2);
    const auto ops = queue();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops.first().operationType, QStringLiteral("createProduct"));
    // The form data holds no business id, so its presence here shows that `createProduct` adds it
    // to the queued payload.
    const QJsonObject payload = QJsonDocument::fromJson(ops.first().payload->toUtf8()).object();
    EXPECT_EQ(payload.value(QStringLiteral("business_id")).toInt(), 1);

    EXPECT_TRUE(replay(ops.first()));
    const auto synced = await(repository().getProductDetailsByLocalId(*created.localId));
    ASSERT_TRUE(synced);
    EXPECT_FALSE(synced->isLocalOnly);
    EXPECT_EQ(synced->syncStatus, SyncStatus::success);
    const qint64 serverId = synced->id;
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM products WHERE name = 'Oat Milk'"), 1);
    // The local variation must take over the id the server gave its counterpart, found here by the
    // sub-SKU, which for a single product equals the product's SKU.
    EXPECT_EQ(synced->firstVariation()->id, serverScalar("SELECT id FROM variations WHERE sub_sku = 'OAT-1'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM product_locations WHERE product_id = ?"), {serverId}), 2);
    // Its stock rows learn the variation's server id, so sales and downloads find them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table WHERE variation_server_id = ?"),
                     {synced->firstVariation()->id}),
              2);
    // A second replay of the same create does not post the product again.
    EXPECT_TRUE(replay(ops.first()));
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM products WHERE name = 'Oat Milk'"), 1);
}

// A product made here is found by every search of the catalogue at once, and
// after its create is sent and the catalogue downloaded it still holds one
// stock row per variation and location (the row made here, taken over).
TEST_F(ProductEditsTest, AProductMadeHereIsFoundAtOnceAndCountedOnceAfterADownload)
{
    QJsonObject data = single(QStringLiteral("Day Candle"), QStringLiteral("DAY001"));
    const Product created = await(repository().createProduct(data));
    // One term matches a word of the name in another case, the other is the exact SKU; both search
    // methods must find the product before any replay.
    for (const QString& term : {QStringLiteral("candle"), QStringLiteral("DAY001")}) {
        EXPECT_EQ(await(repository().searchProductsToBuy(1, term)).size(), 1) << term.toStdString();
        EXPECT_EQ(await(repository().getProductsForPurchases(1, 20, term)).size(), 1) << term.toStdString();
    }
    EXPECT_TRUE(replay(queue().first()));
    const qint64 variation = serverScalar("SELECT id FROM variations WHERE sub_sku = 'DAY001'");
    // Gives the server a stock of 4 that the local row doesn't have yet, so the totals below can
    // only be right if the download updated the existing row.
    server_->database().exec("UPDATE variation_location_details SET qty_available = 4 WHERE variation_id = ? AND location_id = 1",
                             {variation});
    await(repository().forceFullProductSync());
    // Still two rows, for locations 1 and 2. Had the download inserted its own rows beside the
    // local ones, there would be more and stock could be counted twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table WHERE product_local_id = ?"),
                     {*created.localId}),
              2);
    const auto details = await(repository().getProductDetailsByLocalId(*created.localId));
    ASSERT_TRUE(details);
    EXPECT_DOUBLE_EQ(details->totalQuantityForLocation(1), 4.0);
    // 4 at location 1 plus 0 at location 2.
    EXPECT_DOUBLE_EQ(details->totalQuantity(), 4.0);
    EXPECT_EQ(details->firstVariation()->variationLocationDetails.size(), 2);
}

// What the server makes of an add and an edit reaches both stores: the SKU
// it gives a product added without one, the purchase price with tax as
// typed, the group name of variable values, and prices and values edited later.
TEST_F(ProductEditsTest, AddsAndEditsKeepSkuGroupNamesAndPricesOnBothSides)
{
    QJsonObject tea = single(QStringLiteral("Mint Tea"), QString());
    // Removes the key altogether, since `single()` would otherwise send an empty SKU instead of
    // none.
    tea.remove(QStringLiteral("sku"));
    tea.insert(QStringLiteral("single_dpp_inc_tax"), QStringLiteral("86.14"));
    const Product added = await(repository().createProduct(tea));
    // Prices are kept as text with four decimals, so the typed "86.14" reads back as "86.1400".
    EXPECT_EQ(added.firstVariation()->dppIncTax, QStringLiteral("86.1400")) << "shown again by the form before a download";
    EXPECT_TRUE(replay(queue().first()));
    const auto teaSynced = await(repository().getProductDetailsByLocalId(*added.localId));
    ASSERT_TRUE(teaSynced);
    EXPECT_FALSE(teaSynced->sku.isEmpty());
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM products WHERE name = 'Mint Tea' AND sku = '" + teaSynced->sku.toStdString()
                           + "'"),
              1);
    // Compared as whole hundredths, 86.14 becoming 8614, so the check doesn't depend on how the
    // server's database formats the price.
    EXPECT_EQ(serverScalar("SELECT CAST(dpp_inc_tax * 100 AS INTEGER) FROM variations WHERE product_id = "
                           + std::to_string(teaSynced->id)),
              8614);

    const QJsonObject shirt{{"name", "Walk Shirt"}, {"type", "variable"}, {"sku", "WSH"}, {"enable_stock", 1},
                            {"product_locations", QJsonArray{1}},
                            {"product_variation",
                             QJsonArray{QJsonObject{{"name", "Size"},
                                                    {"variations", QJsonArray{QJsonObject{{"value", "M"}, {"sell_price_inc_tax", "15"}},
                                                                              QJsonObject{{"value", "L"}, {"sell_price_inc_tax", "18"}}}}}}}};
    const Product made = await(repository().createProduct(shirt));
    ASSERT_EQ(made.productVariations.size(), 1);
    EXPECT_EQ(made.productVariations.first().name, QStringLiteral("Size")) << "not the name of its first value";
    // The tea's create was queued earlier, so the shirt's operation is the newest one.
    EXPECT_TRUE(replay(queue().last()));
    const auto synced = await(repository().getProductDetailsByLocalId(*made.localId));
    ASSERT_TRUE(synced && synced->productVariations.size() == 1);
    EXPECT_EQ(synced->productVariations.first().name, QStringLiteral("Size"));

    // An edit of a value's price and a new value of the group, sent as the form sends them.
    const ProductVariation& group = synced->productVariations.first();
    // The edit addresses existing groups and values by their server ids, used as object keys.
    // These ids exist only after the replay above, which is why the product is read again first.
    const QString groupId = QString::number(group.id);
    const QString mId = QString::number(group.variations.first().id);
    // Changed values go under `variations_edit`, keyed by id, and new ones under `variations` as a
    // plain array. The value L is left out of both to show that an edit doesn't remove what it
    // doesn't mention.
    QJsonObject edit{{"name", "Walk Shirt"}, {"type", "variable"}, {"sku", "WSH"}, {"enable_stock", 1},
                     {"product_locations", QJsonArray{1}},
                     {"product_variation_edit",
                      QJsonObject{{groupId, QJsonObject{{"name", "Size"},
                                                        {"variations_edit", QJsonObject{{mId, QJsonObject{{"value", "M"},
                                                                                                         {"sell_price_inc_tax", "20.5"}}}}},
                                                        {"variations", QJsonArray{QJsonObject{{"value", "XL"},
                                                                                              {"sell_price_inc_tax", "22"}}}}}}}}};
    await(repository().updateProduct(*synced, edit));
    EXPECT_TRUE(replay(queue().last()));
    EXPECT_EQ(serverScalar("SELECT CAST(sell_price_inc_tax * 10 AS INTEGER) FROM variations WHERE id = " + mId.toStdString()),
              205);
    // M and L from the create plus the new XL.
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM variations WHERE product_id = " + std::to_string(synced->id)), 3);
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM product_variations WHERE name = 'Size' AND id = " + groupId.toStdString()), 1);
    const auto edited = await(repository().getProductDetailsByLocalId(*made.localId));
    ASSERT_TRUE(edited);
    QStringList values;
    for (const VariationDetail& v : edited->productVariations.first().variations)
        values << v.name.value_or(QString()) + QLatin1Char('=') + v.sellPriceIncTax.value_or(QString());
    // M has its new price, 20.5 stored as 20.5000, L is untouched, and XL comes last as the newest
    // value.
    EXPECT_EQ(values, (QStringList{"M=20.5000", "L=18.0000", "XL=22.0000"})) << "the server's answer, stored";
    EXPECT_EQ(edited->productVariations.first().name, QStringLiteral("Size"));
}

// Covers the names built from several options and the matching of local variations to the server's
// after the create.
TEST_F(ProductEditsTest, VariableCombinationsAreNamedAndPairedInOrder)
{
    // The options are given with size first, but `QJsonObject` iterates its keys in sorted order,
    // so Color leads in the names below. The first key changes slowest: Red with S and M, then
    // Blue with S and M.
    QJsonObject data{{"name", "Hoodie"}, {"type", "variable"}, {"sku", "HOOD"}, {"enable_stock", 1},
                     {"variation_options", QJsonObject{{"size", QJsonArray{"S", "M"}}, {"Color", QJsonArray{"Red", "Blue"}}}},
                     {"variable_default_purchase_price", "80"}, {"variable_default_sell_price", "100"},
                     {"product_locations", QJsonArray{1}}};
    const Product created = await(repository().createProduct(data));
    QStringList names;
    for (const VariationDetail& v : created.productVariations.first().variations)
        names << v.name.value_or(QString());
    EXPECT_EQ(names, (QStringList{"Red - S", "Red - M", "Blue - S", "Blue - M"}));
    // Derived from the two default prices: (100 - 80) / 80 = 25 percent.
    EXPECT_EQ(created.firstVariation()->profitPercent, QStringLiteral("25.0000"));

    EXPECT_TRUE(replay(queue().first()));
    const auto synced = await(repository().getProductDetailsByLocalId(*created.localId));
    for (const VariationDetail& v : synced->productVariations.first().variations) {
        // Looks for id and name together. If ids were assigned in a different order than the
        // server's, the id would exist under another name and the count would be 0.
        const std::string sql = "SELECT COUNT(*) FROM variations WHERE id = " + std::to_string(v.id) + " AND name = '"
                                + v.name->toStdString() + "'";
        EXPECT_EQ(serverScalar(sql), 1) << v.name->toStdString();
    }
}

// The number of combinations is the product of the list sizes, so one empty list leaves none. Keys
// differing only in case stay separate options: two values of "b" times one of "B" make 2. A null
// where a list belongs throws instead of counting as empty.
TEST_F(ProductEditsTest, CombinationRule)
{
    EXPECT_TRUE(ProductRepository::generateVariationCombinations({}).isEmpty());
    EXPECT_TRUE(ProductRepository::generateVariationCombinations(QJsonObject{{"a", QJsonArray{}}, {"b", QJsonArray{1}}}).isEmpty());
    EXPECT_EQ(ProductRepository::generateVariationCombinations(QJsonObject{{"b", QJsonArray{1, 2}}, {"B", QJsonArray{"x"}}}).size(), 2);
    EXPECT_ANY_THROW(ProductRepository::generateVariationCombinations(QJsonObject{{"a", QJsonValue()}}));
}

// An edit can be queued while its product has no server id yet. The replay must hold it back until
// the create has gone through.
TEST_F(ProductEditsTest, AnUpdateQueuedBeforeTheFirstSyncIsSentAfterIt)
{
    const Product created = await(repository().createProduct(single(QStringLiteral("Rye Bread"), QStringLiteral("RYE"))));
    QJsonObject changes = single(QStringLiteral("Rye Bread Large"), QStringLiteral("RYE"));
    changes.remove(QStringLiteral("product_locations"));
    await(repository().updateProduct(created, changes));
    const auto ops = queue();
    ASSERT_EQ(ops.size(), 2);
    // The product had no server id when the edit was queued, so the operation can't carry one.
    EXPECT_FALSE(ops.at(1).serverEntityId.has_value());
    EXPECT_FALSE(replay(ops.at(1))); // waits for the create
    EXPECT_TRUE(replay(ops.at(0)));
    // This is the same copy of the operation, still without a server id, so the id has to be
    // looked up at replay time, after the create has stored it.
    EXPECT_TRUE(replay(ops.at(1)));
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM products WHERE name = 'Rye Bread Large'"), 1);
    const auto row = await(repository().productDao().getProductByLocalId(*created.localId));
    // Once its last edit is sent, the row no longer counts as changed, and it keeps the edited
    // name instead of the one from the create.
    EXPECT_FALSE(row->needsSync);
    EXPECT_EQ(row->name, QStringLiteral("Rye Bread Large"));
}

// Contrasts the two ways of deleting: a product unknown to the server disappears at once, a synced
// one stays as a hidden row until the deletion has been sent.
TEST_F(ProductEditsTest, Deletes)
{
    // Never synced: gone at once with its queued operations.
    const Product local = await(repository().createProduct(single(QStringLiteral("Temp"), QStringLiteral("TMP"))));
    await(repository().deleteProduct(local));
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE local_id = ?"), {*local.localId}), 0);

    // Synced: hidden at once, removed once the server confirmed.
    await(repository().forceFullProductSync());
    const Product croissant = *await(repository().getProductByServerId(3));
    await(repository().deleteProduct(croissant));
    // Three of the four seeded products remain visible; the croissant's row still exists but is
    // left out of the count and of the SKU lookup.
    EXPECT_EQ(await(repository().productDao().countProducts(false)), 3);
    EXPECT_EQ(await(repository().productDao().getProductBySku(QStringLiteral("MH0003"))), std::nullopt);
    await(repository().forceFullProductSync()); // the unsent deletion survives a download
    // The server still lists product 3 at this point, so the download brings it again and must not
    // reset the flag.
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_deleted_locally FROM products_table WHERE server_id = 3")), 1);
    EXPECT_TRUE(replay(queue().last()));
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM products WHERE id = 3"), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE server_id = 3")), 0);
}

// Each refusal must say what was wrong. The operation is filled in step by step, so that every
// call fails one check later than the one before.
TEST_F(ProductEditsTest, HandlerRefusals)
{
    QueuedOperation op;
    op.operationType = QStringLiteral("activateProduct");
    op.entityType = QStringLiteral("Product");
    EXPECT_EQ(failureOf(ProductSyncHandler(service(), repository()).handle(op)),
              QStringLiteral("Unsupported Product operation: activateProduct"));
    op.operationType = QStringLiteral("createProduct");
    EXPECT_EQ(failureOf(ProductSyncHandler(service(), repository()).handle(op)),
              QStringLiteral("Payload missing for createProduct"));
    op.payload = QStringLiteral("{not json");
    // Only that it fails is checked, as the wording comes from the JSON parsing; "<no failure>" is
    // what `failureOf` returns when nothing was thrown.
    EXPECT_NE(failureOf(ProductSyncHandler(service(), repository()).handle(op)), QStringLiteral("<no failure>"));

    context_.businessId = [] { return std::optional<qint64>(); };
    rebuild();
    EXPECT_EQ(failureOf(repository().createProduct(single(QStringLiteral("X"), QStringLiteral("X")))),
              QStringLiteral("Cannot create product: the signed-in user's business is unknown."));
    // The business is still unknown here, yet the message is about the local id: an update without
    // one is refused for that reason.
    EXPECT_EQ(failureOf(repository().updateProduct(Product(), {})), QStringLiteral("Cannot update a product without a localId."));
}

// Pins how nested JSON is flattened into form fields: lists repeat a name ending in `[]`, and
// objects add their key in brackets.
TEST_F(ProductEditsTest, FormFields)
{
    const QJsonObject data{{"name", "A"},
                           {"sku", QJsonValue()},
                           {"product_locations", QJsonArray{3, 7}},
                           {"enable_stock", 1},
                           {"product_variation_edit",
                            QJsonObject{{"5", QJsonObject{{"name", "Size"},
                                                          {"variations_edit", QJsonObject{{"9", QJsonObject{{"value", "L"},
                                                                                                            {"sub_sku", QJsonValue()}}}}}}}}}};
    const ApiFormFields fields = ProductService::productFormFields(data, true);
    // The second argument marks an edit, which is sent with a `_method` field of PUT ahead of the
    // other fields.
    EXPECT_EQ(fields.first(), (std::pair<QString, QString>{"_method", "PUT"}));
    EXPECT_TRUE(fields.contains({"product_locations[]", "3"}));
    EXPECT_TRUE(fields.contains({"product_locations[]", "7"}));
    // An emptied sub-SKU clears it on the server rather than storing "null".
    EXPECT_TRUE(fields.contains({"product_variation_edit[5][variations_edit][9][sub_sku]", ""}));
    for (const auto& [name, value] : fields)
        EXPECT_NE(value, QStringLiteral("null")) << name.toStdString();
    // A null is treated differently by level: the product's own SKU is left out entirely, while
    // the nested sub-SKU above is sent as an empty value.
    for (const auto& [name, value] : fields)
        EXPECT_NE(name, QStringLiteral("sku"));
    // A group must be an object; a bare number in the list throws instead of being skipped.
    EXPECT_ANY_THROW(ProductService::productFormFields(QJsonObject{{"product_variation", QJsonArray{1}}}, false));
}

// Fixture for actions that need a connection. The catalogue is downloaded first, because these
// actions name products by server id and also change the matching local rows.
class OnlineActionsTest : public CatalogueSandboxTest
{
protected:
    void SetUp() override
    {
        CatalogueSandboxTest::SetUp();
        await(repository().forceFullProductSync());
    }
};

// No replay is needed here: when a call returns, both stores must already agree. The steps build
// on each other, so their order matters for the counts.
TEST_F(OnlineActionsTest, ChangesReachServerAndLocalRows)
{
    await(repository().massDeactivateProducts({1, 3}));
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM products WHERE is_inactive = 1"), 2);
    // `needs_sync = 0` shows that the local rows were changed as already sent, leaving nothing to
    // upload later.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE is_inactive = 1 AND needs_sync = 0")), 2);
    await(repository().activateProduct(3));
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_inactive FROM products_table WHERE server_id = 3")), 0);
    await(repository().toggleWooCommerceSync(true, {2, 4})); // the sandbox answers "success": 1
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE woocommerce_disable_sync = 1")), 2);
    // Locations come first, then products: location 2 is added to product 4, which was at location
    // 1 only, giving the two rows counted below.
    await(repository().bulkUpdateProductLocations({2}, {4}, locationUpdateTypeName(LocationUpdateType::add)));
    EXPECT_EQ(serverScalar("SELECT COUNT(*) FROM product_locations WHERE product_id = 4"), 2);
    await(repository().bulkUpdateProducts(QJsonObject{{"4", QJsonObject{{"brand_id", 2}}}}));
    EXPECT_EQ(serverScalar("SELECT brand_id FROM products WHERE id = 4"), 2);
    const QJsonObject history = await(repository().getProductStockHistory(1, 1));
    EXPECT_EQ(stock_history::summaryValue(history, QStringLiteral("current_stock")), QStringLiteral("40"));
    EXPECT_EQ(failureOf(repository().activateProduct(999)), QStringLiteral("Product not found."));
}

// Every action has its own message, and none may reach the server before noticing that it is
// offline.
TEST_F(OnlineActionsTest, OfflineRefusesWithoutARequest)
{
    context_.online = [] { return false; };
    rebuild();
    // Taken after the fixture's download, which makes requests of its own, so only the difference
    // at the end counts.
    const int before = server_->stats().totalRequests();
    EXPECT_EQ(failureOf(repository().activateProduct(1)), QStringLiteral("Cannot activate product while offline."));
    EXPECT_EQ(failureOf(repository().massDeactivateProducts({1})), QStringLiteral("Cannot deactivate products while offline."));
    EXPECT_EQ(failureOf(repository().toggleWooCommerceSync(true, {1})),
              QStringLiteral("Cannot change WooCommerce sync status while offline."));
    // Even an empty change set gets the offline message, so the connection check isn't skipped
    // when there is nothing to do.
    EXPECT_EQ(failureOf(repository().bulkUpdateProducts({})), QStringLiteral("Bulk update is not available offline."));
    EXPECT_EQ(failureOf(repository().bulkUpdateProductLocations({}, {}, QStringLiteral("add"))),
              QStringLiteral("Updating product locations is not available offline."));
    EXPECT_EQ(server_->stats().totalRequests(), before);
}

} // namespace
