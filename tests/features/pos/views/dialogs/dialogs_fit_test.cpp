// Every dialog of the selling screen and of the registers on a laptop's
// 1366x768 screen (this binary's headless screen): the dialog lies on the
// screen and every button outside its scrolling body can be reached, in
// English and in Arabic, also once its content has grown (many payment lines,
// a register's figures arriving after the dialog opened, the contact's
// further fields).
#include "features/pos/views/pos_screen_fixture.h"

#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/views/cash_register_details_dialog_desktop.h"
#include "features/cash_register/views/close_register_dialog_desktop.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/dialogs/add_expense_dialog.h"
#include "features/pos/views/dialogs/additional_options_dialog.h"
#include "features/pos/views/dialogs/held_orders_dialog_desktop.h"
#include "features/pos/views/dialogs/payment_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_add_contact_dialog.h"
#include "features/pos/views/dialogs/pos_calculator_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/dialogs/shipping_details_dialog_desktop.h"
#include "features/pos/views/dialogs/suspend_sale_dialog.h"
#include "features/pos/views/dialogs/suspended_sales_dialog.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/pos_product_card_desktop.h"
#include "features/pos/views/widgets/pos_product_panel_desktop.h"
#include "features/pos/views/widgets/variation_choice_list.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

// Each dialog is a named case with a function that opens it and makes it as tall as it gets; one
// parameterized test then measures them all. For each locale the test opens the dialog, waits for
// it to finish growing, checks its frame and its fixed buttons against the screen, and closes it
// before the next locale. The opening functions use the fixture's public helpers to find dialogs
// and to open a register. The fixture is declared ahead because a case's function takes it as an
// argument, while the fixture in turn takes the case as its parameter.
class DialogsFitTest;

// Size first, then position: a 200 by 40 button at (10, 700) reads 200x40+10+700 in a failure
// message.
std::string text(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

// The part of the screen a window may take.
QRect screenArea(const QWidget* w) { return w->screen()->availableGeometry(); }

// Mapping the widget's own corner works alike for windows and nested children, whereas geometry()
// of a child is relative to its parent. A window's frame is not included.
QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Buttons the cashier must reach without scrolling: those outside a scroll area.
QList<QAbstractButton*> fixedButtons(QDialog* dialog)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        // Asks whether the button would show when the dialog does, so buttons on hidden parts of
        // the form are left out.
        if (!b->isVisibleTo(dialog))
            continue;
        bool scrolled = false;
        // Climbs from the button to the dialog; a scroll area at any depth in between means the
        // button can be scrolled into view.
        for (QWidget* p = b->parentWidget(); p && p != dialog; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QScrollArea*>(p);
        if (!scrolled)
            buttons.append(b);
    }
    return buttons;
}

// Done growing: as tall as its content asks, or as the screen allows.
bool grown(QDialog* dialog)
{
    // Title bar and borders, which take up screen height but are not part of the dialog's own
    // height.
    const int frame = dialog->frameGeometry().height() - dialog->height();
    // With 768 of screen and a frame of 30, content asking for 900 counts as grown at 738, and
    // content asking for 400 at 400.
    return dialog->height() >= std::min(dialog->sizeHint().height(), screenArea(dialog).height() - frame);
}

// The yes-or-no form of the checks in the test, so that it can be polled while the layout settles.
bool fits(QDialog* dialog)
{
    const QRect area = screenArea(dialog);
    if (!area.contains(dialog->frameGeometry()))
        return false;
    for (QAbstractButton* b : fixedButtons(dialog))
        if (!area.contains(globalRect(b)) || !globalRect(dialog).contains(globalRect(b)))
            return false;
    return true;
}

// With MORQUENT_SCREENSHOT_DIR set: the screen as the cashier sees it, the
// dialog over the selling screen where it lies, for a look by eye.
void saveShot(QWidget& screen, QDialog* dialog, const QString& name)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The picture is put together from two grabs because grabbing a window does not include other
    // windows lying over it. Black marks the parts of the screen that the selling window leaves
    // free.
    QPixmap shot(screenArea(&screen).size());
    shot.fill(Qt::black);
    QPainter painter(&shot);
    painter.drawPixmap(screen.window()->geometry().topLeft(), screen.window()->grab());
    painter.drawPixmap(globalRect(dialog).topLeft(), dialog->grab());
    // Painting on the pixmap must be finished before it is saved.
    painter.end();
    QDir().mkpath(dir);
    shot.save(QDir(dir).filePath(QStringLiteral("dialog_fit_%1.png").arg(name)));
}

// One row of the table below; the name also becomes part of the test's name.
struct DialogCase {
    const char* name;
    // Opens the dialog over the screen and brings it to its tallest; the dialog, or null.
    std::function<QDialog*(PosScreenDesktop&, DialogsFitTest&)> open;
};

