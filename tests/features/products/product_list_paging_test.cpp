/*
 * Drives ProductListNotifier through its paging rules with a hand-fed page loader, then checks
 * sort orders against rows stored in a database. In the paging test each load adds a request to
 * ScriptedPages and waits there, so the test decides when and in which order pages arrive. The
 * steps share one notifier and one request list, and later steps rely on the state and request
 * indexes left by earlier ones. A step starts a load without awaiting it, waits until its request
 * appears, answers it by index and then awaits the task.
 */
#include "features/products/products_test_support.h"
#include "features/products/providers/product_list_notifier.h"

#include "test_support/wait.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

using namespace producttest;

namespace {

// Ids start at 1 on each call while names count from 0, so productsNamed("tea", 2) gives tea0 with
// id 1 and tea1 with id 2. Separate pages therefore repeat ids, and the prefix tells them apart.
QList<Product> productsNamed(const QString& prefix, int count)
{
    QList<Product> out;
    for (int i = 0; i < count; ++i) {
        Product p;
        p.id = i + 1;
        p.name = prefix + QString::number(i);
        out.append(p);
    }
    return out;
}

// Pages the test hands out when it wants: each request waits until the test
// answers it.
struct ScriptedPages {
    struct Request {
        ProductListViewFilter filter;
        QJsonObject extra;
        int page = 0;
        // Held by shared pointer because a Request is copied into the list: setting the entry
        // there also reaches the copy the waiting coroutine reads, even after the list has grown.
        std::shared_ptr<std::optional<QList<Product>>> answer = std::make_shared<std::optional<QList<Product>>>();
        std::shared_ptr<QString> failure = std::make_shared<QString>();
    };
    QList<Request> requests;

    ProductListPageLoader loader()
    {
        return [this](ProductListViewFilter f, QJsonObject extra, int page, int) -> QCoro::Task<QList<Product>> {
            Request r{f, extra, page};
            requests.append(r);
            // An engaged optional ends the wait even when it holds an empty list, so an empty page
            // counts as an answer. An empty failure text means still waiting, so fail() needs a
            // non-empty message.
            while (!r.answer->has_value() && r.failure->isEmpty()) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            }
            if (!r.failure->isEmpty())
                throw AppException(*r.failure);
            QList<Product> answer = **r.answer;
            co_return answer;
        };
    }
    void answer(int index, QList<Product> products) { *requests[index].answer = std::move(products); }
    void fail(int index, QString message) { *requests[index].failure = std::move(message); }
};

