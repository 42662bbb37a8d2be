// The purchase screens against the sandbox: the form's add and edit, the
// lists of each kind with their filters, paging, sort and offline copy, the
// row actions by right, the details' commands and the purchase return; and
// PNGs of them for a look by eye.

#include "core/database/app_settings_dao.h"
#include "core/database/core_dao_providers.h"
#include "core/l10n/retranslate.h"
#include "core/l10n/tr.h"
#include "core/navigation/app_navigator.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"
#include "features/purchases/database/purchase_dao.h"
#include "features/purchases/list/providers/purchase_list_providers.h"
#include "features/purchases/providers/purchase_form_notifier.h"
#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/purchases/providers/purchase_labels_opener.h"
#include "features/purchases/views/desktop/screens/purchase_details_screen_desktop.h"
#include "features/purchases/views/desktop/screens/purchase_form_screen.h"
#include "features/purchases/views/desktop/screens/purchase_return_add_screen_desktop.h"
#include "features/purchases/views/desktop/screens/purchases_list_screen_desktop.h"
#include "features/purchases/views/desktop/widgets/commit_spin_box.h"
#include "features/purchases/views/desktop/widgets/payment_line_item_widget_desktop.h"
#include "features/purchases/views/desktop/widgets/purchase_line_item_widget_desktop.h"
#include "features/schema/app_schema.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class PurchaseScreensTest : public SandboxTest
{
protected:
    PurchaseScreensTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
        provideSignInGateway(container);
        // The sandbox's administrator of business 1, who books the purchases.
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.businessId = 1;
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(admin)));
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; }}));
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setRights({QStringLiteral("purchase.create"), QStringLiteral("purchase.update"), QStringLiteral("purchase.delete")});
        setConnected(true);
        awaitTask(container().read(businessDetailsRepositoryProvider).fetchBusinessDetails());
        awaitTask(container().read(productRepositoryProvider).forceFullProductSync());
        // The suppliers the form offers come from the local contacts.
        awaitTask(container().read(customerRepositoryProvider).performFullCustomerSync());
        // A purchase is saved with the local rows of its units and tax rates.
        awaitTask(container().read(unitRepositoryProvider).syncAndCache());
        awaitTask(container().read(taxRateRepositoryProvider).syncAndCacheAllTaxes());
        // The business profile without the sign-in chain behind it (which would
        // rebuild the API session from a secure storage that holds no token here).
        container().overrideWithBuild(businessDetailsProvider, [](Ref& ref) {
            return std::make_unique<BusinessDetailsNotifier>(ref.watch(businessDetailsRepositoryProvider));
        });
        container().read(businessDetailsProvider);
        ASSERT_TRUE(waitUntil([&] { return container().read(businessDetailsProvider).current() != nullptr; }, 10000));
    }
    // The user's rights, for the form (profile) and the lists (sales permissions).
    void setRights(QSet<QString> rights)
    {
        QJsonArray names;
        for (const QString& r : rights)
            names.append(r);
        const QJsonObject profile{{"permissions", names}, {"roles", QJsonArray{"Manager"}}};
        container().overrideWithBuild(userAuthProfileProvider, [profile](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(profile);
            return n;
        });
        container().overrideWithBuild(salesPermissionsProvider, [rights](Ref&) {
            auto n = std::make_unique<SalesPermissionsNotifier>();
            n->setData(SalesPermissions(rights, false, false));
            return n;
        });
    }
    std::unique_ptr<PurchasesListScreenDesktop> openList(PurchaseListKind kind, const QString& preset = QStringLiteral("all"))
    {
        auto screen = std::make_unique<PurchasesListScreenDesktop>(container(), kind);
        screen->resize(1366, 720);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded() && !screen->isLoading(); }, 15000));
        if (preset != QStringLiteral("today")) {
            const int loads = screen->loads();
            screen->setDatePreset(preset);
            EXPECT_TRUE(waitUntil([&] { return screen->loads() > loads && !screen->isLoading(); }, 15000));
        }
        return screen;
    }
    void waitReload(PurchasesListScreenDesktop& s, const std::function<void()>& act)
    {
        const int loads = s.loads();
        act();
        ASSERT_TRUE(waitUntil([&] { return s.loads() > loads && !s.isLoading(); }, 15000));
    }
    qint64 count(const QString& sql)
    {
        return db().runBlocking([sql](Connection& c) { return c.scalar(sql)->toInt64(); });
    }
    // Submits a return page and says whether it closed as done.
    static bool submitReturn(PurchaseReturnAddScreenDesktop& page)
    {
        bool closed = false;
        QObject::connect(&page, &PurchaseReturnAddScreenDesktop::closedWith, [&](bool done) { closed = done; });
        awaitTask(page.submit());
        return closed;
    }
    // What the server still lets be returned of the first line, read by a fresh return page.
    double returnableNow(int purchaseId)
    {
        PurchaseReturnAddScreenDesktop again(container(), purchaseId);
        again.show();
        EXPECT_TRUE(waitUntil([&] { return !again.lines().isEmpty(); }, 10000));
        return again.lines().isEmpty() ? -1 : again.lines()[0].calculatedQuantityReturnable();
    }
};

