#include "contacts_fixture.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/contacts/views/desktop/screens/contact_form_screen_desktop.h"
#include "features/contacts/views/desktop/screens/contact_ledger_page_desktop.h"
#include "features/contacts/views/desktop/screens/contact_payments_screen_desktop.h"
#include "features/contacts/views/desktop/screens/contacts_table_screen_desktop.h"
#include "features/contacts/views/desktop/widgets/contact_form_content_desktop.h"
#include "features/contacts/views/desktop/widgets/contact_payment_dialog_desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

Contact storedContact()
{
    Contact c;
    c.id = 2;
    c.type = QStringLiteral("customer");
    c.name = QStringLiteral("Jamie Q Rivera");
    c.firstName = QStringLiteral("Jamie");
    c.middleName = QStringLiteral("Q");
    c.lastName = QStringLiteral("Rivera");
    c.mobile = QStringLiteral("+49 151 5550 2002");
    c.email = QStringLiteral("jamie@example.test");
    return c;
}

TEST(ContactFormValues, EditKeepsTheNamePartsAndClearsEmptiedBoxes)
{
    ContactFormValues v = ContactFormValues::fromContact(storedContact(), std::nullopt);
    EXPECT_EQ(v.middleName, "Q");
    EXPECT_EQ(v.lastName, "Rivera");
    v.email.clear();
    const QJsonObject edit = v.requestBody(true);
    EXPECT_EQ(edit.value("name").toString(), "Jamie Q Rivera");
    EXPECT_EQ(edit.value("middle_name").toString(), "Q");
    EXPECT_EQ(edit.value("last_name").toString(), "Rivera");
    ASSERT_TRUE(edit.contains("email"));
    EXPECT_TRUE(edit.value("email").isNull());
    EXPECT_FALSE(edit.contains("supplier_business_name")); // not a box of this type
    // A new contact sends only what is filled.
    EXPECT_FALSE(v.requestBody(false).contains("email"));
    EXPECT_EQ(v.requestBody(false).value("opening_balance").toString(), "0");
}

TEST(ContactFormValues, NamesSplitFromTheFullNameAndSupplierBody)
{
    Contact c;
    c.id = 8;
    c.type = QStringLiteral("customer");
    c.name = QStringLiteral(" Ann  Marie Jo Smith ");
    ContactFormValues v = ContactFormValues::fromContact(c, std::nullopt);
    EXPECT_EQ(v.firstName, "Ann");
    EXPECT_EQ(v.lastName, "Smith");

    ContactFormValues s;
    s.type = QStringLiteral("supplier");
    s.businessName = QStringLiteral("Fresh GmbH");
    s.mobile = QStringLiteral("0421");
    s.payTermNumber = QStringLiteral("30.5");
    s.dob = QDate(1990, 3, 5);
    EXPECT_FALSE(s.firstError());
    const QJsonObject body = s.requestBody(false);
    EXPECT_EQ(body.value("name").toString(), "Fresh GmbH");
    EXPECT_EQ(body.value("first_name").toString(), "Fresh GmbH");
    EXPECT_FALSE(body.contains("prefix") || body.contains("middle_name") || body.contains("last_name"));
    EXPECT_FALSE(body.contains("pay_term_number"));
    EXPECT_EQ(body.value("dob").toString(), "1990-03-05");

    struct Check {
        QString type, first, mobile, business;
        std::optional<QString> error;
    };
    const Check checks[] = {
        {"customer", "", "", "", QStringLiteral("contactForm_error_firstNameRequired")},
        {"customer", "A", "", "", QStringLiteral("contactForm_error_mobileRequired")},
        {"both", "A", "1", "", QStringLiteral("contactForm_error_businessNameRequired")},
        {"supplier", "", "1", "B", std::nullopt},
    };
    for (const Check& k : checks) {
        ContactFormValues x;
        x.type = k.type;
        x.firstName = k.first;
        x.mobile = k.mobile;
        x.businessName = k.business;
        EXPECT_EQ(x.firstError(), k.error) << k.type.toStdString();
    }
}

TEST(ContactPaymentDialog, AmountFilterKeepsTwoDecimals)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12.345", "12.34"}, {"12,5x", "12,5"}, {"abc", ""}, {"7", "7"}, {"1.2.3", "1.2"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ContactPaymentDialogDesktop::filterAmount(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

class ContactsScreenTest : public ContactsTest
{
protected:
    std::unique_ptr<ContactsTableScreenDesktop> openTable(bool supplier = false)
    {
        auto screen = std::make_unique<ContactsTableScreenDesktop>(container_, supplier);
        screen->resize(1400, 820);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded(); }, 5000));
        return screen;
    }
};

TEST_F(ContactsScreenTest, TableShowsTheServerListAndFallsBackToTheLocalTable)
{
    awaitTask(repo().performFullCustomerSync());
    auto screen = openTable();
    EXPECT_FALSE(screen->offline());
    EXPECT_EQ(screen->total(), 4); // three customers and one contact of both kinds
    EXPECT_EQ(screen->pagerLabel()->text(), "Showing 1 to 4 of 4 entries");
    const auto rec = lastRecord("/contacts-list");
    ASSERT_TRUE(rec);
    EXPECT_NE(rec->query.find("type=customer"), std::string::npos);
    EXPECT_NE(rec->query.find("sort_by=created_at"), std::string::npos);

    // The server goes away; a contact made meanwhile shows from the local table.
    setOnline(false);
    const Contact local = awaitTask(repo().createContact(QJsonObject{{"first_name", "Zoe"}, {"mobile", "0170"}}));
    server_->addFault(sandbox::FaultRule::fail(503, -1, "/contacts-list"));
    awaitTask(screen->fetch(true));
    EXPECT_TRUE(screen->offline());
    EXPECT_TRUE(screen->offlineBar()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->total(), 5);
    const auto& rows = screen->rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ContactTableRow& r) { return r.id() == local.id; }));
    // Its contact comes from the local row, with every stored field.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const ContactTableRow& r) { return r.id() == local.id; });
    const Contact opened = awaitTask(screen->contactOf(*it));
    EXPECT_EQ(opened.firstName, "Zoe");
    EXPECT_EQ(opened.localId, local.localId);
    // Hidden columns leave the export too.
    screen->setHiddenColumns({"email", "address"});
    const QString csv = screen->csvOf(rows);
    EXPECT_FALSE(csv.section('\n', 0, 0).contains("Email"));
    EXPECT_TRUE(csv.section('\n', 0, 0).startsWith("Contact ID,Business Name,Name"));
}

TEST_F(ContactsScreenTest, SuppliersHaveTheirOwnColumns)
{
    auto screen = openTable(true);
    QStringList titles;
    for (const auto& c : screen->table()->columns())
        titles << c.title;
    EXPECT_EQ(titles.size(), 14); // the action column and thirteen
    EXPECT_TRUE(titles.contains("Total Purchase Due"));
    EXPECT_FALSE(titles.contains("Credit Limit"));
    const ApiQuery q = screen->query(true);
    EXPECT_EQ(q.first().second, "supplier");
    EXPECT_EQ(q.last(), (std::pair<QString, QString>{"fresh", "1"}));
}

TEST_F(ContactsScreenTest, FormSavesThroughTheRepositoryAndShowsRefusals)
{
    bool saved = false;
    ContactFormContentDesktop form(container_, std::nullopt, QStringLiteral("customer"), [] {},
                                   [&](const Contact&) { saved = true; });
    form.show();
    form.box("first_name")->setText("Ida");
    awaitTask(form.saveContact());
    EXPECT_FALSE(saved); // no mobile
    form.box("mobile")->setText("0170 555");
    form.box("city")->setText("Kiel");
    awaitTask(form.saveContact());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(serverRow("SELECT * FROM contacts WHERE first_name = 'Ida' AND city = 'Kiel'"));
    EXPECT_FALSE(form.isSaving());
}

TEST_F(ContactsScreenTest, PaymentDialogQueuesOfflineAndValidates)
{
    setOnline(false);
    ContactPaymentDialogDesktop dialog(container_, storedContact());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.methodBox()->isEnabled(); }));
    awaitTask(dialog.submitPayment());
    EXPECT_EQ(dialog.errorLabel()->text(), "Please enter a valid payment amount.");
    dialog.amountBox()->setText("25");
    awaitTask(dialog.submitPayment());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(queued("ContactPayment").size(), 1);
}

TEST_F(ContactsScreenTest, LedgerPageShowsTheStatementAndWaitsForLocalContacts)
{
    ContactLedgerPageDesktop page(container_, storedContact());
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.stateName() == "data"; }));
    EXPECT_EQ(page.table()->item(0, 1)->text(), "Opening Balance");
    page.setRange(QDate(2024, 3, 5), QDate(2024, 3, 31));
    ASSERT_TRUE(waitUntil([&] { return lastRecord("/contacts/2/ledger")->query == "start_date=2024-03-05&end_date=2024-03-31"; }));
    waitUntil([] { return false; }, 150); // let the answer arrive before the page goes
    EXPECT_EQ(page.stateName(), "data");

    Contact local = storedContact();
    local.id = -4;
    ContactLedgerPageDesktop waiting(container_, local);
    waiting.show();
    ASSERT_TRUE(waitUntil([&] { return waiting.stateName() == "error"; }));
    EXPECT_TRUE(waiting.errorLabel()->text().contains("not on the server yet"));
}

// Renders the screens to PNG for a look by eye (light, dark, Arabic):
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_contacts_screens --gtest_filter=*Screenshots*
TEST_F(ContactsScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    awaitTask(repo().performFullCustomerSync());
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale{QString::fromLatin1(lang)};
            QLocale::setDefault(locale);
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            auto shoot = [&](QWidget& w, const QString& name) {
                w.setLocale(locale);
                w.setLayoutDirection(locale.textDirection());
                waitUntil([] { return false; }, 300);
                w.grab().save(QStringLiteral("%1/%2_%3.png").arg(out, name, suffix));
            };
            auto table = openTable();
            shoot(*table, "contacts_table");
            ContactFormScreenDesktop formPage(container_, storedContact());
            formPage.resize(900, 640);
            formPage.show();
            shoot(formPage, "contact_form");
            ContactPaymentsScreenDesktop payments(container_, storedContact());
            payments.resize(1100, 640);
            payments.show();
            waitUntil([&] { return payments.stateName() == "data"; });
            shoot(payments, "contact_payments");
            ContactLedgerPageDesktop ledger(container_, storedContact());
            ledger.resize(1000, 560);
            ledger.show();
            waitUntil([&] { return ledger.stateName() == "data"; });
            shoot(ledger, "contact_ledger");
        }
    }
    // Last: loading the payment methods rebuilds the API session from the
    // secure storage, which holds no token in this test.
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale{QString::fromLatin1(lang)};
            QLocale::setDefault(locale);
            ContactPaymentDialogDesktop dialog(container_, storedContact());
            dialog.setLayoutDirection(locale.textDirection());
            dialog.show();
            dialog.amountBox()->setText("12.50");
            waitUntil([] { return false; }, 300);
            dialog.grab().save(QStringLiteral("%1/payment_dialog_%2_%3.png").arg(out, dark ? "dark" : "light", lang));
        }
    }
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace
