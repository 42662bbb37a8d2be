/*
 * Builds the common part of the register dialogs and fills it in one asynchronous pass. A subclass
 * calls load(), which waits for the business profile, then for the register, and ends in one of
 * the Body states: a message in place of the spinner, or the figures followed by the
 * figuresShown() hook. Printing works from the register and business kept by that pass and does
 * nothing until both are there. Both coroutines of the dialog run in calls_ and test a QPointer
 * after a wait before they touch members again.
 */
#include "features/cash_register/views/register_dialog_base.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/session/auth_provider.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/views/register_figures_view.h"
#include "features/cash_register/views/register_print.h"
#include "core/session/user.h"
#include "generated/l10n/s.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

RegisterDialogBase::RegisterDialogBase(ProviderContainer& container, QWidget* parent)
    : QDialog(parent), container_(container)
{
    setModal(true);
    setMaximumWidth(550);
    setMinimumWidth(460);
    // This layout has no owner yet, and the print button is in no layout: arranging both in the
    // dialog is left to the subclass.
    content_ = new QVBoxLayout;
    ring_ = new ProgressRing(this);
    content_->addWidget(ring_, 0, Qt::AlignCenter);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->hide();
    content_->addWidget(message_);
    print_ = new QPushButton(this);
    print_->setIcon(WidgetIcons::glyph(0xe8ad, QPalette::ButtonText)); // print
    connect(print_, &QPushButton::clicked, this, [this] { calls_.start(printRegister()); });
    fitToScreen(this);
}

QCoro::Task<std::optional<CashRegister>> RegisterDialogBase::detailedRegister(ProviderContainer& container)
{
    logger().info(QStringLiteral("[detailedRegisterProvider] Reading the current register."));
    const std::optional<CashRegister> current = container.read(cashRegisterProvider).current();
    if (!current) {
        logger().warning(QStringLiteral("[detailedRegisterProvider] No current register in the register state."));
        co_return std::nullopt;
    }
    logger().info(QStringLiteral("[detailedRegisterProvider] Found locationId: %1. Fetching details from repository.")
                      .arg(current->locationId));
    co_return co_await signedInCashRegisterRepository(container).checkOpenRegister();
}

void RegisterDialogBase::load(QString missingSymbol, bool showClosingTime) { calls_.start(loadAll(missingSymbol, showClosingTime)); }

QCoro::Task<void> RegisterDialogBase::loadAll(QString missingSymbol, bool showClosingTime)
{
    // The dialog can be closed during a wait. The local reference lets the steps below reach the
    // container without going through the dialog.
    QPointer<RegisterDialogBase> self(this);
    ProviderContainer& container = container_;
    std::optional<QString> registerError;
    std::optional<CashRegister> reg;
    std::optional<BusinessDetails> business = co_await container.read(businessDetailsProvider).future();
    if (!self)
        co_return;
    // A failure is kept as text instead of being shown in the handler, because the dialog has to
    // be checked for being alive first.
    try {
        reg = co_await detailedRegister(container);
    } catch (const AppException& e) {
        registerError = e.message();
    } catch (const std::exception& e) {
        registerError = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    const S& s = S::of(this);
    ring_->hide();
    business_ = business;
    register_ = reg;
    // The business is judged before the register: when both reads fail, only the business message
    // is shown. Without a business there is no money format, so figures could not be drawn even
    // for a register that was read.
    if (!business) {
        const QString error = container.read(businessDetailsProvider).state().hasError()
                                  ? container.read(businessDetailsProvider).state().error()
                                  : S::of(this).cashRegister_noBusinessProfile();
        body_ = Body::BusinessError;
        message_->setText(S::of(this).pos_errorLoadingBusinessDetails(error));
        message_->show();
        co_return;
    }
    if (registerError) {
        body_ = Body::RegisterError;
        message_->setStyleSheet(QStringLiteral("color: #c42b1c;"));
        message_->setText(s.cashRegisterDetails_loadError(*registerError));
        message_->show();
        co_return;
    }
    // No error and no register means there is no open shift, which is a normal answer and so keeps
    // the plain text colour.
    if (!reg) {
        body_ = Body::NoShift;
        message_->setText(s.cashRegisterDetails_noOpenShift());
        message_->show();
        co_return;
    }
    RegisterFiguresView::Options options;
    options.money = MoneyFormat::of(*business, locale());
    if (options.money.symbol.trimmed().isEmpty())
        options.money.symbol = missingSymbol;
    options.showClosingTime = showClosingTime;
    // The state may hold no value, and the value may itself be empty. Both cases leave the name
    // empty and lead to the unknown-employee text.
    const LoggedInUser& user = container.read(loggedInUserProvider).state();
    const auto* signedIn = user.valueOrNull();
    const QString fullName = signedIn && *signedIn ? (*signedIn)->fullName() : QString();
    options.userFallback = fullName.isEmpty() ? s.advancesScreen_unknownEmployee() : fullName;
    // The figures scroll when the screen is shorter than they are; the
    // dialog's own buttons stay in view.
    figures_ = new RegisterFiguresView(*reg, options);
    content_->addWidget(new DialogScrollBody(figures_, this), 1);
    // Set before the hook runs, so that an override of figuresShown() already finds body() and
    // figures() in their final state.
    body_ = Body::Figures;
    figuresShown();
}

// An override that locks further controls must call this one too, or the print button stays
// enabled during a print.
void RegisterDialogBase::setBusy(bool busy) { print_->setEnabled(!busy); }

QCoro::Task<void> RegisterDialogBase::printRegister()
{
    // The flag is set before the first wait, so a second request during a print ends here instead
    // of starting another job.
    if (!register_ || !business_ || printing_)
        co_return;
    QPointer<RegisterDialogBase> self(this);
    printing_ = true;
    setBusy(true);
    std::optional<QString> failure;
    try {
        co_await printRegisterReport(this, container_.read(cashRegisterPrinterProvider), S::of(this), *register_, *business_);
    } catch (const AppException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    printing_ = false;
    setBusy(false);
    // Reached with no failure text also when the print dialog was cancelled; then nothing is
    // reported.
    if (failure)
        printFailed(*failure);
}

#include "moc_register_dialog_base.cpp"
