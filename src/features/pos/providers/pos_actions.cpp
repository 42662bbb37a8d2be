/*
 * Completes the cart as a final sale, a draft or a quotation, and sends changes to a sale opened
 * for editing. The entry methods first ask for a sale being edited and hand it to finishEdit();
 * without one they check location and customer, create the sale from the cart and try to swap the
 * first answer for the full details. New sales end in afterSale() and edits in finishEdit(), and
 * both reset the cart before the afterSave callback runs. An exception before that point reaches
 * the caller with the cart not reset.
 */
#include "features/pos/providers/pos_actions.h"
#include "generated/failure_text.h"

#include "features/pos/repositories/pos_settings_repository.h"
#include "core/logging/logger.h"
#include "features/pos/models/sale_request.h"
#include "features/pos/models/sell_payload_mapper.h"

#include <QJsonArray>

namespace {

// Holds the cart's autosave for the time a sale of it is being completed.
class AutosaveHold
{
public:
    // The hold lasts as long as this object, so returning and throwing both end it. Inside a
    // coroutine it also spans the waits.
    explicit AutosaveHold(CartNotifier& cart) : cart_(&cart) { cart.holdAutosave(true); }
    ~AutosaveHold()
    {
        // The cart may have been destroyed during a wait; the pointer is then null and there is
        // nothing to release.
        if (cart_)
            cart_->holdAutosave(false);
    }
    // A copy would release the hold when it is destroyed, while the first object still needs it.
    AutosaveHold(const AutosaveHold&) = delete;
    AutosaveHold& operator=(const AutosaveHold&) = delete;

private:
    QPointer<CartNotifier> cart_;
};

struct UnpaidTexts {
    QString location, customer, fetch;
};

// Any status other than "quotation" gets the draft texts.
UnpaidTexts textsFor(const QString& status)
{
    if (status == QLatin1String("quotation"))
        return {QStringLiteral("A location must be selected to save a quotation."),
                QStringLiteral("Please select a customer before saving the quotation."),
                QStringLiteral("Could not fetch full sell details for quotation, using initial data. Error: ")};
    return {QStringLiteral("A location must be selected to save a draft."),
            QStringLiteral("Please select a customer before saving the draft."),
            QStringLiteral("Could not fetch full sell details for draft, using initial data. Error: ")};
}

} // namespace

// Returns quietly when nothing is overdue and throws a failure for the user otherwise. Ids of zero
// or below are not checked at all.
QCoro::Task<void> PosActions::checkCustomerOverdue(qint64 customerId)
{
    if (customerId <= 0)
        co_return;
    qint64 count = 0;
    double amount = 0;
    bool answered = false;
    try {
        const QJsonObject answer = co_await context_.customerOverdue(customerId);
        answered = true;
        count = qint64(answer.value(QStringLiteral("count")).toDouble(0));
        amount = answer.value(QStringLiteral("amount")).toDouble(0);
        // Remembered for the fallback below, which uses this count when the request fails.
        if (context_.settings)
            co_await context_.settings->keepOverdueCount(customerId, count);
    } catch (const std::exception&) {
        answered = false;
    }
    if (!answered) {
        // A customer without a remembered count passes with 0. The amount is not remembered, so a
        // stored count of 2 leads to the message that names the number of invoices only.
        if (context_.settings)
            count = (co_await context_.settings->overdueCount(customerId)).value_or(0);
        amount = 0;
        logger().warning(QStringLiteral("[PosActions] Overdue check offline, last known count: %1").arg(count));
    }
    if (count > 0) {
        const QString invoices = QString::number(count);
        if (amount > 0) {
            const QString due = QString::number(amount, 'f', 2);
            throw l10n::failure([&](const S& s) { return s.pos_failure_customerOverdueAmount(invoices, due); });
        }
        throw l10n::failure([&](const S& s) { return s.pos_failure_customerOverdue(invoices); });
    }
}

