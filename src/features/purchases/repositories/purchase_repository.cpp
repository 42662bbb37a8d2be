/*
 * Saves new and edited purchases into the local tables, queues the matching server operation, and
 * reads purchase details from the server or from those tables. The public coroutines check the
 * input, gather what the write needs into one struct and hand it to createIn or updateIn, which
 * run inside a single database transaction. Sync is asked to start only after that transaction, so
 * the queued operation is there to be found. Server requests stay outside the transactions. Inside
 * them, lines are resolved before any stock moves, and a StockMoveOwner for the row exists before
 * the first move.
 */
#include "features/purchases/repositories/purchase_repository.h"
#include "generated/failure_text.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/products/database/pending_stock.h"
#include "features/purchases/database/purchase_dao.h"
#include "features/purchases/database/purchase_writes.h"
#include "features/purchases/models/purchase_totals.h"
#include "features/purchases/service/purchase_api_service.h"

#include <QJsonDocument>
#include <QUuid>

namespace {

// Queued operations and stock moves are both filed under this name and the row id. updateIn finds
// a pending create only because createIn queued it with the same text.
const QString kEntity = QStringLiteral("Purchase");

QString payloadText(const PurchaseCreateModel& model)
{
    return QString::fromUtf8(QJsonDocument(model.toJson()).toJson(QJsonDocument::Compact));
}

// The header columns a save writes from the model and its totals.
void fillHeader(PurchasesTableCompanion& c, const PurchaseCreateModel& m, const PurchaseTotals& t, const QDateTime& now)
{
    // Payments, the transaction date and the local and server ids are left to the callers, since a
    // create and an edit treat them differently.
    c.locationId = m.locationId;
    c.contactId = m.contactId;
    c.status = m.status;
    c.refNo = m.refNo;
    c.taxId = m.taxId;
    c.discountType = m.discountType;
    c.discountAmount = m.discountAmount;
    c.shippingDetails = m.shippingDetails;
    c.shippingCharges = m.shippingCharges;
    c.additionalNotes = m.additionalNotes;
    c.exchangeRate = m.exchangeRate;
    c.payTermNumber = m.payTermNumber;
    c.payTermType = m.payTermType;
    c.totalBeforeTax = t.totalBeforeTax;
    c.taxAmount = std::optional<double>(t.taxAmount);
    c.finalTotal = t.finalTotal;
    // Both writes pass through here, so an edit marks the row as changed again.
    c.needsSync = true;
    c.lastModifiedOffline = std::optional<QDateTime>(now);
}

// The lines' stock in and their prices written, for row `id`.
void applyLinesIn(Connection& c, qint64 id, qint64 locationId, const QList<purchase_writes::ResolvedLine>& lines)
{
    // The header row must exist already, as the lines carry its id. In an edit the old lines and
    // their stock must be gone first, or the goods would count twice.
    PurchaseLineDao::insertAllIn(c, purchase_writes::lineRows(id, lines));
    // Every line was resolved against the stored variations and units before:
    // the stock moves by what was resolved, without reading the lines back.
    purchase_writes::addStockIn(c, lines, locationId);
    purchase_writes::writePricesIn(c, lines);
}

// Gathered before the transaction, so that the write itself asks neither the context nor the
// clock.
struct CreateInput {
    PurchaseCreateModel model;
    qint64 businessId = 0;
    qint64 userId = 0;
    QDateTime now;
};

// Writes the header, then the lines with their stock and prices, then the queued operation, and
// answers the new row id. A throw at a later step undoes the earlier ones with the transaction.
qint64 createIn(Connection& c, const CreateInput& in)
{
    const PurchaseCreateModel& m = in.model;
    // Resolving comes first: a line that names something not stored here is refused before a row
    // exists.
    const QList<purchase_writes::ResolvedLine> lines = purchase_writes::resolveLinesIn(c, m.purchases);
    const PurchaseTotals totals = purchaseTotals(m, purchase_writes::orderTaxPercentIn(c, m.taxId));
    // A date text that cannot be parsed becomes the time of the save; a missing date was already
    // refused in createPurchase.
    const QDateTime date = purchase_writes::parseLocalDateTime(m.transactionDate).value_or(in.now);
    // What the payments made with it cover, so that the list and the details
    // read here show it paid, partly paid or due before the server answers.
    const QList<PaymentLine> payments = m.payment.value_or(QList<PaymentLine>{});
    auto row = PurchasesTableCompanion::insert(in.businessId, m.locationId, m.contactId, m.status,
                                               purchase_writes::paymentStatusOf(payments, totals.finalTotal), date,
                                               m.exchangeRate, in.userId, totals.totalBeforeTax, totals.finalTotal);
    fillHeader(row, m, totals, in.now);
    row.paymentLines = purchase_writes::storedPaymentsText(payments);
    row.localId = m.localId;
    // Empty until the server has given an id. updateIn tests this field to choose between queuing
    // an update and rewriting the pending create.
    row.serverId = std::optional<qint64>();
    row.isSynced = false;
    row.isDeletedLocally = false;
    const qint64 id = PurchaseDao::insertIn(c, row);
    if (!PurchaseDao::byIdIn(c, id))
        throw AppException(QStringLiteral("Failed to retrieve purchase after insertion."));
    // The stock it adds stays through downloads until its create is sent.
    const StockMoveOwner stockOwner(c, kEntity, id);
    applyLinesIn(c, id, m.locationId, lines);
    QueuedOperationDao::addOperationIn(
        c, QueuedOperationsTableCompanion::insert(QStringLiteral("createPurchase"), kEntity, id,
                                                  std::optional<QString>(payloadText(m))));
    return id;
}

struct UpdateInput {
    qint64 purchaseId = 0; // server id, or the negated row id
    PurchaseCreateModel model;
    std::optional<PurchaseData> serverCopy; // stored first when the purchase is not
    QDateTime now;
};

// Answers the row id.
qint64 updateIn(Connection& c, const UpdateInput& in)
{
    // The sign picks the lookup: -42 means row 42, while 42 means server id 42. Zero takes the
    // server id way.
    std::optional<DbPurchase> stored =
        in.purchaseId < 0 ? PurchaseDao::byIdIn(c, -in.purchaseId) : PurchaseDao::byServerIdIn(c, in.purchaseId);
    // Stored inside this transaction, so a refused edit leaves no copy behind, and the steps below
    // have old lines whose stock they can reverse.
    if (!stored && in.serverCopy)
        stored = PurchaseDao::byIdIn(c, purchase_writes::storeServerCopyIn(c, *in.serverCopy));
    if (!stored)
        throw AppException(QStringLiteral("Purchase with Server ID %1 not found in local database for update.").arg(in.purchaseId));
    const qint64 id = stored->id;
    PurchaseCreateModel m = in.model;
    // The purchase keeps its own reference whatever the form sends.
    if (stored->localId)
        m.localId = stored->localId;
    if (!m.transactionDate)
        throw l10n::failure([](const S& s) { return s.purchaseScreens_failure_noDate(); });
    // The new lines are resolved while the old ones still stand, so a bad line stops the edit
    // before any stock moves.
    const QList<purchase_writes::ResolvedLine> lines = purchase_writes::resolveLinesIn(c, m.purchases);
    const PurchaseTotals totals = purchaseTotals(m, purchase_writes::orderTaxPercentIn(c, m.taxId));

    // Lives to the end of the function, so the reversal and the new stock both fall under this
    // purchase.
    const StockMoveOwner stockOwner(c, kEntity, id);
    // Takes the old lines out at the location they came in at, which the edit may change. A
    // purchase of 10 pieces at location 1, edited to 7 at location 2, moves location 1 by -10 here
    // and location 2 by +7 in applyLinesIn. The stored lines have to be read before deleteLinesIn
    // removes them.
    purchase_writes::moveStockIn(c, PurchaseLineDao::linesOfIn(c, id), stored->locationId, -1.0);
    logger().info(QStringLiteral("Reversed old stock for purchase local ID: %1").arg(id));

    // Starting from the stored row lets columns that are not set below keep their values.
    PurchasesTableCompanion row = stored->toCompanion();
    fillHeader(row, m, totals, in.now);
    // Unlike in a create, a date that cannot be parsed keeps the stored one.
    row.transactionDate = purchase_writes::parseLocalDateTime(m.transactionDate).value_or(stored->transactionDate);
    // The edit's payments replace the stored ones; an edit that sends none
    // leaves them (the server keeps its payments then too). The status
    // follows the new total either way, once the payments are known.
    if (m.payment && !m.payment->isEmpty()) {
        row.paymentLines = purchase_writes::storedPaymentsText(*m.payment);
        row.paymentStatus = purchase_writes::paymentStatusOf(*m.payment, totals.finalTotal);
    } else if (stored->paymentLines) {
        // Stored payments of 60 that covered a total of 60 are judged again when the edit raises
        // it to 100. With no payments sent and none stored, neither branch runs and the stored
        // status stays.
        row.paymentStatus = purchase_writes::paymentStatusOf(purchase_writes::storedPayments(stored->paymentLines), totals.finalTotal);
    }
    // Blanked again after toCompanion, so the stored values of these three are not handed to
    // replaceIn.
    row.type = Value<QString>();
    row.isSynced = Value<bool>();
    row.isDeletedLocally = Value<bool>();
    PurchaseDao::replaceIn(c, id, row);
    // Lines are replaced as a set, not matched one by one; without this the purchase would hold
    // old and new lines together.
    PurchaseLineDao::deleteLinesIn(c, id);
    applyLinesIn(c, id, m.locationId, lines);
    logger().info(QStringLiteral("Applied new stock for purchase local ID: %1").arg(id));
    if (!PurchaseDao::byIdIn(c, id))
        throw AppException(QStringLiteral("Failed to retrieve purchase after update."));

    // The server knows this purchase, so each edit queues a further update that carries the server
    // id as text.
    if (stored->serverId) {
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(QStringLiteral("updatePurchase"), kEntity, id,
                                                      std::optional<QString>(payloadText(m)),
                                                      std::optional<QString>(QString::number(*stored->serverId))));
        return id;
    }
    // Not sent yet: its pending create carries the edit. A create already
    // being sent gets an update that waits for the server id.
    for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kEntity, id)) {
        // The payload holds the whole model, so a second edit before sending simply replaces the
        // first and one create remains in the queue.
        if (op.operationType == QLatin1String("createPurchase") && op.status == QueuedOperation::kStatusPending) {
            QueuedOperationDao::setPayloadIn(c, op.id, payloadText(m));
            logger().info(QStringLiteral("[PurchaseRepository] Rewrote the pending create of purchase %1.").arg(id));
            return id;
        }
    }
    // No server id is passed here, unlike in the update above, because the row has none yet.
    QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(QStringLiteral("updatePurchase"), kEntity,
                                                                                id, std::optional<QString>(payloadText(m))));
    return id;
}

} // namespace