TEST_F(PurchaseScreensTest, ANewPurchaseWithAPaymentIsSavedAndTheFormIsBlankAfterIt)
{
    PurchaseFormScreenDesktop screen(container());
    screen.resize(1366, 720);
    screen.show();
    PurchaseFormNotifier& form = screen.notifier();
    ASSERT_TRUE(waitUntil([&] { return screen.locationBox()->count() > 0; }, 10000));
    // Without a location nothing can be searched.
    EXPECT_FALSE(screen.addProductButton()->isEnabled());
    EXPECT_EQ(screen.emptyLinesLabel()->text(), QStringLiteral("Please select a location first to add products."));
    // Save with nothing: the summary and the field messages.
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.errorText(QStringLiteral("contactId"))->isVisible(); }));
    EXPECT_EQ(screen.errorText(QStringLiteral("contactId"))->text(), QStringLiteral("Supplier is required."));

    // The supplier box suggests by any part of the label.
    ASSERT_TRUE(waitUntil([&] { return screen.supplierBox()->completer()->model()->rowCount() > 0; }, 10000));
    screen.supplierBox()->setFocus();
    QTest::keyClicks(screen.supplierBox(), QStringLiteral("fresh"));
    screen.supplierBox()->completer()->setCompletionPrefix(QStringLiteral("fresh"));
    ASSERT_GT(screen.supplierBox()->completer()->completionCount(), 0);
    Q_EMIT screen.supplierBox()->completer()->activated(screen.supplierBox()->completer()->currentCompletion());
    ASSERT_TRUE(form.state().selectedContact);
    EXPECT_EQ(form.state().selectedContact->id, 4);
    // The label without the mobile, shown from its start.
    EXPECT_TRUE(waitUntil([&] {
        return screen.supplierBox()->text() == QStringLiteral("Fresh Supplies GmbH - Fresh Supplies")
            && screen.supplierBox()->cursorPosition() == 0;
    })) << screen.supplierBox()->text().toStdString() << " at " << screen.supplierBox()->cursorPosition();
    screen.locationBox()->setCurrentIndex(0);
    Q_EMIT screen.locationBox()->activated(0);
    ASSERT_TRUE(form.state().selectedLocation);
    EXPECT_TRUE(screen.addProductButton()->isEnabled());

    // A product from the store; the line editor's quantity box commits on Enter.
    const QList<Product> products = awaitTask(container().read(productRepositoryProvider).getProductsForPurchases(1, 15, QString()));
    ASSERT_FALSE(products.isEmpty());
    screen.handleAddEntireProduct(products[0], form.state().selectedLocation->id);
    ASSERT_FALSE(screen.lineWidgets().isEmpty());
    PurchaseLineItemWidget* row = screen.lineWidgets()[0];
    row->quantityBox()->setFocus();
    row->quantityBox()->selectAll();
    QTest::keyClicks(row->quantityBox(), QStringLiteral("3"));
    QTest::keyClick(row->quantityBox(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, 3);
    ASSERT_GT(form.state().grandTotal, 0);
    QTest::mouseClick(screen.addPaymentButton(), Qt::LeftButton);
    ASSERT_EQ(screen.paymentWidgets().size(), 1);
    PaymentLineItemWidget* pay = screen.paymentWidgets()[0];
    // Typed into the focused box, which its own commits do not rewrite.
    screen.activateWindow();
    pay->amountBox()->setFocus();
    // Pasted whole: only the leading number stays.
    pay->amountBox()->setText(QStringLiteral("12.3.4"));
    Q_EMIT pay->amountBox()->textEdited(QStringLiteral("12.3.4"));
    EXPECT_EQ(pay->amountBox()->text(), QStringLiteral("12.3"));
    EXPECT_EQ(form.state().payments[0].amount, QJsonValue(QStringLiteral("12.3")));

    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM purchases_table"));
    QTest::mouseClick(screen.bottomSaveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form.state().purchaseLines.isEmpty() && !form.state().isLoading; }, 10000))
        << form.state().errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table")), before + 1);
    EXPECT_EQ(screen.titleLabel()->text(), QStringLiteral("Create New Purchase"));
    EXPECT_TRUE(screen.paymentWidgets().isEmpty());
}

// Typed into a line's box and left with Tab: the form takes the value, the
// focus goes on to the next box of the row, and the rows are the same
// widgets (a render that hid them made the box losing its focus commit the
// line it held before, and rebuilt the rows under the loop that drew them).
TEST_F(PurchaseScreensTest, AValueTypedIntoALineAndLeftWithTabIsTaken)
{
    const QList<Product> products = awaitTask(container().read(productRepositoryProvider).getProductsForPurchases(1, 15, QString()));
    ASSERT_GE(products.size(), 2);
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "edit form" : "new form");
        PurchaseFormScreenDesktop screen(container(), editing ? std::optional<qint64>(1) : std::nullopt);
        screen.resize(1366, 720);
        screen.show();
        screen.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &screen; }));
        PurchaseFormNotifier& form = screen.notifier();
        if (editing) {
            ASSERT_TRUE(waitUntil([&] { return form.state().purchaseId == 1 && !form.state().isLoading; }, 10000));
        } else {
            ASSERT_TRUE(waitUntil([&] { return screen.locationBox()->count() > 0; }, 10000));
            screen.locationBox()->setCurrentIndex(0);
            Q_EMIT screen.locationBox()->activated(0);
            ASSERT_TRUE(form.state().selectedLocation);
            screen.handleAddEntireProduct(products[0], form.state().selectedLocation->id);
            screen.handleAddEntireProduct(products[1], form.state().selectedLocation->id);
        }
        ASSERT_GE(screen.lineWidgets().size(), 2);
        const QList<PurchaseLineItemWidget*> rows = screen.lineWidgets();
        PurchaseLineItemWidget* row = rows[0];
        const auto typeAndTab = [&](CommitSpinBox* box, const QString& text) {
            box->setFocus();
            ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); }));
            box->selectAll();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
        };
        typeAndTab(row->quantityBox(), QStringLiteral("4"));
        EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, 4);
        EXPECT_TRUE(row->costBox()->hasFocus());
        EXPECT_EQ(screen.lineWidgets(), rows);
        EXPECT_EQ(row->quantityBox()->text(), QStringLiteral("4.00"));
        // The next box's own commit keeps the quantity just taken.
        typeAndTab(row->costBox(), QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, 4);
        EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].ppWithoutDiscount.value_or(0.0), 7);
        EXPECT_TRUE(row->discountBox()->hasFocus());
        // Enter takes the value and leaves the focus where it is.
        row->costBox()->setFocus();
        row->costBox()->selectAll();
        QTest::keyClicks(row->costBox(), QStringLiteral("8"));
        QTest::keyClick(row->costBox(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].ppWithoutDiscount.value_or(0.0), 8);
        EXPECT_TRUE(row->costBox()->hasFocus());
        // A line removed while another row's box has the focus: the rest stay.
        typeAndTab(rows[1]->quantityBox(), QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(form.state().purchaseLines[1].quantity, 2);
        rows[1]->quantityBox()->setFocus();
        QTest::mouseClick(row->removeButton(), Qt::LeftButton);
        ASSERT_EQ(form.state().purchaseLines.size(), rows.size() - 1);
        EXPECT_EQ(screen.lineWidgets()[0], rows[1]);
        EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, 2);
    }
}

