// The paged sells and drafts, the sells screen, its filter dialog, the drafts
// screen and the sale details' commands.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/info_bar.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/offline_invoice/views/receipt_preview_screen_desktop.h"
#include "features/schema/app_schema.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"
#include "features/sells_workflow/views/desktop/add_payment_dialog.h"
#include "features/sells_workflow/views/desktop/draft_list_screen_desktop.h"
#include "features/sells_workflow/views/desktop/sales_list_screen_desktop.h"
#include "features/sells_workflow/views/desktop/sell_details_screen_desktop.h"
#include "core/l10n/interface_locale.h"
#include "generated/l10n/s.h"
#include "features/sells_workflow/views/desktop/sells_filter_dialog_desktop.h"
#include "features/sells_workflow/views/desktop/sells_screen_desktop.h"
#include "sandbox_server/routes/sells_workflow.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QComboBox>
#include <QCoroSignal>
#include <QJsonArray>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A page source the test answers by hand: each call waits until released.
class FakePages : public QObject
{
    Q_OBJECT
public:
    struct Call {
        SellsPageQuery query;
        bool released = false;
        std::optional<SellsPage> page;
        std::optional<QString> failure;
    };
    QList<std::shared_ptr<Call>> calls;

    PaginatedSellsNotifier::Source sellsSource()
    {
        return [this](SellsPageQuery q) -> QCoro::Task<SellsPage> {
            auto call = std::make_shared<Call>();
            call->query = q;
            calls.append(call);
            while (!call->released)
                co_await qCoro(this, &FakePages::released);
            if (call->failure)
                throw std::runtime_error(call->failure->toStdString());
            co_return *call->page;
        };
    }
    PaginatedDraftsNotifier::Source draftsSource()
    {
        return [this](int page) -> QCoro::Task<SellsPage> {
            const PaginatedSellsNotifier::Source sells = sellsSource();
            SellsPageQuery q;
            q.page = page;
            co_return co_await sells(q);
        };
    }
    void answer(int index, SellsPage page)
    {
        calls.at(index)->page = std::move(page);
        calls.at(index)->released = true;
        Q_EMIT released();
        QCoreApplication::processEvents();
    }
    // Ends every call still waiting, so that no list load is left suspended
    // when the test ends.
    void releaseAll()
    {
        for (const std::shared_ptr<Call>& call : calls) {
            if (!call->released) {
                call->failure = QStringLiteral("The test ended");
                call->released = true;
            }
        }
        Q_EMIT released();
        QCoreApplication::processEvents();
    }
    void fail(int index, const QString& message)
    {
        calls.at(index)->failure = message;
        calls.at(index)->released = true;
        Q_EMIT released();
        QCoreApplication::processEvents();
    }

Q_SIGNALS:
    void released();
};

SalesListItem item(qint64 id, const QString& invoice = {}, const QString& status = QStringLiteral("final"))
{
    SalesListItem i;
    i.id = id;
    if (!invoice.isEmpty())
        i.invoiceNo = invoice;
    i.status = status;
    i.finalTotal = 10.0 * double(id > 0 ? id : -id);
    return i;
}

SellsPage pageOf(QList<SalesListItem> items, QJsonObject meta = {}) { return SellsPage{std::move(items), std::move(meta)}; }

QList<SalesListItem> items(int from, int count)
{
    QList<SalesListItem> out;
    for (int i = 0; i < count; ++i)
        out << item(from + i, QStringLiteral("INV-%1").arg(from + i));
    return out;
}

TEST(SellFilterTest, ActiveWhenAnyConditionIsSet)
{
    SellFilter onlyBlankSearch;
    onlyBlankSearch.searchTerm = QString();
    SellFilter dated;
    dated.startDate = QStringLiteral("2026-01-01");
    SellFilter unsyncedOnly;
    unsyncedOnly.showOnlyUnsynced = true;
    EXPECT_FALSE(SellFilter().isActive());
    EXPECT_FALSE(onlyBlankSearch.isActive());
    EXPECT_FALSE(unsyncedOnly.isActive()); // it does not narrow the list
    EXPECT_TRUE(dated.isActive());
    EXPECT_EQ(SellFilter().withSearch(QStringLiteral("  ")).searchTerm, std::nullopt);
    EXPECT_EQ(SellFilter().withSearch(QStringLiteral(" INV 7 ")).searchTerm, QStringLiteral("INV 7"));
}

TEST(PaginatedSellsNotifierTest, PagingFactsFromTheAnswer)
{
    struct Case {
        const char* name;
        int items;
        QJsonObject meta;
        int total, lastPage, currentPage;
        bool hasMore;
    };
    const Case cases[] = {
        {"no meta: the page's own count", 7, {}, 7, 1, 1, false},
        {"a total without last page", 25, {{"total", 60}}, 60, 3, 1, true},
        {"26 make two pages", 25, {{"total", 26}}, 26, 2, 1, true},
        {"25 make one", 25, {{"total", 25}}, 25, 1, 1, false},
        {"nothing at all", 0, {{"total", 0}}, 0, 1, 1, false},
        {"the server's own facts", 25, {{"total", 80}, {"last_page", 4}, {"current_page", 1}}, 80, 4, 1, true},
    };
    for (const Case& c : cases) {
        FakePages pages;
        PaginatedSellsNotifier n(pages.sellsSource());
        n.fetchInitial(SellFilter());
        ASSERT_EQ(pages.calls.size(), 1) << c.name;
        EXPECT_TRUE(n.state().isLoading);
        pages.answer(0, pageOf(items(1, c.items), c.meta));
        EXPECT_FALSE(n.state().isLoading) << c.name;
        EXPECT_EQ(n.state().totalItems, c.total) << c.name;
        EXPECT_EQ(n.state().lastPage, c.lastPage) << c.name;
        EXPECT_EQ(n.state().currentPage, c.currentPage) << c.name;
        EXPECT_EQ(n.state().hasMore, c.hasMore) << c.name;
        EXPECT_EQ(n.state().sells.size(), c.items) << c.name;
    }
}

