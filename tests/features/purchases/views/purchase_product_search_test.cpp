// The purchase form's product search: the dialog's pages (more on demand,
// none past the last), a page of an earlier search never shown under a new
// one, the choice of a whole variable product or of one variation; and the
// type-ahead box's debounced search of the location's products.

#include "core/providers/provider_container.h"
#include "core/utils/signal_wait.h"
#include "features/schema/app_schema.h"
#include "features/purchases/views/product_search_dialog.h"
#include "features/purchases/views/product_search_input.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The ids follow from the product's, so the tests can name them: product 7 has group 70,
// variations 700 and 701, and stock rows 7000 and 7010. Ids count from 0 and labels from 1, so
// variation 701 is "Size 2" with the code SKU7-2.
Product searchProduct(int id, const QString& name, const QString& type, int variations, int locationId = 1)
{
    Product p;
    p.id = id;
    p.name = name;
    p.sku = QStringLiteral("SKU%1").arg(id);
    p.type = type;
    ProductVariation group;
    group.id = id * 10;
    for (int i = 0; i < variations; ++i) {
        VariationDetail v;
        v.id = id * 100 + i;
        v.name = type == QStringLiteral("single") ? QStringLiteral("Default") : QStringLiteral("Size %1").arg(i + 1);
        v.subSku = QStringLiteral("%1-%2").arg(p.sku).arg(i + 1);
        v.productVariationId = group.id;
        v.defaultPurchasePrice = QStringLiteral("4.5");
        VariationLocationDetail row;
        row.id = v.id * 10;
        row.productId = id;
        row.variationId = v.id;
        row.locationId = locationId;
        // A stock other than the -1 of the dialog's made-up row, so a test can tell which of the
        // two rows it was given.
        row.qtyAvailable = 3;
        v.variationLocationDetails.append(row);
        group.variations.append(v);
    }
    p.productVariations.append(group);
    return p;
}

// The number in each name is the product's id, so pageOf(31, 4) gives "Jar 31" to "Jar 34" and a
// wrong or repeated page shows in the names.
QList<Product> pageOf(int first, int count, const QString& prefix = QStringLiteral("Jar"))
{
    QList<Product> out;
    for (int i = 0; i < count; ++i)
        out.append(searchProduct(first + i, QStringLiteral("%1 %2").arg(prefix).arg(first + i), QStringLiteral("single"), 1));
    return out;
}

// Lets a test decide when a held page is answered.
class PageGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void open();
};

// One request as the page source received it, kept so that the tests can check what was asked and
// how often.
struct Call {
    int page;
    int perPage;
    QString term;
};

// A local database for the settings the on-screen keyboard reads; the
// pages come from the tests' own sources.
class PurchaseProductSearchTest : public SandboxTest
{
protected:
    // The schema is set in the constructor because googletest runs it ahead of SetUp.
    PurchaseProductSearchTest() { setup_.schema = app_schema::schema(); }
    QList<Call> calls_;

    // The source is set before anything can ask for a page. Showing the dialog does not load by
    // itself here: the tests call start() or type a term.
    std::unique_ptr<ProductSearchDialog> dialog(ProductSearchDialog::PageSource source)
    {
        auto d = std::make_unique<ProductSearchDialog>(container(), 1);
        d->setPageSource(std::move(source));
        d->show();
        return d;
    }
    // Waits for the dialog to show `count` products and to load nothing more.
    static bool settled(ProductSearchDialog& d, int count)
    {
        // Both conditions are needed: the count alone could be right while another page is on its
        // way, and an idle dialog may not have loaded yet.
        return waitUntil([&] { return !d.isLoading() && d.products().size() == count; }, 10000);
    }
};

TEST_F(PurchaseProductSearchTest, TheDialogPagesUntilAShortPage)
{
    // With 15 a page the source gives 1 to 15, then 16 to 30, then only 31 to 34. The third page
    // is shorter than asked for, and that is how the dialog knows it is the last.
    auto d = dialog([this](int page, int perPage, QString term) -> QCoro::Task<QList<Product>> {
        calls_.append({page, perPage, term});
        co_return page < 3 ? pageOf((page - 1) * perPage + 1, perPage) : pageOf(31, 4);
    });
    d->start();
    ASSERT_TRUE(settled(*d, 15));
    EXPECT_TRUE(d->hasMore());
    d->loadMore();
    ASSERT_TRUE(settled(*d, 30));
    d->loadMore();
    ASSERT_TRUE(settled(*d, 34));
    EXPECT_FALSE(d->hasMore());
    // Called with nothing left to load, this must do nothing; the count of calls below would be 4
    // if it asked again.
    d->loadMore();
    EXPECT_TRUE(settled(*d, 34));
    ASSERT_EQ(calls_.size(), 3) << "nothing asked past the last page";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls_[i].page, i + 1);
        EXPECT_EQ(calls_[i].perPage, ProductSearchDialog::kPageSize);
        EXPECT_EQ(calls_[i].term, QString());
    }
    EXPECT_EQ(d->products().last().name, QStringLiteral("Jar 34"));
    // A term starts again from its first page.
    d->searchBox()->setText(QStringLiteral("  jar 3 "));
    // The new term is the fourth call. It arrives without the blanks around it but with the one
    // inside, and the page number starts over although three pages were loaded before.
    ASSERT_TRUE(waitUntil([&] { return calls_.size() == 4 && !d->isLoading(); }, 10000));
    EXPECT_EQ(calls_[3].page, 1);
    EXPECT_EQ(calls_[3].term, QStringLiteral("jar 3"));
}

