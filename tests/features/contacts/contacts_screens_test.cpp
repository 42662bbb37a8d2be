/*
 * Drives the contact screens as real widgets against the sandbox server and the local database,
 * after a few plain checks of form values and the amount filter that need neither. A screen test
 * usually syncs or cuts the connection, opens a widget, clicks or types, and waits with
 * waitUntil() for the state it expects. It then reads the widget, the export data, the server's
 * rows or the server's request log. Server faults are injected by path to reach the offline and
 * lost-answer cases. The default QLocale, the save chooser and the keyboard backend belong to the
 * whole process, so changing them reaches beyond one widget. The two screenshot tests write
 * pictures only when their environment variable is set.
 */
#include "contacts_fixture.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/contacts/views/contact_form_screen_desktop.h"
#include "features/contacts/views/contact_ledger_page_desktop.h"
#include "features/contacts/views/contact_payments_screen_desktop.h"
#include "features/contacts/views/contacts_table_screen_desktop.h"
#include "features/contacts/views/contact_form_content_desktop.h"
#include "features/contacts/views/contact_payment_dialog_desktop.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/export/widgets/table_export.h"
#include "core/export/widgets/export_buttons.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/api_client.h"
#include "core/widgets/info_bar.h"
#include "core/l10n/interface_locale.h"
#include "generated/l10n/s.h"
#include "test_support/controls_in_view.h"
#include "test_support/keyboard_recorder.h"
#include "test_support/ui_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QVBoxLayout>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// A contact with a positive id, which the screens treat as one the server knows; the ledger test
// turns it into a local one with a negative id. Its middle name lets a test tell stored name parts
// from parts split out of the full name.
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
    // The argument true asks for the body of an edit. There an emptied box goes out as an explicit
    // null, because a missing key would not tell the server that the old value is to go.
    const QJsonObject edit = v.requestBody(true);
    EXPECT_EQ(edit.value("name").toString(), "Jamie Q Rivera");
    EXPECT_EQ(edit.value("middle_name").toString(), "Q");
    EXPECT_EQ(edit.value("last_name").toString(), "Rivera");
    ASSERT_TRUE(edit.contains("email"));
    EXPECT_TRUE(edit.value("email").isNull());
    EXPECT_FALSE(edit.contains("supplier_business_name")); // not a box of this type
    // A new contact sends only what is filled.
    EXPECT_FALSE(v.requestBody(false).contains("email"));
    // The opening balance is the exception to "only what is filled": it goes out as "0" though
    // nobody typed one.
    EXPECT_EQ(v.requestBody(false).value("opening_balance").toString(), "0");
}