TEST(ProductListPaging, PagingTable)
{
    ensureLogging();
    ScriptedPages pages;
    ProductListNotifier list(pages.loader());
    auto until = [&](auto condition) { return waitUntil(condition); };

    // invalidate before any load does nothing
    awaitTask(list.invalidate());
    EXPECT_TRUE(pages.requests.isEmpty());

    // exactly 20 means more; an empty second page ends the list
    ProductListViewFilter filter;
    auto first = list.fetchInitial(filter);
    ASSERT_TRUE(until([&] { return pages.requests.size() == 1; }));
    awaitTask(list.fetchInitial(filter)); // the same filter while it loads: nothing
    EXPECT_EQ(pages.requests.size(), 1);
    pages.answer(0, productsNamed(QStringLiteral("a"), 20));
    awaitTask(std::move(first));
    EXPECT_TRUE(list.state().hasMore);
    EXPECT_EQ(list.state().products.size(), 20);
    auto more = list.fetchMore();
    ASSERT_TRUE(until([&] { return pages.requests.size() == 2; }));
    EXPECT_EQ(pages.requests[1].page, 2);
    pages.answer(1, {});
    awaitTask(std::move(more));
    EXPECT_FALSE(list.state().hasMore);
    // The empty page still counts as loaded: the page number moves to 2 while the 20 products
    // stay.
    EXPECT_EQ(list.state().currentPage, 2);
    EXPECT_EQ(list.state().products.size(), 20);
    awaitTask(list.fetchMore());
    EXPECT_EQ(pages.requests.size(), 2); // nothing more to ask

    // a failed page is asked again, the list kept
    list.setExtraFilters(QJsonObject{{"type", "single"}});
    auto again = list.fetchInitial(filter);
    ASSERT_TRUE(until([&] { return pages.requests.size() == 3; }));
    EXPECT_EQ(pages.requests[2].extra.value("type").toString(), QStringLiteral("single"));
    pages.answer(2, productsNamed(QStringLiteral("b"), 20));
    awaitTask(std::move(again));
    auto failing = list.fetchMore();
    ASSERT_TRUE(until([&] { return pages.requests.size() == 4; }));
    pages.fail(3, QStringLiteral("disk gone"));
    awaitTask(std::move(failing));
    EXPECT_EQ(list.state().error, QStringLiteral("disk gone"));
    // The failed load leaves the page number at 1, so the retry below asks for page 2 again.
    EXPECT_EQ(list.state().currentPage, 1);
    EXPECT_EQ(list.state().products.size(), 20);
    auto retry = list.fetchMore();
    ASSERT_TRUE(until([&] { return pages.requests.size() == 5; }));
    EXPECT_EQ(pages.requests[4].page, 2);
    pages.answer(4, productsNamed(QStringLiteral("c"), 3));
    awaitTask(std::move(retry));
    // 20 kept plus 3 new. The new page repeats ids 1 to 3, so pages are appended without merging
    // products by id.
    EXPECT_EQ(list.state().products.size(), 23);
    EXPECT_FALSE(list.state().error);

    // a late page is dropped once a newer first page is asked
    ProductListViewFilter tea = filter;
    tea.searchTerm = QStringLiteral("tea");
    auto slow = list.fetchInitial(filter);
    ASSERT_TRUE(until([&] { return pages.requests.size() == 6; }));
    auto fast = list.fetchInitial(tea);
    ASSERT_TRUE(until([&] { return pages.requests.size() == 7; }));
    pages.answer(6, productsNamed(QStringLiteral("tea"), 2));
    awaitTask(std::move(fast));
    // Request 5 was asked first but is answered last. Applying it would put 20 "old" products in
    // the list that belongs to the tea filter.
    pages.answer(5, productsNamed(QStringLiteral("old"), 20));
    awaitTask(std::move(slow));
    ASSERT_EQ(list.state().products.size(), 2);
    EXPECT_EQ(list.state().products[0].name, QStringLiteral("tea0"));
    EXPECT_EQ(list.state().currentFilter, tea);
}

// The order chosen in the filter dialog orders the stored list.
class ProductListOrderTest : public CatalogueSandboxTest
{
};

TEST_F(ProductListOrderTest, OrderChoiceOrdersTheList)
{
    for (const char* name : {"banana", "Apple", "cherry"})
        db().runBlocking([name](Connection& c) {
            // The third argument is the server id: name length times 100 plus the first letter's
            // character code, so Apple is 5 * 100 + 65 = 565. The insertion order matches none of
            // the orders expected below.
            productsTable.insert(c, productRow(QString::fromLatin1(name), QString::fromLatin1(name).toUpper(),
                                               qint64(QString::fromLatin1(name).size() * 100 + name[0])));
        });
    ProductListNotifier list(productListLoader(container()));
    auto names = [&] {
        QStringList out;
        for (const Product& p : list.state().products)
            out.append(p.name);
        return out;
    };
    ProductListViewFilter f;
    f.orderBy = QStringLiteral("product_name");
    f.orderDirection = QStringLiteral("asc");
    awaitTask(list.fetchInitial(f));
    EXPECT_EQ(names(), (QStringList{"Apple", "banana", "cherry"}));
    f.orderDirection = QStringLiteral("desc");
    awaitTask(list.fetchInitial(f));
    EXPECT_EQ(names(), (QStringList{"cherry", "banana", "Apple"}));
    f.orderBy = QStringLiteral("newest"); // by server id: Apple 565, cherry 699, banana 698
    awaitTask(list.fetchInitial(f));
    EXPECT_EQ(names(), (QStringList{"cherry", "banana", "Apple"}));
    f.orderDirection = QStringLiteral("asc");
    awaitTask(list.fetchInitial(f));
    EXPECT_EQ(names(), (QStringList{"Apple", "banana", "cherry"}));
}

} // namespace