// A search typed while the page of the one before is still on its way shows
// its own products: the earlier page, answered last, is dropped.
TEST_F(PurchaseProductSearchTest, APageOfAnEarlierSearchIsDropped)
{
    // Declared before the dialog and so destroyed after it, because the held page waits on this
    // object.
    PageGate gate;
    auto d = dialog([this, &gate](int page, int perPage, QString term) -> QCoro::Task<QList<Product>> {
        calls_.append({page, perPage, term});
        if (term == QStringLiteral("slow")) {
            // Waits for the next signal, so the gate must be opened only after this line is
            // reached. The limit of 20 seconds is longer than each wait the test makes in between.
            co_await signal_wait::next(&gate, &PageGate::open, std::chrono::milliseconds(20000));
            co_return pageOf(1, 15, QStringLiteral("Slow"));
        }
        co_return pageOf(100, 2, QStringLiteral("Fast"));
    });
    d->searchBox()->setText(QStringLiteral("slow"));
    ASSERT_TRUE(waitUntil([&] { return calls_.size() == 1; }, 10000));
    d->searchBox()->setText(QStringLiteral("fast"));
    ASSERT_TRUE(waitUntil([&] { return calls_.size() == 2; }, 10000)) << "the new search is asked for at once";
    EXPECT_EQ(calls_[1].term, QStringLiteral("fast"));
    // The two products arrive while the first search is still held, so the new search does not
    // queue behind the old one.
    ASSERT_TRUE(waitUntil([&] { return d->products().size() == 2; }, 10000));
    Q_EMIT gate.open();
    // The result is not checked: this only gives the late page time to arrive, so that the checks
    // below would see it if it were taken.
    waitUntil([&] { return !d->isLoading(); }, 2000);
    runDueEvents();
    ASSERT_EQ(d->products().size(), 2);
    for (const Product& p : d->products())
        EXPECT_TRUE(p.name.startsWith(QStringLiteral("Fast"))) << p.name.toStdString();
    EXPECT_FALSE(d->isLoading());
    // The late page is a full one of 15 and would suggest more to come, while the page of 2 does
    // not. The flag must follow the search on show.
    EXPECT_FALSE(d->hasMore());
}

