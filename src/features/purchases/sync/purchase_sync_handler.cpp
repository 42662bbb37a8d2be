/*
 * Replays queued purchase operations against the server and writes the result into the local rows.
 * A create may have been booked by an earlier attempt whose answer was lost, so it is looked up by
 * its reference before it is sent again, and an unclear look-up stops the attempt. An update needs
 * the server id that the create stores, and waits until there is one; a delete removes the local
 * rows only after the server's. The registration at the end ties this handler to its entity and
 * adds two initial steps, one for unsettled returns and one for the latest purchases.
 */
#include "features/purchases/sync/purchase_sync_handler.h"

#include "core/database/app_database.h"
#include "core/database/booked_copy.h"
#include "core/database/connection.h"
#include "core/entity/entity_kit.h"
#include "core/http/api_error.h"
#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "features/purchases/database/purchase_dao.h"
#include "features/purchases/database/purchase_lines_table.h"
#include "features/purchases/database/purchases_table.h"
#include "features/purchases/models/purchase_create_model.h"
#include "features/purchases/models/purchase_records.h"
#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/providers/purchase_return_providers.h"
#include "features/purchases/repositories/purchase_return_repository.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/purchases/service/purchase_api_service.h"

#include <QJsonDocument>
#include "generated/failure_text.h"

namespace {

// Used both to register the handler and to name the entity for the booked copy, so the two cannot
// drift apart.
const QString kPurchaseEntity = QStringLiteral("Purchase");

// Text that does not parse and JSON that is no object, such as an array, are both refused here,
// before a request is made.
PurchaseCreateModel decodeModel(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw DataFormatError(QStringLiteral("The queued purchase payload is not a JSON object."));
    return PurchaseCreateModel::fromJson(doc.object());
}

// The whole text must be a number, apart from blanks around it: " 42 " gives 42, "42a" and an
// empty text throw. `what` is the start of the error text, and the offending text is added to it.
qint64 serverIdText(const QString& text, const QString& what)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw DataFormatError(what + text);
    return id;
}

// Row `id` now is the server's purchase `serverId`. A copy of that purchase
// that a download stored meanwhile (it holds the server id, not this row's
// reference) gives way: this row carries the stock and the reference.
// What the server's answer says of a purchase that the row should hold too:
// its payment status (worked out from its payments there) and the reference
// it numbered the purchase with when none was entered.
void takeAnswerInto(PurchasesTableCompanion& row, const QJsonObject& answer, bool hasRefNo)
{
    // Either spelling is accepted, and the first one that holds text wins. When neither does, the
    // field is not set in `row`.
    for (const char* key : {"paymentStatus", "payment_status"}) {
        const QJsonValue v = answer.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty()) {
            row.paymentStatus = v.toString();
            break;
        }
    }
    // A reference the purchase already has is kept; the server's number only fills a gap.
    if (hasRefNo)
        return;
    for (const char* key : {"refNo", "ref_no"}) {
        const QJsonValue v = answer.value(QLatin1String(key));
        // The trim is only for the test: a reference of blanks counts as none, but one with text
        // is stored just as the server sent it.
        if (v.isString() && !v.toString().trimmed().isEmpty()) {
            row.refNo = std::optional<QString>(v.toString());
            break;
        }
    }
}

// Runs on the connection of the caller's transaction, so that the check for another row and the
// writes belong together. Say row 5 was booked as 90 under reference "A" and row 8 already holds
// 90: with no reference in row 8, or "A", the booking goes on; with "B" it throws before anything
// is written. When `reference` is none, any reference in the other row counts as a different one.
void markCreatedIn(Connection& c, qint64 id, qint64 serverId, const std::optional<QString>& reference, const QJsonObject& answer)
{
    // A copy a download stored meanwhile is this purchase only when it names
    // no other reference of its own.
    if (const auto other = PurchaseDao::byServerIdIn(c, serverId); other && other->id != id && other->localId
                                                                   && other->localId != reference)
        throw LocalSyncFault(QStringLiteral("Purchase %1 of the server is stored here as another purchase (%2).")
                               .arg(serverId)
                               .arg(other->id));
    // Describes where the purchase lives: its table and key, and the lines table, whose
    // "transaction_id" refers to that key.
    booked_copy::RecordLinks links;
    links.table = purchasesTable.name();
    links.key = QStringLiteral("id");
    links.entityType = kPurchaseEntity;
    links.parts = {{purchaseLinesTable.name(), QStringLiteral("transaction_id")}};
    booked_copy::markBooked(c, links, id, serverId, [&] {
        // The server id and the two flags are set in one update, so the row is not seen with an id
        // but still marked as unsynced.
        PurchasesTableCompanion done;
        done.serverId = std::optional<qint64>(serverId);
        done.isSynced = true;
        done.needsSync = false;
        // Read again here, inside the transaction, because the reference may have been entered
        // since the operation was queued. A blank one counts as missing, so the server's number
        // can take its place.
        const auto row = PurchaseDao::byIdIn(c, id);
        takeAnswerInto(done, answer, row && row->refNo && !row->refNo->trimmed().isEmpty());
        PurchaseDao::updateColumnsIn(c, id, done);
    });
}

} // namespace

