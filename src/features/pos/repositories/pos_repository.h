#pragma once

#include "features/pos/repositories/cash_register_totals.h"
#include "features/sell/service/sell_creation_exception.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>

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
};

// Completes and updates sales: on the server when it can be reached, with a
// local copy of its answer; else, or when the server may have been out of
// reach during the attempt, in the local sales tables with a queued operation.
// Either way the caller gets a SellDetailsModel: a positive id is the server's,
// a negative one minus the local id of a sale kept here.
class PosRepository
{
public:
    static inline const QString kEntityType = QStringLiteral("Sell");

    PosRepository(SellService& service, AppDatabase& db, CashRegisterTotals& registers, PosRepositoryContext context);

    QCoro::Task<SellDetailsModel> createSell(QJsonObject payload);
    QCoro::Task<SellDetailsModel> updateSell(qint64 id, QJsonObject payload);
    QCoro::Task<SellDetailsModel> pushSellUpdateToServer(qint64 serverId, QJsonObject payload);

    // "OFFLINE-" and the local time as yyMMdd-HHmmss.
    static QString localInvoiceNumber(const QDateTime& time);
    // The client reference ("terminal_invoice_no") of a new final sale: the
    // local invoice number and a random suffix, unique to this sale.
    static QString clientReference(const QDateTime& time);
    // From "final_total" and "payments", with a tolerance of 0.001.
    static QString inferPaymentStatus(const QJsonObject& payload);
    // What the payments leave in the drawer by kind: cash, card and the rest,
    // methods matched without regard to case; the change handed back comes out
    // of the cash first.
    static CashRegisterTotals::Amounts registerAmounts(const QJsonObject& payload);

    // The offline save on its own (the benchmark measures it).
    QCoro::Task<SellDetailsModel> createSellOfflineAndQueue(QJsonObject payload, QDateTime now);

private:
    QDateTime now() const;
    // `toRegister`: what a new sale adds to the cashier's open register here,
    // so that a shift closed later while offline still counts it.
    QCoro::Task<void> storeServerCopy(const SellDetailsModel& sale, QDateTime modified, bool lowerStock,
                                      std::optional<CashRegisterTotals::Amounts> toRegister = std::nullopt);
    QCoro::Task<SellDetailsModel> updateSellOfflineAndQueue(SellDbEntity row, QJsonObject payload);
    QCoro::Task<SellDetailsModel> readBack(qint64 localId, const QString& missingText);

    // The one create and update path, shared with the replay of queued sales.
    SellService& service_;
    AppDatabase& db_;
    CashRegisterTotals& registers_;
    PosRepositoryContext context_;
};