// The back arrow belongs to a form pushed over another page (from a list),
// not to the one the side menu shows, and stays while the form is filled.
TEST_F(PurchaseScreensTest, TheBackArrowShowsOnlyOnAPushedForm)
{
    QStackedWidget host;
    host.resize(1366, 720);
    AppNavigator& nav = container().read(appNavigatorProvider);
    nav.setHost(&host);
    auto* menuForm = new PurchaseFormScreenDesktop(container());
    nav.replaceAllWith(menuForm);
    host.show();
    ASSERT_TRUE(waitUntil([&] { return menuForm->locationBox()->count() > 0; }, 10000));
    EXPECT_TRUE(menuForm->backButton()->isHidden());
    auto* pushed = new PurchaseFormScreenDesktop(container());
    nav.pushWidget(pushed);
    ASSERT_TRUE(waitUntil([&] { return pushed->locationBox()->count() > 0; }, 10000));
    EXPECT_FALSE(pushed->backButton()->isHidden());
    pushed->locationBox()->setCurrentIndex(0);
    Q_EMIT pushed->locationBox()->activated(0);
    ASSERT_TRUE(pushed->notifier().state().selectedLocation);
    EXPECT_FALSE(pushed->backButton()->isHidden());
    QTest::mouseClick(pushed->backButton(), Qt::LeftButton);
    EXPECT_EQ(nav.current(), menuForm);
    EXPECT_TRUE(menuForm->backButton()->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    nav.setHost(nullptr);
}

TEST_F(PurchaseScreensTest, EditingAServerPurchaseNotStoredHereLoadsItAndKeepsItsDiscount)
{
    // Purchase 1 is the server's (10.00 fixed discount, VAT 7 %) and not in the local tables.
    PurchaseFormScreenDesktop screen(container(), 1);
    screen.resize(1366, 720);
    screen.show();
    PurchaseFormNotifier& form = screen.notifier();
    ASSERT_TRUE(waitUntil([&] { return form.state().purchaseId == 1 && !form.state().isLoading; }, 10000));
    EXPECT_EQ(screen.titleLabel()->text(), QStringLiteral("Edit Purchase"));
    EXPECT_EQ(screen.refBox()->text(), QStringLiteral("PO2024/0001"));
    EXPECT_EQ(form.state().discountType, QStringLiteral("fixed"));
    EXPECT_DOUBLE_EQ(form.state().discountAmount, 10);
    EXPECT_EQ(screen.discountTypeBox()->currentData().toString(), QStringLiteral("fixed"));
    EXPECT_EQ(form.state().payments.size(), 2);
    EXPECT_EQ(screen.supplierBox()->text(), QStringLiteral("Fresh Supplies GmbH - Fresh Supplies"));
    const double total = form.state().grandTotal;
    EXPECT_NEAR(total, 129.12, 0.01); // 126 - 10 discount, 7 % VAT on 116, 5 shipping
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form.state().purchaseId && !form.state().isLoading; }, 10000))
        << form.state().errorMessage.value_or(QString()).toStdString();
    EXPECT_FALSE(form.state().errorMessage) << form.state().errorMessage->toStdString();
    // The blank form the save leaves is a new purchase, and the page says so.
    EXPECT_TRUE(waitUntil([&] { return screen.titleLabel()->text() == QStringLiteral("Create New Purchase"); }));
    EXPECT_EQ(screen.saveButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'updatePurchase'")), 1);
    // The edit sends the lot and its dates back (the server replaces the lines with what it is sent).
    const QString payload = db().runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT payload FROM queued_operations_table WHERE operation_type = 'updatePurchase'"))->toString();
    });
    const PurchaseCreateModel sent = PurchaseCreateModel::fromJson(QJsonDocument::fromJson(payload.toUtf8()).object());
    ASSERT_FALSE(sent.purchases.isEmpty());
    EXPECT_EQ(sent.purchases[0].lotNumber, QStringLiteral("LOT-2403"));
    EXPECT_EQ(sent.purchases[0].mfgDate, QStringLiteral("2024-02-01"));
    EXPECT_EQ(sent.purchases[0].expDate, QStringLiteral("2025-02-01"));
    // Each line keeps its own prices: the croissants were bought at 33.00 a dozen,
    // not at the variation's 0.60 a piece.
    ASSERT_EQ(sent.purchases.size(), 2);
    ASSERT_TRUE(sent.purchases[1].ppWithoutDiscount);
    EXPECT_DOUBLE_EQ(*sent.purchases[1].ppWithoutDiscount, 33.0);
    EXPECT_EQ(sent.purchases[1].purchasePrice, std::optional<double>(33.0));
    EXPECT_DOUBLE_EQ(sent.purchases[1].discountPercent, 0.0);
}