// True means the operation is finished, false that it must be tried again later, and an exception
// that the attempt failed. An unknown type throws, since answering true would drop it unsent.
QCoro::Task<bool> PurchaseSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Purchase Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createPurchase"))
        co_return co_await createPurchase(op);
    if (op.operationType == QLatin1String("updatePurchase"))
        co_return co_await updatePurchase(op);
    if (op.operationType == QLatin1String("deletePurchase"))
        co_return co_await deletePurchase(op);
    throw LocalSyncFault(QStringLiteral("Unsupported Purchase operation: ") + op.operationType);
}

// Meant to be repeated without booking twice. There are three ways to the server id, tried in this
// order: the local row has it, a look-up finds it, or the purchase is sent.
QCoro::Task<bool> PurchaseSyncHandler::createPurchase(const QueuedOperation& op)
{
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for createPurchase"));
    const PurchaseCreateModel model = decodeModel(*op.payload);
    logger().info(QStringLiteral("Syncing 'createPurchase' for local int ID %1").arg(op.localEntityId));
    AppDatabase& db = ref_.read(localDatabaseProvider);
    const std::optional<DbPurchase> row = co_await ref_.read(purchaseDaoProvider).getPurchaseByLocalIntId(op.localEntityId);
    // An earlier run has already stored the result, so nothing is sent or written. A missing row
    // does not stop here.
    if (row && row->serverId) {
        logger().info(QStringLiteral("Purchase %1 already has server ID %2.").arg(op.localEntityId).arg(*row->serverId));
        co_return true;
    }
    // A blank reference counts as none, since a look-up by it could not single out one purchase.
    const std::optional<QString> reference =
        model.localId && !model.localId->trimmed().isEmpty() ? model.localId : std::nullopt;

    std::optional<qint64> serverId;
    // Stays empty when the purchase is adopted through a look-up; takeAnswerInto then finds
    // nothing, and the row keeps its payment status and reference.
    QJsonObject created;
    // The look-up costs a request, so it is made only when an earlier attempt may have arrived. If
    // it fails, bookedId throws and the create below is not reached.
    if (reference && entity_kit::mayHaveReachedServer(op))
        serverId = co_await bookedId(op, *reference);
    if (!serverId) {
        // The reference travels with the purchase, so that the server and a
        // later look-up can tell it is booked.
        created = co_await ref_.read(purchaseServiceProvider).createPurchase(model);
        // A missing or null id is tolerated for now, as the reference can still find it; an id of
        // another type, such as "90" in quotes, means that the reply is not understood.
        const QJsonValue id = created.value(QStringLiteral("id"));
        if (!id.isUndefined() && !id.isNull() && !id.isDouble())
            throw DataTypeError(QStringLiteral("the created purchase's 'id' is not a number"));
        if (id.isDouble())
            serverId = qint64(id.toDouble());
        else if (reference)
            serverId = co_await bookedId(op, *reference);
        if (!serverId)
            throw LocalSyncFault(QStringLiteral("Sync failed: Server ID missing in API response for local int ID %1.")
                                   .arg(op.localEntityId));
    }
    // A plain copy for the lambda to capture by value, together with the local id, so that the
    // work holds no reference to `op`; the reference and the answer reach it as arguments.
    const qint64 id = *serverId;
    auto work = [localId = op.localEntityId, id](Connection& c, const std::optional<QString>& ref, const QJsonObject& answer) {
        markCreatedIn(c, localId, id, ref, answer);
    };
    co_await db.transaction(work, reference, created);
    logger().info(QStringLiteral("Successfully synced purchase local_int_id %1 with serverId %2.").arg(op.localEntityId).arg(id));
    co_return true;
}

// Three outcomes: the id when the purchase is booked, none when the server's list lacks it, and a
// TransientSyncError when that cannot be told. The last must not be folded into none, because
// createPurchase sends the purchase on none.
QCoro::Task<std::optional<qint64>> PurchaseSyncHandler::bookedId(const QueuedOperation& op, QString reference)
{
    QString failure;
    try {
        const std::optional<qint64> booked = co_await ref_.read(purchaseServiceProvider).findPurchaseByReference(reference);
        if (booked)
            logger().info(QStringLiteral("[PurchaseSync] Purchase %1 is already on the server as %2 (reference %3); adopting it.")
                              .arg(op.localEntityId)
                              .arg(*booked)
                              .arg(reference));
        co_return booked;
    } catch (const std::exception& e) {
        // Any failure counts as "cannot be told", whether the request failed or the list could not
        // be read. Its text goes into both the log and the error.
        failure = entity_kit::failureText(e);
    }
    logger().warning(QStringLiteral("[PurchaseSync] Could not confirm whether purchase %1 is on the server: ").arg(op.localEntityId)
                     + failure);
    throw l10n::failure<TransientSyncError>([&](const S& s) { return s.sync_unconfirmed_purchase(reference, failure); });
}

// Sends the edit when a server id can be had, either from the operation itself or from the local
// row.
QCoro::Task<bool> PurchaseSyncHandler::updatePurchase(const QueuedOperation& op)
{
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for updatePurchase"));
    std::optional<QString> serverText = op.serverEntityId;
    if (!serverText) {
        // An edit made while its create was being sent: the create has stored the id by now, or will.
        const auto row = co_await ref_.read(purchaseDaoProvider).getPurchaseByLocalIntId(op.localEntityId);
        if (row && row->serverId)
            serverText = QString::number(*row->serverId);
    }
    // Not an error: the create simply has not been booked yet. Nothing is sent, and false keeps
    // the operation for a later run.
    if (!serverText) {
        logger().warning(QStringLiteral("[Sync] Skipping 'updatePurchase' for local ID %1 as its server ID is not available "
                                        "yet. It will be retried.")
                             .arg(op.localEntityId));
        co_return false;
    }
    const PurchaseCreateModel model = decodeModel(*op.payload);
    const qint64 serverId = serverIdText(*serverText, QStringLiteral("Invalid serverId for updatePurchase: "));
    logger().info(QStringLiteral("Syncing 'updatePurchase' for server ID: %1").arg(serverId));
    const QJsonObject updated = co_await ref_.read(purchaseServiceProvider).updatePurchase(serverId, model);
    PurchasesTableCompanion done;
    done.needsSync = false;
    // With true as the last argument only the payment status is taken; the row's reference is left
    // as it is, even when the answer carries another.
    takeAnswerInto(done, updated, true);
    co_await ref_.read(purchaseDaoProvider).updatePurchaseColumns(op.localEntityId, done);
    logger().info(QStringLiteral("Successfully synced updated purchase for server ID: %1.").arg(serverId));
    co_return true;
}

