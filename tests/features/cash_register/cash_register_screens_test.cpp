// The register screens through their widgets: the open-register screen, the
// close and details dialogs, the report screen (filters, pages, sums,
// permissions, date presets across a daylight-saving change) and the report
// printout; PNGs of each when POS_SCREENSHOT_DIR is set.

#include "register_fixture.h"

#include "core/l10n/retranslate.h"
#include "core/navigation/app_navigator.h"
#include "core/session/auth_provider.h"
#include "core/theme/app_theme.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "core/l10n/tr.h"
#include "features/cash_register/service/cash_register_printer_service.h"
#include "features/cash_register/views/desktop/screens/open_register_screen_desktop.h"
#include "features/cash_register/views/desktop/screens/register_report_screen_desktop.h"
#include "features/cash_register/views/desktop/widgets/cash_register_details_dialog_desktop.h"
#include "features/cash_register/views/desktop/widgets/close_register_dialog_desktop.h"
#include "features/cash_register/views/desktop/widgets/register_figures_view.h"
#include "features/cash_register/views/desktop/widgets/register_print.h"
#include "features/offline_invoice/service/pdf_printing.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/users/database/users_table.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"
#include "core/database/core_dao_providers.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include <ctime>

namespace {

User admin()
{
    User u;
    u.id = 1;
    u.surname = QStringLiteral("Mx");
    u.firstName = QStringLiteral("Alex");
    u.lastName = QStringLiteral("Morgan");
    u.email = QStringLiteral("admin@harbour-store.test");
    return u;
}

BusinessDetails business()
{
    BusinessDetails b;
    b.name = QStringLiteral("Harbour Store");
    BusinessDetailsCurrency c;
    c.symbol = QStringLiteral("$");
    c.code = QStringLiteral("USD");
    b.currency = c;
    b.currencyPrecision = 2;
    b.dateFormat = QStringLiteral("d-m-Y");
    b.timeFormat = 24;
    return b;
}

class RegisterScreensTest : public RegisterSandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        RegisterSandboxTest::configure(container);
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(admin())));
        container.overrideWithBuild(businessDetailsProvider, [this](Ref&) {
            auto n = std::make_unique<BusinessDetailsNotifier>();
            n->setData(business_);
            return n;
        });
        container.overrideWith(userAuthProfileSourceProvider, std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                                                  [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                                                      co_return QJsonObject{{"isSuperadmin", true}};
                                                                  }}));
        container.overrideWithBuild(userRepositoryProvider, [this](Ref& ref) {
            return std::make_unique<UserRepository>(ref.watch(userDaoProvider), ref.watch(userServiceProvider),
                                                    [this] { return online_; });
        });
        overrideUserAuthProfile(container, [this] { return profile_; });
    }

    void SetUp() override
    {
        RegisterSandboxTest::SetUp();
        if (locations_)
            db().runBlocking([](Connection& c) {
                for (const auto& [id, name] : {std::pair{1, QStringLiteral("Harbour Street")}, std::pair{2, QString()}}) {
                    BusinessLocationsTableCompanion l;
                    l.id = id;
                    l.businessId = std::optional<int>(1);
                    if (!name.isEmpty())
                        l.name = std::optional<QString>(name);
                    businessLocationsTable.insert(c, l);
                }
            });
    }
    void TearDown() override
    {
        setRegisterPrintRunner({});
        RegisterSandboxTest::TearDown();
    }

    CashRegisterNotifier& notifier() { return container().read(cashRegisterProvider); }
    void waitForRegisterState()
    {
        waitUntil([&] { return !notifier().state().isLoading(); });
    }
    QString shotDir() const { return qEnvironmentVariable("POS_SCREENSHOT_DIR"); }

    std::optional<BusinessDetails> business_ = business();
    std::optional<QJsonObject> profile_ = QJsonObject{{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray{}}};
    bool locations_ = true;
};

// --- the open-register screen ------------------------------------------------------