QCoro::Task<SellDetailsModel> PosActions::finalizeAndCreateSell(QList<QJsonObject> payments)
{
    // A sale being edited takes its own path: it is updated, not created a second time.
    if (const std::optional<SellDetailsModel> editing = context_.editingSale())
        co_return co_await finishEdit(*editing, QStringLiteral("final"), payments);
    const std::optional<int> location = context_.selectedLocationId();
    if (!location)
        throw l10n::failure([](const S& s) { return s.pos_failure_selectLocation(); });
    CartNotifier& cart = context_.cart();
    if (!cart.state().customer)
        throw l10n::failure([](const S& s) { return s.pos_failure_selectCustomer(); });
    // Runs before the cart is changed, so a refusal leaves the cart and its payments as they were.
    co_await checkCustomerOverdue(cart.state().customer->id);
    const AutosaveHold hold(cart);
    cart.setPayments(payments);
    // Taken while the cart still holds the sale, since afterSale() empties it; the settlement
    // below needs this total.
    const double total = cart.state().finalTotal();
    SaleRequest request =
        SaleRequest::fromPayload(SellPayloadMapper::fromCartState(cart.state(), std::nullopt, *location, QStringLiteral("final")));
    SellDetailsModel sale = co_await context_.repository().createSell(std::move(request));
    // An id of zero or below skips the details and the settlement; afterSale() then asks for a
    // sync.
    if (sale.id > 0) {
        std::optional<SellDetailsModel> details;
        if (context_.fetchSellDetails) {
            try {
                // The sale already exists at this point, so a failure here is only logged.
                // Throwing would report a completed sale as failed and leave its cart on screen.
                details = co_await context_.fetchSellDetails(sale.id);
            } catch (const std::exception& e) {
                logger().warning(QStringLiteral("Could not fetch full sell details, using initial data for receipt. "
                                                "Error: ")
                                 + QString::fromUtf8(e.what()));
            }
        }
        // Also entered when no details could be fetched, because then it is not known whether the
        // sale is fully paid. A settlement replaces the details fetched before it.
        if ((!details || details->paymentStatus != QStringLiteral("paid")) && context_.settleResidual) {
            const std::optional<SettledResidual> settled = co_await context_.settleResidual(sale.id, payments, total);
            if (settled) {
                details = settled->details;
                if (context_.notice)
                    context_.notice(settled->notice);
            }
        }
        if (details)
            sale = *details;
    }
    co_await afterSale(sale, *location, true);
    co_return sale;
}

QCoro::Task<SellDetailsModel> PosActions::saveAsDraft() { co_return co_await saveUnpaid(QStringLiteral("draft")); }
QCoro::Task<SellDetailsModel> PosActions::saveAsQuotation() { co_return co_await saveUnpaid(QStringLiteral("quotation")); }

// The status is a reference and is read after waits, so the caller has to keep it alive until the
// task ends. Both callers do so by awaiting the call in the same expression.
QCoro::Task<SellDetailsModel> PosActions::saveUnpaid(const QString& status)
{
    if (const std::optional<SellDetailsModel> editing = context_.editingSale())
        co_return co_await finishEdit(*editing, status, std::nullopt);
    const UnpaidTexts texts = textsFor(status);
    const std::optional<int> location = context_.selectedLocationId();
    if (!location)
        throw AppException(texts.location);
    CartNotifier& cart = context_.cart();
    if (!cart.state().customer)
        throw AppException(texts.customer);
    const AutosaveHold hold(cart);
    // Emptied before the payload is built from the cart, so payments entered earlier do not go
    // along with a draft or quotation.
    cart.setPayments(QList<QJsonObject>());
    SaleRequest request = SaleRequest::fromPayload(SellPayloadMapper::fromCartState(cart.state(), std::nullopt, *location, status));
    SellDetailsModel sale = co_await context_.repository().createSell(std::move(request));
    if (sale.id > 0 && context_.fetchSellDetails) {
        try {
            const std::optional<SellDetailsModel> details = co_await context_.fetchSellDetails(sale.id);
            if (details)
                sale = *details;
        } catch (const std::exception& e) {
            logger().warning(texts.fetch + QString::fromUtf8(e.what()));
        }
    }
    // Drafts and quotations take nothing off the shelf.
    co_await afterSale(sale, *location, false);
    co_return sale;
}

QCoro::Task<void> PosActions::afterSale(const SellDetailsModel& sale, int locationId, bool lowersStock)
{
    if (lowersStock && context_.lowerShownStock) {
        // Uses the lines of the sale as answered, not those of the cart. Lines without a variation
        // or with no positive quantity are passed over.
        for (const SellLine& line : sale.sellLines)
            if (line.variationId != 0 && line.quantity.value_or(0) > 0)
                context_.lowerShownStock(int(line.productId), int(line.variationId), locationId, *line.quantity);
    }
    co_await context_.cart().resetCartAndCustomer();
    if (context_.afterSave)
        context_.afterSave();
    if (sale.id <= 0 && context_.forceSync)
        context_.forceSync();
}

