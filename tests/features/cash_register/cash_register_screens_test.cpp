// The register screens through their widgets: the open-register screen, the
// close and details dialogs and the report printout; PNGs of each when
// POS_SCREENSHOT_DIR is set.

#include "register_screens_fixture.h"

#include "core/l10n/interface_locale.h"

namespace {


// Drives the open-register page, the close and details dialogs and the report printer the way a
// cashier would, with simulated clicks and keys, against a sandbox server. An action on a widget
// passes through the register state that notifier() exposes and on to the server or the local
// database, so the checks look at the widget, that state and the stored rows in turn. Much of this
// is asynchronous: the tests wait for the register state before touching a form, and poll with
// waitUntil after an action. The printout tests need no screen: they build a register by hand,
// render it to PDF and read the text back through an external tool.
TEST_F(RegisterScreensTest, OpeningChecksTheFormThenOpensWithTheTypedAmount)
{
    OpenRegisterScreenDesktop screen(container());
    screen.resize(700, 600);
    screen.show();
    waitForRegisterState();
    // The branch is filled in some time after the page is shown, so reading it straight away could
    // find it still empty.
    waitUntil([&] { return screen.selectedLocationId().has_value(); });
    EXPECT_EQ(screen.selectedLocationId(), 1) << "the first location is chosen once";
    // Index 1 is the second entry. Its location has id 2, as the selection further down shows, and
    // a label built from that id stands in for a name.
    EXPECT_EQ(screen.locationBox()->itemText(1), QStringLiteral("Unknown Location (2)"));

    // An empty error marks input that is acceptable; such a case checks the field's text and
    // nothing more.
    struct Case {
        const char* typed;
        const char* shown;
        const char* error;
    };
    // A lone separator may be typed but is refused on start. The field itself cuts the rest down:
    // 12.345 stops at 12.34 because a third decimal is not taken, and the letter in 1a2 is
    // dropped, leaving 12.
    for (const Case& c : {Case{"", "", "Please enter the initial amount (can be 0)"}, Case{",", ",", "Invalid value"},
                          Case{".", ".", "Invalid value"}, Case{"12.345", "12.34", ""}, Case{"1a2", "12", ""}}) {
        // The field is shared by the cases, so without this the next text would be added to the
        // last one.
        screen.amountField()->clear();
        QTest::keyClicks(screen.amountField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(screen.amountField()->text(), QString::fromLatin1(c.shown)) << c.typed;
        // Start is pressed for the faulty inputs alone. With 12.34 in the field the click would
        // open a register and spoil the opening checked further down.
        if (*c.error) {
            QTest::mouseClick(screen.startButton(), Qt::LeftButton);
            EXPECT_TRUE(screen.amountError()->isVisible()) << c.typed;
            EXPECT_EQ(screen.amountError()->text(), QString::fromLatin1(c.error));
            // After "," the field holds ",1" here; the error goes because the text changed,
            // without another press of the button.
            QTest::keyClicks(screen.amountField(), QStringLiteral("1"));
            EXPECT_FALSE(screen.amountError()->isVisible()) << "typing clears the error";
        }
    }

    screen.locationBox()->setCurrentIndex(1);
    // Qt emits activated when a user picks an entry, not on setCurrentIndex, so the test sends the
    // signal itself to stand for that pick.
    emit screen.locationBox()->activated(1);
    EXPECT_EQ(screen.selectedLocationId(), 2);
    screen.amountField()->clear();
    QTest::keyClicks(screen.amountField(), QStringLiteral("12,5"));
    QTest::mouseClick(screen.startButton(), Qt::LeftButton);
    // Checked right after the click, with no wait in between: the button has to be off before the
    // server answers, or a second click could send a second opening.
    EXPECT_FALSE(screen.startButton()->isEnabled()) << "one opening at a time";
    waitUntil([&] { return notifier().current().has_value(); });
    EXPECT_EQ(notifier().current()->locationId, 2);
    // The comma was read as a decimal separator, so 12,5 is stored as 12.5. The server keeps the
    // opening amount as a transaction of type 'initial', and a count of 1 shows that it was booked
    // once.
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM cash_register_transactions WHERE amount = 12.5 AND transaction_type = 'initial'")
                  ->value("n")
                  .toInteger(),
              1);
}

// Opened over another screen (the till opened without a shift, or after its
// shift was closed) the page offers the way back, and Esc takes it too; as
// the only page there is nowhere to go and neither shows or does anything.
TEST_F(RegisterScreensTest, TheShiftPageGoesBackToTheScreenItWasOpenedFrom)
{
    QStackedWidget host;
    host.resize(800, 600);
    AppNavigator& navigator = container().read(appNavigatorProvider);
    navigator.setHost(&host);
    auto* home = new QLabel(QStringLiteral("home"));
    navigator.pushWidget(home);
    host.show();
    // Keyboard focus needs an active window; the hasFocus wait below would fail without one.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto* till = new OpenRegisterScreenDesktop(container());
    EXPECT_TRUE(till->backButton()->isHidden()) << "not yet on a stack";
    navigator.pushWidget(till);
    waitForRegisterState();
    // The navigator deletes a page it goes back from, and does so a little later than the click.
    // The QPointer turns null at that moment, while the raw pointer would dangle and must not be
    // used afterwards.
    QPointer<OpenRegisterScreenDesktop> page(till);
    ASSERT_TRUE(waitUntil([&] { return till->backButton()->isVisible(); }));
    EXPECT_EQ(till->backButton()->text(), S::of(till).common_back());
    QTest::mouseClick(till->backButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.current(), home);
    EXPECT_TRUE(waitUntil([&] { return page.isNull(); })) << "the page left the stack";

    auto* again = new OpenRegisterScreenDesktop(container());
    navigator.pushWidget(again);
    // The register is read again for the new page (its fields wait for it).
    waitForRegisterState();
    page = again;
    ASSERT_TRUE(waitUntil([&] { return again->backButton()->isVisible(); }));
    again->amountField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return again->amountField()->hasFocus(); }));
    // The key goes to the focused amount field and not to the page, which shows that the field
    // does not swallow Esc while the cashier is typing.
    QTest::keyClick(again->amountField(), Qt::Key_Escape);
    EXPECT_EQ(navigator.current(), home);

    auto* only = new OpenRegisterScreenDesktop(container());
    // Replacing the whole stack leaves this page as its single entry, the same position as when
    // the till starts with it.
    navigator.replaceAllWith(only);
    waitForRegisterState();
    // There is no event to wait for when something must not appear, so pending events are run
    // first to give the button its chance to show.
    QCoreApplication::processEvents();
    EXPECT_FALSE(only->backButton()->isVisible());
    only->amountField()->setFocus();
    QTest::keyClick(only->amountField(), Qt::Key_Escape);
    EXPECT_EQ(navigator.current(), only) << "nowhere to go back to";
    // The host is a local that dies at the end of this test while the navigator lives in the
    // fixture's container, so the pointer is taken back first.
    navigator.setHost(nullptr);
}

