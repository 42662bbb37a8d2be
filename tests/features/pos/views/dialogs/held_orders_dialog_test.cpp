// The held orders dialog opened from the selling screen: hold, search,
// rename, delete and resume, on the real notifiers.
#include "features/pos/views/pos_screen_fixture.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/providers/held_orders_notifier.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/dialogs/held_orders_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "test_support/wait.h"
#include "generated/l10n/s.h"
#include "core/database/core_dao_providers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Orders are held and resumed through the screen, and the outcome is read from heldOrdersProvider,
// the state the screen and the dialog share through the container.
class HeldOrdersDialogTest : public PosScreenTest
{
protected:
    void SetUp() override
    {
        PosScreenTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
    }
    // Scans one product, holds it under the given label and returns with an empty cart. The
    // asserts end only this helper when they fail, not the test that called it.
    void holdOne(PosScreenDesktop& screen, const char* code, const QString& label)
    {
        // The count is compared with the one before, so the helper works however many orders are
        // already held.
        const qsizetype before = container().read(heldOrdersProvider).state().size();
        scan(QString::fromLatin1(code), true);
        // The line must be in the cart before F8 is pressed, or there would be nothing to hold.
        ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
        // The answer the fixture gives when the screen asks for a label, so it has to be set
        // before the key press.
        holdAnswer_ = label;
        QTest::keyClick(screen.searchField(), Qt::Key_F8);
        ASSERT_TRUE(waitUntil([&] { return container().read(heldOrdersProvider).state().size() == before + 1; }));
        // Waited for separately from the new order. If the old line were still there, the next
        // call would take it for its own scan and press F8 too early.
        ASSERT_TRUE(waitUntil([&] { return cart().items.isEmpty(); }));
    }
    // Uses EXPECT and not ASSERT, since a fatal assert cannot be used in a function that returns a
    // value. The result may be null after a timeout, so callers check it.
    HeldOrdersDialogDesktop* openDialog(PosScreenDesktop& screen)
    {
        screen.showHeldOrders();
        HeldOrdersDialogDesktop* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            dialog = screen.window()->findChild<HeldOrdersDialogDesktop*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }
    // Reads what the cashier sees: labels that exist but are hidden are left out, so a card hidden
    // by the search does not count.
    static QStringList titles(QWidget* dialog)
    {
        QStringList out;
        for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("heldOrderTitle")))
            if (l->isVisible())
                out << l->text();
        return out;
    }
};

