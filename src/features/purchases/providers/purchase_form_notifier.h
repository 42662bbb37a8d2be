#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "features/purchases/models/purchase_records.h"
#include "features/purchases/providers/purchase_form_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>

#include <functional>

// What the purchase form reaches at call time; the provider fills it from the
// repository, the business profile and the permission profile, a test gives
// its own.
struct PurchaseFormContext {
    std::function<QCoro::Task<QJsonObject>(PurchaseCreateModel)> createPurchase;
    std::function<QCoro::Task<QJsonObject>(qint64, PurchaseCreateModel)> updatePurchase;
    std::function<QCoro::Task<PurchaseDetails>(qint64)> loadPurchase;
    // The business's tax rates ({"id", "name", "amount"}); empty while not loaded.
    std::function<QList<QJsonObject>()> taxRates;
    // Whether the signed-in user holds a right ("purchase.create", "purchase.update").
    std::function<bool(const QString&)> can;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    std::function<QString()> newUuid;
};

// The only writer of the purchase form: header fields, product lines and
// their prices, payments, the totals after every change that moves them,
// loading a stored purchase for editing and saving through the repository
// (which stores it here and queues it for the server).
class PurchaseFormNotifier : public Notifier<PurchaseFormState>
{
    Q_OBJECT
public:
    explicit PurchaseFormNotifier(PurchaseFormContext context);

    void initialize();
    void setStatus(const QString& status);
    void setRefNo(const QString& refNo);
    void setTransactionDate(const QDateTime& date);
    // A new purchase whose date was not chosen shows the time it is now (it
    // is dated when saved): the screen calls this as the clock moves.
    void followClock();
    void setContact(std::optional<Contact> contact);
    void setLocation(std::optional<Location> location);
    void setPayTermNumber(std::optional<qint64> number);
    void setPayTermType(std::optional<QString> type);
    void setNotes(const QString& notes);
    void setShippingDetails(const QString& details);
    void setShippingCharges(double charges);
    void setOverallTax(std::optional<qint64> taxId);
    void setDiscountType(std::optional<QString> type);
    void setDiscountAmount(double amount);

    void addLineItemWithProduct(const PurchaseProductChoice& choice);
    // Several choices at once (every variation of a product): one new state.
    void addLineItemsWithProducts(const QList<PurchaseProductChoice>& choices);
    void updateLineItem(int index, const PurchaseLineInput& line);
    void removeLineItem(int index);
    void addPayment();
    void updatePayment(int index, const PaymentLine& payment);
    void removePayment(int index);

    // The order tax on `amount`: 0 without a tax or with one the business does not have.
    double orderTaxAmount(double amount) const;
    // The order discount as money for the state's subtotal.
    double orderDiscount() const;
    // Sum of the payments' amounts (unreadable ones count 0).
    double paidAmount() const;

    QCoro::Task<void> loadPurchaseForEdit(qint64 purchaseId);
    // True when the purchase was handed to the repository without failure.
    QCoro::Task<bool> savePurchase();

    // The payload of the current form (a new local id each time).
    PurchaseCreateModel buildPayload() const;
    // Local "yyyy-MM-dd HH:mm:ss".
    static QString apiDateTime(const QDateTime& dt);
    // A line with its price after discount, price with tax and margin worked out.
    static PurchaseLineInput repriced(const PurchaseLineInput& line);
    // The order tax of the rate `taxId` on `amount` (0 without one, or without that rate).
    double orderTaxFor(std::optional<qint64> taxId, double amount) const;
    // The totals of `state` (subtotal, total tax, grand total) with `orderTax` for the taxable amount.
    static PurchaseFormState withTotals(PurchaseFormState state, const std::function<double(double)>& orderTax);

private:
    PurchaseFormState addChoice(PurchaseFormState state, const PurchaseProductChoice& choice);
    void commit(PurchaseFormState next, bool totals);
    bool validateForm();

    PurchaseFormContext context_;
    // Whether the date was chosen (or loaded): a new purchase whose date
    // nobody chose is dated when it is saved, not when the form was reset.
    bool dateChosen_ = false;
};

// The form behind the purchase form screen; dropped when no screen holds it,
// so a form opened later starts afresh.
extern const Provider<PurchaseFormNotifier> purchaseFormProvider;
