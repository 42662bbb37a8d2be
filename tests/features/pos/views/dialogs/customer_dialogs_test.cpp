// The customer field of the selling screen: search and pick, the walk-in
// default, and a customer added through the add-customer dialog, which is
// the cart's customer and found by the search at once, offline too.
#include "features/pos/views/pos_screen_fixture.h"

#include "core/database/queued_operation_dao.h"
#include "features/contacts/database/customers_table.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/dialogs/pos_add_contact_dialog.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/pos_customer_selector_desktop.h"
#include "generated/l10n/s.h"
#include "test_support/answer_timeout.h"
#include "test_support/await_task.h"
#include "core/l10n/interface_locale.h"
#include "core/l10n/retranslate.h"
#include "core/theme/app_theme.h"
#include "test_support/wait.h"
#include "core/database/core_dao_providers.h"

#include <QDir>

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class CustomerDialogsTest : public PosScreenTest
{
protected:
    void SetUp() override
    {
        PosScreenTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
        db().runBlocking([](Connection& c) {
            CustomersTableCompanion a;
            a.serverId = std::optional<qint64>(41);
            a.name = QStringLiteral("Beatriz Santos");
            a.mobile = std::optional<QString>(QStringLiteral("912 345 678"));
            a.contactIdApi = std::optional<QString>(QStringLiteral("CO0041"));
            a.type = QStringLiteral("customer");
            a.isSynced = true;
            customersTable.insert(c, a);
        });
    }
    PosAddContactDialog* openAddDialog(PosScreenDesktop& screen)
    {
        screen.customerSelector()->addButton()->click();
        PosAddContactDialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            dialog = screen.window()->findChild<PosAddContactDialog*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }
    // Types into the field and waits for the list to show the search's answer.
    QStringList search(PosScreenDesktop& screen, const QString& text)
    {
        PosCustomerSelectorDesktop* selector = screen.customerSelector();
        screen.window()->activateWindow(); // back from a dialog
        selector->field()->setFocus();
        waitUntil([&] { return selector->field()->hasFocus(); });
        selector->field()->selectAll();
        QTest::keyClicks(selector->field(), text);
        QStringList names;
        waitUntil([&] {
            names.clear();
            if (selector->query() != text.trimmed() || !selector->isListShown() || selector->isSearching())
                return false;
            for (const Contact& c : selector->shownContacts())
                names << PosCustomerSelectorDesktop::resolveName(c);
            return true;
        });
        return names;
    }
    void addCustomer(PosScreenDesktop& screen, const QString& first, const QString& mobile)
    {
        PosAddContactDialog* dialog = openAddDialog(screen);
        ASSERT_TRUE(dialog);
        QTest::keyClicks(dialog->field(QStringLiteral("first_name")), first);
        QTest::keyClicks(dialog->field(QStringLiteral("mobile")), mobile);
        QPointer<PosAddContactDialog> guard(dialog);
        dialog->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }, 10000)) << dialog->errorText().toStdString();
    }
};

TEST_F(CustomerDialogsTest, SearchPickAndTheWalkInDefault)
{
    PosScreenDesktop& screen = openScreen();
    PosCustomerSelectorDesktop* selector = screen.customerSelector();
    EXPECT_EQ(selector->field()->text(), QStringLiteral("Walk-In Customer"));
    EXPECT_TRUE(selector->defaultButton()->property("accented").toBool());

    // Words of the name, the mobile without its spaces, the contact code.
    for (const QString& text : {QStringLiteral("beatriz"), QStringLiteral("912345678"), QStringLiteral("co0041")})
        EXPECT_EQ(search(screen, text), QStringList{QStringLiteral("Beatriz Santos")}) << text.toStdString();
    EXPECT_EQ(selector->header()->text(), QStringLiteral("1 result found"));
    EXPECT_TRUE(search(screen, QStringLiteral("nobody here")).isEmpty());

    // Down and Enter pick the row with the keyboard.
    search(screen, QStringLiteral("santos"));
    QTest::keyClick(selector->field(), Qt::Key_Down);
    QTest::keyClick(selector->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cart().customer && cart().customer->id == 41; }));
    EXPECT_EQ(selector->field()->text(), QStringLiteral("Beatriz Santos"));
    // A chosen name that is wider than the box shows its first letters.
    EXPECT_EQ(selector->field()->cursorPosition(), 0);
    EXPECT_FALSE(selector->defaultButton()->property("accented").toBool());
    EXPECT_FALSE(selector->isListShown());

    // Typed text that is not committed gives way to the customer's name once the field is left.
    QTest::keyClicks(selector->field(), QStringLiteral("xyz"));
    screen.searchField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return selector->field()->text() == QStringLiteral("Beatriz Santos"); }));
    EXPECT_TRUE(selector->query().isEmpty());

    // The default button puts the walk-in customer back.
    selector->defaultButton()->click();
    ASSERT_TRUE(waitUntil([&] { return cart().customer && cart().customer->isDefault; }));
    EXPECT_EQ(selector->field()->text(), QStringLiteral("Walk-In Customer"));
}