TEST_F(HeldOrdersDialogTest, SearchRenameDeleteAndResumeFromTheScreen)
{
    PosScreenDesktop& screen = openScreen();
    // Both orders hold the same product, so only their labels tell them apart.
    holdOne(screen, "COLA330", QStringLiteral("Table 4"));
    holdOne(screen, "COLA330", QStringLiteral("Mr. Silva"));
    HeldOrdersDialogDesktop* dialog = openDialog(screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(titles(dialog).size(), 2);

    // Lower case on purpose: "silva" must find "Mr. Silva".
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("silva"));
    ASSERT_TRUE(waitUntil([&] { return titles(dialog) == QStringList{QStringLiteral("Mr. Silva")}; }));
    dialog->searchBox()->clear();
    ASSERT_TRUE(waitUntil([&] { return titles(dialog).size() == 2; }));

    // Rename the order of table 4.
    dialog->askLabel = [](const HeldOrder&) { return std::optional<QString>(QStringLiteral("Table 5")); };
    // Finds the card afresh on every call, because a card kept from before a rename or a delete
    // might no longer be the one shown. The title's parent widget is the card, and its buttons are
    // looked up inside it.
    auto cardOf = [&](const QString& title) -> QWidget* {
        for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("heldOrderTitle")))
            if (l->isVisible() && l->text() == title)
                return l->parentWidget();
        return nullptr;
    };
    ASSERT_TRUE(cardOf(QStringLiteral("Table 4")));
    // askLabel was replaced above, so the click gets "Table 5" at once and no question window
    // waits for an answer.
    QTest::mouseClick(cardOf(QStringLiteral("Table 4"))->findChild<QToolButton*>(QStringLiteral("renameButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return cardOf(QStringLiteral("Table 5")) != nullptr; }));

    // A refused delete keeps the order; a confirmed one removes it.
    dialog->askDelete = [](const HeldOrder&) { return false; };
    QTest::mouseClick(cardOf(QStringLiteral("Table 5"))->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
    // Read without waiting, as a refused delete has nothing to carry out.
    EXPECT_EQ(container().read(heldOrdersProvider).state().size(), 2);
    // The same card is clicked again with the other answer, so the answer alone decides whether
    // the order goes.
    dialog->askDelete = [](const HeldOrder&) { return true; };
    QTest::mouseClick(cardOf(QStringLiteral("Table 5"))->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return container().read(heldOrdersProvider).state().size() == 1; }));

    // Resuming with lines in the cart puts that cart aside first.
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    // Makes sure the card is on show before the click, since cardOf gives null otherwise and the
    // click would use it.
    ASSERT_TRUE(waitUntil([&] { return cardOf(QStringLiteral("Mr. Silva")) != nullptr; }));
    // The dialog goes away once it closes: watch it through a guard.
    const QPointer<HeldOrdersDialogDesktop> open(dialog);
    QTest::mouseClick(cardOf(QStringLiteral("Mr. Silva"))->findChild<QPushButton*>(QStringLiteral("resumeButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
    // One line either way, as the cart put aside and the resumed one both hold a single product.
    // The list of held orders below is what proves the exchange.
    EXPECT_EQ(cart().items.size(), 1);
    const QList<HeldOrder> left = container().read(heldOrdersProvider).state();
    ASSERT_EQ(left.size(), 1);
    // "Mr. Silva" has left the list and the interrupted cart has taken its place under a label of
    // its own, without the cashier being asked for one.
    EXPECT_EQ(left[0].label, QStringLiteral("Order in progress"));
}

// A held order whose cart cannot be read is not resumed: the dialog says why
// and stays open, the cart on screen stays as it is and is not held, and the
// order stays held.
TEST_F(HeldOrdersDialogTest, AResumeThatFailsLeavesTheCartAndShowsTheError)
{
    // The damaged order is written straight into the settings, since holding a cart from the
    // screen would store a readable one.
    AppSettingsDao& settings = container().read(appSettingsDaoProvider);
    const std::optional<QString> business = awaitTask(settings.getValue(CartNotifier::kBusinessIdKey));
    // The stored orders carry the business id found in the settings, or a JSON null when there is
    // none, so they match the current business. The only item is the number 1 where a line object
    // belongs: the order itself loads, but its cart cannot be read.
    const QJsonObject stored{{QStringLiteral("business_id"), business ? QJsonValue(*business) : QJsonValue()},
                             {QStringLiteral("orders"),
                              QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("7")},
                                                     {QStringLiteral("label"), QStringLiteral("Damaged")},
                                                     {QStringLiteral("cart"), QJsonObject{{QStringLiteral("items"), QJsonArray{1}}}}}}}};
    awaitTask(settings.setValue(HeldOrdersNotifier::kKey, QString::fromUtf8(QJsonDocument(stored).toJson())));
    // Opened only after the setting is written, so that loading the held orders finds the damaged
    // one.
    PosScreenDesktop& screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return container().read(heldOrdersProvider).state().size() == 1; }));
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    // A copy of the cart from before the attempt, compared with the cart afterwards.
    const CartState before = cart();

    HeldOrdersDialogDesktop* dialog = openDialog(screen);
    ASSERT_TRUE(dialog);
    QPushButton* resume = nullptr;
    // The predicate also stores the button it finds, so the click below uses the one that ended
    // the wait.
    ASSERT_TRUE(waitUntil([&] { return (resume = dialog->findChild<QPushButton*>(QStringLiteral("resumeButton"))) != nullptr; }));
    QTest::mouseClick(resume, Qt::LeftButton);
    // The error showing marks the end of the attempt; the checks that nothing changed mean
    // something only after it.
    ASSERT_TRUE(waitUntil([&] { return dialog->errorLabel()->isVisible(); }));
    EXPECT_TRUE(dialog->errorLabel()->text().startsWith(QStringLiteral("The held order could not be resumed: ")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(cart().toJson(), before.toJson()); // the inputs: the tax-rate table may land after the scan
    const QList<HeldOrder> orders = container().read(heldOrdersProvider).state();
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].id, QStringLiteral("7"));
    // The failed resume left the dialog open, so the test closes it itself.
    dialog->reject();
}