QCoro::Task<bool> PurchaseSyncHandler::deletePurchase(const QueuedOperation& op)
{
    PurchaseDao& dao = ref_.read(purchaseDaoProvider);
    if (!op.serverEntityId) {
        logger().warning(QStringLiteral("[Sync] Deleting local-only purchase (local int ID: %1) as it has no serverId.")
                             .arg(op.localEntityId));
        co_await dao.deletePurchaseAndLinesByLocalIntId(op.localEntityId);
        co_return true;
    }
    // The id is read before the request, so that a malformed one throws with the local rows still
    // in place.
    const qint64 serverId = serverIdText(*op.serverEntityId, QStringLiteral("Invalid serverId for deletePurchase: "));
    logger().info(QStringLiteral("Syncing 'deletePurchase' for server ID: %1").arg(serverId));
    bool gone = false;
    try {
        // The returned value is not needed, as a failed delete throws. The local rows go only
        // after this call, so after a failure they are still there for the next attempt.
        co_await ref_.read(purchaseServiceProvider).deletePurchase(serverId);
        logger().info(QStringLiteral("'deletePurchase' successful on API for server ID: %1").arg(serverId));
    } catch (const ApiError& e) {
        // A 404 is what a repeated delete meets when the first one worked but its answer was lost;
        // other statuses leave the local purchase untouched.
        if (e.statusCode() != 404)
            throw;
        // Only noted here, because co_await cannot stand in a catch clause and the local delete
        // has to be awaited; both outcomes then share the code below.
        gone = true;
    }
    if (gone)
        logger().warning(QStringLiteral("Purchase %1 not found on server (404). Assuming already deleted.").arg(serverId));
    co_await dao.deletePurchaseAndLinesByLocalIntId(op.localEntityId);
    logger().info(QStringLiteral("Permanently deleted local purchase record for server ID: %1").arg(serverId));
    co_return true;
}

// Called with the registry to add the purchase handler and the two initial steps; nothing is
// fetched or sent until the registry runs them.
void registerPurchaseSyncSteps(SyncRegistry& registry)
{
    registry.addHandler(kPurchaseEntity, [](Ref& ref) { return std::make_unique<PurchaseSyncHandler>(ref); });
    // The latest purchases, so that their details show offline.
    InitialSyncStep step;
    step.phase = InitialSyncPhase::SecondGroup;
    step.key = QStringLiteral("sync_step_caching_purchases");
    step.pct = 0.92;
    step.rights = {QStringLiteral("purchase.view")};
    // The lambda captures nothing, which matters for a coroutine: captures live in the lambda
    // object and not in the coroutine's frame, so they could be gone after the first suspension.
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        // Logged, never failed: the purchases are a convenience offline.
        try {
            co_await cacheLatestPurchases(ref);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[Refresher] Caching recent purchases failed"), e);
        }
    };
    registry.addInitialSyncStep(std::move(step));
    // Purchase returns whose answer was lost (the program may have been
    // stopped under the post): each is looked up by its reference, and one the
    // server booked takes its goods out of the local stock here too. Before
    // the downloads, whose stock then is the server's, the return counted.
    InitialSyncStep returns;
    returns.phase = InitialSyncPhase::FirstGroup;
    returns.key = QStringLiteral("sync_step_caching_purchases");
    returns.pct = 0.30;
    returns.rights = {QStringLiteral("purchase.update")};
    returns.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        // Called without a purchase id, so all kept traces are looked up. There is no try here
        // because resolveUnconfirmed promises not to throw; a trace that stays unclear is kept for
        // another run.
        const QList<PurchaseReturnOutcome> found = co_await ref.read(purchaseReturnRepositoryProvider).resolveUnconfirmed();
        for (const PurchaseReturnOutcome& o : found)
            logger().info(QStringLiteral("[Refresher] Purchase return %1, whose answer was lost, is booked on the server.").arg(o.refNo));
    };
    registry.addInitialSyncStep(std::move(returns));
}

// Fetches, reads and then stores the latest purchases, in that order, so that what is stored
// locally stays untouched when the request or the reading fails. Exceptions go to the caller; the
// initial step above logs them and carries on.
QCoro::Task<void> cacheLatestPurchases(Ref& ref)
{
    const QJsonArray data = co_await ref.read(purchaseServiceProvider).getLatestPurchasesWithDetails();
    QList<PurchaseWithDetails> purchases;
    try {
        // All are read before the first is stored: one unreadable purchase out of ten means that
        // none of the ten is stored.
        for (const QJsonValue& v : data)
            purchases.append(PurchaseWithDetails::fromJson(v.toObject()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PurchaseSync] The latest purchases could not be read; none is stored: ")
                       + entity_kit::failureText(e));
        throw;
    }
    // The repository answers how many it stored, which is logged beside the number downloaded
    // because the two may differ.
    const int stored = co_await ref.read(purchaseRepositoryProvider).storeDownloadedPurchases(purchases);
    logger().info(QStringLiteral("[PurchaseSync] Stored %1 of %2 recent purchases.").arg(stored).arg(purchases.size()));
}
