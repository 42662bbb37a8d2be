// The selling screen's product pages: page after page from the local store,
// the filter's search, brand and category, a change of location starting
// over, and a newer load winning over an older one still under way.

#include "pos_test_support.h"

#include "core/database/connection.h"
#include "core/http/api_client.h"
#include "features/pos/providers/paginated_products_notifier.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"
#include "features/products/repositories/product_repository.h"
#include "features/products/service/products_service.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace postest;

namespace {

// 120 products at location 1 (server ids 1..120; every third of brand 7,
// every fourth of category 9, every fifth sold out there) and 3 at location 2
// (server ids 201..203).
class ProductPagesTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh temporary database: the rows go in first, then the
    // repository is built over that database, and the notifier over the repository. No page is
    // loaded here, so each test makes its own first fetchInitial.
    void SetUp() override
    {
        ensureLogging();
        store_.db->runBlocking([](Connection& c) {
            // One transaction holds all 123 products with their variations and stock rows, so a
            // failing insert leaves no half-filled catalogue behind.
            c.transaction([&] {
                const auto add = [&c](qint64 id, qint64 location, double qty) {
                    ProductsTableCompanion p;
                    p.serverId = std::optional<qint64>(id);
                    // Number 42 is the only name with "Lemon" in it, which gives the search tests
                    // exactly one hit. They search in lower case, so the match has to ignore case.
                    p.name = id == 42 ? QStringLiteral("Lemon Tart") : QStringLiteral("Product %1").arg(id);
                    p.sku = QStringLiteral("P%1").arg(id, 4, 10, QLatin1Char('0'));
                    p.type = QStringLiteral("single");
                    p.enableStock = true;
                    p.businessId = qint64(1);
                    p.isInactive = false;
                    p.notForSelling = false;
                    p.isSynced = true;
                    p.needsSync = false;
                    // Brand and category overlap on multiples of 12, which lets the combined
                    // filter be told apart from either one alone. Product 201 is also of brand 7
                    // but has stock only at location 2, so a brand filter that forgot the location
                    // would find 41 instead of 40.
                    if (id % 3 == 0)
                        p.brandId = std::optional<qint64>(7);
                    if (id % 4 == 0)
                        p.categoryId = std::optional<qint64>(9);
                    // The product goes in first because its local id, handed back by the insert,
                    // links both the variation and the stock row to it.
                    const qint64 local = productsTable.insert(c, p);
                    VariationsCompanion v;
                    // Variation server ids are the product's plus 1000, so product 202 has
                    // variation 1202. The stock row below repeats the same id, and the sale test
                    // passes it to name the variation sold.
                    v.serverId = std::optional<qint64>(1000 + id);
                    v.productLocalId = local;
                    v.productServerId = std::optional<qint64>(id);
                    v.name = QStringLiteral("DUMMY");
                    v.subSku = p.sku.value();
                    v.sellPriceIncTax = std::optional<double>(10.0);
                    variationsTable.insert(c, v);
                    VariationLocationDetailsTableCompanion s;
                    s.productId = id;
                    s.productLocalId = local;
                    s.productVariationId = qint64(0);
                    s.variationServerId = std::optional<qint64>(1000 + id);
                    s.locationId = location;
                    s.qtyAvailable = qty;
                    variationLocationDetailsTable.insert(c, s);
                };
                // Multiples of 5 get no stock: 24 of the 120, which leaves 96 for the in-stock
                // filter.
                for (qint64 id = 1; id <= 120; ++id)
                    add(id, 1, id % 5 == 0 ? 0.0 : 10.0);
                for (qint64 id = 201; id <= 203; ++id)
                    add(id, 2, 4.0);
            });
        });
        context_.locations = []() -> QCoro::Task<QList<BusinessLocation>> { co_return QList<BusinessLocation>{}; };
        // The same business id as the stored rows carry.
        context_.businessId = []() -> std::optional<qint64> { return 1; };
        repository_ = std::make_unique<ProductRepository>(service_, *store_.db, gate_, context_);
        pages_ = std::make_unique<PaginatedProductsNotifier>(*repository_);
    }

    static ProductFilter at(int location, std::optional<QString> term = std::nullopt)
    {
        ProductFilter f;
        f.locationId = location;
        f.searchTerm = term;
        return f;
    }
    const PaginatedProductsState& state() const { return pages_->state(); }
    // Keeps the order of the list, so comparing with it checks the sorting as well as the content.
    QList<int> ids() const
    {
        QList<int> out;
        for (const Product& p : state().products)
            out.append(p.id);
        return out;
    }

