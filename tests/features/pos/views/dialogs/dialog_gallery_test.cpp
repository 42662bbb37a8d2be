// Renders the selling screen's dialogs as the cashier sees them, in light,
// dark and Arabic (light and dark), to $POS_SHOTS_DIR (default /tmp/shots-dialogs4) when
// POS_SHOTS is set, for a look by eye.
#include "features/pos/views/pos_screen_fixture.h"

#include "core/l10n/retranslate.h"
#include "core/l10n/interface_locale.h"
#include "core/theme/app_theme.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/dialogs/add_expense_dialog.h"
#include "features/pos/views/dialogs/held_orders_dialog_desktop.h"
#include "features/pos/views/dialogs/payment_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/pos_product_card_desktop.h"
#include "features/pos/views/widgets/pos_product_panel_desktop.h"
#include "features/pos/views/widgets/pos_screen_header_desktop.h"
#include "features/pos/views/widgets/unsynced_sells_list_view_desktop.h"
#include "features/pos/views/widgets/variation_choice_list.h"
#include "features/sell/database/sells_table.h"
#include "generated/l10n/s.h"
#include "test_support/wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A single test drives the real selling screen through its dialogs and saves a picture of each in
// four variants, without comparing the pictures to anything. The set-up connects the dialogs to
// the screen through its hooks. In each variant a dialog is opened, waited for, filled in, grabbed
// and closed again before the next one opens. The same screen, cart and held order serve all
// variants, so the dialogs are left by rejecting them. The picture folder is chosen at the start
// of the test and must be set before the first grab.
class DialogGallery : public PosScreenTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the hooks are then read from the fixture's
        // container.
        PosScreenTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
    }
    // The search starts at the window because the dialogs are not children of the selling screen
    // itself. A timeout is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the pointer may then be null, so callers check it before use.
    template <class D>
    D* waitForDialog(PosScreenDesktop& screen)
    {
        D* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            // Looked up afresh on each poll, as the dialog may only appear while the events are
            // being run.
            dialog = screen.window()->findChild<D*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }
    // The name comes without its ending: "held_orders_" with the tag "dark" is saved as
    // held_orders_dark.png.
    void shoot(QWidget* w, const QString& name)
    {
        runDueEvents(); // laid out and painted before the grab
        w->grab().save(QDir(dir_).filePath(name + QStringLiteral(".png")));
    }
    // Rejecting may free the dialog, so the guard must exist before the call and the raw pointer
    // is not used after it. The wait ends when the dialog is either gone or merely hidden.
    void closeDialog(QDialog* d)
    {
        QPointer<QDialog> guard(d);
        d->reject();
        waitUntil([&] { return !guard || !guard->isVisible(); });
    }
    // Filled by the test body, read by shoot().
    QString dir_;
};

TEST_F(DialogGallery, Screenshots)
{
    // An empty value counts as not set. The skip leaves the test body at once, so an ordinary run
    // opens no screen and writes no pictures.
    if (qEnvironmentVariableIsEmpty("POS_SHOTS"))
        GTEST_SKIP() << "set POS_SHOTS to render";
    dir_ = qEnvironmentVariable("POS_SHOTS_DIR", QStringLiteral("/tmp/shots-dialogs4"));
    QDir().mkpath(dir_);
    // Two unsynced sales give the unsynced list something to show. Their numbers end in 101500 and
    // 101501 and their totals are 42.5 and 43.5. They are stored before the screen opens.
    db().runBlocking([](Connection& c) {
        for (int i = 0; i < 2; ++i) {
            SellsTableCompanion s;
            s.invoiceNo = std::optional<QString>(QStringLiteral("OFFLINE-261215-10150%1").arg(i));
            s.contactLocalId = qint64(1);
            s.locationId = qint64(1);
            s.transactionDate = QDateTime::currentDateTime();
            s.status = QStringLiteral("final");
            s.type = std::optional<QString>(QStringLiteral("sell"));
            s.finalTotal = 42.5 + i;
            s.isQuotation = false;
            s.isSynced = false;
            s.needsSync = true;
            sellsTable.insert(c, s);
        }
    });
    PosScreenDesktop& screen = openScreen();
    // The reference for the held order must be in place before F8 asks for it.
    holdAnswer_ = QStringLiteral("Table 4");
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    // F8 puts the cart on hold, which gives the held-orders dialog its entry. The empty cart has
    // to be awaited before the second scan; otherwise the wait after that scan could be met by the
    // old item.
    QTest::keyClick(screen.searchField(), Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return cart().items.isEmpty(); }));
    // The cart is filled again because the payment dialog needs something to pay for.
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));

    struct Variant {
        // Ends up in each file name, so two variants with the same name would overwrite each
        // other's pictures.
        const char* name;
        bool dark;
        QLocale locale;
    };
    const Variant variants[] = {{"light", false, QLocale(QLocale::English)},
                                {"dark", true, QLocale(QLocale::English)},
                                {"arabic", false, l10n::interfaceLocale(QLocale(QLocale::Arabic))},
                                {"arabic_dark", true, l10n::interfaceLocale(QLocale(QLocale::Arabic))}};
    for (const Variant& v : variants) {
        const QString tag = QLatin1String(v.name);
        // Both calls are needed: a widget's locale passes to its child widgets but not to separate
        // windows such as dialogs, which start from the default locale.
        QLocale::setDefault(v.locale);
        screen.setLocale(v.locale);
        AppTheme::apply(*qApp, v.dark);
        qApp->setLayoutDirection(v.locale.textDirection());
        // As a switch of language in the program does: the screen relabels itself.
        l10n::broadcastLanguageChange();

        // Payment split over cash and card.
        screen.showPaymentDialog();
        auto* pay = waitForDialog<PaymentDialogDesktop>(screen);
        ASSERT_TRUE(pay);
        // A click on a disabled button does nothing, so the second payment line could not be added
        // before this.
        waitUntil([&] { return pay->findChild<QPushButton*>(QStringLiteral("addPaymentLineButton"))->isEnabled(); });
        auto boxes = pay->findChildren<QLineEdit*>(QStringLiteral("amountBox"));
        boxes[0]->setText(QStringLiteral("1"));
        pay->findChild<QPushButton*>(QStringLiteral("addPaymentLineButton"))->click();
        // The first list is a snapshot and does not hold the box of the line just added.
        boxes = pay->findChildren<QLineEdit*>(QStringLiteral("amountBox"));
        if (boxes.size() > 1) {
            boxes[1]->setFocus();
            // With the text selected, the typed digit replaces the amount in the box instead of
            // being added to it.
            boxes[1]->selectAll();
            QTest::keyClicks(boxes[1], QStringLiteral("5"));
        }
        shoot(pay, QStringLiteral("payment_split_") + tag);
        closeDialog(pay);

        screen.showHeldOrders();
        auto* held = waitForDialog<HeldOrdersDialogDesktop>(screen);
        ASSERT_TRUE(held);
        shoot(held, QStringLiteral("held_orders_") + tag);
        closeDialog(held);

        screen.showAddExpenseDialog(1);
        auto* expense = waitForDialog<AddExpenseDialog>(screen);
        ASSERT_TRUE(expense);
        // Both lists are filled after the dialog opens; choosing a category earlier would have no
        // effect on an empty box.
        waitUntil([&] { return expense->categoryBox()->count() > 0 && expense->methodBox()->count() > 0; });
        QTest::keyClicks(expense->amountBox(), QStringLiteral("12,50"));
        QTest::keyClicks(expense->refNoBox(), QStringLiteral("Bill #123"));
        expense->categoryBox()->setCurrentIndex(2);
        shoot(expense, QStringLiteral("expense_") + tag);
        // Saving without an amount is meant to leave the form open with its error showing, which
        // the second picture records.
        expense->amountBox()->clear();
        expense->saveButton()->click();
        shoot(expense, QStringLiteral("expense_error_") + tag);
        closeDialog(expense);

        // The loop runs on after a match, so the last variable product on the panel is the one
        // used.
        PosProductCardDesktop* variable = nullptr;
        for (PosProductCardDesktop* card : screen.productPanel()->cards())
            if (card->product().type == QLatin1String("variable"))
                variable = card;
        ASSERT_TRUE(variable);
        screen.showVariationDialog(variable->product());
        ASSERT_TRUE(waitUntil([&] { return screen.openVariationDialog() != nullptr; }));
        shoot(screen.openVariationDialog(), QStringLiteral("variation_") + tag);
        closeDialog(screen.openVariationDialog());

        // The button is a toggle: this click shows the list and the one after the picture hides
        // it, so the next variant starts from the product view again.
        QTest::mouseClick(screen.productPanel()->unsyncedToggle(), Qt::LeftButton);
        auto* unsynced = screen.productPanel()->unsyncedList();
        waitUntil([&] { return unsynced->isVisible() && !unsynced->titles().isEmpty(); });
        // The list is part of the product panel and no dialog, so the whole screen is grabbed.
        shoot(&screen, QStringLiteral("unsynced_list_") + tag);
        QTest::mouseClick(screen.productPanel()->unsyncedToggle(), Qt::LeftButton);
    }
    // Locale, theme and direction belong to the whole process and outlive the fixture, so they are
    // put back for the tests that run after this one.
    QLocale::setDefault(QLocale(QLocale::English));
    screen.setLocale(QLocale(QLocale::English));
    AppTheme::apply(*qApp, false);
    qApp->setLayoutDirection(Qt::LeftToRight);
    l10n::broadcastLanguageChange();
}

} // namespace