TEST_F(CustomerDialogsTest, AddedCustomerIsTheCartsAndFoundAtOnce)
{
    PosScreenDesktop& screen = openScreen();
    addCustomer(screen, QStringLiteral("Zelda"), QStringLiteral("933 111 222"));
    ASSERT_TRUE(waitUntil([&] { return cart().customer && cart().customer->firstName == QStringLiteral("Zelda"); }));
    EXPECT_GT(cart().customer->id, 0); // the server's contact
    EXPECT_EQ(infoBarText(), QStringLiteral("Customer Zelda created successfully."));
    EXPECT_EQ(search(screen, QStringLiteral("zel")).size(), 1);
}

TEST_F(CustomerDialogsTest, AddedOfflineIsQueuedAndFoundAtOnce)
{
    PosScreenDesktop& screen = openScreen();
    setConnected(false);
    addCustomer(screen, QStringLiteral("Yara"), QStringLiteral("966 000 111"));
    ASSERT_TRUE(waitUntil([&] { return cart().customer && cart().customer->firstName == QStringLiteral("Yara"); }));
    EXPECT_LE(cart().customer->id, 0); // only this computer has it yet
    const QStringList found = search(screen, QStringLiteral("yara"));
    ASSERT_EQ(found.size(), 1);
    // Choosing it from the list works like any other customer.
    screen.customerSelector()->selectCustomer(screen.customerSelector()->shownContacts().first());
    EXPECT_EQ(cart().customer->firstName, QStringLiteral("Yara"));
    const auto pending = awaitTask(container().read(queuedOperationDaoProvider).getPendingOperations());
    bool queued = false;
    for (const auto& op : pending)
        queued = queued || op.operationType == QStringLiteral("createContact");
    EXPECT_TRUE(queued);
}

class AddCustomerLostAnswerTest : public CustomerDialogsTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        CustomerDialogsTest::configure(container);
        giveUpOnAnswersAfter(container, std::chrono::milliseconds(2500));
    }
    long long serverRows(const QString& first)
    {
        return serverRow("SELECT COUNT(*) AS n FROM contacts WHERE first_name = ? AND deleted_at IS NULL", {first.toStdString()})
            ->value("n")
            .toInteger();
    }
    long long localRows(const QString& first)
    {
        auto count = [](Connection& c, const QString& name) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM customers_table WHERE first_name = ?"), {name});
        };
        return awaitTask(db().run(count, first))->toInt64();
    }
};