TEST(ContactFormValues, NamesSplitFromTheFullNameAndSupplierBody)
{
    Contact c;
    c.id = 8;
    c.type = QStringLiteral("customer");
    // Only the full name is set, with spaces at both ends and two in a row. The split has to skip
    // the empty pieces: the first word gives "Ann" and the last one "Smith", where a plain cut at
    // each space would give an empty first name.
    c.name = QStringLiteral(" Ann  Marie Jo Smith ");
    ContactFormValues v = ContactFormValues::fromContact(c, std::nullopt);
    EXPECT_EQ(v.firstName, "Ann");
    EXPECT_EQ(v.lastName, "Smith");

    ContactFormValues s;
    s.type = QStringLiteral("supplier");
    s.businessName = QStringLiteral("Fresh GmbH");
    s.mobile = QStringLiteral("0421");
    // Not a whole number. firstError() lets it pass, and the body then leaves pay_term_number out
    // instead of sending 30 or 31.
    s.payTermNumber = QStringLiteral("30.5");
    s.dob = QDate(1990, 3, 5);
    EXPECT_FALSE(s.firstError());
    const QJsonObject body = s.requestBody(false);
    EXPECT_EQ(body.value("name").toString(), "Fresh GmbH");
    // A supplier has no name boxes, so the business name fills both name and first_name, and the
    // other name keys stay out of the body.
    EXPECT_EQ(body.value("first_name").toString(), "Fresh GmbH");
    EXPECT_FALSE(body.contains("prefix") || body.contains("middle_name") || body.contains("last_name"));
    EXPECT_FALSE(body.contains("pay_term_number"));
    EXPECT_EQ(body.value("dob").toString(), "1990-03-05");

    struct Check {
        QString type, first, mobile, business;
        std::optional<QString> error;
    };
    // The rows also fix the order of the checks: the first lacks both first name and mobile and
    // reports the first name. "both" needs a business name on top of the personal fields, while a
    // supplier passes without a first name.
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
    // Extra decimals are cut, not rounded: "12.345" gives "12.34". A comma is kept as typed,
    // letters are dropped, and a second separator ends the number, so "1.2.3" gives "1.2".
    const std::pair<const char*, const char*> cases[] = {
        {"12.345", "12.34"}, {"12,5x", "12,5"}, {"abc", ""}, {"7", "7"}, {"1.2.3", "1.2"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ContactPaymentDialogDesktop::filterAmount(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

class ContactsScreenTest : public ContactsTest
{
protected:
    void SetUp() override
    {
        ContactsTest::SetUp();
        // The business profile without the sign-in chain behind it (which would
        // rebuild the API session from a secure storage that holds no token here).
        container().overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
    }

    // Shows a list and returns once it has loaded. The checks are EXPECT because ASSERT needs a
    // function returning void, so a list that did not load still reaches the caller. The caller
    // owns the screen, and as a local of the test body it is destroyed before the fixture is torn
    // down.
    std::unique_ptr<ContactsTableScreenDesktop> openTable(bool supplier = false)
    {
        auto screen = std::make_unique<ContactsTableScreenDesktop>(container(), supplier);
        screen->resize(1400, 820);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded(); }, 5000));
        // The customers list also loads the customer groups; let that end within the test.
        if (!supplier) {
            EXPECT_TRUE(waitUntil([&] { return !container().read(customerGroupListProvider).state().isLoading(); }, 5000));
        }
        return screen;
    }
};

TEST_F(ContactsScreenTest, TableShowsTheServerListAndFallsBackToTheLocalTable)
{
    // Fills the local table while the server still answers; the offline part further down reads
    // these rows.
    awaitTask(repo().performFullCustomerSync());
    auto screen = openTable();
    EXPECT_FALSE(screen->offline());
    EXPECT_EQ(screen->total(), 4); // three customers and one contact of both kinds
    EXPECT_EQ(screen->pagerLabel()->text(), "Showing 1 to 4 of 4 entries");
    const auto rec = lastRecord("/contacts-list");
    ASSERT_TRUE(rec);
    EXPECT_NE(rec->query.find("type=customer"), std::string::npos);
    EXPECT_NE(rec->query.find("sort_by=created_at"), std::string::npos);

    // The pay term is a count of days in the user's words, not the stored unit.
    const TableExportData english = awaitTask(screen->exportData());
    // The column is found by its English title once. The same index serves the Arabic export,
    // whose headers are translated but whose columns keep their order.
    const qsizetype term = english.headers.indexOf(QStringLiteral("Pay term"));
    ASSERT_GE(term, 0);
    const auto terms = [term](const TableExportData& d) {
        QStringList out;
        for (const QVariantList& row : d.rows)
            out << row.value(term).toString();
        return out;
    };
    EXPECT_TRUE(terms(english).contains(QStringLiteral("30 Days"))) << terms(english).join('|').toStdString();
    screen->setLocale(l10n::interfaceLocale(u"ar"));
    const QStringList arabic = terms(awaitTask(screen->exportData()));
    EXPECT_TRUE(arabic.contains(QString::fromUtf8("30 يومًا"))) << arabic.join('|').toStdString();
    screen->setLocale(QLocale(QLocale::English));

    // The server goes away; a contact made meanwhile shows from the local table.
    setConnected(false);
    // Made without a connection, so the contact exists only locally. It is the fifth row: four
    // synced ones and this one.
    const Contact local = awaitTask(repo().createContact(QJsonObject{{"first_name", "Zoe"}, {"mobile", "0170"}}));
    server_->addFault(sandbox::FaultRule::fail(503, -1, "/contacts-list"));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    // Waits for both, since the offline flag alone does not say that the local rows have replaced
    // the server's.
    ASSERT_TRUE(waitUntil([&] { return screen->offline() && !screen->table()->isLoading(); }));
    // isVisibleTo() asks whether the bar would show if the screen does, so the answer does not
    // depend on the window itself being on display.
    EXPECT_TRUE(screen->offlineBar()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->total(), 5);
    const auto& rows = screen->rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ContactTableRow& r) { return r.id() == local.id; }));
    // Its contact comes from the local row, with every stored field.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const ContactTableRow& r) { return r.id() == local.id; });
    const Contact opened = awaitTask(screen->contactOf(*it));
    EXPECT_EQ(opened.firstName, "Zoe");
    EXPECT_EQ(opened.localId, local.localId);
    // Offline, the export holds the rows on show, without the hidden columns.
    screen->setHiddenColumns({"email", "address"});
    const TableExportData data = awaitTask(screen->exportData());
    EXPECT_EQ(data.title, "Customers");
    EXPECT_FALSE(data.headers.contains("Email") || data.headers.contains("Address"));
    EXPECT_EQ(data.headers.mid(0, 3), QStringList({"Contact ID", "Business Name", "Name"}));
    EXPECT_EQ(data.rows.size(), qsizetype(rows.size()));
    for (const QVariantList& row : data.rows)
        EXPECT_EQ(row.size(), data.headers.size());
}

