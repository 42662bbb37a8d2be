/*
 * Replays queued sale operations against the server and registers the sync steps for sales. An
 * operation goes through handle to its create, update or delete method; creates and edits first
 * have their local ids replaced by server ids. True means the operation is done, false that it
 * must wait for a commission agent still to be sent, and an exception that the attempt failed. A
 * create must not book a sale twice, so a repeated attempt asks for the sale's reference before
 * posting. The downloads at the end read sales leniently, so one bad entry does not stop the
 * others.
 */
#include "features/sell/sync/sell_sync_handler.h"

#include "core/database/connection.h"
#include "core/database/queued_operation_dao.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "features/contacts/database/customer_dao.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/products/database/product_dao.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_dao.h"
#include "features/products/providers/product_list_provider.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell/repositories/sell_server_copy.h"
#include "generated/failure_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

// The handler, the permanent deletion and the event for a dropped record share this name, so that
// they speak of the same kind of record.
const QString kSyncedSellEntity = QStringLiteral("Sell");

// An id given as a number or as the text of one.
std::optional<qint64> idOf(const QJsonValue& v)
{
    // A fraction is cut off. Text is trimmed first, so " -12 " gives -12, while "12a" or an empty
    // text gives nothing.
    if (v.isDouble())
        return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Text that is empty, broken or holds a list instead of an object throws, so the callers can work
// on an object without checking again.
QJsonObject decodePayload(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw DataFormatError(QStringLiteral("The queued sale payload is not a JSON object."));
    return doc.object();
}

std::optional<QString> referenceOf(const QJsonObject& payload)
{
    const QJsonValue v = payload.value(QStringLiteral("terminal_invoice_no"));
    // Blank text counts as no reference, but a usable one is returned untrimmed:
    // findSellByReference compares it exactly with what was sent.
    if (v.isString() && !v.toString().trimmed().isEmpty())
        return v.toString();
    return std::nullopt;
}

// This also turns down the substitute map that unwrapCreated builds for an unexpected answer,
// since that map has no "id".
bool hasUsableId(const QJsonObject& answer) { return intFromString(answer.value(QStringLiteral("id"))).has_value(); }

} // namespace

// An operation type that is not known here throws instead of returning a result, so it is not
// mistaken for one that is done or waiting.
QCoro::Task<bool> SellSyncHandler::handle(const QueuedOperation& op)
{
    if (op.operationType == QLatin1String("createSell"))
        co_return co_await createSell(op);
    if (op.operationType == QLatin1String("updateSell"))
        co_return co_await updateSell(op);
    if (op.operationType == QLatin1String("deleteSell"))
        co_return co_await deleteSell(op);
    throw LocalSyncFault(QStringLiteral("Unsupported Sell operation: ") + op.operationType);
}

