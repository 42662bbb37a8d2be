/*
 * Keeps warranties in the local table so they can be read and edited without waiting for the
 * server. Create, update and delete change the row and queue the matching operation inside one
 * transaction, then call startSync_ if it is set, so the queue is sent afterwards. The download
 * goes the other way: it fetches the server's list, converts it completely and only then hands it
 * to the DAO. Failures are logged here and rethrown, so the caller still has to handle them.
 */
#include "features/warranties/repositories/warranty_repository.h"

#include "core/database/connection.h"
#include "core/database/local_first_queue.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"
#include "features/warranties/service/warranty_service.h"

#include <QJsonDocument>

#include <algorithm>

using namespace jsonfields;

namespace {

// The entity name under which operations are queued and looked up again. It must stay the same in
// both uses, or an update would not find the create it belongs to.
const QString kEntity = QStringLiteral("Warranty");


// The text for the log lines. An AppException with the message "X" gives "Exception: X", and other
// exceptions give their what() read as UTF-8.
QString errorText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

// Builds the row from the form's JSON for both create and update. It sets only the four edited
// columns and leaves the server id, business id and sync flags unset. Both callers run it before
// they open the transaction, so input rejected here leaves neither a changed row nor a queued
// operation.
WarrantiesTableCompanion rowOf(const QJsonObject& data)
{
    WarrantiesTableCompanion c;
    c.name = requiredString(data, QStringLiteral("name"));
    c.description = optionalString(data, QStringLiteral("description"));
    c.duration = qint64(requiredInt(data, QStringLiteral("duration")));
    // The unit is stored as its text, so it is checked against the known names first.
    const QString type = requiredString(data, QStringLiteral("duration_type"));
    if (!durationTypeFromName(type))
        throw JsonReadError(QStringLiteral("duration_type"), QStringLiteral("expected \"days\", \"months\" or \"years\", got \"%1\"").arg(type));
    c.durationType = type;
    return c;
}

// Tells whether a queued operation may still be rewritten or dropped. One with kStatusProcessing
// is not open: its payload is already on the way to the server.
bool isOpen(const QueuedOperation& op)
{
    return op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
}

} // namespace

WarrantyRepository::WarrantyRepository(WarrantyService& service, WarrantyDao& dao, QueuedOperationDao& queue,
                                       std::function<void()> startSync)
    : service_(service), dao_(dao), queue_(queue), startSync_(std::move(startSync))
{
}

// Converts a stored row to the model. The table's 64-bit numbers are narrowed to int, and a row
// without a server or business id leaves that field of the model empty.
Warranty WarrantyRepository::toModel(const WarrantyDbEntity& row)
{
    Warranty w;
    w.localId = int(row.localId);
    if (row.serverId)
        w.id = int(*row.serverId);
    w.name = row.name;
    w.description = row.description;
    w.duration = int(row.duration);
    w.durationType = durationTypeOrDays(row.durationType);
    if (row.businessId)
        w.businessId = int(*row.businessId);
    return w;
}