// The database is held by reference and must outlive the repository; the context is moved in and
// owned.
PurchaseRepository::PurchaseRepository(AppDatabase& db, PurchaseRepositoryContext context)
    : db_(db), context_(std::move(context))
{
}

QCoro::Task<QJsonObject> PurchaseRepository::createPurchase(PurchaseCreateModel model)
{
    try {
        // Settled before the input is built, so that the row and the answer carry the same
        // reference.
        if (!model.localId)
            model.localId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A missing callback counts as nobody signed in.
        const auto user = context_.signedInUser ? context_.signedInUser() : std::nullopt;
        if (!user)
            throw l10n::failure([](const S& s) { return s.purchaseScreens_failure_notSignedIn(); });
        if (!model.transactionDate)
            throw l10n::failure([](const S& s) { return s.purchaseScreens_failure_noDate(); });
        // The context gives the user id first and the business id second, while CreateInput starts
        // with the business id. Both are qint64, so a mix-up would still compile.
        CreateInput input{model, user->second, user->first, context_.now()};
        const qint64 id = co_await db_.transaction([](Connection& c, const CreateInput& in) { return createIn(c, in); }, input);
        logger().info(QStringLiteral("[PurchaseRepository] Saved purchase locally with internal ID: %1 and logical ID: %2")
                          .arg(id)
                          .arg(*model.localId));
        logger().info(QStringLiteral("[PurchaseRepository] Queued 'createPurchase' operation for local int ID: %1").arg(id));
        if (context_.startSync)
            context_.startSync();
        // JSON numbers are doubles, hence the cast; row ids stay exact up to 2^53.
        co_return QJsonObject{{QStringLiteral("message"), QStringLiteral("Purchase created offline and queued for sync.")},
                              {QStringLiteral("localId"), *model.localId},
                              {QStringLiteral("localIntId"), double(id)}};
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PurchaseRepository] Error creating/queuing purchase: ") + exceptionMessage(e));
        throw;
    }
}