// Offline the list shows the saved copy under the offline bar; when the
// server is back it reads the server page again by itself.
TEST_F(ContactsScreenTest, ListReadsTheServerAgainWhenTheConnectionReturns)
{
    // Without this sync the offline list would have no saved copy to show.
    awaitTask(repo().performFullCustomerSync());
    setConnected(false);
    server_->addFault(sandbox::FaultRule::fail(503, -1, "/contacts-list"));
    auto screen = openTable();
    ASSERT_TRUE(screen->offline());
    ASSERT_TRUE(screen->offlineBar()->isVisibleTo(screen.get()));

    // The fault goes before the connection returns. In the other order the reload set off by
    // setConnected(true) could still meet the 503 and leave the list offline.
    server_->clearFaults();
    // Opening the screen may already have asked for the list, so only requests logged from this
    // position on count as the new read.
    const std::size_t before = server_->stats().requests().size();
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return !screen->offline() && screen->hasLoaded(); }, 5000));
    EXPECT_FALSE(screen->offlineBar()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->total(), 4);
    bool asked = false;
    for (std::size_t i = before; i < server_->stats().requests().size(); ++i)
        asked = asked || server_->stats().requests()[i].path.find("/contacts-list") != std::string::npos;
    EXPECT_TRUE(asked);
}

// Beside the open pane of a 1366-pixel window the list keeps its controls in
// view ("+ Add" and "Filters" ran past the right edge): only its table scrolls.
TEST_F(ContactsScreenTest, TheListFitsBesideThePaneOfALaptopScreen)
{
    awaitTask(repo().performFullCustomerSync());
    auto screen = openTable();
    // What a 280-pixel pane leaves of the window: 1086 pixels.
    const int width = 1366 - 280;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        screen->setLayoutDirection(direction);
        // Opens the filter row, as it needs room too. The second direction runs on the same
        // screen, where the button is already checked, and another click would close the filters
        // again.
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->isCheckable() && b->text() == QLatin1String("Filters") && !b->isChecked())
                b->click();
        // Checked before the resize, because a layout does not let its window get narrower than
        // its minimum. With a larger hint the resize below would not reach 1086 pixels.
        EXPECT_LE(screen->minimumSizeHint().width(), width);
        screen->resize(width, 760);
        // Lets the pending layout work run, so the positions checked next belong to the new size
        // and direction.
        QCoreApplication::processEvents();
        expectControlsInView(screen.get());
    }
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
    // Looks at the query as it would be built, without sending it. The pairs keep their order: the
    // type stands first, and "fresh" is added last when listRequest() is called with true.
    const ApiQuery q = CustomerRepository::queryOf(screen->listRequest(true));
    EXPECT_EQ(q.first().second, "supplier");
    EXPECT_EQ(q.last(), (std::pair<QString, QString>{"fresh", "1"}));
}

TEST_F(ContactsScreenTest, FormSavesThroughTheRepositoryAndShowsRefusals)
{
    bool saved = false;
    ContactFormContentDesktop form(container(), std::nullopt, QStringLiteral("customer"), [] {},
                                   [&](const Contact&) { saved = true; });
    form.show();
    // Only the first name is typed, so the first Save has to be refused for the missing mobile
    // without calling the saved callback.
    QTest::keyClicks(form.box("first_name")->lineEdit(), "Ida");
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form.isSaving(); }));
    EXPECT_FALSE(saved); // no mobile
    // Goes on in the same form: the refusal kept "Ida" in its box, and the second Save sends it
    // along with the new fields.
    QTest::keyClicks(form.box("mobile")->lineEdit(), "0170 555");
    QTest::keyClicks(form.box("city")->lineEdit(), "Kiel");
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return saved; }));
    // Asks the server's own database, so the callback alone is not taken as proof of the save.
    EXPECT_TRUE(serverRow("SELECT * FROM contacts WHERE first_name = 'Ida' AND city = 'Kiel'"));
    EXPECT_FALSE(form.isSaving());
}

// A new contact whose answer was lost while the look-up failed too: the form
// stays locked as it was sent and says so; Save then finds it on the server,
// and there is one row, also after the queue ran.
TEST_F(ContactsScreenTest, FormWithAnAnswerLostLooksUpBeforeSendingAgain)
{
    int saved = 0;
    ContactFormContentDesktop form(container(), std::nullopt, QStringLiteral("customer"), [] {},
                                   [&](const Contact&) { ++saved; });
    form.show();
    QTest::keyClicks(form.box("first_name")->lineEdit(), "Lostform");
    QTest::keyClicks(form.box("mobile")->lineEdit(), "0170 555 42");
    // The server takes in the POST and stores the contact, but its answer does not arrive.
    // Limiting the rule to POST leaves other requests to that path alone.
    server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"));
    // The form looks for the contact in the list after a lost answer. With this failing as well,
    // it cannot tell whether the contact was stored.
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/contacts-list"));
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form.isSaving() && !form.noticeText().isEmpty(); }, 15000));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(form.box("first_name")->lineEdit()->isEnabled()) << "kept as it was sent";
    // Counts on the server by first name. One row after the first Save shows that the POST did
    // arrive, so sending it again would make a second.
    auto rows = [this] { return serverRow("SELECT COUNT(*) AS n FROM contacts WHERE first_name = 'Lostform'")->value("n").toInteger(); };
    EXPECT_EQ(rows(), 1);

    // Both faults were for a single request and are used up, so this time the look-up gets its
    // answer and finds the stored row.
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return saved == 1; }, 15000));
    EXPECT_TRUE(form.noticeText().isEmpty());
    EXPECT_EQ(rows(), 1);
    // A create left behind in the queue would add a second row now.
    replayQueue("Customer");
    EXPECT_EQ(rows(), 1);
}