// The till's add-customer under each fault of its post (and of the look-up
// that follows): the first Save sends once (a 500 books nothing, and what the
// look-up cannot confirm keeps the dialog open, saying so); the server holds
// one row after Save is pressed again; the cart shows the customer, and the
// row kept here takes the server's id.
TEST_F(AddCustomerLostAnswerTest, ACustomerAddedAtTheTillIsBookedOnce)
{
    using sandbox::FaultRule;
    struct Case {
        const char* name;
        FaultRule post;
        std::optional<FaultRule> lookUp;
        bool booked = true; // the failed post booked it all the same
    };
    const Case cases[] = {
        {"cut after booking", FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"), std::nullopt},
        {"malformed 200", FaultRule::malformed(1, "/contacts-web").onlyFor("POST"), std::nullopt},
        {"500", FaultRule::fail(500, 1, "/contacts-web").onlyFor("POST"), std::nullopt, false},
        {"late", FaultRule::slowAfterRead(5000, 1, "/contacts-web").onlyFor("POST"), std::nullopt},
        {"cut, and the look-up failing", FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"),
         FaultRule::fail(500, 1, "/contacts-list")},
        {"malformed, and the look-up malformed", FaultRule::malformed(1, "/contacts-web").onlyFor("POST"),
         FaultRule::malformed(1, "/contacts-list")},
    };
    PosScreenDesktop& screen = openScreen();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().faults().clear();
        const QString first = QStringLiteral("Till%1").arg(QChar(u'a' + n++));
        PosAddContactDialog* dialog = openAddDialog(screen);
        ASSERT_TRUE(dialog);
        QPointer<PosAddContactDialog> guard(dialog);
        QTest::keyClicks(dialog->field(QStringLiteral("first_name")), first);
        QTest::keyClicks(dialog->field(QStringLiteral("mobile")), QStringLiteral("955 000 1%1").arg(n));
        server().addFault(c.post);
        if (c.lookUp)
            server().addFault(*c.lookUp);
        const int postsBefore = server().stats().requestCount("/contacts-web", "POST");
        dialog->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible() || (!guard->isSaving() && !guard->noticeText().isEmpty()); },
                              20000));
        EXPECT_EQ(serverRows(first), c.booked ? 1 : 0) << "after the first Save";
        // (A post held back past the time-out is counted once the sandbox answers it.)
        EXPECT_LE(server().stats().requestCount("/contacts-web", "POST") - postsBefore, 1) << "sent once";
        const bool unconfirmed = c.lookUp.has_value() || !c.booked;
        if (guard && guard->isVisible()) {
            EXPECT_TRUE(unconfirmed) << "only an unconfirmed contact keeps the dialog open";
            EXPECT_EQ(guard->noticeText(), S::of(guard).addContact_mayHaveBeenSaved());
            EXPECT_TRUE(guard->saveButton()->isEnabled());
            EXPECT_FALSE(guard->field(QStringLiteral("first_name"))->isEnabled()) << "kept as it was sent";
            guard->saveButton()->click();
            ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }, 20000)) << guard->errorText().toStdString();
        } else {
            EXPECT_FALSE(unconfirmed);
        }
        EXPECT_EQ(serverRows(first), 1) << "after Save again";
        ASSERT_TRUE(waitUntil([&] { return cart().customer && cart().customer->firstName == first; }));
        EXPECT_GT(cart().customer->id, 0) << "the server's customer";
        ASSERT_TRUE(waitUntil([&] { return localRows(first) == 1; }));
        auto serverIdOf = [](Connection& c, const QString& name) {
            return c.scalar(QStringLiteral("SELECT server_id FROM customers_table WHERE first_name = ?"), {name});
        };
        const auto row = awaitTask(db().run(serverIdOf, first));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->toInt64(), cart().customer->id);
        EXPECT_EQ(search(screen, first).size(), 1) << "listed once";
        screen.searchField()->setFocus();
    }
}

TEST_F(CustomerDialogsTest, TheFormSendsWhatWasTypedAndRefusesBlanks)
{
    PosScreenDesktop& screen = openScreen();
    PosAddContactDialog* dialog = openAddDialog(screen);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isBusiness());
    EXPECT_FALSE(dialog->showsMore());

    // Blanks (spaces count as blank) are refused with the field's message.
    QTest::keyClicks(dialog->field(QStringLiteral("first_name")), QStringLiteral("   "));
    dialog->saveButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    QStringList messages;
    for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("contactFieldError")))
        if (l->isVisible())
            messages << l->text();
    EXPECT_TRUE(messages.contains(QStringLiteral("First Name: required")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Mobile: required")));

    // An individual with first name and mobile sends only those and the types.
    dialog->field(QStringLiteral("first_name"))->setText(QStringLiteral(" Ines "));
    dialog->field(QStringLiteral("mobile"))->setText(QStringLiteral("911"));
    EXPECT_EQ(dialog->requestMap(),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("customer")},
                           {QStringLiteral("contact_type"), QStringLiteral("individual")},
                           {QStringLiteral("first_name"), QStringLiteral("Ines")},
                           {QStringLiteral("mobile"), QStringLiteral("911")}}));

    // A business sends its name twice and none of the personal names typed before.
    dialog->field(QStringLiteral("last_name"))->setText(QStringLiteral("Lopes"));
    dialog->businessRadio()->click();
    dialog->field(QStringLiteral("business_name"))->setText(QStringLiteral("Lopes Lda"));
    dialog->moreButton()->click();
    ASSERT_TRUE(dialog->showsMore());
    dialog->field(QStringLiteral("pay_term_number"))->setText(QStringLiteral("30"));
    dialog->field(QStringLiteral("custom_field3"))->setText(QStringLiteral("blue"));
    const QJsonObject map = dialog->requestMap();
    EXPECT_EQ(map.value(QStringLiteral("supplier_business_name")).toString(), QStringLiteral("Lopes Lda"));
    EXPECT_EQ(map.value(QStringLiteral("first_name")).toString(), QStringLiteral("Lopes Lda"));
    EXPECT_FALSE(map.contains(QStringLiteral("last_name")));
    EXPECT_EQ(map.value(QStringLiteral("pay_term_number")).toInt(), 30);
    EXPECT_FALSE(map.contains(QStringLiteral("pay_term_type")));
    EXPECT_FALSE(map.contains(QStringLiteral("customer_group_id")));
    EXPECT_EQ(map.value(QStringLiteral("custom_field3")).toString(), QStringLiteral("blue"));

    // The server's custom titles, trimmed; a blank one keeps the default title.
    ASSERT_TRUE(waitUntil([&] { return dialog->customLabel(1) == QStringLiteral("Loyalty card"); }));
    EXPECT_EQ(dialog->customLabel(2), QStringLiteral("Custom Field 2"));

    // Closing returns nothing and the cart keeps its customer.
    const std::optional<Contact> before = cart().customer;
    QPointer<PosAddContactDialog> guard(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("addContactClose"))->click();
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    EXPECT_EQ(cart().customer, before);
}

TEST(CustomerSelectorTexts, NamesAndCaptions)
{
    Contact noName;
    EXPECT_EQ(PosCustomerSelectorDesktop::resolveName(noName), QStringLiteral("Unknown"));
    Contact c;
    c.supplierBusinessName = QStringLiteral("Lopes Lda");
    c.name = QStringLiteral("Ines Lopes");
    c.mobile = QStringLiteral(" 911 ");
    c.contactId = QStringLiteral("CO7");
    EXPECT_EQ(PosCustomerSelectorDesktop::secondLine(c), QStringLiteral("Ines Lopes  ·  911  ·  CO7"));
    Contact plain;
    plain.name = QStringLiteral("Rui");
    plain.mobile = QStringLiteral("Rui");
    EXPECT_EQ(PosCustomerSelectorDesktop::secondLine(plain), QString());
}

// Renders the add-customer dialog and the open customer list in light, dark
// and Arabic to /tmp/shots-dialogs-a when POS_SHOTS is set.
TEST_F(CustomerDialogsTest, Screenshots)
{
    if (qEnvironmentVariableIsEmpty("POS_SHOTS"))
        GTEST_SKIP() << "set POS_SHOTS to render";
    QDir().mkpath(QStringLiteral("/tmp/shots-dialogs-a"));
    PosScreenDesktop& screen = openScreen();
    struct Variant {
        const char* name;
        bool dark;
        QLocale locale;
    };
    const Variant variants[] = {{"light", false, QLocale(QLocale::English)},
                                {"dark", true, QLocale(QLocale::English)},
                                {"arabic", false, l10n::interfaceLocale(QLocale(QLocale::Arabic))},
                                {"arabic_dark", true, l10n::interfaceLocale(QLocale(QLocale::Arabic))}};
    for (const Variant& v : variants) {
        QLocale::setDefault(v.locale);
        screen.setLocale(v.locale);
        AppTheme::apply(*qApp, v.dark);
        qApp->setLayoutDirection(v.locale.textDirection());
        // As a switch of language in the program does: the screen relabels itself.
        l10n::broadcastLanguageChange();
        search(screen, QStringLiteral("a"));
        runDueEvents(); // laid out and painted before the grab
        screen.grab().save(QStringLiteral("/tmp/shots-dialogs-a/customer_list_%1.png").arg(QLatin1String(v.name)));
        PosAddContactDialog* dialog = openAddDialog(screen);
        ASSERT_TRUE(dialog);
        dialog->moreButton()->click();
        runDueEvents(); // laid out and painted before the grab
        dialog->grab().save(QStringLiteral("/tmp/shots-dialogs-a/add_customer_%1.png").arg(QLatin1String(v.name)));
        QPointer<PosAddContactDialog> guard(dialog);
        // Sent, its answer lost and the look-up failing: the form says the customer may have been saved.
        QTest::keyClicks(dialog->field(QStringLiteral("first_name")), QStringLiteral("Shot%1").arg(QLatin1String(v.name)));
        QTest::keyClicks(dialog->field(QStringLiteral("mobile")), QStringLiteral("911 222 333"));
        server().addFault(sandbox::FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"));
        server().addFault(sandbox::FaultRule::fail(500, 1, "/contacts-list"));
        dialog->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return guard && !guard->isSaving() && !guard->noticeText().isEmpty(); }, 20000));
        runDueEvents();
        dialog->grab().save(QStringLiteral("/tmp/shots-dialogs-a/add_customer_unconfirmed_%1.png").arg(QLatin1String(v.name)));
        dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return !guard; }));
        screen.searchField()->setFocus();
    }
    QLocale::setDefault(QLocale(QLocale::English));
    screen.setLocale(QLocale(QLocale::English));
    AppTheme::apply(*qApp, false);
    qApp->setLayoutDirection(Qt::LeftToRight);
}

} // namespace
