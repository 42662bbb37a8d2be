#include "features/pos/views/screens/pos_screen_hooks.h"

#include "core/providers/provider_container.h"

#include "core/logging/logger.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "features/home/views/calculator_dialog_desktop.h"
#include "features/pos/views/screens/pos_screen_desktop.h"
#include "features/pos/views/widgets/screen_modal.h"
#include "generated/l10n/s.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A small question with one text box; none when cancelled or when the
// screen that asked is replaced meanwhile.
std::optional<QString> askText(QWidget& screen, const QString& objectName, const QString& title, const QString& text,
                               const QString& placeholder, const QString& cancel, const QString& confirm)
{
    auto* dialog = new QDialog;
    fitToScreen(dialog);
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
    QObject::connect(box, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    column->addWidget(buttons);
    box->setFocus();
    if (!modal.exec())
        return std::nullopt;
    return box->text();
}
} // namespace

PosScreenHooks defaultPosScreenHooks()
{
    PosScreenHooks h;
    h.notYet = [](PosScreenDesktop& screen, const QString& dialog) {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(dialog), PosSeverity::info);
    };
    h.draftList = [](PosScreenDesktop& screen, bool quotations) {
        const S& s = S::of(&screen);
        screen.showPosInfoBar(s.pos_notAvailableYet(quotations ? s.quotations_title() : s.drafts_title()), PosSeverity::info);
    };
    h.recentTransactions = [](PosScreenDesktop& screen) {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(S::of(&screen).posUi_recentTransactions()), PosSeverity::info);
    };
    h.shippingDetails = [](PosScreenDesktop& screen) -> QCoro::Task<void> {
        screen.container().read(posScreenHooksProvider).notYet(screen, S::of(&screen).shippingDialog_title());
        co_return;
    };
    h.additionalOptions = [](PosScreenDesktop& screen) -> QCoro::Task<void> {
        screen.container().read(posScreenHooksProvider).notYet(screen, S::of(&screen).pos_additionalOptions());
        co_return;
    };
    h.addCustomer = [](PosScreenDesktop& screen, QString) -> QCoro::Task<std::optional<Contact>> {
        screen.container().read(posScreenHooksProvider).notYet(screen, S::of(&screen).posCustomerSelectorAddTooltip());
        co_return std::nullopt;
    };
    h.paymentDialog = [](PosScreenDesktop& screen, double) -> QCoro::Task<std::optional<QList<QJsonObject>>> {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(S::of(&screen).posActions_multiplePayButton()),
                              PosSeverity::info);
        co_return std::nullopt;
    };
    h.calculator = [](PosScreenDesktop& screen) -> QCoro::Task<void> {
        auto* dialog = new CalculatorDialogDesktop(&screen);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        co_return;
    };
    h.addExpense = [](PosScreenDesktop& screen, int) -> QCoro::Task<PosScreenHooks::ExpenseSaved> {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(S::of(&screen).posHeader_action_addExpense()),
                              PosSeverity::info);
        co_return PosScreenHooks::ExpenseSaved::no;
    };
    h.registerDetails = [](PosScreenDesktop& screen) -> QCoro::Task<void> {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(S::of(&screen).posHeader_action_shiftDetails()),
                              PosSeverity::info);
        co_return;
    };
    h.closeRegister = [](PosScreenDesktop& screen) -> QCoro::Task<void> {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(S::of(&screen).posHeader_action_closeShift()),
                              PosSeverity::info);
        co_return;
    };
    h.suspendedSales = [](PosScreenDesktop& screen, int) -> QCoro::Task<std::optional<PosScreenHooks::SuspendedChoice>> {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(S::of(&screen).suspendedSales_title()), PosSeverity::info);
        co_return std::nullopt;
    };
    h.suspendReference = [](PosScreenDesktop& screen) -> QCoro::Task<std::optional<QString>> {
        const S& s = S::of(&screen);
        co_return askText(screen, QStringLiteral("suspendDialog"), s.pos_suspendDialogTitle(), QString(),
                          s.pos_suspendDialogPlaceholder(), s.common_cancel(), s.suspendButton());
    };
    h.holdLabel = [](PosScreenDesktop& screen) {
        const S& s = S::of(&screen);
        return askText(screen, QStringLiteral("holdDialog"), s.pos_holdDialogTitle(), s.pos_holdDialogText(),
                       s.pos_holdDialogPlaceholder(), s.common_cancel(), s.pos_holdDialogConfirm());
    };
    h.heldOrders = [](PosScreenDesktop& screen) -> QCoro::Task<void> {
        screen.showPosInfoBar(S::of(&screen).pos_notAvailableYet(S::of(&screen).pos_heldOrdersTitle()),
                              PosSeverity::info);
        co_return;
    };
    h.receipt = [](PosScreenDesktop&, SellDetailsModel sale) -> QCoro::Task<void> {
        logger().info(QStringLiteral("[Receipt] Printing is not available yet; invoice ") + sale.invoiceNo + QStringLiteral(" kept."));
        co_return;
    };
    h.printerSettings = [](PosScreenDesktop& screen) {
        screen.container().read(posScreenHooksProvider).notYet(screen, S::of(&screen).settings_printer_title());
    };
    h.confirm = [](PosScreenDesktop& screen, const QString& title, const QString& content, const QString& confirm,
                   const QString& cancel) -> std::optional<bool> {
        auto* text = new QLabel(content);
        text->setWordWrap(true);
        auto* dialog = new ConfirmDialog(title, text, confirm, cancel);
        dialog->setObjectName(QStringLiteral("posConfirmDialog"));
        ScreenModal modal(screen, dialog);
        if (modal.screenGone())
            return std::nullopt;
        const bool yes = modal.exec();
        if (modal.screenGone())
            return std::nullopt; // the screen that asked is gone: the question was withdrawn
        return yes;
    };
    return h;
}

const Provider<PosScreenHooks> posScreenHooksProvider{
    QStringLiteral("posScreenHooks"), [](Ref&) { return std::make_unique<PosScreenHooks>(defaultPosScreenHooks()); }};

PosRegisterHooks defaultPosRegisterHooks()
{
    PosRegisterHooks h;
    // Until registers exist every user may sell.
    h.hasOpenRegister = [](ProviderContainer&) -> QCoro::Task<bool> { co_return true; };
    h.watchRegister = [](ProviderContainer&, QObject*, std::function<void(bool)>) {};
    h.reloadRegister = [](ProviderContainer&) {};
    h.openRegisterPage = [](ProviderContainer&, std::function<void()> opened) -> QWidget* {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("openRegisterPlaceholder"));
        auto* column = new QVBoxLayout(page);
        column->addStretch();
        auto* text = new QLabel(S::of(page).pos_noRegisterOpen(), page);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto* open = new QPushButton(S::of(page).pos_openRegister(), page);
        open->setObjectName(QStringLiteral("openRegisterButton"));
        QObject::connect(open, &QPushButton::clicked, page, [opened] { opened(); });
        column->addWidget(open, 0, Qt::AlignCenter);
        column->addStretch();
        return page;
    };
    return h;
}

const Provider<PosRegisterHooks> posRegisterHooksProvider{
    QStringLiteral("posRegisterHooks"), [](Ref&) { return std::make_unique<PosRegisterHooks>(defaultPosRegisterHooks()); }};