// The type box decides which name fields stand, what a switch clears and
// which tab is there; the values read back are the contact's own.
TEST_F(ContactsScreenTest, FormTypeDecidesItsFieldsAndWhatIsRead)
{
    Contact c = storedContact();
    // A unit of months and a date show that the form reads these fields from the contact, and does
    // not put defaults in their place when the values are sent back.
    c.payTermNumber = 30;
    c.payTermType = QStringLiteral("months");
    c.dob = QStringLiteral("1990-03-05");
    ContactFormContentDesktop form(container(), c, std::nullopt, [] {}, [](const Contact&) {});
    form.show();
    EXPECT_EQ(form.focusWidget(), form.box("prefix")->editor()) << "the first box shown, not the tabs";
    auto* type = qobject_cast<QComboBox*>(form.input("type"));
    ASSERT_NE(type, nullptr);
    // Asks relative to the form, so a box counts as shown only if neither it nor a parent below
    // the form is hidden.
    const auto shown = [&](const char* key) { return form.box(key)->isVisibleTo(&form); };
    EXPECT_FALSE(shown("supplier_business_name"));
    EXPECT_TRUE(shown("first_name"));
    const QJsonObject edit = form.values().requestBody(true);
    EXPECT_EQ(edit.value("pay_term_type").toString(), "months");
    EXPECT_EQ(edit.value("pay_term_number").toDouble(), 30);
    EXPECT_EQ(edit.value("dob").toString(), "1990-03-05");

    // findData() picks the entry by its type key, so the test does not depend on the translated
    // label. Setting the index runs the same switch as a choice by the user.
    type->setCurrentIndex(type->findData("supplier"));
    EXPECT_EQ(form.selectedType(), "supplier");
    EXPECT_TRUE(shown("supplier_business_name"));
    EXPECT_FALSE(shown("first_name"));
    EXPECT_TRUE(form.box("first_name")->text().isEmpty()); // a supplier has no name parts

    // Back to a person with no business name typed: the name parts come
    // again from the stored name.
    type->setCurrentIndex(type->findData("both"));
    // "both" shows the business name and the personal name fields together. The parts cleared by
    // the switch to supplier come back out of "Jamie Q Rivera".
    EXPECT_TRUE(shown("supplier_business_name"));
    EXPECT_EQ(form.box("first_name")->text(), "Jamie");
    EXPECT_EQ(form.box("last_name")->text(), "Rivera");
    type->setCurrentIndex(type->findData("supplier"));
    QTest::keyClicks(form.box("supplier_business_name")->lineEdit(), "Rivera Supplies");
    // With the type at supplier the typed business name also goes out as first_name, also in the
    // body of an edit.
    EXPECT_EQ(form.values().requestBody(true).value("first_name").toString(), "Rivera Supplies");
    type->setCurrentIndex(type->findData("lead"));
    // A lead has one tab more than a customer, and going back to customer has to take it away
    // again.
    EXPECT_EQ(form.tabs()->count(), 4);
    type->setCurrentIndex(type->findData("customer"));
    EXPECT_EQ(form.tabs()->count(), 3);
}

// Only the list's own read failed (the program never counted the server
// gone): it stays on the local copy until the server answers anything again,
// then reads the server page by itself.
TEST_F(ContactsScreenTest, ListReadsTheServerAgainWhenTheServerAnswersAgainAfterItsReadFailed)
{
    awaitTask(repo().performFullCustomerSync());
    auto screen = openTable();
    ASSERT_FALSE(screen->offline());
    server_->addFault(sandbox::FaultRule::fail(503, -1, "/contacts-list"));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->offline() && !screen->table()->isLoading(); }));
    ASSERT_TRUE(screen->offlineBar()->isVisibleTo(screen.get()));
    // The point of this test: the connection still counts as up, so no change of connectivity can
    // bring the list back.
    ASSERT_TRUE(container().read(isConnectedProvider).value());

    server_->clearFaults();
    // Taken after the failed read, so only a later GET can raise the count.
    const int before = server_->stats().requestCount("/contacts-list", "GET");
    // A request that has nothing to do with contacts. Its good answer is what tells the list that
    // the server is there again.
    awaitTask(container().read(dioProvider).get(QStringLiteral("/business-details")));
    // The higher count is needed beside the offline flag: together they show that the rows come
    // from a new read and not from a flag that was merely reset.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !screen->offline() && !screen->table()->isLoading()
                   && server_->stats().requestCount("/contacts-list", "GET") > before;
        },
        20000));
    EXPECT_FALSE(screen->offlineBar()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->total(), 4);
}

