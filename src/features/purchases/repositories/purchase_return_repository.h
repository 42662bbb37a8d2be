#pragma once

#include "core/utils/app_exception.h"
#include "features/purchases/models/purchase_return.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>

class AppDatabase;
class PurchaseReturnService;

// What became of a submitted return: booked under `refNo`, as the server's
// answer said or, that answer lost, as the server's list of returns shows.
struct PurchaseReturnOutcome {
    QString refNo;
    std::optional<qint64> returnId;
    // The answer was lost and the return found booked all the same (by this
    // attempt or an earlier one).
    bool foundAfterLostAnswer = false;
};

// A return whose answer was lost and that could not yet be found or ruled
// out on the server: it may have been made. Nothing is sent for that purchase
// until a look-up says whether it was.
class PurchaseReturnUnconfirmed : public AppException
{
public:
    PurchaseReturnUnconfirmed(const QString& message, QString refNo) : AppException(message), refNo_(std::move(refNo)) {}
    const QString& refNo() const { return refNo_; }

private:
    QString refNo_;
};

// Purchase returns go to the server only: nothing is queued here. A return
// is sent under a reference of its own ("ref_no"), and a trace of it is kept
// here (app setting kUnconfirmedReturnsKey) from just before it is posted
// until the server's answer is known, so that a return whose answer was lost
// (a cut connection, a time-out, a success that cannot be read), even by a
// program killed meanwhile, is looked up by that reference before anything is
// sent again for its purchase. Once the server has booked a return, the goods
// that went back leave the local stock too (quantity x the multiplier of the
// line's sub-unit), as they left the server's.
class PurchaseReturnRepository
{
public:
    static inline const QString kUnconfirmedReturnsKey = QStringLiteral("purchase_returns_unconfirmed");

    // `db`: the local store of the traces and of the stock that follows a
    // return; none keeps no trace and leaves the stock alone.
    explicit PurchaseReturnRepository(std::function<PurchaseReturnService&()> service, AppDatabase* db = nullptr)
        : service_(std::move(service)), db_(db)
    {
    }

    QCoro::Task<PurchaseReturn> getOriginalPurchaseForReturn(qint64 purchaseId);
    // `request` carries its reference as "ref_no". `purchaseRefNo`: the
    // purchase's own reference, which the returns list names the return by.
    // `locationId` and `lines`: where the purchase was received and its lines
    // with their return quantities, whose stock is taken out once booked.
    // Throws PurchaseReturnUnconfirmed when the return may have been made,
    // any other failure when it surely was not.
    QCoro::Task<PurchaseReturnOutcome> createPurchaseReturn(QJsonObject request, std::optional<QString> purchaseRefNo = std::nullopt,
                                                            std::optional<qint64> locationId = std::nullopt,
                                                            QList<PurchaseReturnLine> lines = {});
    // Looks up every kept trace (of `purchaseId` only, when given): a return
    // found booked is answered and its stock taken out, one surely not booked
    // is forgotten, one that cannot be told yet stays. Never throws.
    QCoro::Task<QList<PurchaseReturnOutcome>> resolveUnconfirmed(std::optional<qint64> purchaseId = std::nullopt);
    // The references of the returns kept as unconfirmed (of `purchaseId` only, when given).
    QCoro::Task<QStringList> unconfirmedReferences(std::optional<qint64> purchaseId = std::nullopt);

private:
    QCoro::Task<QJsonArray> traces();
    QCoro::Task<void> storeTraces(QJsonArray traces);
    QCoro::Task<void> forget(QString refNo);
    // The return a trace names, booked; none when a readable list has none.
    QCoro::Task<std::optional<BookedPurchaseReturn>> lookUp(QJsonObject trace);
    // lookUp, a failure logged and said through `unreadable` (none is then answered).
    QCoro::Task<std::optional<BookedPurchaseReturn>> lookUpOrTell(QJsonObject trace, bool* unreadable);
    // A trace found booked: forgotten, its goods out of the local stock.
    QCoro::Task<PurchaseReturnOutcome> settleBooked(QJsonObject trace, BookedPurchaseReturn booked);
    QCoro::Task<void> takeOutOfStock(std::optional<qint64> locationId, QList<PurchaseReturnLine> lines);

    std::function<PurchaseReturnService&()> service_;
    AppDatabase* db_ = nullptr;
};
