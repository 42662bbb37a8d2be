#pragma once

#include "features/purchases/models/purchase_create_model.h"
#include "features/purchases/models/purchase_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>

#include <functional>
#include <optional>

class AppDatabase;
class ProviderContainer;
class PurchaseApiService;

// What the repository needs at call time; the providers fill it, a test may
// give its own.
struct PurchaseRepositoryContext {
    // The signed-in user's id and business id; none when nobody is signed in.
    std::function<std::optional<std::pair<qint64, qint64>>()> signedInUser;
    std::function<bool()> isConnected;
    std::function<PurchaseApiService&()> service;
    // Asks the sync engine to start, not forced, not awaited.
    std::function<void()> startSync;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The one way purchases are saved here. Both writes work on this computer
// first and never call the server to save (an edit of a purchase not stored
// here fetches its server copy first): the purchase, its lines, the stock
// and prices of what was bought and the queued operation that tells the
// server are written in one transaction, so a failure leaves nothing.
//
// Every line must name a product, a variation (and a sub-unit, when given)
// stored here, else the save is refused naming it. A line counted in a
// sub-unit moves the stock by quantity x the sub-unit's multiplier; an edit
// takes out exactly what the stored lines put in, and keeps each line's lot
// number, dates and sub-unit. The order tax ("tax_id") counts in the totals.
class PurchaseRepository
{
public:
    PurchaseRepository(AppDatabase& db, PurchaseRepositoryContext context);

    // {"message", "localId" (the UUID), "localIntId" (the row id)}.
    QCoro::Task<QJsonObject> createPurchase(PurchaseCreateModel model);
    // `purchaseId` is the server id, or the negated row id of a purchase not
    // sent yet (whose pending create then carries the edit).
    // {"message", "localIntId"}.
    QCoro::Task<QJsonObject> updatePurchase(qint64 purchaseId, PurchaseCreateModel model);

    // From the server when it can be reached and the id is a server id; else,
    // or when the server fails, from the local tables.
    QCoro::Task<PurchaseDetails> getPurchaseDetails(qint64 purchaseId);
    // The local build; none when the purchase is not stored.
    QCoro::Task<std::optional<PurchaseDetails>> localPurchaseDetails(qint64 purchaseId);

    // The full refresh's recent purchases, in one transaction: stored ones are
    // updated in place (row id kept), new ones inserted; a purchase with an
    // unsent change here, or deleted here, is left alone. Answers the rows written.
    QCoro::Task<int> storeDownloadedPurchases(QList<PurchaseWithDetails> purchases);

private:
    AppDatabase& db_;
    PurchaseRepositoryContext context_;
};