TEST_F(PurchaseScreensTest, TheFormFillsItsWidthAndTheWheelScrollsPastBoxesWithoutFocus)
{
    PurchaseFormScreenDesktop screen(container(), 1);
    screen.resize(1366, 720);
    screen.show();
    PurchaseFormNotifier& form = screen.notifier();
    ASSERT_TRUE(waitUntil([&] { return form.state().purchaseId == 1 && !form.state().isLoading; }, 10000));
    // The four detail cells side by side at this width, on the first layout too.
    ASSERT_TRUE(waitUntil([&] {
        int row = 0, column = 0, rows = 0, columns = 0;
        screen.detailsGrid()->getItemPosition(3, &row, &column, &rows, &columns);
        return row == 0 && column == 3;
    }, 5000));
    ASSERT_FALSE(screen.lineWidgets().isEmpty());
    PurchaseLineItemWidget* row = screen.lineWidgets()[0];
    // The stored prices' margin shows on a loaded line.
    const PurchaseLineInput& first = form.state().purchaseLines[0];
    const double price = first.purchasePrice.value_or(0.0);
    ASSERT_GT(price, 0.0);
    EXPECT_NEAR(first.profitMargin, (first.sellingPriceIncTax.value_or(0.0) - price) / price * 100.0, 1e-9);

    const double quantity = first.quantity;
    screen.setFocus();
    const QPoint at = row->quantityBox()->rect().center();
    QWheelEvent wheel(at, row->quantityBox()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(row->quantityBox(), &wheel);
    EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, quantity) << "an unfocused box keeps its quantity";
    row->quantityBox()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return row->quantityBox()->hasFocus(); }));
    QWheelEvent focused(at, row->quantityBox()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(row->quantityBox(), &focused);
    EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, quantity + 1) << "the box clicked into takes the wheel";
}

TEST_F(PurchaseScreensTest, ListsFilterSortPageAndFallBackToTheOfflineCopy)
{
    auto list = openList(PurchaseListKind::order);
    EXPECT_EQ(list->total(), 500);
    EXPECT_EQ(list->lastPage(), 10); // 50 a page
    EXPECT_FALSE(list->contactField()->isHidden());
    EXPECT_TRUE(list->paymentStatusField()->isHidden());
    EXPECT_TRUE(list->cards()->isHidden());
    QStringList keys;
    for (const auto& c : list->allColumns())
        keys << c.key;
    EXPECT_TRUE(keys.contains(QStringLiteral("remaining")) && keys.contains(QStringLiteral("shipping")));
    waitReload(*list, [&] { list->goToPage(10); });
    EXPECT_EQ(list->rows().size(), 50u);
    EXPECT_FALSE(list->nextButton()->isEnabled());
    waitReload(*list, [&] { list->sortBy(QStringLiteral("final_total")); });
    EXPECT_EQ(list->page(), 1);
    ASSERT_GE(list->rows().size(), 2u);
    EXPECT_GE(list->rows()[0].value(QStringLiteral("final_total")).toDouble(), list->rows()[1].value(QStringLiteral("final_total")).toDouble());
    waitReload(*list, [&] { list->setStatusFilter(QStringLiteral("partial")); });
    for (const QJsonObject& r : list->rows())
        EXPECT_EQ(r.value(QStringLiteral("status")).toString(), QStringLiteral("partial"));

    auto purchases = openList(PurchaseListKind::purchase);
    EXPECT_FALSE(purchases->cards()->isHidden());
    EXPECT_GE(purchases->total(), 502); // the seeded rows and the two booked purchases
    EXPECT_GT(purchases->grandSum(), 0);
    waitReload(*purchases, [&] { purchases->searchBox()->setText(QStringLiteral("PO2024 0001")); });
    ASSERT_EQ(purchases->total(), 1);
    EXPECT_EQ(purchases->rows()[0].value(QStringLiteral("ref_no")).toString(), QStringLiteral("PO2024/0001"));
    EXPECT_FALSE(purchases->isOffline());

    // A flap: the copy, then the server's list again as soon as the connection is back.
    server().faults().add(sandbox::FaultRule::fail(503, 1, "/purchases-list"));
    waitReload(*purchases, [&] { purchases->reload(); });
    EXPECT_TRUE(purchases->isOffline());
    setConnected(false);
    waitReload(*purchases, [&] { setConnected(true); });
    EXPECT_FALSE(purchases->isOffline());
    EXPECT_TRUE(purchases->offlineBar()->isHidden());
    ASSERT_EQ(purchases->total(), 1);

    // The server gone: the same query from the copy the online pages filled.
    stopServer();
    waitReload(*purchases, [&] { purchases->reload(); });
    EXPECT_TRUE(purchases->isOffline());
    EXPECT_FALSE(purchases->offlineBar()->isHidden());
    ASSERT_EQ(purchases->total(), 1);
    EXPECT_EQ(purchases->lastPage(), 1);
    waitReload(*purchases, [&] { purchases->searchBox()->setText(QStringLiteral("nothing-like-this")); });
    EXPECT_EQ(purchases->total(), 0);
    EXPECT_EQ(purchases->lastPage(), 1);
}

