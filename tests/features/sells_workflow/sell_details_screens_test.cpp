// The sale details: the product names and digits, printing, the commands by
// status and rights, the tax of the lines, adding a payment, and screenshots.

#include "sells_screens_fixture.h"

#include "core/l10n/interface_locale.h"
#include "test_support/list_screens.h"

namespace {

// Slashes, backslashes, dots, colons and the other listed signs each become one underscore, while
// Arabic letters and the hyphen stay. "../../etc/passwd" has six such signs before "etc", which
// with the underscore after "Invoice" makes seven. Outer spaces are trimmed, and an empty number
// falls back to the sale id, here 41.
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
    // Both sides go through fromUtf8 because one row holds Arabic text. The id 41 is passed for
    // all rows, but it shows up in the name just for the empty invoice number.
    for (const Case& c : cases)
        EXPECT_EQ(SellDetailsScreenDesktop::invoiceFileName(QString::fromUtf8(c.invoice), 41), QString::fromUtf8(c.file)) << c.invoice;
}

// The details name each line by the product's own name, and in Arabic write
// quantities with the same digits as the amounts beside them.
TEST_F(SellsScreensTest, DetailsNameTheProductAndKeepOneKindOfDigits)
{
    // The default locale is shared by the whole process, so a destructor puts English back. This
    // also works when an ASSERT returns early from the test, which a plain call at the end would
    // miss.
    struct DefaultLocale {
        ~DefaultLocale() { QLocale::setDefault(QLocale(QLocale::English)); }
    } restore;
    server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 5); });
    const qint64 saleId =
        serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'final' AND type = 'sell'")->value("id").toInteger();
    // The expected name is read from the server's own tables, taking the sale's first line by id,
    // so the check doesn't depend on what the screen loaded.
    const QString product = serverRow("SELECT p.name AS name FROM transaction_sell_lines l JOIN products p ON p.id = l.product_id "
                                      "WHERE l.transaction_id = ? ORDER BY l.id LIMIT 1",
                                      {static_cast<long long>(saleId)})
                                ->value("name")
                                .toString();
    // Every string starts with an empty string, so an empty name would let the startsWith check
    // below pass without proving anything.
    ASSERT_FALSE(product.isEmpty());
    for (const char* language : {"en", "ar"}) {
        // The locale is set before the screen is built, and a new screen is built for each
        // language, so no text is carried over from the pass before.
        QLocale::setDefault(l10n::interfaceLocale(QString::fromLatin1(language)));
        SellDetailsScreenDesktop screen(container(), saleId);
        screen.show();
        // The sale loads asynchronously; the labels are collected after it has arrived, or the
        // product name could not be among them.
        ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value(); }, 15000));
        QStringList texts;
        for (const QLabel* label : screen.findChildren<QLabel*>())
            texts << label->text();
        // A prefix match is enough, so a label may carry more text after the product name.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(product); }))
            << language << " " << texts.join(QLatin1Char('|')).toStdString();
        const S& s = S::of(&screen);
        // The placeholder is built from the same product name and the screen's own strings, so the
        // check looks for the exact text this language would show.
        const QString placeholder = s.sellDetails_table_productNamePlaceholder(product);
        EXPECT_FALSE(texts.contains(placeholder)) << language;
        // The two ranges are the Arabic-Indic digits and their extended forms. One digit from
        // either range in any label fails the test, in English as in Arabic.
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
    // The rights are replaced before the screen is built. The first flag is the admin flag, so the
    // empty list of single rights doesn't hide the print command.
    container().overrideWithBuild(salesPermissionsProvider, [](Ref&) {
        auto n = std::make_unique<SalesPermissionsNotifier>();
        n->setData(SalesPermissions({}, true, false));
        return n;
    });
    // Stays empty until the hook below runs, so it tells whether the web view was chosen, and with
    // which address and title.
    std::optional<std::pair<QString, QString>> page;
    container().read(salesListHooksProvider).showInvoicePage = [&page](QWidget*, ProviderContainer&, QString url, QString title, qint64) -> QCoro::Task<void> {
        page = std::pair{url, title};
        co_return;
    };
    // A real one-page PDF for the preview to load. The inner block matters: painter, writer and
    // buffer are destroyed in that order, which finishes the document before the bytes are copied
    // into the lambda below.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Receipt"));
    }
    setSellReceiptDocument(container(), [pdf](SellRepository&, qint64, QString) -> QCoro::Task<QByteArray> { co_return pdf; });
    // Invalidated after the receipt document is set and before the screen is built, so the screen
    // works with a repository that knows the new document.
    container().invalidate(sellRepositoryProvider);

    SellDetailsScreenDesktop screen(container(), saleId);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value(); }, 15000));
    const QString invoiceNo = screen.sale()->invoiceNo;
    // Clicks Print and returns the preview inside the dialog, or null when no dialog appears
    // within 15 seconds. The wait's result can be ignored because the callers check for null.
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
        // Print stays disabled while the preview is open. Waiting until it is enabled again keeps
        // the next click from landing on a disabled button and being lost.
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
    // The row is written while the screen is already open, so the next click shows that the
    // address is looked up at print time and not when the sale was loaded. The customer goes in
    // first because the sale refers to it by its local id, which is read back here.
    db().runBlocking([saleId, url](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO customers_table (server_id, name, type) VALUES (900, 'Print Test', 'customer')"));
        const qint64 customer = c.scalar(QStringLiteral("SELECT local_id FROM customers_table WHERE server_id = 900"))->toInt64();
        SellsTableCompanion s;
        // The server id is what ties this local row to the sale on screen.
        s.serverId = std::optional<qint64>(saleId);
        // Differs from the sale's own invoice number on purpose: the title checked below must
        // carry the number of the sale on screen, not "local".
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
    // The absence of a preview is checked after the print command has ended; checked earlier, a
    // dialog still on its way would go unnoticed.
    ASSERT_TRUE(waitUntil([&] { return screen.printButton()->isEnabled(); }));
    EXPECT_EQ(screen.findChild<QDialog*>("invoicePreviewDialog"), nullptr);

    // Offline the page is not tried: the preview again.
    page.reset();
    setConnected(false);
    // Going offline can make the screen load again, so both the sale and an enabled button are
    // awaited before the next click.
    ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value() && screen.printButton()->isEnabled(); }));
    ASSERT_NE(previewAfterPrint(), nullptr);
    // The local row with its address is still there, so an empty page shows that being offline
    // decides, not a missing address.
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
    // Stands in for opening the sale in the POS: it records the id and answers true, which the
    // screen should pass on as closedWith(true).
    container().read(salesListHooksProvider).openSaleInPos = [&edited](QWidget*, ProviderContainer&, SellDetailsModel sale) -> QCoro::Task<bool> {
        edited = sale.id;
        co_return true;
    };
    // The last four fields are the expected states. Edit, delete and payment are checked for being
    // visible, while the return button is checked for being enabled.
    struct Case {
        const char* name;
        qint64 id;
        SalesPermissions rights;
        bool edit, remove, payment, returnEnabled;
    };
    const SalesPermissions admin({}, true, false);
    // Holds rights for payments, creating and printing but none to edit or delete, so on a final
    // sale the payment and return commands remain and the other two are hidden.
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
        // Waiting for either a sale or an error ends a failed load at once, and the next line then
        // prints the error instead of a bare timeout.
        ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value() || screen.error().has_value(); }, 15000)) << c.name;
        ASSERT_TRUE(screen.sale().has_value()) << c.name << screen.error().value_or("").toStdString();
        EXPECT_EQ(screen.editButton()->isVisible(), c.edit) << c.name;
        EXPECT_EQ(screen.deleteButton()->isVisible(), c.remove) << c.name;
        EXPECT_EQ(screen.addPaymentButton()->isVisible(), c.payment) << c.name;
        EXPECT_EQ(screen.returnButton()->isEnabled(), c.returnEnabled) << c.name;
        EXPECT_TRUE(screen.closeButton()->isVisible());
        if (c.edit) {
            bool closed = false;
            // The flag takes the signal's own value, so closing with false would leave it false
            // and the wait below would fail.
            QObject::connect(&screen, &SellDetailsScreenDesktop::closedWith, &screen, [&closed](bool changed) { closed = changed; });
            QTest::mouseClick(screen.editButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return closed; })) << c.name;
            // The two cases that edit use different sales, so an id left from the first can't
            // satisfy the second.
            EXPECT_EQ(edited, c.id);
        }
    }
    // The hook holds a reference to the local variable edited, so it is removed before that
    // variable goes out of scope.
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
        // The value is found by layout position: a label at row 2, column 0 gives the text at row
        // 2, column 1. Labels outside a grid, or not placed directly in it, are skipped.
        auto* grid = qobject_cast<QGridLayout*>(l->parentWidget()->layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        if (!grid || grid->indexOf(l) < 0)
            continue;
        grid->getItemPosition(grid->indexOf(l), &row, &column, &rows, &columns);
        if (QLayoutItem* value = grid->itemAtPosition(row, column + 1); value && qobject_cast<QLabel*>(value->widget()))
            return qobject_cast<QLabel*>(value->widget())->text();
    }
    // An absent row and an empty value look the same to the caller. An endsWith check then fails,
    // while an isEmpty check passes.
    return {};
}