// A negative id stands for a record made on this computer: -12 is the local row 12, and if that
// row has the server id 480, then 480 is sent. A product, variation or customer without a server
// id throws. An empty result means something else: the commission agent is still on its way and
// the sale should wait.
QCoro::Task<std::optional<QJsonObject>> SellSyncHandler::resolveSellPayload(QJsonObject payload)
{
    logger().info(QStringLiteral("[SellSync] Resolving local ids of a sale payload."));
    const QJsonValue products = payload.value(QStringLiteral("products"));
    // Without lines the payload goes back untouched, contact and agent included. createSell
    // refuses such a payload before it sends anything.
    if (!products.isArray() || products.toArray().isEmpty())
        co_return payload;
    ProductDao& productDao = ref_.read(productDaoProvider);
    VariationDao& variationDao = ref_.read(variationDaoProvider);
    QJsonArray lines;
    for (const QJsonValue& v : products.toArray()) {
        QJsonObject line = v.toObject();
        // Only negative ids are looked up. A positive one is already the server's, and a missing
        // or unreadable one stays as it is.
        if (const auto id = idOf(line.value(QStringLiteral("product_id"))); id && *id < 0) {
            const auto product = co_await productDao.getProductByLocalId(-*id);
            // A missing row and a row without a server id are treated alike: sending the negative
            // id would name a product the server does not know.
            if (!product || !product->serverId)
                throw l10n::failure([&](const S& s) { return s.sells_failure_productNotSynced(QString::number(-*id)); });
            // QJsonValue keeps the id as a double, which is exact for whole numbers up to 2^53.
            line.insert(QStringLiteral("product_id"), double(*product->serverId));
            logger().debug(QStringLiteral("Resolved sell line product localId %1 -> serverId %2").arg(-*id).arg(*product->serverId));
        }
        if (const auto id = idOf(line.value(QStringLiteral("variation_id"))); id && *id < 0) {
            const auto variation = co_await variationDao.getVariationByLocalId(-*id);
            if (!variation || !variation->serverId)
                throw l10n::failure([&](const S& s) { return s.sells_failure_variationNotSynced(QString::number(-*id)); });
            line.insert(QStringLiteral("variation_id"), double(*variation->serverId));
            logger().debug(QStringLiteral("Resolved sell line variation localId %1 -> serverId %2").arg(-*id).arg(*variation->serverId));
        }
        // Each line is added whether or not it was changed, so the new list has the same lines in
        // the same order.
        lines.append(line);
    }
    QJsonObject resolved = payload;
    resolved.insert(QStringLiteral("products"), lines);
    // The contact follows the same rule as the lines, with -3 meaning the local customer 3.
    if (const auto contact = idOf(resolved.value(QStringLiteral("contact_id"))); contact && *contact < 0) {
        logger().info(QStringLiteral("Resolving contact_id: localId %1").arg(-*contact));
        const auto customer = co_await ref_.read(customerDaoProvider).getCustomerByLocalId(-*contact);
        if (!customer || !customer->serverId)
            throw l10n::failure([&](const S& s) { return s.sells_failure_customerNotSynced(QString::number(-*contact)); });
        resolved.insert(QStringLiteral("contact_id"), double(*customer->serverId));
        logger().info(QStringLiteral("Resolved contact localId %1 -> serverId %2").arg(-*contact).arg(*customer->serverId));
    }
    // Comes last, as it is the one step that can end in waiting instead of an exception. The work
    // is done on a copy, so the queued payload keeps its local ids for the next attempt.
    if (!co_await resolveCommissionAgent(resolved))
        co_return std::nullopt;
    co_return resolved;
}

// Changes the payload in place, so the caller must keep it alive until the call has been awaited.
// True means the sale can go out, with a server id or without the agent; false means it has to
// wait.
QCoro::Task<bool> SellSyncHandler::resolveCommissionAgent(QJsonObject& payload)
{
    const auto agent = idOf(payload.value(QStringLiteral("commission_agent")));
    // No agent, an unreadable one or an id of 0 and above needs no lookup.
    if (!agent || *agent >= 0)
        co_return true;
    const qint64 localId = -*agent;
    struct Found {
        std::optional<qint64> serverId;
        bool stored = false;
        bool createWaiting = false;
    };
    // The agent's row and its queue entries are read in one database job, and the decision is made
    // afterwards from that one result.
    auto work = [localId](Connection& c) {
        Found f;
        if (const auto row = SalesCommissionAgentDao::byLocalIdIn(c, localId)) {
            f.stored = true;
            f.serverId = row->serverId;
        }
        // Still to be replayed; a create that failed for good waits for the
        // user, and the sale then fails with a reason of its own.
        for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, QStringLiteral("SalesCommissionAgent"), localId))
            if (op.operationType == QLatin1String("createAgent")
                && (op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusProcessing))
                f.createWaiting = true;
        return f;
    };
    const Found found = co_await ref_.read(localDatabaseProvider).run(work);
    // The server id is tested before the queue, so an agent that already has one does not hold the
    // sale back, whatever is still queued for it.
    if (found.serverId) {
        payload.insert(QStringLiteral("commission_agent"), double(*found.serverId));
        logger().info(QStringLiteral("Resolved commission agent localId %1 -> serverId %2").arg(localId).arg(*found.serverId));
        co_return true;
    }
    if (!found.stored) {
        // Made here and deleted before it was ever sent: the agent exists
        // nowhere, and the sale is not held back for it.
        logger().warning(QStringLiteral("[SellSync] Commission agent with local ID %1 no longer exists; the sale is sent "
                                        "without it.")
                             .arg(localId));
        payload.remove(QStringLiteral("commission_agent"));
        co_return true;
    }
    if (found.createWaiting) {
        logger().info(QStringLiteral("[SellSync] Commission agent with local ID %1 has not reached the server yet; the "
                                     "sale waits for it.")
                          .arg(localId));
        // The caller turns this into an empty payload, and createSell or updateSell then returns
        // false before anything is sent.
        co_return false;
    }
    // What remains is an agent that is stored here, has no server id and has no create waiting.
    // Nothing in the queue would give it an id, so waiting would not end.
    throw l10n::failure([&](const S& s) { return s.sells_failure_agentNotSynced(QString::number(localId)); });
}

// Sends a sale made offline and turns the local row into the server's copy. Its steps are to
// resolve the ids, check the payload, look for an earlier booking if one is possible, post only if
// none was found, and store the answer. Once the server has the sale, a failed store must not lead
// to a new post, so the row is then at least marked as synced.
QCoro::Task<bool> SellSyncHandler::createSell(const QueuedOperation& op)
{
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for createSell operation."));
    std::optional<QJsonObject> resolvedPayload = co_await resolveSellPayload(decodePayload(*op.payload));
    if (!resolvedPayload)
        co_return false;
    QJsonObject payload = std::move(*resolvedPayload);
    // The local invoice number is not sent; the row later takes the number from the server's
    // answer.
    payload.remove(QStringLiteral("invoice_no"));
    payload.insert(QStringLiteral("offline_sale"), 1);
    logger().info(QStringLiteral("Attempting to sync 'createSell' for localId %1 using resolved payload.").arg(op.localEntityId));
    logger().debug(QStringLiteral("Payload to be sent: ") + maskedSaleText(payload));
    // Both checks come before the first request, so a payload that lacks its customer or its lines
    // never reaches the server.
    const QJsonValue contact = payload.value(QStringLiteral("contact_id"));
    if (contact.isUndefined() || contact.isNull())
        throw LocalSyncFault(QStringLiteral("Sync failed: 'contact_id' is missing from the payload for sell %1.").arg(op.localEntityId));
    const QJsonValue products = payload.value(QStringLiteral("products"));
    if (!products.isArray() || products.toArray().isEmpty())
        throw LocalSyncFault(
            QStringLiteral("Sync failed: 'products' list is missing or empty in the payload for sell %1.").arg(op.localEntityId));

    SellService& service = ref_.read(sellServiceProvider);
    const std::optional<QString> reference = referenceOf(payload);
    std::optional<QJsonObject> answer;
    // An earlier attempt may have reached the server and lost its answer (a
    // time-out after sending, a 5xx, an unreadable answer, the process
    // stopped): a sale booked under this reference is taken, not posted again.
    // A sale never sent before (made offline, first attempt) needs no asking.
    if (reference && mayHaveReachedServer(op))
        answer = co_await bookedCopy(op, *reference);
    // Empty either because no lookup was needed or because the lookup found nothing; both mean
    // that the sale may be posted.
    if (!answer) {
        const QJsonObject posted = co_await service.createSell(payload);
        // Without a reference the server cannot be asked what it booked, so the answer is then
        // taken even if it has no id. With one, an answer without an id leads to a lookup.
        if (hasUsableId(posted) || !reference) {
            answer = posted;
        } else {
            answer = co_await bookedCopy(op, *reference);
            // Nothing readable and nothing booked: a later attempt asks again.
            if (!answer)
                throw LocalSyncFault(QStringLiteral("The server's answer to sell %1 names no sale.").arg(op.localEntityId));
        }
    }

    // C++ does not allow co_await inside a catch block. The failure is therefore only noted there,
    // and the repair, which has to await the database, runs after the block.
    bool stored = false;
    QString storeError;
    try {
        co_await storeSyncedSell(op, *answer, payload);
        stored = true;
    } catch (const std::exception& e) {
        storeError = exceptionMessage(e);
    }
    if (!stored) {
        logger().error(QStringLiteral("Sell %1 was created on the server but updating the local copy failed. Marking it "
                                      "synced to avoid a duplicate.").arg(op.localEntityId),
                       storeError);
        // The same keys as every other sale answer.
        SellsTableCompanion mark;
        // The id and invoice number are set only when the answer has them, while the two flags
        // below are set in either case: the sale is on the server even if its answer was poor.
        if (const auto id = intFromString(answer->value(QStringLiteral("id"))))
            mark.serverId = std::optional<qint64>(*id);
        const QJsonValue invoice = answer->value(QStringLiteral("invoiceNo"));
        if (!invoice.isUndefined() && !invoice.isNull())
            mark.invoiceNo = std::optional<QString>(jsonValueText(invoice));
        mark.isSynced = true;
        mark.needsSync = false;
        auto work = [localId = op.localEntityId](Connection& c, const SellsTableCompanion& m) {
            return SellDao::updateSellIn(c, localId, m);
        };
        co_await ref_.read(localDatabaseProvider).run(work, mark);
    }
    // Runs after the row has been stored or marked, so whoever is told of the sale can already
    // find it under its server id.
    if (const auto id = intFromString(answer->value(QStringLiteral("id"))))
        notifySaleOnServer(ref_.container(), *id);
    co_return true;
}

bool SellSyncHandler::mayHaveReachedServer(const QueuedOperation& op)
{
    // Claimed before (by any process), or with an attempt behind it in a file
    // written before claims were recorded.
    return op.claimedBy.has_value() || op.retryCount > 0 || op.failureReason.has_value();
}

// There are three ways out: the booked sale, nothing when the server surely has none, or a
// TransientSyncError when that could not be found out. createSell may post only after the second.
QCoro::Task<std::optional<QJsonObject>> SellSyncHandler::bookedCopy(const QueuedOperation& op, QString reference)
{
    SellService& service = ref_.read(sellServiceProvider);
    QString failure;
    try {
        const std::optional<qint64> booked = co_await service.findSellByReference(reference);
        // This is the only path that allows a post, and findSellByReference takes it only after
        // reading a whole list without a match.
        if (!booked)
            co_return std::nullopt;
        logger().info(QStringLiteral("[SellSync] Sell %1 is already on the server as %2 (reference %3); adopting it.")
                          .arg(op.localEntityId)
                          .arg(*booked)
                          .arg(reference));
        // If this second read fails, the handler below makes the attempt wait too, although the
        // sale is known to be booked.
        const SellDetailsModel details = co_await service.getSellDetails(*booked);
        // The model goes back to JSON so that createSell can treat a sale found by reference just
        // like a direct answer to its post.
        co_return details.toJson();
    } catch (const std::exception& e) {
        failure = exceptionMessage(e);
    }
    // Neither "booked" nor "not booked" could be read: posting now could book
    // the sale twice, failing it for good could lose it. The attempt waits.
    logger().warning(QStringLiteral("[SellSync] Could not confirm whether sell %1 is on the server: ").arg(op.localEntityId)
                     + failure);
    throw l10n::failure<TransientSyncError>([&](const S& s) { return s.sync_unconfirmed_sale(reference, failure); });
}

// Throws when no copy could be stored. createSell catches that and falls back to marking the row,
// so an exception from here does not make the sale go out again.
QCoro::Task<void> SellSyncHandler::storeSyncedSell(const QueuedOperation& op, QJsonObject answer, QJsonObject sent)
{
    SellServerCopy copy;
    copy.sale = SellDetailsModel::fromJson(answer);
    // The sale made here becomes the server's copy: its stock and register
    // figures were counted when it was made.
    copy.adoptLocalId = op.localEntityId;
    // The row being replayed is itself an unsent change; without this flag it could be kept as
    // such instead of becoming the server's copy.
    copy.overwriteUnsent = true;
    const SellDetailsModel& model = copy.sale;
    const SellServerCopyResult result =
        co_await sell_server_copy::store(ref_.read(localDatabaseProvider), copy);
    // NoCustomer and NoProduct mean that nothing was written, so they must not pass for a success.
    if (result.outcome == SellServerCopyResult::NoCustomer)
        throw LocalSyncFault(QStringLiteral("Could not find local customer with server ID %1 needed to update synced sell.")
                               .arg(model.contactId));
    if (result.outcome == SellServerCopyResult::NoProduct)
        throw LocalSyncFault(QStringLiteral("A product of synced sell %1 is not stored locally.").arg(model.id));
    logger().info(QStringLiteral("Successfully synced 'createSell' for localId %1. Server ID: %2. Updated local record.")
                      .arg(op.localEntityId)
                      .arg(model.id));

    // A sale can come back unpaid although the payments sent covered it. The sent payments and
    // total go to settleFullPaymentResidual for that case. The copy is stored by now, yet an
    // exception from here on still leads createSell to its fallback.
    if (model.paymentStatus != QStringLiteral("paid")) {
        const QJsonValue payments = sent.value(QStringLiteral("payments"));
        // Missing or null payments are allowed and become an empty list below; any other type than
        // a list throws.
        if (!payments.isUndefined() && !payments.isNull() && !payments.isArray())
            throw DataTypeError(QStringLiteral("'payments' of the sent sale is not a list"));
        const double total = doubleFromString(sent.value(QStringLiteral("final_total"))).value_or(0.0);
        const auto settled =
            co_await ref_.read(sellRepositoryProvider).settleFullPaymentResidual(model.id, payments.toArray(), total);
        if (settled)
            logger().info(QStringLiteral("[SellSync] ") + settled->notice);
    }
}

// Sends a queued edit and then clears the marks of the unsent change. The order matters: if the
// push throws, the marks stay and the row still counts as changed here.
QCoro::Task<bool> SellSyncHandler::updateSell(const QueuedOperation& op)
{
    if (!op.payload || !op.serverEntityId)
        throw LocalSyncFault(QStringLiteral("Payload or serverEntityId is missing for updateSell operation for local sell ID: %1")
                               .arg(op.localEntityId));
    bool ok = false;
    // " 512 " is read as 512. Empty text or "abc" leaves ok false and stops the edit before a
    // request is made.
    const qint64 serverId = op.serverEntityId->trimmed().toLongLong(&ok);
    if (!ok)
        throw LocalSyncFault(QStringLiteral("Invalid serverEntityId for updateSell: ") + *op.serverEntityId);
    const std::optional<QJsonObject> resolvedPayload = co_await resolveSellPayload(decodePayload(*op.payload));
    if (!resolvedPayload)
        co_return false;
    const QJsonObject payload = *resolvedPayload;
    logger().info(QStringLiteral("Attempting to sync 'updateSell' for localId %1, Server ID: %2").arg(op.localEntityId).arg(serverId));
    logger().debug(QStringLiteral("Payload for update: ") + maskedSaleText(payload));
    co_await ref_.read(sellRepositoryProvider).pushSellUpdateToServer(serverId, payload);
    auto work = [localId = op.localEntityId](Connection& c) {
        SellsTableCompanion done;
        done.needsSync = false;
        // An empty value is assigned to clear the time of the offline change, which has no meaning
        // once the edit is on the server.
        done.lastModifiedOffline = std::optional<QDateTime>();
        return SellDao::updateSellIn(c, localId, done);
    };
    co_await ref_.read(localDatabaseProvider).run(work);
    logger().info(QStringLiteral("Successfully synced 'updateSell' for localId %1, Server ID: %2.").arg(op.localEntityId).arg(serverId));
    co_return true;
}

QCoro::Task<bool> SellSyncHandler::deleteSell(const QueuedOperation& op)
{
    // Without a server id there is no sale to delete over there. The local row and its queue entry
    // go together, and only then are listeners told that the record is gone.
    if (!op.serverEntityId) {
        logger().warning(QStringLiteral("Cannot sync deleteSell for localId %1 - serverId missing. Removing locally.").arg(op.localEntityId));
        co_await ref_.read(sellDaoProvider).deleteLocalSellAndQueueEntry(op.localEntityId);
        ref_.read(syncRegistryProvider).events.unsentRecordGone(ref_, kSyncedSellEntity, op.localEntityId);
        co_return true;
    }
    bool ok = false;
    const qint64 serverId = op.serverEntityId->trimmed().toLongLong(&ok);
    if (!ok)
        throw LocalSyncFault(QStringLiteral("Invalid serverId in queue for deleteSell: ") + *op.serverEntityId);
    // This method does not remove the local row itself after the push; the permanent deletion
    // registered at the end of the file deals with synced, deleted rows.
    co_await ref_.read(sellRepositoryProvider).pushSellDeleteToServer(serverId);
    logger().info(QStringLiteral("Synced deleteSell for localId %1, Server ID: %2.").arg(op.localEntityId).arg(serverId));
    co_return true;
}

