/*
 * Opens the selling screen's dialogs and turns what the user did into plain values for the caller.
 * addPosDialogs() and addPosQuestions() put these functions into PosScreenHooks, through which the
 * screen can reach them. The dialogs are coroutines that build the dialog, connect the on-screen
 * keyboard, await runDialog() and then read the answer; the two questions run a ScreenModal and
 * return directly. Where a value is expected, an empty optional means that there is no answer.
 * State that a result depends on is read before the await, because the screen may be gone after
 * it.
 */
#include "features/pos/views/dialogs/pos_dialogs.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/providers/provider_container.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/dialogs/held_orders_dialog_desktop.h"
#include "features/pos/views/dialogs/additional_options_dialog.h"
#include "features/pos/views/dialogs/add_expense_dialog.h"
#include "features/pos/views/dialogs/payment_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_add_contact_dialog.h"
#include "features/pos/views/dialogs/suspend_sale_dialog.h"
#include "features/pos/views/dialogs/suspended_sales_dialog.h"
#include "features/pos/views/dialogs/pos_calculator_dialog_desktop.h"
#include "features/pos/views/dialogs/shipping_details_dialog_desktop.h"
#include "features/pos/views/screens/pos_screen_desktop.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/screen_modal.h"
#include "generated/l10n/s.h"
#include "features/sell/models/sell_details_model.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos_dialogs {

double amountStillDue(double total, double originallyPaid)
{
    // Both limits matter: 100 with 30 paid leaves 70, 100 with 120 paid leaves 0 rather than -20,
    // and a negative paid amount counts as 0 instead of raising what is due.
    return std::max(0.0, total - std::max(0.0, originallyPaid));
}

QList<QJsonObject> withEarlierPayments(const std::optional<SellDetailsModel>& editing, QList<QJsonObject> added)
{
    // A new sale has no earlier payments, so the list comes back unchanged.
    if (!editing)
        return added;
    QList<QJsonObject> all;
    for (const PaymentLine& p : editing->paymentLines) {
        // Return lines are skipped and do not appear among the payments handed back.
        if (p.isReturn)
            continue;
        QJsonObject o;
        o.insert(QStringLiteral("amount"), p.amountValue());
        o.insert(QStringLiteral("method"), p.method);
        o.insert(QStringLiteral("paid_on"), p.paidOn);
        all.append(o);
    }
    // The earlier lines come first, in their own order, and the new ones follow: an earlier 30 and
    // a new 70 give two lines that add up to 100.
    all.append(added);
    return all;
}

} // namespace pos_dialogs

namespace {

// Touch mode (or the forced option) opens the on-screen keyboard while a text
// field of `dialog` has focus.
void withKeyboard(QWidget* dialog, ProviderContainer& c, KeyboardMode mode = KeyboardMode::full)
{
    // The callback outlives this call and keeps a plain pointer, so the container has to live at
    // least as long as the dialog. Both settings are read whenever the callback runs, so a switch
    // of touch mode is noticed while the dialog is open.
    ProviderContainer* container = &c;
    new VirtualKeyboardFocus(
        dialog,
        [container] {
            return keyboardWanted(container->read(isTouchModeProvider).state(),
                                  container->read(forceVirtualKeyboardProvider).state());
        },
        mode);
}

// Feeds the dialog the location's payment methods now and as they arrive.
// The list is rebuilt when the full method list or the location changes, so
// the dialog follows the provider, not the instance it first found (which,
// on the first opening, is the one still waiting for the full list).
void followPaymentMethods(PaymentDialogDesktop* dialog, ProviderContainer& c)
{
    c.listen<PosPaymentMethodsNotifier>(
        posPaymentMethodsProvider, dialog,
        [dialog](PosPaymentMethodsNotifier& notifier) {
            // Data is tested before the error, and a state with neither counts as still loading.
            // Each state reaches the dialog through a different setter, so a later arrival can
            // replace an earlier failure.
            const AsyncValue<PaymentMethodMap> v = notifier.state();
            if (v.isData())
                dialog->setMethods(v.value());
            else if (v.hasError())
                dialog->setMethodsFailed(v.error());
            else
                dialog->setLoading(true);
        },
        true);
}

QCoro::Task<std::optional<QString>> suspendReferenceDialog(PosScreenDesktop& screen)
{
    // This dialog is a child of the screen itself, and Qt deletes children with their parent. For
    // that reason the answer is reached through run, not through the local pointer.
    auto* dialog = new SuspendSaleDialog(&screen);
    withKeyboard(dialog, screen.container());
    const DialogRun<SuspendSaleDialog> run = co_await runDialog(dialog);
    // A confirmed dialog gives its reference as it stands, even an empty one; a dismissed dialog
    // gives none.
    if (SuspendSaleDialog* answered = run.answered())
        co_return answered->reference();
    co_return std::nullopt;
}

QCoro::Task<std::optional<PosScreenHooks::SuspendedChoice>> suspendedSalesDialog(PosScreenDesktop& screen, int locationId)
{
    ProviderContainer& c = screen.container();
    auto* dialog = new SuspendedSalesDialog(c, locationId, &screen);
    withKeyboard(dialog, c, KeyboardMode::numbersOnly);
    const DialogRun<SuspendedSalesDialog> run = co_await runDialog(dialog);
    SuspendedSalesDialog* answered = run.answered();
    // Two cases end as none here: the dialog was dismissed, or it was answered with no row chosen.
    const std::optional<SuspendedSale> row = answered ? answered->chosen() : std::nullopt;
    if (!row)
        co_return std::nullopt;
    PosScreenHooks::SuspendedChoice choice;
    choice.id = int(row->id);
    choice.cartStateJson = row->cartStateJson;
    co_return choice;
}

// The dialogs below belong to the window, not to the selling screen: the
// screen is replaced when the connection comes or goes, possibly while one of
// them is open, so the screen is not touched after the await.

// The payment lines entered.
QCoro::Task<std::optional<QList<QJsonObject>>> paymentDialog(PosScreenDesktop& screen, double total)
{
    ProviderContainer& c = screen.container();
    // Taken before the await, together with the sale being edited, so both belong to the moment
    // the dialog opened.
    const double originallyPaid = c.read(cartProvider).state().originallyPaidAmount;
    const std::optional<SellDetailsModel> editing = c.read(posEditingSaleProvider).state();
    // When a sale is edited, just the rest is asked for: a total of 100 with 30 already paid opens
    // at 70. A new sale opens at its full total, with 0 as the amount paid.
    const double due = editing ? pos_dialogs::amountStillDue(total, originallyPaid) : total;
    auto* dialog = new PaymentDialogDesktop(due, editing ? originallyPaid : 0.0, currentMoneyFormat(c), screen.window());
    withKeyboard(dialog, c);
    followPaymentMethods(dialog, c);
    const DialogRun<PaymentDialogDesktop> run = co_await runDialog(dialog);
    PaymentDialogDesktop* answered = run.answered();
    // A dismissed dialog gives none, which the caller can tell from a confirmed but empty list.
    if (!answered)
        co_return std::nullopt;
    QList<QJsonObject> lines = answered->payments();
    // The dialog knows the new lines alone. For an edited sale the stored ones are put in front,
    // so the caller gets the whole set and must not add them again.
    if (editing)
        lines = pos_dialogs::withEarlierPayments(editing, lines);
    co_return lines;
}

QCoro::Task<void> heldOrdersDialog(PosScreenDesktop& screen)
{
    ProviderContainer& c = screen.container();
    // Nothing is read back after this dialog closes; it gets the container and works through that.
    auto* dialog = new HeldOrdersDialogDesktop(c, currentMoneyFormat(c), screen.window());
    withKeyboard(dialog, c);
    co_await runDialog(dialog);
}

QCoro::Task<void> calculatorDialog(PosScreenDesktop& screen)
{
    ProviderContainer* c = &screen.container();
    auto* dialog = new PosCalculatorDialogDesktop(screen.window());
    // Set before the dialog is shown, since the calculator hides the on-screen keyboard as long as
    // this function is empty. withKeyboard() is not used because it serves text fields, and the
    // calculator takes its keys in a plain widget. The call inside is to the free function of the
    // same name.
    dialog->keyboardWanted = [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    };
    co_await runDialog(dialog);
}

QCoro::Task<void> shippingDetailsDialog(PosScreenDesktop& screen)
{
    ProviderContainer& c = screen.container();
    // Passes the cart's notifier itself and not a copy of its state, so the dialog has the live
    // cart to work with and no result is returned.
    auto* dialog = new ShippingDetailsDialogDesktop(c.read(cartProvider), screen.window());
    withKeyboard(dialog, c);
    co_await runDialog(dialog);
}

QCoro::Task<void> additionalOptionsDialog(PosScreenDesktop& screen)
{
    ProviderContainer& c = screen.container();
    auto* dialog = new AdditionalOptionsDialog(c, screen.window());
    withKeyboard(dialog, c);
    co_await runDialog(dialog);
}

QCoro::Task<std::optional<Contact>> addCustomerDialog(PosScreenDesktop& screen, QString contactType)
{
    ProviderContainer* c = &screen.container();
    auto* dialog = new PosAddContactDialog(*c, contactType, screen.window());
    withKeyboard(dialog, *c);
    // Started before the dialog is shown but not awaited, so the form opens at once and its
    // options are filled in when they arrive.
    dialog->readFormOptions();
    const DialogRun<PosAddContactDialog> run = co_await runDialog(dialog);
    // Closed after a save whose answer was lost: the contact kept here is the
    // cart's all the same (it is on its way to the server, looked up first).
    if (PosAddContactDialog* shown = run.dialog())
        co_return shown->created();
    // Reached when the dialog no longer exists. One that was closed before any save ends the same
    // way for the caller, as its created() is still empty.
    co_return std::nullopt;
}

QCoro::Task<PosScreenHooks::ExpenseSaved> addExpenseDialog(PosScreenDesktop& screen, int locationId)
{
    ProviderContainer& c = screen.container();
    auto* dialog = new AddExpenseDialog(c, locationId, screen.window());
    withKeyboard(dialog, c);
    const DialogRun<AddExpenseDialog> run = co_await runDialog(dialog);
    // Acceptance is settled first, so the lines below only have to tell the two kinds of saved
    // expense apart.
    if (!run.accepted())
        co_return PosScreenHooks::ExpenseSaved::no;
    // The pointer can be null even after acceptance, and the expense is then reported as sent.
    const AddExpenseDialog* saved = run.answered();
    co_return saved && saved->keptForLater() ? PosScreenHooks::ExpenseSaved::keptForLater
                                             : PosScreenHooks::ExpenseSaved::sent;
}

// A small question with one text box; none when cancelled or when the
// screen that asked is replaced meanwhile.
std::optional<QString> askPosText(QWidget& screen, const QString& objectName, const QString& title, const QString& text,
                                  const QString& placeholder, const QString& cancel, const QString& confirm)
{
    auto* dialog = new QDialog;
    fitToScreen(dialog);
    // Ties the dialog to the screen that asks; the dialog has no parent of its own. It is set up
    // before the contents are added, and exec() below does the showing.
    ScreenModal modal(screen, dialog);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setMaximumWidth(368);
    auto* column = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    column->addWidget(heading);
    // The explaining line is optional: with an empty text no label is made, so no gap is left
    // above the box.
    if (!text.isEmpty()) {
        auto* body = new QLabel(text, dialog);
        body->setWordWrap(true);
        column->addWidget(body);
    }
    auto* box = new QLineEdit(dialog);
    box->setObjectName(QStringLiteral("answerBox"));
    box->setPlaceholderText(placeholder);
    column->addWidget(box);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* no = buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    QPushButton* yes = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    yes->setDefault(true);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    // Enter in the box confirms just as the button does.
    QObject::connect(box, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    column->addWidget(buttons);
    box->setFocus();
    if (!modal.exec())
        return std::nullopt;
    // An empty box is still an answer: confirming without typing returns an empty string, while
    // cancelling returns none.
    return box->text();
}

} // namespace

void addPosQuestions(PosScreenHooks& hooks, ProviderContainer&)
{
    hooks.holdLabel = [](PosScreenDesktop& screen) {
        const S& s = S::of(&screen);
        return askPosText(screen, QStringLiteral("holdDialog"), s.pos_holdDialogTitle(), s.pos_holdDialogText(),
                          s.pos_holdDialogPlaceholder(), s.common_cancel(), s.pos_holdDialogConfirm());
    };
    // Three results are possible: true for yes, false for no, and none when the screen has gone. A
    // caller must test for none before it reads the value or touches the screen.
    hooks.confirm = [](PosScreenDesktop& screen, const QString& title, const QString& content, const QString& confirm,
                       const QString& cancel) -> std::optional<bool> {
        auto* text = new QLabel(content);
        text->setWordWrap(true);
        auto* dialog = new ConfirmDialog(title, text, confirm, cancel);
        dialog->setObjectName(QStringLiteral("posConfirmDialog"));
        ScreenModal modal(screen, dialog);
        // The screen may be gone before the question is shown, and then nobody is asked.
        if (modal.screenGone())
            return std::nullopt;
        // A false from exec() does not say why the dialog ended, so the screen is checked once
        // more before it is taken as a no.
        const bool yes = modal.exec();
        if (modal.screenGone())
            return std::nullopt; // the screen that asked is gone: the question was withdrawn
        return yes;
    };
}

// The functions get their container from the screen at each call, so the one passed here is not
// needed. The hooks holdLabel and confirm are filled by addPosQuestions(), which has to run as
// well for a screen that uses them.
void addPosDialogs(PosScreenHooks& hooks, ProviderContainer&)
{
    hooks.suspendReference = suspendReferenceDialog;
    hooks.suspendedSales = suspendedSalesDialog;
    hooks.paymentDialog = paymentDialog;
    hooks.heldOrders = heldOrdersDialog;
    hooks.calculator = calculatorDialog;
    hooks.shippingDetails = shippingDetailsDialog;
    hooks.additionalOptions = additionalOptionsDialog;
    hooks.addCustomer = addCustomerDialog;
    hooks.addExpense = addExpenseDialog;
}