    // Members are destroyed in reverse order: the notifier goes before the repository it refers
    // to, and the database goes last.
    TempDatabase store_;
    ApiClient client_{ApiClientOptions{}};
    ProductService service_{client_};
    ProductDownloadGate gate_;
    ProductRepositoryContext context_;
    std::unique_ptr<ProductRepository> repository_;
    std::unique_ptr<PaginatedProductsNotifier> pages_;
};

TEST_F(ProductPagesTest, PagesFollowOneAnotherUntilTheLast)
{
    await(pages_->fetchInitial(at(1)));
    EXPECT_EQ(state().products.size(), 50);
    EXPECT_EQ(state().currentPage, 1);
    EXPECT_TRUE(state().hasMore);
    EXPECT_FALSE(state().isLoadingInitial);

    // Pages hold 50 products, so the list grows from 50 to 100 and then to 120, the third page
    // bringing the last 20.
    await(pages_->fetchMore());
    await(pages_->fetchMore());
    EXPECT_EQ(state().products.size(), 120);
    EXPECT_EQ(state().currentPage, 3);
    EXPECT_FALSE(state().hasMore);
    const QList<int> all = ids();
    // The size alone would also be 120 if one product came twice and another were missed; the set
    // rules that out.
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), 120) << "no product twice across pages";

    // Nothing more to ask for: the state stays as it is.
    QSignalSpy published(pages_.get(), &NotifierBase::changed);
    await(pages_->fetchMore());
    EXPECT_EQ(published.count(), 0);
}

TEST_F(ProductPagesTest, TheFilterChoosesTheProducts)
{
    const auto allOf = [this](ProductFilter f) {
        await(pages_->fetchInitial(f));
        // The error check is needed for the loop to end: a failed fetchMore leaves hasMore true,
        // so hasMore alone would repeat the failing page forever.
        while (state().hasMore && !state().error)
            await(pages_->fetchMore());
        return state().products.size();
    };
    struct Case {
        const char* name;
        ProductFilter filter;
        qsizetype expected;
    };
    ProductFilter inStock = at(1);
    inStock.onlyInStock = true;
    // The counts follow from the ids 1 to 120: 120/3 = 40 for the brand, 120/4 = 30 for the
    // category, 120/12 = 10 for both. In copyWith an outer nullopt leaves a field as it is, while
    // a set optional holding an empty one clears it, which brings the count back to 120.
    const Case cases[] = {
        {"everything at location 1", at(1), 120},
        {"in stock only", inStock, 96},
        {"brand 7", at(1).copyWith(std::optional<int>(7), std::nullopt), 40},
        {"category 9", at(1).copyWith(std::nullopt, std::optional<int>(9)), 30},
        {"brand 7 and category 9", at(1).copyWith(std::optional<int>(7), std::optional<int>(9)), 10},
        {"brand cleared again", at(1).copyWith(std::optional<int>(7), std::nullopt).copyWith(std::optional<std::optional<int>>(std::optional<int>()), std::nullopt), 120},
        {"a search", at(1, QStringLiteral("lemon")), 1},
        {"a search with no match", at(1, QStringLiteral("no such thing")), 0},
        {"location 2", at(2), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allOf(c.filter), c.expected);
        EXPECT_EQ(state().currentFilter, c.filter);
        EXPECT_FALSE(state().error.has_value());
    }
    // The table only counts, so the search is run again to see that the one hit is the right
    // product.
    await(pages_->fetchInitial(at(1, QStringLiteral("lemon"))));
    ASSERT_EQ(ids(), QList<int>{42});
}

TEST_F(ProductPagesTest, AChangeOfLocationStartsOverFromTheFirstPage)
{
    await(pages_->fetchInitial(at(1)));
    await(pages_->fetchMore());
    // Page 2 has to be reached first, or the return to page 1 below would prove nothing.
    ASSERT_EQ(state().currentPage, 2);

    await(pages_->fetchInitial(at(2)));
    // Highest id first, the reverse of the order in which the rows were inserted.
    EXPECT_EQ(ids(), (QList<int>{203, 202, 201}));
    EXPECT_EQ(state().currentPage, 1);
    EXPECT_FALSE(state().hasMore);
    EXPECT_EQ(state().currentFilter, at(2));
    // Scrolling on asks nothing of the old location.
    await(pages_->fetchMore());
    EXPECT_EQ(ids(), (QList<int>{203, 202, 201}));
}

