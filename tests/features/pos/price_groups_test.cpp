// Selling-price group prices: the table's own rules, and the catalogue
// download that stores them and attaches them to the variations, with the one
// full download a catalogue stored before them needs.

#include "core/database/core_dao_providers.h"
#include "features/products/products_test_support.h"

#include "features/pos/database/selling_price_group_dao.h"
#include "features/pos/models/cart_state.h"

using namespace producttest;

namespace {

class PriceGroupDaoTest : public CatalogueDatabaseTest
{
protected:
    void SetUp() override
    {
        CatalogueDatabaseTest::SetUp();
        exec(sellingPriceGroupsTable.createSql());
    }
    SellingPriceGroupDao& prices() { return db_->dao<SellingPriceGroupDao>(); }
};

TEST_F(PriceGroupDaoTest, OneRowPerServerEntryAndLookupsByVariation)
{
    await(prices().upsertSellingPriceGroups({SellingPriceGroupsCompanion::insert(7, 100, 1, 9.5, QStringLiteral("fixed")),
                                             SellingPriceGroupsCompanion::insert(8, std::nullopt, 1, 3, QStringLiteral("fixed"))}));
    await(prices().upsertSellingPriceGroups({SellingPriceGroupsCompanion::insert(7, 100, 2, 8.25, QStringLiteral("percentage"))}));
    const QList<SellingPriceGroupDbEntity> rows = await(prices().getPriceGroupsForVariations({100, 200}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].priceGroupId, 2);
    EXPECT_EQ(rows[0].priceIncTax, 8.25);
    EXPECT_EQ(rows[0].priceType, QStringLiteral("percentage"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM selling_price_groups")), 2);
    EXPECT_TRUE(await(prices().getPriceGroupsForVariations({})).isEmpty());
    await(prices().upsertSellingPriceGroups({}));
    SellingPriceGroupsCompanion missing;
    missing.serverId = 9;
    EXPECT_THROW(await(prices().upsertSellingPriceGroups({missing})), std::exception);
}

class PriceGroupDownloadTest : public CatalogueSandboxTest
{
};

// A catalogue stored before the price table existed has no prices: the next
// sign-in downloads it once in full instead of by changes, and the prices then
// reach the cart.
TEST_F(PriceGroupDownloadTest, ACatalogueStoredBeforeIsDownloadedOnceInFull)
{
    await(repository().forceFullProductSync());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    await(db().appSettingsDao().setIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"), now));
    await(db().appSettingsDao().deleteValue(QStringLiteral("product_price_groups_stored_v1")));
    EXPECT_TRUE(await(repository().getProductDetailsById(1))->firstVariation()->sellingPriceGroup.isEmpty());

    // The new version's schema adds the table when the file is opened.
    db().runBlocking([](Connection& c) { c.executeScript(sellingPriceGroupsTable.createSql()); });
    EXPECT_FALSE(await(repository().syncProductChanges()));
    await(repository().forceFullProductSync());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM selling_price_groups")), 4);
    EXPECT_EQ(await(repository().pullProductChanges()), 0); // by changes from now on

    const std::optional<Product> espresso = await(repository().getProductDetailsById(1));
    ASSERT_TRUE(espresso);
    const VariationDetail& v = *espresso->firstVariation();
    ASSERT_EQ(v.sellingPriceGroup.size(), 2);
    EXPECT_EQ(v.effectiveSellPrice(1), 14.5);
    EXPECT_EQ(v.effectiveSellPrice(2), 13.0);
    EXPECT_EQ(v.effectiveSellPrice(7), 16.05);
    // The cart line of the group carries the group's price.
    CartItem line(*espresso, v, 1, v.effectiveSellPrice(2));
    EXPECT_EQ(line.unitPrice, 13.0);
}

} // namespace