// The case by its name, so CTest's test names stay the same from build to build.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DialogsFitTest : public PosScreenTest, public ::testing::WithParamInterface<DialogCase>
{
public:
    // Returns null on a timeout without recording a failure; the test itself reports which dialog
    // did not open. The last check keeps a dialog that was found but never shown from being
    // returned. Public, like openRegister(), because the opening functions are not members.
    template <class D>
    D* shown(PosScreenDesktop& screen)
    {
        D* dialog = nullptr;
        waitUntil([&] {
            dialog = screen.window()->findChild<D*>();
            return dialog && dialog->isVisible();
        });
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // The wait comes first because only a finished load tells whether a register is already open.
    // One is opened with 150.0 only if there is none, so the second locale goes on with the
    // register of the first.
    void openRegister()
    {
        CashRegisterNotifier& registers = container().read(cashRegisterProvider);
        waitUntil([&] { return !registers.state().isLoading(); });
        if (!registers.current())
            awaitTask(registers.openRegister(1, 150.0));
    }

protected:
    void SetUp() override
    {
        PosScreenTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
    }

    void TearDown() override
    {
        // Restored here and not at the end of the test, because TearDown also runs after a failed
        // ASSERT has left the test body early.
        QLocale::setDefault(QLocale(QLocale::English));
        QApplication::setLayoutDirection(Qt::LeftToRight);
        PosScreenTest::TearDown();
    }
};

QDialog* payment(PosScreenDesktop& screen, DialogsFitTest& t)
{
    screen.showPaymentDialog();
    auto* dialog = t.shown<PaymentDialogDesktop>(screen);
    if (!dialog)
        return nullptr;
    // The lines show once the payment methods are in (a ring before).
    EXPECT_TRUE(waitUntil([&] { return !dialog->isLoading(); })) << "the payment methods did not arrive";
    auto* add = dialog->findChild<QPushButton*>(QStringLiteral("addPaymentLineButton"));
    EXPECT_TRUE(waitUntil([&] { return add->isVisible() && add->isEnabled(); }));
    // Twelve clicks on top of the line already there make thirteen, enough to make the content
    // outgrow the screen.
    for (int i = 0; i < 12; ++i)
        add->click();
    EXPECT_TRUE(waitUntil([&] {
        const QList<QComboBox*> methods = dialog->findChildren<QComboBox*>();
        // Each line has one method box, so counting the boxes counts the lines. They must also be
        // visible, since a line that is not yet shown adds nothing to the height.
        return methods.size() == 13 && std::all_of(methods.begin(), methods.end(), [](QComboBox* m) { return m->isVisible(); });
    })) << "thirteen payment lines";
    return dialog;
}

// Serves both register dialogs, which are constructed directly instead of through the selling
// screen. A register must be open first, or there would be no figures to show.
template <class D>
QDialog* register_(PosScreenDesktop& screen, DialogsFitTest& t)
{
    t.openRegister();
    auto* dialog = new D(screen.container(), screen.window());
    // open() returns at once and the dialog stays on the heap, so it frees itself on closing
    // instead of staying with the window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // Opened small while it loads, then grown by the figures.
    waitUntil([&] { return dialog->body() != RegisterDialogBase::Body::Loading; });
    // Loading can also end in something other than figures, and the dialog would then be measured
    // at the wrong height.
    EXPECT_EQ(dialog->body(), RegisterDialogBase::Body::Figures);
    return dialog;
}

QDialog* addContact(PosScreenDesktop& screen, DialogsFitTest& t)
{
    // The task is not awaited, as the dialog has to be measured while it is still open.
    auto task = screen.container().read(posScreenHooksProvider).addCustomer(screen, QStringLiteral("customer"));
    Q_UNUSED(task);
    auto* dialog = t.shown<PosAddContactDialog>(screen);
    // Unfolds the contact's further fields, which brings the dialog to its full height.
    if (dialog)
        dialog->moreButton()->click();
    return dialog;
}

// The fixture is not needed here, but the parameter stays so that the function fits
// DialogCase::open.
QDialog* variation(PosScreenDesktop& screen, DialogsFitTest&)
{
    for (PosProductCardDesktop* card : screen.productPanel()->cards())
        if (card->product().type == QLatin1String("variable")) {
            screen.showVariationDialog(card->product());
            waitUntil([&] { return screen.openVariationDialog() && screen.openVariationDialog()->isVisible(); });
            return screen.openVariationDialog();
        }
    // Without a variable product on the panel the test fails as "did not open".
    return nullptr;
}

// The names must be unique and made of letters, digits or underscores, as GoogleTest builds test
// names from them. A new dialog needs just a row here to be checked in both locales.
const DialogCase kDialogs[] = {
    {"Payment", payment},
    {"HeldOrders", [](PosScreenDesktop& s, DialogsFitTest& t) -> QDialog* {
         s.showHeldOrders();
         return t.shown<HeldOrdersDialogDesktop>(s);
     }},
    {"Calculator", [](PosScreenDesktop& s, DialogsFitTest& t) -> QDialog* {
         s.showCalculatorDialog();
         return t.shown<PosCalculatorDialogDesktop>(s);
     }},
    {"ShippingDetails", [](PosScreenDesktop& s, DialogsFitTest& t) -> QDialog* {
         s.showShippingDetailsDialog();
         return t.shown<ShippingDetailsDialogDesktop>(s);
     }},
    {"AdditionalOptions", [](PosScreenDesktop& s, DialogsFitTest& t) -> QDialog* {
         s.showAdditionalOptionsDialog();
         return t.shown<AdditionalOptionsDialog>(s);
     }},
    {"AddExpense", [](PosScreenDesktop& s, DialogsFitTest& t) -> QDialog* {
         s.showAddExpenseDialog(1);
         return t.shown<AddExpenseDialog>(s);
     }},
    {"SuspendReference", [](PosScreenDesktop& s, DialogsFitTest& t) -> QDialog* {
         s.suspendSale();
         return t.shown<SuspendSaleDialog>(s);
     }},
    {"SuspendedSales", [](PosScreenDesktop& s, DialogsFitTest& t) -> QDialog* {
         s.showSuspendedSalesDialog();
         return t.shown<SuspendedSalesDialog>(s);
     }},
    {"AddCustomer", addContact},
    {"Variation", variation},
    {"RegisterDetails", register_<CashRegisterDetailsDialogDesktop>},
    {"CloseRegister", register_<CloseRegisterDialogDesktop>},
};

TEST_P(DialogsFitTest, LiesOnTheScreenWithItsButtonsInReach)
{
    PosScreenDesktop& screen = openScreen(QSize(1366, 768));
    // The checks mean something only on this size: on a larger screen, a dialog too tall for a
    // laptop would pass.
    ASSERT_EQ(screenArea(&screen).size(), QSize(1366, 768)) << "the binary runs on a 1366x768 screen";
    // An item in the cart gives the dialogs that act on a sale something to work with.
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    // Both locales share one screen, so the dialog of the first must be gone or hidden before the
    // second begins.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Arabic)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        screen.setLocale(locale);
        QApplication::setLayoutDirection(locale.textDirection());
        // A guarded pointer, because rejecting the dialog at the end of the pass may delete it.
        QPointer<QDialog> dialog = GetParam().open(screen, *this);
        ASSERT_TRUE(dialog) << GetParam().name << " did not open";
        // Widgets just added show once the events posted for them are done.
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return grown(dialog); }, 3000))
            << "the dialog is " << dialog->height() << " high and asks for " << dialog->sizeHint().height();
        // The result is not checked here: the expectations that follow repeat the conditions one
        // by one and say which part is off, and where.
        waitUntil([&] { return fits(dialog); }, 3000);
        const QRect area = screenArea(dialog);
        EXPECT_TRUE(area.contains(dialog->frameGeometry())) << "dialog at " << text(dialog->frameGeometry()) << " on " << text(area);
        // With no buttons found, the loop below would pass without having checked anything.
        EXPECT_FALSE(fixedButtons(dialog).isEmpty());
        for (QAbstractButton* b : fixedButtons(dialog)) {
            // Buttons that show only an icon have no text, so the object name stands in for it in
            // the message.
            const QString label = b->text().isEmpty() ? b->objectName() : b->text();
            EXPECT_TRUE(area.contains(globalRect(b))) << label.toStdString() << " at " << text(globalRect(b)) << " off the screen " << text(area);
            EXPECT_TRUE(globalRect(dialog).contains(globalRect(b)))
                << label.toStdString() << " at " << text(globalRect(b)) << " outside its dialog " << text(globalRect(dialog));
        }
        // The payment dialog in Arabic, for example, is saved as dialog_fit_Payment_ar.png.
        saveShot(screen, dialog, QStringLiteral("%1_%2").arg(QLatin1String(GetParam().name), locale.bcp47Name()));
        dialog->reject();
        // The guard is tested first, as a deleted dialog can no longer be asked whether it is
        // visible.
        ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    }
}

// Without the name function the cases would be numbered; with it a single dialog can be picked
// with a filter such as *LiesOnTheScreenWithItsButtonsInReach/Payment.
INSTANTIATE_TEST_SUITE_P(SellingScreenAndRegisters, DialogsFitTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

} // namespace
