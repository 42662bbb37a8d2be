// The selling screen's part that turns the cart into a sale and hands the
// sale to the receipt step.
#include "features/pos/views/screens/pos_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "generated/l10n/s.h"

#include <QDateTime>

// Returns a list with one payment that covers the whole cart. The total is read while the argument
// is being built, before the sale's coroutine starts, so the amount is what the cart held at the
// click.
QList<QJsonObject> PosScreenDesktop::prepareQuickPayment(const QString& method) const
{
    QJsonObject line;
    line.insert(QStringLiteral("amount"), container_.read(cartProvider).state().finalTotal());
    line.insert(QStringLiteral("method"), method);
    // Local wall-clock time to the second; the text carries no time zone.
    line.insert(QStringLiteral("paid_on"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return {line};
}

void PosScreenDesktop::handleQuickPayment(const QString& method)
{
    logger().info(QStringLiteral("Quick Payment: ") + method);
    calls_.start(finalizeAndCreateSell(prepareQuickPayment(method)));
}

void PosScreenDesktop::handleQuickCreditSale()
{
    logger().info(QStringLiteral("Quick credit sale."));
    // An empty list means no payment at all, so nothing of the total is recorded as paid here.
    calls_.start(finalizeAndCreateSell({}));
}

// The payments are taken by value: the coroutine's frame then owns them while it is suspended,
// long after the caller's temporary is gone.
QCoro::Task<void> PosScreenDesktop::finalizeAndCreateSell(QList<QJsonObject> payments)
{
    // The screen can be closed while the sale is being saved. The pointer turns null then, so it
    // is tested after the wait and in the error path before any member is touched.
    QPointer<PosScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    isProcessingSale_ = true;
    refreshFlags();
    bool ok = false;
    try {
        PosActions& actions = container->read(posActionsProvider);
        const SellDetailsModel sale = co_await actions.finalizeAndCreateSell(payments);
        if (!self)
            co_return;
        const S& s = S::of(self);
        // What the sale did on its own (a rounding remainder recorded as
        // paid) is told with it, or it would be hidden by this notice.
        const std::optional<QString> notice = self->takeSaleNotice();
        // A positive id marks a sale the server knows; any other id one that exists only locally,
        // shown as a warning. A notice adds a second line and doubles the time from 4000 to 8000.
        QString text = sale.id > 0 ? s.pos_invoiceCreatedAndSynced(sale.invoiceNo) : s.pos_invoiceSavedLocally(sale.invoiceNo);
        if (notice)
            text += QLatin1Char('\n') + *notice;
        self->showPosInfoBar(text, sale.id > 0 ? PosSeverity::success : PosSeverity::warning, notice ? 8000 : 4000);
        ok = true;
        // Started, not awaited: a slow printer does not hold up the next sale. The task runs at
        // once up to its first wait, so isPrinting_ is already set when isProcessingSale_ is
        // cleared below.
        self->calls_.start(self->handleReceiptPrinting(sale));
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Failed to create/save invoice: ") + text);
        if (!self)
            co_return;
        const S& s = S::of(self);
        // A missing customer is recognised only by this English phrase in the exception's text, so
        // the phrase has to match the wording of the code that throws it.
        self->showPosInfoBar(text.contains(QLatin1String("Please select a customer")) ? s.pos_error_selectCustomer()
                                                                                       : s.pos_failedToCreateOrSaveInvoice(text),
                             PosSeverity::error, 5000);
    }
    if (!self)
        co_return;
    self->isProcessingSale_ = false;
    self->refreshFlags();
    self->requestFocusOnSearch();
    // Sent last, after success and failure alike, so a listener finds the flags already reset.
    Q_EMIT self->saleFinished(ok);
}

// Runs after the sale is stored: an error here is shown and logged but leaves the sale as it is.
QCoro::Task<void> PosScreenDesktop::handleReceiptPrinting(SellDetailsModel sale)
{
    QPointer<PosScreenDesktop> self(this);
    isPrinting_ = true;
    refreshFlags();
    try {
        // The hook is copied into the coroutine's frame, so the callable stays alive for as long
        // as its own task is awaited.
        auto hook = container_.read(posScreenHooksProvider).receipt;
        co_await hook(*this, sale);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Error preparing/printing receipt: ") + QString::fromUtf8(e.what()));
        if (self)
            self->showPosInfoBar(S::of(self).pos_errorPreparingReceipt(QString::fromUtf8(e.what())), PosSeverity::error);
    }
    if (!self)
        co_return;
    self->isPrinting_ = false;
    self->refreshFlags();
}

// The shared body of saving a quotation and a draft; the flag picks the action and the messages.
// Unlike a finished sale it starts no receipt and sends no saleFinished.
QCoro::Task<void> PosScreenDesktop::saveUnpaid(bool quotation)
{
    QPointer<PosScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    isProcessingSale_ = true;
    refreshFlags();
    try {
        PosActions& actions = container->read(posActionsProvider);
        if (quotation)
            co_await actions.saveAsQuotation();
        else
            co_await actions.saveAsDraft();
        if (self) {
            const S& s = S::of(self);
            self->showPosInfoBar(quotation ? s.pos_quotationSavedSuccess() : s.pos_draftSavedSuccess(), PosSeverity::success);
        }
    } catch (const std::exception& e) {
        if (self) {
            const S& s = S::of(self);
            const QString text = QString::fromUtf8(e.what());
            self->showPosInfoBar(quotation ? s.pos_errorSavingQuotation(text) : s.pos_errorSavingDraft(text),
                                 PosSeverity::error);
        }
    }
    if (!self)
        co_return;
    self->isProcessingSale_ = false;
    self->refreshFlags();
    self->requestFocusOnSearch();
}

QCoro::Task<void> PosScreenDesktop::saveAsQuotation() { co_await saveUnpaid(true); }
QCoro::Task<void> PosScreenDesktop::saveAsDraft() { co_await saveUnpaid(false); }