TEST(PaginatedSellsNotifierTest, MorePagesAppendAndKeepStatuses)
{
    FakePages pages;
    PaginatedSellsNotifier n(pages.sellsSource());
    SellFilter filter;
    filter.searchTerm = QStringLiteral("INV");
    filter.locationId = 2;
    n.fetchInitial(filter);
    EXPECT_EQ(pages.calls.at(0)->query.searchTerm, QStringLiteral("INV"));
    EXPECT_EQ(pages.calls.at(0)->query.locationId, 2);
    EXPECT_EQ(pages.calls.at(0)->query.status, QStringLiteral("final"));
    pages.answer(0, pageOf({item(-12), item(340)}, {{"total", 30}, {"last_page", 2}, {"current_page", 1}}));
    EXPECT_EQ(n.state().syncStatuses.value(-12), SyncStatus::idle);
    EXPECT_EQ(n.state().syncStatuses.value(340), SyncStatus::success);

    n.fetchMore();
    ASSERT_EQ(pages.calls.size(), 2);
    EXPECT_EQ(pages.calls.at(1)->query.page, 2);
    EXPECT_EQ(pages.calls.at(1)->query.searchTerm, QStringLiteral("INV")); // the list's own filter
    n.fetchMore(); // a load runs: nothing
    n.fetchInitial(filter); // the same filter while it runs: nothing
    EXPECT_EQ(pages.calls.size(), 2);
    pages.answer(1, pageOf({item(341)}, {{"total", 30}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(n.state().sells.size(), 3);
    EXPECT_FALSE(n.state().hasMore);
    EXPECT_EQ(n.state().syncStatuses.size(), 3); // earlier pages' statuses stay
    n.fetchMore(); // no more pages: nothing
    EXPECT_EQ(pages.calls.size(), 2);

    // A new first page replaces the statuses.
    n.fetchInitial(SellFilter());
    EXPECT_TRUE(n.state().sells.isEmpty());
    pages.answer(2, pageOf({item(500)}));
    EXPECT_EQ(n.state().syncStatuses.keys(), QList<qint64>{500});
}

TEST(PaginatedSellsNotifierTest, FailuresKeepWhatIsShown)
{
    FakePages pages;
    PaginatedSellsNotifier n(pages.sellsSource());
    n.fetchInitial(SellFilter());
    pages.answer(0, pageOf(items(1, 25), {{"total", 50}}));
    n.fetchMore();
    pages.fail(1, QStringLiteral("offline and no copy"));
    EXPECT_EQ(n.state().sells.size(), 25);
    EXPECT_EQ(n.state().error, QStringLiteral("offline and no copy"));
    EXPECT_TRUE(n.state().stackTrace.has_value());
    EXPECT_FALSE(n.state().hasMore);
    EXPECT_FALSE(n.state().isLoading);
    n.fetchMore();
    EXPECT_EQ(pages.calls.size(), 2); // stopped until the next first page

    // Page facts that are not whole numbers fail the page with a clear message.
    n.fetchInitial(SellFilter());
    pages.answer(2, pageOf(items(1, 3), {{"total", "many"}}));
    ASSERT_TRUE(n.state().error.has_value());
    EXPECT_TRUE(n.state().error->contains("total"));
}

TEST(PaginatedSellsNotifierTest, ANewerFilterWinsOverAnOlderAnswer)
{
    FakePages pages;
    PaginatedSellsNotifier n(pages.sellsSource());
    SellFilter a, b;
    a.searchTerm = QStringLiteral("alpha");
    b.searchTerm = QStringLiteral("beta");
    n.fetchInitial(a);
    n.fetchInitial(b); // a different filter starts at once
    ASSERT_EQ(pages.calls.size(), 2);
    EXPECT_EQ(n.state().currentFilter, b);
    pages.answer(1, pageOf({item(2, "B")}));
    pages.answer(0, pageOf({item(1, "A")})); // the late answer for "alpha"
    ASSERT_EQ(n.state().sells.size(), 1);
    EXPECT_EQ(n.state().sells.at(0).invoiceNo, QStringLiteral("B"));
    EXPECT_EQ(n.state().currentFilter, b);
}

TEST(PaginatedDraftsNotifierTest, PagesWithoutFiltersOrStatuses)
{
    FakePages pages;
    PaginatedDraftsNotifier n(DraftListType::quotations, pages.draftsSource());
    n.fetchInitial(DraftFilter());
    pages.answer(0, pageOf(items(1, 7)));
    EXPECT_EQ(n.state().totalItems, 0); // no meta: no total
    EXPECT_EQ(n.state().lastPage, 1);
    EXPECT_FALSE(n.state().hasMore);

    n.fetchInitial(DraftFilter());
    pages.answer(1, pageOf(items(1, 25), {{"total", 40}, {"last_page", 2}, {"current_page", 1}}));
    n.fetchMore();
    ASSERT_EQ(pages.calls.size(), 3);
    EXPECT_EQ(pages.calls.at(2)->query.page, 2);
    pages.answer(2, pageOf(items(26, 15), {{"total", 40}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(n.state().items.size(), 40);
    EXPECT_FALSE(n.state().hasMore);
    n.fetchMore();
    EXPECT_EQ(pages.calls.size(), 3);
}

// ---------------------------------------------------------------------------
// Screens: a signed-in client against the sandbox, with a local database.
class SellsScreensTest : public SandboxTest
{
protected:
    SellsScreensTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.testOwnsSession = true;
    }

    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerSalesWorkflowSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        provideSignInGateway(container);
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(); }}));
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        container().overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
        setConnected(true);
    }

    void TearDown() override
    {
        pages_.releaseAll();
        SandboxTest::TearDown();
    }

    void useProfile(const QJsonObject& profile)
    {
        overrideUserAuthProfile(container(), profile);
    }

    // The sells list from pages the test answers.
    void useFakePages()
    {
        container().overrideWithBuild(paginatedSellsProvider,
                                      [this](Ref&) { return std::make_unique<PaginatedSellsNotifier>(pages_.sellsSource()); });
    }

    void addCustomers(const QList<std::pair<qint64, QString>>& customers)
    {
        db().runBlocking([&customers](Connection& c) {
            for (const auto& [id, name] : customers)
                c.execute(QStringLiteral("INSERT INTO customers_table (server_id, name, type, mobile) VALUES (?, ?, 'customer', ?)"),
                          {id, name, QStringLiteral("0151-%1").arg(id)});
        });
    }

    FakePages pages_;
};

TEST_F(SellsScreensTest, FilterDialogKeepsTheChosenCustomer)
{
    addCustomers({{41, QStringLiteral("Ada Brandt")}, {42, QStringLiteral("Ben Okafor")}});
    SellFilter input;
    input.contactId = QStringLiteral("42");
    input.searchTerm = QStringLiteral("INV");
    input.showOnlyUnsynced = true;
    input.startDate = QStringLiteral("2026-02-03 10:15:00");

    // Opened while the customer list is still loading: the customer stays chosen.
    {
        SellsFilterDialogDesktop dialog(container(), input);
        EXPECT_TRUE(dialog.customers().isEmpty());
        EXPECT_EQ(dialog.result().contactId, QStringLiteral("42"));
        ASSERT_TRUE(waitUntil([&] { return !dialog.customers().isEmpty(); }));
        EXPECT_EQ(dialog.customerBox()->text(), "Ben Okafor");
        const SellFilter out = dialog.result();
        EXPECT_EQ(out.contactId, QStringLiteral("42"));
        EXPECT_EQ(out.searchTerm, QStringLiteral("INV"));
        EXPECT_FALSE(out.showOnlyUnsynced);
        EXPECT_EQ(out.startDate, QStringLiteral("2026-02-03")); // rewritten without its time
    }
    // A customer the list does not hold (beyond its hundred) is kept by id.
    input.contactId = QStringLiteral("9001");
    SellsFilterDialogDesktop dialog(container(), input);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return !dialog.customers().isEmpty(); }));
    EXPECT_EQ(dialog.customerBox()->text(), "Unknown (9001)");
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.answer().has_value());
    EXPECT_EQ(dialog.answer()->contactId, QStringLiteral("9001"));
}

TEST_F(SellsScreensTest, FilterDialogClearControlAndClearFilters)
{
    addCustomers({{41, QStringLiteral("Ada Brandt")}});
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("INSERT INTO business_locations (id, name) VALUES (7, NULL)")); });
    SellFilter input;
    input.locationId = 2;
    input.paymentStatus = QStringLiteral("due");
    input.searchTerm = QStringLiteral("keep me");
    SellsFilterDialogDesktop dialog(container(), input);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return !dialog.customers().isEmpty(); }));
    dialog.chooseCustomer(dialog.customers().at(0));
    EXPECT_EQ(dialog.customerBox()->text(), "Ada Brandt");

    // Deleting the text by hand keeps the customer.
    dialog.customerBox()->setFocus();
    dialog.customerBox()->end(false);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(dialog.customerBox(), Qt::Key_Backspace);
    EXPECT_TRUE(dialog.customerBox()->text().isEmpty());
    EXPECT_EQ(dialog.result().contactId, QStringLiteral("41"));

    // The box's clear control removes it.
    dialog.chooseCustomer(dialog.customers().at(0));
    QToolButton* clearControl = nullptr;
    for (QToolButton* b : dialog.customerBox()->findChildren<QToolButton*>())
        if (b->isVisible())
            clearControl = b;
    ASSERT_NE(clearControl, nullptr);
    QTest::mouseClick(clearControl, Qt::LeftButton);
    EXPECT_EQ(dialog.result().contactId, std::nullopt);

    // A location without a name reads "ID 7".
    ASSERT_TRUE(waitUntil([&] { return dialog.locationBox()->findData(qint64(7)) >= 0; }));
    EXPECT_EQ(dialog.locationBox()->itemText(dialog.locationBox()->findData(qint64(7))), "ID 7");

    // Clear Filters keeps only the search, and the dialog stays open.
    QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    SellFilter onlySearch;
    onlySearch.searchTerm = QStringLiteral("keep me");
    EXPECT_EQ(dialog.result(), onlySearch);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.answer().has_value());
}