// Pairs payments with stored ones by method, in order, and uses each stored payment once. With
// cash, cash and card in the cart and cash 11 and card 12 stored, the first cash gets 11, the
// second gets no id, and the card gets 12.
QList<QJsonObject> PosActions::withPaymentIds(const QList<QJsonObject>& payments, const QList<PaymentLine>& existing)
{
    QList<bool> used(existing.size(), false);
    QList<QJsonObject> out;
    for (QJsonObject p : payments) {
        const QString method = p.value(QStringLiteral("method")).toString();
        for (qsizetype i = 0; i < existing.size(); ++i) {
            if (used[i] || existing[i].method != method || !existing[i].id)
                continue;
            used[i] = true;
            p.insert(QStringLiteral("payment_id"), qint64(*existing[i].id));
            break;
        }
        out.append(p);
    }
    return out;
}

// Needs a sale with a location and a cart with at least one line, and throws before anything is
// sent otherwise. Resetting the cart is left to finishEdit().
QCoro::Task<SellDetailsModel> PosActions::updateSell(SellDetailsModel sale, std::optional<QString> status)
{
    if (!sale.locationId)
        throw l10n::failure([](const S& s) { return s.pos_failure_editWithoutLocation(); });
    CartNotifier& cart = context_.cart();
    if (cart.state().items.isEmpty())
        throw l10n::failure([](const S& s) { return s.pos_failure_emptyCartUpdate(); });
    // Only a stored draft that becomes final goes through the overdue check again; a cart without
    // a customer passes 0, which skips it.
    const bool draftToFinal = status == QStringLiteral("final") && sale.status == QStringLiteral("draft");
    if (draftToFinal)
        co_await checkCustomerOverdue(cart.state().customer ? cart.state().customer->id : 0);
    // A given status wins. Without one, a stored draft marked as a quotation stays a quotation,
    // any other sale keeps its status, and a sale with no status counts as final.
    QString effective;
    if (status)
        effective = *status;
    else if (sale.status == QStringLiteral("draft") && sale.isQuotation == 1)
        effective = QStringLiteral("quotation");
    else
        effective = sale.status.value_or(QStringLiteral("final"));
    // A draft that becomes final is sent without its old number; in the other cases the sale keeps
    // the one it has.
    const std::optional<QString> invoiceNo = draftToFinal ? std::nullopt : std::optional<QString>(sale.invoiceNo);
    QJsonObject payload = SellPayloadMapper::fromCartState(cart.state(), invoiceNo, int(*sale.locationId), effective);
    // The cart's payments, as the body lists them, each naming the stored
    // payment it edits.
    QJsonArray withIds;
    for (const QJsonObject& p : withPaymentIds(cart.state().payments.value_or(QList<QJsonObject>()), sale.paymentLines))
        withIds.append(p);
    // Replaces any payments the mapper has put under this key.
    payload.insert(QStringLiteral("payments"), withIds);
    SaleRequest request = SaleRequest::fromPayload(payload);
    co_return co_await context_.repository().updateSell(sale.id, std::move(request));
}

QCoro::Task<SellDetailsModel> PosActions::finishEdit(SellDetailsModel sale, QString status,
                                                     std::optional<QList<QJsonObject>> payments)
{
    CartNotifier& cart = context_.cart();
    if (payments)
        cart.setPayments(*payments);
    // Applies even when payments were handed in: only a final sale keeps them. It must come before
    // updateSell(), which reads the payments from the cart.
    if (status != QLatin1String("final"))
        cart.setPayments(QList<QJsonObject>());
    // A final sale saved as final again hands over no status, so updateSell() falls back to the
    // stored one.
    std::optional<QString> handed = status;
    if (status == QLatin1String("final") && sale.status == QStringLiteral("final"))
        handed.reset();
    // If this throws, the sale is still marked as being edited and the cart keeps its lines, so
    // the user can try again.
    SellDetailsModel updated = co_await updateSell(sale, handed);
    if (context_.clearEditingSale)
        context_.clearEditingSale();
    co_await cart.resetCartAndCustomer();
    if (context_.afterSave)
        context_.afterSave();
    co_return updated;
}
