/*
 * Holds the state of a purchase form and takes it from the first edit to the saved purchase. Each
 * setter changes a copy of the state and hands it to commit, which publishes it and first
 * recomputes the totals if the change affects them. Loading fills the same state from a stored
 * purchase; saving validates it, checks the right, sends the payload and resets the form on
 * success. dateChosen_ tells whether the date is fixed or still follows the clock. Repository,
 * rights and tax rates are reached through the callbacks in context_, set by the provider at the
 * end.
 */
#include "features/purchases/providers/purchase_form_notifier.h"

#include "features/products/models/variation_names.h"

#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/http/api_error.h"
#include "core/providers/provider_container.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/repositories/purchase_repository.h"

#include <QJsonDocument>
#include <QUuid>

#include <cmath>

namespace {

// An error key is this prefix plus the zero-based line index, so "purchases_0" belongs to the
// first line.
const QString kLinePrefix = QStringLiteral("purchases_");

// Copies `errors` without `key` and every key that starts with `key` + "_".
QMap<QString, QString> withoutKey(QMap<QString, QString> errors, const QString& key)
{
    // The trailing underscore keeps longer indices apart: for "purchases_1" the prefix is
    // "purchases_1_", so "purchases_10" stays.
    const QString prefix = key + QLatin1Char('_');
    // erase returns the next entry, so the iterator is advanced by hand only when nothing was
    // removed.
    for (auto it = errors.begin(); it != errors.end();) {
        if (it.key() == key || it.key().startsWith(prefix))
            it = errors.erase(it);
        else
            ++it;
    }
    return errors;
}

QMap<QString, QString> withoutLineErrors(QMap<QString, QString> errors)
{
    // The error for a purchase without lines has no underscore and index, so the prefix test below
    // would miss it.
    errors.remove(QStringLiteral("purchases"));
    for (auto it = errors.begin(); it != errors.end();) {
        if (it.key().startsWith(kLinePrefix))
            it = errors.erase(it);
        else
            ++it;
    }
    return errors;
}

// Gives the fallback both for absent text and for text that doctoring into a number fails on, so
// callers needn't tell the two apart.
double numberOr(const std::optional<QString>& text, double fallback)
{
    if (!text)
        return fallback;
    const std::optional<double> v = doubleFromString(QJsonValue(*text));
    return v ? *v : fallback;
}

QString lineCaption(const Product& product, const VariationDetail& variation)
{
    // The variation's own SKU wins whenever it is set; the product's SKU is used only when the
    // variation has none.
    const QString sku = variation.subSku ? *variation.subSku : product.sku;
    return productWithVariationName(product.name, variation.name) + QStringLiteral(" - SKU: ") + sku;
}

} // namespace

// Sets only the date; all other members keep their default values.
PurchaseFormState PurchaseFormState::fresh(const QDateTime& now)
{
    PurchaseFormState s;
    s.transactionDate = now;
    return s;
}

QString PurchaseFormState::toString() const
{
    QStringList lines;
    for (const PurchaseLineInput& l : purchaseLines)
        lines << l.toString();
    QStringList pays;
    for (const PaymentLine& p : payments)
        pays << QString::fromUtf8(QJsonDocument(p.toJson()).toJson(QJsonDocument::Compact));
    QStringList errs;
    for (auto it = validationErrors.begin(); it != validationErrors.end(); ++it)
        errs << it.key() + QStringLiteral(": ") + it.value();
    // Serves optionals of different types. The branch is chosen at compile time because a QString
    // is returned as it is, while a number has to go through QVariant.
    auto opt = [](const auto& v) -> QString {
        if (!v)
            return QStringLiteral("null");
        if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QString>)
            return *v;
        else
            return QVariant::fromValue(*v).toString();
    };
    // The first arg call fills %1 to %9 together; each later one takes the lowest numbers still
    // left. The arguments must therefore stay in the order of the numbering.
    return QStringLiteral("PurchaseFormState(purchaseId: %1, selectedContact: %2, selectedLocation: %3, status: %4, "
                          "refNo: %5, transactionDate: %6, purchaseLines: [%7], payments: [%8], discountType: %9, "
                          "discountAmount: %10, shippingCharges: %11, notes: %12, exchangeRate: %13, taxId: %14, "
                          "subtotal: %15, totalTax: %16, grandTotal: %17, isLoading: %18, errorMessage: %19, "
                          "validationErrors: {%20}, payTermNumber: %21, payTermType: %22, shippingDetails: %23)")
        .arg(opt(purchaseId), selectedContact ? QString::number(selectedContact->id) : QStringLiteral("null"),
             selectedLocation ? selectedLocation->toString() : QStringLiteral("null"), status, refNo,
             transactionDate ? transactionDate->toString(Qt::ISODate) : QStringLiteral("null"),
             lines.join(QStringLiteral(", ")), pays.join(QStringLiteral(", ")), opt(discountType))
        .arg(discountAmount)
        .arg(shippingCharges)
        .arg(notes)
        .arg(exchangeRate)
        .arg(opt(taxId))
        .arg(subtotal)
        .arg(totalTax)
        .arg(grandTotal)
        .arg(isLoading ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(opt(errorMessage), errs.join(QStringLiteral(", ")), opt(payTermNumber), opt(payTermType), shippingDetails);
}

