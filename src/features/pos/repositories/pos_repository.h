#pragma once

#include "core/database/app_settings_dao.h"
#include "features/pos/models/sale_request.h"
#include "features/pos/repositories/cash_register_totals.h"
#include "features/sell/service/sell_creation_exception.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QDateTime>

#include <functional>
#include <optional>

class AppDatabase;
class SellService;

// What the sale repository needs of the running program.
struct PosRepositoryContext {
    // Whether the server can be reached, asked at the start of each call (not
    // known, or not set, counts as offline).
    std::function<bool()> online;
    // The signed-in user's id (whose open register takes an offline sale's payments).
    std::function<std::optional<qint64>()> currentUserId;
    // Asks for a queue pass, not forced and without waiting.
    std::function<void()> startSync;
    // Told the server id of a sale the server has just booked.
    std::function<void(qint64 serverId)> saleOnServer;
    // The clock; the current local time when not set.
    std::function<QDateTime()> now;
    // The settings key of the cart's saved copy. The transaction that stores
    // a new sale deletes it, and so does the one that records a sale on its
    // way to the server: a restart after either never brings the sold cart
    // back. Empty: there is no saved copy to clear.
    QString savedCartKey;
};

// Completes and updates sales: on the server when it can be reached, with a
// local copy of its answer; else, or when the server may have been out of
// reach during the attempt, in the local sales tables with a queued operation.
// Either way the caller gets a SellDetailsModel: a positive id is the server's,
// a negative one minus the local id of a sale kept here. A sale comes as a
// SaleRequest, read once by its maker: its body is what is sent and queued,
// its typed values what is stored here.
class PosRepository
{
public:
    static inline const QString kEntityType = QStringLiteral("Sell");
    // The settings that hold a final sale while its post is on its way, one a
    // sale, keyed by this prefix and the sale's reference: {"run": the
    // process's run id, "time": when the sale was made, "payload"}. Written
    // before the post, deleted in the transaction that stores the outcome; one
    // still there from a process that ended is a sale whose fate is unknown
    // (see recoverInterruptedSales).
    static inline const QString& kSaleInFlightPrefix = AppSettingsDao::kSaleInFlightPrefix;

    PosRepository(SellService& service, AppDatabase& db, CashRegisterTotals& registers, PosRepositoryContext context);

    QCoro::Task<SellDetailsModel> createSell(SaleRequest sale);
    QCoro::Task<SellDetailsModel> updateSell(qint64 id, SaleRequest sale);
    QCoro::Task<SellDetailsModel> pushSellUpdateToServer(qint64 serverId, SaleRequest sale);

    // "OFFLINE-" and the local time as yyMMdd-HHmmss.
    static QString localInvoiceNumber(const QDateTime& time);
    // The client reference ("terminal_invoice_no") of a new final sale: the
    // local invoice number and a random suffix, unique to this sale.
    static QString clientReference(const QDateTime& time);
    // What the payments leave in the drawer by kind: cash, card and the rest,
    // methods matched without regard to case; the change handed back comes out
    // of the cash first.
    static CashRegisterTotals::Amounts registerAmounts(const SaleRequest& sale);

    // The offline save on its own (the benchmark measures it). `sent`: an
    // attempt to post the sale was made, so the server may have it already;
    // the replay then asks before it posts.
    QCoro::Task<SellDetailsModel> createSellOfflineAndQueue(SaleRequest sale, QDateTime now, bool sent = false);

    // Every sale left on its way to the server by a process that ended (killed,
    // crashed, powered off between the post and the storing of its answer) is
    // kept as an offline sale and queued, so that the replay adopts the
    // server's copy or posts it: it is neither lost nor, with its cart brought
    // back and rung again, booked twice. Answers the sales kept.
    QCoro::Task<QList<SellDetailsModel>> recoverInterruptedSales();

private:
    QDateTime now() const;
    // `toRegister`: what a new sale adds to the cashier's open register here,
    // so that a shift closed later while offline still counts it.
    // `newSale`: the copy of a sale just created here, which also clears the
    // cart's saved copy and the sale's in-flight record.
    QCoro::Task<void> storeServerCopy(const SellDetailsModel& sale, QDateTime modified, bool lowerStock,
                                      std::optional<CashRegisterTotals::Amounts> toRegister = std::nullopt,
                                      bool newSale = false, QString reference = QString());
    QCoro::Task<void> recordSaleInFlight(const SaleRequest& sale, const QDateTime& time);
    QCoro::Task<void> clearSaleInFlight(QString reference);
    QCoro::Task<SellDetailsModel> updateSellOfflineAndQueue(SellDbEntity row, SaleRequest sale);
    QCoro::Task<SellDetailsModel> readBack(qint64 localId, const QString& missingText);

    // The one create and update path, shared with the replay of queued sales.
    SellService& service_;
    AppDatabase& db_;
    CashRegisterTotals& registers_;
    PosRepositoryContext context_;
};