QCoro::Task<QJsonObject> PurchaseRepository::updatePurchase(qint64 purchaseId, PurchaseCreateModel model)
{
    logger().info(QStringLiteral("[PurchaseRepository] Updating purchase (Server ID: %1) - OFFLINE-FIRST...").arg(purchaseId));
    try {
        UpdateInput input{purchaseId, std::move(model), std::nullopt, context_.now()};
        // A negated row id names a purchase saved here, so only a server id can need the fetch. It
        // happens before the transaction, which would otherwise stay open during a network wait.
        // If the request fails, the edit ends with nothing written.
        if (purchaseId > 0) {
            const bool stored = (co_await db_.dao<PurchaseDao>().getPurchaseByServerId(purchaseId)).has_value();
            // Never stored here (older than the recent download): the server's copy comes first.
            if (!stored && context_.service) {
                const PurchaseDetails copy = co_await context_.service().getPurchaseDetails(purchaseId);
                input.serverCopy = copy.data;
            }
        }
        const qint64 id = co_await db_.transaction([](Connection& c, const UpdateInput& in) { return updateIn(c, in); }, input);
        logger().info(QStringLiteral("[PurchaseRepository] Updated purchase locally with internal ID: %1").arg(id));
        if (context_.startSync)
            context_.startSync();
        co_return QJsonObject{{QStringLiteral("message"), QStringLiteral("Purchase update saved offline and queued for sync.")},
                              {QStringLiteral("localIntId"), double(id)}};
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PurchaseRepository] Error updating/queuing purchase: ") + exceptionMessage(e));
        throw;
    }
}

QCoro::Task<std::optional<PurchaseDetails>> PurchaseRepository::localPurchaseDetails(qint64 purchaseId)
{
    co_return co_await db_.run([purchaseId](Connection& c) { return purchase_writes::localDetailsIn(c, purchaseId); });
}

QCoro::Task<PurchaseDetails> PurchaseRepository::getPurchaseDetails(qint64 purchaseId)
{
    // Without a connection callback the repository counts as offline.
    const bool online = context_.isConnected && context_.isConnected();
    logger().info(QStringLiteral("[PurchaseRepo] getPurchaseDetails (ID: %1) - Online: %2")
                      .arg(purchaseId)
                      .arg(online ? QStringLiteral("true") : QStringLiteral("false")));
    if (online && purchaseId > 0 && context_.service) {
        // Carries the message out of the handler: C++ allows no co_await inside a catch block, and
        // the fallback has to await the database.
        QString serverError;
        try {
            co_return co_await context_.service().getPurchaseDetails(purchaseId);
        } catch (const std::exception& e) {
            serverError = exceptionMessage(e);
        }
        logger().error(QStringLiteral("[PurchaseRepo] API getPurchaseDetails failed: ") + serverError
                       + QStringLiteral(". Falling back to local DB."));
        std::optional<PurchaseDetails> local = co_await localPurchaseDetails(purchaseId);
        if (local)
            co_return *local;
        // Neither source had the purchase, so the caller gets the server's message and not the
        // offline text.
        throw AppException(serverError);
    }
    // Reached when offline, without a service, or for an id that is not a server id.
    std::optional<PurchaseDetails> local = co_await localPurchaseDetails(purchaseId);
    if (!local)
        throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_offlineDetails(QString::number(purchaseId)); });
    co_return *local;
}

QCoro::Task<int> PurchaseRepository::storeDownloadedPurchases(QList<PurchaseWithDetails> purchases)
{
    // One transaction spans the whole list, so an exception that leaves storeDownloadedIn undoes
    // the entire batch.
    co_return co_await db_.transaction(
        [](Connection& c, const QList<PurchaseWithDetails>& list) { return purchase_writes::storeDownloadedIn(c, list); },
        purchases);
}