namespace {

// The readable sales of a download; an unreadable entry is skipped, and its
// id (when it has one) goes to `unreadableIds` so that its copy is kept.
QList<Sell> readDownloadedSells(const QJsonArray& data, QSet<qint64>* unreadableIds)
{
    QList<Sell> sells;
    // The try block stands inside the loop, so an exception costs one entry and not the whole
    // download.
    for (const QJsonValue& v : data) {
        try {
            sells.append(Sell::fromJson(v.toObject()));
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[SellSync] Skipping an unreadable sale of the download: ") + exceptionMessage(e));
            const QJsonValue id = v.toObject().value(QStringLiteral("id"));
            // The id may be a number or text. Text that is no number converts to 0 and fails the
            // test, so it does not put a false id into the set. A caller that removes nothing can
            // pass null.
            if (unreadableIds && id.isDouble())
                unreadableIds->insert(qint64(id.toDouble()));
            else if (unreadableIds && id.isString() && id.toString().toLongLong() > 0)
                unreadableIds->insert(id.toString().toLongLong());
        }
    }
    return sells;
}

} // namespace

// Hooks sales into the sync engine in three places: the replay of queued operations, the download
// of recent sales and the final removal of deleted ones.
void registerSellSyncSteps(SyncRegistry& registry)
{
    registry.addHandler(kSyncedSellEntity, [](Ref& ref) { return std::make_unique<SellSyncHandler>(ref); });
    // Recent sales, for the initial sync and the full refresh. A recent
    // download stores each page as it arrives; a full one arrives whole and
    // replaces the synced copies. Copies are updated in place, and rows with
    // unsent changes, deleted here or made here stay.
    RecentRecordsDownload recent;
    recent.key = QStringLiteral("sync_step_caching_sells");
    recent.pct = 0.94;
    recent.rights = {QStringLiteral("sell.view")};
    recent.noun = QStringLiteral("sells");
    recent.title = QStringLiteral("the recent sales");
    recent.cachedUntilKey = kRecentSellsCachedUntilKey;
    recent.fullCacheAtKey = kRecentSellsFullCacheAtKey;
    // The coroutine lambdas here capture nothing, because captures live in the lambda object and
    // not in the coroutine. The values come in as parameters by copy; only ref must outlive the
    // call.
    recent.fetchPage = [](Ref& ref, QString startDate, QString endDate, int page, int perPage) -> QCoro::Task<QJsonObject> {
        SellListQuery query;
        query.page = page;
        query.perPage = perPage;
        query.startDate = startDate;
        query.endDate = endDate;
        co_return co_await ref.read(sellServiceProvider).getSells(query);
    };
    recent.store = [](Ref& ref, QJsonArray data) -> QCoro::Task<void> {
        // A single page only adds or updates copies, so the ids of unreadable entries are not
        // needed.
        co_await ref.read(sellRepositoryProvider).batchUpsertSells(readDownloadedSells(data, nullptr));
    };
    recent.replaceSynced = [](Ref& ref, QJsonArray data) -> QCoro::Task<void> {
        QSet<qint64> unreadable;
        QList<Sell> sells = readDownloadedSells(data, &unreadable);
        // Here synced copies missing from the download can be dropped. The unreadable ids go along
        // so that a sale the server did list is not taken for one that is gone.
        co_await ref.read(sellRepositoryProvider).replaceSyncedSells(std::move(sells), std::move(unreadable));
    };
    registry.addRecentRecordsDownload(std::move(recent));
    // Works in two steps: the first function lists the local ids that are ready, and the second
    // deletes one of them per call.
    registry.addPermanentDeletion({kSyncedSellEntity, [](Ref& ref) -> QCoro::Task<QList<qint64>> {
                                       co_return co_await ref.read(sellDaoProvider).syncedDeletedLocalIds();
                                   },
                                   [](Ref& ref, qint64 localId) -> QCoro::Task<int> {
                                       co_return co_await ref.read(sellDaoProvider).deleteSyncedDeletedSell(localId);
                                   }});
}