TEST_F(PurchaseScreensTest, TheOfflineCopyIsRefreshedWhenAListOpensAndExportsEveryMatchingRow)
{
    // The sandbox's expenses since a moment 30 days back; the copy must hold
    // those of the cut-off the server chose, which lies between two such moments.
    const auto expensesSince = [&](const QDateTime& at) {
        const QDateTime from = at.addDays(-30);
        return serverRow("SELECT COUNT(*) AS c FROM purchase_list_rows WHERE type = 'expense' AND transaction_date >= ?",
                         {from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()})
            ->value(QStringLiteral("c"))
            .toInteger();
    };
    const QDateTime opened = QDateTime::currentDateTime();
    auto list = openList(PurchaseListKind::expense, QStringLiteral("today"));
    // The since-mark is stored once the last page is in the copy.
    AppSettingsDao& settings = container().read(appSettingsDaoProvider);
    ASSERT_TRUE(waitUntil([&] {
        return awaitTask(settings.getValue(PurchaseListRepository::sinceKey(QStringLiteral("expense")))).has_value();
    }, 20000));
    const PurchaseOfflinePage copy = awaitTask(container().read(purchaseOfflineStoreProvider).query(QStringLiteral("expense"), {}, 1, 1));
    // More than the server's page of 200: every page was asked for.
    EXPECT_GT(copy.total, 200);
    EXPECT_LE(copy.total, expensesSince(opened));
    EXPECT_GE(copy.total, expensesSince(QDateTime::currentDateTime()));
    const TableExportData online = awaitTask(list->exportData());
    EXPECT_EQ(online.rows.size(), list->total());
    EXPECT_EQ(online.title, QStringLiteral("All expenses"));
    EXPECT_FALSE(online.headers.contains(QStringLiteral("Action")));
    stopServer();
    waitReload(*list, [&] { list->setDatePreset(QStringLiteral("all")); });
    ASSERT_TRUE(list->isOffline());
    const TableExportData offline = awaitTask(list->exportData());
    EXPECT_EQ(offline.rows.size(), copy.total);
}