size_t qHash(const PurchaseFormState& s, size_t seed)
{
    // Unset optionals hash like 0 or an empty QString, so a missing tax id and a tax id of 0
    // collide. That is allowed for a hash: equal states still hash alike.
    size_t h = qHashMulti(seed, s.purchaseId.value_or(0), s.status, s.refNo, s.discountType.value_or(QString()),
                          s.discountAmount, s.shippingCharges, s.notes, s.taxId.value_or(0), s.subtotal, s.totalTax,
                          s.grandTotal, s.isLoading, s.errorMessage.value_or(QString()), s.shippingDetails);
    h = qHashMulti(h, s.selectedContact ? qHash(*s.selectedContact) : 0u, s.selectedLocation ? qHash(*s.selectedLocation) : 0u,
                   s.transactionDate ? s.transactionDate->toMSecsSinceEpoch() : 0, s.payTermNumber.value_or(0),
                   s.payTermType.value_or(QString()), s.exchangeRate);
    // Each hash is the seed of the next, so the same lines in another order give another result.
    for (const PurchaseLineInput& l : s.purchaseLines)
        h = qHash(l, h);
    for (const PaymentLine& p : s.payments)
        h = qHash(p, h);
    for (auto it = s.validationErrors.begin(); it != s.validationErrors.end(); ++it)
        h = qHashMulti(h, it.key(), it.value());
    return h;
}

