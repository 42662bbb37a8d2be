#pragma once

#include "features/pos/providers/cart_notifier.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/sell/models/sell_details_model.h"
#include "features/sell/repositories/sell_repository.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

class PosSettingsRepository;

// What the sale actions use of the running program, read at each call.
struct PosActionsContext {
    std::function<CartNotifier&()> cart;
    std::function<std::optional<int>()> selectedLocationId;
    std::function<std::optional<SellDetailsModel>()> editingSale;
    std::function<void()> clearEditingSale;
    std::function<PosRepository&()> repository;
    PosSettingsRepository* settings = nullptr;
    // GET "/customers/<id>/overdue".
    std::function<QCoro::Task<QJsonObject>(qint64)> customerOverdue;
    // The full details of a server sale, for the receipt; none: the created sale serves.
    std::function<QCoro::Task<std::optional<SellDetailsModel>>(qint64)> fetchSellDetails;
    // Posts a small unrecorded remainder of a sale tendered in full; none when nothing was posted.
    std::function<QCoro::Task<std::optional<SettledResidual>>(qint64, QList<QJsonObject>, double)> settleResidual;
    // Tells the cashier something the sale did on its own (a settled remainder).
    std::function<void(QString)> notice;
    // Lowers the stock the product pages show.
    std::function<void(int productId, int variationId, int locationId, double quantity)> lowerShownStock;
    // Register totals read again, unsynced sales reloaded (without waiting).
    std::function<void()> afterSave;
    // A forced sync, without waiting.
    std::function<void()> forceSync;
};

// The one place where the cart becomes a sale: completion, draft, quotation,
// and the update of a stored sale loaded for editing.
class PosActions
{
public:
    explicit PosActions(PosActionsContext context) : context_(std::move(context)) {}

    QCoro::Task<SellDetailsModel> finalizeAndCreateSell(QList<QJsonObject> payments);
    QCoro::Task<SellDetailsModel> saveAsDraft();
    QCoro::Task<SellDetailsModel> saveAsQuotation();
    // Throws when the customer has overdue invoices (the last known count when offline).
    QCoro::Task<void> checkCustomerOverdue(qint64 customerId);
    // The server's overdue figures of a customer ("count", "amount"); a
    // failure reaches the caller.
    QCoro::Task<QJsonObject> customerOverdue(qint64 customerId) { return context_.customerOverdue(customerId); }
    QCoro::Task<SellDetailsModel> updateSell(SellDetailsModel sale, std::optional<QString> status);

    // Each payment gets the id of an existing payment of the same method, each
    // existing payment at most once, in order; the rest go as new payments.
    static QList<QJsonObject> withPaymentIds(const QList<QJsonObject>& payments, const QList<PaymentLine>& existing);

private:
    QCoro::Task<SellDetailsModel> saveUnpaid(const QString& status);
    QCoro::Task<SellDetailsModel> finishEdit(SellDetailsModel sale, QString status,
                                             std::optional<QList<QJsonObject>> payments);
    QCoro::Task<void> afterSale(const SellDetailsModel& sale, int locationId, bool lowersStock);

    PosActionsContext context_;
};
