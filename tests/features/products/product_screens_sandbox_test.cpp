// What the product screens ask of the server, against the sandbox: the
// stock history (every kind of movement, at each location, ending at the
// stock held there; offline from the saved copy) and the bulk changes, which
// the next download of changes brings.

#include "features/products/models/stock_history.h"
#include "core/database/core_dao_providers.h"
#include "products_test_support.h"

#include <QSet>

namespace {

using namespace producttest;

class ProductScreensServerTest : public CatalogueSandboxTest
{
protected:
    // The offline copies belong to a signed-in user, as after a sign-in.
    ProductScreensServerTest() { setup_.testOwnsSession = true; }
};

TEST_F(ProductScreensServerTest, StockHistoryHasEveryKindOfMovementAtBothLocations)
{
    const QSet<QString> kinds{"opening_stock", "purchase", "purchase_return", "stock_adjustment", "purchase_transfer",
                              "sell_transfer", "sell", "sell_return"};
    const std::pair<int, double> held[] = {{1, 40}, {2, 12}}; // product 1 at both demo locations
    for (const auto& [location, quantity] : held) {
        const QJsonObject answer = await(repository().getProductStockHistory(1, location));
        QSet<QString> seen;
        const QList<stock_history::Movement> moves = stock_history::movements(answer);
        for (const stock_history::Movement& m : moves)
            seen.insert(m.type);
        EXPECT_EQ(seen, kinds) << "location " << location;
        ASSERT_FALSE(moves.isEmpty());
        EXPECT_DOUBLE_EQ(moves.first().stock, quantity) << "the newest movement ends at the stock held";
        EXPECT_EQ(stock_history::summaryValue(answer, "current_stock"), QString::number(quantity));
        EXPECT_FALSE(moves.first().date.isEmpty());
    }
    // A location of another business is refused, not answered.
    EXPECT_FALSE(failureOf(repository().getProductStockHistory(1, 3)).isEmpty());
}

TEST_F(ProductScreensServerTest, OfflineTheHistoryComesFromTheCopySavedOnline)
{
    const QJsonObject online = await(repository().getProductStockHistory(3, 2));
    setConnected(false);
    EXPECT_EQ(await(repository().getProductStockHistory(3, 2)), online);
    EXPECT_TRUE(failureOf(repository().getProductStockHistory(3, 1)).contains("not opened online before"))
        << failureOf(repository().getProductStockHistory(3, 1)).toStdString();
}

TEST_F(ProductScreensServerTest, BulkChangesShowInTheNextDownloadOfChanges)
{
    await(repository().forceFullProductSync());
    ASSERT_GT(scalar("SELECT COUNT(*) FROM products_table"), 0);
    // The time of that download, as the initial sync writes it after one.
    await(db().appSettingsDao().setIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"),
                                            QDateTime::currentMSecsSinceEpoch()));
    await(repository().bulkUpdateProducts(QJsonObject{{"3", QJsonObject{{"brand_id", 1}, {"product_locations", QJsonArray{1}}}}}));
    await(repository().bulkUpdateProductLocations({2}, {4}, locationUpdateTypeName(LocationUpdateType::add)));
    ASSERT_TRUE(await(repository().syncProductChanges()));
    const std::optional<Product> croissant = await(repository().getProductDetailsById(3));
    ASSERT_TRUE(croissant);
    EXPECT_EQ(croissant->brandId, 1);
    QList<int> at;
    for (const BusinessLocation& l : croissant->productLocations)
        at << l.id;
    EXPECT_EQ(at, QList<int>{1});
    const std::optional<Product> tea = await(repository().getProductDetailsById(4));
    ASSERT_TRUE(tea);
    QList<int> teaAt;
    for (const BusinessLocation& l : tea->productLocations)
        teaAt << l.id;
    std::sort(teaAt.begin(), teaAt.end());
    EXPECT_EQ(teaAt, (QList<int>{1, 2}));
    // A product of another business is left alone.
    await(repository().bulkUpdateProducts(QJsonObject{{"5", QJsonObject{{"brand_id", 1}}}}));
    EXPECT_EQ(serverScalar("SELECT COALESCE(brand_id, -7) FROM products WHERE id = 5"), -7);
}

} // namespace