TEST_F(SellsScreensTest, DetailsShowTheTaxOfTheLinesAndAddUp)
{
    // Sale 1: 2 × 16.05 with 1.05 of tax a unit and 3 × 1.61 with 0.11; no order tax.
    SellDetailsScreenDesktop screen(container(), 1);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.sale().has_value() || screen.error().has_value(); }, 15000));
    ASSERT_TRUE(screen.sale()) << screen.error().value_or("").toStdString();
    // Matching the end of the text leaves room for a currency sign or other text before the
    // amount.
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
    // A sale without payment rows is picked, so the server's paid sum starts at zero and must be
    // exactly 5.00 after the first payment.
    const auto due = serverRow("SELECT id, final_total FROM transactions t WHERE status = 'final' AND type = 'sell' "
                               "AND payment_status = 'due' AND NOT EXISTS (SELECT 1 FROM transaction_payments p "
                               "WHERE p.transaction_id = t.id) ORDER BY id LIMIT 1");
    ASSERT_TRUE(due.has_value());
    const qint64 saleId = due->value("id").toInteger();
    // The two amounts tried come to 6.00, so a larger total keeps the sale at "partial" whatever
    // happens to the second payment.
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
        // COALESCE turns the missing sum of a sale without payments into 0.
        return serverRow("SELECT COALESCE(SUM(amount), 0) AS paid FROM transaction_payments WHERE transaction_id = ?",
                         {static_cast<long long>(saleId)})
            ->value("paid")
            .toDouble();
    };
    // Enters one payment through the dialog. An ASSERT in here leaves the lambda and not the test,
    // so the checks after each call must prove the result themselves.
    const auto pay = [&](const QString& amount) {
        ASSERT_TRUE(waitUntil([&] { return screen.addPaymentButton()->isEnabled(); }));
        QTest::mouseClick(screen.addPaymentButton(), Qt::LeftButton);
        AddPaymentDialog* dialog = nullptr;
        // Visibility is checked too, because a dialog from an earlier payment may still exist as a
        // hidden child.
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
    // Exactly one POST shows that a single click neither sends the payment twice nor repeats it.
    EXPECT_EQ(server().stats().requestCount(path, "POST"), 1);
    ASSERT_EQ(screen.sale()->paymentLines.size(), 1);
    EXPECT_DOUBLE_EQ(screen.sale()->paymentLines[0].amountValue(), 5.0);
    EXPECT_EQ(serverRow("SELECT payment_status FROM transactions WHERE id = ?", {static_cast<long long>(saleId)})
                  ->value("payment_status")
                  .toString(),
              QStringLiteral("partial"));
    EXPECT_DOUBLE_EQ(paidOnServer(), 5.0);
    EXPECT_TRUE(waitUntil([&] { return barSaying(QStringLiteral("Payment added successfully")); }));

    // Set after the first payment has gone through, so the 422 answer meets the second one.
    server().addFault(sandbox::FaultRule::fail(422, 1, path));
    pay(QStringLiteral("1.00"));
    ASSERT_TRUE(waitUntil([&] { return barSaying(QStringLiteral("Error while adding payment")); }, 15000));
    // Two requests with an unchanged paid sum show that the refused payment was sent once, not
    // retried and not booked.
    EXPECT_EQ(server().stats().requestCount(path, "POST"), 2);
    EXPECT_DOUBLE_EQ(paidOnServer(), 5.0);
    EXPECT_EQ(screen.sale()->paymentStatus, QStringLiteral("partial"));
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots-workflow2 ./test_feature_sells_workflow --gtest_filter=SellsScreensTest.Screenshots
TEST_F(SellsScreensTest, Screenshots)
{
    // Without the variable the test is skipped, so normal runs write no images.
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 60); });
    addCustomers({{41, QStringLiteral("Ada Brandt")}, {42, QStringLiteral("Ben Okafor")}});
    useProfile(QJsonObject{{"roles", QJsonArray{"Admin"}}});
    const qint64 saleId = serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'final'")->value("id").toInteger();
    forEachLook([&](const QString& theme, const char* lang) {
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        QLocale::setDefault(locale);
        // Locale, text direction and size are set before the widget is shown, so Arabic is laid
        // out from right to left in the picture.
        auto prepare = [&](QWidget& w, QSize size) {
            w.setLocale(locale);
            w.setLayoutDirection(locale.textDirection());
            w.resize(size);
            w.show();
        };
        auto shoot = [&](QWidget& w, const QString& name) { saveScreenshot(&w, out, name, theme, lang); };
        {
            SellsScreenDesktop sells(container());
            prepare(sells, QSize(1200, 760));
            // The result is ignored here and in the waits below: after a timeout the picture is
            // taken of whatever the screen shows then.
            waitUntil([&] { return sells.contentKind() == "rows"; }, 15000);
            shoot(sells, "sells_screen");
        }
        {
            SellFilter filter;
            filter.locationId = 1;
            // Refers to customer 41 added above. The later wait for the customer list gives the
            // dialog the chance to show the name.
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
            // Either rows or a message counts as ready, since a list without entries shows no row
            // buttons.
            waitUntil([&] { return !drafts.rowButtons().isEmpty() || !drafts.messageText().isEmpty(); }, 15000);
            shoot(drafts, type == DraftListType::drafts ? "drafts_screen" : "quotations_screen");
        }
        SellDetailsScreenDesktop details(container(), saleId);
        prepare(details, QSize(1200, 900));
        waitUntil([&] { return details.sale().has_value(); }, 15000);
        shoot(details, "sell_details");
    });
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace
