/*
 * Replays queued customer creations, updates and deletions against the server and then brings the
 * local row into line. Creations are handed whole to the repository, while updates and deletions
 * call the service here and touch the database only after the server has answered. The result is
 * true when an operation is finished and false when it has to wait for the contact's creation;
 * other failures leave as exceptions.
 */
#include "features/contacts/sync/customer_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "features/contacts/providers/contacts_providers.h"

#include <QJsonDocument>

namespace {

// Unparsable text and valid JSON of another kind, such as an array, both end in the exception. An
// empty object passes, since the fields are not checked here.
QJsonObject decodePayload(const QString& payload)
{
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8());
    if (!doc.isObject())
        throw LocalSyncFault(QStringLiteral("FormatException: the queued payload is not a JSON object"));
    return doc.object();
}

} // namespace

QCoro::Task<bool> CustomerSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Customer Operation: %1 ---").arg(op.operationType));
    ContactService& api = ref_.read(contactServiceProvider);
    CustomerDao& dao = ref_.read(customerDaoProvider);
    const qint64 localId = op.localEntityId;

    if (op.operationType == QLatin1String("createContact")) {
        if (!op.payload)
            throw LocalSyncFault(QStringLiteral("Payload missing for createContact"));
        // The repository looks the contact up first when an earlier attempt
        // may have saved it, and knows when a screen is sending it right now.
        co_return co_await ref_.read(customerRepositoryProvider).replayCreate(op);
    }

    if (op.operationType == QLatin1String("updateContact")) {
        if (!op.payload)
            throw LocalSyncFault(QStringLiteral("Payload missing for updateContact"));
        // An update may carry no server ID, for instance when it was queued before the contact was
        // created there. The local row is then asked, as a creation synced in the meantime may
        // have stored the ID.
        std::optional<QString> serverIdText = op.serverEntityId;
        if (!serverIdText) {
            logger().info(QStringLiteral("[Sync] 'updateContact' for localId %1 has a null serverId. Attempting to resolve "
                                         "from DB.")
                              .arg(localId));
            const auto row = co_await dao.getCustomerByLocalId(localId);
            if (!row || !row->serverId) {
                logger().warning(QStringLiteral("[Sync] 'updateContact' for localId %1 waits for the contact's creation.")
                                     .arg(localId));
                co_return false;
            }
            serverIdText = QString::number(*row->serverId);
            logger().info(QStringLiteral("[Sync] Successfully resolved serverId from DB: ") + *serverIdText);
        }
        // The queue holds the ID as text, and toLongLong returns 0 on failure, so only the flag
        // tells a bad text such as "12a" from a number. Throwing here keeps a request for contact
        // 0 from going out.
        bool ok = false;
        const qint64 serverId = serverIdText->toLongLong(&ok);
        if (!ok)
            throw LocalSyncFault(QStringLiteral("FormatException: Invalid radix-10 number: ") + *serverIdText);
        const QJsonObject data = decodePayload(*op.payload);
        logger().info(QStringLiteral("Syncing 'updateContact' for Server ID: %1 (Local ID: %2)").arg(serverId).arg(localId));
        co_await api.updateContact(serverId, data);
        logger().info(QStringLiteral("API updateContact success for Server ID: %1.").arg(serverId));
        // The mark is cleared only after the server took the update. If the call above throws,
        // this line is not reached and the row still counts as needing sync.
        co_await dao.markCustomerNoLongerNeedsSync(localId);
        logger().info(QStringLiteral("Marked local customer %1 as no longer needing sync.").arg(localId));
        co_return true;
    }

    if (op.operationType == QLatin1String("deleteContact")) {
        // Without a server ID there is no remote record to address, so removing the local row
        // completes the operation.
        if (!op.serverEntityId) {
            logger().warning(
                QStringLiteral("Cannot sync deleteCustomer for localId %1 - serverId missing. Removing locally.").arg(localId));
            co_await dao.deleteSyncedDeletedCustomer(localId);
            co_return true;
        }
        bool ok = false;
        const qint64 serverId = op.serverEntityId->toLongLong(&ok);
        if (!ok)
            throw LocalSyncFault(QStringLiteral("Invalid serverId in queue for deleteCustomer: ") + *op.serverEntityId);
        // Sent before a create that may have booked this very record is
        // settled, it would leave that create's look-up nothing to find, and
        // the create would be sent again.
        if (co_await ref_.read(customerRepositoryProvider).deleteWaitsForCreate(localId))
            co_return false;
        logger().info(QStringLiteral("Syncing 'deleteContact' for Server ID: %1 (Local ID: %2)").arg(serverId).arg(localId));
        // A 404 takes the same path as a successful deletion, and the flag only adds a log line.
        // Any other ApiError is rethrown, which leaves the local row in place.
        bool gone = false;
        try {
            co_await api.deleteContact(serverId);
        } catch (const ApiError& e) {
            // Deleted on the server already: the deletion has reached its goal.
            if (e.statusCode() != 404)
                throw;
            gone = true;
        }
        if (gone)
            logger().warning(QStringLiteral("Contact %1 was already gone on the server.").arg(serverId));
        logger().info(QStringLiteral("API deleteContact success for Server ID: %1.").arg(serverId));
        // The local row goes last. Should this step fail after the server has deleted the contact,
        // a repeated run gets a 404 above and still arrives here.
        co_await dao.deleteSyncedDeletedCustomer(localId);
        logger().info(QStringLiteral("Deleted local customer %1 after sync.").arg(localId));
        co_return true;
    }

    // An unknown type throws instead of returning false, because false means waiting for something
    // that can still happen.
    logger().error(QStringLiteral("Unsupported Customer operation found in queue: ") + op.operationType);
    throw LocalSyncFault(QStringLiteral("Unsupported Customer operation: ") + op.operationType);
}
