// The purchase form and the purchase return against the sandbox: add and edit,
// the lines and payments, a change of language, the return's checks; and PNGs
// of the screens for a look by eye.

#include "purchase_screens_fixture.h"

#include "core/l10n/interface_locale.h"
#include "core/widgets/info_bar.h"
#include "features/purchases/providers/purchase_return_providers.h"
#include "features/purchases/repositories/purchase_return_repository.h"
#include "test_support/answer_timeout.h"

#include <algorithm>

namespace {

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
    // Saved offline: kept here, and said so in the words of every offline write.
    setConnected(false);
    QTest::mouseClick(screen.bottomSaveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form.state().purchaseLines.isEmpty() && !form.state().isLoading; }, 10000))
        << form.state().errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table")), before + 1);
    const QList<InfoBar*> bars = screen.window()->findChildren<InfoBar*>();
    EXPECT_TRUE(std::any_of(bars.cbegin(), bars.cend(), [](const InfoBar* bar) {
        return bar->message() == QStringLiteral("Saved on this computer. It will be sent when back online.");
    }));
    setConnected(true);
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

// Typing a reference shows it under the title in room kept for it: the form
// below does not move under the pointer.
TEST_F(PurchaseScreensTest, TypingAReferenceDoesNotMoveTheForm)
{
    PurchaseFormScreenDesktop screen(container());
    screen.resize(1366, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.locationBox()->count() > 0; }, 10000));
    QCoreApplication::processEvents();
    const QPoint before = screen.refBox()->mapTo(&screen, QPoint(0, 0));
    screen.refBox()->setFocus();
    QTest::keyClicks(screen.refBox(), QStringLiteral("PO-7"));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.notifier().state().refNo, QStringLiteral("PO-7"));
    EXPECT_EQ(screen.refBox()->mapTo(&screen, QPoint(0, 0)), before);
}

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
    EXPECT_EQ(page.totalLabel()->text(), page.money(23.642));
    EXPECT_TRUE(page.totalLabel()->text().contains(QStringLiteral("23"))); // the business currency, not "$ "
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

// A unit goes back at what was paid for it: purchase 1 paid 129.12 for
// 126.00 of goods, of which 5.00 shipping (a fixed discount of 10.00 and
// VAT 7% on the rest), so a unit of 12.00 cost 12 x 124.12 / 126.
TEST_F(PurchaseScreensTest, AReturnRefundsWhatAUnitCost)
{
    PurchaseReturnAddScreenDesktop page(container(), 1);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.lines().isEmpty(); }, 10000));
    const PurchaseReturnLine first = page.lines()[0];
    ASSERT_TRUE(first.id);
    page.setReturnQuantity(*first.id, 2);
    const double unit = 12.0 * 124.12 / 126.0;
    EXPECT_NEAR(page.totals().finalTotal, 2 * unit, 1e-3);
    EXPECT_NEAR(page.totals().taxAmount, 2 * 12.0 * 8.12 / 126.0, 1e-3);
    EXPECT_EQ(page.totalLabel()->text(), page.money(23.642));
    EXPECT_TRUE(submitReturn(page));
    const auto booked = serverRow("SELECT unit_price, quantity FROM purchase_returns_booked ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(booked);
    EXPECT_NEAR(booked->value("unit_price").toDouble(), unit, 1e-4);
}

// A client that gives up on an answer after three seconds (a busy machine
// answers an ordinary request well within that).
class PurchaseReturnLostAnswerTest : public PurchaseScreensTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        PurchaseScreensTest::configure(container);
        giveUpOnAnswersAfter(container, std::chrono::milliseconds(3000));
    }
    // The local stock of variation 1 at location 1 (a downloaded row names the
    // variation by its server id, one written here by its local id too).
    double returnedStock()
    {
        settleLocalWrites();
        return db().runBlocking([](Connection& c) {
            const auto v = c.scalar(QStringLiteral("SELECT COALESCE(SUM(qty_available), 0) FROM variation_location_details_table "
                                                   "WHERE location_id = 1 AND (variation_server_id = 1 OR variation_local_id = "
                                                   "(SELECT local_id FROM variations WHERE server_id = 1))"));
            return v ? v->toDouble() : 0.0;
        });
    }
    qint64 bookedReturns()
    {
        // The sandbox makes its returns table with the first return form it serves.
        if (serverRow("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'purchase_returns_booked'")->value("n").toInteger() == 0)
            return 0;
        return serverRow("SELECT COUNT(DISTINCT return_row_id) AS n FROM purchase_returns_booked WHERE purchase_id = 1")
            ->value("n")
            .toInteger();
    }
};

// A return whose answer was cut, could not be read or came too late was
// booked by the server; submitted again, it is found by its reference and
// not booked a second time, also when the first look-up failed too. The
// goods leave the local stock once.
TEST_F(PurchaseReturnLostAnswerTest, AReturnWhoseAnswerWasLostIsBookedOnce)
{
    struct Case {
        const char* name;
        sandbox::FaultRule post;
        std::optional<sandbox::FaultRule> lookUp;
    };
    const Case cases[] = {
        {"cut", sandbox::FaultRule::dropAfterRead(1, "/purchase-returns").onlyFor("POST"), std::nullopt},
        {"malformed 201", sandbox::FaultRule::malformed(1, "/purchase-returns").onlyFor("POST"), std::nullopt},
        {"late", sandbox::FaultRule::slowAfterRead(7000, 1, "/purchase-returns").onlyFor("POST"), std::nullopt},
        {"cut, and the look-up failing", sandbox::FaultRule::dropAfterRead(1, "/purchase-returns").onlyFor("POST"),
         sandbox::FaultRule::fail(500, 1, "/purchases-list")},
        {"late, and the look-up cut", sandbox::FaultRule::slowAfterRead(7000, 1, "/purchase-returns").onlyFor("POST"),
         sandbox::FaultRule::malformed(1, "/purchases-list")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().faults().clear();
        const qint64 before = bookedReturns();
        const double stockBefore = returnedStock();
        PurchaseReturnAddScreenDesktop page(container(), 1);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return !page.lines().isEmpty(); }, 10000));
        page.setReturnQuantity(*page.lines()[0].id, 1);
        server().addFault(c.post);
        if (c.lookUp)
            server().addFault(*c.lookUp);
        bool closed = submitReturn(page);
        EXPECT_EQ(bookedReturns(), before + 1) << "booked, whatever became of the answer";
        if (!closed) {
            EXPECT_TRUE(page.submitButton()->isEnabled());
            closed = submitReturn(page);
        }
        EXPECT_TRUE(closed) << "the return was made, and the page says so";
        EXPECT_EQ(bookedReturns(), before + 1) << "once";
        EXPECT_DOUBLE_EQ(returnedStock(), stockBefore - 1);
    }
}

// A program that stops between the post and its answer (the answer lost and
// the look-up failing, as when killed) finds the return on its next start.
TEST_F(PurchaseReturnLostAnswerTest, TheNextStartFindsAReturnWhoseAnswerNeverCame)
{
    const qint64 before = bookedReturns();
    const double stockBefore = returnedStock();
    {
        PurchaseReturnAddScreenDesktop page(container(), 1);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return !page.lines().isEmpty(); }, 10000));
        page.setReturnQuantity(*page.lines()[0].id, 2);
        page.refBox()->setText(QStringLiteral("RET-KILL-1"));
        server().addFault(sandbox::FaultRule::dropAfterRead(1, "/purchase-returns").onlyFor("POST"));
        server().addFault(sandbox::FaultRule::fail(503, 1, "/purchases-list"));
        EXPECT_FALSE(submitReturn(page));
        EXPECT_TRUE(page.noticeLabel()->isVisibleTo(&page));
        EXPECT_TRUE(page.noticeLabel()->text().contains(QStringLiteral("RET-KILL-1")));
    }
    EXPECT_EQ(bookedReturns(), before + 1);
    // The next start looks before it downloads the catalogue.
    restartClient();
    signIn();
    PurchaseReturnRepository& repository = container().read(purchaseReturnRepositoryProvider);
    ASSERT_EQ(awaitTask(repository.unconfirmedReferences()), QStringList{QStringLiteral("RET-KILL-1")});
    const QList<PurchaseReturnOutcome> found = awaitTask(repository.resolveUnconfirmed());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].refNo, QStringLiteral("RET-KILL-1"));
    EXPECT_TRUE(awaitTask(repository.unconfirmedReferences()).isEmpty());
    EXPECT_DOUBLE_EQ(returnedStock(), stockBefore - 2);
    prepareClient();
    EXPECT_DOUBLE_EQ(returnedStock(), stockBefore - 2) << "as the server has it";
    // The page opened again sends nothing twice and says nothing of it any more.
    PurchaseReturnAddScreenDesktop again(container(), 1);
    again.show();
    ASSERT_TRUE(waitUntil([&] { return !again.lines().isEmpty(); }, 10000));
    EXPECT_FALSE(again.noticeLabel()->isVisibleTo(&again));
    EXPECT_EQ(bookedReturns(), before + 1);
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