// ago is given the present moment as an argument, so the results do not depend on the clock.
TEST(HeldOrdersAge, Ago)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00"), Qt::ISODate);
    struct Case {
        int secondsBack;
        QLocale::Language language;
        QString text;
    };
    // Ages are rounded down: 359 seconds are still 5 minutes, and 7210 seconds are 2 hours. A time
    // 90 seconds ahead counts as just now, and 60 seconds is already 1 minute. At 25 hours the
    // date is shown instead: 12:00 on 10 March less 25 hours is 09/03 11:00.
    const Case cases[] = {{30, QLocale::English, "just now"},     {-90, QLocale::English, "just now"},
                          {5 * 60 + 59, QLocale::English, "5 min ago"}, {5 * 60, QLocale::Portuguese, "há 5 min"},
                          {2 * 3600 + 10, QLocale::English, "2 h ago"},  {3 * 3600, QLocale::Portuguese, "há 3 h"},
                          {25 * 3600, QLocale::English, "09/03 11:00"}, {60, QLocale::Spanish, "hace 1 min"}};
    for (const Case& c : cases) {
        // S::of(nullptr) is given no widget, so the language comes from the default locale set
        // here.
        QLocale::setDefault(QLocale(c.language));
        EXPECT_EQ(HeldOrdersDialogDesktop::ago(now.addSecs(-c.secondsBack), now, S::of(nullptr)), c.text) << c.secondsBack;
    }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // after this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Every text of the dialog, its cards and its questions comes in the
// interface's language: the Portuguese texts as they are, and no English
// word left in the Arabic dialog.
TEST_F(HeldOrdersDialogTest, SpeaksTheInterfaceLanguage)
{
    PosScreenDesktop& screen = openScreen();
    // The dialog needs one order, because the detail label and the resume button sit on its card
    // and are used below without a null check.
    holdOne(screen, "COLA330", QString());
    struct Case {
        QLocale locale;
        QStringList expected; // title, placeholder, card detail (count and age), resume, close; none: no Latin letters
    };
    const Case cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Portugal),
         {"Pedidos retidos", "Pesquisar nome ou cliente", "1 artigo  \u00b7  agora", "Retomar", "Fechar"}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"Held orders", "Search name or customer", "1 item  \u00b7  just now", "Resume", "Close"}},
        {QLocale(QLocale::Arabic, QLocale::Egypt), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // Built after the locale is set, and anew for each case, so that its texts are made in
        // that language. The same held order appears every time, as it lives in the container.
        HeldOrdersDialogDesktop dialog(container(), MoneyFormat());
        const QStringList shown{dialog.windowTitle(),
                                dialog.searchBox()->placeholderText(),
                                dialog.findChild<QLabel*>(QStringLiteral("heldOrderDetail"))->text(),
                                dialog.findChild<QPushButton*>(QStringLiteral("resumeButton"))->text(),
                                dialog.findChild<QPushButton*>(QStringLiteral("closeButton"))->text()};
        // An empty list marks the Arabic case, where digits and signs may appear but no Latin
        // letter may.
        if (!c.expected.isEmpty())
            EXPECT_EQ(shown, c.expected);
        else
            for (const QString& text : shown)
                EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    HeldOrdersDialogDesktop emptied(container(), MoneyFormat());
    // One order is still held; a search that matches none of them brings up the same text as an
    // empty list.
    emptied.searchBox()->setText(QStringLiteral("no such order"));
    EXPECT_EQ(emptied.findChild<QLabel*>(QStringLiteral("heldOrdersEmpty"))->text(),
              QStringLiteral("Não há pedidos retidos. Use \"Reter\" (F8) para pôr um pedido de parte."));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace
