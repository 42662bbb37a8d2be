#pragma once

// What the replay of a tree's records (categories, expense categories) has in
// common: a record made under a parent that has not reached the server names
// the parent by its negated local id, waits until the parent has its server
// id and is then sent under it; once a create has its server id, the records
// made under it meanwhile name it by that id. For the entity's sync handler
// (EntitySyncHandler::resolvePayload and afterCreate).

#include "core/entity/entity_kit.h"

namespace entity_kit {

// The payload's `key` naming a parent by its negated local id names it by the
// parent's server id; false (the operation waits) while the parent has none.
template <class E>
QCoro::Task<bool> parentSent(EntityDao<E>& dao, const QueuedOperation& op, QJsonObject& data, const char* key = "parent_id")
{
    const QString field = QString::fromLatin1(key);
    const QJsonValue parent = data.value(field);
    if (!parent.isDouble() || parent.toDouble() >= 0)
        co_return true;
    const qint64 parentLocalId = -qint64(parent.toDouble());
    const std::optional<typename E::Row> row = co_await dao.byLocalId(parentLocalId);
    if (!row || !row->serverId) {
        logger().warning(QStringLiteral("[Sync] %1 %2 waits for its parent (localId: %3) to reach the server.")
                             .arg(E::names().capitalNoun())
                             .arg(op.localEntityId)
                             .arg(parentLocalId));
        co_return false;
    }
    data.insert(field, double(*row->serverId));
    co_return true;
}

// The rows that named a parent not sent yet by its negated local id
// (`fromParentId`) name it by its server id from now on; answers the rows changed.
template <class E>
QCoro::Task<int> repointChildren(EntityDao<E>& dao, qint64 fromParentId, qint64 toParentId)
{
    auto work = [fromParentId, toParentId](Connection& c) {
        typename E::Companion changes;
        changes.parentId = std::optional<qint64>(toParentId);
        return E::table().update(c, changes, E::table().col(&E::Row::parentId) == fromParentId);
    };
    co_return co_await dao.database().run(work);
}

} // namespace entity_kit