// The base class is built first and reads the clock from the parameter, before context_ takes it
// over by move. The load, create and update callbacks are called without a test later, so the
// context has to supply them; `can` and taxRates may be empty.
PurchaseFormNotifier::PurchaseFormNotifier(PurchaseFormContext context)
    : Notifier<PurchaseFormState>(PurchaseFormState::fresh(context.now ? context.now() : QDateTime::currentDateTime()))
    , context_(std::move(context))
{
    // With the defaults filled in, the rest of the class can call now and newUuid without testing
    // them.
    if (!context_.now)
        context_.now = [] { return QDateTime::currentDateTime(); };
    if (!context_.newUuid)
        context_.newUuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

// The way the methods here publish a state. Pass true for `totals` when lines, discount, shipping
// or tax change; with false the stored totals are published as they stand.
void PurchaseFormNotifier::commit(PurchaseFormState next, bool totals)
{
    if (totals) {
        // The order tax of the new state: a purchase loaded for editing or a
        // newly chosen rate brings its own tax id.
        const std::optional<qint64> taxId = next.taxId;
        // The tax id is copied beforehand because next is moved away in this call. orderTaxAmount
        // would not do here: it reads state(), which still holds the old tax id.
        next = withTotals(std::move(next), [this, taxId](double amount) { return orderTaxFor(taxId, amount); });
    }
    setState(std::move(next));
}

// Computes the three totals from the state passed in and returns it, without touching the
// published state. The order tax comes in as a function because its base is known only after the
// discount; an empty function means no order tax.
PurchaseFormState PurchaseFormNotifier::withTotals(PurchaseFormState s, const std::function<double(double)>& orderTax)
{
    double subtotal = 0.0;
    double tax = 0.0;
    for (const PurchaseLineInput& l : s.purchaseLines) {
        if (!(l.quantity > 0.0)) // zero, negative and NaN count nothing
            continue;
        subtotal += l.purchasePrice.value_or(0.0) * l.quantity;
        tax += l.itemTax.value_or(0.0) * l.quantity;
    }
    double discount = 0.0;
    // An unset type equals neither text, so the discount stays 0 whatever discountAmount holds.
    if (s.discountType == QStringLiteral("fixed"))
        discount = s.discountAmount;
    else if (s.discountType == QStringLiteral("percentage"))
        discount = s.discountAmount * subtotal / 100.0;
    // Two pieces at 50 with 5 tax each and a 10 percent discount give 100 + 10 - 10 = 100. With 5
    // percent order tax and 3 shipping the grand total is 100 + 5 + 3 = 108.
    const double taxable = subtotal + tax - discount;
    double grand = taxable + (orderTax ? orderTax(taxable) : 0.0) + s.shippingCharges;
    // Written as a negated comparison so that NaN, which fails every comparison, becomes 0 just
    // like a negative total.
    if (!(grand >= 0.0))
        grand = 0.0;
    s.subtotal = subtotal;
    s.totalTax = tax;
    s.grandTotal = grand;
    return s;
}

double PurchaseFormNotifier::orderTaxAmount(double amount) const { return orderTaxFor(state().taxId, amount); }

// Gives 0 without a tax id, without a rates callback and for an id that isn't in the list. The
// first rate with the id counts: 7.5 percent on 200 gives 15.
double PurchaseFormNotifier::orderTaxFor(std::optional<qint64> taxId, double amount) const
{
    if (!taxId || !context_.taxRates)
        return 0.0;
    for (const QJsonObject& rate : context_.taxRates()) {
        // A rate whose id is missing or no integer reads as -1 and so doesn't match an ordinary
        // id.
        if (rate.value(QStringLiteral("id")).toInteger(-1) == *taxId)
            return amount * rate.value(QStringLiteral("amount")).toDouble() / 100.0;
    }
    return 0.0;
}

// The discount as money, from the subtotal stored by the last commit with totals: 10 percent of a
// subtotal of 250 is 25.
double PurchaseFormNotifier::orderDiscount() const
{
    const PurchaseFormState& s = state();
    if (s.discountType == QStringLiteral("fixed"))
        return s.discountAmount;
    if (s.discountType == QStringLiteral("percentage"))
        return s.subtotal * s.discountAmount / 100.0;
    return 0.0;
}

// Added up on request and not stored, which is why changes to payments are committed without new
// totals.
double PurchaseFormNotifier::paidAmount() const
{
    double paid = 0.0;
    for (const PaymentLine& p : state().payments)
        paid += p.amountValue();
    return paid;
}

void PurchaseFormNotifier::initialize()
{
    // Cleared so that the new form's date follows the clock again, even if the last form had a
    // chosen date.
    dateChosen_ = false;
    commit(PurchaseFormState::fresh(context_.now()), true);
}

// Like the other setters that pass false, it changes nothing that withTotals reads.
void PurchaseFormNotifier::setStatus(const QString& status)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.status = status; }), false);
}
void PurchaseFormNotifier::setRefNo(const QString& refNo)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.refNo = refNo; }), false);
}
void PurchaseFormNotifier::setTransactionDate(const QDateTime& date)
{
    // From now on followClock and savePurchase leave the date alone.
    dateChosen_ = true;
    commit(state().copyWith([&](PurchaseFormState& s) { s.transactionDate = date; }), false);
}
// Moves the date of an untouched new purchase to the current time. It does nothing once a date was
// chosen, while a stored purchase is being edited, or during a load or save.
void PurchaseFormNotifier::followClock()
{
    if (dateChosen_ || state().purchaseId || state().isLoading)
        return;
    const QDateTime now = context_.now();
    // Compares whole minutes since the epoch: 59 and 60 seconds fall into minutes 0 and 1, 60 and
    // 119 both into 1. Calls within the same minute thus publish no new state.
    if (state().transactionDate && state().transactionDate->toSecsSinceEpoch() / 60 == now.toSecsSinceEpoch() / 60)
        return;
    commit(state().copyWith([&](PurchaseFormState& s) { s.transactionDate = now; }), false);
}

// Removes the field's error at once, without a new validation; clearing the contact also removes
// it until validateForm runs again.
void PurchaseFormNotifier::setContact(std::optional<Contact> contact)
{
    commit(state().copyWith([&](PurchaseFormState& s) {
        s.selectedContact = std::move(contact);
        s.validationErrors.remove(QStringLiteral("contactId"));
    }), false);
}
void PurchaseFormNotifier::setLocation(std::optional<Location> location)
{
    commit(state().copyWith([&](PurchaseFormState& s) {
        s.selectedLocation = std::move(location);
        s.validationErrors.remove(QStringLiteral("locationId"));
    }), false);
}
void PurchaseFormNotifier::setPayTermNumber(std::optional<qint64> number)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.payTermNumber = number; }), false);
}
void PurchaseFormNotifier::setPayTermType(std::optional<QString> type)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.payTermType = std::move(type); }), false);
}
void PurchaseFormNotifier::setNotes(const QString& notes)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.notes = notes; }), false);
}
void PurchaseFormNotifier::setShippingDetails(const QString& details)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.shippingDetails = details; }), false);
}
// Shipping is part of the grand total, so the totals are redone.
void PurchaseFormNotifier::setShippingCharges(double charges)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.shippingCharges = charges; }), true);
}
// An unset id removes the order tax; commit looks up the rate by the new id.
void PurchaseFormNotifier::setOverallTax(std::optional<qint64> taxId)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.taxId = taxId; }), true);
}
// The amount stays and gets a new meaning: on a subtotal of 200, 10 takes off 10 as "fixed" and 20
// as "percentage".
void PurchaseFormNotifier::setDiscountType(std::optional<QString> type)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.discountType = std::move(type); }), true);
}
void PurchaseFormNotifier::setDiscountAmount(double amount)
{
    commit(state().copyWith([&](PurchaseFormState& s) { s.discountAmount = amount; }), true);
}

// Derives a line's price, price with tax and margin from its undiscounted price. With 100, a 10
// percent discount, 5 item tax and a selling price of 117, the price is 90, the price with tax 95
// and the margin 27 / 90 = 30 percent.
PurchaseLineInput PurchaseFormNotifier::repriced(const PurchaseLineInput& line)
{
    // The discount is taken from the undiscounted price, not from purchasePrice, so repricing a
    // line twice doesn't apply it twice. A line without that price starts from its purchase price,
    // which is then stored as the base.
    const double base = line.ppWithoutDiscount ? *line.ppWithoutDiscount : line.purchasePrice.value_or(0.0);
    const double price = base - base * line.discountPercent / 100.0;
    // A price of 0 or less gives a margin of 0 and avoids the division by zero.
    const double margin = price > 0.0 ? (line.sellingPriceIncTax.value_or(0.0) - price) / price * 100.0 : 0.0;
    return line.copyWith([&](PurchaseLineInput& l) {
        l.ppWithoutDiscount = base;
        l.purchasePrice = price;
        l.purchasePriceIncTax = price + line.itemTax.value_or(0.0);
        l.profitMargin = margin;
    });
}

// Works on the state passed in, so several choices can be added in a row before anything is
// published. A variation already on the form gets one more piece; otherwise a new line is
// appended.
PurchaseFormState PurchaseFormNotifier::addChoice(PurchaseFormState s, const PurchaseProductChoice& choice)
{
    // Thrown to addLineItemsWithProducts, which turns it into the form's error message.
    if (!choice.variationDetail)
        throw std::runtime_error("Variation details are missing.");
    const VariationDetail& v = *choice.variationDetail;
    for (int i = 0; i < s.purchaseLines.size(); ++i) {
        // Lines are matched by variation alone, so a quantity of 1 becomes 2 and the line's own
        // price and discount stay in use.
        if (s.purchaseLines[i].variationId == v.id) {
            const PurchaseLineInput raised =
                s.purchaseLines[i].copyWith([](PurchaseLineInput& l) { l.quantity += 1.0; });
            s.purchaseLines[i] = repriced(raised);
            // Only this line's error goes; errors of other lines remain, unlike after an append.
            s.validationErrors = withoutKey(s.validationErrors, kLinePrefix + QString::number(i));
            return s;
        }
    }
    // A missing or unreadable price counts as 0, so the product is still added and the price can
    // be entered on the line.
    const double price = numberOr(v.defaultPurchasePrice, 0.0);
    const double selling = numberOr(v.sellPriceIncTax, 0.0);
    PurchaseLineInput line;
    line.productId = choice.product.id;
    line.variationId = v.id;
    line.quantity = 1.0;
    line.ppWithoutDiscount = price;
    line.purchasePrice = price;
    // The price with the line's own tax, which is none on a new line: the
    // variation's price with the product's tax would be what a return
    // refunds, more than was paid.
    line.itemTax = 0.0;
    line.purchasePriceIncTax = price;
    line.discountPercent = 0.0;
    line.tempId = context_.newUuid();
    line.tempProductName = lineCaption(choice.product, v);
    // The same margin formula as in repriced: bought at 80 and sold at 100 gives 25 percent.
    line.profitMargin = price > 0.0 ? (selling - price) / price * 100.0 : 0.0;
    line.sellingPriceIncTax = selling;
    s.purchaseLines.append(line);
    // Clears the error for an empty purchase along with those of the individual lines.
    s.validationErrors = withoutLineErrors(s.validationErrors);
    return s;
}