TEST_F(ContactsScreenTest, PaymentDialogQueuesOfflineAndValidates)
{
    // Cut before the dialog is built, so its payment methods have to load without the server. The
    // method box is enabled once that is done.
    setConnected(false);
    ContactPaymentDialogDesktop dialog(container(), storedContact());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.methodBox()->isEnabled(); }));
    // The amount is still empty, so this click must end in the error text.
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialog.errorLabel()->text().isEmpty(); }));
    EXPECT_EQ(dialog.errorLabel()->text(), "Please enter a valid payment amount.");
    QTest::keyClicks(dialog.amountBox(), "25");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }));
    // Exactly one: the refused click queued nothing, and the accepted one queued the payment
    // instead of sending it.
    ASSERT_EQ(queued("ContactPayment").size(), 1);
}

TEST_F(ContactsScreenTest, LedgerPageShowsTheStatementAndWaitsForLocalContacts)
{
    ContactLedgerPageDesktop page(container(), storedContact());
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.stateName() == "data"; }));
    EXPECT_EQ(page.table()->exportData().rows.at(0).at(1).toString(), "Opening Balance");
    page.setRange(QDate(2024, 3, 5), QDate(2024, 3, 31));
    // Both ends of the range go out as ISO dates, the start first. The page has already loaded
    // once, so the log holds a ledger request while this waits for the new one.
    ASSERT_TRUE(waitUntil([&] { return lastRecord("/contacts/2/ledger")->query == "start_date=2024-03-05&end_date=2024-03-31"; }));
    // The condition is false throughout, so this is a plain delay of 150 ms; its result is not
    // checked.
    waitUntil([] { return false; }, 150); // let the answer arrive before the page goes
    EXPECT_EQ(page.stateName(), "data");

    Contact local = storedContact();
    // A negative id marks a contact that exists only locally. The page has no server id to ask
    // with and shows its error state.
    local.id = -4;
    ContactLedgerPageDesktop waiting(container(), local);
    waiting.show();
    ASSERT_TRUE(waitUntil([&] { return waiting.stateName() == "error"; }));
    EXPECT_TRUE(waiting.errorLabel()->text().contains("not on the server yet"));
}

TEST_F(ContactsScreenTest, OnlineExportReadsThePagesAgainAndWritesNumbersUnformatted)
{
    awaitTask(repo().performFullCustomerSync());
    auto screen = openTable();
    const TableExportData all = awaitTask(screen->exportData());
    ASSERT_EQ(all.rows.size(), 4);
    // Columns are looked up by title, so a new column before them does not shift the checks to
    // another one.
    const qsizetype due = all.headers.indexOf("Total Sale Due");
    const qsizetype added = all.headers.indexOf("Added On");
    const qsizetype limit = all.headers.indexOf("Credit Limit");
    ASSERT_GE(due, 0);
    ASSERT_GE(added, 0);
    for (const QVariantList& row : all.rows) {
        // Money goes out as a number (or null), dates and the credit limit as their texts.
        EXPECT_TRUE(row[due].isNull() || row[due].typeId() == QMetaType::Double);
        EXPECT_TRUE(row[added].isNull() || row[added].typeId() == QMetaType::QString);
        EXPECT_EQ(row[limit].typeId(), QMetaType::QString);
    }

    // The export repeats the search of the screen, 500 rows a page, without "fresh".
    const QString name = screen->rows().front().name();
    QTest::keyClicks(screen->searchBox(), name);
    // The search box does not send its request at the moment of typing. Waiting for "search=" in
    // the log and for the table to finish keeps the export from running on the old search.
    ASSERT_TRUE(waitUntil([&] {
        const auto r = lastRecord("/contacts-list");
        return r && r->query.find("search=") != std::string::npos && !screen->table()->isLoading();
    }));
    const TableExportData found = awaitTask(screen->exportData());
    std::optional<sandbox::RequestRecord> exportRequest;
    // Keeps the last match. The export at the start of the test used 500 rows a page as well, but
    // had no search, so stopping at the first match would check the wrong request.
    for (const auto& r : server_->stats().requests())
        if (r.query.find("per_page=500") != std::string::npos)
            exportRequest = r;
    ASSERT_TRUE(exportRequest);
    EXPECT_NE(exportRequest->query.find("page=1"), std::string::npos);
    EXPECT_NE(exportRequest->query.find("search="), std::string::npos);
    EXPECT_EQ(exportRequest->query.find("fresh"), std::string::npos);
    // A range and not an exact number, as the name may match more than one contact.
    EXPECT_GE(found.rows.size(), 1);
    EXPECT_LE(found.rows.size(), all.rows.size());
}

TEST_F(ContactsScreenTest, ExportButtonsOfTheTableSaveTheCsvAndReportIt)
{
    const QString path = dir_.filePath("customers.csv");
    // Stands in for the save dialog, which would wait for a user. The lambda holds a reference to
    // the local path, so the chooser has to be put back before this test returns.
    TableExport::setSaveChooser([&](const QString&, const QString&) -> std::optional<QString> { return path; });
    awaitTask(repo().performFullCustomerSync());
    auto screen = openTable();
    auto* buttons = qobject_cast<ExportButtons*>(screen->exportButtons());
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->csvButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->findChildren<InfoBar*>().isEmpty(); }));
    EXPECT_EQ(screen->findChildren<InfoBar*>().first()->message(), QStringLiteral("Saved 4 rows to ") + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    // The file starts with the UTF-8 byte order mark. The literal is in two pieces because a hex
    // escape takes in all hex digits that follow: joined, the "C" of "Contact" would be read as
    // part of \xBF.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF" "Contact ID,Business Name,Name,Email"));
    // The header and four rows, each ending in a line break.
    EXPECT_EQ(csv.count('\n'), 5);
    TableExport::setSaveChooser({});
}

TEST_F(ContactsScreenTest, AmountsUseTheLanguagesFormatWithTheBusinessSymbolAndPrecision)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back at
    // the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BusinessDetailsNotifier& business = container().read(businessDetailsProvider);
    auto screen = openTable();
    ContactLedgerPageDesktop ledger(container(), storedContact());

    business.setData(std::nullopt); // not loaded: no symbol, two decimals
    EXPECT_EQ(screen->money(1234.5), "1,234.50");

    // The separators are set to the opposite of the English ones and the symbol to stand after the
    // amount. If either were used, the texts below would differ; only the symbol and the three
    // decimals are taken from here.
    BusinessDetails euro;
    euro.currencyPrecision = 3;
    euro.currencySymbolPlacement = QStringLiteral("after"); // placement and separators are not shown
    BusinessDetailsCurrency currency;
    currency.symbol = QStringLiteral("€");
    currency.thousandSeparator = QStringLiteral(".");
    currency.decimalSeparator = QStringLiteral(",");
    euro.currency = currency;
    business.setData(euro);
    EXPECT_EQ(screen->money(1234.5), "€ 1,234.500");
    // The minus sign comes before the symbol, not between the symbol and the number.
    EXPECT_EQ(screen->money(-2), "-€ 2.000");
    EXPECT_EQ(ledger.amount(1234.5), "1,234.500"); // the ledger shows no symbol
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The same business in French: a narrow no-break space groups the thousands, the comma starts
    // the decimals, and a no-break space stands before the symbol, which now follows the number.
    // The three decimals stay.
    EXPECT_EQ(screen->money(1234.5), QStringLiteral("1\u202F234,500\u00A0€"));
    QLocale::setDefault(saved);
    EXPECT_TRUE(waitUntil([&] { return ledger.stateName() != "loading"; })); // no request outlives the test
}

TEST_F(ContactsScreenTest, PaymentsShowAmountsWithoutSymbolAndExportTheList)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ContactPaymentsScreenDesktop payments(container(), storedContact());
    payments.resize(1100, 640);
    payments.show();
    ASSERT_TRUE(waitUntil([&] { return payments.stateName() == "data"; }));
    ASSERT_GE(payments.table()->rows().size(), 1u);
    // Reads the text of the cell as the view gets it from its model: first row, second column, the
    // amount.
    const QString amount = payments.table()->table()->view()->model()->index(0, 1).data().toString();
    EXPECT_FALSE(amount.contains('$')) << amount.toStdString();
    EXPECT_TRUE(amount.contains('.'));
    const TableExportData data = payments.exportData();
    // rows.size() of a QList is signed and the other size is not, hence the cast.
    EXPECT_EQ(size_t(data.rows.size()), payments.table()->rows().size());
    EXPECT_EQ(data.headers.size(), 5);
    EXPECT_EQ(data.rows.front().front(), QVariant(1));
    // The cell on show is formatted text, while the export hands the same amount on as a double
    // that a spreadsheet can add up.
    EXPECT_EQ(data.rows.front()[1].typeId(), QMetaType::Double); // the amount as a number
    EXPECT_NE(qobject_cast<ExportButtons*>(payments.exportButtons()), nullptr); // linked, not installed
}

TEST_F(ContactsScreenTest, FormAndPaymentsRelabelInPlaceWhenTheLanguageChanges)
{
    ContactFormContentDesktop form(container(), std::nullopt, QStringLiteral("customer"), [] {}, [](const Contact&) {});
    form.show();
    QTest::keyClicks(form.box("first_name")->lineEdit(), "Ida");
    // Kept from before the switch, so the test can show that the texts changed and do not merely
    // match the translation.
    const QString englishTab = form.tabs()->tabText(0);
    const QString englishSave = form.saveButton()->text();
    form.setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    // S::of() takes the texts for the language of the widget it is given, so it has to be called
    // after setLocale().
    const S& pt = S::of(&form);
    EXPECT_EQ(form.saveButton()->text(), pt.contactForm_saveButton());
    EXPECT_NE(form.saveButton()->text(), englishSave);
    // A tab title treats "&" as the mark of a shortcut key. A real ampersand is therefore doubled
    // in the tab, and the expected text has to be doubled too.
    EXPECT_EQ(form.tabs()->tabText(0), QString(pt.contacts_basicInformation()).replace("&", "&&"));
    EXPECT_NE(form.tabs()->tabText(0), englishTab);
    EXPECT_EQ(form.box("first_name")->findChild<QLabel*>("fieldLabel")->text(), pt.contactForm_firstNameLabel());
    EXPECT_EQ(form.box("first_name")->text(), "Ida"); // what was typed stays

    setConnected(false);
    ContactPaymentDialogDesktop dialog(container(), storedContact());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.methodBox()->isEnabled(); }));
    // Zero is a number but not a valid payment, so Save brings up the error text that the language
    // switch has to translate.
    QTest::keyClicks(dialog.amountBox(), "0");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialog.errorLabel()->text().isEmpty(); }));
    dialog.setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    // The error was already on show when the language changed. It has to follow like the labels,
    // and the typed amount has to stay.
    EXPECT_EQ(dialog.errorLabel()->text(), S::of(&dialog).paymentDialog_validation_invalidAmount());
    EXPECT_EQ(dialog.saveButton()->text(), S::of(&dialog).contacts_savePayment());
    EXPECT_EQ(dialog.amountBox()->text(), "0");
}

// Customers and suppliers in Arabic: toolbar, filters, column titles, row
// actions and pager all read Arabic.
TEST_F(ContactsScreenTest, ListsInArabicLeaveNoEnglish)
{
    awaitTask(repo().performFullCustomerSync());
    // Set before the screens are made: a new widget without a parent takes the default locale, so
    // they are built in Arabic and not switched to it later.
    QLocale::setDefault(l10n::interfaceLocale(u"ar"));
    for (const bool supplier : {false, true}) {
        auto screen = openTable(supplier);
        // Opens the filters so that their texts are searched as well.
        screen->filtersButton()->setChecked(true);
        // Returns the English texts it found, which the failure message lists one to a line.
        const QStringList left = englishLeftIn(screen.get());
        EXPECT_TRUE(left.isEmpty()) << supplier << "\n" << left.join(QLatin1Char('\n')).toStdString();
        if (!supplier) {
            EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("عرض السجلات 1 إلى 4 من أصل 4"));
        }
    }
    QLocale::setDefault(QLocale(QLocale::English));
}

TEST_F(ContactsScreenTest, PaymentDialogOpensTheKeyboardForItsTextBoxesInTouchMode)
{
    QStringList calls;
    // The recorder writes into the local list "calls", so the backend has to be taken out again
    // before the test ends.
    VirtualKeyboardService::setBackendForTesting(std::make_unique<KeyboardRecorder>(&calls));
    setConnected(false);
    QWidget window;
    window.show();
    ContactPaymentDialogDesktop dialog(container(), storedContact(), &window);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.methodBox()->isEnabled(); }));
    // Focus changes only reach the boxes of the active window, so the dialog is made active before
    // setFocus() is used.
    QApplication::setActiveWindow(&dialog);
    dialog.amountBox()->setFocus();
    // Keyboard calls take turns: once this one has run, a call the focus
    // change asked for would have run before it.
    VirtualKeyboardService::hide();
    awaitTask(VirtualKeyboardService::settled());
    EXPECT_FALSE(calls.contains("show")); // touch mode off: nothing opens
    // Drops the "hide" made above, so that what is recorded from here on comes from the focus
    // changes in touch mode.
    calls.clear();

    container().read(isTouchModeProvider).set(true);
    // The amount box still has the focus, and setFocus() on it would change nothing. Moving to the
    // button first makes the return to the box a real change of focus.
    dialog.saveButton()->setFocus();
    dialog.amountBox()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return calls.contains("show"); }));
    calls.clear();
    // A button takes no text, so leaving the box for it closes the keyboard.
    dialog.saveButton()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return calls.contains("hide"); }));
    container().read(isTouchModeProvider).set(false);
    VirtualKeyboardService::setBackendForTesting(nullptr);
}