TEST_F(RegisterScreensTest, OpeningChecksTheFormThenOpensWithTheTypedAmount)
{
    OpenRegisterScreenDesktop screen(container());
    screen.resize(700, 600);
    screen.show();
    waitForRegisterState();
    waitUntil([&] { return screen.selectedLocationId().has_value(); });
    EXPECT_EQ(screen.selectedLocationId(), 1) << "the first location is chosen once";
    EXPECT_EQ(screen.locationBox()->itemText(1), QStringLiteral("Unknown Location (2)"));

    struct Case {
        const char* typed;
        const char* shown;
        const char* error;
    };
    for (const Case& c : {Case{"", "", "Please enter the initial amount (can be 0)"}, Case{",", ",", "Invalid value"},
                          Case{".", ".", "Invalid value"}, Case{"12.345", "12.34", ""}, Case{"1a2", "12", ""}}) {
        screen.amountField()->clear();
        QTest::keyClicks(screen.amountField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(screen.amountField()->text(), QString::fromLatin1(c.shown)) << c.typed;
        if (*c.error) {
            QTest::mouseClick(screen.startButton(), Qt::LeftButton);
            EXPECT_TRUE(screen.amountError()->isVisible()) << c.typed;
            EXPECT_EQ(screen.amountError()->text(), QString::fromLatin1(c.error));
            QTest::keyClicks(screen.amountField(), QStringLiteral("1"));
            EXPECT_FALSE(screen.amountError()->isVisible()) << "typing clears the error";
        }
    }

    screen.locationBox()->setCurrentIndex(1);
    emit screen.locationBox()->activated(1);
    EXPECT_EQ(screen.selectedLocationId(), 2);
    screen.amountField()->clear();
    QTest::keyClicks(screen.amountField(), QStringLiteral("12,5"));
    QTest::mouseClick(screen.startButton(), Qt::LeftButton);
    EXPECT_FALSE(screen.startButton()->isEnabled()) << "one opening at a time";
    waitUntil([&] { return notifier().current().has_value(); });
    EXPECT_EQ(notifier().current()->locationId, 2);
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
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto* till = new OpenRegisterScreenDesktop(container());
    EXPECT_TRUE(till->backButton()->isHidden()) << "not yet on a stack";
    navigator.pushWidget(till);
    waitForRegisterState();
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
    QTest::keyClick(again->amountField(), Qt::Key_Escape);
    EXPECT_EQ(navigator.current(), home);

    auto* only = new OpenRegisterScreenDesktop(container());
    navigator.replaceAllWith(only);
    waitForRegisterState();
    QCoreApplication::processEvents();
    EXPECT_FALSE(only->backButton()->isVisible());
    only->amountField()->setFocus();
    QTest::keyClick(only->amountField(), Qt::Key_Escape);
    EXPECT_EQ(navigator.current(), only) << "nowhere to go back to";
    navigator.setHost(nullptr);
}

TEST_F(RegisterScreensTest, AFailedOpeningKeepsTheFormAndShowsTheError)
{
    OpenRegisterScreenDesktop screen(container());
    screen.show();
    waitForRegisterState();
    waitUntil([&] { return screen.selectedLocationId().has_value(); });
    server().addFault(sandbox::FaultRule::fail(404, 1, "/cash-register/check-open"));
    server().addFault(sandbox::FaultRule::fail(409, 1, "/cash-register"));
    QTest::keyClicks(screen.amountField(), QStringLiteral("5"));
    QTest::mouseClick(screen.startButton(), Qt::LeftButton);
    waitUntil([&] { return notifier().state().hasError(); });
    EXPECT_TRUE(notifier().state().error().endsWith(QStringLiteral("You might already have an open register.")));
    EXPECT_EQ(screen.amountField()->text(), QStringLiteral("5"));
    EXPECT_EQ(screen.selectedLocationId(), 1);
}

TEST_F(RegisterScreensTest, AShiftWhoseOpeningTheServerRefusedIsClosedHereAndTheOpenScreenSaysWhy)
{
    for (const bool checkOnline : {true, false}) {
        online_ = false;
        const CashRegister local = awaitTask(repo().openRegister(99, 10)); // a location the server does not know
        ASSERT_TRUE(local.localId);
        online_ = true;
        const QueuedOperation open = queued().last();
        QString reason;
        try {
            handleQueued(open);
            ADD_FAILURE() << "the server refuses location 99";
        } catch (const AppException& e) {
            reason = QStringLiteral("Max retries (3) exceeded: ") + e.message();
        }
        // What the queue does once it gives up on the operation.
        awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(open.id, QueuedOperation::kStatusFailed, reason));

        online_ = checkOnline;
        container().invalidate(cashRegisterProvider);
        OpenRegisterScreenDesktop screen(container());
        screen.show();
        waitForRegisterState();
        EXPECT_FALSE(notifier().current()) << "online check: " << checkOnline;
        EXPECT_EQ(row(*local.localId)->status, QStringLiteral("close"));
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
        awaitTask(notifier().closeRegister(std::nullopt, 5));
    }
}

class NoLocationsTest : public RegisterScreensTest
{
protected:
    NoLocationsTest() { locations_ = false; }
};

TEST_F(NoLocationsTest, WithoutLocationsBothErrorsShowAtOnce)
{
    OpenRegisterScreenDesktop screen(container());
    screen.show();
    waitForRegisterState();
    waitUntil([&] { return screen.locationMessage()->isVisible(); });
    EXPECT_EQ(screen.locationMessage()->text(), QStringLiteral("No locations available."));
    QTest::mouseClick(screen.startButton(), Qt::LeftButton);
    EXPECT_EQ(screen.locationError()->text(), QStringLiteral("Please select a branch"));
    EXPECT_EQ(screen.amountError()->text(), QStringLiteral("Please enter the initial amount (can be 0)"));
}

// --- the close and details dialogs ---------------------------------------------

TEST_F(RegisterScreensTest, TheCloseDialogValidatesThenClosesTheOpenRegister)
{
    waitForRegisterState();
    awaitTask(notifier().openRegister(1, 100));
    const qint64 serverId = notifier().current()->id;
    CloseRegisterDialogDesktop dialog(container());
    dialog.show();
    waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
    EXPECT_TRUE(dialog.figures()->rowTexts().contains(QStringLiteral("Initial Cash $ 100.00")) ||
                dialog.figures()->rowTexts().join('|').contains(QStringLiteral("Initial Cash")));
    EXPECT_TRUE(dialog.figures()->rowTexts().join('|').contains(QStringLiteral("User: Mx Alex Morgan")));

    EXPECT_EQ(dialog.amountField()->findChild<QLabel*>(QStringLiteral("amountSymbol"))->text(), QStringLiteral("$"));
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.amountError()->text(), QStringLiteral("This field is required"));
    QTest::keyClicks(dialog.amountField(), QStringLiteral(","));
    EXPECT_FALSE(dialog.amountError()->isVisible());
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.amountError()->text(), QStringLiteral("Invalid value"));
    dialog.amountField()->clear();
    QTest::keyClicks(dialog.amountField(), QStringLiteral("150,5"));
    QTest::keyClicks(dialog.cardSlipsField(), QStringLiteral("007"));
    QTest::keyClicks(dialog.noteField(), QStringLiteral("drawer ok"));
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    waitUntil([&] { return dialog.result() == QDialog::Accepted; });
    const QJsonObject closed = *serverRegister(serverId);
    EXPECT_EQ(closed.value("status").toString(), QStringLiteral("close"));
    EXPECT_DOUBLE_EQ(closed.value("closing_amount").toDouble(), 150.5);
    EXPECT_EQ(closed.value("total_card_slips").toInteger(), 7);
    EXPECT_EQ(closed.value("total_cheques").toInteger(), 0);
    EXPECT_EQ(closed.value("closing_note").toString(), QStringLiteral("drawer ok"));
    waitForRegisterState();
    EXPECT_FALSE(notifier().current());

    // A close that fails gives the buttons back with their own texts.
    CloseRegisterDialogDesktop again(container());
    again.show();
    waitUntil([&] { return again.body() != RegisterDialogBase::Body::Loading; });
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
        CashRegisterDetailsDialogDesktop none(container());
        waitUntil([&] { return none.body() != RegisterDialogBase::Body::Loading; });
        EXPECT_EQ(none.body(), RegisterDialogBase::Body::NoShift);
        EXPECT_EQ(none.message()->text(), QStringLiteral("No shift is currently open or there was an error loading."));
    }
    awaitTask(notifier().openRegister(1, 40));
    business_->currency->symbol.clear();
    container().invalidate(businessDetailsProvider);
    CashRegisterDetailsDialogDesktop dialog(container());
    dialog.show();
    waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
    EXPECT_TRUE(dialog.figures()->rowTexts().join('|').contains(QStringLiteral("Dollar"))) << dialog.figures()->rowTexts().join('|').toStdString();

    QString job;
    QByteArray pdf;
    bool fail = false;
    setRegisterPrintRunner([&](QWidget*, QByteArray bytes, QString name) -> QCoro::Task<void> {
        job = name;
        pdf = bytes;
        if (fail)
            throw AppException(QStringLiteral("printer gone"));
        co_return;
    });
    QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
    waitUntil([&] { return !dialog.isPrinting(); });
    EXPECT_EQ(job, QStringLiteral("register-report-%1.pdf").arg(notifier().current()->id));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    fail = true;
    QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
    waitUntil([&] { return !dialog.isPrinting(); });
    EXPECT_TRUE(dialog.printButton()->isEnabled()) << "the buttons come back after a failed print";
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
}

// --- the printout ---------------------------------------------------------------