TEST_F(SellsScreensTest, SellsScreenAccessFollowsTheProfile)
{
    useFakePages();
    struct Case {
        const char* name;
        QJsonObject profile;
        bool sees;
    };
    const Case cases[] = {
        {"direct sales only", QJsonObject{{"roles", QJsonArray{}}, {"permissions", QJsonArray{"direct_sell.access"}}}, true},
        {"sell.view", QJsonObject{{"permissions", QJsonArray{"sell.view"}}}, true},
        {"the Admin role", QJsonObject{{"roles", QJsonArray{"Admin"}}}, true},
        {"neither", QJsonObject{{"roles", QJsonArray{"Cashier"}}, {"permissions", QJsonArray{"sell.create"}}}, false},
        {"nothing at all", QJsonObject{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SellsScreenDesktop::canSee(c.profile), c.sees) << c.name;

    useProfile(QJsonObject{{"permissions", QJsonArray{"sell.create"}}});
    SellsScreenDesktop screen(container());
    screen.show();
    EXPECT_EQ(screen.contentKind(), "denied");
    EXPECT_FALSE(screen.searchBox()->isVisible());
}

TEST_F(SellsScreensTest, SellsScreenSearchesEmptiesAndPages)
{
    useFakePages();
    useProfile(QJsonObject{{"permissions", QJsonArray{"sell.view"}}});
    SellsScreenDesktop screen(container());
    screen.resize(1200, 600);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
    pages_.answer(0, pageOf({}));
    EXPECT_EQ(screen.contentKind(), "empty");
    EXPECT_EQ(screen.emptyText(), "No sales invoices have been recorded yet.");

    // A search with blanks around it, typed in pieces within the wait: one load.
    QElapsedTimer typing;
    typing.start();
    QTest::keyClicks(screen.searchBox(), QStringLiteral("  INV-"));
    EXPECT_TRUE(screen.searchPending());
    QTest::keyClicks(screen.searchBox(), QStringLiteral("7  "));
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 2; }));
    EXPECT_GE(typing.elapsed(), SellsScreenDesktop::kSearchDelayMs - 20) << "the load waits for the pause";
    EXPECT_FALSE(screen.searchPending()) << "no second load waits";
    ASSERT_EQ(pages_.calls.size(), 2);
    EXPECT_EQ(pages_.calls.at(1)->query.searchTerm, QStringLiteral("INV-7"));
    EXPECT_EQ(pages_.calls.at(1)->query.page, 1);
    pages_.answer(1, pageOf({}));
    EXPECT_EQ(screen.emptyText(), "No invoices match the selected filters.");

    // Clearing the box loads page 1 without a search.
    screen.searchBox()->clear();
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 3; }));
    EXPECT_EQ(pages_.calls.at(2)->query.searchTerm, std::nullopt);
    SalesListItem draft = item(-5, QStringLiteral("OFFLINE-1"), QStringLiteral("Draft"));
    SalesListItem paid = item(340, QStringLiteral("INV-340"));
    paid.paymentStatus = QStringLiteral("PAID");
    SalesListItem odd = item(341, QStringLiteral("INV-341"));
    odd.paymentStatus = QStringLiteral("refunded");
    QList<SalesListItem> first{draft, paid, odd};
    first.append(items(1, 22));
    pages_.answer(2, pageOf(first, {{"total", 30}, {"last_page", 2}, {"current_page", 1}}));
    ASSERT_EQ(screen.contentKind(), "rows");
    ASSERT_EQ(screen.rowButtons().size(), 25);
    QPushButton* offline = screen.rowButtons().at(0);
    EXPECT_NE(offline->findChild<QLabel*>("draftBadge"), nullptr);
    EXPECT_EQ(offline->findChild<QLabel*>("syncMark")->toolTip(), "Pending sync");
    EXPECT_EQ(screen.rowButtons().at(1)->findChild<QLabel*>("draftBadge"), nullptr);
    EXPECT_EQ(screen.rowButtons().at(1)->findChild<QLabel*>("syncMark")->toolTip(), "Synced");
    EXPECT_EQ(screen.rowButtons().at(1)->findChild<QLabel*>("paymentChip")->text(), "Paid");
    EXPECT_EQ(screen.rowButtons().at(2)->findChild<QLabel*>("paymentChip")->text(), "refunded");
    EXPECT_EQ(screen.rowButtons().at(3)->findChild<QLabel*>("paymentChip")->text(), "--");

    // Scrolling to the end asks for page 2, which is appended.
    QScrollBar* bar = screen.grid()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_EQ(pages_.calls.size(), 4);
    EXPECT_EQ(pages_.calls.at(3)->query.page, 2);
    EXPECT_EQ(pages_.calls.at(3)->query.searchTerm, std::nullopt);
    pages_.answer(3, pageOf(items(100, 5), {{"total", 30}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(screen.rowButtons().size(), 30);
    EXPECT_EQ(screen.rowButtons().at(0), offline); // the first page's rows stay

    // Refresh starts over at page 1.
    QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
    ASSERT_EQ(pages_.calls.size(), 5);
    EXPECT_EQ(pages_.calls.at(4)->query.page, 1);
    pages_.fail(4, QStringLiteral("Server unreachable"));
    EXPECT_EQ(screen.contentKind(), "error");
    EXPECT_EQ(screen.errorText(), "Server unreachable");
}

TEST_F(SellsScreensTest, AnUnchangedFilterDoesNotReload)
{
    useFakePages();
    useProfile(QJsonObject{{"roles", QJsonArray{"Admin"}}});
    SellsScreenDesktop screen(container());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
    pages_.answer(0, pageOf(items(1, 3)));

    auto applyInDialog = [&](const std::function<void(SellsFilterDialogDesktop&)>& change) {
        auto task = screen.openFilters();
        SellsFilterDialogDesktop* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = screen.findChild<SellsFilterDialogDesktop*>()) && dialog->isVisible(); }));
        change(*dialog);
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        awaitTask(std::move(task));
    };
    applyInDialog([](SellsFilterDialogDesktop&) {});
    EXPECT_EQ(pages_.calls.size(), 1);
    applyInDialog([](SellsFilterDialogDesktop& d) {
        d.paymentStatusBox()->setCurrentIndex(d.paymentStatusBox()->findData(QStringLiteral("due")));
        Q_EMIT d.paymentStatusBox()->activated(d.paymentStatusBox()->currentIndex());
    });
    ASSERT_EQ(pages_.calls.size(), 2);
    EXPECT_EQ(pages_.calls.at(1)->query.paymentStatus, QStringLiteral("due"));
    EXPECT_EQ(screen.filter().paymentStatus, QStringLiteral("due"));
}

TEST_F(SellsScreensTest, DraftsScreenListsAndPagesItsType)
{
    container().overrideWithBuild(paginatedDraftsProvider(DraftListType::quotations), [this](Ref&) {
        return std::make_unique<PaginatedDraftsNotifier>(DraftListType::quotations, pages_.draftsSource());
    });
    DraftListScreenDesktop screen(container(), DraftListType::quotations);
    screen.resize(900, 500);
    screen.show();
    EXPECT_EQ(screen.titleLabel()->text(), "Quotations");
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
    pages_.answer(0, pageOf({}));
    EXPECT_EQ(screen.messageText(), "No quotations found.");

    screen.notifier().fetchInitial(DraftFilter());
    SalesListItem bare;
    bare.id = 3;
    bare.transactionDate = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    QList<SalesListItem> first{bare};
    first.append(items(10, 24));
    pages_.answer(1, pageOf(first, {{"total", 30}, {"last_page", 2}, {"current_page", 1}}));
    ASSERT_EQ(screen.rowButtons().size(), 25);
    EXPECT_EQ(screen.rowButtons().at(0)->findChild<ElidedLabel*>("draftInvoice")->text(), "N/A");
    EXPECT_EQ(screen.rowButtons().at(0)->findChild<ElidedLabel*>("draftSubtitle")->text(),
              "Walk-in - " + QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat));
    QScrollBar* bar = screen.list()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_EQ(pages_.calls.size(), 3);
    pages_.answer(2, pageOf(items(50, 5), {{"total", 30}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(screen.rowButtons().size(), 30);
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(pages_.calls.size(), 3); // the last page is loaded
}

// With the application's style sheet, which gives every button its own
// height, a row of the sales and of the drafts list still has room for both
// of its lines: the second one stands whole below the first.
TEST_F(SellsScreensTest, ListRowsShowBothLinesWhole)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, false);
    struct Unstyle {
        ~Unstyle() { qApp->setStyleSheet(QString()); }
    } unstyle;
    auto whole = [](QPushButton* row, const char* first, const char* second) {
        auto* top = row->findChild<ElidedLabel*>(QLatin1String(first));
        auto* below = row->findChild<ElidedLabel*>(QLatin1String(second));
        if (!top || !below)
            return testing::AssertionFailure() << "no labels";
        // Laid out once the two labels stand at different heights.
        waitUntil([&] { return below->isVisible() && below->mapTo(row, QPoint()).y() != top->mapTo(row, QPoint()).y(); }, 2000);
        const QRect a(top->mapTo(row, QPoint()), top->size());
        const QRect b(below->mapTo(row, QPoint()), below->size());
        if (b.height() < below->sizeHint().height() || b.top() <= a.bottom() || b.bottom() > row->rect().bottom())
            return testing::AssertionFailure() << "first " << a.top() << "-" << a.bottom() << ", second " << b.top() << "-"
                                               << b.bottom() << " of " << below->sizeHint().height() << " in a row of "
                                               << row->height();
        return testing::AssertionSuccess();
    };

    useFakePages();
    useProfile(QJsonObject{{"permissions", QJsonArray{"sell.view"}}});
    {
        SellsScreenDesktop screen(container());
        screen.resize(1200, 600);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
        pages_.answer(0, pageOf(items(1, 3)));
        ASSERT_TRUE(waitUntil([&] { return screen.contentKind() == "rows"; }));
        ASSERT_EQ(screen.rowButtons().size(), 3);
        for (QPushButton* row : screen.rowButtons())
            EXPECT_TRUE(whole(row, "sellInvoiceNo", "sellDate"));
    }
    container().overrideWithBuild(paginatedDraftsProvider(DraftListType::drafts), [this](Ref&) {
        return std::make_unique<PaginatedDraftsNotifier>(DraftListType::drafts, pages_.draftsSource());
    });
    DraftListScreenDesktop drafts(container(), DraftListType::drafts);
    drafts.resize(900, 500);
    drafts.show();
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 2; }));
    pages_.answer(1, pageOf(items(10, 2)));
    ASSERT_EQ(drafts.rowButtons().size(), 2);
    for (QPushButton* row : drafts.rowButtons())
        EXPECT_TRUE(whole(row, "draftInvoice", "draftSubtitle"));
}

// The invoice number becomes part of the preview's file name (and of the
// path its save dialog offers): nothing in it may lead out of the folder.
TEST(SellDetailsPrintFile, TheInvoiceNumberIsMadeSafeForAFileName)
{
    struct Case { const char* invoice; const char* file; };
    const Case cases[] = {
        {"INV/2026/7", "Invoice_INV_2026_7.pdf"},
        {"../../etc/passwd", "Invoice_______etc_passwd.pdf"},
        {"A\\B:C*?\"<>|", "Invoice_A_B_C______.pdf"},
        {"  0012 ", "Invoice_0012.pdf"},
        {"فاتورة-5", "Invoice_فاتورة-5.pdf"},
        {"", "Invoice_41.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SellDetailsScreenDesktop::invoiceFileName(QString::fromUtf8(c.invoice), 41), QString::fromUtf8(c.file)) << c.invoice;
}

// The details name each line by the product's own name, and in Arabic write
// quantities with the same digits as the amounts beside them.
TEST_F(SellsScreensTest, DetailsNameTheProductAndKeepOneKindOfDigits)
{
    struct DefaultLocale {
        ~DefaultLocale() { QLocale::setDefault(QLocale(QLocale::English)); }
    } restore;
    server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 5); });
    const qint64 saleId =
        serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'final' AND type = 'sell'")->value("id").toInteger();
    const QString product = serverRow("SELECT p.name AS name FROM transaction_sell_lines l JOIN products p ON p.id = l.product_id "
                                      "WHERE l.transaction_id = ? ORDER BY l.id LIMIT 1",
                                      {static_cast<long long>(saleId)})
                                ->value("name")
                                .toString();
    ASSERT_FALSE(product.isEmpty());
    for (const char* language : {"en", "ar"}) {
        QLocale::setDefault(l10n::interfaceLocale(QString::fromLatin1(language)));
        SellDetailsScreenDesktop screen(container(), saleId);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value(); }, 15000));
        QStringList texts;
        for (const QLabel* label : screen.findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(product); }))
            << language << " " << texts.join(QLatin1Char('|')).toStdString();
        const S& s = S::of(&screen);
        const QString placeholder = s.sellDetails_table_productNamePlaceholder(product);
        EXPECT_FALSE(texts.contains(placeholder)) << language;
        static const QRegularExpression kEasternDigit(QStringLiteral(u"[\u0660-\u0669\u06F0-\u06F9]"));
        EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(kEasternDigit)) << language;
    }
}

// Print on the details: while connected and an invoice page is known (the
// local copy's before the sale's own), that page in the invoice web view;
// otherwise, or offline, the receipt drawn here in the PDF preview.
TEST_F(SellsScreensTest, DetailsPrintShowsTheInvoicePageOrTheReceiptPreview)
{
    server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 5); });
    const qint64 saleId =
        serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'final' AND type = 'sell'")->value("id").toInteger();
    container().overrideWithBuild(salesPermissionsProvider, [](Ref&) {
        auto n = std::make_unique<SalesPermissionsNotifier>();
        n->setData(SalesPermissions({}, true, false));
        return n;
    });
    std::optional<std::pair<QString, QString>> page;
    container().read(salesListHooksProvider).showInvoicePage = [&page](QWidget*, ProviderContainer&, QString url, QString title, qint64) -> QCoro::Task<void> {
        page = std::pair{url, title};
        co_return;
    };
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Receipt"));
    }
    setSellReceiptDocument([pdf](SellRepository&, qint64, QString) -> QCoro::Task<QByteArray> { co_return pdf; });
    container().invalidate(sellRepositoryProvider);
    struct Unhook {
        ~Unhook()
        {
            setSellReceiptDocument(nullptr);
        }
    } unhook;

    SellDetailsScreenDesktop screen(container(), saleId);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value(); }, 15000));
    const QString invoiceNo = screen.sale()->invoiceNo;
    auto previewAfterPrint = [&]() -> ReceiptPreviewScreenDesktop* {
        QTest::mouseClick(screen.printButton(), Qt::LeftButton);
        QDialog* dialog = nullptr;
        waitUntil([&] { return (dialog = screen.findChild<QDialog*>("invoicePreviewDialog")) != nullptr; }, 15000);
        return dialog ? dialog->findChild<ReceiptPreviewScreenDesktop*>() : nullptr;
    };
    auto closePreview = [&] {
        auto* dialog = screen.findChild<QDialog*>("invoicePreviewDialog");
        ASSERT_NE(dialog, nullptr);
        QPushButton* close = dialog->findChild<QPushButton*>("invoicePreviewClose");
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return screen.printButton()->isEnabled(); }));
    };

    // No invoice page anywhere: the preview, under a safe file name.
    ReceiptPreviewScreenDesktop* preview = previewAfterPrint();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->fileName(), SellDetailsScreenDesktop::invoiceFileName(invoiceNo, saleId));
    EXPECT_FALSE(screen.printButton()->isEnabled()) << "busy while the preview is open";
    EXPECT_FALSE(page);
    closePreview();

    // The local copy knows the page: shown in the web view.
    const QString url = QString::fromStdString(server().baseUrl()) + QStringLiteral("/invoice/abc123");
    db().runBlocking([saleId, url](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO customers_table (server_id, name, type) VALUES (900, 'Print Test', 'customer')"));
        const qint64 customer = c.scalar(QStringLiteral("SELECT local_id FROM customers_table WHERE server_id = 900"))->toInt64();
        SellsTableCompanion s;
        s.serverId = std::optional<qint64>(saleId);
        s.invoiceNo = std::optional<QString>(QStringLiteral("local"));
        s.contactLocalId = customer;
        s.locationId = 1;
        s.transactionDate = QDateTime::currentDateTime();
        s.status = QStringLiteral("final");
        s.invoiceUrl = std::optional<QString>(url);
        s.type = std::optional<QString>(QStringLiteral("sell"));
        s.finalTotal = 1.0;
        s.isSynced = true;
        s.needsSync = false;
        SellDao::insertSellWithLinesIn(c, s, {});
    });
    QTest::mouseClick(screen.printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page.has_value(); }));
    EXPECT_EQ(page->first, url);
    EXPECT_EQ(page->second, "Invoice " + invoiceNo);
    ASSERT_TRUE(waitUntil([&] { return screen.printButton()->isEnabled(); }));
    EXPECT_EQ(screen.findChild<QDialog*>("invoicePreviewDialog"), nullptr);

    // Offline the page is not tried: the preview again.
    page.reset();
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value() && screen.printButton()->isEnabled(); }));
    ASSERT_NE(previewAfterPrint(), nullptr);
    EXPECT_FALSE(page);
    closePreview();
}