// A variable product offers "Select Entire Product" (the product alone), and
// each of its variations with a made-up stock row at the dialog's location;
// a single product offers only its variation.
TEST_F(PurchaseProductSearchTest, TheWholeProductOrOneVariationIsChosen)
{
    const QList<Product> products{searchProduct(7, QStringLiteral("Candle"), QStringLiteral("variable"), 2),
                                  searchProduct(8, QStringLiteral("Soap"), QStringLiteral("single"), 1)};
    const auto source = [&products](int, int, QString) -> QCoro::Task<QList<Product>> { co_return products; };
    // Finds a row by how its text begins, as the rest holds prices and codes. The item still
    // belongs to the list, and null means that no row matches.
    const auto rowStarting = [](ProductSearchDialog& d, const QString& text) -> QListWidgetItem* {
        for (int i = 0; i < d.list()->count(); ++i)
            if (d.list()->item(i)->text().startsWith(text))
                return d.list()->item(i);
        return nullptr;
    };
    {
        // The choice closes the dialog with Accepted, so each choice gets a dialog of its own.
        auto d = dialog(source);
        d->start();
        ASSERT_TRUE(settled(*d, 2));
        int wholeRows = 0;
        for (int i = 0; i < d->list()->count(); ++i)
            wholeRows += d->list()->item(i)->text().startsWith(QStringLiteral("Select Entire Product")) ? 1 : 0;
        EXPECT_EQ(wholeRows, 1) << "only the variable product";
        QListWidgetItem* whole = rowStarting(*d, QStringLiteral("Select Entire Product"));
        ASSERT_TRUE(whole);
        EXPECT_TRUE(whole->text().contains(QStringLiteral("\"Candle\"")));
        // The signal is sent directly, so the test does not depend on where the row lies on the
        // screen.
        Q_EMIT d->list()->itemClicked(whole);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        ASSERT_TRUE(d->choice());
        EXPECT_EQ(d->choice()->product.id, 7);
        // Without a variation and a stock row, the choice stands for the product as a whole.
        EXPECT_FALSE(d->choice()->variationDetail);
        EXPECT_FALSE(d->choice()->vld);
    }
    auto d = dialog(source);
    d->start();
    ASSERT_TRUE(settled(*d, 2));
    QListWidgetItem* second = rowStarting(*d, QStringLiteral("Size 2 - SKU: SKU7-2"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->text().contains(QStringLiteral("4.50")));
    Q_EMIT d->list()->itemClicked(second);
    ASSERT_TRUE(d->choice());
    ASSERT_TRUE(d->choice()->variationDetail);
    EXPECT_EQ(d->choice()->variationDetail->id, 701);
    ASSERT_TRUE(d->choice()->vld);
    EXPECT_EQ(d->choice()->vld->locationId, 1);
    EXPECT_EQ(d->choice()->vld->variationId, 701);
    // The product's own stock row holds 3, so -1 shows that the dialog made this row itself and
    // did not pass on the existing one.
    EXPECT_DOUBLE_EQ(d->choice()->vld->qtyAvailable, -1);
}

TEST_F(PurchaseProductSearchTest, AFailedPageOffersARetry)
{
    // The source reads this flag at each call, so changing it between two calls turns the same
    // source from failing to working.
    bool fail = true;
    auto d = dialog([&fail, this](int page, int perPage, QString term) -> QCoro::Task<QList<Product>> {
        calls_.append({page, perPage, term});
        if (fail)
            throw std::runtime_error("store closed");
        co_return pageOf(1, 3);
    });
    d->start();
    // The exception leaves the source's coroutine where the dialog awaits it, and must end there
    // as an offer to retry.
    ASSERT_TRUE(waitUntil([&] { return d->retryButton()->isVisibleTo(d.get()); }, 10000));
    EXPECT_FALSE(d->hasMore());
    fail = false;
    d->retryButton()->click();
    ASSERT_TRUE(settled(*d, 3));
    EXPECT_FALSE(d->retryButton()->isVisibleTo(d.get()));
}

// The box searches the chosen location's products 350 ms after typing, from
// two characters, at most 25, and hands over the picked stock row.
TEST_F(PurchaseProductSearchTest, TheBoxSearchesTheLocationAndHandsOverThePick)
{
    // Declared before the input, whose callback writes to it, so it is still there as long as the
    // input is.
    std::optional<PurchaseProductChoice> picked;
    ProductSearchInput input(container(), [&picked](const PurchaseProductChoice& c) { picked = c; });
    struct Search {
        qint64 location;
        QString term;
        int limit;
    };
    QList<Search> searches;
    input.setSearch([&searches](qint64 location, QString term, int limit) -> QCoro::Task<QList<Product>> {
        searches.append({location, term, limit});
        // Rows at location 2 are not the chosen location's.
        co_return QList<Product>{searchProduct(7, QStringLiteral("Candle"), QStringLiteral("variable"), 2),
                                 searchProduct(9, QStringLiteral("Other"), QStringLiteral("single"), 1, 2)};
    });
    EXPECT_FALSE(input.box()->isEnabled()) << "no location yet";
    input.setLocation(1, true);
    ASSERT_TRUE(input.box()->isEnabled());
    input.show();
    input.box()->setFocus();
    QTest::keyClicks(input.box(), QStringLiteral("c"));
    // The condition is never true, so this lets the whole delay pass with 150 ms to spare. Only
    // then does an empty list of searches prove anything.
    waitUntil([] { return false; }, ProductSearchInput::kDelayMs + 150);
    EXPECT_TRUE(searches.isEmpty()) << "one character searches nothing";
    // The two keys follow each other within the delay, so "ca" is never searched and the one call
    // carries the full "can".
    QTest::keyClicks(input.box(), QStringLiteral("an"));
    ASSERT_TRUE(waitUntil([&] { return !searches.isEmpty() && !input.isLoading(); }, 10000));
    ASSERT_EQ(searches.size(), 1) << "one search for the typing";
    EXPECT_EQ(searches[0].location, 1);
    EXPECT_EQ(searches[0].term, QStringLiteral("can"));
    EXPECT_EQ(searches[0].limit, ProductSearchInput::kLimit);
    const QList<ProductSearchInput::Suggestion> rows = input.suggestions();
    // The candle gives two rows; the other product has stock only at location 2 and gives none.
    // The closing row carries no choice, so there is nothing in it to hand over.
    ASSERT_EQ(rows.size(), 3) << "two stock rows at location 1 and the closing row";
    EXPECT_EQ(rows[1].text, QStringLiteral("Candle - Size 2 (SKU: SKU7-2)"));
    EXPECT_FALSE(rows[2].choice);
    // Rows count from 0, so this is the second size, variation 701. The pick also empties the box
    // and its results, ready for the next product.
    input.pick(1);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->variationDetail->id, 701);
    EXPECT_EQ(picked->vld->locationId, 1);
    EXPECT_TRUE(input.box()->text().isEmpty());
    EXPECT_TRUE(input.results().isEmpty());
}

} // namespace

#include "purchase_product_search_test.moc"