TEST(RegisterPrintout, SymbolsAndDigits)
{
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral(" \uFDFC ")), QStringLiteral("SAR"));
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral("\u0631\u064A\u0627\u0644")), QStringLiteral("SAR"));
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral("  ")), QString());
    EXPECT_EQ(CashRegisterPrinterService::displayCurrencySymbol(QStringLiteral(" € ")), QStringLiteral("€"));
    EXPECT_EQ(CashRegisterPrinterService::latinValue(QStringLiteral("\u200F\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u06F0")),
              QStringLiteral("1,234.50"));
}

namespace {

QString pdfText(const QByteArray& pdf, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(pdf);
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
    reg.expectedCash = 338.5;
    EXPECT_EQ(CashRegisterPrinterService::jobName(reg), QStringLiteral("register-report-57.pdf"));
    const CashRegisterPrinterService& printer = container().read(cashRegisterPrinterProvider);
    const InvoiceTemplateSettings templates = InvoiceTemplateSettings::initial();
    QTemporaryDir out;
    for (const char* language : {"en", "ar"}) {
        QWidget place;
        place.setLocale(QLocale(QString::fromLatin1(language)));
        const S& s = S::of(&place);
        const QByteArray pdf = awaitTask(printer.generatePdf(s, reg, business()));
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_NEAR(pdfFirstPageSize(pdf).width(), 204, 0.5) << "one roll-wide page";
        const QString file = out.filePath(QStringLiteral("r_%1.pdf").arg(QString::fromLatin1(language)));
        const QString content = pdfText(pdf, file);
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
        EXPECT_FALSE(content.contains(QRegularExpression(QStringLiteral("[\u0660-\u0669\u06F0-\u06F9]")))) << content.toStdString();
        if (!shotDir().isEmpty()) {
            QDir().mkpath(shotDir());
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                                           QStringLiteral("-singlefile"), file,
                                                           QDir(shotDir()).filePath(QStringLiteral("register_report_pdf_%1").arg(QString::fromLatin1(language)))});
        }
    }

    // An open register has no "To:" row, a register without a user name prints a dash.
    CashRegister open = reg;
    open.status = CashRegister::kStatusOpen;
    open.closedAt.reset();
    open.userName.reset();
    const QString openText = pdfText(printer.renderPdf(templates, S::of(nullptr), open, business()), out.filePath("open.pdf"));
    EXPECT_FALSE(openText.contains(S::of(nullptr).cashRegisterDetails_toLabel())) << openText.toStdString();
    EXPECT_TRUE(openText.contains(QStringLiteral("\u2014"))) << openText.toStdString();

    // The text styles are the roll template's: a larger business name makes a taller page.
    InvoiceTemplateSettings larger = templates;
    SingleInvoiceTemplate roll = *larger.templateFor(PdfPageType::roll80);
    for (auto& [key, style] : roll.textStyles)
        if (key == QLatin1String("businessName"))
            style.fontSize *= 3;
    for (auto& [id, t] : larger.templates)
        if (id == roll.id)
            t = roll;
    EXPECT_GT(pdfFirstPageSize(printer.renderPdf(larger, S::of(nullptr), reg, business())).height(),
              pdfFirstPageSize(printer.renderPdf(templates, S::of(nullptr), reg, business())).height() + 10);

    // No roll template, or a time that cannot be read: the print fails with a reason.
    InvoiceTemplateSettings noRoll = templates;
    noRoll.activeTemplateIds.removeIf([](const auto& e) { return e.first == PdfPageType::roll80; });
    EXPECT_THROW(printer.renderPdf(noRoll, S::of(nullptr), reg, business()), AppException);
    reg.createdAt = QStringLiteral("not a time");
    EXPECT_THROW(printer.renderPdf(templates, S::of(nullptr), reg, business()), AppException);
}

// --- the report screen ----------------------------------------------------------

class RegisterReportTest : public RegisterScreensTest
{
protected:
    // A register of user 1 at location 1 opened on `day`, with sales by method.
    long long seed(const QString& day, const QString& status, std::initializer_list<std::pair<const char*, double>> sales,
                   long long user = 1)
    {
        const std::string stamp = (day + QStringLiteral("T09:00:00.000Z")).toStdString();
        const long long id = server().database().insert(
            "INSERT INTO cash_registers (business_id, location_id, user_id, status, closed_at, closing_amount, total_card_slips, "
            "created_at, updated_at) VALUES (1, 1, ?, ?, ?, ?, 3, ?, ?)",
            {user, status.toStdString(), status == QLatin1String("close") ? sandbox::SqlValue(stamp) : sandbox::sqlNull(),
             status == QLatin1String("close") ? sandbox::SqlValue(90.0) : sandbox::sqlNull(), stamp, stamp});
        for (const auto& [method, amount] : sales)
            server().database().insert("INSERT INTO cash_register_transactions (cash_register_id, amount, pay_method, type, "
                                       "transaction_type, created_at) VALUES (?, ?, ?, 'credit', 'sell', ?)",
                                       {id, amount, std::string(method), stamp});
        return id;
    }
    std::unique_ptr<RegisterReportScreenDesktop> open()
    {
        auto screen = std::make_unique<RegisterReportScreenDesktop>(container());
        screen->setToday([] { return QDate(2026, 3, 30); });
        screen->resize(1500, 700);
        screen->show();
        waitUntil([&] { return lastRecord("/cash-registers").has_value() && !screen->isLoading(); });
        return screen;
    }
    QUrlQuery lastQuery()
    {
        return QUrlQuery(QString::fromStdString(lastRecord("/cash-registers")->query));
    }
    void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(RegisterReportTest, ListsSumsAndPagesTheRegisters)
{
    seed("2026-03-30", "close", {{"card", 120}, {"cash", 10}, {"Cash", 99}, {"cheque", 5}});
    seed("2026-03-30", "open", {{"cash", 7}});
    seed("2026-03-30", "open", {{"custom_pay_2", 3}}, 2);
    auto screen = open();
    EXPECT_EQ(lastQuery().queryItemValue("start_date"), QStringLiteral("2026-03-30"));
    ASSERT_EQ(screen->rows().size(), 3);
    // Newest first: the other user's, then the open one, then the closed one.
    const register_report::RegisterRow& closed = screen->rows()[2];
    EXPECT_DOUBLE_EQ(closed.total(), 135) << "\"Cash\" in other letters counts nowhere";
    const auto* t = screen->table();
    auto text = [t](int row, int column) { return t->model()->data(t->model()->index(row, column), Qt::DisplayRole).toString(); };
    const MoneyFormat money = MoneyFormat::of(business());
    EXPECT_EQ(text(2, 4), money.format(120) + QStringLiteral(" (3)"));
    EXPECT_EQ(text(2, 5), money.format(5) + QStringLiteral(" (0)"));
    EXPECT_FALSE(text(2, 1).isEmpty());
    EXPECT_TRUE(text(1, 1).isEmpty()) << "an open register has no closing time";
    EXPECT_EQ(t->footerTextAt(0), QStringLiteral("Total:"));
    EXPECT_EQ(t->footerTextAt(6), money.format(17));
    EXPECT_EQ(t->footerTextAt(17), money.format(145));
    EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("Showing 1 to 3 of 3 entries"));
    EXPECT_EQ(screen->pageIndicator()->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    // View on every row; Close only on the signed-in user's open register.
    EXPECT_EQ(screen->actionButtons(0).size(), 1);
    EXPECT_EQ(screen->actionButtons(1).size(), 2);
    EXPECT_EQ(screen->actionButtons(2).size(), 1);

    int closes = 0;
    screen->setCloseDialog([&](QWidget*) { ++closes; });
    const auto before = server().stats().requestCount("/desktopapi/api/cash-registers");
    QTest::mouseClick(screen->actionButtons(1).at(1), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    waitUntil([&] { return server().stats().requestCount("/desktopapi/api/cash-registers") > before && !screen->isLoading(); });

    for (int i = 0; i < 60; ++i)
        seed("2026-03-30", "close", {});
    screen->fetch();
    waitUntil([&] { return !screen->isLoading(); });
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    waitUntil([&] { return !screen->isLoading() && screen->page() == 2; });
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    waitUntil([&] { return !screen->isLoading() && screen->page() == 3; });
    EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("Showing 51 to 63 of 63 entries"));
    EXPECT_EQ(screen->pageIndicator()->text(), QStringLiteral("3 / 3"));
}

TEST_F(RegisterReportTest, NoRightsWhileThePermissionsAreNotLoaded)
{
    profile_.reset();
    seed("2026-03-30", "open", {{"cash", 7}});
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_FALSE(screen->mayView());
    EXPECT_FALSE(screen->mayClose());
    EXPECT_TRUE(screen->actionButtons(0).isEmpty());
}

TEST_F(RegisterReportTest, EmptyListAndAFailedFetchKeepThePager)
{
    auto screen = open();
    EXPECT_EQ(screen->table()->statusText(), QStringLiteral("No data available in table"));
    EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("Showing 0 to 0 of 0 entries"));
    EXPECT_EQ(screen->pageIndicator()->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(screen->previousButton()->isEnabled());
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    server().addFault(sandbox::FaultRule::fail(500, 1, "/cash-registers"));
    screen->fetch();
    waitUntil([&] { return !screen->isLoading(); });
    ASSERT_TRUE(screen->error().has_value());
    EXPECT_TRUE(screen->error()->startsWith(QStringLiteral("Failed to fetch cash registers: "))) << screen->error()->toStdString();
    EXPECT_EQ(screen->table()->statusKind(), QStringLiteral("error"));
}

// The presets are counted in calendar days, so a daylight-saving change in
// the range moves no date (Europe/Berlin went to summer time on 29 March 2026).
TEST_F(RegisterReportTest, DatePresetsAcrossADaylightSavingChange)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    auto screen = open();
    struct Case {
        const char* key;
        const char* start;
        const char* end;
    };
    for (const Case& c : {Case{"yesterday", "2026-03-29", "2026-03-29"}, Case{"last_7_days", "2026-03-24", "2026-03-30"},
                          Case{"last_30_days", "2026-03-01", "2026-03-30"}, Case{"this_month", "2026-03-01", "2026-03-30"},
                          Case{"last_month", "2026-02-01", "2026-02-28"}, Case{"this_year", "2026-01-01", "2026-03-30"},
                          Case{"all", "", ""}, Case{"custom", "", ""}}) {
        choose(screen->rangeFilter(), screen->rangeFilter()->findData(QString::fromLatin1(c.key)));
        waitUntil([&] { return !screen->isLoading(); });
        EXPECT_EQ(lastQuery().queryItemValue("start_date"), QString::fromLatin1(c.start)) << c.key;
        EXPECT_EQ(lastQuery().queryItemValue("end_date"), QString::fromLatin1(c.end)) << c.key;
    }
    // A custom range is sent only once both dates are chosen.
    screen->fromDate()->setDate(QDate(2026, 3, 28));
    waitUntil([&] { return !screen->isLoading(); });
    EXPECT_FALSE(lastQuery().hasQueryItem("start_date"));
    screen->toDate()->setDate(QDate(2026, 3, 29));
    waitUntil([&] { return !screen->isLoading(); });
    EXPECT_EQ(lastQuery().queryItemValue("start_date"), QStringLiteral("2026-03-28"));
    EXPECT_EQ(register_report::dateRange("last_month", QDate(2026, 1, 15), {}, {})->first, QDate(2025, 12, 1));
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

// The "From" and "To" labels come and go with their pickers, in every language.
TEST_F(RegisterReportTest, TheDateLabelsShowOnlyWithTheirPickers)
{
    auto screen = open();
    QPushButton* toggle = screen->filtersButton();
    ASSERT_EQ(toggle->text(), QStringLiteral("Filters"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    const auto shownLabels = [&] {
        QStringList out;
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->isVisible() && (l->text() == QStringLiteral("From") || l->text() == QStringLiteral("To")))
                out << l->text();
        return out;
    };
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        screen->setLayoutDirection(direction);
        choose(screen->rangeFilter(), screen->rangeFilter()->findData(QStringLiteral("today")));
        EXPECT_FALSE(screen->fromDate()->isVisible());
        EXPECT_TRUE(shownLabels().isEmpty());
        choose(screen->rangeFilter(), screen->rangeFilter()->findData(QStringLiteral("custom")));
        EXPECT_TRUE(screen->fromDate()->isVisible());
        EXPECT_TRUE(screen->toDate()->isVisible());
        EXPECT_EQ(shownLabels().size(), 2);
        waitUntil([&] { return !screen->isLoading(); });
    }
}

TEST_F(RegisterReportTest, ExportHoldsEveryFilteredRegister)
{
    for (int i = 0; i < 130; ++i)
        seed("2026-03-30", "close", {{"cash", 1}});
    auto screen = open();
    const TableExportData data = awaitTask(screen->exportData());
    EXPECT_EQ(data.title, QStringLiteral("Register Report"));
    EXPECT_EQ(data.headers.size(), 18);
    EXPECT_EQ(data.rows.size(), 130);
    EXPECT_DOUBLE_EQ(data.rows[0].last().toDouble(), 1);
}

TEST(RegisterReportRows, TheMethodLinesAndASaleWithADecimalComma)
{
    CashRegister r;
    CashRegisterTransaction t;
    t.amount = QStringLiteral("12,5");
    t.payMethod = QStringLiteral("card");
    t.transactionType = QStringLiteral("sell");
    CashRegisterTransaction custom = t;
    custom.amount = QStringLiteral("3");
    custom.payMethod = QStringLiteral("custom_pay_3");
    r.cashRegisterTransactions = {t, custom};
    const auto row = register_report::RegisterRow::of(r);
    EXPECT_DOUBLE_EQ(row.of("card"), 12.5) << "read as the register totals read it";
    const QJsonObject labels{{"payments", QJsonObject{{"custom_pay_3", "  Voucher "}}}};
    using Lines = QList<std::pair<QString, double>>;
    EXPECT_EQ(RegisterReportScreenDesktop::methodLines(S::of(nullptr), row),
              (Lines{{"Card Slips", 12.5}, {"Custom Payment 3", 3}}));
    EXPECT_EQ(RegisterReportScreenDesktop::methodLines(S::of(nullptr), row, labels), (Lines{{"Card Slips", 12.5}, {"Voucher", 3}}));
}

// The server's page of a register when it has one; else the register's own
// figures on this computer, which print as the register report.
TEST_F(RegisterReportTest, TheViewShowsTheServersPageElseTheLocalDetails)
{
    const long long id = seed("2026-03-30", "close", {{"card", 120}, {"cash", 10}});
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 1);
    QString title, html, baseUrl;
    screen->setHtmlViewer([&](QWidget*, const QString& t, const QString& h, const QString& b) {
        title = t;
        html = h;
        baseUrl = b;
    });
    int localViews = 0;
    QStringList localRows;
    QString printedJob;
    screen->setLocalViewShown([&](QDialog* dialog) {
        ++localViews;
        QTimer::singleShot(0, dialog, [&, dialog] {
            localRows = dialog->findChild<RegisterFiguresView*>()->rowTexts();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("registerLocalPrint")), Qt::LeftButton);
        });
    });
    setRegisterPrintRunner([&](QWidget* parent, QByteArray pdf, QString job) -> QCoro::Task<void> {
        printedJob = job;
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        QTimer::singleShot(0, parent, [parent] { static_cast<QDialog*>(parent)->accept(); });
        co_return;
    });

    QTest::mouseClick(screen->actionButtons(0).at(0), Qt::LeftButton);
    waitUntil([&] { return !html.isEmpty(); });
    EXPECT_EQ(title, QStringLiteral("Register details"));
    EXPECT_FALSE(baseUrl.isEmpty());
    EXPECT_EQ(localViews, 0);

    server().addFault(sandbox::FaultRule::fail(500, 1, "/register-details"));
    QTest::mouseClick(screen->actionButtons(0).at(0), Qt::LeftButton);
    waitUntil([&] { return !printedJob.isEmpty(); });
    EXPECT_EQ(localViews, 1);
    EXPECT_EQ(printedJob, QStringLiteral("register-report-%1.pdf").arg(id));
    const MoneyFormat money = MoneyFormat::of(business());
    const QString all = localRows.join('|');
    for (const QString& line : {QStringLiteral("Card Sales ") + money.format(120), QStringLiteral("Cash Sales ") + money.format(10),
                                QStringLiteral("Card Slips ") + money.format(120), QStringLiteral("Total sales ") + money.format(130),
                                QStringLiteral("Closing amount ") + money.format(90)})
        EXPECT_TRUE(localRows.contains(line)) << line.toStdString() << "\n" << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("To:"))) << "a closed register shows its closing time";
}

