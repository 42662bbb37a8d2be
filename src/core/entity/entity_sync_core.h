#pragma once

// What every entity's sync handler (EntitySyncHandler<E>, entity_kit.h) does
// the same way, compiled once: the choice of the replay by operation, the
// replay of an update and of a deletion, and their log lines. The typed
// handler replays the create and hands in the few calls that read or write
// the entity's own row.

#include "core/database/queued_operation.h"
#include "core/entity/entity_names.h"
#include "core/sync/sync_handler.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

class EntityServiceCore;

namespace entity_kit {
// The server id of a stored row, as an update that looks it up reads it.
struct RowServerId {
    std::optional<qint64> serverId;
};
} // namespace entity_kit

class EntitySyncHandlerCore : public ISyncHandler
{
public:
    explicit EntitySyncHandlerCore(EntityServiceCore& service) : coreService_(service) {}

    QCoro::Task<bool> handle(const QueuedOperation& op) override;

protected:
    // A payload may name records not sent yet: false leaves the operation for
    // a later pass; otherwise it may rewrite what it sends.
    virtual QCoro::Task<bool> resolvePayload(const QueuedOperation& op, QJsonObject& data);
    // The create has its server id (stored already).
    virtual QCoro::Task<void> afterCreate(const QueuedOperation& op, qint64 serverId);

    virtual EntityNames kitNames() const = 0;
    virtual QCoro::Task<bool> kitReplayCreate(const QueuedOperation& op) = 0;
    // The row of `localId` (none when it is gone) with its server id.
    virtual QCoro::Task<std::optional<entity_kit::RowServerId>> kitRowServerId(qint64 localId) = 0;
    virtual QCoro::Task<void> kitSendUpdate(qint64 serverId, QJsonObject data) = 0;
    virtual QCoro::Task<int> kitClearNeedsSync(qint64 localId) = 0;
    // Whether a deletion made here hides the row until it is sent.
    virtual bool kitHidesDeletions() const = 0;
    virtual QCoro::Task<int> kitRestoreDeleted(qint64 localId) = 0;
    virtual QCoro::Task<int> kitDeleteLocal(qint64 localId) = 0;

private:
    QCoro::Task<bool> replayUpdate(const QueuedOperation& op);
    QCoro::Task<bool> replayDeletion(const QueuedOperation& op);
    QCoro::Task<void> deleteRemote(qint64 localId, qint64 serverId);

    EntityServiceCore& coreService_;
};
