/*
 * Holds the parts of the entity kit that need no template: how an edit is merged into the
 * operation queue, how a deletion is tried on the server, and how a lost answer is recorded. The
 * thread through it is whether the server may already hold what was sent. lostAnswerOf turns a
 * failure into a reason, markMayHaveReachedIn writes it on queued operations, and
 * entity_kit::mayHaveReachedServer reads it back, so that a create is looked up before it is
 * posted again.
 */
#include "core/entity/entity_kit.h"

#include "core/entity/reachable_network_source.h"
#include "core/entity/server_first_write.h"
#include "core/http/api_error.h"
#include "core/http/http_transport.h"
#include "core/json/json_fields.h"
#include "core/sync/sync_errors.h"

#include <QJsonArray>

namespace entity_kit {

// Any one trace of an attempt is enough. A fresh operation has no claim, no retries and no failure
// reason, so its create can be posted without a lookup.
bool mayHaveReachedServer(const QueuedOperation& op)
{
    return op.claimedBy.has_value() || op.retryCount > 0 || op.failureReason.has_value();
}

// Keeps the payload that may have been sent inside the one replacing it. If A was sent and the
// edit makes it B, the result is B with the list [A]; if B may have been sent too, an edit to C
// carries [A, B].
QJsonObject withSentVersions(QJsonObject next, const std::optional<QString>& current)
{
    QJsonObject sent = jsonfields::decodeJsonMap(current).value_or(QJsonObject());
    // The list is taken out first, so that the bare record is what gets compared and appended;
    // otherwise the lists would nest and equal versions would not match.
    QJsonArray versions = sent.take(kSentVersionsKey).toArray();
    if (!sent.isEmpty() && !versions.contains(sent))
        versions.append(sent);
    next.remove(kSentVersionsKey);
    if (!versions.isEmpty())
        next.insert(kSentVersionsKey, versions);
    return next;
}

// Removes the list from the payload as well as returning it, oldest version first: the key is
// local bookkeeping and must not be posted with the record. A payload without it gives an empty
// list.
QList<QJsonObject> takeSentVersions(QJsonObject& payload)
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : payload.take(kSentVersionsKey).toArray())
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

QString failureText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

// Runs on the caller's connection, so the row's change and its queued operation can share one
// transaction. A server id below 1 counts as none here, and merged matters only in that case.
void queueUpdateOf(Connection& c, const EntityNames& n, qint64 localId, std::optional<qint64> serverId, const QJsonObject& data,
                   const std::optional<QJsonObject>& merged)
{
    const QString payload = jsonfields::compactText(data);
    const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, n.entity, localId);
    if (serverId && *serverId >= 1) {
        // Only open updates are replaced; one already being processed stays, and the new one is
        // queued after it.
        for (const QueuedOperation& op : ops)
            if (op.operationType == n.op("update") && isOpenOperation(op))
                QueuedOperationDao::deleteOperationIn(c, op.id);
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                                  n.op("update"), n.entity, localId, std::optional<QString>(payload),
                                                  std::optional<QString>(QString::number(*serverId))));
        return;
    }
    const QString folded = merged ? jsonfields::compactText(*merged) : payload;
    for (const QueuedOperation& op : ops) {
        if (op.operationType == n.op("create") && isOpenOperation(op)) {
            // The pending create takes the edit. What an earlier attempt sent
            // may be booked already: that version is kept for the replay to
            // look the record up by, and the edit then goes to what it finds.
            QString rewritten = folded;
            if (mayHaveReachedServer(op))
                rewritten = jsonfields::compactText(withSentVersions(jsonfields::decodeJsonMap(folded).value_or(data), op.payload));
            QueuedOperationDao::setPayloadIn(c, op.id, rewritten);
            logger().info(QStringLiteral("[%1Repo-Offline] Updated payload for pending '%2' operation (localId: %3).")
                              .arg(n.entity, n.op("create"))
                              .arg(localId));
            return;
        }
    }
    // The create is being sent right now (the edit follows it), or it is gone
    // (the record is queued as a create again): never lost.
    const bool createRunning = std::any_of(ops.cbegin(), ops.cend(), [&n](const QueuedOperation& op) {
        return op.operationType == n.op("create") && op.status == QueuedOperation::kStatusProcessing;
    });
    // No server id is queued with either type, since none is known yet; a following update takes
    // it from the row once the create has stored it.
    const QString type = createRunning ? n.op("update") : n.op("create");
    QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(type, n.entity, localId,
                                                                                  std::optional<QString>(folded)));
    logger().warning(QStringLiteral("[%1Repo-Offline] No pending '%2' for localId %3; queued '%4' so the update is not lost.")
                         .arg(n.entity, n.op("create"))
                         .arg(localId)
                         .arg(type));
}