// A list kept for the session takes, when shown again, the rows changed on
// the server meanwhile into its offline copy.
TEST_F(PurchaseScreensTest, TheCopyTakesRowsChangedOnTheServerWhenTheListIsShownAgain)
{
    auto list = openList(PurchaseListKind::purchase, QStringLiteral("all"));
    AppSettingsDao& settings = container().read(appSettingsDaoProvider);
    ASSERT_TRUE(waitUntil([&] {
        return awaitTask(settings.getValue(PurchaseListRepository::sinceKey(QStringLiteral("purchase")))).has_value();
    }, 20000));
    const std::optional<QJsonObject> row = serverRow(
        "SELECT id, status FROM purchases WHERE id >= 900001 AND transaction_date >= ? ORDER BY id LIMIT 1",
        {QDateTime::currentDateTime().addDays(-20).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
    ASSERT_TRUE(row);
    const qint64 id = row->value(QStringLiteral("id")).toInteger();
    const auto copied = [&] {
        return db().runBlocking([id](Connection& c) {
            const auto v = c.scalar(QStringLiteral("SELECT status FROM wf_purchases WHERE id = ?"), {id});
            return v ? v->toString() : QString();
        });
    };
    ASSERT_TRUE(waitUntil([&] { return !copied().isEmpty(); }, 10000));
    const QString changed = row->value(QStringLiteral("status")).toString() == QStringLiteral("received") ? QStringLiteral("pending")
                                                                                                            : QStringLiteral("received");
    server().database().exec("UPDATE purchases SET status = ?, updated_at = ? WHERE id = ?",
                             {changed.toStdString(),
                              QDateTime::currentDateTimeUtc().addSecs(5).toString(Qt::ISODateWithMs).toStdString(), id});
    list->copyRefreshGapMs = 0;
    list->hide();
    list->show();
    EXPECT_TRUE(waitUntil([&] { return copied() == changed; }, 15000)) << copied().toStdString();
}

TEST_F(PurchaseScreensTest, RowActionsFollowKindAndRights)
{
    using K = PurchaseListKind;
    struct Case {
        K kind;
        QSet<QString> rights;
        QStringList actions;
    };
    const Case cases[] = {
        {K::purchase, {}, {"view", "print"}},
        {K::purchase, {"purchase.update", "purchase.delete"}, {"view", "print", "edit", "update_status", "delete"}},
        {K::order, {"purchase_order.update"}, {"update_status"}},
        {K::requisition, {"purchase_requisition.delete", "purchase.update"}, {"delete"}},
        {K::purchaseReturn, {"purchase.delete"}, {"print", "delete"}},
        {K::sellReturn, {"purchase.delete"}, {"print"}},
        {K::sellReturn, {"access_sell_return"}, {"print", "delete"}},
        {K::expense, {"expense.edit"}, {"edit_expense"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(purchase_list_kind::actions(c.kind, [&](const QString& r) { return c.rights.contains(r); }), c.actions)
            << purchase_list_kind::list(c.kind).toStdString();
    }
    // While the rights are still loading only the free ones are offered.
    container().overrideWithBuild(salesPermissionsProvider, [](Ref&) { return std::make_unique<SalesPermissionsNotifier>(); });
    auto list = openList(PurchaseListKind::purchase, QStringLiteral("today"));
    EXPECT_EQ(list->actionsOf({}), (QStringList{"view", "print"}));
}

TEST_F(PurchaseScreensTest, StatusUpdateAndDeleteGoToTheServerAndTheCopy)
{
    auto list = openList(PurchaseListKind::order);
    const QJsonObject row = list->rows()[0];
    const qint64 id = row.value(QStringLiteral("id")).toInteger();
    QStringList offered;
    list->chooseStatus = [&](QWidget*, QStringList statuses, QString current) -> QCoro::Task<std::optional<QString>> {
        offered = statuses;
        EXPECT_EQ(current, row.value(QStringLiteral("status")).toString());
        co_return QStringLiteral("completed");
    };
    setRights({QStringLiteral("purchase.update"), QStringLiteral("purchase.delete"), QStringLiteral("purchase_order.update")});
    waitReload(*list, [&] { list->updateStatus(row); });
    EXPECT_EQ(offered, (QStringList{"ordered", "partial", "completed"}));
    bool found = false;
    for (const QJsonObject& r : list->rows())
        if (r.value(QStringLiteral("id")).toInteger() == id) {
            EXPECT_EQ(r.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
            found = true;
        }
    EXPECT_TRUE(found);

    list->confirmDelete = [](QWidget*, QString title) -> QCoro::Task<bool> { co_return title.startsWith(QStringLiteral("Delete PO")); };
    const int total = list->total();
    waitReload(*list, [&] { list->removeRow(row); });
    EXPECT_EQ(list->total(), total - 1);
    const PurchaseOfflinePage copy = awaitTask(container().read(purchaseOfflineStoreProvider).query(QStringLiteral("purchase_order"), {}, 1, 100000));
    for (const QJsonObject& r : copy.rows)
        EXPECT_NE(r.value(QStringLiteral("id")).toInteger(), id);
}

TEST_F(PurchaseScreensTest, DetailsCommandsLabelsAndPrinting)
{
    QList<qint64> labelled;
    auto opener = std::make_unique<PurchaseLabelsOpener>();
    PurchaseDetailsScreenDesktop plain(container(), 1);
    plain.show();
    ASSERT_TRUE(waitUntil([&] { return plain.purchase().has_value(); }, 10000));
    EXPECT_TRUE(plain.labelsButton()->isHidden()); // no label printing given
    EXPECT_TRUE(plain.returnButton()->isEnabled());
    EXPECT_EQ(plain.titleLabel()->text(), QStringLiteral("Purchase Details: PO2024/0001"));
    EXPECT_TRUE(plain.contentText().contains(QStringLiteral("Registered Payments")));

    opener->open = [&](QWidget*, ProviderContainer&, const PurchaseDetails& p) { labelled << p.data.id; };
    container().overrideWith(purchaseLabelsOpenerProvider, std::move(opener));
    PurchaseDetailsScreenDesktop screen(container(), 1);
    screen.resize(1366, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.purchase().has_value(); }, 10000));
    ASSERT_FALSE(screen.labelsButton()->isHidden());
    QTest::mouseClick(screen.labelsButton(), Qt::LeftButton);
    EXPECT_EQ(labelled, (QList<qint64>{1}));

    QString job;
    QByteArray pdf;
    screen.choosePageType = [](QWidget*) -> QCoro::Task<std::optional<PdfPageType>> { co_return PdfPageType::a5; };
    screen.printPdf = [&](QWidget*, QByteArray bytes, QString name, PdfPageType) -> QCoro::Task<void> {
        EXPECT_TRUE(screen.isPrinting());
        EXPECT_FALSE(screen.printButton()->isEnabled());
        job = name;
        pdf = bytes;
        co_return;
    };
    awaitTask(screen.printInvoice(PdfPageType::a5));
    EXPECT_EQ(job, QStringLiteral("Purchase_Invoice_PO2024/0001.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_FALSE(screen.isPrinting());
    EXPECT_TRUE(screen.printButton()->isEnabled());
}

TEST_F(PurchaseScreensTest, DetailsShowAFractionalQuantityAndItsTotal)
{
    // 2.5 kg bought here at 12.00: the details read the local copy.
    PurchaseCreateModel m;
    m.contactId = 4;
    m.locationId = 1;
    m.status = QStringLiteral("received");
    m.transactionDate = QStringLiteral("2024-03-05 14:30:00");
    PurchaseLineInput line;
    line.productId = 1;
    line.variationId = 1;
    line.quantity = 2.5;
    line.purchasePrice = 12.0;
    line.purchasePriceIncTax = 12.0;
    m.purchases = {line};
    const QJsonObject saved = awaitTask(container().read(purchaseRepositoryProvider).createPurchase(m));
    const qint64 id = qint64(saved.value(QStringLiteral("localIntId")).toDouble());
    PurchaseDetailsScreenDesktop screen(container(), -id);
    screen.resize(1366, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.purchase().has_value(); }, 10000));
    const QStringList texts = screen.contentText().split(QLatin1Char('\n'));
    EXPECT_TRUE(texts.contains(QStringLiteral("2.5"))) << screen.contentText().toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("2")));
    bool lineTotal = false;
    for (const QString& t : texts)
        lineTotal = lineTotal || t.contains(QStringLiteral("30.00"));
    EXPECT_TRUE(lineTotal) << "12.00 x 2.5";
}

TEST_F(PurchaseScreensTest, AListFollowsASwitchOfLanguage)
{
    auto list = openList(PurchaseListKind::purchase, QStringLiteral("today"));
    EXPECT_EQ(list->addButton()->text(), QStringLiteral("Add"));
    list->setLocale(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitUntil([&] { return list->addButton()->text() != QStringLiteral("Add"); }));
    const auto ar = [](const char* phrase) { return l10n::tr(l10n::Language::Ar, QLatin1String(phrase)); };
    EXPECT_EQ(list->addButton()->text(), ar("Add"));
    EXPECT_EQ(list->paymentStatusBox()->itemText(0), ar("All"));
    EXPECT_EQ(list->paymentStatusBox()->itemText(1), ar("Paid"));
    EXPECT_EQ(list->statusBox()->itemText(1), ar("Received"));
    EXPECT_EQ(list->dateBox()->currentText(), ar("Today"));
    EXPECT_EQ(list->statusField()->findChild<QLabel*>()->text(), ar("Purchase Status"));
    ASSERT_EQ(list->cardTexts().size(), 4);
    EXPECT_TRUE(list->cardTexts()[0].startsWith(ar("Total purchases")));
    EXPECT_TRUE(list->cardTexts()[1].startsWith(ar("Number of entries")));
    // The rows' status badges too, both ways, without reading the list again.
    ASSERT_FALSE(list->rows().empty());
    const QString paid = list->rows()[0].value(QStringLiteral("payment_status")).toString();
    const QString english = paid.left(1).toUpper() + paid.mid(1);
    ASSERT_NE(ar(english.toLatin1().constData()), english);
    const auto badgesSay = [&](const QString& shown, const QString& gone) {
        bool found = false;
        for (const QLabel* l : list->tableWidget()->findChildren<QLabel*>()) {
            if (l->text() == gone)
                return false;
            found = found || l->text() == shown;
        }
        return found;
    };
    const int loads = list->loads();
    EXPECT_TRUE(waitUntil([&] { return badgesSay(ar(english.toLatin1().constData()), english); }));
    list->setLocale(QLocale(QLocale::English));
    ASSERT_TRUE(waitUntil([&] { return list->addButton()->text() == QStringLiteral("Add"); }));
    EXPECT_TRUE(list->cardTexts()[0].startsWith(QStringLiteral("Total purchases")));
    EXPECT_TRUE(waitUntil([&] { return badgesSay(english, ar(english.toLatin1().constData())); }));
    EXPECT_EQ(list->loads(), loads);
}

// The language switched while a purchase is half entered: the page speaks
// the new language and keeps what was entered (a page that cannot relabel
// itself is dropped and opened anew, blank).
TEST_F(PurchaseScreensTest, AHalfFilledFormKeepsItsValuesWhenTheLanguageChanges)
{
    PurchaseFormScreenDesktop screen(container());
    screen.resize(1366, 720);
    screen.show();
    PurchaseFormNotifier& form = screen.notifier();
    ASSERT_TRUE(waitUntil([&] { return screen.locationBox()->count() > 0; }, 10000));
    QCoreApplication::processEvents(); // the fresh form it starts with
    EXPECT_TRUE(l10n::followsLanguage(&screen));
    screen.locationBox()->setCurrentIndex(0);
    Q_EMIT screen.locationBox()->activated(0);
    ASSERT_TRUE(form.state().selectedLocation);
    const QList<Product> products = awaitTask(container().read(productRepositoryProvider).getProductsForPurchases(1, 15, QString()));
    ASSERT_FALSE(products.isEmpty());
    screen.handleAddEntireProduct(products[0], form.state().selectedLocation->id);
    ASSERT_EQ(screen.lineWidgets().size(), 1);
    form.setNotes(QStringLiteral("half done"));
    const QString location = screen.locationBox()->currentText();

    const auto ar = [](const char* phrase) { return l10n::tr(l10n::Language::Ar, QLatin1String(phrase)); };
    screen.setLocale(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitUntil([&] { return screen.titleLabel()->text() != QStringLiteral("Create New Purchase"); }));
    EXPECT_EQ(screen.statusBox()->itemText(0), ar("Received"));
    EXPECT_EQ(form.state().purchaseLines.size(), 1);
    ASSERT_TRUE(form.state().selectedLocation);
    EXPECT_EQ(screen.locationBox()->currentText(), location);
    EXPECT_EQ(screen.lineWidgets().size(), 1);
    EXPECT_EQ(screen.notesBox()->toPlainText(), QStringLiteral("half done"));
    // Still working: a typed quantity is taken.
    PurchaseLineItemWidget* row = screen.lineWidgets()[0];
    row->quantityBox()->setFocus();
    row->quantityBox()->selectAll();
    QTest::keyClicks(row->quantityBox(), QStringLiteral("3"));
    QTest::keyClick(row->quantityBox(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, 3);
    screen.setLocale(QLocale(QLocale::English));
    ASSERT_TRUE(waitUntil([&] { return screen.titleLabel()->text() == QStringLiteral("Create New Purchase"); }));
    EXPECT_DOUBLE_EQ(form.state().purchaseLines[0].quantity, 3);
    EXPECT_EQ(screen.lineWidgets().size(), 1);
}

TEST_F(PurchaseScreensTest, AReturnClampsQuantitiesSubmitsAndIsListed)
{
    PurchaseReturnAddScreenDesktop page(container(), 1);
    page.resize(1366, 720);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.lines().isEmpty(); }, 10000));
    const PurchaseReturnLine first = page.lines()[0];
    ASSERT_TRUE(first.id);
    QDoubleSpinBox* box = page.quantityBox(*first.id);
    ASSERT_NE(box, nullptr);
    page.setReturnQuantity(*first.id, 99); // 5 returnable
    EXPECT_DOUBLE_EQ(page.lines()[0].returnQuantity, 5);
    page.setReturnQuantity(*first.id, -1);
    EXPECT_DOUBLE_EQ(page.lines()[0].returnQuantity, 0);
    // Typed too large, it is brought down to what may go back (not refused).
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(page.lines()[0].returnQuantity, 5);
    EXPECT_DOUBLE_EQ(box->value(), 5);
    page.setReturnQuantity(*first.id, 0);
    // Dates in the app's day/month/year form.
    EXPECT_EQ(page.dateBox()->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    // Nothing to return: nothing is sent.
    awaitTask(page.submit());
    EXPECT_TRUE(page.isVisible());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(page.lines()[0].returnQuantity, 2);
    EXPECT_EQ(page.totalLabel()->text(), page.money(24.0));
    EXPECT_TRUE(page.totalLabel()->text().contains(QStringLiteral("24"))); // the business currency, not "$ "
    EXPECT_FALSE(page.totalLabel()->text().startsWith(QStringLiteral("$ ")));
    page.refBox()->setText(QStringLiteral("  RET-77  "));
    EXPECT_TRUE(submitReturn(page));
    // The server counts it: 3 left to return, and it heads the returns list.
    EXPECT_DOUBLE_EQ(returnableNow(1), 3);
    auto returns = openList(PurchaseListKind::purchaseReturn, QStringLiteral("today"));
    waitReload(*returns, [&] { returns->searchBox()->setText(QStringLiteral("RET-77")); });
    ASSERT_EQ(returns->total(), 1);
    EXPECT_EQ(returns->rows()[0].value(QStringLiteral("parent_purchase")).toString(), QStringLiteral("PO2024/0001"));
}