void PurchaseFormNotifier::addLineItemWithProduct(const PurchaseProductChoice& choice) { addLineItemsWithProducts({choice}); }

// All or nothing: if one choice throws, none of the batch is added, because the lines are
// collected in a local copy that is committed only after the loop.
void PurchaseFormNotifier::addLineItemsWithProducts(const QList<PurchaseProductChoice>& choices)
{
    PurchaseFormState next = state();
    try {
        for (const PurchaseProductChoice& choice : choices)
            next = addChoice(std::move(next), choice);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PurchaseForm] Could not add the product: %1").arg(QString::fromUtf8(e.what())));
        // Starts from state() again, not from next, which may already hold some of the choices.
        commit(state().copyWith([&](PurchaseFormState& s) {
            s.errorMessage = QStringLiteral("An error occurred while adding the product: ") + QString::fromUtf8(e.what());
        }), false);
        return;
    }
    commit(std::move(next), true);
}

void PurchaseFormNotifier::updateLineItem(int index, const PurchaseLineInput& line)
{
    // An index outside the list is ignored without an error; the same holds for the other methods
    // that take an index.
    if (index < 0 || index >= state().purchaseLines.size())
        return;
    commit(state().copyWith([&](PurchaseFormState& s) {
        // The caller's derived values are overwritten: price, price with tax and margin are worked
        // out again from the line's base price and discount.
        s.purchaseLines[index] = repriced(line);
        s.validationErrors = withoutKey(s.validationErrors, kLinePrefix + QString::number(index));
    }), true);
}

void PurchaseFormNotifier::removeLineItem(int index)
{
    if (index < 0 || index >= state().purchaseLines.size())
        return;
    // The removed line leaves the sums, so the totals are recomputed.
    commit(state().copyWith([&](PurchaseFormState& s) {
        s.purchaseLines.removeAt(index);
        s.validationErrors = withoutKey(s.validationErrors, kLinePrefix + QString::number(index));
    }), true);
}

void PurchaseFormNotifier::addPayment()
{
    // A new payment starts as cash at the current time, with its amount as text with four
    // decimals, "0.0000".
    PaymentLine p(QStringLiteral("cash"), apiDateTime(context_.now()));
    p.isReturn = false;
    p.amount = QString::number(0.0, 'f', 4);
    commit(state().copyWith([&](PurchaseFormState& s) { s.payments.append(p); }), false);
}

void PurchaseFormNotifier::updatePayment(int index, const PaymentLine& payment)
{
    if (index < 0 || index >= state().payments.size())
        return;
    // Payments are no part of subtotal, tax or grand total; paidAmount picks up the change by
    // itself.
    commit(state().copyWith([&](PurchaseFormState& s) { s.payments[index] = payment; }), false);
}

void PurchaseFormNotifier::removePayment(int index)
{
    if (index < 0 || index >= state().payments.size())
        return;
    commit(state().copyWith([&](PurchaseFormState& s) { s.payments.removeAt(index); }), false);
}

QString PurchaseFormNotifier::apiDateTime(const QDateTime& dt)
{
    // The ISO form yyyy-MM-ddTHH:mm:ss has 19 characters, so left(19) cuts whatever may follow the
    // seconds, and the T becomes a space. The time is converted to local time first.
    return dt.toLocalTime().toString(Qt::ISODate).left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
}