TEST_F(RegisterScreensTest, AFailedOpeningKeepsTheFormAndShowsTheError)
{
    OpenRegisterScreenDesktop screen(container());
    screen.show();
    waitForRegisterState();
    waitUntil([&] { return screen.selectedLocationId().has_value(); });
    // The lookup answers that no register is open and the opening itself is refused as a conflict.
    // With nothing to take over, the refusal has to reach the user as an error.
    server().addFault(sandbox::FaultRule::fail(404, 1, "/cash-register/check-open"));
    server().addFault(sandbox::FaultRule::fail(409, 1, "/cash-register"));
    QTest::keyClicks(screen.amountField(), QStringLiteral("5"));
    QTest::mouseClick(screen.startButton(), Qt::LeftButton);
    waitUntil([&] { return notifier().state().hasError(); });
    // Comparing the end of the message leaves room for whatever is put in front of it.
    EXPECT_TRUE(notifier().state().error().endsWith(QStringLiteral("You might already have an open register.")));
    // Amount and branch survive the failure, so the cashier can try again without filling in the
    // form once more.
    EXPECT_EQ(screen.amountField()->text(), QStringLiteral("5"));
    EXPECT_EQ(screen.selectedLocationId(), 1);
}

TEST_F(RegisterScreensTest, AShiftWhoseOpeningTheServerRefusedIsClosedHereAndTheOpenScreenSaysWhy)
{
    // The refusal must be noticed whether the next register check runs online or offline. Both
    // rounds share one database, so each has to leave no open shift behind.
    for (const bool checkOnline : {true, false}) {
        // Offline, the opening is stored here and queued; online, the server would refuse location
        // 99 at once and no local shift would exist.
        online_ = false;
        const CashRegister local = awaitTask(repo().openRegister(99, 10)); // a location the server does not know
        ASSERT_TRUE(local.localId);
        online_ = true;
        // The newest entry is the opening just made. In the second round, operations of the first
        // may still stand before it.
        const QueuedOperation open = queued().last();
        QString reason;
        try {
            // The handler has to throw here. If it returns, ADD_FAILURE records that and the round
            // goes on with an empty reason.
            handleQueued(open);
            ADD_FAILURE() << "the server refuses location 99";
        } catch (const AppException& e) {
            // The prefix is put together by hand as part of the stored reason, and the notice is
            // expected to show the whole string, prefix included.
            reason = QStringLiteral("Max retries (3) exceeded: ") + e.message();
        }
        // What the queue does once it gives up on the operation.
        awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(open.id, QueuedOperation::kStatusFailed, reason));

        online_ = checkOnline;
        // Dropping the cached state forces a new register check. That check finds the failed
        // opening, closes the local shift and supplies the notice that the screen shows.
        container().invalidate(cashRegisterProvider);
        OpenRegisterScreenDesktop screen(container());
        screen.show();
        waitForRegisterState();
        EXPECT_FALSE(notifier().current()) << "online check: " << checkOnline;
        EXPECT_EQ(row(*local.localId)->status, QStringLiteral("close"));
        // A closed row that still asked for syncing would send a close for a register the server
        // does not know.
        EXPECT_FALSE(row(*local.localId)->needsSync) << "the server never had it: nothing to send";
        EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("close"));
        ASSERT_TRUE(screen.refusedMessage()->isVisible()) << checkOnline;
        EXPECT_TRUE(screen.refusedMessage()->text().startsWith(QStringLiteral("The server refused the shift opened on this computer at ")));
        EXPECT_TRUE(screen.refusedMessage()->text().endsWith(QStringLiteral("Reason: ") + reason))
            << screen.refusedMessage()->text().toStdString();

        // A new shift is the answer; the notice has done its work.
        online_ = true;
        awaitTask(notifier().openRegister(1, 5));
        EXPECT_FALSE(screen.refusedMessage()->isVisible());
        // Closes the new shift so that the next round starts without an open one.
        awaitTask(notifier().closeRegister(std::nullopt, 5));
    }
}

class NoLocationsTest : public RegisterScreensTest
{
protected:
    // gtest constructs the fixture before it runs SetUp and the test body, so the flag is already
    // off when either of them reads it.
    NoLocationsTest() { locations_ = false; }
};

TEST_F(NoLocationsTest, WithoutLocationsBothErrorsShowAtOnce)
{
    OpenRegisterScreenDesktop screen(container());
    screen.show();
    waitForRegisterState();
    waitUntil([&] { return screen.locationMessage()->isVisible(); });
    EXPECT_EQ(screen.locationMessage()->text(), QStringLiteral("No locations available."));
    // One click brings up both errors: the check of the form does not stop at the missing branch.
    QTest::mouseClick(screen.startButton(), Qt::LeftButton);
    EXPECT_EQ(screen.locationError()->text(), QStringLiteral("Please select a branch"));
    EXPECT_EQ(screen.amountError()->text(), QStringLiteral("Please enter the initial amount (can be 0)"));
}

// --- the close and details dialogs ---------------------------------------------

TEST_F(RegisterScreensTest, TheCloseDialogValidatesThenClosesTheOpenRegister)
{
    waitForRegisterState();
    awaitTask(notifier().openRegister(1, 100));
    // Kept now because the state no longer holds a register once the close has gone through.
    const qint64 serverId = notifier().current()->id;
    CloseRegisterDialogDesktop dialog(container());
    dialog.show();
    // The dialog begins in its Loading body; the rows can be read once the figures have replaced
    // it.
    waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
    EXPECT_TRUE(dialog.figures()->rowTexts().contains(QStringLiteral("Initial Cash $ 100.00")) ||
                dialog.figures()->rowTexts().join('|').contains(QStringLiteral("Initial Cash")));
    EXPECT_TRUE(dialog.figures()->rowTexts().join('|').contains(QStringLiteral("User: Mx Alex Morgan")));

    // The symbol is a child label found by its object name. Renaming it in the widget would make
    // findChild return null here.
    EXPECT_EQ(dialog.amountField()->findChild<QLabel*>(QStringLiteral("amountSymbol"))->text(), QStringLiteral("$"));
    // An empty amount and an unreadable one have separate messages: nothing typed gives the
    // required error, a lone comma the invalid one.
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.amountError()->text(), QStringLiteral("This field is required"));
    QTest::keyClicks(dialog.amountField(), QStringLiteral(","));
    EXPECT_FALSE(dialog.amountError()->isVisible());
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.amountError()->text(), QStringLiteral("Invalid value"));
    // Removes the comma left from the invalid input, which would otherwise stand in front of the
    // new amount.
    dialog.amountField()->clear();
    QTest::keyClicks(dialog.amountField(), QStringLiteral("150,5"));
    // The slip count is read as a number: 007 reaches the server as 7, as checked below.
    QTest::keyClicks(dialog.cardSlipsField(), QStringLiteral("007"));
    QTest::keyClicks(dialog.noteField(), QStringLiteral("drawer ok"));
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    // A new QDialog reports Rejected until it is accepted, so this wait ends when the dialog
    // accepts the close and not merely when the button was pressed.
    waitUntil([&] { return dialog.result() == QDialog::Accepted; });
    const QJsonObject closed = *serverRegister(serverId);
    EXPECT_EQ(closed.value("status").toString(), QStringLiteral("close"));
    EXPECT_DOUBLE_EQ(closed.value("closing_amount").toDouble(), 150.5);
    EXPECT_EQ(closed.value("total_card_slips").toInteger(), 7);
    // The cheque field was left untouched. toInteger also gives 0 for a value that is absent or
    // null, so this covers those forms too.
    EXPECT_EQ(closed.value("total_cheques").toInteger(), 0);
    EXPECT_EQ(closed.value("closing_note").toString(), QStringLiteral("drawer ok"));
    waitForRegisterState();
    EXPECT_FALSE(notifier().current());

    // A close that fails gives the buttons back with their own texts.
    CloseRegisterDialogDesktop again(container());
    again.show();
    // No shift is open any more, so the wait is for the end of loading and not for the figures.
    waitUntil([&] { return again.body() != RegisterDialogBase::Body::Loading; });
    // Taken before the click, so the comparison is with the button's own text and not with one
    // shown while it works.
    const QString label = again.confirmButton()->text();
    again.amountField()->setText(QStringLiteral("5"));
    QTest::mouseClick(again.confirmButton(), Qt::LeftButton);
    waitUntil([&] { return again.confirmButton()->isEnabled(); });
    EXPECT_EQ(again.confirmButton()->text(), label);
}