TEST_F(PurchaseScreensTest, AReturnNeedsTheRightToEditPurchases)
{
    setRights({QStringLiteral("purchase.view"), QStringLiteral("purchase.create")});
    PurchaseDetailsScreenDesktop details(container(), 1);
    details.show();
    ASSERT_TRUE(waitUntil([&] { return details.purchase().has_value(); }, 10000));
    EXPECT_TRUE(details.returnButton()->isHidden());
    // Reached another way, the return page sends nothing without the right.
    PurchaseReturnAddScreenDesktop page(container(), 1);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.lines().isEmpty(); }, 10000));
    const PurchaseReturnLine first = page.lines()[0];
    ASSERT_TRUE(first.id);
    page.setReturnQuantity(*first.id, 1);
    EXPECT_FALSE(submitReturn(page));
    EXPECT_DOUBLE_EQ(returnableNow(1), 5);
}

TEST_F(PurchaseScreensTest, AnUnknownPurchaseShowsItsErrorWithoutTheLoadingRing)
{
    PurchaseDetailsScreenDesktop details(container(), 424242);
    details.show();
    ASSERT_TRUE(waitUntil([&] { return details.messageLabel()->text().contains(QStringLiteral("not found"), Qt::CaseInsensitive); }, 10000))
        << details.messageLabel()->text().toStdString();
    EXPECT_TRUE(details.loadingRing()->isHidden());
    PurchaseReturnAddScreenDesktop page(container(), 424242);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.messageLabel()->text().contains(QStringLiteral("not found"), Qt::CaseInsensitive); }, 10000))
        << page.messageLabel()->text().toStdString();
    EXPECT_TRUE(page.loadingRing()->isHidden());
    // A row of the seeded list is a purchase that opens.
    PurchaseDetailsScreenDesktop seeded(container(), 900001);
    seeded.show();
    ASSERT_TRUE(waitUntil([&] { return seeded.purchase().has_value(); }, 10000)) << seeded.messageLabel()->text().toStdString();
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_purchases_views --gtest_filter=*Screenshots*
TEST_F(PurchaseScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    auto shoot = [&](QWidget* w, const QString& name, const QString& theme, const QString& lang) {
        waitUntil([] { return false; }, 400);
        w->grab().save(QStringLiteral("%1/purchase_%2_%3_%4.png").arg(out, name, theme, lang));
    };
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QString lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
            const QLocale locale(lang);
            QLocale::setDefault(locale);
            app->setLayoutDirection(locale.textDirection());
            {
                PurchaseFormScreenDesktop form(container(), 1);
                form.resize(1366, 720);
                form.show();
                waitUntil([&] { return form.notifier().state().purchaseId == 1 && !form.notifier().state().isLoading; }, 10000);
                shoot(&form, QStringLiteral("form"), theme, lang);
            }
            for (const auto& [kind, name] : {std::pair{PurchaseListKind::purchase, "list_purchases"}, std::pair{PurchaseListKind::expense, "list_expenses"}}) {
                auto list = openList(kind);
                shoot(list.get(), QLatin1String(name), theme, lang);
            }
            PurchaseDetailsScreenDesktop details(container(), 1);
            details.resize(1366, 720);
            details.show();
            waitUntil([&] { return details.purchase().has_value(); }, 10000);
            shoot(&details, QStringLiteral("details"), theme, lang);
            PurchaseReturnAddScreenDesktop ret(container(), 2);
            ret.resize(1366, 720);
            ret.show();
            waitUntil([&] { return !ret.lines().isEmpty(); }, 10000);
            if (!ret.lines().isEmpty() && ret.lines()[0].id)
                ret.setReturnQuantity(*ret.lines()[0].id, 4);
            shoot(&ret, QStringLiteral("return"), theme, lang);
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    app->setLayoutDirection(Qt::LeftToRight);
    AppTheme::apply(*app, false);
}

} // namespace