// Downloads the server's list and replaces the synced rows with it. A failed request or a bad
// entry ends the method before the table is touched, and the rethrow tells the caller that the
// download did not happen.
QCoro::Task<void> WarrantyRepository::syncAndCacheWarranties()
{
    try {
        const QList<Warranty> warranties = co_await service_.listWarranties();
        QList<WarrantiesTableCompanion> rows;
        for (const Warranty& w : warranties) {
            // One entry without an id stops the whole download, because its row could not be
            // matched to the server's record later.
            if (!w.id)
                throw AppException(QStringLiteral("The server listed a warranty without an id."));
            WarrantiesTableCompanion c;
            c.serverId = std::optional<qint64>(*w.id);
            c.name = w.name;
            c.description = w.description;
            c.duration = qint64(w.duration);
            c.durationType = durationTypeName(w.durationType);
            c.businessId = w.businessId ? std::optional<qint64>(*w.businessId) : std::nullopt;
            // The row comes straight from the server, so nothing in it waits to be sent or
            // deleted.
            c.needsSync = false;
            c.isDeletedLocally = false;
            rows.append(c);
        }
        // Reached only with the complete list. An empty list from the server also gets here, with
        // no rows.
        co_await dao_.replaceSyncedWarranties(rows);
        logger().info(QStringLiteral("[WarrantyRepo] Successfully synced and cached %1 warranties.").arg(rows.size()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[WarrantyRepo] Error during warranty sync: ") + errorText(e));
        throw;
    }
}

// Stores a new warranty locally, queues its "createWarranty" operation and returns the stored row
// as a model, with the localId that later edits and deletes need.
QCoro::Task<Warranty> WarrantyRepository::createWarranty(QJsonObject data)
{
    try {
        const WarrantiesTableCompanion row = rowOf(data);
        // The queued text is the caller's JSON itself, not the row, so further keys in it are sent
        // to the server too.
        const QString payload = jsonfields::compactText(data);
        auto work = [payload](Connection& c, const WarrantiesTableCompanion& comp) {
            return local_first::insertQueuedIn<WarrantyDao>(c, comp, kEntity, QStringLiteral("createWarranty"), payload);
        };
        // Row and operation share one transaction, so that a warranty is not stored without the
        // operation that sends it.
        const WarrantyDbEntity stored = co_await dao_.database().transaction(work, row);
        // Started only after the transaction has finished, so the sync can find the new operation.
        if (startSync_)
            startSync_();
        co_return toModel(stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[WarrantyRepo-Offline] Error creating local warranty: ") + errorText(e));
        throw;
    }
}

// Saves an edit locally and queues it in one of three ways. With a known server id it queues an
// update, with a waiting create it rewrites that create's payload, and otherwise it queues a new
// operation. The localId is required, since it identifies both the row and its operations.
QCoro::Task<void> WarrantyRepository::updateWarranty(Warranty warranty, QJsonObject data)
{
    if (!warranty.localId)
        throw AppException(QStringLiteral("Cannot update a warranty without a localId."));
    const qint64 localId = *warranty.localId;
    try {
        logger().info(QStringLiteral("[WarrantyRepo-Offline] Updating local warranty (localId: %1)...").arg(localId));
        const WarrantiesTableCompanion row = rowOf(data);
        // Ids below 1 count as unknown: 7 is used as it is, while 0 becomes nullopt and is looked
        // up in the row.
        const std::optional<qint64> knownId =
            warranty.id && *warranty.id >= 1 ? std::optional<qint64>(*warranty.id) : std::nullopt;
        if (!knownId)
            logger().warning(
                QStringLiteral("[WarrantyRepo] Server ID not on object, resolving from DB for localId: %1").arg(localId));
        const QString payload = jsonfields::compactText(data);
        auto work = [localId, knownId, payload](Connection& c, const WarrantiesTableCompanion& comp) {
            // The row is read back in the same transaction, so the server id found belongs to the
            // state in which the operation is queued. If the row is gone, the throw keeps an
            // operation from being queued for it.
            WarrantyDao::updateLocalIn(c, localId, comp);
            const std::optional<WarrantyDbEntity> current = WarrantyDao::byLocalIdIn(c, localId);
            if (!current)
                throw AppException(QStringLiteral("The warranty (localId: %1) is no longer stored.").arg(localId));
            // The caller's id comes first. The row's id helps when the caller's object was read
            // before the create had been synced.
            std::optional<qint64> serverId = knownId;
            if (!serverId && current->serverId && *current->serverId >= 1) {
                serverId = current->serverId;
                logger().info(QStringLiteral("[WarrantyRepo] Resolved server ID from DB: %1").arg(*serverId));
            }
            const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, kEntity, localId);
            if (serverId) {
                // The new payload replaces open earlier updates: with two waiting, both are
                // removed and one is added. An update being sent stays, and the new one is queued
                // after it.
                for (const QueuedOperation& op : ops)
                    if (op.operationType == QLatin1String("updateWarranty") && isOpen(op))
                        QueuedOperationDao::deleteOperationIn(c, op.id);
                QueuedOperationDao::addOperationIn(
                    c, QueuedOperationsTableCompanion::insert(QStringLiteral("updateWarranty"), kEntity, localId,
                                                              std::optional<QString>(payload),
                                                              std::optional<QString>(QString::number(*serverId))));
                logger().info(QStringLiteral("[WarrantyRepo-Offline] Queued 'updateWarranty' for existing warranty "
                                             "(localId: %1, serverId: %2).")
                                  .arg(localId)
                                  .arg(*serverId));
                return;
            }
            // The server does not know the warranty yet, so the edit goes into the waiting create.
            // The server then gets a single create with the newest values.
            for (const QueuedOperation& op : ops) {
                if (op.operationType == QLatin1String("createWarranty") && isOpen(op)) {
                    QueuedOperationDao::setPayloadIn(c, op.id, payload);
                    logger().info(QStringLiteral("[WarrantyRepo-Offline] Updated payload for pending 'createWarranty' "
                                                 "operation (localId: %1).")
                                      .arg(localId));
                    return;
                }
            }
            // The create is being sent right now (the edit follows it), or it is
            // gone (the warranty is queued as a create again): never lost.
            const bool createRunning = std::any_of(ops.cbegin(), ops.cend(), [](const QueuedOperation& op) {
                return op.operationType == QLatin1String("createWarranty")
                       && op.status == QueuedOperation::kStatusProcessing;
            });
            // An update queued here carries no server id. The sync handler takes it from the row
            // once the create has been answered.
            const QString type = createRunning ? QStringLiteral("updateWarranty") : QStringLiteral("createWarranty");
            QueuedOperationDao::addOperationIn(
                c, QueuedOperationsTableCompanion::insert(type, kEntity, localId, std::optional<QString>(payload)));
            logger().warning(QStringLiteral("[WarrantyRepo-Offline] No pending 'createWarranty' for localId %1; queued "
                                            "'%2' so the update is not lost.")
                                 .arg(localId)
                                 .arg(type));
        };
        co_await dao_.database().transaction(work, row);
        if (startSync_)
            startSync_();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[WarrantyRepo-Offline] Error updating local warranty %1: ").arg(localId)
                       + errorText(e));
        throw;
    }
}

// Deletes the warranty locally or queues its deletion, as the shared helper decides from the row,
// and needs the localId to find it.
QCoro::Task<void> WarrantyRepository::deleteWarranty(Warranty warranty)
{
    if (!warranty.localId)
        throw AppException(QStringLiteral("Cannot delete a warranty without a localId."));
    const qint64 localId = *warranty.localId;
    try {
        logger().info(QStringLiteral("[WarrantyRepo-Offline] Marking warranty for deletion (localId: %1)...").arg(localId));
        auto work = [localId](Connection& c) {
            return local_first::deleteOrQueueIn<WarrantyDao>(
                c, localId,
                {kEntity, QStringLiteral("deleteWarranty"),
                 QStringLiteral("Deleting an offline-only warranty (localId: %1)."), true});
        };
        const bool queued = co_await dao_.database().transaction(work);
        // Without a queued operation there is nothing to send, as with a warranty that existed
        // only offline, so no sync is started.
        if (queued && startSync_)
            startSync_();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[WarrantyRepo-Offline] Error deleting warranty %1: ").arg(localId) + errorText(e));
        throw;
    }
}

// Reads only the local table, in the order the DAO gives, and makes no server request.
QCoro::Task<QList<Warranty>> WarrantyRepository::getWarranties()
{
    logger().info(QStringLiteral("[WarrantyRepo] Reading warranties from the local table."));
    const QList<WarrantyDbEntity> rows = co_await dao_.getAllWarranties();
    QList<Warranty> out;
    out.reserve(rows.size());
    for (const WarrantyDbEntity& row : rows)
        out.append(toModel(row));
    co_return out;
}