TEST_F(RegisterScreensTest, TheDetailsDialogShowsTheShiftAndPrintsIt)
{
    waitForRegisterState();
    {
        // Built before a shift exists and kept in its own block, so this dialog is gone when the
        // register is opened below.
        CashRegisterDetailsDialogDesktop none(container());
        waitUntil([&] { return none.body() != RegisterDialogBase::Body::Loading; });
        EXPECT_EQ(none.body(), RegisterDialogBase::Body::NoShift);
        EXPECT_EQ(none.message()->text(), QStringLiteral("No shift is currently open or there was an error loading."));
    }
    awaitTask(notifier().openRegister(1, 40));
    // The business is changed in place, and the provider has to be invalidated for the dialog to
    // see it. With no symbol left, the rows fall back to the currency's name, Dollar.
    business_->currency->symbol.clear();
    container().invalidate(businessDetailsProvider);
    CashRegisterDetailsDialogDesktop dialog(container());
    dialog.show();
    waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
    EXPECT_TRUE(dialog.figures()->rowTexts().join('|').contains(QStringLiteral("Dollar"))) << dialog.figures()->rowTexts().join('|').toStdString();

    QString job;
    QByteArray pdf;
    bool fail = false;
    // Stands in for the real printing and records what it is given. Its locals are captured by
    // reference, so setting fail later turns the same runner into a broken printer.
    setRegisterPrintRunner([&](QWidget*, QByteArray bytes, QString name) -> QCoro::Task<void> {
        job = name;
        pdf = bytes;
        if (fail)
            throw AppException(QStringLiteral("printer gone"));
        // This statement makes the lambda a coroutine: the exception thrown above is then carried
        // by the task and surfaces where the task is awaited.
        co_return;
    });
    QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
    waitUntil([&] { return !dialog.isPrinting(); });
    EXPECT_EQ(job, QStringLiteral("register-report-%1.pdf").arg(notifier().current()->id));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    fail = true;
    QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
    // The wait ends after a failure too, so the dialog has to leave its printing state when the
    // runner throws.
    waitUntil([&] { return !dialog.isPrinting(); });
    EXPECT_TRUE(dialog.printButton()->isEnabled()) << "the buttons come back after a failed print";
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
}

// --- the printout ---------------------------------------------------------------

TEST(RegisterPrintout, SymbolsAndDigits)
{
    // The text is trimmed first. The rial sign and the Arabic word for the currency both become
    // SAR, blank text becomes an empty string, and other symbols are kept as they are.
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral(" \uFDFC ")), QStringLiteral("SAR"));
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral("\u0631\u064A\u0627\u0644")), QStringLiteral("SAR"));
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral("  ")), QString());
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral(" € ")), QStringLiteral("€"));
    // The direction mark at the front is dropped, digits of both the Arabic and the Persian set
    // become Latin ones, and the Arabic thousands and decimal marks become a comma and a point: 1,
    // 234, 5 and a Persian 0 give 1,234.50.
    EXPECT_EQ(CashRegisterPrinterService::latinValue(QStringLiteral("\u200F\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u06F0")),
              QStringLiteral("1,234.50"));
}

namespace {

// Writes the PDF to the given path and returns the text that pdftotext prints to standard output.
// An empty result covers a file that cannot be written, a tool that is missing or too slow, and a
// failed run. The file stays on disk because the picture step below reads it again.
QString pdfText(const QByteArray& pdf, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(pdf);
    // Closing flushes the data; the other process could otherwise read a file that is cut short.
    f.close();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!text.waitForFinished(20000) || text.exitCode() != 0)
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

TEST_F(RegisterScreensTest, TheReportPrintsInEnglishAndArabic)
{
    CashRegister reg;
    reg.id = 57;
    reg.status = CashRegister::kStatusClose;
    reg.createdAt = QStringLiteral("2026-12-15 08:00:00");
    reg.closedAt = QStringLiteral("2026-12-15 17:30:00");
    reg.userName = QStringLiteral("Mx Alex Morgan");
    reg.initialCash = 100;
    reg.totalCashSales = 250.5;
    reg.totalCardSales = 80;
    reg.totalCreditSales = 7;
    reg.totalCashExpenses = 12;
    // The amounts fit together: 100 + 250.5 - 12 = 338.5. The report adds two sums that are in no
    // field of this register: 430.50, which is 100 + 250.5 + 80, and 19.00, which is 12 + 7.
    reg.expectedCash = 338.5;
    EXPECT_EQ(CashRegisterPrinterService::jobName(reg), QStringLiteral("register-report-57.pdf"));
    const CashRegisterPrinterService& printer = container().read(cashRegisterPrinterProvider);
    const InvoiceTemplateSettings templates = InvoiceTemplateSettings::initial();
    QTemporaryDir out;
    for (const char* language : {"en", "ar"}) {
        // The language is taken from a widget's locale, so a throwaway widget carries the one
        // wanted for this round.
        QWidget place;
        place.setLocale(l10n::interfaceLocale(QString::fromLatin1(language)));
        const S& s = S::of(&place);
        // This path takes no template settings; the renderPdf calls further down are handed
        // theirs, which lets them try changed ones.
        const QByteArray pdf = awaitTask(printer.generatePdf(s, reg, business()));
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_NEAR(pdfFirstPageSize(pdf).width(), 204, 0.5) << "one roll-wide page";
        const QString file = out.filePath(QStringLiteral("r_%1.pdf").arg(QString::fromLatin1(language)));
        const QString content = pdfText(pdf, file);
        // GTEST_SKIP leaves the whole test, so without the tool the open-register, template and
        // failure checks below do not run either.
        if (content.isEmpty())
            GTEST_SKIP() << "pdftotext is not available";
        // Arabic labels come back in presentation forms: the figures are checked there.
        if (QLatin1String(language) == QLatin1String("en")) {
            for (const QString& label : {s.cashRegisterDetails_title(), s.cashRegisterDetails_expectedCash(),
                                         s.cashRegisterDetails_totalReceipts(), s.cashRegisterDetails_toLabel()})
                EXPECT_TRUE(content.contains(label)) << label.toStdString() << "\n" << content.toStdString();
        }
        // (The text layer drops the currency sign: the amounts are checked without it.)
        for (const char* figure : {"Harbour Store", "Mx Alex Morgan", "100.00", "250.50", "80.00", "430.50", "19.00",
                                   "338.50", "15/12/2026", "08:00", "05:30"})
            EXPECT_TRUE(content.contains(QString::fromUtf8(figure))) << figure << "\n" << content.toStdString();
        // Holds for the Arabic report as well: its labels are translated but its digits stay
        // Latin.
        EXPECT_FALSE(content.contains(QRegularExpression(QStringLiteral("[\u0660-\u0669\u06F0-\u06F9]")))) << content.toStdString();
        if (!shotDir().isEmpty()) {
            QDir().mkpath(shotDir());
            // The result is not looked at, so a missing pdftoppm costs the picture and not the
            // test. With -singlefile the name gets no page number.
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                                           QStringLiteral("-singlefile"), file,
                                                           QDir(shotDir()).filePath(QStringLiteral("register_report_pdf_%1").arg(QString::fromLatin1(language)))});
        }
    }

    // An open register has no "To:" row, a register without a user name prints a dash.
    CashRegister open = reg;
    // Changes a copy, because the closed register is still needed for the height and failure
    // checks.
    open.status = CashRegister::kStatusOpen;
    open.closedAt.reset();
    open.userName.reset();
    const QString openText = pdfText(printer.renderPdf(templates, S::of(nullptr), open, business()), out.filePath("open.pdf"));
    EXPECT_FALSE(openText.contains(S::of(nullptr).cashRegisterDetails_toLabel())) << openText.toStdString();
    // The dash also proves that text was read at all; the absence check above would pass on an
    // empty string too.
    EXPECT_TRUE(openText.contains(QStringLiteral("\u2014"))) << openText.toStdString();

    // The text styles are the roll template's: a larger business name makes a taller page.
    InvoiceTemplateSettings larger = templates;
    // A copy of the active roll template. Enlarging its font has no effect until the loop below
    // writes it back under its id.
    SingleInvoiceTemplate roll = *larger.templateFor(PdfPageType::roll80);
    for (auto& [key, style] : roll.textStyles)
        if (key == QLatin1String("businessName"))
            style.fontSize *= 3;
    for (auto& [id, t] : larger.templates)
        if (id == roll.id)
            t = roll;
    // Both pages show the same register, so the height can differ through the font alone; the
    // margin of 10 keeps a rounding difference from passing as growth.
    EXPECT_GT(pdfFirstPageSize(printer.renderPdf(larger, S::of(nullptr), reg, business())).height(),
              pdfFirstPageSize(printer.renderPdf(templates, S::of(nullptr), reg, business())).height() + 10);

    // No roll template, or a time that cannot be read: the print fails with a reason.
    InvoiceTemplateSettings noRoll = templates;
    // Takes away the choice of an active roll template while the templates themselves stay in the
    // list.
    noRoll.activeTemplateIds.removeIf([](const auto& e) { return e.first == PdfPageType::roll80; });
    EXPECT_THROW(printer.renderPdf(noRoll, S::of(nullptr), reg, business()), AppException);
    // Spoils the shared register, so this check has to come last.
    reg.createdAt = QStringLiteral("not a time");
    EXPECT_THROW(printer.renderPdf(templates, S::of(nullptr), reg, business()), AppException);
}

} // namespace