TEST_F(PurchaseScreensTest, TheDateAndTimeReadInTheirOwnOrderInArabic)
{
    // The texts the boxes show, as a left-to-right line: hours before minutes,
    // the day before the year, in the form made in Arabic and in one switched
    // to it, the return page and the list's range, under the program's style
    // (which turns every date and time box left to right).
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, false);
    const auto shown = [](QAbstractSpinBox* box) {
        QLineEdit* edit = box->findChild<QLineEdit*>();
        EXPECT_EQ(edit->layoutDirection(), Qt::LeftToRight);
        return edit->text().remove(QChar(0x200E));
    };
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const auto check = [&](PurchaseFormScreenDesktop& screen) {
        // As the user meets them: shown (a page rebuilt in the new language shows its boxes a moment later).
        EXPECT_TRUE(waitUntil([&] { return screen.timeBox()->isVisible() && screen.dateBox()->isVisible(); }, 5000));
        screen.timeBox()->setTime(QTime(2, 21));
        screen.dateBox()->setDate(QDate(2024, 3, 4));
        EXPECT_EQ(shown(screen.timeBox()), arabic.toString(QTime(2, 21), QStringLiteral("hh:mm AP")));
        EXPECT_EQ(shown(screen.dateBox()), arabic.toString(QDate(2024, 3, 4), QStringLiteral("dd/MM/yyyy")));
    };
    {
        SCOPED_TRACE("switched");
        PurchaseFormScreenDesktop screen(container());
        screen.setLocale(arabic);
        screen.show();
        QCoreApplication::processEvents();
        screen.setLayoutDirection(Qt::RightToLeft);
        check(screen);
    }
    QLocale::setDefault(arabic);
    app->setLayoutDirection(Qt::RightToLeft);
    {
        SCOPED_TRACE("made in Arabic");
        PurchaseFormScreenDesktop screen(container());
        screen.show();
        QCoreApplication::processEvents();
        check(screen);
    }
    const QDate day(2024, 3, 4);
    {
        SCOPED_TRACE("return");
        PurchaseReturnAddScreenDesktop page(container(), 2);
        page.show();
        QCoreApplication::processEvents();
        QDateEdit* date = page.findChild<QDateEdit*>(QStringLiteral("returnDate"));
        EXPECT_TRUE(date);
        if (date) {
            date->setDate(day);
            EXPECT_EQ(shown(date), arabic.toString(day, QStringLiteral("dd/MM/yyyy")));
        }
    }
    {
        SCOPED_TRACE("list");
        auto list = openList(PurchaseListKind::purchase);
        const QList<QDateEdit*> range = list->findChildren<QDateEdit*>();
        EXPECT_EQ(range.size(), 2);
        for (QDateEdit* d : range) {
            d->setDate(day);
            EXPECT_EQ(shown(d), arabic.toString(day, QStringLiteral("dd/MM/yyyy")));
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    app->setLayoutDirection(Qt::LeftToRight);
}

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
        for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
            const QLocale locale = l10n::interfaceLocale(lang);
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