TEST_F(SellsScreensTest, DetailsCommandsFollowStatusAndRights)
{
    server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 20); });
    const qint64 finalId =
        serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'final' AND type = 'sell'")->value("id").toInteger();
    const qint64 draftId = serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'draft'")->value("id").toInteger();
    std::optional<qint64> edited;
    container().read(salesListHooksProvider).openSaleInPos = [&edited](QWidget*, ProviderContainer&, SellDetailsModel sale) -> QCoro::Task<bool> {
        edited = sale.id;
        co_return true;
    };
    struct Case {
        const char* name;
        qint64 id;
        SalesPermissions rights;
        bool edit, remove, payment, returnEnabled;
    };
    const SalesPermissions admin({}, true, false);
    const SalesPermissions clerk({QStringLiteral("sell.payments"), QStringLiteral("sell.create"), QStringLiteral("print_invoice")},
                                 false, false);
    const SalesPermissions draftEditor({QStringLiteral("draft.update")}, false, false);
    const Case cases[] = {
        {"final, admin", finalId, admin, true, true, true, true},
        {"final, no admin flag", finalId, clerk, false, false, true, true},
        {"draft, its edit right only", draftId, draftEditor, true, false, false, false},
        {"draft, no rights", draftId, SalesPermissions(), false, false, false, false},
    };
    for (const Case& c : cases) {
        container().overrideWithBuild(salesPermissionsProvider, [c](Ref&) {
            auto n = std::make_unique<SalesPermissionsNotifier>();
            n->setData(c.rights);
            return n;
        });
        SellDetailsScreenDesktop screen(container(), c.id);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value() || screen.error().has_value(); }, 15000)) << c.name;
        ASSERT_TRUE(screen.sale().has_value()) << c.name << screen.error().value_or("").toStdString();
        EXPECT_EQ(screen.editButton()->isVisible(), c.edit) << c.name;
        EXPECT_EQ(screen.deleteButton()->isVisible(), c.remove) << c.name;
        EXPECT_EQ(screen.addPaymentButton()->isVisible(), c.payment) << c.name;
        EXPECT_EQ(screen.returnButton()->isEnabled(), c.returnEnabled) << c.name;
        EXPECT_TRUE(screen.closeButton()->isVisible());
        if (c.edit) {
            bool closed = false;
            QObject::connect(&screen, &SellDetailsScreenDesktop::closedWith, &screen, [&closed](bool changed) { closed = changed; });
            QTest::mouseClick(screen.editButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return closed; })) << c.name;
            EXPECT_EQ(edited, c.id);
        }
    }
    container().read(salesListHooksProvider).openSaleInPos = nullptr;

    // A sale that neither the server nor this computer has.
    SellDetailsScreenDesktop missing(container(), 987654);
    missing.show();
    ASSERT_TRUE(waitUntil([&] { return missing.error().has_value(); }, 15000));
    EXPECT_TRUE(missing.error()->contains("987654"));
    EXPECT_FALSE(missing.addPaymentButton()->isVisible());
    EXPECT_FALSE(missing.deleteButton()->isVisible());
}

// The value beside a summary label of the details screen; empty when the row is absent.
QString summaryValue(const QWidget& screen, const QString& label)
{
    for (QLabel* l : screen.findChildren<QLabel*>()) {
        if (l->text() != label || !l->parentWidget())
            continue;
        auto* grid = qobject_cast<QGridLayout*>(l->parentWidget()->layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        if (!grid || grid->indexOf(l) < 0)
            continue;
        grid->getItemPosition(grid->indexOf(l), &row, &column, &rows, &columns);
        if (QLayoutItem* value = grid->itemAtPosition(row, column + 1); value && qobject_cast<QLabel*>(value->widget()))
            return qobject_cast<QLabel*>(value->widget())->text();
    }
    return {};
}

TEST_F(SellsScreensTest, DetailsShowTheTaxOfTheLinesAndAddUp)
{
    // Sale 1: 2 × 16.05 with 1.05 of tax a unit and 3 × 1.61 with 0.11; no order tax.
    SellDetailsScreenDesktop screen(container(), 1);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value() || screen.error().has_value(); }, 15000));
    ASSERT_TRUE(screen.sale()) << screen.error().value_or("").toStdString();
    EXPECT_TRUE(summaryValue(screen, "Total Before Tax:").endsWith("34.50")) << summaryValue(screen, "Total Before Tax:").toStdString();
    EXPECT_TRUE(summaryValue(screen, "Tax:").startsWith("(+) ")) << summaryValue(screen, "Tax:").toStdString();
    EXPECT_TRUE(summaryValue(screen, "Tax:").endsWith("2.43")) << summaryValue(screen, "Tax:").toStdString();
    EXPECT_TRUE(summaryValue(screen, "Order Tax:").isEmpty()) << "no order tax";
    EXPECT_TRUE(summaryValue(screen, "Final Total:").endsWith("36.93")) << summaryValue(screen, "Final Total:").toStdString();
}

// Add Payment on a due sale's details: the payment reaches the server once,
// the sale's status and paid amount follow there and on screen, and a
// refusal is shown with the sale left as it was.
TEST_F(SellsScreensTest, DetailsAddPaymentIsBookedOnceAndARefusalIsShown)
{
    server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 20); });
    const auto due = serverRow("SELECT id, final_total FROM transactions t WHERE status = 'final' AND type = 'sell' "
                               "AND payment_status = 'due' AND NOT EXISTS (SELECT 1 FROM transaction_payments p "
                               "WHERE p.transaction_id = t.id) ORDER BY id LIMIT 1");
    ASSERT_TRUE(due.has_value());
    const qint64 saleId = due->value("id").toInteger();
    ASSERT_GT(due->value("final_total").toDouble(), 6.0);
    container().overrideWithBuild(salesPermissionsProvider, [](Ref&) {
        auto n = std::make_unique<SalesPermissionsNotifier>();
        n->setData(SalesPermissions({}, true, false));
        return n;
    });
    SellDetailsScreenDesktop screen(container(), saleId);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value(); }, 15000));
    const std::string path = "/sell/" + std::to_string(saleId) + "/add-payment";
    const auto paidOnServer = [&] {
        return serverRow("SELECT COALESCE(SUM(amount), 0) AS paid FROM transaction_payments WHERE transaction_id = ?",
                         {static_cast<long long>(saleId)})
            ->value("paid")
            .toDouble();
    };
    const auto pay = [&](const QString& amount) {
        ASSERT_TRUE(waitUntil([&] { return screen.addPaymentButton()->isEnabled(); }));
        QTest::mouseClick(screen.addPaymentButton(), Qt::LeftButton);
        AddPaymentDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = screen.findChild<AddPaymentDialog*>()) && dialog->isVisible(); }));
        dialog->amountField()->setText(amount);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    };
    const auto barSaying = [&](const QString& text) {
        for (InfoBar* bar : screen.window()->findChildren<InfoBar*>())
            if (bar->message() == text)
                return true;
        return false;
    };

    pay(QStringLiteral("5.00"));
    ASSERT_TRUE(waitUntil([&] { return screen.sale() && screen.sale()->paymentStatus == QStringLiteral("partial"); }, 15000));
    EXPECT_EQ(server().stats().requestCount(path, "POST"), 1);
    ASSERT_EQ(screen.sale()->paymentLines.size(), 1);
    EXPECT_DOUBLE_EQ(screen.sale()->paymentLines[0].amountValue(), 5.0);
    EXPECT_EQ(serverRow("SELECT payment_status FROM transactions WHERE id = ?", {static_cast<long long>(saleId)})
                  ->value("payment_status")
                  .toString(),
              QStringLiteral("partial"));
    EXPECT_DOUBLE_EQ(paidOnServer(), 5.0);
    EXPECT_TRUE(waitUntil([&] { return barSaying(QStringLiteral("Payment added successfully")); }));

    server().addFault(sandbox::FaultRule::fail(422, 1, path));
    pay(QStringLiteral("1.00"));
    ASSERT_TRUE(waitUntil([&] { return barSaying(QStringLiteral("Error while adding payment")); }, 15000));
    EXPECT_EQ(server().stats().requestCount(path, "POST"), 2);
    EXPECT_DOUBLE_EQ(paidOnServer(), 5.0);
    EXPECT_EQ(screen.sale()->paymentStatus, QStringLiteral("partial"));
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots-workflow2 ./test_feature_sells_workflow --gtest_filter=SellsScreensTest.Screenshots
TEST_F(SellsScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 60); });
    addCustomers({{41, QStringLiteral("Ada Brandt")}, {42, QStringLiteral("Ben Okafor")}});
    useProfile(QJsonObject{{"roles", QJsonArray{"Admin"}}});
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const qint64 saleId = serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'final'")->value("id").toInteger();
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale{QString::fromLatin1(lang)};
            QLocale::setDefault(locale);
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            auto prepare = [&](QWidget& w, QSize size) {
                w.setLocale(locale);
                w.setLayoutDirection(locale.textDirection());
                w.resize(size);
                w.show();
            };
            auto shoot = [&](QWidget& w, const QString& name) {
                waitUntil([] { return false; }, 400);
                w.grab().save(QStringLiteral("%1/%2_%3.png").arg(out, name, suffix));
            };
            {
                SellsScreenDesktop sells(container());
                prepare(sells, QSize(1200, 760));
                waitUntil([&] { return sells.contentKind() == "rows"; }, 15000);
                shoot(sells, "sells_screen");
            }
            {
                SellFilter filter;
                filter.locationId = 1;
                filter.contactId = QStringLiteral("41");
                filter.paymentStatus = QStringLiteral("due");
                filter.startDate = QStringLiteral("2026-01-01");
                filter.endDate = QStringLiteral("2026-01-31");
                SellsFilterDialogDesktop dialog(container(), filter);
                prepare(dialog, QSize(440, 460));
                waitUntil([&] { return !dialog.customers().isEmpty(); }, 5000);
                shoot(dialog, "sells_filter_dialog");
            }
            for (const DraftListType type : {DraftListType::drafts, DraftListType::quotations}) {
                DraftListScreenDesktop drafts(container(), type);
                prepare(drafts, QSize(1000, 640));
                waitUntil([&] { return !drafts.rowButtons().isEmpty() || !drafts.messageText().isEmpty(); }, 15000);
                shoot(drafts, type == DraftListType::drafts ? "drafts_screen" : "quotations_screen");
            }
            SellDetailsScreenDesktop details(container(), saleId);
            prepare(details, QSize(1200, 900));
            waitUntil([&] { return details.sale().has_value(); }, 15000);
            shoot(details, "sell_details");
        }
    }
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace

#include "sells_screens_test.moc"