// The service is held by pointer across the wait, so it must outlive the task. An empty answer in
// the result means the server did not confirm the deletion, and the caller then queues it.
QCoro::Task<server_first::Tried<bool>> removeOnServer(EntityServiceCore& service, qint64 serverId, QString what)
{
    EntityServiceCore* target = &service;
    auto call = [target, serverId]() -> QCoro::Task<bool> {
        try {
            co_await target->remove(serverId);
        } catch (const NotFoundException&) {
            // Already gone there: the row goes here too.
        }
        co_return true;
    };
    // Only the server's no is shown; any other failure queues the deletion.
    auto queueable = [](const std::exception& e) { return dynamic_cast<const RefusedException*>(&e) == nullptr; };
    QCoro::Task<server_first::Tried<bool>> trying = server_first::tryOnline<bool>(true, call, std::move(what), queueable);
    co_return co_await std::move(trying);
}

} // namespace entity_kit

namespace server_first {

// In doubt the answer is yes: a 500 or a dropped connection may follow a finished booking, and a
// needless lookup costs less than a second record. A 429 counts as turned away before any work was
// done.
bool mayHaveReachedServer(const ApiError& e)
{
    if (e.request().extra.value(HttpTransport::kNeverSentKey).toBool() || e.kind() == ApiError::Kind::ConnectionTimeout)
        return false;
    return e.statusCode() != 429;
}

bool unjudged(const std::exception& e) { return dynamic_cast<const UnjudgedCallError*>(&e) != nullptr; }

std::optional<QString> lostAnswerOf(const std::exception& e)
{
    // An error of neither type below says nothing about the request, so it keeps this value and
    // counts as possibly booked.
    bool reached = true;
    if (const auto* call = dynamic_cast<const UnjudgedCallError*>(&e))
        reached = call->mayHaveReachedServer();
    else if (const auto* api = dynamic_cast<const ApiError*>(&e))
        reached = mayHaveReachedServer(*api);
    if (!reached)
        return std::nullopt;
    // Kept as short as the queue keeps its own failure reasons.
    return QString(stored_reason::kAnswerLost) + storedFailureDetail(e, 160);
}

// Serves as a mark for markMayHaveReachedIn: if the newest id is 41 and an operation is then
// queued as 42, marking after 41 touches only that one. An empty queue gives 0, so every later
// operation is covered. Another writer queuing in between would be marked too, so the steps belong
// in one transaction.
qint64 lastQueuedIdIn(Connection& c)
{
    const auto& t = queuedOperationsTable;
    const QList<QueuedOperation> newest = t.select(c, Query().orderBy(t.col(&QueuedOperation::id).desc()).limit(1));
    return newest.isEmpty() ? 0 : newest.first().id;
}

void markMayHaveReachedIn(Connection& c, qint64 afterId, const QString& reason)
{
    const auto& t = queuedOperationsTable;
    QueuedOperationsTableCompanion changes;
    changes.failureReason = std::optional<QString>(reason);
    t.update(c, changes, t.col(&QueuedOperation::id) > afterId);
}

} // namespace server_first

const Provider<NetworkStatusSource> reachableNetworkProvider{
    QStringLiteral("reachableNetwork"), [](Ref& ref) -> std::unique_ptr<NetworkStatusSource> {
        return std::make_unique<ReachableNetworkSource>(ref.container(), ref.watch(connectivityInstanceProvider));
    }};