// Online the user filter lists the server's users; offline the stored ones.
TEST_F(RegisterReportTest, TheUserFilterListsTheServersUsersElseTheStoredOnes)
{
    const auto items = [](QComboBox* box) {
        QStringList out;
        for (int i = 1; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    {
        auto screen = open();
        waitUntil([&] { return screen->userFilter()->count() > 1; });
        EXPECT_GT(server().stats().requestCount("/desktopapi/api/user"), 0);
        const QStringList names = items(screen->userFilter());
        EXPECT_EQ(names.size(), 6) << names.join('|').toStdString() << ": the users of business 1 only";
        choose(screen->userFilter(), 2);
        waitUntil([&] { return !screen->isLoading(); });
        EXPECT_EQ(lastQuery().queryItemValue("user_ids"), screen->userFilter()->itemData(2).toString());
    }
    db().runBlocking([](Connection& c) {
        User u;
        u.id = 7;
        u.firstName = QStringLiteral("Stored");
        u.lastName = QStringLiteral("Cashier");
        usersTable.insert(c, UserRepository::toCompanion(u));
    });
    {
        // The server's list fails: the stored users stand in.
        server().addFault(sandbox::FaultRule::fail(500, 1, "/user"));
        auto screen = open();
        waitUntil([&] { return screen->userFilter()->count() > 1; });
        EXPECT_EQ(items(screen->userFilter()), QStringList{QStringLiteral("Stored Cashier")});
    }
    online_ = false;
    const auto asked = server().stats().requestCount("/desktopapi/api/user");
    auto screen = open();
    waitUntil([&] { return screen->userFilter()->count() > 1; });
    EXPECT_EQ(items(screen->userFilter()), QStringList{QStringLiteral("Stored Cashier")});
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/user"), asked) << "offline the server is not asked";
}

// The screen's texts follow the UI language.
TEST_F(RegisterReportTest, TheTextsFollowTheLanguage)
{
    seed("2026-03-30", "open", {{"cash", 7}});
    auto screen = open();
    screen->setLocale(QLocale(QStringLiteral("ar")));
    const S& ar = S::of(screen.get());
    ASSERT_NE(l10n::tr(screen.get(), QStringLiteral("Previous")), QStringLiteral("Previous"));
    EXPECT_EQ(screen->previousButton()->text(), l10n::tr(screen.get(), QStringLiteral("Previous")));
    EXPECT_EQ(screen->nextButton()->text(), l10n::tr(screen.get(), QStringLiteral("Next")));
    EXPECT_EQ(screen->refreshButton()->text(), l10n::tr(screen.get(), QStringLiteral("Refresh")));
    EXPECT_EQ(screen->titleLabel()->text(), ar.registerReport());
    EXPECT_EQ(screen->actionButtons(0).at(0)->text(), ar.registerReport_view());
    EXPECT_EQ(screen->actionButtons(0).at(1)->text(), ar.registerReport_close());
    EXPECT_EQ(screen->table()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), ar.registerReport_openTime());
    EXPECT_EQ(screen->pagerLabel()->text(), l10n::trShowing(screen.get(), 1, 1, 1));
}

// --- pictures -------------------------------------------------------------------

TEST_F(RegisterReportTest, Screenshots)
{
    if (shotDir().isEmpty())
        GTEST_SKIP() << "POS_SCREENSHOT_DIR not set";
    QDir().mkpath(shotDir());
    seed("2026-03-30", "close", {{"card", 120}, {"cash", 310.25}});
    seed("2026-03-30", "open", {{"cash", 42}});
    // Keeps the register state between the screens.
    const ProviderSubscription keep = container().listen<CashRegisterNotifier>(cashRegisterProvider, [](CashRegisterNotifier&) {});
    waitForRegisterState();
    struct Shot {
        const char* name;
        bool dark;
        const char* language;
    };
    for (const Shot& shot : {Shot{"light", false, "en"}, Shot{"dark", true, "en"}, Shot{"arabic", false, "ar"}}) {
        AppTheme::apply(*qApp, shot.dark);
        const QLocale locale(QString::fromLatin1(shot.language));
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(locale.textDirection());
        l10n::broadcastLanguageChange();
        auto save = [&](QWidget& w, const char* what) {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            w.grab().save(QDir(shotDir()).filePath(QStringLiteral("%1_%2.png").arg(QString::fromLatin1(what), QString::fromLatin1(shot.name))));
        };
        {
            OpenRegisterScreenDesktop screen(container());
            screen.resize(900, 640);
            screen.show();
            waitUntil([&] { return screen.selectedLocationId().has_value(); });
            QTest::keyClicks(screen.amountField(), QStringLiteral("100"));
            save(screen, "open_register");
        }
        {
            auto report = open();
            report->filtersButton()->setChecked(true);
            save(*report, "register_report");
            // The other end of the table: the totals and the row actions.
            QScrollBar* across = report->table()->view()->horizontalScrollBar();
            across->setValue(across->maximum());
            save(*report, "register_report_actions");
            across->setValue(0);
            // The register's own details, when the server has no page for it.
            server().addFault(sandbox::FaultRule::fail(500, 1, "/register-details"));
            bool shown = false;
            report->setLocalViewShown([&](QDialog* dialog) {
                QTimer::singleShot(0, dialog, [&, dialog] {
                    dialog->adjustSize();
                    save(*dialog, "register_local_details");
                    shown = true;
                    dialog->accept();
                });
            });
            QTest::mouseClick(report->actionButtons(1).at(0), Qt::LeftButton);
            waitUntil([&] { return shown; });
        }
        waitForRegisterState();
        {
            CloseRegisterDialogDesktop dialog(container());
            dialog.show();
            waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
            dialog.adjustSize();
            save(dialog, "close_register");
        }
        {
            CashRegisterDetailsDialogDesktop dialog(container());
            dialog.show();
            waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
            dialog.adjustSize();
            save(dialog, "register_details");
        }
    }
    AppTheme::apply(*qApp, false);
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