// Checks supplier, location and lines, publishes the errors found and returns whether there were
// none. The discount, the payments and the date aren't checked.
bool PurchaseFormNotifier::validateForm()
{
    const PurchaseFormState& s = state();
    QMap<QString, QString> errors;
    if (!s.selectedContact)
        errors.insert(QStringLiteral("contactId"), QStringLiteral("Supplier is required."));
    if (!s.selectedLocation)
        errors.insert(QStringLiteral("locationId"), QStringLiteral("Receiving location is required."));
    if (s.purchaseLines.isEmpty()) {
        errors.insert(QStringLiteral("purchases"), QStringLiteral("At least one product must be added."));
    } else {
        for (int i = 0; i < s.purchaseLines.size(); ++i) {
            const PurchaseLineInput& l = s.purchaseLines[i];
            const QString n = QString::number(i + 1);
            QString message;
            // Only the first failing test of a line gives its message. The quantity test is
            // negated so that NaN fails too; a price of 0 passes, a missing or negative one
            // doesn't.
            if (l.productId == 0 || l.variationId == 0)
                message = QStringLiteral("Product/variation is required for line ") + n + QLatin1Char('.');
            else if (!(l.quantity > 0.0))
                message = QStringLiteral("Quantity must be positive for line ") + n + QLatin1Char('.');
            else if (!l.purchasePrice || *l.purchasePrice < 0.0)
                message = QStringLiteral("Unit price is required for line ") + n + QLatin1Char('.');
            if (!message.isEmpty())
                errors.insert(kLinePrefix + QString::number(i), message);
        }
    }
    // Replaces the whole map, so errors of an earlier run that no longer apply disappear.
    commit(state().copyWith([&](PurchaseFormState& st) { st.validationErrors = errors; }), false);
    return errors.isEmpty();
}

PurchaseCreateModel PurchaseFormNotifier::buildPayload() const
{
    const PurchaseFormState& s = state();
    PurchaseCreateModel m;
    // Drawn anew on each call, so two payloads from the same state differ in this id.
    m.localId = context_.newUuid();
    // The 0 covers a missing choice; savePurchase calls validateForm first, so there both are set.
    m.contactId = s.selectedContact ? s.selectedContact->id : 0;
    m.locationId = s.selectedLocation ? s.selectedLocation->id : 0;
    m.status = s.status;
    m.exchangeRate = 1.0;
    m.purchases = s.purchaseLines;
    // Empty form texts leave the optional fields of the model unset, as do an empty payment list
    // and a missing date.
    if (!s.refNo.isEmpty())
        m.refNo = s.refNo;
    if (s.transactionDate)
        m.transactionDate = apiDateTime(*s.transactionDate);
    m.discountType = s.discountType;
    m.discountAmount = s.discountAmount;
    m.taxId = s.taxId;
    if (!s.shippingDetails.isEmpty())
        m.shippingDetails = s.shippingDetails;
    m.shippingCharges = s.shippingCharges;
    if (!s.notes.isEmpty())
        m.additionalNotes = s.notes;
    m.payTermNumber = s.payTermNumber;
    m.payTermType = s.payTermType;
    if (!s.payments.isEmpty())
        m.payment = s.payments;
    return m;
}

// Replaces the form's contents with a stored purchase. The fields are published only after the
// whole purchase has been converted; on any failure the earlier contents stay and only the error
// and the loading flag change.
QCoro::Task<void> PurchaseFormNotifier::loadPurchaseForEdit(qint64 purchaseId)
{
    // The notifier can be destroyed while the request is pending. The pointer turns null then, and
    // it is tested before members are used again after the wait.
    QPointer<PurchaseFormNotifier> self(this);
    commit(state().copyWith([](PurchaseFormState& s) {
        s.isLoading = true;
        s.errorMessage.reset();
    }), false);
    try {
        const PurchaseDetails details = co_await context_.loadPurchase(purchaseId);
        if (!self)
            co_return;
        const PurchaseData& p = details.data;
        // A supplier counts as missing only when both the id and the name are absent; either alone
        // is accepted. The throw ends in the handler below.
        if (p.contact.id == 0 && !p.contact.name)
            throw std::runtime_error("The purchase has no supplier.");
        if (!p.location.name || p.location.name->isEmpty())
            throw std::runtime_error("The purchase's location has no name.");
        Contact supplier;
        supplier.id = p.contact.id;
        supplier.name = p.contact.name;
        supplier.supplierBusinessName = p.contact.supplierBusinessName;
        Location location;
        location.id = int(p.location.id);
        location.name = *p.location.name;
        QList<PurchaseLineInput> lines;
        for (const PurchaseLine& l : p.purchaseLines) {
            PurchaseLineInput input = PurchaseLineInput::fromPurchaseLine(l);
            // The margin of the stored prices, as a line added here shows it.
            const double price = input.purchasePrice.value_or(0.0);
            // The lines aren't put through repriced, so the stored prices stay as they are until a
            // line is edited.
            input.profitMargin = price > 0.0 ? (input.sellingPriceIncTax.value_or(0.0) - price) / price * 100.0 : 0.0;
            lines.append(input);
        }
        QList<PaymentLine> payments;
        // The details model has a payment type of its own, so payments are converted through JSON;
        // the keys written there must be the ones PaymentLine reads.
        for (const purchase_details::PaymentLine& pay : p.paymentLines)
            payments.append(PaymentLine::fromJson(pay.toJson()));
        // Taken after the wait, so the copy is based on the state as it is now.
        PurchaseFormState next = state();
        next.purchaseId = p.id;
        next.selectedContact = supplier;
        next.selectedLocation = location;
        next.status = p.status;
        next.refNo = p.refNo.value_or(QString());
        // The date may come in ISO form or with a space between date and time. If neither format
        // fits, the date is left unset and buildPayload sends none.
        const QDateTime date = QDateTime::fromString(p.transactionDate, Qt::ISODate);
        const QDateTime spaced = QDateTime::fromString(p.transactionDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        next.transactionDate = date.isValid() ? std::optional<QDateTime>(date)
                               : spaced.isValid() ? std::optional<QDateTime>(spaced)
                                                  : std::nullopt;
        next.purchaseLines = lines;
        next.payments = payments;
        // The stored discount comes back with its type, so that a saved edit
        // keeps the discount and the totals it had.
        if (p.discountType == QStringLiteral("fixed") || p.discountType == QStringLiteral("percentage")) {
            next.discountType = p.discountType;
            next.discountAmount = p.discountAmount;
        } else {
            // Any other type resets both values, so no amount is left behind without a type that
            // explains it.
            next.discountType.reset();
            next.discountAmount = 0.0;
        }
        next.shippingCharges = numberOr(p.shippingCharges, 0.0);
        next.notes = p.additionalNotes.value_or(QString());
        next.taxId = p.tax ? std::optional<qint64>(p.tax->id) : std::nullopt;
        next.payTermNumber = p.payTermNumber;
        next.payTermType = p.payTermType;
        next.shippingDetails = p.shippingDetails.value_or(QString());
        next.isLoading = false;
        // The stored date counts as chosen, so the clock doesn't replace it.
        dateChosen_ = true;
        // Recomputes the totals from the loaded lines; they aren't copied from the stored
        // purchase.
        commit(std::move(next), true);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        logger().error(QStringLiteral("[PurchaseForm] Failed to load purchase %1: %2").arg(purchaseId).arg(QString::fromUtf8(e.what())));
        commit(state().copyWith([&](PurchaseFormState& s) {
            s.isLoading = false;
            s.errorMessage = QStringLiteral("Failed to load purchase data: ") + QString::fromUtf8(e.what());
        }), false);
    }
}

// Returns true once the purchase was stored. Each failure before that publishes its reason in the
// state and returns false, with the form's contents kept for another try.
QCoro::Task<bool> PurchaseFormNotifier::savePurchase()
{
    QPointer<PurchaseFormNotifier> self(this);
    if (!validateForm()) {
        // validateForm has already published the errors, so only the loading flag is left to
        // settle.
        commit(state().copyWith([](PurchaseFormState& s) { s.isLoading = false; }), false);
        co_return false;
    }
    // The form checks the right itself: a new purchase needs "purchase.create",
    // an edit "purchase.update".
    const std::optional<qint64> purchaseId = state().purchaseId;
    // The id was copied above because it decides both the right and, further down, between update
    // and create.
    const QString right = purchaseId ? QStringLiteral("purchase.update") : QStringLiteral("purchase.create");
    // A context without `can` skips this check. A refusal ends here, before any request is sent.
    if (context_.can && !context_.can(right)) {
        commit(state().copyWith([&](PurchaseFormState& s) {
            s.isLoading = false;
            s.errorMessage = QStringLiteral("An error occurred during save: Permission denied (%1).").arg(right);
        }), false);
        co_return false;
    }
    // A new purchase whose date was never chosen gets the moment of saving, not the moment the
    // form was opened.
    const bool dateNow = !dateChosen_ && !state().purchaseId;
    const QDateTime now = context_.now();
    // Has to come before buildPayload, which reads the date from the published state.
    commit(state().copyWith([&](PurchaseFormState& s) {
        s.isLoading = true;
        s.errorMessage.reset();
        if (dateNow)
            s.transactionDate = now;
    }), false);
    try {
        const PurchaseCreateModel model = buildPayload();
        if (purchaseId)
            co_await context_.updatePurchase(*purchaseId, model);
        else
            co_await context_.createPurchase(model);
    } catch (const ApiError& e) {
        // The request failed and the notifier is gone, so there is no state left to write the
        // error to.
        if (!self)
            co_return false;
        QString message = QStringLiteral("An error occurred during save: ") + e.message();
        // For a refused request the server's own message replaces the general one, if the response
        // has one; without it the general text stays.
        if (e.statusCode() == 403) {
            const QString server = e.response() ? e.response()->data.toObject().value(QStringLiteral("message")).toString()
                                                : QString();
            if (!server.isEmpty())
                message = server;
        }
        logger().error(QStringLiteral("savePurchase Error: ") + message);
        commit(state().copyWith([&](PurchaseFormState& s) {
            s.isLoading = false;
            s.errorMessage = message;
        }), false);
        co_return false;
    } catch (const std::exception& e) {
        // Takes the remaining errors, those that are no ApiError and so have neither status code
        // nor response.
        if (!self)
            co_return false;
        logger().error(QStringLiteral("savePurchase Error: Exception caught: ") + QString::fromUtf8(e.what()));
        commit(state().copyWith([&](PurchaseFormState& s) {
            s.isLoading = false;
            s.errorMessage = QStringLiteral("An error occurred during save: ") + QString::fromUtf8(e.what());
        }), false);
        co_return false;
    }
    // The purchase is stored even though the form is gone, so the result is still true.
    if (!self)
        co_return true;
    commit(state().copyWith([](PurchaseFormState& s) { s.isLoading = false; }), false);
    // Empties the form and its purchase id, so the next save creates a new purchase and doesn't
    // update this one again.
    initialize();
    co_return true;
}

const Provider<PurchaseFormNotifier> purchaseFormProvider{
    QStringLiteral("purchaseForm"),
    [](Ref& ref) {
        PurchaseRepository* repository = &ref.watch(purchaseRepositoryProvider);
        ProviderContainer* c = &ref.container();
        PurchaseFormContext context;
        context.createPurchase = [repository](PurchaseCreateModel m) { return repository->createPurchase(std::move(m)); };
        context.updatePurchase = [repository](qint64 id, PurchaseCreateModel m) {
            return repository->updatePurchase(id, std::move(m));
        };
        // Logs the id and then hands over the repository's result; errors pass through to
        // loadPurchaseForEdit.
        context.loadPurchase = [repository](qint64 id) -> QCoro::Task<PurchaseDetails> {
            logger().info(QStringLiteral("[Provider PRCH Details] Fetching details for ID: %1").arg(id));
            co_return co_await repository->getPurchaseDetails(id);
        };
        // Reads the business details at each call and keeps no copy, so rates that arrive after
        // the form was opened are used. Without details the list is empty and the order tax 0.
        context.taxRates = [c]() -> QList<QJsonObject> {
            const BusinessDetails* business = c->read(businessDetailsProvider).current();
            return business ? business->taxRates : QList<QJsonObject>{};
        };
        // Asked at the moment of saving, with the name of the right that savePurchase picked.
        context.can = [c](const QString& right) { return purchaseRightGranted(*c, right); };
        return std::make_unique<PurchaseFormNotifier>(std::move(context));
    },
    ProviderOptions{.autoDispose = true}};

#include "moc_purchase_form_notifier.cpp"
