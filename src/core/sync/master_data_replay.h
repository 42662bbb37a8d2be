#pragma once

#include "core/database/queued_operation.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/sync/sync_errors.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

// The replay steps the master-data sync handlers (brands, categories, units,
// warranties) have in common. Each handler keeps its own texts and calls; the
// rules live here once: a create whose row already has a server id is not
// sent again, an update without a server id waits for its create, and a
// delete the server no longer knows (404) counts as done.
namespace master_data_replay {

// The queued payload as a JSON object; `noun` names the entity in the error
// ("The queued <noun> data is not a JSON object.").
inline QJsonObject decodedPayload(const QueuedOperation& op, const QString& noun)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw LocalSyncFault(QStringLiteral("The queued %1 data is not a JSON object.").arg(noun));
    return doc.object();
}

// A record the server booked, as its answer or its list gives it: the id and,
// where the server numbered it, its reference (kept here so that the record's
// details name it as the server does).
struct BookedRecord {
    qint64 id = 0;
    std::optional<QString> refNo;
};

inline std::optional<BookedRecord> bookedRecordOf(const QJsonValue& value)
{
    const QJsonObject row = value.toObject();
    const QJsonValue id = row.value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    BookedRecord booked{qint64(id.toDouble()), std::nullopt};
    for (const QString& key : {QStringLiteral("ref_no"), QStringLiteral("refNo")}) {
        const QString ref = row.value(key).toString().trimmed();
        if (!ref.isEmpty()) {
            booked.refNo = ref;
            break;
        }
    }
    return booked;
}

// The first record of a server list that `same` takes for the queued
// payload (and that carries an id), or none.
template <typename Same>
std::optional<BookedRecord> listedRecord(const QJsonArray& listed, const QJsonObject& payload, Same same)
{
    for (const QJsonValue& v : listed)
        if (same(v.toObject(), payload))
            if (std::optional<BookedRecord> record = bookedRecordOf(v))
                return record;
    return std::nullopt;
}

inline qint64 parsedServerId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw LocalSyncFault(QStringLiteral("The queued server id \"%1\" is not a number.").arg(text));
    return id;
}

// Create and update carry the record they send.
inline void requirePayload(const QueuedOperation& op)
{
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for ") + op.operationType);
}

// True when the row already reached the server (a create that stored its id
// before a failure later on), so the create is not posted a second time.
template <typename Row>
bool alreadyCreated(const std::optional<Row>& row, const QString& entity, qint64 localId)
{
    if (!row || !row->serverId)
        return false;
    logger().info(QStringLiteral("%1 %2 already has server ID %3; create not sent again.").arg(entity).arg(localId).arg(*row->serverId));
    return true;
}

// The log lines of an update that has to look up its server id; each takes
// the local id as %1.
struct UpdateResolveTexts
{
    QString resolving;
    QString unresolved;
};

// The server id an update goes to: the queued one, else the row's. Empty while
// the row has none yet (its create is still pending); the caller retries.
// `findRow(localId)` returns the DAO's task for the row.
template <typename FindRow>
QCoro::Task<std::optional<qint64>> updateServerId(const QueuedOperation& op, FindRow findRow, UpdateResolveTexts texts)
{
    QString serverIdText;
    if (op.serverEntityId) {
        serverIdText = *op.serverEntityId;
    } else {
        logger().info(texts.resolving.arg(op.localEntityId));
        const auto row = co_await findRow(op.localEntityId);
        if (!row || !row->serverId) {
            logger().warning(texts.unresolved.arg(op.localEntityId));
            co_return std::nullopt;
        }
        serverIdText = QString::number(*row->serverId);
        logger().info(QStringLiteral("[Sync] Successfully resolved serverId from DB: %1").arg(serverIdText));
    }
    co_return parsedServerId(serverIdText);
}

// The log lines of a delete: `withoutServerId` takes the local id, `synced`
// the server id.
struct DeleteTexts
{
    QString entity;
    QString withoutServerId;
    QString synced;
};

// Deletes on the server (a 404 counts as done) and then the local row; a row
// that never reached the server is only deleted locally. `deleteRemote(serverId)`
// and `deleteLocal(localId)` return the service's and the DAO's tasks.
template <typename DeleteRemote, typename DeleteLocal>
QCoro::Task<bool> replayDelete(const QueuedOperation& op, DeleteRemote deleteRemote, DeleteLocal deleteLocal, DeleteTexts texts)
{
    if (!op.serverEntityId) {
        logger().warning(texts.withoutServerId.arg(op.localEntityId));
        co_await deleteLocal(op.localEntityId);
        co_return true;
    }
    const qint64 serverId = parsedServerId(*op.serverEntityId);
    try {
        co_await deleteRemote(serverId);
    } catch (const NotFoundException& e) {
        // Already gone on the server: the deletion is done.
        logger().warning(
            QStringLiteral("[Sync] %1 %2 was already deleted on the server: %3").arg(texts.entity).arg(serverId).arg(e.message()));
    }
    co_await deleteLocal(op.localEntityId);
    logger().info(texts.synced.arg(serverId));
    co_return true;
}

} // namespace master_data_replay