TEST_F(ProductPagesTest, ANewerLoadWinsOverAnOlderOneStillUnderWay)
{
    await(pages_->fetchInitial(at(1)));
    // Without a further page fetchMore would return at once, and there would be no older page load
    // to overtake.
    ASSERT_TRUE(state().hasMore);
    // Every state published from here on: none may show an older load's answer.
    QList<PaginatedProductsState> published;
    QObject::connect(pages_.get(), &NotifierBase::changed, pages_.get(), [&] { published.append(state()); });

    // A next page of location 1 and a search are under way when the cashier
    // switches to location 2; their answers arrive first (the store answers
    // in order) and must be dropped.
    QCoro::Task<void> more = pages_->fetchMore();
    // A QCoro task starts running when it is called, not when it is awaited, so all three loads
    // have begun before the first await below.
    QCoro::Task<void> search = pages_->fetchInitial(at(1, QStringLiteral("lemon")));
    QCoro::Task<void> other = pages_->fetchInitial(at(2));
    await(std::move(more));
    await(std::move(search));
    await(std::move(other));

    EXPECT_EQ(ids(), (QList<int>{203, 202, 201}));
    EXPECT_EQ(state().currentFilter, at(2));
    EXPECT_EQ(state().currentPage, 1);
    EXPECT_FALSE(state().isLoadingInitial);
    EXPECT_FALSE(state().isLoadingMore);
    for (const PaginatedProductsState& s : published) {
        // Checked for loading states too: one first page is at most 50 products, so a longer list
        // means the old second page was added.
        EXPECT_LE(s.products.size(), 50) << "no stale next page appended";
        // A state published while loading may still show the previous products, so only finished
        // states have to belong to location 2.
        if (s.isLoadingInitial || s.isLoadingMore)
            continue;
        EXPECT_EQ(s.currentFilter, at(2)) << "only the latest load finishes";
        for (const Product& p : s.products)
            EXPECT_GT(p.id, 200) << s.toString().toStdString();
    }

    // The same load asked for twice while it runs runs once.
    QSignalSpy changes(pages_.get(), &NotifierBase::changed);
    // Location 1 differs from the filter now shown, so this is a real load; a second run for the
    // repeated call would publish more than the two changes counted below.
    QCoro::Task<void> first = pages_->fetchInitial(at(1));
    QCoro::Task<void> again = pages_->fetchInitial(at(1));
    await(std::move(first));
    await(std::move(again));
    EXPECT_EQ(changes.count(), 2) << "loading, then the answer";
    EXPECT_EQ(state().products.size(), 50);
}

TEST_F(ProductPagesTest, AFailedLoadKeepsWhatWasShownAndStopsPaging)
{
    await(pages_->fetchInitial(at(1)));
    const QList<int> shown = ids();
    store_.db->close(); // every later read fails

    await(pages_->fetchMore());
    EXPECT_TRUE(state().error.has_value());
    EXPECT_EQ(ids(), shown);
    EXPECT_EQ(state().currentPage, 1) << "the same page is asked for again next time";
    // After a failed next page the list still matches its filter, so paging may be tried again
    // from page 1.
    EXPECT_TRUE(state().hasMore);
    EXPECT_FALSE(state().isLoadingMore);

    await(pages_->fetchInitial(at(2)));
    EXPECT_TRUE(state().error.has_value());
    EXPECT_EQ(ids(), shown) << "the previous products stay";
    // Here the products shown are still those of location 1 while location 2 was asked for;
    // another page would mix the two.
    EXPECT_FALSE(state().hasMore) << "no further pages after a failed first page";
    EXPECT_FALSE(state().isLoadingInitial);
}

TEST_F(ProductPagesTest, ASaleLowersTheShownStockInPlace)
{
    await(pages_->fetchInitial(at(2)));
    const auto stockOf = [this](int productId) {
        for (const Product& p : state().products)
            if (p.id == productId)
                return p.totalQuantityForLocation(2);
        // Minus one marks a product missing from the list, which a sold-out product with 0 can't
        // be confused with.
        return -1.0;
    };
    // The arguments are product, variation, location and quantity sold: 4.0 - 1.5 = 2.5.
    pages_->updateProductQuantityInList(202, 1202, 2, 1.5);
    EXPECT_DOUBLE_EQ(stockOf(202), 2.5);
    EXPECT_EQ(ids(), (QList<int>{203, 202, 201})) << "same place in the list";
    // 2.5 - 10 would be -7.5, and the stock stops at 0.
    pages_->updateProductQuantityInList(202, 1202, 2, 10);
    EXPECT_DOUBLE_EQ(stockOf(202), 0.0) << "never below zero";

    // Calls that alter no stock must not publish a change either. Each of the four differs from a
    // valid sale in one respect.
    QSignalSpy changes(pages_.get(), &NotifierBase::changed);
    pages_->updateProductQuantityInList(202, 1202, 1, 1);  // another location
    pages_->updateProductQuantityInList(202, 9999, 2, 1);  // another variation
    pages_->updateProductQuantityInList(999, 1202, 2, 1);  // not in the list
    pages_->updateProductQuantityInList(203, 1203, 2, 0);  // nothing sold
    EXPECT_EQ(changes.count(), 0);
    EXPECT_DOUBLE_EQ(stockOf(203), 4.0);
}

} // namespace