// Renders the screens to PNG for a look by eye (light, dark, Arabic):
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_contacts --gtest_filter=*Screenshots*
TEST_F(ContactsScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // In a normal run the test counts as skipped, not as passed or failed.
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    awaitTask(repo().performFullCustomerSync());
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            QLocale::setDefault(locale);
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            // Puts the widget in the language and direction of this round, waits 300 ms for it to
            // settle and saves it. The suffix keeps the four rounds apart: the table in the dark
            // Arabic round becomes contacts_table_dark_ar.png.
            auto shoot = [&](QWidget& w, const QString& name) {
                w.setLocale(locale);
                w.setLayoutDirection(locale.textDirection());
                waitUntil([] { return false; }, 300);
                w.grab().save(QStringLiteral("%1/%2_%3.png").arg(out, name, suffix));
            };
            auto table = openTable();
            table->resize(1366, 768);
            shoot(*table, "contacts_table");
            ContactFormScreenDesktop formPage(container(), storedContact());
            formPage.resize(900, 640);
            formPage.show();
            shoot(formPage, "contact_form");
            ContactPaymentsScreenDesktop payments(container(), storedContact());
            payments.resize(1100, 640);
            payments.show();
            // The result is not checked. If the data does not come in time, the picture shows the
            // page as it stands then.
            waitUntil([&] { return payments.stateName() == "data"; });
            shoot(payments, "contact_payments");
            ContactLedgerPageDesktop ledger(container(), storedContact());
            ledger.resize(1366, 768);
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
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            QLocale::setDefault(locale);
            ContactPaymentDialogDesktop dialog(container(), storedContact());
            dialog.setLayoutDirection(locale.textDirection());
            dialog.show();
            // Sets the text directly, as the picture needs only a filled box and no typing.
            dialog.amountBox()->setText("12.50");
            waitUntil([] { return false; }, 300);
            dialog.grab().save(QStringLiteral("%1/payment_dialog_%2_%3.png").arg(out, dark ? "dark" : "light", lang));
        }
    }
    // The theme belongs to the application and the locale to the process, so both go back to light
    // and English for the tests that follow.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
}

// The contact form of each type and each of its tabs at a laptop's size, to
// compare by eye or byte for byte across a rework of its fields:
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_contacts --gtest_filter=*FormScreenshots*
TEST_F(ContactsScreenTest, FormScreenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Fills fields that storedContact() leaves empty, so that the boxes hold something to compare.
    // The two-line address also shows how its box treats a line break.
    const auto contactOf = [](const char* type) {
        Contact c = storedContact();
        c.type = QString::fromLatin1(type);
        c.supplierBusinessName = QStringLiteral("Rivera Supplies");
        c.taxNumber = QStringLiteral("DE123");
        c.payTermNumber = 30;
        c.payTermType = QStringLiteral("days");
        c.city = QStringLiteral("Kiel");
        c.shippingAddress = QStringLiteral("Hafenstrasse 1\n24103 Kiel");
        c.dob = QStringLiteral("1990-03-05");
        return c;
    };
    // Two pairs instead of all four combinations: light goes with English and dark with Arabic.
    for (const auto& [dark, lang] : {std::pair{false, "en"}, std::pair{true, "ar"}}) {
        AppTheme::apply(*app, dark);
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        QLocale::setDefault(locale);
        for (const char* type : {"customer", "supplier", "both", "lead"}) {
            ContactFormScreenDesktop page(container(), contactOf(type));
            page.setLocale(locale);
            page.setLayoutDirection(locale.textDirection());
            page.resize(1366, 768);
            page.show();
            // The number of tabs depends on the type, four for a lead and three for a customer, so
            // it is asked of each page.
            for (int tab = 0; tab < page.form()->tabs()->count(); ++tab) {
                page.form()->tabs()->setCurrentIndex(tab);
                // Delivers the layout requests that the tab change posted, so the picture shows
                // the finished tab. No timed wait is needed, which helps when pictures are
                // compared byte for byte.
                QCoreApplication::sendPostedEvents();
                page.grab().save(QStringLiteral("%1/contact_form_%2_tab%3_%4_%5.png")
                                     .arg(out, type).arg(tab).arg(dark ? "dark" : "light", lang));
            }
        }
        // A new customer in the add window's size.
        QDialog dialog;
        dialog.setLocale(locale);
        dialog.setLayoutDirection(locale.textDirection());
        auto* layout = new QVBoxLayout(&dialog);
        // Made with new and given the dialog as its parent, which deletes it when the dialog
        // leaves the scope at the end of each round.
        auto* form = new ContactFormContentDesktop(container(), std::nullopt, QStringLiteral("customer"), [] {},
                                                   [](const Contact&) {}, &dialog);
        layout->addWidget(form, 1);
        dialog.resize(650, 550);
        dialog.show();
        QCoreApplication::sendPostedEvents();
        dialog.grab().save(QStringLiteral("%1/contact_form_new_%2_%3.png").arg(out, dark ? "dark" : "light", lang));
    }
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace
